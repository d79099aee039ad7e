// The task bodies: the launcher on sandbox files, the folder task's refusal
// of protected folders, and the four bodies not wired yet touching nothing.
#include <gtest/gtest.h>

#include "core/Functions.h"
#include "core/Strings.h"
#include "scheduler/core/Parameters.h"
#include "scheduler/core/TaskBodies.h"
#include "support/TestSupport.h"

using namespace kvsched;

namespace {

struct Launcher : ::testing::Test {
    kvtest::ScratchDir dir;
    std::vector<std::wstring> opened;
    TSchedulerTasks tasks{[this](const std::wstring& path) {
        opened.push_back(path);
        return true;
    }};
    TSchedFunc Task(const std::vector<std::wstring>& rows) {
        TSchedFunc r;
        r.Parameters = JoinBarList(rows);
        return r;
    }
};

} // namespace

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
    tasks.LaunchApplications(Task({a, b}), [&] { return ++asked < 2; });
    EXPECT_EQ(opened, (std::vector<std::wstring>{a}));
}

TEST(LauncherShell, StartsTheProgramWithoutArguments) {
    kvtest::ScratchDir dir;
    const std::wstring program = dir / L"helper copy.exe";
    ASSERT_TRUE(::CopyFileW(kvtest::HelperExe().c_str(), program.c_str(), FALSE));
    const std::wstring args = dir / L"args.txt";
    ::SetEnvironmentVariableW(L"KVHELPER_ARGS", args.c_str());
    TSchedFunc r;
    r.Parameters = program + L"|";
    TSchedulerTasks tasks([](const std::wstring& path) { return OpenWithShell(nullptr, path); });
    tasks.LaunchApplications(r, [] { return true; });
    ::SetEnvironmentVariableW(L"KVHELPER_ARGS", nullptr);
    for (int i = 0; i < 200 && !kvtest::PathExists(args); ++i) ::Sleep(50);
    ASSERT_TRUE(kvtest::PathExists(args)) << "the program did not start";
    ::Sleep(200);
    EXPECT_EQ(kvtest::ReadFileBytes(args), "") << "no arguments";
    EXPECT_FALSE(OpenWithShell(nullptr, dir / L"missing.exe"));
}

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
    };
    EXPECT_EQ(FoldersToEmpty(JoinBarList(rows)), (std::vector<std::wstring>{temp, dir / L"missing"}));
}

TEST(FolderTask, TheFourCleanersTouchNothingUntilTheyAreWired) {
    kvtest::ScratchDir dir;
    const std::wstring junk = dir.write(L"old.tmp", "x");
    kvtest::ScratchKey key;
    key.setString(L"", L"Gone", L"C:\\kvtest\\no such file.exe");
    TSchedFunc r;
    r.Parameters = dir.path() + L"|";
    TSchedulerTasks tasks([](const std::wstring&) { return true; });
    const TKeepGoing go = [] { return true; };
    EXPECT_EQ(tasks.CleanRegistry(r, go), TTaskOutcome::NotRun);
    EXPECT_EQ(tasks.CleanPrivacy(r, go), TTaskOutcome::NotRun);
    EXPECT_EQ(tasks.CleanFolders(r, go), TTaskOutcome::NotRun);
    EXPECT_EQ(tasks.CleanJunkFiles(r, go), TTaskOutcome::NotRun);
    EXPECT_TRUE(kvtest::PathExists(junk));
    EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, key.subkey().c_str(), L"Gone", RRF_RT_REG_SZ, nullptr, nullptr,
                             nullptr),
              ERROR_SUCCESS);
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
    EXPECT_EQ(RunTaskBody(tasks, TaskAppLauncher, r, {}), TTaskOutcome::Ran);
    EXPECT_EQ(RunTaskBody(tasks, TaskFolderCleaner, r, {}), TTaskOutcome::NotRun);
    EXPECT_EQ(RunTaskBody(tasks, 5, r, {}), TTaskOutcome::NotRun);
    EXPECT_EQ(opened, (std::vector<std::wstring>{file}));
}
