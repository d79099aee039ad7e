// The real kvnsched.exe under Xvfb: the command line, one running copy, the
// messages it answers, kvsched.ini's Handle, the tray menu, the page's OK
// and Cancel, due tasks run by the timer (the junk and folder tasks on
// sandbox folders), and the main program's scheduler button waking or
// starting it.
#include <gtest/gtest.h>
#include <shlobj.h>

#include "KvnDriver.h"
#include "SchedDriver.h"
#include "core/Strings.h"
#include "logic/SchedulerLink.h"
#include "logic/Settings.h"
#include "scheduler/core/Autostart.h"
#include "scheduler/core/TaskRecord.h"
#include "support/ProgramWindows.h"

using namespace schedtest;
using kvsched::TSchedQuery;

namespace {

// Client places of the controls the tests click (see scheduler/MainLayout.cpp).
POINT TaskButton(int task) { return {14 + 58, 38 + 76 * task + 35}; }
constexpr POINT kEnabledBox{148 + 8, 62 + 8};
constexpr POINT kOK{420 + 46, 516 + 12};
constexpr POINT kCancel{518 + 46, 516 + 12};
constexpr POINT kRunNow{148 + 55, 516 + 12};
// The title bar's close button: 36 pixels from the right edge, 5 from the top.
constexpr POINT kTitleClose{624 - 36 + 11, 5 + 9};
// The main program's scheduler button (see main/MainLayout.cpp).
constexpr POINT kKvnScheduler{440 + 46, 6 + 11};

// Each test gets its own program folder and scratch run key; SetUp points the scheduler at the key
// and the helper at its log, and copies the helper into the program folder so the launcher task
// has a program to start.
class SchedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ::SetEnvironmentVariableW(kvsched::kRunKeyVariable, runKey_.subkey().c_str());
        ::SetEnvironmentVariableW(L"KVHELPER_LOG", log_.c_str());
        // FALSE lets the copy overwrite; a failed copy stops the test before it starts the
        // scheduler.
        ASSERT_TRUE(::CopyFileW(kvtest::HelperExe().c_str(), helper_.c_str(), FALSE));
    }
    // Cleared so that later tests and the processes they start do not inherit them.
    void TearDown() override {
        ::SetEnvironmentVariableW(kvsched::kRunKeyVariable, nullptr);
        ::SetEnvironmentVariableW(L"KVHELPER_LOG", nullptr);
    }

    std::wstring Ini() const { return program_ / L"kvsched.ini"; }
    void WriteIni(const std::string& text) { kvtest::WriteFileBytes(Ini(), text); }
    // "(missing)" tells a key that is absent from one with an empty value.
    std::wstring IniValue(const wchar_t* section, const wchar_t* key) const {
        return kvn::ReadIniString(Ini(), section, key, L"(missing)");
    }
    // The launcher task, enabled, with the helper program as its one row.
    std::string LauncherSection(const char* rule, const char* more = "") const {
        // The rule becomes Intervals and `more` follows the section; LauncherSection("6") gives
        // "[Section4]\r\nEnabled=1\r\nIntervals=6\r\nParameters=<helper path>|\r\n".
        return "[Section4]\r\nEnabled=1\r\nIntervals=" + std::string(rule) + "\r\nParameters=" +
               kv::WideToAnsi(helper_) + "|\r\n" + more;
    }
    bool AutostartWritten() const {
        wchar_t buf[600] = {};
        // The size is in bytes, as RegGetValueW takes it; true only when the value exists and
        // equals the command for this folder's kvnsched.exe.
        DWORD size = sizeof buf;
        return ::RegGetValueW(HKEY_CURRENT_USER, runKey_.subkey().c_str(), kvsched::kAutostartValue, RRF_RT_REG_SZ,
                              nullptr, buf, &size) == ERROR_SUCCESS &&
               std::wstring(buf) == kvsched::AutostartCommand(program_ / L"kvnsched.exe");
    }
    // Each start of the helper adds a line to log_, so lines count starts.
    int Starts() const { return CountLines(log_); }
    // The click is waited for, so a Query right after it sees its effect.
    void Click(const SchedProcess& s, POINT p) const { s.ClickAt(p.x, p.y); }

    // Declared before helper_ and log_, whose initialisers use it: members are built in
    // declaration order, so it must stay first.
    kvntest::ProgramFolder program_;
    kvtest::ScratchKey runKey_;
    std::wstring helper_ = program_ / L"helper.exe";
    std::wstring log_ = program_ / L"starts.log";
};

} // namespace

