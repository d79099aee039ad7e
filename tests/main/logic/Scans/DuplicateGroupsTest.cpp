/*
 * Checks how duplicate files are grouped. Files are fed one at a time through
 * TDuplicateGrouper::Add, and Finish returns the groups in group order. Each group is a TFile: the
 * first file met for a name is the group's own file, and Extra->Members holds the other files. A
 * table of cases compares each group, rendered as text, with the expected strings. Further tests
 * run a real duplicate scan over a scratch tree, filter a group through GroupFiles by whether its
 * files still exist, and delete one ticked row through RemoveTickedRows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Strings.h"
#include "logic/Results/TickedRun.h"
#include "logic/Scans/DuplicateGroups.h"
#include "logic/Scans/FileScan.h"
#include "support/TestSupport.h"

using namespace kvn;

namespace {

// One file as the grouper meets it: a folder path ending in a backslash, a bare name and a size in
// bytes.
struct TMet {
    const wchar_t* folder;
    const wchar_t* name;
    uint64_t size;
};

// A group as "name:count:total:folder,folder,..." (its own file first).
std::wstring Describe(const TFile& g) {
    std::wstring s = std::wstring(g.Name) + L":" + std::to_wstring(g.Count()) + L":" + std::to_wstring(g.TotalSize()) +
                     L":" + std::wstring(g.Path);
    for (const TFile* m : g.Extra->Members) s += L"," + std::wstring(m->Path);
    return s;
}

// The order of met decides both the order of the groups and which file becomes a group's own file.
// The entries in allowed are name masks that are exempt from grouping.
struct TGroupCase {
    const char* what;
    TDuplicateMode mode;
    std::vector<std::wstring> allowed;
    std::vector<TMet> met;
    std::vector<std::wstring> groups;   // in group order
};

const TDuplicateMode kName = TDuplicateMode::NameOnly, kNameSize = TDuplicateMode::NameAndSize;

// Worked cases from the table. In "10, 20, 10" with name and size, the first and third files group
// and the total is 20. In the bucket case, digits sort before letters, letters before _, and _
// before ~; within the letter a, the pair met later (ay) comes first. A path that differs only in
// letter case, or a repeated path, counts as one file, so four adds give a group of 2 files with a
// total of 6. Two 5,000,000,000-byte files total 10,000,000,000, which is more than 32 bits can
// hold.
const TGroupCase kCases[] = {
    {"equal sizes, name only", kName, {}, {{L"C:\\a\\", L"a.txt", 5}, {L"C:\\b\\", L"a.txt", 5}},
     {L"a.txt:2:10:C:\\a\\,C:\\b\\"}},
    {"equal sizes, name and size", kNameSize, {}, {{L"C:\\a\\", L"a.txt", 5}, {L"C:\\b\\", L"a.txt", 5}},
     {L"a.txt:2:10:C:\\a\\,C:\\b\\"}},
    {"different sizes, name only", kName, {}, {{L"C:\\a\\", L"a.txt", 5}, {L"C:\\b\\", L"a.txt", 7}},
     {L"a.txt:2:12:C:\\a\\,C:\\b\\"}},
    {"different sizes, name and size", kNameSize, {}, {{L"C:\\a\\", L"a.txt", 5}, {L"C:\\b\\", L"a.txt", 7}}, {}},
    {"10, 20, 10: the two of 10 wherever met", kNameSize, {},
     {{L"C:\\a\\", L"a.txt", 10}, {L"C:\\b\\", L"a.txt", 20}, {L"C:\\c\\", L"a.txt", 10}},
     {L"a.txt:2:20:C:\\a\\,C:\\c\\"}},
    {"ASCII letter case", kName, {}, {{L"C:\\a\\", L"Read.ME", 1}, {L"C:\\b\\", L"rEAD.me", 1}},
     {L"Read.ME:2:2:C:\\a\\,C:\\b\\"}},
    {"non-ASCII letter case", kName, {}, {{L"C:\\a\\", L"\u00c9t\u00e9.txt", 1}, {L"C:\\b\\", L"\u00e9T\u00c9.TXT", 1}},
     {L"\u00c9t\u00e9.txt:2:2:C:\\a\\,C:\\b\\"}},
    {"different names never group", kName, {}, {{L"C:\\a\\", L"a.txt", 1}, {L"C:\\b\\", L"b.txt", 1}}, {}},
    {"bucket order: digits, letters, _ then ~; newest first in one letter", kName, {},
     {{L"C:\\a\\", L"~x", 1}, {L"C:\\b\\", L"~x", 1}, {L"C:\\a\\", L"_x", 1}, {L"C:\\b\\", L"_x", 1},
      {L"C:\\a\\", L"bx", 1}, {L"C:\\b\\", L"bx", 1}, {L"C:\\a\\", L"1x", 1}, {L"C:\\b\\", L"1x", 1},
      {L"C:\\a\\", L"Ax", 1}, {L"C:\\b\\", L"ax", 1}, {L"C:\\a\\", L"ay", 1}, {L"C:\\b\\", L"AY", 1}},
     {L"1x:2:2:C:\\a\\,C:\\b\\", L"ay:2:2:C:\\a\\,C:\\b\\", L"Ax:2:2:C:\\a\\,C:\\b\\", L"bx:2:2:C:\\a\\,C:\\b\\",
      L"_x:2:2:C:\\a\\,C:\\b\\", L"~x:2:2:C:\\a\\,C:\\b\\"}},
    {"allowed names are exempt", kName, {L"*.ini", L"desktop"},
     {{L"C:\\a\\", L"x.ini", 1}, {L"C:\\b\\", L"x.ini", 1}, {L"C:\\a\\", L"desktop.db", 1},
      {L"C:\\b\\", L"desktop.db", 1}, {L"C:\\a\\", L"x.txt", 1}, {L"C:\\b\\", L"x.txt", 1}},
     {L"x.txt:2:2:C:\\a\\,C:\\b\\"}},
    {"an empty allowed list exempts nothing", kName, {}, {{L"C:\\a\\", L"x.ini", 1}, {L"C:\\b\\", L"x.ini", 1}},
     {L"x.ini:2:2:C:\\a\\,C:\\b\\"}},
    {"the same path twice is one file", kName, {},
     {{L"C:\\a\\", L"a.txt", 3}, {L"C:\\A\\", L"A.TXT", 3}, {L"C:\\b\\", L"a.txt", 3}, {L"C:\\b\\", L"a.txt", 3}},
     {L"a.txt:2:6:C:\\a\\,C:\\b\\"}},
    {"the same path twice alone is no group", kNameSize, {}, {{L"C:\\a\\", L"a.txt", 3}, {L"C:\\a\\", L"a.txt", 3}},
     {}},
    {"64-bit sizes and totals", kNameSize, {},
     {{L"C:\\a\\", L"big.iso", 5000000000ull}, {L"C:\\b\\", L"big.iso", 5000000000ull}},
     {L"big.iso:2:10000000000:C:\\a\\,C:\\b\\"}},
};

} // namespace

TEST(DuplicateGroups, Table) {
    // Each case gets a fresh store and grouper, so no files or groups carry over from one case to
    // the next.
    for (const TGroupCase& c : kCases) {
        SCOPED_TRACE(c.what);
        TFileStore store;
        TDuplicateGrouper grouper(c.mode, TAllowedDuplicates(c.allowed), store);
        for (const TMet& m : c.met) grouper.Add(m.folder, m.name, m.size, 0);
        std::vector<std::wstring> got;
        for (const TFile* g : grouper.Finish()) got.push_back(Describe(*g));
        EXPECT_EQ(got, c.groups);
    }
}

TEST(DuplicateGroups, AScanOfARealTreeGroupsAndRates) {
    kvtest::ScratchDir dir;
    for (const wchar_t* f : {L"one\\same.txt", L"two\\same.txt", L"three\\SAME.TXT", L"one\\pair.dat", L"two\\pair.dat",
                             L"one\\alone.txt", L"two\\tool.dll", L"three\\tool.dll"})
        dir.write(f, "12345");
    // There are no protected folders, and *.txt is a junk mask. This is why the same.txt group is
    // rated Safe while a tool.dll member is rated Critical.
    TSafetyRules rules({}, TJunkMasks(std::vector<std::wstring>{L"*.txt"}));
    TFileScanner scanner;
    TScanResult result;
    TDuplicateGrouper grouper(TDuplicateMode::NameAndSize, TAllowedDuplicates(), result.Files);
    const TScanSummary s = scanner.RunDuplicates({dir.path(), dir / L"one\\"}, grouper, rules, {}, result);
    EXPECT_TRUE(s.Ran);
    // The groups come out as pair.dat, same.txt, tool.dll, which follows the letter order p, s, t.
    // A duplicate scan fills Groups and leaves Rows empty.
    ASSERT_EQ(result.Groups.size(), 3u);
    EXPECT_EQ(result.Groups[0]->Name, L"pair.dat");
    EXPECT_EQ(result.Groups[1]->Count(), 3);   // the root listed twice meets each file once
    EXPECT_EQ(result.Groups[1]->TotalSize(), 15u);
    EXPECT_EQ(result.Groups[1]->Safety, TSafety::Safe);
    EXPECT_EQ(result.Groups[2]->Name, L"tool.dll");
    EXPECT_EQ(result.Groups[2]->Extra->Members[0]->Safety, TSafety::Critical);
    EXPECT_TRUE(result.Rows.empty());
}

TEST(DuplicateGroups, TheGroupViewListsTheFilesStillThere) {
    kvtest::ScratchDir dir;
    TFileStore store;
    TDuplicateGrouper grouper(TDuplicateMode::NameOnly, TAllowedDuplicates(), store);
    for (const wchar_t* sub : {L"a\\", L"b\\", L"c\\"}) {
        dir.write(std::wstring(sub) + L"x.txt", "1");
        grouper.Add(dir / sub, L"x.txt", 1, 0);
    }
    std::vector<TFile*> groups = grouper.Finish();
    ASSERT_EQ(groups.size(), 1u);
    auto exists = [](const std::wstring& p) { return kvtest::PathExists(p); };
    auto paths = [&] {
        std::vector<std::wstring> out;
        // GroupFiles lists the group's own file first and then its members, keeping only the paths
        // for which the callback returns true.
        for (TFile* f : GroupFiles(*groups[0], exists)) out.push_back(f->FullPath());
        return out;
    };
    // Once the own file is gone, the view still lists the members, so the group record outlives
    // the file it was built from.
    ASSERT_TRUE(::DeleteFileW((dir / L"a\\x.txt").c_str()));   // the group's own file
    EXPECT_EQ(paths(), (std::vector<std::wstring>{dir / L"b\\x.txt", dir / L"c\\x.txt"}));
    ASSERT_TRUE(::DeleteFileW((dir / L"c\\x.txt").c_str()));
    EXPECT_EQ(paths(), (std::vector<std::wstring>{dir / L"b\\x.txt"}));
}

namespace {

// The group view's rows as the result actions see them.
class ViewRows : public kvn::results::TFindingRows {
public:
    // ticked is sized from this->files because the parameter has already been moved from at that
    // point. This works because files is declared before ticked and is therefore initialised
    // first.
    explicit ViewRows(std::vector<TFile*> files) : files(std::move(files)), ticked(this->files.size(), false) {}
    size_t Count() const override { return files.size(); }
    bool IsTicked(size_t i) const override { return ticked[i]; }
    // Erasing the same index from both vectors keeps each tick aligned with its file.
    void Delete(size_t i) override {
        files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
        ticked.erase(ticked.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::wstring Path(size_t i) const override { return files[i]->FullPath(); }
    std::vector<TFile*> files;
    std::vector<bool> ticked;
};

} // namespace

TEST(DuplicateGroups, DeletingTheSecondRowOfAGroupViewRemovesThatMemberOnly) {
    kvtest::ScratchDir dir;
    TFileStore store;
    TDuplicateGrouper grouper(TDuplicateMode::NameAndSize, TAllowedDuplicates(), store);
    for (const wchar_t* sub : {L"a\\", L"b\\", L"c\\"}) {
        dir.write(std::wstring(sub) + L"x.txt", "same");
        grouper.Add(dir / sub, L"x.txt", 4, 0);
    }
    std::vector<TFile*> groups = grouper.Finish();
    ASSERT_EQ(groups.size(), 1u);
    auto exists = [](const std::wstring& p) { return kvtest::PathExists(p); };
    ViewRows rows(GroupFiles(*groups[0], exists));
    ASSERT_EQ(rows.Count(), 3u);
    rows.ticked[1] = true;
    const auto summary = kvn::results::RemoveTickedRows(rows, {}, kvn::results::TRemoveAction::Delete);
    EXPECT_EQ(summary.Deleted, 1u);
    EXPECT_TRUE(kvtest::PathExists(dir / L"a\\x.txt"));
    EXPECT_FALSE(kvtest::PathExists(dir / L"b\\x.txt"));
    EXPECT_TRUE(kvtest::PathExists(dir / L"c\\x.txt"));
    std::vector<std::wstring> left;
    for (TFile* f : GroupFiles(*groups[0], exists)) left.push_back(f->FullPath());
    EXPECT_EQ(left, (std::vector<std::wstring>{dir / L"a\\x.txt", dir / L"c\\x.txt"}));
}
