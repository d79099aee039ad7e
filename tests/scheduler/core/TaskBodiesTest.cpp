// The task bodies on sandbox folders and a scratch registry subtree: the
// launcher, the registry, privacy, folder and junk-file tasks, and the folder
// task's refusal of protected folders.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>

#include "core/Functions.h"
#include "core/Strings.h"
#include "scheduler/core/Parameters.h"
#include "scheduler/core/TaskBodies.h"
#include "support/TestSupport.h"

using namespace kvsched;

namespace {

// Test fixture whose tasks object records each path it is asked to open instead of opening it, and
// always reports success.
struct Launcher : ::testing::Test {
    kvtest::ScratchDir dir;
    std::vector<std::wstring> opened;
    // LaunchApplications opens files only through this callback, so opened holds exactly the paths
    // the task chose, in order.
    TSchedulerTasks tasks{[this](const std::wstring& path) {
        opened.push_back(path);
        return true;
    }};
    // Builds a record whose Parameters are the rows joined into one bar-separated list.
    TSchedFunc Task(const std::vector<std::wstring>& rows) {
        TSchedFunc r;
        r.Parameters = JoinBarList(rows);
        return r;
    }
};

} // namespace

// Only the existing document and program are opened. A missing file, bare names, a folder, an
// empty row, quoted text, a path with arguments and a URL are all skipped, and the outcome is
// still Ran.
TEST_F(Launcher, OpensOnlyFullPathsOfFilesThatExist) {
    const std::wstring doc = dir.write(L"notes.txt", "x");
    const std::wstring program = dir.write(L"tool one.exe", "x");
    const std::wstring folder = dir.mkdir(L"sub");
    const std::vector<std::wstring> rows = {
        doc,
        dir / L"missing.exe",
        L"notes.txt",                        // a bare name is never searched for
        L"cmd.exe",
        folder,
        L"",
        L"\"" + program + L"\"",             // a quoted text is no path
        program + L" /arg",                  // nor a command line
        L"http://example.invalid/x.exe",
        program,
    };
    EXPECT_EQ(tasks.LaunchApplications(Task(rows), [] { return true; }), TTaskOutcome::Ran);
    EXPECT_EQ(opened, (std::vector<std::wstring>{doc, program}));
}

TEST_F(Launcher, StopsWhenTheRunMustEnd) {
    const std::wstring a = dir.write(L"a.txt", "x"), b = dir.write(L"b.txt", "x");
    int asked = 0;
    // The keep-going callback answers true on its first call and false on its second, so the first
    // file opens and the walk ends before the second.
    tasks.LaunchApplications(Task({a, b}), [&] { return ++asked < 2; });
    EXPECT_EQ(opened, (std::vector<std::wstring>{a}));
}

// Runs a real copy of the helper program through the shell; the test expects the helper to create
// the file named by KVHELPER_ARGS and write its arguments there.
TEST(LauncherShell, StartsTheProgramWithoutArguments) {
    kvtest::ScratchDir dir;
    const std::wstring program = dir / L"helper copy.exe";
    ASSERT_TRUE(::CopyFileW(kvtest::HelperExe().c_str(), program.c_str(), FALSE));
    const std::wstring args = dir / L"args.txt";
    ::SetEnvironmentVariableW(L"KVHELPER_ARGS", args.c_str());
    TSchedFunc r;
    // One row, ended by the bar that follows every row in a list.
    r.Parameters = program + L"|";
    TSchedulerTasks tasks([](const std::wstring& path) { return OpenWithShell(nullptr, path); });
    tasks.LaunchApplications(r, [] { return true; });
    ::SetEnvironmentVariableW(L"KVHELPER_ARGS", nullptr);
    // Polls up to 200 times at 50 ms, about ten seconds, for the helper to create its file.
    for (int i = 0; i < 200 && !kvtest::PathExists(args); ++i) ::Sleep(50);
    ASSERT_TRUE(kvtest::PathExists(args)) << "the program did not start";
    ::Sleep(200);
    EXPECT_EQ(kvtest::ReadFileBytes(args), "") << "no arguments";
    // OpenWithShell reports failure for a file that does not exist.
    EXPECT_FALSE(OpenWithShell(nullptr, dir / L"missing.exe"));
}

