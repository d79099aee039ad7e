// A running job stopped as a user stops it: one click on the work window's
// Cancel or its close box, Escape, or the main window's close box, given
// through the system while the job runs inside the click that started it.
// Runs in the world for real input (suites named "*ByUser").
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>

#include "KvnDriver.h"
#include "core/Handles.h"
#include "logic/Navigation.h"
#include "support/TestSupport.h"
#include "ui/FlatFormLayout.h"

using namespace kvntest;
using kvn::TPage;

namespace {

constexpr wchar_t kTitle[] = L"System Keelhaven 2";
constexpr POINT kMainClose{652 + 13, 2 + 12};   // the main window's own close box
constexpr POINT kBackUp = On(429, 383, 110, 22);

// The close box in the title bar of a flat window (a work window's).
POINT CloseBoxOf(HWND flat) {
    RECT r{};
    ::GetClientRect(flat, &r);
    return {r.right - kv::ui::kCloseButtonRightOffset + kv::ui::kTitleButtonWidth / 2,
            kv::ui::kTitleButtonTop + kv::ui::kTitleButtonHeight / 2};
}

}   // namespace

namespace {

// How the user stops a running job.
enum class TStop { CancelButton, CloseBox, Escape, MainCloseBox };

struct TStopCase {
    const char* name;
    TStop how;
};
void PrintTo(const TStopCase& c, std::ostream* os) { *os << c.name; }

class KvnBackupStopByUser : public ::testing::TestWithParam<TStopCase> {
protected:
    // Backs up Docs into zip (its notice answered by a click on OK), adds
    // many files and starts a second backup over the first with a click on
    // Back up: the first archive's bytes and the progress window's Cancel.
    void StartBigBackupOverAnEarlierOne(int files, std::string& before, HWND& cancel) {
        const std::wstring docs = data_.mkdir(L"Docs");
        data_.write(L"Docs\\a.txt", "alpha");
        main_ = kvn_.WaitMainWindow();
        ASSERT_TRUE(main_);
        Click(Tile(40, 166));                        // back up your data
        Click(Tile(40, 40));                         // back up files
        Click(Tile(40, 40));                         // on this computer
        kvn_.ClickAt(kBackUp.x, kBackUp.y, false);   // add folder
        ASSERT_TRUE(kvn_.ChooseInFolderBrowser(docs));
        Click(kNext);
        kvn_.TypeAt(On(8 + 16, 8 + 38, 400, 21).x, On(8 + 16, 8 + 38, 400, 21).y, zip_);
        UserClick(main_, kBackUp);
        // The notice the picture button opened takes one click on its OK.
        HWND notice = kvn_.WaitWindowTitled(kTitle);
        ASSERT_TRUE(notice) << "no notice came";
        EXPECT_EQ(kvn_.MessageText().rfind(program_.Message(L"BackupOK"), 0), 0u) << "not the backup's notice";
        UserPress(kvn_, program_.Caption(L"btnOk"));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(notice) || !::IsWindowVisible(notice); }, 10000))
            << "one click on OK did not close the notice";
        before = kvtest::ReadFileBytes(zip_);
        ASSERT_FALSE(before.empty());

        const std::string text(3000, 'k');
        for (int i = 0; i < files; ++i) data_.write(L"Docs\\Many\\f" + std::to_wstring(i) + L".txt", text);
        Click(Tile(40, 40));   // back up files
        Click(Tile(40, 40));   // on this computer
        Click(kNext);
        ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupOptions));
        kvn_.TypeAt(On(8 + 16, 8 + 38, 400, 21).x, On(8 + 16, 8 + 38, 400, 21).y, zip_);
        UserClick(main_, kBackUp);
        cancel = kvn_.WaitForControl(program_.Caption(L"btnCancel").c_str());
        ASSERT_TRUE(cancel) << "no progress window";
    }
    void Click(POINT p) { kvn_.ClickAt(p.x, p.y); }
    // Whether the unfinished archive (a temporary file beside it) is there.
    bool Writing() const {
        WIN32_FIND_DATAW fd;
        kv::FindHandle find(::FindFirstFileW((store_ + L"\\docs.zip.*").c_str(), &fd));
        if (!find) return false;
        do {
            if (std::wstring(fd.cFileName) != L"docs.zip") return true;
        } while (::FindNextFileW(find.get(), &fd));
        return false;
    }

    ProgramFolder program_;
    kvtest::ScratchDir data_{L"data"};
    std::wstring store_ = data_.mkdir(L"Store");
    std::wstring zip_ = store_ + L"\\docs.zip";
    KvnProcess kvn_{program_.path()};
    HWND main_ = nullptr;
};

}   // namespace

// One click (or key) stops a backup over an earlier archive: the earlier
// archive stays byte for byte and the restore page lists only it. The main
// window's close box ends the program as a close does.
TEST_P(KvnBackupStopByUser, OneUserActionStopsTheBackupAndKeepsTheEarlierArchive) {
    std::string before;
    HWND cancel = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartBigBackupOverAnEarlierOne(6000, before, cancel));
    const HWND progress = ::GetAncestor(cancel, GA_ROOT);
    switch (GetParam().how) {
    case TStop::CancelButton: UserClickControl(cancel); break;
    case TStop::CloseBox: UserClick(progress, CloseBoxOf(progress)); break;
    case TStop::Escape: UserKey(VK_ESCAPE); break;
    case TStop::MainCloseBox: UserClick(main_, kMainClose); break;
    }
    if (GetParam().how == TStop::MainCloseBox) {
        EXPECT_NE(kvn_.WaitExit(30000), static_cast<DWORD>(STILL_ACTIVE)) << "the program did not end";
    } else {
        ASSERT_TRUE(kvn_.WaitWindowTitled(kTitle, 30000)) << "no notice came";
        EXPECT_EQ(kvn_.MessageText(), program_.Message(L"sBackupCancelled"));
        EXPECT_EQ(kvn_.MessageSign(), 2) << "information";
    }
    EXPECT_TRUE(kvtest::ReadFileBytes(zip_) == before) << "the earlier archive changed";
    EXPECT_FALSE(Writing()) << "the unfinished archive stayed";
    if (GetParam().how == TStop::MainCloseBox) return;

    UserPress(kvn_, program_.Caption(L"btnOk"));
    ASSERT_TRUE(WaitUntil([&] { return kvn_.MessageSign() == 0; }, 10000)) << "the notice stayed";
    EXPECT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupOptions));
    for (int i = 0; i < 3 && kvn_.Page() != kvn::PageIndex(TPage::BackupRestore); ++i) Click(kBack);
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupRestore));
    Click(Tile(292, 40));   // restore a backup
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::Restore));
    const POINT list = On(16, 26, 523, 100);
    const auto rows = kvn_.ListRows(kvn_.WindowAt(list.x, list.y), 2);
    ASSERT_EQ(rows.size(), 1u) << "the stopped backup is listed";
    EXPECT_EQ(rows[0][1], zip_);
}

INSTANTIATE_TEST_SUITE_P(Stop, KvnBackupStopByUser,
                         ::testing::Values(TStopCase{"Cancel", TStop::CancelButton},
                                           TStopCase{"CloseBox", TStop::CloseBox}, TStopCase{"Escape", TStop::Escape},
                                           TStopCase{"MainCloseBox", TStop::MainCloseBox}),
                         [](const auto& info) { return std::string(info.param.name); });
