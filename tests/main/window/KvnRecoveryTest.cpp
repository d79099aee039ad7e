// The "RecoveryFiles" page of the real kvn.exe over a planted store: rows the
// store does not act on are shown as damaged and counted apart, a stored
// file that cannot be deleted or restored is named with the system's reason,
// a stopped "delete for good" tells how far it went, and a big
// store's page shows every row. The planted files, folders and rows lie in
// the store folder of C: (where the program keeps them) under names of this
// test's own, and go with the test.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "KvnDriver.h"
#include "core/DateTime.h"
#include "core/Functions.h"
#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Navigation.h"
#include "logic/UserLists.h"
#include "support/TestSupport.h"

using namespace kvntest;
using kvn::TPage;
using kvtest::PathExists;

namespace {

constexpr POINT kRestoreDeletedTile = Tile(40, 276);   // on the main menu
constexpr LRESULT kInformation = 2, kExclamation = 3, kStop = 4;   // the message box's pictures
const std::wstring kStore = kvn::RecoveryDatabaseFolder() + L"\\";
const std::wstring kDamaged = L" (damaged row: the recovery store cannot act on it)";

std::wstring OneLine(std::wstring text) {
    for (size_t at; (at = text.find(L"\\\n")) != std::wstring::npos;) text.erase(at + 1, 1);
    std::erase(text, L'\r');
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return text;
}

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

class KvnRecovery : public ::testing::Test {
protected:
    // Rows naming stored entries under this test's names: digits only, as
    // the store names its files, after a prefix no real move makes.
    std::wstring StoredName(int i) const { return L"99" + std::to_wstring(stamp_) + std::to_wstring(100000 + i); }

    // Rows written in one commit: the stored name of each and its original path.
    void PlantRows(const std::vector<std::pair<std::wstring, std::wstring>>& rows) {
        ::CreateDirectoryW(kStore.c_str(), nullptr);
        kvn::UserLists lists;
        ASSERT_EQ(lists.Open(program_ / L"Data", kv::ExcludeTrailingBackslash(kStore)).ErrorText(), L"");
        kvn::db::Transaction transaction(lists.RecoveryFiles.Owner());
        for (const auto& [name, original] : rows)
            ASSERT_TRUE(lists.RecoveryFiles.Append({{"Date", kvn::db::Value::Date(kv::EncodeDateTime(2024, 1, 2, 3))},
                                                    {"OriginalFileName", original},
                                                    {"NewLocation", kStore},
                                                    {"NewFileName", name},
                                                    {"Pending", kvn::db::Value::Int(0)}}));
        ASSERT_TRUE(transaction.Commit());
    }

    void TearDown() override {
        const std::wstring prefix = L"99" + std::to_wstring(stamp_);
        kvn::UserLists lists;
        if (lists.Open(program_ / L"Data", kv::ExcludeTrailingBackslash(kStore)).recovery.opened) {
            kvn::db::Transaction transaction(lists.RecoveryFiles.Owner());
            for (const kvn::db::Row& row : lists.RecoveryFiles.Rows())
                if (row.Text("NewFileName").rfind(prefix, 0) == 0) lists.RecoveryFiles.Delete(row.Id());
            transaction.Commit();
        }
        for (const std::wstring& entry : planted_) {
            ::DeleteFileW((entry + L"\\inside.txt").c_str());
            ::RemoveDirectoryW(entry.c_str());
            ::DeleteFileW(entry.c_str());
        }
    }