// Only the scratch Temp folder and a missing scratch folder survive. Drive roots with or without a
// backslash, the Windows folder and anything inside it, the drive that holds Windows, a relative
// name, an empty row, the profile and the program folder are all dropped. A folder that does not
// exist is not refused at this stage.
TEST(FolderTask, RefusesProtectedFoldersWhenItRuns) {
    kvtest::ScratchDir dir;
    const std::wstring windows = kv::GetWindowsDirectoryPath();
    const std::wstring temp = dir.mkdir(L"Temp");
    const std::vector<std::wstring> rows = {
        temp,
        L"C:\\",
        L"C:",
        windows,
        windows + L"\\",
        windows + L"\\system32",
        kv::ExtractFilePath(windows),   // the drive that holds it
        L"kvtest",
        L"",
        dir / L"missing",
        kv::GetSpecialFolderPath(0x0028),   // the user's profile
        kvtest::TestProgramDir(),           // the program folder
    };
    EXPECT_EQ(FoldersToEmpty(JoinBarList(rows), kvn::foldercleaner::GuardedFolders::OfThisSystem()),
              (std::vector<std::wstring>{temp, dir / L"missing"}));
}

namespace {

// Every part of the cleaner tasks points into the sandbox: folders of a
// scratch folder, keys below a scratch key.
struct CleanerWorld : ::testing::Test {
    kvtest::ScratchDir dir;
    kvtest::ScratchKey key;
    TTaskPlaces places;
    const TKeepGoing go = [] { return true; };

    // Points every place the tasks touch into the sandbox, so no run reaches the real registry or
    // real user folders.
    CleanerWorld() {
        // The three registry roots map, in the order of kRegistryRoots, to the CU, LM and U
        // subkeys of the scratch key, all under HKEY_CURRENT_USER.
        const wchar_t* roots[] = {L"\\CU", L"\\LM", L"\\U"};
        for (int i = 0; i < 3; ++i)
            places.registryRoots[i] = {kRegistryRoots[i], HKEY_CURRENT_USER, key.subkey() + roots[i]};
        places.undoFolder = dir.mkdir(L"Undo");
        // Only the cookies, history and recent folder ids are mapped; any other id gives an empty
        // path.
        places.privacy.specialFolder = [this](int csidl) {
            switch (csidl) {
            case CSIDL_COOKIES: return dir / L"Cookies";
            case CSIDL_HISTORY: return dir / L"History";
            case CSIDL_RECENT: return dir / L"Recent";
            default: return std::wstring();
            }
        };
        places.privacy.userPrefix = key.subkey();
        // The machine-wide privacy keys go to the Machine subkey of the scratch key.
        places.privacy.machineRoot = HKEY_CURRENT_USER;
        places.privacy.machinePrefix = key.subkey() + L"\\Machine";
        // The guarded Windows, profile and program folders are real scratch folders, so a refusal
        // can be checked on files that exist.
        places.guards.windows = dir.mkdir(L"Windows");
        places.guards.profile = dir.mkdir(L"Users\\me");
        places.guards.program = dir.mkdir(L"Tools\\Program");
        places.junkProtected = {dir / L"Windows", dir / L"Backups"};
        places.officeFolder = dir / L"Data\\Microsoft\\Office";
    }
    // Each call builds a fresh tasks object over the same places; its open callback does nothing
    // and reports success.
    TSchedulerTasks Tasks() { return TSchedulerTasks([](const std::wstring&) { return true; }, places); }
    static TSchedFunc Record(const std::wstring& parameters) {
        TSchedFunc r;
        r.Parameters = parameters;
        return r;
    }
    bool HasValue(const std::wstring& rel, const wchar_t* name) const {
        return ::RegGetValueW(HKEY_CURRENT_USER, (key.subkey() + L"\\" + rel).c_str(), name, RRF_RT_ANY, nullptr,
                              nullptr, nullptr) == ERROR_SUCCESS;
    }
    // Counts files including those in subfolders, so a file in Cookies and one in Cookies\sub give
    // 2; the byte total is ignored.
    uint64_t Files(const std::wstring& rel) const {
        uint64_t bytes = 0, files = 0;
        kv::GetFolderSize(dir / rel, true, bytes, files);
        return files;
    }
};

} // namespace

