/*
 * Tests CheckCommandLineFile, which sorts a command line by the file or folders at its start into
 * four results, as the cases show. It gives 3 when what it names exists: a file, a folder, a drive
 * root, or a list of existing folders joined by semicolons. It gives 1 when the file or its path
 * is missing, and 2 when the text cannot be read as one path, as with a second drive path, a
 * semicolon after a file or an unclosed quote. It gives 0 when no lookup is made: empty text, no
 * drive with the flag set, a drive that is not fixed, a pattern or an overlong name.
 */
#include <gtest/gtest.h>

#include "core/Functions.h"
#include "support/TestSupport.h"

using namespace kv;

namespace {
struct Case {
    const wchar_t* text;   // "<S>" stands for the scratch folder (ends with a backslash)
    int expected;
    const char* why;
};

// Replaces every <S> and searches again from the start after each one, so texts with several
// paths, such as the semicolon cases, get the folder at each.
std::wstring Expand(const std::wstring& text, const std::wstring& scratch) {
    std::wstring out = text;
    for (size_t p; (p = out.find(L"<S>")) != std::wstring::npos;) out.replace(p, 3, scratch);
    return out;
}
} // namespace

TEST(CheckCommandLineFile, Classifies) {
    kvtest::ScratchDir dir;
    dir.write(L"app.exe", "MZ");
    dir.write(L"My App\\run.exe", "MZ");
    dir.mkdir(L"folder");
    // write returns the full path, which SetFileAttributesW needs; the case list expects a hidden
    // system file still to count as existing.
    const std::wstring hidden = dir.write(L"hidden.dll", "MZ");
    ::SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // The name alone is over 300 characters, past the Windows MAX_PATH of 260, so the case expects
    // 0 (no lookup) rather than 1 (missing).
    const std::wstring longName = L"<S>" + std::wstring(300, L'n') + L".exe";

    const Case cases[] = {
        {L"", 0, "empty"},
        {L"%SystemRoot%\\system32\\x.exe", 0, "no drive: unusable"},
        {L"Q:\\app.exe", 0, "drive that is not fixed"},
        {L"notepad.exe <S>app.exe", 2, "drive not at position 2 or 3"},
        {L"\"<S>app.exe\" /in <S>other.txt", 2, "second drive path"},
        {L"<S>app.exe;<S>app.exe", 2, "semicolon"},
        {L"<S>app.exe;x", 2, "semicolon"},
        {L"<S>folder;<S>nodir", 2, "a folder of the list missing"},
        {L"<S>folder;<S>app.exe", 2, "a file in a folder list"},
        {L"<S>folder;Q:\\gone", 2, "a folder of the list on a drive that is not fixed"},
        {L"<S>folder;<S>*", 2, "a pattern in a folder list"},
        {L"\"<S>folder\";<S>My App", 2, "quotes in a folder list"},
        {L"<S>folder;", 3, "one existing folder and a semicolon"},
        {L"<S>folder\\; <S>My App ;;", 3, "existing folders, blanks and empty parts"},
        {L"\"<S>app.exe -x", 2, "quote never closed"},
        {L"\"<S>missing.exe -x", 2, "quote never closed, file missing"},
        {L"<S>app.exe \"arg", 2, "quote after the path never closed"},
        {L"<S>app.exe", 3, "plain path"},
        {L"<S>app.exe   ", 3, "trailing blanks"},
        {L"\"<S>My App\\run.exe\" -x -y", 3, "quoted path with arguments"},
        {L"<S>My App\\run.exe -x -y", 3, "unquoted path with blank-separated arguments"},
        {L"<S>My App\\run.exe shell32.dll,Entry 1", 3, "cut at the comma, then at blanks"},
        {L"<S>app.exe,1", 3, "icon index"},
        {L"<S>app.exe \"quoted arg\"", 3, "quoted argument"},
        {L"<S>folder\\", 3, "folder with trailing backslash"},
        {L"<S>folder", 3, "folder"},
        {L"<S>hidden.dll", 3, "hidden system file"},
        {L"C:\\", 3, "drive root"},
        {L"<S>missing.exe", 1, "file not found"},
        {L"\"<S>missing.exe\" /x", 1, "quoted, file not found"},
        {L"<S>nodir\\missing.exe -x", 1, "path not found"},
        {L"<S>missing.dll,1", 1, "icon index of a missing file"},
        {L"<S>missing.exe \"quoted arg\" <in >out", 1, "argument syntax is never a name"},
        {L"<S>My App\\gone.exe -x", 1, "missing program in a folder with a blank"},
        {L"<S>*.exe", 0, "a pattern is never missing"},
        {L"<S>nodir\\*.exe", 0, "a pattern is never missing"},
        {longName.c_str(), 0, "name too long to look up"},
    };
    for (const auto& c : cases) {
        const std::wstring text = Expand(c.text, dir.path());
        // PrintToString puts the expanded text in any failure message, next to the rule named by
        // why.
        EXPECT_EQ(CheckCommandLineFile(text, true), c.expected) << c.why << ": " << testing::PrintToString(text);
    }
    // The same drive-less form gives 0 in the table with the second argument true, but 2 when it
    // is false.
    EXPECT_EQ(CheckCommandLineFile(L"%SystemRoot%\\x.exe", false), 2) << "no drive, flag clear";
}

TEST(CheckCommandLineFile, LockedFileExists) {
    kvtest::ScratchDir dir;
    const std::wstring file = dir.write(L"locked.exe", "MZ");
    // Share mode 0 makes every other open of the file fail while h is held, yet the check must
    // still report the file as existing.
    HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CheckCommandLineFile(file + L" /x", true), 3);
    ::CloseHandle(h);
}