// The command-line table: one test per row, so each runs one short start.
struct CommandLineCase {
    // Also the name of the instantiated test and of the printed case.
    const char* name;
    const wchar_t* args;
    const char* enabled;   // [General] Enabled before the start
    // Whether the window is visible after the start.
    bool shown;
    int starts;            // runs of the Windows-start task
    bool on;               // the scheduler afterwards
};
// As the rows expect, only /hide in small letters and not after /show hides the window, and each
// /startup runs the start task once, so StartupTwice expects 2.
const CommandLineCase kCommandLineCases[] = {
    {"NoArguments", L"", "1", true, 0, true},
    {"Hide", L"/hide", "1", false, 0, true},
    {"HideInCapitals", L"/HIDE", "1", true, 0, true},
    {"HideNotFirst", L"/show /hide", "1", true, 0, true},
    {"ShowWhileDisabled", L"/show", "0", true, 0, false},
    {"Startup", L"/hide /startup", "1", false, 1, true},
    {"StartupTwice", L"/hide /STARTUP /startup", "1", false, 2, true},
    {"EnableWhileDisabled", L"/hide /Enable", "0", false, 0, true},
    {"EnableWhileEnabled", L"/hide /enable", "1", false, 0, true},
};

// gtest prints a case by its name instead of its bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class SchedCommandLine : public SchedWindow, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(SchedCommandLine, ShownStartupRunsAndEnable) {
    const CommandLineCase& c = GetParam();
    // Section4 is the only task, so every helper line is one run of it.
    WriteIni("[General]\r\nEnabled=" + std::string(c.enabled) + "\r\n" + LauncherSection("6"));
    SchedProcess s(program_.path(), c.args);
    ASSERT_TRUE(s.WaitWindow());
    EXPECT_EQ(s.Shown(), c.shown);
    EXPECT_EQ(s.Query(TSchedQuery::SchedulerOn), c.on ? 1 : 0);
    EXPECT_EQ(s.Query(TSchedQuery::TimerOn), c.on ? 1 : 0);
    // Waits for at least the expected starts; the half-second pause when starts are expected gives
    // an extra start time to show before the exact count.
    EXPECT_TRUE(WaitFor([&] { return Starts() >= c.starts; }, 30000));
    ::Sleep(c.starts ? 500 : 0);
    EXPECT_EQ(Starts(), c.starts);
    // Only EnableWhileDisabled goes from Enabled=0 to on; EnableWhileEnabled expects no autostart
    // write.
    const bool switchedOn = std::string(c.enabled) == "0" && c.on;
    EXPECT_EQ(AutostartWritten(), switchedOn) << "the autostart value is written only by /enable";
    if (switchedOn) {
        EXPECT_EQ(IniValue(L"General", L"Enabled"), L"1");
    }
    EXPECT_EQ(IniValue(L"Section4", L"LastRun"), L"(missing)") << "start-up runs keep LastRun";
}

