/*
 * Tests that the registry removal acts only on what a scan found and what still holds, writes an
 * undo .reg file before deleting, and describes the result to the user. Each fixture test fills a
 * sandbox registry key and scratch folder, scans them for findings, then calls RemoveFindings with
 * options built by Options, optionally adding confirm and keepGoing callbacks. The result's
 * outcomes run parallel to the findings, so a finding's address minus the vector's start indexes
 * its outcome. Snapshot and regedit check that an undo file restores the tree exactly, and the
 * last two tests check DescribeRemoval's wording and RegFileText's format directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RegistryTestSupport.h"
#include "core/Strings.h"
#include "logic/Registry/RegistryKeys.h"
#include "logic/Registry/RegistryRemoval.h"
#include "logic/Registry/RemovalNotice.h"

using namespace kvn::registry;

namespace {

// Each test gets its own sandbox; the undo folder is a path under its scratch folder, and no code
// here creates it.
struct RegistryRemoval : ::testing::Test {
    regtest::Sandbox sb;
    std::wstring undo = sb.dir / L"System Keelhaven Backups";

    // The view comes from the same sandbox options the scans use, and files points at the
    // sandbox's drives so removal can check file paths as the scan did.
    RemoveOptions Options() {
        RemoveOptions o;
        o.undoFolder = undo;
        o.view = sb.Options(false).view;
        o.files = &sb.drives;
        return o;
    }
    // advanced defaults to true; every test that sets up CLSID entries and expects class findings
    // scans with it on.
    std::vector<Finding> Scan(bool advanced = true) { return ScanRegistry(sb.Options(advanced)).findings; }
    // Throws rather than returning some other finding, so a missing name fails the test instead of
    // checking the wrong outcome.
    const Finding& Named(const std::vector<Finding>& all, const std::wstring& name) {
        for (const Finding& f : all)
            if (f.valueName == name) return f;
        throw std::runtime_error("no finding " + kv::WideToAnsi(name));
    }
    // Everything below the scratch key, sorted, for before/after comparisons.
    std::vector<SavedKey> Snapshot() {
        // If the key cannot be opened, SaveKeyTree gets a null handle and the EXPECT below reports
        // it.
        kv::RegKey k;
        ::RegOpenKeyExW(HKEY_CURRENT_USER, sb.key.subkey().c_str(), 0, KEY_READ, k.put());
        std::vector<SavedKey> keys;
        EXPECT_TRUE(SaveKeyTree(k.get(), L"HKEY_CURRENT_USER\\" + sb.key.subkey(), keys));
        // Values and keys are sorted by name, so two snapshots compare equal whatever order the
        // registry enumerates them in.
        for (SavedKey& key : keys)
            std::sort(key.values.begin(), key.values.end(),
                      [](const SavedValue& a, const SavedValue& b) { return a.name < b.name; });
        std::sort(keys.begin(), keys.end(), [](const SavedKey& a, const SavedKey& b) { return a.key < b.key; });
        return keys;
    }
    // Only bare *.reg names are listed; callers prepend the undo folder themselves, as the stop
    // test does before deleting.
    std::vector<std::wstring> UndoFiles() {
        std::vector<std::wstring> names;
        kv::ListFilesByMask(undo, L"*.reg", names);
        return names;
    }
};

} // namespace

// {HALF} has one missing and one present server, so it is found but kept as ServerInUse; {LIVE} is
// not found at all. Four findings, three removed, one kept.
TEST_F(RegistryRemoval, ActsOnlyOnWhatWasFound) {
    sb.dir.write(L"server.exe", "MZ");
    // A dead value beside a subkey of the same name, and a dead default value
    // in a key with other values and subkeys.
    sb.Set(L"Values", L"dead", sb.dir / L"gone.exe");
    sb.Set(L"Values", L"alive", L"some text");
    sb.Set(L"Values\\dead", L"inner", L"kept");
    sb.Set(L"Values\\Defaults", L"", sb.dir / L"gone2.exe");
    sb.Set(L"Values\\Defaults", L"other", L"kept");
    sb.Set(L"Values\\Defaults\\Child", L"x", L"kept");
    // A dead class beside a live one, and a class with one live server.
    sb.Set(L"CLSID\\{DEAD}\\InProcServer32", L"", sb.dir / L"gone.dll");
    sb.Set(L"CLSID\\{DEAD}\\InProcServer32", L"ThreadingModel", L"Both");
    sb.Set(L"CLSID\\{DEAD}\\ProgID", L"", L"Dead.Thing");
    sb.Set(L"CLSID\\{LIVE}\\LocalServer32", L"", sb.dir / L"server.exe");
    sb.Set(L"CLSID\\{HALF}\\InProcServer32", L"", sb.dir / L"gone.dll");
    sb.Set(L"CLSID\\{HALF}\\LocalServer32", L"", sb.dir / L"server.exe");

    const std::vector<Finding> found = Scan();
    ASSERT_EQ(found.size(), 4u);   // {DEAD}, {HALF}, dead, the default value
    int answered = 0;
    RemoveOptions o = Options();
    // The callback gets the number of findings and is asked once; it only agrees when that number
    // is 4, so a wrong count would remove nothing.
    o.confirm = [&](size_t count) {
        ++answered;
        return count == 4;
    };
    const RemoveResult r = RemoveFindings(found, o);
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(r.removed, 3u);
    EXPECT_EQ(r.Kept(), 1u);
    EXPECT_EQ(r.outcomes[&Named(found, L"{HALF}") - found.data()], RemoveOutcome::ServerInUse);

    EXPECT_FALSE(sb.HasValue(L"Values", L"dead"));
    EXPECT_TRUE(sb.HasValue(L"Values", L"alive"));
    EXPECT_TRUE(sb.HasValue(L"Values\\dead", L"inner")) << "a same-named subkey survives";
    EXPECT_FALSE(sb.HasValue(L"Values\\Defaults", L""));
    EXPECT_TRUE(sb.HasValue(L"Values\\Defaults", L"other")) << "the default value never empties its key";
    EXPECT_TRUE(sb.HasValue(L"Values\\Defaults\\Child", L"x"));
    EXPECT_FALSE(sb.HasKey(L"CLSID\\{DEAD}"));
    EXPECT_TRUE(sb.HasKey(L"CLSID\\{LIVE}\\LocalServer32"));
    EXPECT_TRUE(sb.HasKey(L"CLSID\\{HALF}\\InProcServer32"));
    // Class keys removed are reported with their root name prefixed, one entry per whole class key
    // deleted.
    EXPECT_EQ(r.removedClassKeys, (std::vector<std::wstring>{L"HKEY_CURRENT_USER\\" + sb.Classes() + L"\\{DEAD}"}));
    EXPECT_EQ(UndoFiles().size(), 1u);
    // ExtractFilePath keeps the trailing backslash, hence the added one.
    EXPECT_EQ(kv::ExtractFilePath(r.undoFile), undo + L"\\");
}

// When the confirm callback says no, every finding is NotAsked, nothing is deleted and no undo
// file appears.
TEST_F(RegistryRemoval, NoRemovesNothing) {
    sb.Set(L"Values", L"dead", sb.dir / L"gone.exe");
    const std::vector<Finding> found = Scan(false);
    ASSERT_EQ(found.size(), 1u);
    RemoveOptions o = Options();
    o.confirm = [](size_t) { return false; };
    const RemoveResult r = RemoveFindings(found, o);
    EXPECT_EQ(r.outcomes, std::vector<RemoveOutcome>{RemoveOutcome::NotAsked});
    EXPECT_EQ(r.removed, 0u);
    EXPECT_TRUE(sb.HasValue(L"Values", L"dead"));
    EXPECT_TRUE(UndoFiles().empty());
}

// Each finding is judged again against the live registry right before deletion; four of the five
// changed after the scan and only "still" is removed.
TEST_F(RegistryRemoval, JudgesAgainBeforeDeleting) {
    sb.Set(L"Values", L"changed", sb.dir / L"gone1.exe");
    sb.Set(L"Values", L"appeared", sb.dir / L"gone2.exe");
    sb.Set(L"Values", L"vanished", sb.dir / L"gone3.exe");
    sb.Set(L"Values", L"still", sb.dir / L"gone4.exe");
    sb.Set(L"CLSID\\{C}\\InProcServer32", L"", sb.dir / L"gone.dll");
    const std::vector<Finding> found = Scan();
    ASSERT_EQ(found.size(), 5u);

    // The value still points at a missing file, but its data no longer matches the finding, so it
    // is kept as Changed.
    sb.Set(L"Values", L"changed", sb.dir / L"other-gone.exe");   // still dead, but not what was found
    sb.dir.write(L"gone2.exe", "MZ");                              // the file is back
    kv::RegKey k;
    ::RegOpenKeyExW(HKEY_CURRENT_USER, sb.Values().c_str(), 0, KEY_SET_VALUE, k.put());
    ::RegDeleteValueW(k.get(), L"vanished");
    // gone2.exe now exists, so the class gains a live server and its key stays.
    sb.Set(L"CLSID\\{C}\\LocalServer32", L"", sb.dir / L"gone2.exe");   // the class got a live server

    const RemoveResult r = RemoveFindings(found, Options());
    EXPECT_EQ(r.outcomes[&Named(found, L"changed") - found.data()], RemoveOutcome::Changed);
    EXPECT_EQ(r.outcomes[&Named(found, L"appeared") - found.data()], RemoveOutcome::NoLongerMissing);
    EXPECT_EQ(r.outcomes[&Named(found, L"vanished") - found.data()], RemoveOutcome::AlreadyGone);
    EXPECT_EQ(r.outcomes[&Named(found, L"still") - found.data()], RemoveOutcome::Removed);
    EXPECT_EQ(r.outcomes[&Named(found, L"{C}") - found.data()], RemoveOutcome::ServerInUse);
    EXPECT_EQ(r.removed, 1u);
    EXPECT_TRUE(sb.HasValue(L"Values", L"changed"));
    EXPECT_TRUE(sb.HasValue(L"Values", L"appeared"));
    EXPECT_FALSE(sb.HasValue(L"Values", L"still"));
    EXPECT_TRUE(sb.HasKey(L"CLSID\\{C}"));
}

// If the undo file cannot be written, every finding becomes NotSaved and nothing is deleted.
TEST_F(RegistryRemoval, NoUndoFileNoRemoval) {
    sb.Set(L"Values", L"dead", sb.dir / L"gone.exe");
    const std::vector<Finding> found = Scan(false);
    RemoveOptions o = Options();
    // write returns the new file's path; a folder below a file can never be created.
    o.undoFolder = sb.dir.write(L"a-file", "x") + L"\\Backups";   // a folder that cannot be made
    const RemoveResult r = RemoveFindings(found, o);
    EXPECT_EQ(r.outcomes, std::vector<RemoveOutcome>{RemoveOutcome::NotSaved});
    kv::TLanguage english;
    // The real English language file is loaded, so this checks the shipped wording of the failure
    // message.
    english.LoadLanguageFile(kvtest::BuiltProgramFolder() + L"Languages\\english.lng");
    EXPECT_EQ(DescribeRemoval(found, r, english).text,
              L"Nothing was removed: the file to undo the removal could not be written (the folder " + o.undoFolder +
                  L" could not be made).");
    EXPECT_TRUE(sb.HasValue(L"Values", L"dead"));
}

// Round trip: snapshot, remove, import the undo file with regedit, and the snapshot must match
// again for every value type, odd names, a multi-line value and an empty subkey.
TEST_F(RegistryRemoval, UndoFileRestoresExactlyWhatWasRemoved) {
    sb.Set(L"Values", L"dead", sb.dir / L"gone.exe");
    sb.Set(L"Values", L"quoted \"name\" \\ here", L"\"" + sb.dir / L"gone two.exe" + L"\" /x \"a\\b\"");
    sb.Set(L"Values\\Sub", L"", sb.dir / L"gone3.exe");
    // A class with values of every kind and an empty subkey.
    sb.Set(L"CLSID\\{C}\\InProcServer32", L"", sb.dir / L"gone.dll");
    sb.Set(L"CLSID\\{C}", L"", L"A class");
    sb.Set(L"CLSID\\{C}", L"expand", L"%SystemRoot%\\x.dll", REG_EXPAND_SZ);
    // The literal holds 3+1+3+1 characters plus its own terminator, 9 wide characters, so sizeof
    // gives 18 bytes including the double NUL end.
    const wchar_t multi[] = L"one\0two\0";
    sb.SetRaw(L"CLSID\\{C}", L"multi", REG_MULTI_SZ, multi, sizeof(multi));
    const DWORD number = 0xA1B2C3D4;
    sb.SetRaw(L"CLSID\\{C}", L"number", REG_DWORD, &number, sizeof(number));
    std::string bytes(300, '\0');
    // i*7 wraps into a char, for example i = 40 gives 280, stored as 24, so the blob holds a
    // spread of byte values including those above 0x7F.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    sb.SetRaw(L"CLSID\\{C}\\Data", L"blob", REG_BINARY, bytes.data(), bytes.size());
    sb.SetRaw(L"CLSID\\{C}\\Data", L"qword", REG_QWORD, bytes.data(), 8);
    sb.Set(L"CLSID\\{C}\\Empty\\Deeper", L"line", L"two\r\nlines");
    sb.Set(L"Values", L"alive", L"kept");

    const std::vector<SavedKey> before = Snapshot();
    const std::vector<Finding> found = Scan();
    // Four findings: dead, the quoted name, Sub's default value, and {C}.
    ASSERT_EQ(found.size(), 4u);
    const RemoveResult r = RemoveFindings(found, Options());
    // On failure, the error's key is printed to show which step stopped the removal.
    ASSERT_EQ(r.removed, 4u) << kv::WideToAnsi(r.error.key);
    ASSERT_FALSE(sb.HasKey(L"CLSID\\{C}"));
    // Without this the final equality would pass even if nothing had been removed.
    ASSERT_NE(Snapshot(), before);

    const std::string raw = kvtest::ReadFileBytes(r.undoFile);
    ASSERT_GE(raw.size(), 2u);
    // FF FE is the UTF-16 little-endian byte order mark.
    EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(raw[1]), 0xFE);
    // /s imports silently; exit code 0 means regedit accepted the file.
    EXPECT_EQ(kv::RunProcessAndWait(L"regedit.exe /s \"" + r.undoFile + L"\"", SW_HIDE), 0);
    EXPECT_EQ(Snapshot(), before);
}

// Stopped by the user: at the first question nothing goes and no undo file
// is written; while judging, nothing goes; after some deletes, those stay
// deleted and every other ticked entry is still there, as Stopped.
TEST_F(RegistryRemoval, StopLeavesWhatWasNotDeleted) {
    // answers is how many keepGoing calls return true before the first false.
    struct Case {
        const char* when;
        int answers;   // questions answered "go on" before the stop
        size_t removed;
        bool undoFile;
    };
    // Judging asks once per finding, six times, then once per delete, so 6 + 2 true answers let
    // two deletes happen and stop at the third; 3 stops midway through judging; 0 stops at the
    // first question.
    const Case cases[] = {
        {"at once", 0, 0, false},
        {"while judging", 3, 0, false},
        {"after two deletes", 6 + 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // Recreating all six values each round restores those the previous case deleted.
        for (int i = 0; i < 6; ++i) sb.Set(L"Values", L"dead" + std::to_wstring(i), sb.dir / L"gone.exe");
        const std::vector<Finding> found = Scan(false);
        ASSERT_EQ(found.size(), 6u);
        int asked = 0;
        RemoveOptions o = Options();
        o.keepGoing = [&](size_t done, size_t steps) {
            EXPECT_LT(done, steps);
            return asked++ < c.answers;
        };
        const RemoveResult r = RemoveFindings(found, o);
        // Exactly one call returns false, and none follow it.
        EXPECT_EQ(asked, c.answers + 1) << "asked again after the stop";
        EXPECT_EQ(r.removed, c.removed);
        EXPECT_EQ(r.undoFile.empty(), !c.undoFile);
        size_t left = 0;
        for (size_t i = 0; i < found.size(); ++i) {
            const bool there = sb.HasValue(L"Values", found[i].valueName);
            left += there;
            // Every finding is either Removed or Stopped; a value still present must be Stopped.
            EXPECT_EQ(r.outcomes[i], there ? RemoveOutcome::Stopped : RemoveOutcome::Removed)
                << kv::WideToAnsi(found[i].valueName);
        }
        EXPECT_EQ(left, found.size() - c.removed);
        // Clearing the undo folder keeps one case's file from being counted in the next.
        for (const std::wstring& name : UndoFiles()) ::DeleteFileW((undo + L"\\" + name).c_str());
    }
}

// A standard user cannot delete below HKEY_LOCAL_MACHINE or HKEY_USERS: what
// cannot be opened for deletion is left out of the undo file, and a removal
// that can delete nothing writes none.
TEST_F(RegistryRemoval, UndoFileHoldsOnlyWhatCanBeRemoved) {
    // The denied key stays readable, so the scan finds it, but removal cannot open it to delete.
    sb.Set(L"Values\\Locked", L"dead", sb.dir / L"gone1.exe");
    sb.key.denyValueChanges(L"Values\\Locked");
    sb.Set(L"CLSID\\{LOCKED}\\InProcServer32", L"", sb.dir / L"gone.dll");
    sb.key.denyValueChanges(L"CLSID\\{LOCKED}");
    const std::vector<Finding> locked = Scan();
    ASSERT_EQ(locked.size(), 2u);
    // Run twice: a removal whose findings all fail writes no undo file and reports no error, each
    // time.
    for (int run = 0; run < 2; ++run) {
        const RemoveResult r = RemoveFindings(locked, Options());
        EXPECT_EQ(r.outcomes, (std::vector<RemoveOutcome>(2, RemoveOutcome::Failed)));
        EXPECT_EQ(r.removed, 0u);
        EXPECT_EQ(r.undoFile, L"");
        EXPECT_TRUE(r.error.empty());
    }
    EXPECT_TRUE(UndoFiles().empty());

    sb.Set(L"Values\\Open", L"dead", sb.dir / L"gone2.exe");
    const std::vector<Finding> found = Scan();
    ASSERT_EQ(found.size(), 3u);
    const RemoveResult r = RemoveFindings(found, Options());
    EXPECT_EQ(r.removed, 1u);
    EXPECT_EQ(r.Kept(), 2u);
    EXPECT_TRUE(sb.HasValue(L"Values\\Locked", L"dead"));
    EXPECT_TRUE(sb.HasKey(L"CLSID\\{LOCKED}"));
    EXPECT_FALSE(sb.HasValue(L"Values\\Open", L"dead"));
    ASSERT_EQ(UndoFiles().size(), 1u);
    const std::string raw = kvtest::ReadFileBytes(r.undoFile);
    // Bytes are read as UTF-16; the byte order mark becomes the first character, which does not
    // disturb the searches.
    const std::wstring text(reinterpret_cast<const wchar_t*>(raw.data()), raw.size() / sizeof(wchar_t));
    EXPECT_NE(text.find(L"\\Values\\Open]"), std::wstring::npos);
    // Neither locked entry's key name appears anywhere in the undo text.
    EXPECT_EQ(text.find(L"Locked"), std::wstring::npos);
    EXPECT_EQ(text.find(L"LOCKED"), std::wstring::npos);
}

TEST(RegistryRemovalNotice, CountsWhatWentAndNamesWhatStayed) {
    kv::TLanguage language;
    language.LoadLanguageText("[Messages]\r\n"
                              "sRegistryDefaultValue=(Default)\r\n"
                              "RegistryEntriesRemoved=%s removed, undo: %s.\r\n"
                              "RegistryEntriesGone=%s gone.\r\n"
                              "RegistryEntriesKept=%s kept:\r\n"
                              "RegistryEntriesKeptMore=%s more.\r\n"
                              "RegistryEntriesStopped=%s stopped.\r\n"
                              "RegistryKeptChanged=changed\r\n"
                              "RegistryKeptFileThere=there\r\n"
                              "RegistryKeptWellFormed=well formed\r\n"
                              "RegistryKeptServerInUse=in use\r\n"
                              "RegistryKeptNotSaved=not saved\r\n"
                              "RegistryKeptRefused=refused\r\n"
                              "RegistryUndoFailed=nothing: %s\r\n"
                              "RegistryUndoNotWritten=%s is full\r\n");
    // Findings default to a missing-command verdict; cls is a class-server finding under
    // HKEY_LOCAL_MACHINE.
    auto value = [](const wchar_t* name, int verdict = kv::kCmdMissing) {
        return Finding{
            .rootName = L"HKEY_CURRENT_USER", .keyPath = L"Software\\K", .valueName = name, .verdict = verdict};
    };
    const Finding cls{.kind = FindingKind::ClassServer,
                      .rootName = L"HKEY_LOCAL_MACHINE",
                      .keyPath = L"Software\\Classes\\CLSID",
                      .valueName = L"{C}"};
    using O = RemoveOutcome;
    struct Case {
        std::vector<Finding> findings;
        std::vector<O> outcomes;
        kv::TMessageText error;
        std::wstring text;
        bool warning;
    };
    // Sections are joined by a blank line (\r\r) and kept entries by \r; the default value shows
    // as "(Default)". NoLongerMissing reads "well formed" for a malformed verdict and "there"
    // otherwise. A warning is raised when anything is kept or an error is set, not for removed,
    // gone or stopped entries. An error replaces the whole text, with its own message formatted
    // into RegistryUndoFailed. The stopped count comes before the kept list.
    const Case cases[] = {
        {{value(L"a"), value(L"")}, {O::Removed, O::Removed}, {}, L"2 removed, undo: U.", false},
        {{value(L"a"), value(L"b")}, {O::Removed, O::AlreadyGone}, {}, L"1 removed, undo: U.\r\r1 gone.", false},
        {{value(L"a"), value(L""), value(L"m", kv::kCmdMalformed), cls, value(L"c"), value(L"d"), value(L"e")},
         {O::Removed, O::Failed, O::NoLongerMissing, O::ServerInUse, O::Changed, O::NoLongerMissing, O::NotSaved},
         {},
         L"1 removed, undo: U.\r\r6 kept:\r"
         L"HKEY_CURRENT_USER\\Software\\K\\(Default): refused\r"
         L"HKEY_CURRENT_USER\\Software\\K\\m: well formed\r"
         L"HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{C}: in use\r"
         L"HKEY_CURRENT_USER\\Software\\K\\c: changed\r"
         L"HKEY_CURRENT_USER\\Software\\K\\d: there\r"
         L"HKEY_CURRENT_USER\\Software\\K\\e: not saved",
         true},
        {{value(L"a")},
         {O::NotSaved},
         {L"RegistryUndoNotWritten", {L"D:\\u.reg"}},
         L"nothing: D:\\u.reg is full",
         true},
        {{value(L"a")}, {O::AlreadyGone}, {}, L"1 gone.", false},
        // A stop is no fault: what it left is counted, not named.
        {{value(L"a"), value(L"b"), value(L"c")},
         {O::Removed, O::Stopped, O::Stopped},
         {},
         L"1 removed, undo: U.\r\r2 stopped.",
         false},
        {{value(L"a"), value(L"b")},
         {O::Failed, O::Stopped},
         {},
         L"1 stopped.\r\r1 kept:\r"
         L"HKEY_CURRENT_USER\\Software\\K\\a: refused",
         true},
    };
    // removed is counted from the outcomes, and the undo file is set only when something was
    // removed, matching "undo: U".
    for (const Case& c : cases) {
        RemoveResult r;
        r.outcomes = c.outcomes;
        r.error = c.error;
        for (O o : c.outcomes) r.removed += o == O::Removed;
        if (r.removed > 0) r.undoFile = L"U";
        const RemovalNotice notice = DescribeRemoval(c.findings, r, language);
        EXPECT_EQ(notice.text, c.text);
        EXPECT_EQ(notice.warning, c.warning) << kv::WideToAnsi(c.text);
    }
    // A long entry is cut in the middle, keeping its root and its last parts.
    const Finding deep{.rootName = L"HKEY_USERS",
                       .keyPath = L"S-1-5-21-1\\Software\\" + std::wstring(80, L'x') + L"\\Vendor\\Tool",
                       .valueName = L"Helper"};
    RemoveResult refused;
    refused.outcomes = {O::Failed};
    EXPECT_EQ(DescribeRemoval(std::span(&deep, 1), refused, language).text,
              L"1 kept:\rHKEY_USERS\\...\\Vendor\\Tool\\Helper: refused");

    // Past the named ones the rest are counted.
    std::vector<Finding> many(kNamedKeptEntries + 3, value(L"x"));
    RemoveResult r;
    r.outcomes.assign(many.size(), O::Failed);
    const RemovalNotice notice = DescribeRemoval(many, r, language);
    EXPECT_TRUE(notice.text.starts_with(L"13 kept:\r")) << kv::WideToAnsi(notice.text);
    EXPECT_TRUE(notice.text.ends_with(L"refused\r3 more.")) << kv::WideToAnsi(notice.text);
}

// The .reg text starts with the header line, puts a blank line before each bracketed key, and ends
// with a blank line. @ marks the default value; quotes and backslashes are escaped. A DWORD is
// written as 8 hex digits, binary as hex:, and REG_EXPAND_SZ as hex(2): with its raw UTF-16 bytes.
// A key with no values still gets its bracket line.
TEST(RegUndoFile, Text) {
    const wchar_t sz[] = L"C:\\a \"b\".exe";
    const DWORD dword = 0x10;
    const BYTE bin[] = {0x00, 0xff, 0x10};
    const SavedKey keys[] = {
        {L"HKEY_CURRENT_USER\\Software\\X",
         {{L"", REG_SZ, {reinterpret_cast<const BYTE*>(sz), reinterpret_cast<const BYTE*>(sz) + sizeof(sz)}},
          {L"n\"q", REG_DWORD, {reinterpret_cast<const BYTE*>(&dword), reinterpret_cast<const BYTE*>(&dword) + 4}},
          {L"b", REG_BINARY, {bin, bin + 3}},
          {L"e", REG_EXPAND_SZ, {0x41, 0x00, 0x00, 0x00}}}},
        {L"HKEY_CURRENT_USER\\Software\\X\\Y", {}},
    };
    EXPECT_EQ(RegFileText(keys), L"Windows Registry Editor Version 5.00\r\n"
                                 L"\r\n[HKEY_CURRENT_USER\\Software\\X]\r\n"
                                 L"@=\"C:\\\\a \\\"b\\\".exe\"\r\n"
                                 L"\"n\\\"q\"=dword:00000010\r\n"
                                 L"\"b\"=hex:00,ff,10\r\n"
                                 L"\"e\"=hex(2):41,00,00,00\r\n"
                                 L"\r\n[HKEY_CURRENT_USER\\Software\\X\\Y]\r\n\r\n");
    // A newline cannot be written in the .reg format, while quotes and backslashes can be escaped.
    EXPECT_FALSE(FitsRegFile(L"a\nb"));
    EXPECT_TRUE(FitsRegFile(L"a \"b\" \\ c"));
}