    // The program started and its recovery page opened by the user's click
    // on its tile on the main menu.
    HWND OpenPage(KvnProcess& kvn) {
        if (!kvn.WaitMainWindow()) return nullptr;
        UserClick(kvn.MainWindow(), kRestoreDeletedTile);
        if (!WaitUntil([&] { return kvn.Page() == kvn::PageIndex(TPage::RecoveryFiles); })) return nullptr;
        return FindVisibleChild(kvn.MainWindow(), WC_LISTVIEWW);
    }
    // The question on screen answered by the user; returns once it is gone.
    void Answer(const KvnProcess& kvn, bool yes) {
        HWND button = kvn.WaitForControl(program_.Caption(yes ? L"btnYes" : L"btnNo").c_str());
        ASSERT_TRUE(button) << "no question";
        UserClickControl(button);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(button) || !::IsWindowVisible(button); }));
    }

    struct TShownNotice {
        LRESULT icon = 0;
        std::wstring text;
    };
    TShownNotice TakeNotice(const KvnProcess& kvn) {
        TShownNotice notice;
        if (!WaitUntil([&] { return kvn.Query(kvn::TStateQuery::MessageIcon) > 0; })) return notice;
        notice.icon = kvn.MessageSign();
        notice.text = OneLine(kvn.MessageText());
        HWND box = kvn.WaitWindowTitled(program_.Caption(L"Application"), 20000);
        EXPECT_TRUE(box);
        if (box) {
            ::PostMessageW(box, WM_CLOSE, 0, 0);
            EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
        }
        return notice;
    }
    std::wstring Question(const KvnProcess& kvn) {
        EXPECT_TRUE(WaitUntil([&] { return kvn.Query(kvn::TStateQuery::MessageIcon) > 0; })) << "no question";
        return OneLine(kvn.MessageText());
    }

    ProgramFolder program_;
    kvtest::ScratchDir tree_{L"tree"};
    const unsigned long long stamp_ = ::GetTickCount64() % 1000000;
    std::vector<std::wstring> planted_;
};

}   // namespace

// A folder under a stored name is listed as damaged and never counted as a
// file to delete or restore. A stored file held open by another program can
// neither be deleted nor restored: the notice counts what was done and not,
// names the file with the system's reason, and shows the error sign; its row
// and tick stay.
TEST_F(KvnRecovery, DamagedAndFailedRowsAreCountedAndNamedWithTheirReasonByUser) {
    const std::wstring root = tree_.path();
    const std::wstring gone = root + L"gone.txt", held = root + L"held.txt", back = root + L"back.txt",
                       folder = root + L"folder.dll";
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    ::CreateDirectoryW(kStore.c_str(), nullptr);
    for (const std::wstring& original : {gone, held, back, folder}) {
        const std::wstring entry = kStore + StoredName(static_cast<int>(rows.size()));
        planted_.push_back(entry);
        if (original == folder) {
            ASSERT_TRUE(::CreateDirectoryW(entry.c_str(), nullptr));
            kvtest::WriteFileBytes(entry + L"\\inside.txt", "the user's file");
        } else {
            kvtest::WriteFileBytes(entry, "stored");
        }
        rows.emplace_back(StoredName(static_cast<int>(rows.size())), original);
    }
    PlantRows(rows);
    const std::wstring heldStored = planted_[1], folderStored = planted_[3];
    kv::UniqueHandle holding(
        ::CreateFileW(heldStored.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holding);
    const std::wstring reason = kv::SystemErrorText(ERROR_SHARING_VIOLATION);

    KvnProcess kvn(program_.path());
    HWND list = OpenPage(kvn);
    ASSERT_TRUE(list);
    for (const std::wstring& text : {gone, held, back, folder + kDamaged})
        ASSERT_GE(ListViewRow(list, text), 0) << kv::WideToUtf8(text);
    for (const std::wstring& text : {gone, held, folder + kDamaged})
        kvn.ClickRowCheckBox(list, ListViewRow(list, text));

    UserPress(kvn, program_.Caption(L"btnDeleteRecoveryFiles"));
    EXPECT_EQ(Question(kvn),
              L"Delete the 2 ticked files from the recovery store for good? They cannot be restored afterwards.");
    Answer(kvn, true);
    TShownNotice notice = TakeNotice(kvn);
    EXPECT_EQ(notice.icon, kStop);
    EXPECT_TRUE(Has(notice.text, L"1 of the 3 ticked files was deleted for good; 2 were not."))
        << kv::WideToUtf8(notice.text);
    EXPECT_TRUE(Has(notice.text, L"The row of \"" + folder + L"\" is damaged")) << kv::WideToUtf8(notice.text);
    EXPECT_TRUE(Has(notice.text, L"\"" + held + L"\" could not be deleted from the recovery store: " + reason + L"."))
        << kv::WideToUtf8(notice.text);
    EXPECT_LT(ListViewRow(list, gone), 0);
    EXPECT_FALSE(PathExists(planted_[0]));
    EXPECT_TRUE(PathExists(heldStored));
    EXPECT_EQ(kvtest::ReadFileBytes(folderStored + L"\\inside.txt"), "the user's file");

    // The held file and the folder row keep their ticks; the restore counts them too.
    kvn.ClickRowCheckBox(list, ListViewRow(list, back));
    UserPress(kvn, program_.Caption(L"btnRecoveryFiles"));
    EXPECT_EQ(Question(kvn), L"Restore the 2 ticked files to where they came from?");
    Answer(kvn, true);
    notice = TakeNotice(kvn);
    EXPECT_EQ(notice.icon, kStop);
    EXPECT_TRUE(Has(notice.text, L"1 of the 3 ticked files was restored; 2 were not.")) << kv::WideToUtf8(notice.text);
    EXPECT_TRUE(Has(notice.text, L"\"" + held + L"\" could not be restored: " + reason + L"."))
        << kv::WideToUtf8(notice.text);
    EXPECT_EQ(kvtest::ReadFileBytes(back), "stored");
    EXPECT_FALSE(PathExists(held));
    EXPECT_FALSE(PathExists(folder));
    EXPECT_GE(ListViewRow(list, held), 0);

    // Only the folder row ticked: nothing to act on, said without a question.
    kvn.ClickRowCheckBox(list, ListViewRow(list, held));
    UserPress(kvn, program_.Caption(L"btnDeleteRecoveryFiles"));
    notice = TakeNotice(kvn);
    EXPECT_EQ(notice.icon, kExclamation);
    EXPECT_TRUE(Has(notice.text, L"The row of \"" + folder + L"\" is damaged")) << kv::WideToUtf8(notice.text);
    EXPECT_EQ(kvtest::ReadFileBytes(folderStored + L"\\inside.txt"), "the user's file");

    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u);
}

