// A running job stopped as a user stops it: one click on the work window's
// Cancel or its close box, Escape, or the main window's close box, given
// through the system while the job runs inside the click that started it
// (a backup over an earlier archive, a split, a restore, the removal of
// ticked findings, the shred of a big file among them or alone from the
// list's menu, the removal of ticked registry entries). The question before
// a removal and every notice are answered by a click on their buttons. Runs
// in the world for real input (suites named "*ByUser").
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "KvnDriver.h"
#include "core/Functions.h"
#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/Backup/ZipHandle.h"
#include "logic/Navigation.h"
#include "logic/WindowSetup.h"
#include "support/ProgramWindows.h"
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

// A notice's text without its blanks and line breaks: the box breaks long
// lines (at a blank, which goes, or after a backslash).
std::wstring Letters(std::wstring text) {
    std::erase_if(text, [](wchar_t ch) { return ch == L' ' || ch == L'\r' || ch == L'\n'; });
    return text;
}

}   // namespace

namespace {

enum class TJob { Backup, Split, Restore, Remove, Shred, ShredOne, RegistryRemove };
// How the user stops it, or the system's end of the session.
enum class TStop { CancelButton, CloseBox, Escape, MainCloseBox, SessionEnd };

struct TStopCase {
    const char* name;
    TJob job;
    TStop how;
};
void PrintTo(const TStopCase& c, std::ostream* os) { *os << c.name; }

constexpr POINT kArchiveName = On(8 + 16, 8 + 38, 400, 21);

class KvnWorkStopByUser : public ::testing::TestWithParam<TStopCase> {
protected:
    void Click(POINT p) { kvn_.ClickAt(p.x, p.y); }
    void Type(POINT p, const std::wstring& text) { kvn_.TypeAt(p.x, p.y, text); }
    void Start() {
        main_ = kvn_.WaitMainWindow();
        ASSERT_TRUE(main_);
    }
    // Backs up Docs into the archive with a click on Back up; its notice is closed.
    void BackUpDocs() {
        Click(Tile(40, 166));   // back up your data
        Click(Tile(40, 40));    // back up files
        Click(Tile(40, 40));    // on this computer
        if (!added_) {
            kvn_.ClickAt(kBackUp.x, kBackUp.y, false);   // add folder
            ASSERT_TRUE(kvn_.ChooseInFolderBrowser(docs_));
            added_ = true;
        }
        Click(kNext);
        ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupOptions));
        Type(kArchiveName, zip_);
        if (!password_.empty()) Type(On(24, 330, 200, 21), password_);
        UserClick(main_, kBackUp);
        ASSERT_TRUE(WaitUntil([&] { return kvn_.MessageSign() > 0; }, 120000)) << "no notice came";
        EXPECT_EQ(kvn_.MessageText().rfind(program_.Message(L"BackupOK"), 0), 0u) << "not the backup's notice";
        ASSERT_NO_FATAL_FAILURE(CloseNoticeByUser());
        for (int i = 0; i < 3 && kvn_.Page() != kvn::PageIndex(TPage::BackupRestore); ++i) Click(kBack);
        ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupRestore));
    }
    // A button of the box on screen (a notice, a question), clicked once as a
    // user clicks it, once the box is in front; the box goes.
    void AnswerByUser(const wchar_t* button) {
        const std::wstring caption = program_.Caption(button);
        HWND control = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            for (HWND h : kvtest::TopLevelWindows(kvn_.Pid()))
                if (h != main_ && ::IsWindowVisible(h) && WindowText(h) == kTitle && (control = ButtonOf(h, caption)))
                    return true;
            return false;
        })) << "no box with "
            << kv::WideToAnsi(caption);
        const HWND box = ::GetAncestor(control, GA_ROOT);
        WaitUntil([&] { return ::GetForegroundWindow() == box; }, 5000);
        Settle(box);
        UserClickControl(control);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box) || !::IsWindowVisible(box); }, 10000))
            << "one click on " << kv::WideToAnsi(caption) << " did not close the box";
    }
    void CloseNoticeByUser() { AnswerByUser(L"btnOk"); }
    // A window that came up settled where a user sees it: its place unchanged
    // for a moment (it is sized and placed as it comes up).
    static void Settle(HWND window) {
        RECT was{};
        ::GetWindowRect(window, &was);
        WaitUntil(
            [&] {
                ::Sleep(250);
                RECT now{};
                ::GetWindowRect(window, &now);
                const bool same = ::EqualRect(&was, &now);
                was = now;
                return same;
            },
            5000);
    }
    void WriteMany(int files) {
        const std::string text(3000, 'k');
        for (int i = 0; i < files; ++i) data_.write(L"Docs\\Many\\f" + std::to_wstring(i) + L".txt", text);
    }
    // Docs with this many more files backed up and deleted, then its restore
    // started with a user's click on the restore page.
    void RestoreDocs(int files) {
        WriteMany(files);
        ASSERT_NO_FATAL_FAILURE(BackUpDocs());
        kvtest::RemoveTree(docs_ + L"\\");
        Click(Tile(292, 40));   // restore a backup
        ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::Restore));
        Click(On(16, 26 + 24, 200, 16));   // the backup just made
        UserClick(main_, On(429, 131, 110, 22));
    }
    // Starts the job with a click on its button and waits for its work window.
    void StartJob(TJob job) {
        Start();
        switch (job) {
        case TJob::Backup:
            // A first, small backup, then a big one over it.
            ASSERT_NO_FATAL_FAILURE(BackUpDocs());
            before_ = kvtest::ReadFileBytes(zip_);
            ASSERT_FALSE(before_.empty());
            WriteMany(6000);
            Click(Tile(40, 40));   // back up files
            Click(Tile(40, 40));   // on this computer
            Click(kNext);
            ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupOptions));
            Type(kArchiveName, zip_);
            UserClick(main_, kBackUp);
            break;
        case TJob::Split:
            kvtest::MakeSizedFile(source_, kSourceSize);
            Click(Tile(292, 166));   // advanced features
            Click(Tile(40, 150));    // split and combine
            Click(Tile(40, 40));     // split a file
            ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::SplitFiles));
            Type(On(16, 32, 420, 21), source_);
            Type(On(16, 84, 150, 21), L"10000000");
            Type(On(16, 136, 420, 21), out_);
            UserClick(main_, kBackUp);   // split
            break;
        case TJob::Restore: ASSERT_NO_FATAL_FAILURE(RestoreDocs(6000)); break;
        case TJob::Remove:
        case TJob::Shred: {
            const bool shred = job == TJob::Shred;
            if (shred) ASSERT_NO_FATAL_FAILURE(MakeBigJunk());
            ASSERT_NO_FATAL_FAILURE(ScanJunk(shred ? kSmallJunkFiles : kJunkFiles));
            const std::vector<LRESULT> unticked = shred ? RowStates() : std::vector<LRESULT>{};
            // Ticked before the menu comes: the clicks are handled in turn.
            UserPress(kvn_, program_.Caption(L"btnScanResultsSelectAll"));
            if (shred) ASSERT_NO_FATAL_FAILURE(NoteTicks(unticked));
            // Clean... opens its menu of ways; the second one deletes, the third shreds.
            UserPress(kvn_, program_.Caption(L"btnScanResultsCleanAll"));
            {
                HWND menu = kvn_.FindOtherWindow(20000, L"#32768");
                ASSERT_TRUE(menu) << "no menu";
                for (int i = 0; i < (shred ? 3 : 2); ++i) ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
                ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
            }
            ASSERT_NO_FATAL_FAILURE(AnswerByUser(L"btnYes"));
            break;
        }
        case TJob::ShredOne: {
            // The big file alone, chosen in the list and shredded from its menu.
            ASSERT_NO_FATAL_FAILURE(MakeBigJunk());
            ASSERT_NO_FATAL_FAILURE(ScanJunk(kSmallJunkFiles));
            list_ = FindVisibleChild(main_, WC_LISTVIEWW);
            ASSERT_TRUE(list_);
            const int row = ListViewRow(list_, L"big.tmp");
            ASSERT_GE(row, 0) << "the big file is not listed";
            kvn_.ClickRow(list_, row);
            ::PostMessageW(list_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list_), MAKELPARAM(-1, -1));
            HWND menu = kvn_.FindOtherWindow(20000, L"#32768");
            ASSERT_TRUE(menu) << "no menu";
            for (int i = 0; i < 3; ++i) ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);   // the third way shreds
            ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
            ASSERT_NO_FATAL_FAILURE(AnswerByUser(L"btnYes"));
            break;
        }
        case TJob::RegistryRemove:
            ASSERT_NO_FATAL_FAILURE(ScanRegistry());
            ASSERT_NO_FATAL_FAILURE(TickPlanted());
            // The picture button asks first; Yes starts the removal.
            UserPress(kvn_, program_.Caption(L"btnRegistryCleanerRemove"));
            ASSERT_NO_FATAL_FAILURE(AnswerByUser(L"btnYes"));
            break;
        }
        cancel_ = kvn_.WaitForControl(program_.Caption(L"btnCancel").c_str(), 60000);
        ASSERT_TRUE(cancel_) << "no work window; page " << kvn_.Page() << ", notice \""
                             << kv::WideToAnsi(kvn_.MessageText()) << "\"";
        // The stop must come while the big file's passes run: the shred holds it.
        if (job == TJob::Shred || job == TJob::ShredOne)
            ASSERT_TRUE(WaitUntil([&] { return Held(big_); }, 60000)) << "no shred of the big file";
    }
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
    // The rows of the list on the page at a point.
    size_t RowsAt(POINT list) const { return kvn_.ListRows(kvn_.WindowAt(list.x, list.y), 1).size(); }

    // A big junk file whose passes take far longer than a click: sized
    // without writing it, its first chunk marked so that an overwrite shows.
    void MakeBigJunk() {
        kvtest::MakeSizedFile(big_, kBigSize);
        kv::UniqueHandle file(::CreateFileW(big_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file);
        DWORD put = 0;
        ASSERT_TRUE(::WriteFile(file.get(), kBigMark.data(), static_cast<DWORD>(kBigMark.size()), &put, nullptr));
    }
    // Whether another program holds the file (the shred opens it for itself alone).
    static bool Held(const std::wstring& path) {
        kv::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
        return !file && ::GetLastError() == ERROR_SHARING_VIOLATION;
    }
    // The big file cut part way: there at its length, its mark overwritten.
    void ExpectBigCut() const {
        kv::UniqueHandle file(
            ::CreateFileW(big_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file) << "the big file is gone";
        LARGE_INTEGER size{};
        ASSERT_TRUE(::GetFileSizeEx(file.get(), &size));
        EXPECT_EQ(size.QuadPart, kBigSize);
        std::string start(kBigMark.size(), '\0');
        DWORD got = 0;
        ASSERT_TRUE(::ReadFile(file.get(), start.data(), static_cast<DWORD>(start.size()), &got, nullptr));
        EXPECT_NE(start, kBigMark) << "the big file was not overwritten";
    }
    // The check box of each row of the result list.
    std::vector<LRESULT> RowStates() {
        list_ = FindVisibleChild(main_, WC_LISTVIEWW);
        std::vector<LRESULT> states;
        const size_t rows = list_ ? kvn_.ListRows(list_, 1).size() : 0;
        for (size_t i = 0; i < rows; ++i) states.push_back(State(static_cast<int>(i)));
        return states;
    }
    // Each row's check box as Select all left it, by file name; every row changed.
    void NoteTicks(const std::vector<LRESULT>& before) {
        ASSERT_TRUE(list_);
        const auto rows = kvn_.ListRows(list_, 1);
        ASSERT_EQ(rows.size(), before.size());
        ASSERT_TRUE(WaitUntil([&] {
            for (size_t i = 0; i < rows.size(); ++i)
                if (State(static_cast<int>(i)) == before[i]) return false;
            return true;
        })) << "not every row was ticked";
        for (size_t i = 0; i < rows.size(); ++i) ticks_[rows[i][0]] = State(static_cast<int>(i));
    }
    // The rows listed still ticked.
    void ExpectStillTicked() const {
        const auto rows = kvn_.ListRows(list_, 1);
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_TRUE(ticks_.contains(rows[i][0])) << kv::WideToAnsi(rows[i][0]);
            EXPECT_EQ(State(static_cast<int>(i)), ticks_.at(rows[i][0])) << kv::WideToAnsi(rows[i][0]);
        }
    }

    // Junk files in a folder of their own (with the big one, when it is
    // there), scanned there alone; the result page shows.
    void ScanJunk(int files) {
        for (int i = 0; i < files; ++i) data_.write(L"Junk\\j" + std::to_wstring(i) + L".tmp", "junk");
        const LRESULT findings = files + (kvtest::PathExists(big_) ? 1 : 0);
        Click(Tile(40, 56));   // clean my computer
        Click(Tile(40, 20));   // junk files
        ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::Drives));
        Press(kvn_, program_.Caption(L"btnClearAllPaths"), true);
        Press(kvn_, program_.Caption(L"btnAddScanDrive"));
        ASSERT_TRUE(kvn_.ChooseInFolderBrowser(junk_));
        Click(kNext);
        ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::CleanOptions));
        kvn_.ClickAt(kNext.x, kNext.y, false);   // the scan runs inside this click
        ASSERT_TRUE(kvn_.WaitForPage(kvn::PageIndex(TPage::ScanResults), 120000));
        ASSERT_TRUE(WaitUntil([&] { return kvn_.Query(kvn::TStateQuery::ResultRows) == findings; }))
            << kvn_.Query(kvn::TStateQuery::ResultRows) << " findings";
    }
    // The junk files still on disk.
    std::set<std::wstring> JunkLeft() const {
        std::vector<std::wstring> names;
        kv::ListFilesByMask(junk_, L"*.tmp", names);
        return {names.begin(), names.end()};
    }
    // The result list's rows, by file name; each row in the junk folder.
    std::set<std::wstring> JunkListed() const {
        std::set<std::wstring> names;
        for (const auto& row : kvn_.ListRows(FindVisibleChild(main_, WC_LISTVIEWW), 2)) {
            EXPECT_TRUE(kv::SameText(kv::ExcludeTrailingBackslash(row[1]), junk_)) << kv::WideToAnsi(row[1]);
            names.insert(row[0]);
        }
        return names;
    }

    // Dead values planted under the scratch key, found by the registry
    // cleaner's scan; their rows are noted.
    void ScanRegistry() {
        const std::wstring missing = program_ / L"Gone\\old tool.exe";
        for (int i = 0; i < kDeadValues; ++i) SetUserValue(deadKey_, (L"Dead" + std::to_wstring(i)).c_str(), missing);
        Click(Tile(292, 166));   // advanced features
        Click(Tile(292, 40));    // registry cleaner
        ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::CleanOptions));
        kvn_.ClickAt(kNext.x, kNext.y, false);
        ASSERT_TRUE(kvn_.WaitForPage(kvn::PageIndex(TPage::RegistryCleaner), 240000)) << "the scan did not end";
        list_ = FindVisibleChild(main_, WC_LISTVIEWW);
        ASSERT_TRUE(list_);
        planted_.clear();
        const auto rows = kvn_.ListRows(list_, 1);
        for (size_t i = 0; i < rows.size(); ++i)
            if (kv::SameText(rows[i][0], L"HKEY_CURRENT_USER\\" + deadKey_)) planted_.push_back(static_cast<int>(i));
        ASSERT_EQ(planted_.size(), static_cast<size_t>(kDeadValues)) << rows.size() << " rows in all";
    }
    LRESULT State(int row) const {
        DWORD_PTR state = 0;
        ::SendMessageTimeoutW(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK, SMTO_BLOCK, 10000,
                              &state);
        return static_cast<LRESULT>(state & LVIS_STATEIMAGEMASK);
    }
    bool Ticked(int row) const { return State(row) == ticked_; }
    // A click at x in a row (its check box lies there); whether the row
    // ticked, waited for up to 10 s.
    bool TickAt(int row, int x) {
        ::SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
        const RECT r = ListViewRowRect(list_, row);
        const LPARAM at = MAKELPARAM(x, (r.top + r.bottom) / 2);
        ::PostMessageW(list_, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(list_, WM_LBUTTONUP, 0, at);
        for (const DWORD start = ::GetTickCount(); !Ticked(row); ::Sleep(1))
            if (::GetTickCount() - start > 10000) return false;
        return true;
    }
    // The planted rows ticked, each by a click on its check box; no other row.
    void TickPlanted() {
        const LRESULT unticked = State(planted_[0]);
        kvn_.ClickRowCheckBox(list_, planted_[0]);
        ticked_ = State(planted_[0]);
        ASSERT_NE(ticked_, unticked);
        const int x = kvn_.RowCheckBoxPoint(list_, planted_[1]).x;
        ASSERT_GE(x, 0) << "no check box found";
        for (size_t i = 1; i < planted_.size(); ++i) ASSERT_TRUE(TickAt(planted_[i], x)) << "row " << planted_[i];
        const int rows = static_cast<int>(::SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
        const std::set<int> ours(planted_.begin(), planted_.end());
        for (int row = 0; row < rows; ++row) ASSERT_EQ(Ticked(row), ours.contains(row)) << "row " << row;
    }
    int DeadValuesLeft() const {
        int left = 0;
        for (int i = 0; i < kDeadValues; ++i) left += HasUserValue(deadKey_, (L"Dead" + std::to_wstring(i)).c_str());
        return left;
    }
    int DeadValuesListed() const {
        int listed = 0;
        for (const auto& row : kvn_.ListRows(list_, 1))
            listed += kv::SameText(row[0], L"HKEY_CURRENT_USER\\" + deadKey_);
        return listed;
    }
    // The undo files of the removals, in the program drive's backups folder.
    void RemoveUndoFiles() const {
        const std::wstring backups = kvn::BackupsFolder(program_.path()) + L"\\";
        std::vector<std::wstring> names;
        kv::ListFilesByMask(backups, L"Registry *.reg", names);
        for (const std::wstring& name : names) {
            const std::string bytes = kvtest::ReadFileBytes(backups + name);
            const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
            if (text.find(deadKey_) != std::wstring::npos) ::DeleteFileW((backups + name).c_str());
        }
    }

    ProgramFolder program_;
    kvtest::ScratchDir data_{L"data"};
    std::wstring docs_ = data_.mkdir(L"Docs");
    std::wstring kept_ = data_.write(L"Docs\\a.txt", "alpha");
    std::wstring store_ = data_.mkdir(L"Store");
    std::wstring zip_ = store_ + L"\\docs.zip";
    static constexpr int64_t kSourceSize = int64_t(1) << 30;
    std::wstring source_ = data_.path() + L"movie.avi";
    std::wstring out_ = data_.mkdir(L"Out");
    static constexpr int kJunkFiles = 6000;
    std::wstring junk_ = kv::ExcludeTrailingBackslash(data_.mkdir(L"Junk"));
    static constexpr int kSmallJunkFiles = 3;
    static constexpr int64_t kBigSize = int64_t(1) << 30;
    inline static const std::string kBigMark = std::string(65536, 'k');
    std::wstring big_ = junk_ + L"\\big.tmp";
    std::map<std::wstring, LRESULT> ticks_;   // the check box of each finding, ticked
    static constexpr int kDeadValues = 3000;
    kvtest::ScratchKey scratch_;
    std::wstring deadKey_ = scratch_.subkey() + L"\\Dead";
    HWND list_ = nullptr;
    std::vector<int> planted_;
    LRESULT ticked_ = 0;   // the state of a ticked row of the list
    KvnProcess kvn_{program_.path()};
    HWND main_ = nullptr;
    HWND cancel_ = nullptr;
    bool added_ = false;
    std::string before_;
    std::wstring password_;   // of the backup BackUpDocs makes; none when empty
};

}   // namespace