// Each root's App key gets four values: Gone names a missing full path, There an existing file,
// NoDrive a bare name, and Number is a DWORD. Only Gone may be removed, and only under roots whose
// flag is 1.
TEST_F(CleanerWorld, RegistryTaskDeletesMissingFileValuesUnderTheTickedRootsOnly) {
    const std::wstring there = dir.write(L"there.exe", "x");
    for (const wchar_t* root : {L"CU", L"LM", L"U"}) {
        key.setString(std::wstring(root) + L"\\App", L"Gone", dir / L"gone.exe");
        key.setString(std::wstring(root) + L"\\App", L"There", there);
        key.setString(std::wstring(root) + L"\\App", L"NoDrive", L"gone.exe");
        const DWORD number = 1;
        ::RegSetKeyValueW(HKEY_CURRENT_USER, (key.subkey() + L"\\" + root + L"\\App").c_str(), L"Number", REG_DWORD,
                          &number, sizeof(number));
    }
    struct Case {
        const wchar_t* flags;
        // The three flags are read in the order CU, LM, U.
        bool cu, lm, u;   // whose "Gone" goes
    };
    const Case cases[] = {
        {L"0|0|0|", false, false, false},
        {L"0|0|1|", false, false, true},
        {L"1|1|0|", true, true, false},
        {L"", true, true, true},   // a record without flags ticks every root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kv::WideToUtf8(c.flags));
        // Gone is restored under all three roots before each case, so every case starts from the
        // same state.
        for (const wchar_t* root : {L"CU", L"LM", L"U"})
            key.setString(std::wstring(root) + L"\\App", L"Gone", dir / L"gone.exe");
        EXPECT_EQ(Tasks().CleanRegistry(Record(c.flags), go), TTaskOutcome::Ran);
        EXPECT_EQ(HasValue(L"CU\\App", L"Gone"), !c.cu);
        EXPECT_EQ(HasValue(L"LM\\App", L"Gone"), !c.lm);
        EXPECT_EQ(HasValue(L"U\\App", L"Gone"), !c.u);
        for (const wchar_t* root : {L"CU", L"LM", L"U"}) {
            const std::wstring app = std::wstring(root) + L"\\App";
            EXPECT_TRUE(HasValue(app, L"There") && HasValue(app, L"NoDrive") && HasValue(app, L"Number"));
        }
    }
    // What went can be put back: its undo file was written first.
    uint64_t bytes = 0, files = 0;
    kv::GetFolderSize(places.undoFolder, true, bytes, files);
    EXPECT_GE(files, 1u);
}

// A finding the task cannot delete (a standard user's under HKEY_LOCAL_MACHINE)
// is never written to an undo file: runs that remove nothing leave none.
TEST_F(CleanerWorld, RegistryTaskWritesAnUndoFileOnlyForWhatItRemoves) {
    key.setString(L"LM\\App", L"Gone", dir / L"gone.exe");
    // Blocks value changes under LM\App, so that finding cannot be deleted.
    key.denyValueChanges(L"LM\\App");
    auto undoFiles = [&] {
        std::vector<std::wstring> names;
        kv::ListFilesByMask(places.undoFolder, L"*.reg", names);
        return names;
    };
    // Three runs that delete nothing must leave no undo file at all.
    for (int run = 0; run < 3; ++run) Tasks().CleanRegistry(Record(L""), go);
    EXPECT_TRUE(HasValue(L"LM\\App", L"Gone"));
    EXPECT_TRUE(undoFiles().empty());

    key.setString(L"CU\\App", L"Gone", dir / L"gone.exe");
    Tasks().CleanRegistry(Record(L""), go);
    EXPECT_FALSE(HasValue(L"CU\\App", L"Gone"));
    const std::vector<std::wstring> written = undoFiles();
    ASSERT_EQ(written.size(), 1u);
    const std::string raw = kvtest::ReadFileBytes(places.undoFolder + L"\\" + written[0]);
    // The undo file is read as UTF-16 text at two bytes per character; an odd trailing byte would
    // be dropped.
    const std::wstring text(reinterpret_cast<const wchar_t*>(raw.data()), raw.size() / sizeof(wchar_t));
    // Only the key that actually lost a value appears as a section header in the undo file.
    EXPECT_NE(text.find(L"\\CU\\App]"), std::wstring::npos);
    EXPECT_EQ(text.find(L"\\LM\\App]"), std::wstring::npos);
}