// A row whose original path lies in the store (another row's stored file)
// and a row whose file is back at its place while its stored file is gone
// (a restore killed half-way), found after the start: both are shown damaged
// and left alone. The next start drops the second row and touches no file.
TEST_F(KvnRecovery, RowsRestoringIntoTheStoreOrAlreadyBackAreDamagedAndSettledAtTheNextStartByUser) {
    const std::wstring a = tree_.path() + L"a.txt", back = tree_.path() + L"back.txt";
    const std::wstring storedA = kStore + StoredName(0), storedB = kStore + StoredName(1);
    auto started = [](KvnProcess& kvn) {
        return kvn.WaitMainWindow() && WaitUntil([&] { return kvn.Query(kvn::TStateQuery::StartStepsLeft) == 0; });
    };
    auto checkFiles = [&] {
        EXPECT_EQ(kvtest::ReadFileBytes(storedA), "a's stored bytes");
        EXPECT_EQ(kvtest::ReadFileBytes(storedB), "b's stored bytes");
        EXPECT_EQ(kvtest::ReadFileBytes(back), "restored before the kill");
        EXPECT_FALSE(PathExists(a));
    };
    {
        KvnProcess kvn(program_.path());
        ASSERT_TRUE(started(kvn));
        ::CreateDirectoryW(kStore.c_str(), nullptr);
        planted_ = {storedA, storedB};
        kvtest::WriteFileBytes(storedA, "a's stored bytes");
        kvtest::WriteFileBytes(storedB, "b's stored bytes");
        kvtest::WriteFileBytes(back, "restored before the kill");
        PlantRows({{StoredName(0), a}, {StoredName(1), storedA}, {StoredName(2), back}});

        UserClick(kvn.MainWindow(), kRestoreDeletedTile);
        ASSERT_TRUE(WaitUntil([&] { return kvn.Page() == kvn::PageIndex(TPage::RecoveryFiles); }));
        HWND list = FindVisibleChild(kvn.MainWindow(), WC_LISTVIEWW);
        ASSERT_TRUE(list);
        ASSERT_GE(ListViewRow(list, a), 0);
        for (const std::wstring& original : {storedA, back}) {
            ASSERT_GE(ListViewRow(list, original + kDamaged), 0) << kv::WideToUtf8(original);
            kvn.ClickRowCheckBox(list, ListViewRow(list, original + kDamaged));
        }
        for (const wchar_t* button : {L"btnRecoveryFiles", L"btnDeleteRecoveryFiles"}) {
            UserPress(kvn, program_.Caption(button));
            const TShownNotice notice = TakeNotice(kvn);
            EXPECT_EQ(notice.icon, kExclamation);
            EXPECT_TRUE(Has(notice.text, L"2 ticked rows are damaged, the first that of \"" + storedA + L"\""))
                << kv::WideToUtf8(notice.text);
            checkFiles();
        }
        ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
        EXPECT_EQ(kvn.WaitExit(), 0u);
    }

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(started(kvn));
    HWND list = OpenPage(kvn);
    ASSERT_TRUE(list);
    EXPECT_GE(ListViewRow(list, a), 0);
    EXPECT_GE(ListViewRow(list, storedA + kDamaged), 0);
    EXPECT_LT(ListViewRow(list, back + kDamaged), 0);
    EXPECT_LT(ListViewRow(list, back), 0);
    checkFiles();
    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u);
}

