// The split and combine pages in the real kvn.exe, driven by clicks and
// answered from the keyboard: actions that cannot run say so, and a split
// into a folder that is not there makes it.
#include <gtest/gtest.h>

#include <windows.h>

#include "KvnDriver.h"
#include "core/Functions.h"
#include "core/Strings.h"
#include "logic/Navigation.h"
#include "support/TestSupport.h"

using namespace kvntest;
using kvn::TPage;

namespace {

constexpr wchar_t kTitle[] = L"System Keelhaven 2";

class KvnSplitCombine : public ::testing::Test {
protected:
    void Click(POINT p, bool wait = true) { kvn_.ClickAt(p.x, p.y, wait); }
    void Type(POINT p, const std::wstring& text) { kvn_.TypeAt(p.x, p.y, text); }
    void Start() { ASSERT_TRUE(kvn_.WaitMainWindow()); }
    void OpenSplitCombine() {
        Click(Tile(292, 166));   // advanced features
        Click(Tile(40, 150));    // split and combine
    }
    // A click that ends with a notice, which Enter answers: the notice has
    // the keyboard focus on its button.
    void ClickForNotice(POINT p) {
        Click(p, false);
        HWND notice = kvn_.WaitWindowTitled(kTitle);
        ASSERT_TRUE(notice) << "no notice came";
        GUITHREADINFO info{.cbSize = sizeof(GUITHREADINFO)};
        HWND focus = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            const DWORD thread = ::GetWindowThreadProcessId(notice, nullptr);
            focus = ::GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
            return focus && ::IsChild(notice, focus);
        })) << "the notice has no focus";
        ::PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 1);
        ::PostMessageW(focus, WM_KEYUP, VK_RETURN, 0xC0000001);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(notice); })) << "Enter did not answer the notice";
    }

    ProgramFolder program_;
    kvtest::ScratchDir data_{L"data"};
    KvnProcess kvn_{program_.path()};
};

} // namespace

TEST_F(KvnSplitCombine, CombineOrForgetWithoutAChosenSetSaysSo) {
    Start();
    OpenSplitCombine();
    Click(Tile(292, 40));   // combine: no split recorded, nothing to choose
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::UnsplitFiles));
    ClickForNotice(On(429, 383, 110, 22));   // combine
    ClickForNotice(On(311, 383, 110, 22));   // forget
    EXPECT_EQ(kvn_.Page(), kvn::PageIndex(TPage::UnsplitFiles));
}

TEST_F(KvnSplitCombine, SplitIntoAFolderThatIsNotThereMakesIt) {
    const std::wstring source = data_.write(L"movie.avi", std::string(3000, 'x'));
    const std::wstring out = data_ / L"New\\Volumes";
    Start();
    OpenSplitCombine();
    Click(Tile(40, 40));   // split a file
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::SplitFiles));
    Type(On(16, 32, 420, 21), source);
    Type(On(16, 84, 150, 21), L"1100");   // the volume size's spin edit
    Type(On(16, 136, 420, 21), out);
    ClickForNotice(On(429, 383, 110, 22));
    std::vector<std::wstring> volumes;
    ASSERT_TRUE(kv::ListFilesByMask(out, L"movie.*", volumes));
    EXPECT_EQ(volumes.size(), 4u) << "three volumes and their checksum file";
}

// A split destination that cannot be the volumes' folder is refused with a
// warning that says what is wrong with it, and nothing is split. Split is
// clicked and the notice answered with Enter through the system's input.
TEST_F(KvnSplitCombine, ASplitDestinationThatIsNoFolderSaysWhyByUser) {
    const std::wstring source = data_.write(L"movie.avi", std::string(3000, 'x'));
    const std::wstring file = data_.write(L"notes.txt", "a file, not a folder");
    struct Case {
        std::wstring destination, text;
    } cases[] = {
        {L"kv-relative\\out", L"kv-relative\\out is not a full path. Type the folder with its drive, for example "
                              L"C:\\Volumes, or as \\\\server\\share\\Volumes."},
        {file, L"The file was not split: " + file +
                   L" is a file, not a folder, so the volumes cannot go there. Choose a folder."},
    };
    // The box breaks a long line where it likes: compared without blanks and breaks.
    auto squeezed = [](std::wstring text) {
        std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L'\r' || c == L'\n'; });
        return text;
    };
    Start();
    OpenSplitCombine();
    Click(Tile(40, 40));   // split a file
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::SplitFiles));
    Type(On(16, 32, 420, 21), source);
    Type(On(16, 84, 150, 21), L"1100");
    for (const Case& c : cases) {
        SCOPED_TRACE(kv::WideToUtf8(c.destination));
        Type(On(16, 136, 420, 21), c.destination);
        UserClick(kvn_.MainWindow(), On(429, 383, 110, 22));   // split
        const HWND notice = kvn_.WaitWindowTitled(kTitle);
        ASSERT_TRUE(notice) << "no notice came";
        EXPECT_EQ(squeezed(kvn_.MessageText()), squeezed(c.text));
        EXPECT_EQ(kvn_.MessageSign(), 3) << "a warning";
        ASSERT_TRUE(WaitUntil([&] {
            GUITHREADINFO info{.cbSize = sizeof(GUITHREADINFO)};
            return ::GetGUIThreadInfo(::GetWindowThreadProcessId(notice, nullptr), &info) && info.hwndFocus &&
                   ::IsChild(notice, info.hwndFocus);
        })) << "the notice has no focus";
        UserKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(notice); }, 10000)) << "Enter did not answer the notice";
    }
    std::vector<std::wstring> volumes;
    kv::ListFilesByMask(kv::ExcludeTrailingBackslash(data_.path()), L"movie.*", volumes);
    EXPECT_EQ(volumes.size(), 1u) << "only the source: nothing was split";
    EXPECT_EQ(kvtest::ReadFileBytes(file), "a file, not a folder");
}