// One click (or Escape) stops the job at once: its notice says so, and
// nothing of it stays or is recorded (a backup keeps the earlier archive
// byte for byte, a split keeps no volume). A restore may have written some
// files before the stop: its notice tells what happened, no more. A removal
// stops between two items, a shred inside its file: what it did not reach stays, and its notice and
// list agree with the disk or the registry. The main window's close box
// ends the program as a close does.
TEST_P(KvnWorkStopByUser, OneUserActionStopsTheJob) {
    const TStopCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartJob(c.job));
    const HWND work = ::GetAncestor(cancel_, GA_ROOT);
    Settle(work);
    switch (c.how) {
    case TStop::CancelButton: UserClickControl(cancel_); break;
    case TStop::CloseBox: UserClick(work, CloseBoxOf(work)); break;
    case TStop::Escape: UserKey(VK_ESCAPE); break;
    case TStop::MainCloseBox: UserClick(main_, kMainClose); break;
    case TStop::SessionEnd:
        EXPECT_EQ(kvtest::EndSessionOf(main_), FALSE) << "the end was not refused while the job runs";
        break;
    }
    // The window answers while the stop is carried out inside the big file.
    if ((c.job == TJob::Shred || c.job == TJob::ShredOne) && c.how != TStop::MainCloseBox &&
        c.how != TStop::SessionEnd) {
        DWORD_PTR answer = 0;
        EXPECT_NE(::SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer), 0)
            << "the main window does not answer";
    }
    if (c.how == TStop::MainCloseBox || c.how == TStop::SessionEnd) {
        EXPECT_NE(kvn_.WaitExit(30000), static_cast<DWORD>(STILL_ACTIVE)) << "the program did not end";
    } else {
        ASSERT_TRUE(WaitUntil([&] { return kvn_.MessageSign() > 0; }, 30000)) << "no notice came";
    }
    switch (c.job) {
    case TJob::Backup:
        if (c.how != TStop::MainCloseBox) {
            EXPECT_EQ(kvn_.MessageText(), program_.Message(L"sBackupCancelled"));
            EXPECT_EQ(kvn_.MessageSign(), 2) << "information";
        }
        EXPECT_TRUE(kvtest::ReadFileBytes(zip_) == before_) << "the earlier archive changed";
        EXPECT_FALSE(Writing()) << "the unfinished archive stayed";
        break;
    case TJob::Split: {
        EXPECT_EQ(kvn_.MessageText(), program_.Message(L"sSplitCancelled"));
        EXPECT_EQ(kvn_.MessageSign(), 2) << "information";
        std::vector<std::wstring> volumes;
        kv::ListFilesByMask(out_, L"movie.*", volumes);
        EXPECT_TRUE(volumes.empty()) << volumes.size() << " volumes stayed";
        break;
    }
    case TJob::Restore: {
        std::vector<std::wstring> restored;
        kv::ListFilesByMask(docs_ + L"\\Many", L"*.txt", restored);
        if (kvtest::PathExists(kept_)) restored.push_back(kept_);
        const std::wstring text = kvn_.MessageText();
        if (restored.empty()) {
            EXPECT_EQ(text, program_.Message(L"sRestoreCancelled"));
            EXPECT_EQ(kvn_.MessageSign(), 2) << "information";
        } else {
            // Stopped after some files: "restored only in part", with the
            // number that is on disk.
            EXPECT_EQ(text.rfind(program_.Message(L"sRestorePartial"), 0), 0u) << kv::WideToAnsi(text);
            std::wstring counts = program_.Message(L"sRestoreCounts");
            counts.replace(counts.find(L"%s"), 2, std::to_wstring(restored.size()));
            counts.replace(counts.find(L"%s"), 2, L"0");   // nothing was there before
            EXPECT_NE(text.find(counts), std::wstring::npos) << kv::WideToAnsi(text);
            EXPECT_EQ(kvn_.MessageSign(), 3) << "warning";
        }
        break;
    }
    case TJob::Remove: {
        // Stopped part way: the files not removed yet stay, and the notice
        // and the list name what is on disk.
        const std::set<std::wstring> left = JunkLeft();
        EXPECT_GT(left.size(), 0u) << "the run was not stopped";
        std::wstring text = program_.Message(L"sRemoveStopped");
        text.replace(text.find(L"%s"), 2, std::to_wstring(kJunkFiles - static_cast<int>(left.size())));
        text.replace(text.find(L"%s"), 2, std::to_wstring(kJunkFiles));
        EXPECT_EQ(Letters(kvn_.MessageText()), Letters(text)) << kv::WideToAnsi(kvn_.MessageText());
        EXPECT_EQ(kvn_.MessageSign(), 2) << "information";
        ASSERT_NO_FATAL_FAILURE(CloseNoticeByUser());
        EXPECT_TRUE(JunkListed() == left) << JunkListed().size() << " rows, " << left.size() << " files left";
        return;
    }
    case TJob::Shred: {
        // Stopped inside the big file: it stays, overwritten in part; what
        // was not reached stays too, listed and ticked, and the notice names
        // the big file. A close or the end of the session ends the program,
        // telling nothing.
        ASSERT_NO_FATAL_FAILURE(ExpectBigCut());
        if (c.how == TStop::MainCloseBox || c.how == TStop::SessionEnd) return;
        const std::set<std::wstring> left = JunkLeft();
        const int total = kSmallJunkFiles + 1;
        std::wstring text = program_.Message(L"sRemoveStoppedShredCut");
        text.replace(text.find(L"%s"), 2, std::to_wstring(total - static_cast<int>(left.size())));
        text.replace(text.find(L"%s"), 2, std::to_wstring(total));
        text.replace(text.find(L"%s"), 2, big_);
        EXPECT_EQ(Letters(kvn_.MessageText()), Letters(text)) << kv::WideToAnsi(kvn_.MessageText());
        EXPECT_EQ(kvn_.MessageSign(), 2) << "information";
        ASSERT_NO_FATAL_FAILURE(CloseNoticeByUser());
        EXPECT_TRUE(JunkListed() == left) << JunkListed().size() << " rows, " << left.size() << " files left";
        ExpectStillTicked();
        return;
    }
    case TJob::ShredOne: {
        // The one file cut part way stays, listed, and the notice names it;
        // nothing else was touched.
        ASSERT_NO_FATAL_FAILURE(ExpectBigCut());
        if (c.how == TStop::MainCloseBox) return;
        std::wstring text = program_.Message(L"sShredStoppedOne");
        text.replace(text.find(L"%s"), 2, big_);
        EXPECT_EQ(Letters(kvn_.MessageText()), Letters(text)) << kv::WideToAnsi(kvn_.MessageText());
        EXPECT_EQ(kvn_.MessageSign(), 2) << "information";
        ASSERT_NO_FATAL_FAILURE(CloseNoticeByUser());
        EXPECT_EQ(JunkLeft().size(), static_cast<size_t>(kSmallJunkFiles + 1));
        EXPECT_TRUE(JunkListed() == JunkLeft()) << JunkListed().size() << " rows";
        return;
    }
    case TJob::RegistryRemove: {
        const int left = DeadValuesLeft();
        EXPECT_GT(left, 0) << "the run was not stopped";
        const std::wstring text = Letters(kvn_.MessageText());
        std::wstring stopped = program_.Message(L"RegistryEntriesStopped");
        stopped.replace(stopped.find(L"%s"), 2, std::to_wstring(left));
        EXPECT_TRUE(text.ends_with(Letters(stopped))) << kv::WideToAnsi(text);
        if (left < kDeadValues) {
            std::wstring removed = program_.Message(L"RegistryEntriesRemoved");
            removed.replace(removed.find(L"%s"), 2, std::to_wstring(kDeadValues - left));
            removed.erase(removed.find(L"%s"));   // the undo file's name follows
            EXPECT_EQ(text.rfind(Letters(removed), 0), 0u) << kv::WideToAnsi(text);
        }
        EXPECT_EQ(kvn_.MessageSign(), 2) << "information";
        ASSERT_NO_FATAL_FAILURE(CloseNoticeByUser());
        EXPECT_EQ(DeadValuesListed(), left) << "the list and the registry differ";
        RemoveUndoFiles();
        return;
    }
    }
    if (c.how == TStop::MainCloseBox) {
        if (c.job == TJob::RegistryRemove) RemoveUndoFiles();
        return;
    }

    ASSERT_NO_FATAL_FAILURE(CloseNoticeByUser());
    // Nothing recorded: the restore page lists only the earlier backup, the
    // combine page no set.
    if (c.job == TJob::Backup) {
        EXPECT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupOptions));
        for (int i = 0; i < 3 && kvn_.Page() != kvn::PageIndex(TPage::BackupRestore); ++i) Click(kBack);
        ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::BackupRestore));
        Click(Tile(292, 40));   // restore a backup
        ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::Restore));
        EXPECT_EQ(RowsAt(On(16, 26, 523, 100)), 1u) << "the stopped backup is listed";
    } else if (c.job == TJob::Split) {
        Click(kBack);
        Click(Tile(292, 40));   // combine
        ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::UnsplitFiles));
        EXPECT_EQ(RowsAt(On(16, 30, 200, 100)), 0u) << "the stopped split is listed";
    }
}

