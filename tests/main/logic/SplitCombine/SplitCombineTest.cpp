#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SplitVolumes.h"
#include "logic/SplitCombine/SplitCombine.h"
#include "logic/UserLists.h"
#include "support/TestSupport.h"

using namespace kvn;
using namespace kvn::splitcombine;

namespace {

std::string Pattern(size_t size) {
    std::string s(size, '\0');
    unsigned x = 12345;
    for (char& c : s) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    return s;
}

struct SplitFixture : ::testing::Test {
    kvtest::ScratchDir dir;
    UserLists lists;
    void SetUp() override {
        std::wstring data = dir.mkdir(L"Data");
        std::wstring recycled = dir.mkdir(L"Recycled");
        ASSERT_TRUE(lists.Open(data, recycled + L"\\").lists.opened);
    }
    TSplitResult Split(const std::wstring& source, const std::wstring& dest, std::int64_t size,
                       TSplitCallbacks cb = {}, bool variable = false, bool deleteSource = false) {
        return SplitFile({source, dest, size, variable, deleteSource}, cb, lists.Split);
    }
};

} // namespace

TEST(SplitCombine, VolumeSizeTable) {
    struct Case {
        const wchar_t* text;
        int unit;
        std::optional<std::int64_t> size;
    } cases[] = {
        {L"1457664", 0, 1457664},   {L"2", 2, 2097152},        {L" 12 ", 1, 12288},
        {L"1", 3, 1073741824},      {L"33", 0, 33},            {L"2147483647", 0, 2147483647},
        {L"32", 0, std::nullopt},   {L"0", 1, std::nullopt},   {L"2", 3, std::nullopt},
        {L"2147483648", 0, std::nullopt}, {L"2048", 2, std::nullopt}, {L"99999999999999999999", 0, std::nullopt},
        {L"", 0, std::nullopt},     {L"abc", 0, std::nullopt}, {L"-5", 0, std::nullopt},
        {L"1.5", 2, std::nullopt},  {L"10", 4, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseVolumeSize(c.text, c.unit), c.size) << c.text << L" unit " << c.unit;
}

TEST(SplitCombine, FirstVolumeNames) {
    struct Case {
        const wchar_t *source, *dest, *first;
    } cases[] = {
        {L"D:\\Data\\movie.avi", L"D:\\Out", L"D:\\Out\\movie.spl"},
        {L"D:\\Data\\movie.avi", L"D:\\Out\\", L"D:\\Out\\movie.spl"},
        {L"D:\\Data\\a.txt.txt", L"D:\\Out", L"D:\\Out\\a.spl"},     // cut at the first occurrence
        {L"D:\\Data\\README", L"D:\\Out", L"D:\\Out\\README.spl"},   // no extension: the whole name
        {L"D:\\Data\\movie.avi", L"", L"D:\\Data\\movie.spl"},        // empty: the source's folder
    };
    for (const Case& c : cases) EXPECT_EQ(FirstVolumeName(c.source, c.dest), c.first) << c.source;
}

TEST_F(SplitFixture, RoundTripRecordsTheSplitAndCombinesByteIdentical) {
    const std::string bytes = Pattern(3500);
    const std::wstring source = dir.write(L"in\\movie.avi", bytes);
    const std::wstring out = dir.mkdir(L"out");
    int progressCalls = 0;
    TSplitResult r = Split(source, out, 1000, {.progress = [&](int) { return ++progressCalls > 0; }}, false, true);
    ASSERT_EQ(r.outcome, TOutcome::Done) << r.error;
    EXPECT_GT(progressCalls, 0);
    EXPECT_EQ(r.firstVolume, out + L"\\movie.spl");
    EXPECT_EQ(r.volumes, 4u);   // 968 data bytes after the header, then 1000 each
    EXPECT_TRUE(r.recorded);
    EXPECT_TRUE(r.sourceDeleted);
    EXPECT_FALSE(kvtest::PathExists(source));
    EXPECT_EQ(kvtest::ReadFileBytes(out + L"\\movie.003").size(), 532u);

    std::vector<TSplitSet> sets = LoadSplitSets(lists.Split);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].original, source);
    EXPECT_EQ(sets[0].firstVolume, r.firstVolume);
    EXPECT_EQ(sets[0].name, L"movie.avi");
    EXPECT_EQ(sets[0].folder, dir / L"in\\");
    EXPECT_NE(sets[0].date, L"");

    // Empty destination: the original's folder, under its own name.
    EXPECT_EQ(CombineTarget(sets[0], L""), source);
    const std::wstring target = CombineTarget(sets[0], dir.mkdir(L"joined"));
    EXPECT_EQ(target, dir / L"joined\\movie.avi");
    TCombineResult c = CombineFile(sets[0].firstVolume, target, nullptr, [](int) { return true; });
    ASSERT_EQ(c.outcome, TOutcome::Done) << c.error;
    EXPECT_EQ(kvtest::ReadFileBytes(target), bytes);
}