// A "delete for good" of many ticked files stopped by the user's click on
// Cancel: the notice says it was stopped and how many files went, for
// information; the files not reached keep their rows.
TEST_F(KvnRecovery, AStoppedDeleteForGoodSaysHowFarItWentByUser) {
    constexpr int kFiles = 6000;
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    ::CreateDirectoryW(kStore.c_str(), nullptr);
    for (int i = 0; i < kFiles; ++i) {
        planted_.push_back(kStore + StoredName(i));
        kvtest::WriteFileBytes(planted_.back(), "stored");
        rows.emplace_back(StoredName(i), tree_.path() + L"f" + std::to_wstring(i) + L".tmp");
    }
    PlantRows(rows);

    KvnProcess kvn(program_.path());
    HWND list = OpenPage(kvn);
    ASSERT_TRUE(list);
    auto listed = [&] {   // the day row and the file rows
        DWORD_PTR count = 0;
        ::SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 60000, &count);
        return static_cast<int>(count);
    };
    ASSERT_TRUE(WaitUntil([&] { return listed() == kFiles + 1; }, 120000)) << "not every row came";
    UserPress(kvn, program_.Caption(L"btnSelectAllRecoveryFiles"));
    UserPress(kvn, program_.Caption(L"btnDeleteRecoveryFiles"));
    Answer(kvn, true);
    HWND cancel = kvn.WaitForControl(program_.Caption(L"btnCancel").c_str(), 60000);
    ASSERT_TRUE(cancel) << "no work window";
    UserClickControl(cancel);
    const TShownNotice notice = TakeNotice(kvn);
    const int gone = static_cast<int>(
        std::count_if(planted_.begin(), planted_.end(), [](const std::wstring& entry) { return !PathExists(entry); }));
    ASSERT_LT(gone, kFiles) << "the run was not stopped";
    EXPECT_EQ(notice.icon, kInformation);
    EXPECT_EQ(notice.text, L"The deletion was stopped: " + std::to_wstring(gone) + L" of the 6000 ticked files " +
                               (gone == 1 ? L"was" : L"were") +
                               L" deleted for good. The others are still listed and ticked.");
    EXPECT_EQ(listed(), kFiles - gone + 1) << "the list and the store differ";

    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u);
}

// A store of many rows: its page shows every row, the list showing before
// its rows are read and answering meanwhile. How long the window holds
// between two answers is measured by scripts/bench.sh recovery, not here.
TEST_F(KvnRecovery, ABigStoresPageShowsEveryRowByUser) {
    constexpr int kRows = 50000;
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        rows.emplace_back(StoredName(i), tree_.path() + L"f" + std::to_wstring(i) + L".tmp");
    PlantRows(rows);

    KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    ASSERT_FALSE(FindVisibleChild(kvn.MainWindow(), WC_LISTVIEWW)) << "a list shows on the main menu";
    UserClick(kvn.MainWindow(), kRestoreDeletedTile);
    // The page's list shows before its rows are read; it is asked for its
    // rows again as soon as each answer comes.
    const DWORD start = ::GetTickCount();
    auto inTime = [&] { return ::GetTickCount() - start < 120000; };
    HWND list = nullptr;
    while (!(list = FindVisibleChild(kvn.MainWindow(), WC_LISTVIEWW)) && inTime()) {
    }
    ASSERT_TRUE(list) << "no list came";
    LRESULT count = 0;
    for (;;) {
        DWORD_PTR rowsNow = 0;
        ASSERT_TRUE(::SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 120000, &rowsNow))
            << "the window did not answer";
        count = static_cast<LRESULT>(rowsNow);
        if (count >= kRows) break;
        ASSERT_TRUE(inTime()) << "the rows never all came: " << count;
    }
    EXPECT_EQ(kvn.Page(), kvn::PageIndex(TPage::RecoveryFiles));

    ::PostMessageW(kvn.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(kvn.WaitExit(), 0u);
}
