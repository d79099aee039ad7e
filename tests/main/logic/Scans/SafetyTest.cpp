#include <gtest/gtest.h>

#include "logic/Scans/Safety.h"

using namespace kvn;

namespace {

std::vector<std::wstring> Protected() {
    return MainProtectedFolders(L"C:\\Windows", L"D:\\Apps\\Keelhaven\\");
}

TSafetyRules Rules(std::vector<std::wstring> junk = {L"*.tmp", L"*.bak", L"*.dll"}) {
    return TSafetyRules(Protected(), TJunkMasks(junk));
}

struct RatingCase {
    const wchar_t* folder;
    const wchar_t* name;
    TSafety expected;
};

} // namespace

TEST(SafetyRating, MainProtectedFolders) {
    EXPECT_EQ(Protected(), (std::vector<std::wstring>{L"C:\\Windows", L"D:\\System Keelhaven Backups",
                                                      L"D:\\Apps\\Keelhaven\\"}));
    EXPECT_EQ(MainProtectedFolders(L"", L"\\\\srv\\tools\\kv\\"),
              (std::vector<std::wstring>{L"\\\\srv\\tools\\System Keelhaven Backups", L"\\\\srv\\tools\\kv\\"}));
}

// The rules in their order: protected folder, no name, system file, junk, rest.
TEST(SafetyRating, RulesInOrder) {
    const RatingCase cases[] = {
        // 1. protected folders, in any letter case, as a plain prefix
        {L"C:\\Windows\\Temp\\", L"a.tmp", TSafety::Critical},
        {L"c:\\windows\\", L"a.tmp", TSafety::Critical},
        {L"C:\\WINDOWS", L"a.tmp", TSafety::Critical},                  // backslash added
        {L"C:\\WindowsApps\\x\\", L"a.tmp", TSafety::Critical},         // same letters: covered
        {L"d:\\system keelhaven backups\\2024\\", L"a.tmp", TSafety::Critical},
        {L"D:\\apps\\KEELHAVEN\\Data\\", L"a.tmp", TSafety::Critical},  // the program folder
        {L"D:\\Apps\\KeelhavenOld\\", L"a.tmp", TSafety::Safe},         // not below it
        {L"E:\\System Keelhaven Recycled\\", L"20240101.tmp", TSafety::Critical},   // a store on any drive
        {L"\\\\srv\\share\\system keelhaven RECYCLED\\x\\", L"a.tmp", TSafety::Critical},
        {L"E:\\Data\\System Keelhaven Recycled\\", L"a.tmp", TSafety::Safe},         // not a store
        {L"C:\\Windows\\", L"", TSafety::Critical},                     // rule 1 before rule 2
        // 2. no name
        {L"E:\\Folder", L"", TSafety::Warning},
        // 3. program and system files, before the junk masks ("*.dll" is one)
        {L"E:\\x\\", L"lib.dll", TSafety::Critical},
        {L"E:\\x\\", L"SETUP.EXE", TSafety::Critical},
        {L"E:\\x\\", L"a.386", TSafety::Critical},
        {L"E:\\x\\", L"a.system", TSafety::Warning},
        // 4. junk masks
        {L"E:\\x\\", L"A.TMP", TSafety::Safe},
        {L"  E:\\x  ", L"b.bak", TSafety::Safe},
        // 5. the rest
        {L"E:\\x\\", L"letter.doc", TSafety::Warning},
    };
    const TSafetyRules rules = Rules();
    for (const RatingCase& c : cases)
        EXPECT_EQ(rules.Rate(c.folder, c.name), c.expected) << c.folder << L" | " << c.name;
}

TEST(SafetyRating, EmptyJunkListNeverRatesSafe) {
    const TSafetyRules rules = Rules({});
    EXPECT_EQ(rules.Rate(L"E:\\x\\", L"a.tmp"), TSafety::Warning);
    EXPECT_EQ(rules.Rate(L"E:\\x\\", L"a"), TSafety::Warning);
    // Entries that would match everything do not count either.
    EXPECT_EQ(Rules({L"", L"*", L"*.*"}).Rate(L"E:\\x\\", L"a.tmp"), TSafety::Warning);
}
