/*
 * Tests splitting a file into volumes and combining them back, each fixture test working in its
 * own scratch folder with a split list opened fresh in SetUp. Each split goes through the
 * fixture's Split helper, which records finished sets in lists.Split. LoadSplitSets and
 * ForgetSplitSet read and prune that record, and CombineFile rebuilds a file from a set's first
 * volume. Each outcome is also turned into a notice by SplitNotice or CombineNotice, and the
 * expected sentences come from the built program's English language file or from a small language
 * given inline. The data is deterministic pseudo-random bytes, so a combined file can be compared
 * byte for byte with its source.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Language.h"
#include "core/SplitVolumes.h"
#include "core/Strings.h"
#include "foundation/core/SplitTestSupport.h"
#include "logic/SplitCombine/SplitCombine.h"
#include "logic/UserLists.h"
#include "main/logic/SignName.h"
#include "support/DiskFull.h"
#include "support/TestSupport.h"

using namespace kvn;
using namespace kvn::splitcombine;

namespace {

using kvtest::SignName;

// Fixed seed, so the same size gives the same bytes in every test and run. The multiply and add
// work on unsigned, where overflow wraps instead of being undefined.
std::string Pattern(size_t size) {
    std::string s(size, '\0');
    unsigned x = 12345;
    for (char& c : s) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    return s;
}

// SetUp opens UserLists on fresh Data and Recycled subfolders, giving the recycled path a trailing
// backslash. A failed Open stops the test in SetUp, so no test body runs against an unopened list.
struct SplitFixture : ::testing::Test {
    kvtest::ScratchDir dir;
    UserLists lists;
    void SetUp() override {
        std::wstring data = dir.mkdir(L"Data");
        std::wstring recycled = dir.mkdir(L"Recycled");
        ASSERT_TRUE(lists.Open(data, recycled + L"\\").lists.opened);
    }
    // Builds the request in the order source, destination, volume size, variable, delete source,
    // and always passes lists.Split, so each successful split made here is recorded and appears in
    // LoadSplitSets. By default there are no callbacks, sizes are fixed and the source is kept.
    TSplitResult Split(const std::wstring& source, const std::wstring& dest, std::int64_t size,
                       TSplitCallbacks cb = {}, bool variable = false, bool deleteSource = false) {
        return SplitFile({source, dest, size, variable, deleteSource}, cb, lists.Split);
    }
};

// The texts the program shows, read from its English language file.
const kv::TLanguage& English() {
    // Loaded on first use and then shared by later tests of the run; the file name is appended
    // directly to BuiltProgramFolder's result.
    static kv::TLanguage language;
    if (!language.IsLoaded()) language.LoadLanguageFile(kvtest::BuiltProgramFolder() + L"Languages\\english.lng");
    return language;
}

// A failure's reason as the English notice tells it.
std::string Said(const kv::TMessageText& error) { return kv::WideToUtf8(error.In(English())); }

} // namespace

// The text is multiplied by 1024 once per unit step: " 12 " in unit 1 loses its blanks and gives
// 12 x 1024 = 12288, and "1" in unit 3 gives 1073741824. Only 33 to 2147483647 bytes pass. "2" in
// unit 3 and "2048" in unit 2 both reach 2147483648 and fail, as do 32, zero, unit 4, a sign, a
// fraction, empty text, letters and a twenty-digit number.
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

// The source name is cut at its first dot and given .spl. A trailing backslash on the destination
// gives the same path as none, and an empty destination puts the volume beside the source.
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
    // At 1000 per volume, 3500 bytes split as 968 + 1000 + 1000 + 532 into movie.spl, .001, .002
    // and .003. The progress callback always answers true, so the split runs to the end, and
    // deleteSource means the original must be gone afterwards.
    const std::string bytes = Pattern(3500);
    const std::wstring source = dir.write(L"in\\movie.avi", bytes);
    const std::wstring out = dir.mkdir(L"out");
    int progressCalls = 0;
    TSplitResult r = Split(source, out, 1000, {.progress = [&](int) { return ++progressCalls > 0; }}, false, true);
    ASSERT_EQ(r.outcome, TOutcome::Done) << Said(r.error);
    EXPECT_GT(progressCalls, 0);
    EXPECT_EQ(r.firstVolume, out + L"\\movie.spl");
    EXPECT_EQ(r.volumes, 4u);   // 968 data bytes after the header, then 1000 each
    EXPECT_TRUE(r.recorded);
    EXPECT_TRUE(r.sourceDeleted);
    EXPECT_FALSE(kvtest::PathExists(source));
    EXPECT_EQ(kvtest::ReadFileBytes(out + L"\\movie.003").size(), 532u);

    // Only one set is listed because the fixture's list is new for each test. The record keeps the
    // original path, the first volume, the bare file name, its folder with a trailing backslash
    // and a non-empty date.
    std::vector<TSplitSet> sets = LoadSplitSets(lists.Split);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].original, source);
    EXPECT_EQ(sets[0].firstVolume, r.firstVolume);
    EXPECT_EQ(sets[0].name, L"movie.avi");
    EXPECT_EQ(sets[0].folder, dir / L"in\\");
    EXPECT_NE(sets[0].date, L"");

    // Empty destination: the original's folder, under its own name.
    EXPECT_EQ(CombineTarget(sets[0], L""), source);
    // Given a folder, the target is that folder plus the recorded name. No overwrite question is
    // passed because nothing exists there yet.
    const std::wstring target = CombineTarget(sets[0], dir.mkdir(L"joined"));
    EXPECT_EQ(target, dir / L"joined\\movie.avi");
    TCombineResult c = CombineFile(sets[0].firstVolume, target, nullptr, [](int) { return true; });
    ASSERT_EQ(c.outcome, TOutcome::Done) << Said(c.error);
    // Equality with the pattern shows that none of the first volume's header bytes reach the
    // joined file.
    EXPECT_EQ(kvtest::ReadFileBytes(target), bytes);
}

// "Ask the size of every volume": the first volume has the page's size and
// is not asked for; every later volume is asked for, offered the size in use,
// and has exactly the size answered; a cancelled question keeps the size in use.
TEST_F(SplitFixture, VariableSizeIsAskedBeforeEveryLaterVolume) {
    // answers are indexed by volume minus two, and a missing entry acts as a cancelled question.
    // offered holds the size each question showed, and volumes holds the expected byte size of
    // volume 1, 2 and so on.
    struct Case {
        const wchar_t* label;
        size_t fileSize;
        std::vector<std::optional<std::int64_t>> answers;   // for volume 2, 3, ...
        std::vector<std::int64_t> offered;                  // the size in use each question shows
        std::vector<size_t> volumes;
    } cases[] = {
        {L"smaller, then cancelled", 968 + 250, {100, std::nullopt, 100}, {1000, 100, 100}, {1000, 100, 100, 50}},
        {L"larger than the volume size", 968 + 1500, {1500}, {1000}, {1000, 1500}},
        {L"larger, then smaller", 968 + 2100, {2000, 50}, {1000, 2000, 50}, {1000, 2000, 50, 50}},
        {L"fits the first volume", 900, {}, {}, {932}},
    };
    // Tracing the first row: 1218 bytes fill volume 1 with 1000 (968 of data). Volume 2 is offered
    // 1000 and given 100. Volume 3 is offered 100 and cancelled, so 100 stays. Volume 4 is still
    // asked with 100 offered and takes the last 50. The last row fits 900 bytes plus the header
    // into one 932-byte volume, so nothing is asked.
    for (const Case& c : cases) {
        SCOPED_TRACE(kv::WideToUtf8(c.label));
        const std::wstring folder = dir.mkdir(c.label);
        const std::string bytes = Pattern(c.fileSize);
        const std::wstring source = dir.write(std::wstring(c.label) + L"\\data.bin", bytes);
        std::vector<unsigned> asked;
        std::vector<std::int64_t> offered;
        // volume is unsigned, so any question beyond the table's answers, including a wrapped
        // index, yields nullopt and counts as cancelled.
        auto ask = [&](unsigned volume, std::int64_t current) -> std::optional<std::int64_t> {
            asked.push_back(volume);
            offered.push_back(current);
            const size_t i = volume - 2;
            return i < c.answers.size() ? c.answers[i] : std::nullopt;
        };
        // An empty destination puts the volumes in the case's own folder beside data.bin. variable
        // is true, so askSize is consulted.
        TSplitResult r = Split(source, L"", 1000, {.askSize = ask}, true);
        ASSERT_EQ(r.outcome, TOutcome::Done) << Said(r.error);
        std::vector<unsigned> expectedAsks;
        // Every volume from 2 to the last is expected to be asked, including a last volume that
        // only takes what is left.
        for (unsigned v = 2; v <= c.volumes.size(); ++v) expectedAsks.push_back(v);
        EXPECT_EQ(asked, expectedAsks);
        EXPECT_EQ(offered, c.offered);
        std::vector<size_t> sizes;
        // VolumeName numbers the first volume as 1, so this list lines up with c.volumes.
        for (unsigned v = 1; v <= r.volumes; ++v)
            sizes.push_back(kvtest::ReadFileBytes(kv::split::VolumeName(r.firstVolume, v)).size());
        EXPECT_EQ(sizes, c.volumes);
        // The combine gets neither an overwrite question nor progress, and must still read the
        // mixed volume sizes back into the original bytes.
        TCombineResult back = CombineFile(r.firstVolume, folder + L"\\back.bin", nullptr, nullptr);
        ASSERT_EQ(back.outcome, TOutcome::Done) << Said(back.error);
        EXPECT_EQ(kvtest::ReadFileBytes(folder + L"\\back.bin"), bytes);
    }
}

TEST_F(SplitFixture, RefusedSizeOrStoppedSplitLeavesTheSourceAndNothingElse) {
    const std::string bytes = Pattern(5000);
    const std::wstring source = dir.write(L"keep.dat", bytes);
    // 32 is one below the smallest size ParseVolumeSize accepts, and the English notice quotes the
    // allowed range.
    TSplitResult tooSmall = Split(source, L"", 32);
    EXPECT_EQ(tooSmall.outcome, TOutcome::Failed);
    EXPECT_EQ(SplitNotice(tooSmall, English()).text,
              L"The file was not split:\nThe volume size must be a whole number of bytes from 33 to 2147483647 "
              L"(2 GB less one byte).");

    int calls = 0;
    // The callback answers true on its first two calls and false on the third, so the split stops
    // partway. Even with deleteSource set, no volume may remain and the source must keep its
    // bytes.
    TSplitResult stopped = Split(source, L"", 1000, {.progress = [&](int) { return ++calls < 3; }}, false, true);
    EXPECT_EQ(stopped.outcome, TOutcome::Cancelled);
    for (const wchar_t* v : {L"keep.spl", L"keep.001", L"keep.002"}) EXPECT_FALSE(kvtest::PathExists(dir / v)) << v;
    EXPECT_EQ(kvtest::ReadFileBytes(source), bytes);

    // A missing input is named in quotes on a new line under the failure heading.
    TSplitResult missing = Split(dir / L"absent.dat", L"", 1000);
    EXPECT_EQ(missing.outcome, TOutcome::Failed);
    EXPECT_EQ(SplitNotice(missing, English()).text,
              L"The file was not split:\nInput file '" + dir / L"absent.dat" + L"' does not exist.");

    const std::wstring folder = dir.mkdir(L"a folder");
    // A folder given as the source is refused under a warning, not an error, without making the
    // destination out and without recording a set.
    TSplitResult notAFile = Split(folder, dir / L"out", 1000);
    EXPECT_EQ(notAFile.outcome, TOutcome::Failed);
    const TNotice notice = SplitNotice(notAFile, English());
    EXPECT_EQ(notice.text, L"The file was not split: " + folder + L" is a folder, not a file. Choose a file to split.");
    EXPECT_STREQ(SignName(notice.sign), "warning");
    EXPECT_FALSE(kvtest::PathExists(dir / L"out"));
    EXPECT_TRUE(LoadSplitSets(lists.Split).empty());
}

// The reasons a split or combine fails are told in the notice's language,
// whole sentences of its file, as are the notices around them.
TEST_F(SplitFixture, ReasonsOfAFailureComeFromTheLanguageFile) {
    // The inline language stands in for the English file. sSplitFailed and sCombineFailed give the
    // headings, the other keys give the reasons, and each %s is filled in order.
    kv::TLanguage other;
    other.LoadLanguageText("[Messages]\r\n"
                           "sSplitFailed=Nicht geteilt:\r\n"
                           "sCombineFailed=Nicht vereint:\r\n"
                           "sSplitInputMissing=Die Datei %s fehlt.\r\n"
                           "sSplitSizeOutOfRange=Die Teilgroesse passt nicht.\r\n"
                           "sJoinVolumeMissing=Teil %s von %s fehlt: %s\r\n");
    const std::wstring source = dir.write(L"doc.txt", Pattern(700));
    EXPECT_EQ(SplitNotice(Split(dir / L"absent.dat", L"", 1000), other).text,
              L"Nicht geteilt:\nDie Datei " + dir / L"absent.dat" + L" fehlt.");
    EXPECT_EQ(SplitNotice(Split(source, L"", 32), other).text, L"Nicht geteilt:\nDie Teilgroesse passt nicht.");

    // 700 bytes at 300 per volume split as 268 + 300 + 132 into doc.spl, doc.001 and doc.002.
    // Deleting doc.001 leaves volume 2 of 3 missing, and those three values fill the %s of
    // sJoinVolumeMissing.
    const TSplitResult r = Split(source, dir.mkdir(L"vol"), 300);
    ASSERT_EQ(r.outcome, TOutcome::Done) << Said(r.error);
    ASSERT_TRUE(::DeleteFileW((dir / L"vol\\doc.001").c_str()));
    const TCombineResult c = CombineFile(r.firstVolume, dir / L"back.txt", nullptr, nullptr);
    EXPECT_EQ(CombineNotice(c, other).text, L"Nicht vereint:\nTeil 2 von 3 fehlt: " + dir / L"vol\\doc.001");
}

// Each 200-byte file at 100 per volume splits into three volumes beside it and is recorded in the
// order a, b, c. Forgetting the middle id must keep the outer two, still in that order.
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
    // Forgetting only drops the record; the volumes of b are not deleted.
    EXPECT_TRUE(kvtest::PathExists(dir / L"b.spl"));   // the volumes stay
}

TEST_F(SplitFixture, CombineOntoAnExistingFileAsksAndAFailedJoinKeepsIt) {
    const std::string bytes = Pattern(700);
    const std::wstring source = dir.write(L"doc.txt", bytes);
    TSplitResult r = Split(source, dir.mkdir(L"vol"), 300);
    ASSERT_EQ(r.outcome, TOutcome::Done) << Said(r.error);
    const std::wstring target = dir.write(L"doc2\\doc.txt", "old");

    std::vector<std::wstring> asked;
    // The overwrite question is asked once, with the existing target. Answering false cancels with
    // declined set and leaves the old contents.
    TCombineResult no = CombineFile(r.firstVolume, target, [&](const std::wstring& t) { asked.push_back(t); return false; }, nullptr);
    EXPECT_EQ(no.outcome, TOutcome::Cancelled);
    EXPECT_TRUE(no.declined);
    EXPECT_EQ(asked, std::vector<std::wstring>{target});
    EXPECT_EQ(kvtest::ReadFileBytes(target), "old");

    // A missing volume fails the join and keeps the old file.
    ::MoveFileW((dir / L"vol\\doc.002").c_str(), (dir / L"vol\\doc.x").c_str());
    // With doc.002 renamed away, the third of three volumes is missing. The question answers yes
    // here, yet the target must still read old afterwards, so an agreed overwrite does not destroy
    // the file when the join fails.
    TCombineResult broken = CombineFile(r.firstVolume, target, [](const std::wstring&) { return true; }, nullptr);
    EXPECT_EQ(broken.outcome, TOutcome::Failed);
    EXPECT_EQ(CombineNotice(broken, English()).text,
              L"The file was not combined:\nVolume 3 of 3, '" + dir / L"vol\\doc.002" + L"', is missing.");
    EXPECT_EQ(kvtest::ReadFileBytes(target), "old");
    ::MoveFileW((dir / L"vol\\doc.x").c_str(), (dir / L"vol\\doc.002").c_str());

    // With the volume back in place, the same call succeeds and replaces old with the source
    // bytes.
    TCombineResult yes = CombineFile(r.firstVolume, target, [](const std::wstring&) { return true; }, nullptr);
    ASSERT_EQ(yes.outcome, TOutcome::Done) << Said(yes.error);
    EXPECT_EQ(kvtest::ReadFileBytes(target), bytes);
}

TEST_F(SplitFixture, DiskFullDuringASplitSaysSoAndLeavesNoVolumeNorChecksumFile) {
    const std::string bytes = Pattern(3500);
    const std::wstring source = dir.write(L"in\\movie.avi", bytes);
    // A split with room: the sizes of its files.
    TSplitResult whole = Split(source, dir.mkdir(L"ref"), 1000);
    ASSERT_EQ(whole.outcome, TOutcome::Done) << Said(whole.error);
    // The reference split in ref measures what a full split writes: the four volumes and
    // movie.spl.sha256.
    uint64_t volumes = 0;
    for (const wchar_t* v : {L"movie.spl", L"movie.001", L"movie.002", L"movie.003"})
        volumes += kvtest::ReadFileBytes(dir / L"ref\\" + v).size();
    const uint64_t sums = kvtest::ReadFileBytes(dir / L"ref\\movie.spl.sha256").size();
    // Forgetting the reference set empties the list again for the final check.
    ASSERT_TRUE(ForgetSplitSet(lists.Split, LoadSplitSets(lists.Split).at(0).id));

    // room is the number of bytes DiskFull allows in out. At 1500, movie.spl's 1000 bytes fit but
    // movie.001's next 1000 do not. At the volumes' exact total, the checksum file is the first
    // write without room. The last row allows all five measured files and still expects movie.spl
    // to be named.
    struct Case {
        const char* label;
        uint64_t room;
        const wchar_t* noRoomFor;
    } cases[] = {
        {"no room at all", 0, L"movie.spl"},
        {"full in the second volume", 1500, L"movie.001"},
        {"full at the checksum file", volumes, L"movie.spl.sha256"},
        {"full when the count goes in", volumes + sums, L"movie.spl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::wstring out = dir.mkdir(kv::Utf8ToWide(c.label));
        TSplitResult r;
        {
            // The limit is scoped to this block, so the checks below run with the disk free again.
            kvtest::DiskFull full(out, c.room);
            r = Split(source, out, 1000, {}, false, true);
        }
        ASSERT_EQ(r.outcome, TOutcome::Failed);
        // diskFull names the file that had no room. deleteSource was set, yet the source must keep
        // its bytes and out must end up empty.
        EXPECT_EQ(r.diskFull, out + L"\\" + c.noRoomFor);
        const TNotice notice = SplitNotice(r, English());
        EXPECT_EQ(notice.text, L"The file was not split: the disk is full. The volumes written so far were removed. "
                               L"There was no room for:\n" +
                                   out + L"\\" + c.noRoomFor);
        EXPECT_STREQ(SignName(notice.sign), "error");
        EXPECT_EQ(splittest::Listing(out + L"\\"), std::vector<std::wstring>{}) << "no volume, no checksum file";
        EXPECT_EQ(kvtest::ReadFileBytes(source), bytes);
    }
    EXPECT_TRUE(LoadSplitSets(lists.Split).empty());
}

// Each destination gets a split at 200 per volume. An empty expected text means success under an
// information sign; every other row must fail under a warning with exactly the given sentence.
TEST_F(SplitFixture, ADestinationFolderThatIsNotThereIsMadeOrNamed) {
    const std::string bytes = Pattern(500);
    const std::wstring source = dir.write(L"movie.avi", bytes);
    dir.write(L"blocker", "a file where a folder would go");
    struct Case {
        const char* label;
        std::wstring destination;
        std::wstring text;   // empty: split there
        const char* sign;
    } cases[] = {
        {"two levels made", dir / L"new\\deeper", L"", "information"},
        {"relative path", L"kv-relative\\out",
         L"kv-relative\\out is not a full path. Type the folder with its drive, for example C:\\Volumes, or as "
         L"\\\\server\\share\\Volumes.",
         "warning"},
        {"a stream", dir / L"out:x",
         dir / L"out:x" + L" holds a colon after the drive: Windows would write a hidden stream of another file, not a "
                          L"file of its own. Remove the colon.",
         "warning"},
        {"a device", dir / L"aux",
         dir / L"aux" + L" names the Windows device AUX, not a file on disk. Choose another name.", "warning"},
        {"a trailing dot", dir / L"out.",
         L"In " + dir / L"out." +
             L" the name \"out.\" ends with a dot or a blank, which Windows drops: the file would "
             L"not have the name shown. Remove it.",
         "warning"},
        {"a file in the way", dir / L"blocker\\out",
         L"The file was not split: " + dir / L"blocker" +
             L" is a file, not a folder, so the volumes cannot go there. Choose a folder.",
         "warning"},
        {"an existing file", dir / L"blocker",
         L"The file was not split: " + dir / L"blocker" +
             L" is a file, not a folder, so the volumes cannot go there. Choose a folder.",
         "warning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TSplitResult r = Split(source, c.destination, 200);
        const TNotice notice = SplitNotice(r, English());
        EXPECT_STREQ(SignName(notice.sign), c.sign);
        if (c.text.empty()) {
            EXPECT_EQ(r.outcome, TOutcome::Done) << Said(r.error);
            EXPECT_TRUE(kvtest::PathExists(c.destination + L"\\movie.spl"));
            continue;
        }
        // AUX and the blocker file exist whatever the split does, so only the other failed
        // destinations are checked as not made.
        EXPECT_EQ(r.outcome, TOutcome::Failed);
        EXPECT_EQ(notice.text, c.text);
        // A device answers to every folder; the others were not made.
        if (c.label != std::string("a device") && c.label != std::string("an existing file")) {
            EXPECT_FALSE(kvtest::PathExists(c.destination));
        }
    }
    // No case asks to delete the source, so its bytes must survive every row.
    EXPECT_EQ(kvtest::ReadFileBytes(source), bytes);
}

// A combine into a folder that is not there makes it, as a split does; one
// that cannot be made is named, and a missing set makes no folder.
TEST_F(SplitFixture, CombineIntoAMissingFolderMakesIt) {
    const std::string bytes = Pattern(700);
    const std::wstring source = dir.write(L"movie.avi", bytes);
    TSplitResult split = Split(source, dir.mkdir(L"vols"), 300);
    ASSERT_EQ(split.outcome, TOutcome::Done) << Said(split.error);
    dir.write(L"blocker", "a file where a folder would go");

    // Neither new nor new\deeper exists; the combine must make both levels before it writes
    // movie.avi.
    const std::wstring target = dir / L"new\\deeper\\movie.avi";
    TCombineResult made = CombineFile(split.firstVolume, target, nullptr, nullptr);
    EXPECT_EQ(made.outcome, TOutcome::Done) << Said(made.error);
    EXPECT_TRUE(kvtest::ReadFileBytes(target) == bytes);

    // blocker is a file, so blocker\out cannot be made, and the notice names the file in the way.
    TCombineResult blocked = CombineFile(split.firstVolume, dir / L"blocker\\out\\movie.avi", nullptr, nullptr);
    EXPECT_EQ(blocked.outcome, TOutcome::Failed);
    const TNotice notice = CombineNotice(blocked, English());
    EXPECT_EQ(notice.text, L"The file was not combined: " + dir / L"blocker" +
                               L" is a file, not a folder, so the combined file cannot go there. Choose a folder.");
    EXPECT_STREQ(SignName(notice.sign), "warning");

    // A set that does not exist fails without making any folder for the target, so other must not
    // appear.
    TCombineResult noSet = CombineFile(dir / L"gone.spl", dir / L"other\\movie.avi", nullptr, nullptr);
    EXPECT_EQ(noSet.outcome, TOutcome::Failed);
    EXPECT_FALSE(kvtest::PathExists(dir / L"other"));
}

TEST_F(SplitFixture, SplitNoticesSayWhatHappenedUnderTheirSign) {
    // The result is filled in by hand, so only SplitNotice's wording and sign are tested here, not
    // a split.
    TSplitResult r;
    r.firstVolume = L"C:\\Out\\movie.spl";
    r.outcome = TOutcome::Done;
    r.volumes = 3;
    r.recorded = true;
    TNotice n = SplitNotice(r, English());
    EXPECT_EQ(n.text, L"The file was split into 3 volumes. The first volume is:\nC:\\Out\\movie.spl");
    EXPECT_STREQ(SignName(n.sign), "information");

    // deleteFailed adds a sentence and turns the sign from information to warning.
    r.deleteFailed = true;
    n = SplitNotice(r, English());
    EXPECT_EQ(n.text, L"The file was split into 3 volumes. The first volume is:\nC:\\Out\\movie.spl\n"
                      L"The original file could not be deleted.");
    EXPECT_STREQ(SignName(n.sign), "warning");

    // deleteFailed is still true here, yet the cancelled and failed notices do not mention it.
    r.outcome = TOutcome::Cancelled;
    n = SplitNotice(r, English());
    EXPECT_EQ(n.text, L"The split was cancelled. The original file is unchanged and no volumes were kept.");
    EXPECT_STREQ(SignName(n.sign), "information");

    r.outcome = TOutcome::Failed;
    // The error is a message key with its arguments, and the English sentence places the path in
    // quotes.
    r.error = {L"sSplitInputMissing", {L"C:\\gone.avi"}};
    n = SplitNotice(r, English());
    EXPECT_EQ(n.text, L"The file was not split:\nInput file 'C:\\gone.avi' does not exist.");
    EXPECT_STREQ(SignName(n.sign), "error");
}

// What a combine ends with: a whole set checked against its checksums, one
// without them, a damaged set, a damaged checksum file, a file after the
// set, a full disk. A damaged set never passes as whole.
TEST_F(SplitFixture, CombineNoticesTable) {
    // prepare alters the set after a clean split, and text builds the expected notice from the set
    // folder (with its trailing backslash) and the target. Captureless lambdas convert to these
    // function pointers. Only the last row sets blocked.
    const std::string bytes = Pattern(3500);
    struct Case {
        const char* label;
        void (*prepare)(const std::wstring& set);   // set: the folder of the volumes
        bool full;                                  // the target's disk is full
        const char* sign;
        std::wstring (*text)(const std::wstring& set, const std::wstring& target);
        bool blocked = false;   // a file stands where the target's folder goes
    };
    const Case cases[] = {
        {"verified", [](const std::wstring&) {}, false, "information",
         [](const std::wstring&, const std::wstring& target) {
             return L"The file was combined and checked against the checksums of its set:\n" + target;
         }},
        {"no checksum file", [](const std::wstring& set) { ::DeleteFileW((set + L"movie.spl.sha256").c_str()); }, false,
         "warning",
         [](const std::wstring&, const std::wstring& target) {
             return L"The file was combined, but the result could not be verified: its set has no checksum file. "
                    L"The file is:\n" +
                    target;
         }},
        {"damaged volume",
         [](const std::wstring& set) {
             // Flipping one bit at offset 10 keeps movie.001's size, so only its checksum shows
             // the damage, reported as volume 2 of 4.
             std::string v = kvtest::ReadFileBytes(set + L"movie.001");
             v[10] = static_cast<char>(v[10] ^ 1);
             kvtest::WriteFileBytes(set + L"movie.001", v);
         },
         false, "error",
         [](const std::wstring& set, const std::wstring&) {
             return L"The file was not combined:\nVolume 2 of 4, '" + set +
                    L"movie.001', is damaged: it does not "
                    L"match its checksum in '" +
                    set + L"movie.spl.sha256'.";
         }},
        {"damaged checksum file",
         [](const std::wstring& set) {
             // Replacing character 5 of the checksum file must make its first line count as
             // damaged, and then no volume is checked against it.
             std::string sums = kvtest::ReadFileBytes(set + L"movie.spl.sha256");
             sums[5] = 'z';
             kvtest::WriteFileBytes(set + L"movie.spl.sha256", sums);
         },
         false, "error",
         [](const std::wstring& set, const std::wstring&) {
             return L"The file was not combined:\nThe checksum file '" + set +
                    L"movie.spl.sha256' is damaged "
                    L"(line 1), so the volumes cannot be checked against it.";
         }},
        {"stray volume", [](const std::wstring& set) { kvtest::WriteFileBytes(set + L"movie.004", "stray"); }, false,
         "information",
         [](const std::wstring& set, const std::wstring& target) {
             // movie.004 follows movie.003, the last of a four-volume set. It is named and left
             // out, and the sign stays information because the combined file still matches.
             return L"The file was combined and checked against the checksums of its set:\n" + target +
                    L"\nThis file follows the last volume of the set but is not part of it, and was left out:\n" + set +
                    L"movie.004";
         }},
        {"first volume a folder",
         [](const std::wstring& set) {
             ::DeleteFileW((set + L"movie.spl").c_str());
             ::CreateDirectoryW((set + L"movie.spl").c_str(), nullptr);
         },
         false, "warning",
         [](const std::wstring& set, const std::wstring&) {
             // With movie.spl replaced by a folder, the set has no first volume; this is a
             // warning, not an error.
             return L"The file was not combined: " + set +
                    L"movie.spl is a folder, not the first volume of a split file.";
         }},
        {"disk full", [](const std::wstring&) {}, true, "error",
         [](const std::wstring&, const std::wstring& target) {
             return L"The file was not combined: the disk is full. There was no room for:\n" + target;
         }},
        {"target folder a file", [](const std::wstring&) {}, false, "warning",
         [](const std::wstring&, const std::wstring& target) {
             // The target's folder is joined, which the blocked row writes as a file. The expected
             // text cuts the target at its last backslash to name it.
             return L"The file was not combined: " + target.substr(0, target.rfind(L'\\')) +
                    L" is a file, not a folder, so the combined file cannot go there. Choose a folder.";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::wstring folder = dir.mkdir(kv::Utf8ToWide(c.label));
        const std::wstring source = dir.write(kv::Utf8ToWide(c.label) + L"\\movie.avi", bytes);
        // 3500 bytes at 1000 give four volumes, movie.spl to movie.003, plus the checksum file in
        // folder\set.
        TSplitResult split = Split(source, folder + L"\\set", 1000);
        ASSERT_EQ(split.outcome, TOutcome::Done) << Said(split.error);
        const std::wstring set = folder + L"\\set\\";
        c.prepare(set);
        const std::wstring joined = kv::Utf8ToWide(c.label) + L"\\joined";
        // Blocked rows write joined as a file and the others make it as a folder; the target is
        // movie.avi inside it either way.
        const std::wstring target = (c.blocked ? dir.write(joined, "in the way") : dir.mkdir(joined)) + L"\\movie.avi";
        TCombineResult r;
        if (c.full) {
            // Only 100 bytes are allowed in joined, far below the 3500 to be written. The limit
            // ends with this block, before the notice is checked.
            kvtest::DiskFull full(folder + L"\\joined", 100);
            r = CombineFile(split.firstVolume, target, nullptr, nullptr);
        } else {
            r = CombineFile(split.firstVolume, target, nullptr, nullptr);
        }
        const TNotice notice = CombineNotice(r, English());
        EXPECT_EQ(notice.text, c.text(set, target));
        EXPECT_STREQ(SignName(notice.sign), c.sign);
        // On any failure the target must be absent and joined must hold nothing left over. A file
        // standing in the way keeps its contents.
        if (r.outcome == TOutcome::Done) {
            EXPECT_TRUE(kvtest::ReadFileBytes(target) == bytes) << "combined file differs";
        } else {
            EXPECT_FALSE(kvtest::PathExists(target)) << "a damaged set never passes as whole";
            EXPECT_EQ(splittest::Listing(folder + L"\\joined\\"), std::vector<std::wstring>{}) << "no partial output";
            if (c.blocked) EXPECT_EQ(kvtest::ReadFileBytes(dir / joined), "in the way");
        }
    }
}