TEST_F(CleanerWorld, RegistryTaskStoppedEarlyStillDeletesWhatItFound) {
    key.setString(L"CU\\A", L"Gone", dir / L"gone1.exe");
    key.setString(L"CU\\B", L"Gone", dir / L"gone2.exe");
    int asked = 0;
    // Stops somewhere in the walk of the second key.
    const TKeepGoing stopLater = [&] { return ++asked < 4; };
    Tasks().CleanRegistry(Record(L"1|0|0|"), stopLater);
    EXPECT_FALSE(HasValue(L"CU\\A", L"Gone"));
    EXPECT_TRUE(HasValue(L"CU\\B", L"Gone"));
}

TEST_F(CleanerWorld, PrivacyTaskRunsTheTickedStepsOnly) {
    constexpr wchar_t kWordPad[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad\\Recent File List";
    constexpr wchar_t kPaint[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List";
    constexpr wchar_t kTyped[] = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
    constexpr wchar_t kDirectDraw[] = L"Machine\\Software\\Microsoft\\DirectDraw\\MostRecentApplication";
    auto fill = [&] {
        // fill puts a value back in each of the four registry lists and two files, one in a
        // subfolder, into each of the three folders: six files in all.
        for (const wchar_t* k : {kWordPad, kPaint, kTyped, kDirectDraw}) key.setString(k, L"File1", L"x");
        for (const wchar_t* f : {L"Cookies", L"History", L"Recent"}) {
            dir.write(std::wstring(f) + L"\\a.txt", "x");
            dir.write(std::wstring(f) + L"\\sub\\b.txt", "x");
        }
    };
    fill();
    // Only WordPad (flag 5): the cache step (flag 0) is never run here, it
    // acts on the prefix's own URL cache.
    Tasks().CleanPrivacy(Record(L"0|0|0|0|0|1|0|0|0|"), go);
    EXPECT_FALSE(HasValue(kWordPad, L"File1"));
    EXPECT_TRUE(HasValue(kPaint, L"File1") && HasValue(kTyped, L"File1") && HasValue(kDirectDraw, L"File1"));
    // No folder step was ticked, so all six files remain.
    EXPECT_EQ(Files(L"Cookies") + Files(L"History") + Files(L"Recent"), 6u);

    fill();
    // Everything but the cache: the cookies folder goes whole, subfolders too.
    Tasks().CleanPrivacy(Record(L"0|1|1|1|1|1|1|1|1|"), go);
    for (const wchar_t* k : {kWordPad, kPaint, kTyped, kDirectDraw}) EXPECT_FALSE(HasValue(k, L"File1"));
    EXPECT_EQ(Files(L"Cookies") + Files(L"History") + Files(L"Recent"), 0u);
    // The cookies folder is emptied but the folder itself is kept.
    EXPECT_TRUE(kvtest::PathExists(dir / L"Cookies"));
}

TEST_F(CleanerWorld, FolderTaskEmptiesListedFoldersAndRefusesProtectedOnes) {
    dir.write(L"Temp\\a.tmp", "x");
    dir.write(L"Temp\\sub\\b.doc", "x");
    dir.write(L"Windows\\win.ini", "x");
    dir.write(L"Users\\me\\notes.txt", "x");
    dir.write(L"Tools\\tool.cfg", "x");
    dir.write(L"Tools\\Program\\kvn.exe", "x");
    // Refused: the guarded Windows and profile folders (the latter with a trailing backslash), a
    // folder that contains the program folder, a folder inside it, and a relative name. Only Temp
    // is emptied, its subfolder included.
    const std::vector<std::wstring> rows = {
        dir / L"Windows",
        dir / L"Users\\me\\",
        dir / L"Tools",             // holds the program folder
        dir / L"Tools\\Program\\Data",   // inside the program folder
        L"Temp",                    // not a full path
        dir / L"Temp",
    };
    EXPECT_EQ(Tasks().CleanFolders(Record(JoinBarList(rows)), go), TTaskOutcome::Ran);
    EXPECT_EQ(Files(L"Temp"), 0u);
    EXPECT_TRUE(kvtest::PathExists(dir / L"Temp"));
    for (const wchar_t* kept : {L"Windows\\win.ini", L"Users\\me\\notes.txt", L"Tools\\tool.cfg",
                                L"Tools\\Program\\kvn.exe"})
        EXPECT_TRUE(kvtest::PathExists(dir / kept)) << kv::WideToUtf8(kept);
}

TEST_F(CleanerWorld, JunkTaskDeletesOnlySafeJunk) {
    // Removed: .tmp, .old and .chk files, a name starting with ~, and data.bak, in subfolders too.
    const std::vector<std::wstring> gone = {
        dir.write(L"Work\\a.tmp", "x"),
        dir.write(L"Work\\~draft.doc", "x"),
        dir.write(L"Work\\lower\\data.bak", "x"),   // only the upper-case name is kept
        dir.write(L"Work\\sub\\old.old", "x"),
        dir.write(L"Work2\\b.chk", "x"),
    };
    // Kept: other extensions, a ~ name ending in .exe, anything under the Office folder or a
    // protected tree, and folders not listed. The missing row is skipped.
    const std::vector<std::wstring> kept = {
        dir.write(L"Work\\DATA.BAK", "x"),
        dir.write(L"Work\\report.txt", "x"),
        dir.write(L"Work\\~setup.exe", "x"),   // a program file is never safe
        dir.write(L"Data\\Microsoft\\Office\\x.tmp", "x"),
        dir.write(L"Windows\\Temp\\w.tmp", "x"),
        dir.write(L"Elsewhere\\c.tmp", "x"),   // not listed
    };
    const std::vector<std::wstring> rows = {dir / L"Work", dir / L"Work2", dir / L"Data", dir / L"Windows",
                                            dir / L"missing"};
    TSchedulerTasks tasks = Tasks();
    std::vector<std::wstring> entered;
    // OnJunkFolder is called for each folder the walk enters; the check below expects subfolder
    // paths to end in a backslash.
    tasks.OnJunkFolder = [&](const std::wstring& folder) { entered.push_back(folder); };
    EXPECT_EQ(tasks.CleanJunkFiles(Record(JoinBarList(rows)), go), TTaskOutcome::Ran);
    EXPECT_NE(std::find(entered.begin(), entered.end(), dir / L"Work\\sub\\"), entered.end())
        << "the status line follows the walk";
    for (const auto& path : gone) EXPECT_FALSE(kvtest::PathExists(path)) << kv::WideToUtf8(path);
    for (const auto& path : kept) EXPECT_TRUE(kvtest::PathExists(path)) << kv::WideToUtf8(path);
}

TEST(TaskBodies, RunTaskBodyByIndex) {
    std::vector<std::wstring> opened;
    kvtest::ScratchDir dir;
    const std::wstring file = dir.write(L"a.txt", "x");
    TSchedulerTasks tasks([&](const std::wstring& p) {
        opened.push_back(p);
        return true;
    });
    TSchedFunc r;
    r.Parameters = file + L"|";
    // RunTaskBody dispatches on the task index, and the launcher still opens the file when passed
    // an empty keep-going function.
    EXPECT_EQ(RunTaskBody(tasks, TaskAppLauncher, r, {}), TTaskOutcome::Ran);
    // Index 5 has no task body, so the result is NotRun and nothing more is opened.
    EXPECT_EQ(RunTaskBody(tasks, 5, r, {}), TTaskOutcome::NotRun);
    EXPECT_EQ(opened, (std::vector<std::wstring>{file}));
}