// The generator names each test after its case, such as
// Table/SchedCommandLine.ShownStartupRunsAndEnable/Hide.
INSTANTIATE_TEST_SUITE_P(Table, SchedCommandLine, ::testing::ValuesIn(kCommandLineCases),
                         [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

TEST_F(SchedWindow, SecondStartLeavesOneRunningCopy) {
    SchedProcess first(program_.path(), L"/hide");
    ASSERT_TRUE(first.WaitWindow());
    {
        // Its own scope, so it is destroyed before the windows are counted.
        SchedProcess second(program_.path(), L"/show");
        // 0u since WaitExit returns a DWORD; STILL_ACTIVE would mean the second copy did not end
        // within 30 s.
        EXPECT_EQ(second.WaitExit(), 0u);
    }
    EXPECT_EQ(CountSchedulerWindows(), 1);
    EXPECT_FALSE(first.Shown()) << "the running copy is not shown by a second start";
    // The ini's Handle names the first copy's window.
    EXPECT_EQ(kvn::ReadSchedulerHandle(Ini()), first.Window());
}

TEST_F(SchedWindow, ReviveAnswersOneAndShowsTheWindowWithItsIcon) {
    // The icon is hidden too, so the revive has to show both.
    WriteIni("[General]\r\nHideTrayIcon=1\r\n");
    SchedProcess s(program_.path(), L"/hide");
    ASSERT_TRUE(s.WaitWindow());
    EXPECT_FALSE(s.Shown());
    EXPECT_EQ(s.Query(TSchedQuery::TrayIconShown), 0) << "hidden window, hidden icon";
    // The first revive carries this process's id in lParam; the second carries none.
    EXPECT_EQ(s.Send(kvn::WM_REVIVE, 0, static_cast<LPARAM>(::GetCurrentProcessId())), 1);
    EXPECT_TRUE(s.Shown());
    EXPECT_EQ(s.Query(TSchedQuery::TrayIconShown), 1);
    EXPECT_EQ(s.Send(kvn::WM_REVIVE), 1);
    EXPECT_TRUE(s.Shown()) << "a second message only shows";
    // The ini names no task, so no helper ran and no log exists.
    EXPECT_EQ(kvtest::PathExists(log_), false) << "no task started";
}

TEST_F(SchedWindow, PingAnswersAndAtomsOpenOnlyWhenAsked) {
    SchedProcess s(program_.path(), L"/hide");
    ASSERT_TRUE(s.WaitWindow());
    EXPECT_EQ(s.Send(kvsched::WM_PING), kvsched::kPingAnswer);
    EXPECT_EQ(s.Send(kvsched::WM_RESTOREAPP), 0);
    EXPECT_FALSE(s.Shown()) << "restore does not show a hidden window";
    // The test expects the text with OPEN in capitals to open the window and this one not to.
    ATOM close = ::GlobalAddAtomW(L"close the scheduler");
    EXPECT_EQ(s.Send(kvsched::WM_OPENBYATOM, close), 0);
    EXPECT_FALSE(s.Shown());
    EXPECT_EQ(s.Send(kvsched::WM_OPENBYATOM, 0xC0FF), 0) << "an atom that cannot be read";
    EXPECT_FALSE(s.Shown());
    ATOM open = ::GlobalAddAtomW(L"Please OPEN it");
    EXPECT_EQ(s.Send(kvsched::WM_OPENBYATOM, open), 0);
    EXPECT_TRUE(s.Shown());
    ::GlobalDeleteAtom(close);
    ::GlobalDeleteAtom(open);
    EXPECT_EQ(s.Query(TSchedQuery::SchedulerOn), 1) << "no message changes a setting";
}

TEST_F(SchedWindow, HandleWrittenAtStartAndZeroAtTheEndOfTheSession) {
    SchedProcess s(program_.path(), L"/hide");
    ASSERT_TRUE(s.WaitWindow());
    EXPECT_EQ(kvn::ReadSchedulerHandle(Ini()), s.Window());
    // A session end that is called off leaves the program running, and a
    // close only hides it again.
    EXPECT_EQ(s.Send(WM_QUERYENDSESSION), 1);
    EXPECT_EQ(s.Send(WM_ENDSESSION, FALSE), 0);
    // The revive shows the window, so the posted close has a shown window to hide.
    s.Send(kvn::WM_REVIVE);
    ::PostMessageW(s.Window(), WM_CLOSE, 0, 0);
    // WaitFor, since the close is posted and handled later.
    EXPECT_TRUE(WaitFor([&] { return !s.Shown(); }));
    // Still running after 500 ms.
    EXPECT_EQ(s.WaitExit(500), STILL_ACTIVE);
    EXPECT_NE(kvn::ReadSchedulerHandle(Ini()), nullptr);

    // The end itself: written by the time the program has answered, before
    // the system ends it.
    EXPECT_EQ(kvtest::EndSessionOf(s.Window()), 1);
    EXPECT_NE(s.WaitExit(), STILL_ACTIVE);
    EXPECT_EQ(IniValue(L"General", L"Handle"), L"0");
    EXPECT_EQ(IniValue(L"General", L"Enabled"), L"1");
    // Section5 was not in the written ini, so its presence shows every record is written at the
    // end.
    EXPECT_NE(IniValue(L"Section5", L"Intervals"), L"(missing)") << "the records are written";
}

TEST_F(SchedWindow, SelectingATaskSwitchesNothingOnCancelUndoesOkSaves) {
    WriteIni("[General]\r\nEnabled=0\r\n");
    // No arguments show the window, as in the NoArguments row.
    SchedProcess s(program_.path(), L"");
    ASSERT_TRUE(s.WaitWindow());
    ASSERT_TRUE(s.Shown());
    // One bit per task: five tasks give bits 0 to 4.
    EXPECT_EQ(s.Query(TSchedQuery::TaskPictures), 0x1F) << "every task picture loaded";
    // Task 3 is the launcher, stored as Section4.
    Click(s, TaskButton(3));
    EXPECT_EQ(s.Query(TSchedQuery::CurrentTask), 3);
    EXPECT_EQ(s.Query(TSchedQuery::PageEnabled), 0);
    Click(s, kEnabledBox);
    EXPECT_EQ(s.Query(TSchedQuery::PageEnabled), 1);
    Click(s, TaskButton(1));
    EXPECT_EQ(s.Query(TSchedQuery::SchedulerOn), 0) << "selecting a task switches nothing on";
    // Cancel hides the window and drops the unsaved tick.
    Click(s, kCancel);
    EXPECT_FALSE(s.Shown());
    EXPECT_EQ(s.Query(TSchedQuery::SchedulerOn), 0);

    // The sent revive is answered before the next click.
    s.Send(kvn::WM_REVIVE);
    Click(s, TaskButton(3));
    EXPECT_EQ(s.Query(TSchedQuery::PageEnabled), 0) << "Cancel undid the tick";
    Click(s, kEnabledBox);
    Click(s, kTitleClose);
    EXPECT_FALSE(s.Shown()) << "the title bar's close hides";
    s.Send(kvn::WM_REVIVE);
    // The selected page is kept across the hide.
    EXPECT_EQ(s.Query(TSchedQuery::CurrentTask), 3);
    EXPECT_EQ(s.Query(TSchedQuery::PageEnabled), 0) << "the title bar's close is Cancel";
    EXPECT_FALSE(AutostartWritten());

    // Tick again, then OK saves it and switches the scheduler on, though Enabled was 0.
    Click(s, kEnabledBox);
    Click(s, kOK);
    EXPECT_FALSE(s.Shown());
    EXPECT_EQ(s.Query(TSchedQuery::SchedulerOn), 1) << "OK switches the scheduler on";
    EXPECT_EQ(s.Query(TSchedQuery::TimerOn), 1);
    EXPECT_EQ(IniValue(L"Section4", L"Enabled"), L"1");
    EXPECT_EQ(IniValue(L"General", L"Enabled"), L"1");
    EXPECT_TRUE(AutostartWritten());
}

TEST_F(SchedWindow, DueTaskRunsFromTheTimerAndItsLastRunIsWrittenAtOnce) {
    // A launcher task with LastRun=0, due at once.
    WriteIni("[General]\r\nEnabled=1\r\n" + LauncherSection("1", "Time1=30\r\nLastRun=0\r\n"));
    SchedProcess s(program_.path(), L"/hide");
    ASSERT_TRUE(s.WaitWindow());
    ASSERT_TRUE(WaitFor([&] { return Starts() == 1; }, 15000)) << "not run within three timer passes";
    // 1899-12-30 is day zero of the date type, so the wait ends only once a run's time has
    // replaced it.
    EXPECT_TRUE(WaitFor([&] { return IniValue(L"Section4", L"LastRun") != L"1899-12-30"; }, 5000));
    const std::wstring lastRun = IniValue(L"Section4", L"LastRun");
    // 19 characters, the length of a date with hours, minutes and seconds.
    EXPECT_EQ(lastRun.size(), 19u) << kv::WideToAnsi(lastRun);
    ::Sleep(6000);
    EXPECT_EQ(Starts(), 1) << "not again within 30 minutes";
    // Nothing running and the window enabled again once the run is done.
    EXPECT_EQ(s.Query(TSchedQuery::Running), 0);
    EXPECT_EQ(s.Query(TSchedQuery::WindowEnabled), 1);
}

// A due cleaner task, run by the timer of a hidden scheduler: the files
// under `folder` (relative to the test's own folder, beside the program
// folder) once its LastRun is written.
namespace {
// Makes the parent folders of the path, then a one-byte file in it.
void WriteWithFolders(const std::wstring& path) {
    ::SHCreateDirectoryExW(nullptr, kv::ExtractFilePath(path).c_str(), nullptr);
    kvtest::WriteFileBytes(path, "x");
}
// The task is zero-based and the section one-based; rows a and b give "Parameters=a|b|", and every
// task is due like the launcher test's.
std::string DueTaskSection(int task, const std::vector<std::wstring>& rows) {
    std::string parameters;
    for (const std::wstring& row : rows) parameters += kv::WideToAnsi(row) + "|";
    return "[Section" + std::to_string(task + 1) + "]\r\nEnabled=1\r\nIntervals=1\r\nTime1=30\r\nParameters=" +
           parameters + "\r\n";
}
} // namespace

TEST_F(SchedWindow, DueJunkTaskDeletesOnlyTheJunkOfItsFolder) {
    // ExcludeTrailingBackslash first, so ExtractFilePath gives the parent: "X:\Prog\" becomes
    // "X:\Prog", then "X:\".
    const std::wstring base = kv::ExtractFilePath(kv::ExcludeTrailingBackslash(program_.path()));
    const std::wstring work = base + L"Work\\";
    // As the test expects: .tmp, a ~ name with .doc and .bak in a subfolder go, while report.txt,
    // DATA.BAK, ~setup.exe and b.tmp outside Work stay.
    const std::vector<std::wstring> junk = {work + L"a.tmp", work + L"~draft.doc", work + L"sub\\old.bak"};
    const std::vector<std::wstring> kept = {work + L"report.txt", work + L"DATA.BAK", work + L"~setup.exe",
                                            base + L"Other\\b.tmp"};
    for (const auto& path : junk) WriteWithFolders(path);
    for (const auto& path : kept) WriteWithFolders(path);
    // The junk task is stored as Section5, the section the wait reads.
    WriteIni("[General]\r\nEnabled=1\r\n" + DueTaskSection(kvsched::TaskJunkFiles, {work}));
    SchedProcess s(program_.path(), L"/hide");
    ASSERT_TRUE(s.WaitWindow());
    // The files are checked only once LastRun has its full length.
    ASSERT_TRUE(WaitFor([&] { return IniValue(L"Section5", L"LastRun").size() == 19; }, 30000)) << "not run";
    for (const auto& path : junk) EXPECT_FALSE(kvtest::PathExists(path)) << kv::WideToAnsi(path);
    for (const auto& path : kept) EXPECT_TRUE(kvtest::PathExists(path)) << kv::WideToAnsi(path);
    EXPECT_EQ(s.Query(TSchedQuery::Running), 0);
}

TEST_F(SchedWindow, DueFolderTaskNamingProtectedFoldersDeletesNothingThere) {
    const std::wstring base = kv::ExtractFilePath(kv::ExcludeTrailingBackslash(program_.path()));
    // Files in the parent, in the program folder's Data and in its Languages folder.
    const std::vector<std::wstring> kept = {base + L"mine.txt", program_ / L"Data\\mine.txt",
                                            program_ / L"Languages\\english.lng"};
    for (const auto& path : kept) WriteWithFolders(path);
    const std::wstring temp = base + L"Temp\\";
    WriteWithFolders(temp + L"sub\\a.txt");
    // The program folder, its Data folder, the folder holding it, and a
    // folder that may go: only that one is emptied.
    WriteIni("[General]\r\nEnabled=1\r\n" + DueTaskSection(kvsched::TaskFolderCleaner,
                                                          {program_.path(), program_ / L"Data", base, temp}));
    SchedProcess s(program_.path(), L"/hide");
    ASSERT_TRUE(s.WaitWindow());
    ASSERT_TRUE(WaitFor([&] { return IniValue(L"Section3", L"LastRun").size() == 19; }, 30000)) << "not run";
    for (const auto& path : kept) EXPECT_TRUE(kvtest::PathExists(path)) << kv::WideToAnsi(path);
    // The subfolder goes, Temp itself stays.
    EXPECT_FALSE(kvtest::PathExists(temp + L"sub"));
    EXPECT_TRUE(kvtest::PathExists(temp));
}

TEST_F(SchedWindow, RunNowRunsThePageWithoutLastRun) {
    // The scheduler is off, and rule "0" goes to the launcher task.
    WriteIni("[General]\r\nEnabled=0\r\n" + LauncherSection("0"));
    SchedProcess s(program_.path(), L"");
    ASSERT_TRUE(s.WaitWindow());
    Click(s, TaskButton(3));
    // One row: the helper.
    EXPECT_EQ(s.Query(TSchedQuery::PageRows), 1);
    Click(s, kRunNow);
    EXPECT_TRUE(WaitFor([&] { return Starts() == 1; }));
    EXPECT_EQ(s.Query(TSchedQuery::Running), 0);
    EXPECT_EQ(s.Query(TSchedQuery::WindowEnabled), 1) << "enabled again after the run";
    EXPECT_EQ(s.Query(TSchedQuery::WaitShown), 0);
    // Run now leaves LastRun unwritten.
    EXPECT_EQ(IniValue(L"Section4", L"LastRun"), L"(missing)");
}

// The tray menu, as the user picks from it: right click on the icon, then
// the keyboard in the menu.
namespace {
// A failed ASSERT here leaves only this helper, so the calling test goes on and its own checks
// fail.
void PickTrayItem(const SchedProcess& s, int downs) {
    ::PostMessageW(s.Window(), kvsched::WM_TRAYNOTIFY, 1, WM_RBUTTONUP);
    // "#32768" is the popup menu class; each key is posted as a press and a release.
    HWND menu = s.FindOtherWindow(10000, L"#32768");
    ASSERT_TRUE(menu) << "no tray menu";
    for (int i = 0; i < downs; ++i) {
        ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessageW(menu, WM_KEYUP, VK_DOWN, 0);
    }
    ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    ::PostMessageW(menu, WM_KEYUP, VK_RETURN, 0);
}
} // namespace

TEST_F(SchedWindow, TrayMenuStartsTheMainProgram) {
    SchedProcess s(program_.path(), L"/hide");
    ASSERT_TRUE(s.WaitWindow());
    // No main program runs before the pick.
    ASSERT_EQ(kvntest::CountMainWindows(), 0);
    // One Down press picks the second item.
    PickTrayItem(s, 1);
    ASSERT_TRUE(WaitFor([] { return kvntest::CountMainWindows() == 1; }, 60000)) << "kvn.exe did not start";
    // kvn.exe shows its window and the scheduler goes on.
    EXPECT_FALSE(s.Shown());
    HWND main = nullptr;
    ::EnumWindows([](HWND h, LPARAM lp) -> BOOL {
        if (::GetPropW(h, kvn::kMainWindowMark)) *reinterpret_cast<HWND*>(lp) = h;
        return TRUE;
    }, reinterpret_cast<LPARAM>(&main));
    ASSERT_TRUE(main);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(main, &pid);
    // SYNCHRONIZE is the only right a wait on the process needs.
    kv::UniqueHandle kvn(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    // Closing the main program leaves no copy of it behind.
    EXPECT_EQ(::WaitForSingleObject(kvn.get(), 30000), WAIT_OBJECT_0);
}

TEST_F(SchedWindow, DisableAndCloseLeavesTheSchedulerOff) {
    WriteIni("[General]\r\nEnabled=0\r\n");
    {
        // /enable writes the autostart value, as in the command-line table.
        SchedProcess s(program_.path(), L"/hide /enable");
        ASSERT_TRUE(s.WaitWindow());
        ASSERT_TRUE(AutostartWritten());
        PickTrayItem(s, 5);   // Disable & Close (the keys pass over separators)
        EXPECT_EQ(s.WaitExit(), 0u);
    }
    // Disable & Close writes Enabled=0 and Handle=0 and removes the autostart value.
    EXPECT_EQ(IniValue(L"General", L"Enabled"), L"0");
    EXPECT_EQ(IniValue(L"General", L"Handle"), L"0");
    EXPECT_FALSE(AutostartWritten());
    // A later start keeps the scheduler off.
    SchedProcess again(program_.path(), L"/hide");
    ASSERT_TRUE(again.WaitWindow());
    EXPECT_EQ(again.Query(TSchedQuery::SchedulerOn), 0);
    EXPECT_EQ(again.Query(TSchedQuery::TimerOn), 0);
}

TEST_F(SchedWindow, MainProgramsButtonWakesTheRunningScheduler) {
    SchedProcess s(program_.path(), L"/hide");
    ASSERT_TRUE(s.WaitWindow());
    // The main program started from the same folder.
    kvntest::KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    kvn.ClickAt(kKvnScheduler.x, kKvnScheduler.y);
    EXPECT_TRUE(WaitFor([&] { return s.Shown(); }));
    EXPECT_EQ(CountSchedulerWindows(), 1) << "nothing else started";
    // Waking the running scheduler writes no Close key.
    EXPECT_EQ(IniValue(L"General", L"Close"), L"(missing)");
}

TEST_F(SchedWindow, MainProgramsButtonStartsAStoppedScheduler) {
    kvntest::KvnProcess kvn(program_.path());
    ASSERT_TRUE(kvn.WaitMainWindow());
    ASSERT_EQ(CountSchedulerWindows(), 0);
    kvn.ClickAt(kKvnScheduler.x, kKvnScheduler.y);
    // Read right after the click, which is waited for.
    EXPECT_EQ(IniValue(L"General", L"Close"), L"0");
    HWND window = nullptr;
    // This scheduler was started by the main program, not by SchedProcess, so it is found by its
    // mark among all visible windows.
    ASSERT_TRUE(WaitFor([&] {
        ::EnumWindows([](HWND h, LPARAM lp) -> BOOL {
            if (::GetPropW(h, kvsched::kSchedulerWindowMark) && ::IsWindowVisible(h))
                *reinterpret_cast<HWND*>(lp) = h;
            return TRUE;
        }, reinterpret_cast<LPARAM>(&window));
        return window != nullptr;
    }, 60000)) << "the scheduler did not start with its window shown";
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    kv::UniqueHandle sched(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    // Ended as the SchedProcess destructor ends one, by the session-end messages; the answer is
    // not looked at.
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, &answer);
    ::PostMessageW(window, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(::WaitForSingleObject(sched.get(), 30000), WAIT_OBJECT_0);
    EXPECT_EQ(IniValue(L"General", L"Handle"), L"0");
}
