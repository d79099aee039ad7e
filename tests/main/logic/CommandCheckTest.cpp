// Whether a listed command line can be started: found by reading it, and a
// program image taken by the suspended start (or asking to be elevated).
#include <gtest/gtest.h>

#include <vector>

#include "core/Strings.h"
#include "logic/CommandCheck.h"
#include "support/TestSupport.h"

using namespace kvn;

namespace {

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// The helper at "<S>Program Files\kvhelper.exe", a decoy "<S>Program.exe"
// that an unquoted, missing program must not turn into, and a document.
struct Programs {
    kvtest::ScratchDir dir;
    std::wstring real = dir.mkdir(L"Program Files") + L"\\kvhelper.exe";
    std::wstring decoy = dir / L"Program.exe";
    std::wstring document = dir.write(L"read me.txt", "text");
    Programs() {
        ::CopyFileW(kvtest::HelperExe().c_str(), real.c_str(), FALSE);
        ::CopyFileW(kvtest::HelperExe().c_str(), decoy.c_str(), FALSE);
    }
};

} // namespace

TEST(CommandCheck, ValidityTable) {
    Programs p;
    const std::wstring broken = p.dir.write(L"broken.exe", "this is no program");
    struct Case {
        std::wstring commandLine;
        bool startable;
    } cases[] = {
        {Quoted(p.real) + L" exit 3", true},                        // quoted, with arguments
        {p.real + L" exit 3", true},                                // unquoted, blank in a folder name
        {L"  " + p.real + L"  ", true},
        {p.dir / L"Program Files\\kvhelper", true},                 // ".exe" added as the system does
        {L"kvhelper.exe /x", true},                                 // a bare name, searched
        {p.document, true},                                         // a document: opened by the shell
        {p.dir / L"Program Files\\gone.exe -x", false},             // missing: never the decoy
        {Quoted(p.dir / L"gone.exe") + L" -x", false},
        {L"\"" + p.real + L" exit 3", false},                       // quote never closed
        {broken, false},                                            // there, but no program
        {L"", false},
        {L"   ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsStartable(c.commandLine), c.startable) << kv::WideToAnsi(c.commandLine);
}

TEST(CommandCheck, ProbeGetsTheExplicitProgramAndElevationCounts) {
    Programs p;
    std::vector<std::pair<std::wstring, std::wstring>> calls;
    DWORD answer = 0;
    auto probe = [&](const std::wstring& program, const std::wstring& commandLine) {
        calls.emplace_back(program, commandLine);
        return answer;
    };
    answer = kErrorElevationRequired;
    EXPECT_TRUE(IsStartable(p.real + L" exit 3", probe));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(kv::SameText(calls[0].first, p.real));
    EXPECT_EQ(calls[0].second, Quoted(p.real) + L" exit 3");
    for (DWORD error : {DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_BAD_EXE_FORMAT}}) {
        answer = error;
        EXPECT_FALSE(IsStartable(Quoted(p.real), probe)) << error;
    }
    calls.clear();
    EXPECT_TRUE(IsStartable(p.document, probe));
    EXPECT_TRUE(calls.empty()) << "documents are not started";
    EXPECT_FALSE(IsStartable(p.dir / L"gone.exe", probe));
    EXPECT_TRUE(calls.empty()) << "nothing is started for a missing program";
}

TEST(CommandCheck, UnquotedTakesTheLongestExistingProgram) {
    kvtest::ScratchDir dir;
    const std::wstring shortName = dir / L"app.exe", longName = dir / L"app x.exe";
    ::CopyFileW(kvtest::HelperExe().c_str(), shortName.c_str(), FALSE);
    ::CopyFileW(kvtest::HelperExe().c_str(), longName.c_str(), FALSE);
    TCommandProgram found = FindCommandProgram((dir / L"app x.exe") + L" -y");
    EXPECT_TRUE(kv::SameText(found.program, longName));
    EXPECT_EQ(found.commandLine, Quoted(longName) + L" -y");
    found = FindCommandProgram((dir / L"app.exe") + L" -y");
    EXPECT_TRUE(kv::SameText(found.program, shortName));
}

TEST(CommandCheck, ExpandsVariables) {
    ::SetEnvironmentVariableW(L"KVTEST_PROGRAM", kvtest::HelperExe().c_str());
    EXPECT_EQ(ExpandCommand(L"\"%KVTEST_PROGRAM%\" -x"), Quoted(kvtest::HelperExe()) + L" -x");
    EXPECT_EQ(ExpandCommand(L"no variables"), L"no variables");
    ::SetEnvironmentVariableW(L"KVTEST_PROGRAM", nullptr);
}