INSTANTIATE_TEST_SUITE_P(Stop, KvnWorkStopByUser,
                         ::testing::Values(TStopCase{"BackupCancel", TJob::Backup, TStop::CancelButton},
                                           TStopCase{"BackupCloseBox", TJob::Backup, TStop::CloseBox},
                                           TStopCase{"BackupEscape", TJob::Backup, TStop::Escape},
                                           TStopCase{"BackupMainCloseBox", TJob::Backup, TStop::MainCloseBox},
                                           TStopCase{"SplitCancel", TJob::Split, TStop::CancelButton},
                                           TStopCase{"SplitCloseBox", TJob::Split, TStop::CloseBox},
                                           TStopCase{"SplitEscape", TJob::Split, TStop::Escape},
                                           TStopCase{"RestoreCancel", TJob::Restore, TStop::CancelButton},
                                           TStopCase{"RestoreCloseBox", TJob::Restore, TStop::CloseBox},
                                           TStopCase{"RestoreEscape", TJob::Restore, TStop::Escape},
                                           TStopCase{"RemoveCancel", TJob::Remove, TStop::CancelButton},
                                           TStopCase{"RemoveCloseBox", TJob::Remove, TStop::CloseBox},
                                           TStopCase{"RemoveEscape", TJob::Remove, TStop::Escape},
                                           TStopCase{"ShredCancel", TJob::Shred, TStop::CancelButton},
                                           TStopCase{"ShredCloseBox", TJob::Shred, TStop::CloseBox},
                                           TStopCase{"ShredEscape", TJob::Shred, TStop::Escape},
                                           TStopCase{"ShredMainCloseBox", TJob::Shred, TStop::MainCloseBox},
                                           TStopCase{"ShredSessionEnd", TJob::Shred, TStop::SessionEnd},
                                           TStopCase{"ShredOneCancel", TJob::ShredOne, TStop::CancelButton},
                                           TStopCase{"ShredOneEscape", TJob::ShredOne, TStop::Escape},
                                           TStopCase{"ShredOneMainCloseBox", TJob::ShredOne, TStop::MainCloseBox},
                                           TStopCase{"RegistryRemoveCancel", TJob::RegistryRemove, TStop::CancelButton},
                                           TStopCase{"RegistryRemoveCloseBox", TJob::RegistryRemove, TStop::CloseBox},
                                           TStopCase{"RegistryRemoveEscape", TJob::RegistryRemove, TStop::Escape}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

class KvnRestoreByUser : public KvnWorkStopByUser {
protected:
    static constexpr int kListed = 100000;
    static constexpr POINT kPaths = On(16, 178, 523, 88);
    // The recorded archive replaced by one whose path list names kListed
    // files in Docs: reading and listing them lasts far longer than a click.
    void MakeLongPathList() const {
        std::vector<std::wstring> paths;
        for (int i = 0; i < kListed; ++i) paths.push_back(docs_ + L"\\Many\\f" + std::to_wstring(i) + L".txt");
        const std::string list = kvn::backup::EncodePathList(paths);
        ::DeleteFileW(zip_.c_str());
        kvn::backup::ZipArchive za;
        std::wstring error;
        ASSERT_TRUE(za.Open(zip_, ZIP_CREATE, error)) << kv::WideToAnsi(error);
        zip_source_t* src = zip_source_buffer(za.get(), list.data(), list.size(), 0);
        ASSERT_TRUE(src);
        ASSERT_GE(zip_file_add(za.get(), kvn::backup::kPathListName, src, 0), 0);
        ASSERT_TRUE(za.Close(error)) << kv::WideToAnsi(error);
    }
    LRESULT PathRows() const { return ::SendMessageW(kvn_.WindowAt(kPaths.x, kPaths.y), LVM_GETITEMCOUNT, 0, 0); }
    // The visible window of the program with this title that holds a button of this caption.
    HWND WindowWith(const std::wstring& title, const std::wstring& caption) const {
        for (HWND h : kvtest::TopLevelWindows(kvn_.Pid()))
            if (h != main_ && ::IsWindowVisible(h) && WindowText(h) == title && ButtonOf(h, caption)) return h;
        return nullptr;
    }
};

}   // namespace

// The restore's work comes after its work window: the password of a
// protected backup is asked over that window (its list read and checked
// already in the job), and Cancel there restores nothing and says so.
TEST_F(KvnRestoreByUser, ThePasswordIsAskedOverTheWorkWindowAndCancelThereRestoresNothing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    password_ = L"kv-secret";
    ASSERT_NO_FATAL_FAILURE(RestoreDocs(300));

    const std::wstring ok = program_.Caption(L"btnOk"), cancel = program_.Caption(L"btnCancel");
    HWND query = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (query = WindowWith(kTitle, ok)) != nullptr || kvn_.MessageSign() > 0; }, 60000))
        << "no password was asked";
    ASSERT_TRUE(query) << "a notice came instead: " << kv::WideToAnsi(kvn_.MessageText());
    EXPECT_TRUE(WindowWith(program_.Message(L"sPleaseWait"), cancel))
        << "the password was asked before the work window";
    ASSERT_NO_FATAL_FAILURE(AnswerByUser(L"btnCancel"));
    ASSERT_TRUE(WaitUntil([&] { return kvn_.MessageSign() > 0; }, 30000)) << "no notice came";
    EXPECT_EQ(kvn_.MessageText(), program_.Message(L"sRestoreCancelled"));
    EXPECT_EQ(kvn_.MessageSign(), 2) << "information";
    EXPECT_FALSE(kvtest::PathExists(docs_)) << "something was restored";
    ASSERT_NO_FATAL_FAILURE(CloseNoticeByUser());
}