TEST_F(SplitFixture, VariableSizeIsAskedBeforeEveryVolume) {
    const std::wstring source = dir.write(L"data.bin", Pattern(1000 - 32 + 100 + 100 + 50));
    std::vector<unsigned> asked;
    // Volume 1 keeps the volume size; later ones take the typed size; a cancelled question keeps the last.
    auto ask = [&](unsigned volume, std::int64_t current) -> std::optional<std::int64_t> {
        asked.push_back(volume);
        EXPECT_EQ(current, 1000);
        if (volume == 3) return std::nullopt;
        return volume == 1 ? 500 : 100;
    };
    TSplitResult r = Split(source, L"", 1000, {.askSize = ask}, true);
    ASSERT_EQ(r.outcome, TOutcome::Done) << r.error;
    EXPECT_EQ(asked, (std::vector<unsigned>{1, 2, 3, 4}));
    EXPECT_EQ(kvtest::ReadFileBytes(dir / L"data.spl").size(), 1000u);
    EXPECT_EQ(kvtest::ReadFileBytes(dir / L"data.001").size(), 100u);
    EXPECT_EQ(kvtest::ReadFileBytes(dir / L"data.002").size(), 100u);
    EXPECT_EQ(kvtest::ReadFileBytes(dir / L"data.003").size(), 50u);
}

TEST_F(SplitFixture, RefusedSizeOrStoppedSplitLeavesTheSourceAndNothingElse) {
    const std::string bytes = Pattern(5000);
    const std::wstring source = dir.write(L"keep.dat", bytes);
    TSplitResult tooSmall = Split(source, L"", 32);
    EXPECT_EQ(tooSmall.outcome, TOutcome::Failed);
    EXPECT_NE(tooSmall.error, L"");

    int calls = 0;
    TSplitResult stopped = Split(source, L"", 1000, {.progress = [&](int) { return ++calls < 3; }}, false, true);
    EXPECT_EQ(stopped.outcome, TOutcome::Cancelled);
    for (const wchar_t* v : {L"keep.spl", L"keep.001", L"keep.002"}) EXPECT_FALSE(kvtest::PathExists(dir / v)) << v;
    EXPECT_EQ(kvtest::ReadFileBytes(source), bytes);

    TSplitResult missing = Split(dir / L"absent.dat", L"", 1000);
    EXPECT_EQ(missing.outcome, TOutcome::Failed);
    EXPECT_NE(missing.error, L"");
    EXPECT_TRUE(LoadSplitSets(lists.Split).empty());
}

TEST_F(SplitFixture, ForgettingTheSecondOfThreeSetsDeletesExactlyItsRow) {
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"})
        ASSERT_EQ(Split(dir.write(name, Pattern(200)), L"", 100).outcome, TOutcome::Done) << name;
    std::vector<TSplitSet> sets = LoadSplitSets(lists.Split);
    ASSERT_EQ(sets.size(), 3u);
    ASSERT_TRUE(ForgetSplitSet(lists.Split, sets[1].id));
    std::vector<TSplitSet> left = LoadSplitSets(lists.Split);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].name, L"a.txt");
    EXPECT_EQ(left[1].name, L"c.txt");
    EXPECT_TRUE(kvtest::PathExists(dir / L"b.spl"));   // the volumes stay
}

TEST_F(SplitFixture, CombineOntoAnExistingFileAsksAndAFailedJoinKeepsIt) {
    const std::string bytes = Pattern(700);
    const std::wstring source = dir.write(L"doc.txt", bytes);
    TSplitResult r = Split(source, dir.mkdir(L"vol"), 300);
    ASSERT_EQ(r.outcome, TOutcome::Done) << r.error;
    const std::wstring target = dir.write(L"doc2\\doc.txt", "old");

    std::vector<std::wstring> asked;
    TCombineResult no = CombineFile(r.firstVolume, target, [&](const std::wstring& t) { asked.push_back(t); return false; }, nullptr);
    EXPECT_EQ(no.outcome, TOutcome::Cancelled);
    EXPECT_TRUE(no.declined);
    EXPECT_EQ(asked, std::vector<std::wstring>{target});
    EXPECT_EQ(kvtest::ReadFileBytes(target), "old");

    // A missing volume fails the join and keeps the old file.
    ::MoveFileW((dir / L"vol\\doc.002").c_str(), (dir / L"vol\\doc.x").c_str());
    TCombineResult broken = CombineFile(r.firstVolume, target, [](const std::wstring&) { return true; }, nullptr);
    EXPECT_EQ(broken.outcome, TOutcome::Failed);
    EXPECT_NE(broken.error, L"");
    EXPECT_EQ(kvtest::ReadFileBytes(target), "old");
    ::MoveFileW((dir / L"vol\\doc.x").c_str(), (dir / L"vol\\doc.002").c_str());

    TCombineResult yes = CombineFile(r.firstVolume, target, [](const std::wstring&) { return true; }, nullptr);
    ASSERT_EQ(yes.outcome, TOutcome::Done) << yes.error;
    EXPECT_EQ(kvtest::ReadFileBytes(target), bytes);
}