// Choosing a backup reads where its files go in a job with the work window,
// the list of backups disabled meanwhile: Cancel there leaves the paths list
// empty and says it was not read, the window answering; chosen again and
// left to end, every path is listed.
TEST_F(KvnRestoreByUser, ChoosingABackupReadsItsPathsInAJobThatCancelStops) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(BackUpDocs());
    ASSERT_NO_FATAL_FAILURE(MakeLongPathList());
    Click(Tile(292, 40));   // restore a backup
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::Restore));
    const POINT row = On(16, 26 + 24, 200, 16);
    const HWND backups = kvn_.WindowAt(row.x, row.y);

    UserClick(main_, row);
    cancel_ = kvn_.WaitForControl(program_.Caption(L"btnCancel").c_str(), 60000);
    ASSERT_TRUE(cancel_) << "no work window; " << PathRows() << " paths listed";
    EXPECT_FALSE(::IsWindowEnabled(backups)) << "another backup may be chosen meanwhile";
    const HWND work = ::GetAncestor(cancel_, GA_ROOT);
    Settle(work);
    UserClickControl(cancel_);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(work); }, 30000)) << "the work window stayed";
    DWORD_PTR answer = 0;
    EXPECT_NE(::SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer), 0)
        << "the main window does not answer";
    EXPECT_EQ(PathRows(), 0) << "a stopped read listed paths";
    EXPECT_EQ(kvn_.ControlCaption(L"labRestorePaths"),
              L"Where the files of this backup go was not read. Choose the backup again to read it.");
    EXPECT_EQ(kvn_.MessageSign(), 0) << "a notice came: " << kv::WideToAnsi(kvn_.MessageText());
    EXPECT_TRUE(::IsWindowEnabled(backups));

    // Chosen again, the page entered anew so that the click is a new choice.
    Click(kBack);
    Click(Tile(292, 40));
    ASSERT_EQ(kvn_.Page(), kvn::PageIndex(TPage::Restore));
    UserClick(main_, row);
    ASSERT_TRUE(WaitUntil([&] { return PathRows() == kListed && !::IsWindowVisible(work); }, 120000))
        << PathRows() << " paths listed";
    std::wstring title = L"Restoring puts these %s files and folders back where they came from:";
    title.replace(title.find(L"%s"), 2, std::to_wstring(kListed));
    EXPECT_EQ(kvn_.ControlCaption(L"labRestorePaths"), title);
}
