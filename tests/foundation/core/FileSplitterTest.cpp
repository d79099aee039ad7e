/*
 * Tests TFileSplitter, which cuts a file into a set of volumes named name.SPL, name.001, name.002
 * and onward, and joins them back. The first volume begins with a 32-byte header whose bytes 30
 * and 31 hold the volume count, left at 0 when a split stops early. The first volume is Size
 * bytes, less ReduceFirstSizeBy, and later ones up to BufferSize but never more than Size. A split
 * also writes name.SPL.sha256, and Join returns TJoinCheck::Verified when those checksums vouch
 * for the result.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SplitTestSupport.h"
#include "core/FileSplitter.h"
#include "support/TestSupport.h"

using kv::EFileError;
using kv::TFileSplitter;
using kv::TJoinCheck;
using splittest::ErrorOf;
using splittest::Listing;
using splittest::VolumeFiles;

namespace {

// Bytes that differ with their position, so a misplaced block shows.
std::string Pattern(size_t n) {
    // Since 131 is odd, i * 131 runs through all 256 byte values before repeating; the i / 251
    // term shifts that cycle by one every 251 bytes, so blocks at different offsets differ and a
    // block joined in the wrong place changes the result.
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return s;
}

// Lengths of name.SPL, name.001, ... as long as they follow each other.
std::vector<size_t> VolumeSizes(const std::wstring& base) {
    std::vector<size_t> sizes;
    for (const std::wstring& file : VolumeFiles(base)) sizes.push_back(kvtest::ReadFileBytes(file).size());
    return sizes;
}

unsigned StoredCount(const std::wstring& firstVolume) {
    const std::string bytes = kvtest::ReadFileBytes(firstVolume);
    // Reads the count as a little-endian 16-bit number from header bytes 30 and 31; a file shorter
    // than the 32-byte header gives 0.
    return bytes.size() < 32 ? 0u : static_cast<unsigned char>(bytes[30]) | static_cast<unsigned char>(bytes[31]) << 8;
}

// Joins a set that has its checksum file; the join must vouch for the result.
std::string Join(const std::wstring& firstVolume, const std::wstring& target) {
    TFileSplitter joiner;
    joiner.SetSplitFileName(firstVolume);
    joiner.SetFileName(target);
    // EXPECT rather than ASSERT, so a join that is not Verified is reported and its bytes are
    // still read and compared.
    EXPECT_EQ(joiner.Join(), TJoinCheck::Verified);
    return kvtest::ReadFileBytes(target);
}

bool Contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

} // namespace

TEST(FileSplitter, DefaultsCutThreeMillionBytesIntoThreeVolumes) {
    kvtest::ScratchDir dir;
    const std::string data = Pattern(3000000);
    const std::wstring source = dir.write(L"name.bin", data);
    TFileSplitter splitter;
    splitter.SetFileName(source);
    // The split name follows from FileName: same folder and base name, extension SPL.
    EXPECT_EQ(splitter.SplitFileName(), dir / L"name.SPL");
    std::vector<unsigned> progress;
    splitter.OnProgress = [&](uint16_t p) { progress.push_back(p); };
    splitter.Split();

    // The first volume holds the 32-byte header and 1457632 data bytes, the second 1457664, and
    // the third the rest: 3000000 - 1457632 - 1457664 = 84704.
    EXPECT_EQ(VolumeSizes(dir / L"name"), (std::vector<size_t>{1457664, 1457664, 84704}));
    const std::string header = kvtest::ReadFileBytes(dir / L"name.SPL").substr(0, 32);
    // Fixed signature text in the first 30 bytes, then the count 3 in bytes 30 and 31.
    EXPECT_EQ(header, std::string("TFileSplitter by Tovrel Mazik\0\x03\0", 32));
    EXPECT_EQ(splitter.NumOfDisks(), 3);
    // Only reaching 100 is checked, not the values on the way.
    EXPECT_EQ(*std::max_element(progress.begin(), progress.end()), 100u);
    EXPECT_EQ(Join(dir / L"name.SPL", dir / L"joined.bin"), data);
}

TEST(FileSplitter, VolumeLengthsAndCountsFollowTheSettings) {
    struct Case {
        const wchar_t* label;
        size_t fileSize;
        int64_t size, bufferSize, reduce;
        std::vector<size_t> volumes;
    };
    const int64_t d = TFileSplitter::kDefaultSize;
    // Worked lengths, with the header in the first volume: 168 bytes at size 100 give 68 + 100;
    // buffer 40 gives 68 first, then the remaining 232 as five volumes of 40 and one of 32; a
    // reduction of 20 leaves 80 - 32 = 48 data bytes first, then 100 and 52; an empty file gives
    // only the header.
    const Case cases[] = {
        {L"ends on a border", 168, 100, 100, 0, {100, 100}},
        {L"fits the first volume", 1457632, d, d, 0, {1457664}},
        {L"one byte more", 1457633, d, d, 0, {1457664, 1}},
        {L"buffer below size", 300, 100, 40, 0, {100, 40, 40, 40, 40, 40, 32}},
        {L"reduced first volume", 200, 100, 100, 20, {80, 100, 52}},
        {L"reduction pushes the rest on", 68, 100, 100, 10, {90, 10}},
        {L"empty file", 0, 100, 100, 0, {32}},
    };
    kvtest::ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own folder, named by its label, so its volumes never meet another
        // case's.
        const std::wstring folder = dir.mkdir(c.label) + L"\\";
        const std::string data = Pattern(c.fileSize);
        kvtest::WriteFileBytes(folder + L"f.dat", data);
        TFileSplitter splitter;
        splitter.SetFileName(folder + L"f.dat");
        splitter.SetSize(c.size);
        splitter.SetBufferSize(c.bufferSize);
        splitter.SetReduceFirstSizeBy(c.reduce);
        splitter.Split();
        EXPECT_EQ(VolumeSizes(folder + L"f"), c.volumes);
        EXPECT_EQ(StoredCount(folder + L"f.SPL"), c.volumes.size());
        EXPECT_EQ(Join(folder + L"f.SPL", folder + L"back.dat"), data);
    }
}

TEST(FileSplitter, PropertyWriteRules) {
    TFileSplitter s;
    s.SetSize(100);
    // The first volume must keep at least one data byte past the 32-byte header: 100 - 67 = 33 is
    // accepted, 100 - 68 = 32 is not, and a refused value leaves the one stored before it.
    for (int64_t value : {67, 68, 200}) s.SetReduceFirstSizeBy(value);   // only 67 leaves room
    EXPECT_EQ(s.ReduceFirstSizeBy(), 67);

    s.SetFileName(L"C:\\x\\a.bin");
    EXPECT_EQ(s.SplitFileName(), L"C:\\x\\a.SPL");
    // Once the split name is set by hand, a later SetFileName no longer derives it.
    s.SetSplitFileName(L"C:\\y\\v.SPL");
    s.SetFileName(L"C:\\x\\b.bin");
    EXPECT_EQ(s.SplitFileName(), L"C:\\y\\v.SPL");
}

TEST(FileSplitter, JoinWithoutFileNameWritesXxxBesideTheSet) {
    kvtest::ScratchDir dir;
    const std::string data = Pattern(250);
    TFileSplitter splitter;
    splitter.SetFileName(dir.write(L"sub\\orig.dat", data));
    // The set goes to another folder than the source; that folder is made after the name is set
    // but before Split.
    splitter.SetSplitFileName(dir / L"set\\part.SPL");
    dir.mkdir(L"set");
    splitter.SetSize(100);
    splitter.Split();

    TFileSplitter joiner;
    joiner.SetSplitFileName(dir / L"set\\part.SPL");
    joiner.Join();
    // With no target set, Join takes the split name with extension XXX, in the set's folder rather
    // than beside the original file.
    EXPECT_EQ(joiner.FileName(), dir / L"set\\part.XXX");
    EXPECT_EQ(kvtest::ReadFileBytes(dir / L"set\\part.XXX"), data);
}

TEST(FileSplitter, MissingInputRaisesAndCreatesNothing) {
    kvtest::ScratchDir dir;
    TFileSplitter splitter;
    splitter.SetFileName(dir / L"gone.bin");
    EXPECT_EQ(ErrorOf([&] { splitter.Split(); }), L"Input file '" + dir / L"gone.bin" + L"' does not exist.");
    TFileSplitter joiner;
    joiner.SetSplitFileName(dir / L"gone.SPL");
    EXPECT_EQ(ErrorOf([&] { joiner.Join(); }), L"Input file '" + dir / L"gone.SPL" + L"' does not exist.");
    // Neither failed call may leave a file behind, not even an empty volume or target.
    EXPECT_TRUE(Listing(dir.path()).empty());
}

TEST(FileSplitter, InvalidSettingsAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const wchar_t* label;
        size_t fileSize;
        int64_t size, bufferSize;
        const wchar_t* splitName;   // relative; null = default name
        const wchar_t* expected;    // part of the message
    };
    // 2162624 bytes at size and buffer 33 put one data byte in the first volume, 65534 full
    // volumes after it (65534 * 33 = 2162622), and one more for the last byte: 65536 volumes, one
    // over the 65535 the message names.
    const Case cases[] = {
        {L"size 32", 100, 32, 100, nullptr, L"volume size"},
        {L"size 2^31", 100, 2147483648LL, 100, nullptr, L"volume size"},
        {L"buffer 32", 100, 100, 32, nullptr, L"buffer size"},
        {L"too many volumes", 2162624, 33, 33, nullptr, L"65535"},
        {L"first volume is the file", 100, 40, 40, L"DATA.BIN", L"would overwrite"},
        {L"later volume is the file", 100, 40, 40, L"data.SPL", nullptr},
    };
    kvtest::ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::wstring folder = dir.mkdir(c.label) + L"\\";
        // "data.001" is the second volume of data.SPL.
        const std::wstring source = folder + (c.expected ? L"data.bin" : L"data.001");
        const std::string data = Pattern(c.fileSize);
        kvtest::WriteFileBytes(source, data);
        TFileSplitter splitter;
        splitter.SetFileName(source);
        if (c.splitName) splitter.SetSplitFileName(folder + c.splitName);
        splitter.SetSize(c.size);
        splitter.SetBufferSize(c.bufferSize);
        const std::wstring error = ErrorOf([&] { splitter.Split(); });
        // A null expected marks the case whose source is data.001, itself the second volume of
        // data.SPL; it must be refused as an overwrite too, and DATA.BIN shows the first-volume
        // check ignores case.
        EXPECT_TRUE(Contains(error, c.expected ? c.expected : L"would overwrite")) << error;
        // Only the source remains, so each refusal comes before the first volume is created.
        EXPECT_EQ(Listing(folder).size(), 1u);
        EXPECT_EQ(kvtest::ReadFileBytes(source), data);
    }
}

TEST(FileSplitter, ReductionThatNoLongerFitsIsRefused) {
    kvtest::ScratchDir dir;
    TFileSplitter splitter;
    splitter.SetFileName(dir.write(L"a.bin", Pattern(50)));
    splitter.SetSize(100);
    splitter.SetReduceFirstSizeBy(50);
    splitter.SetSize(60);   // Size is stored without a test; the split checks the pair
    // 100 - 50 left room when the reduction was set, but 60 - 50 = 10 is less than the 32-byte
    // header.
    EXPECT_TRUE(Contains(ErrorOf([&] { splitter.Split(); }), L"no room")) << "first volume would hold no data";
    EXPECT_FALSE(kvtest::PathExists(dir / L"a.SPL"));
}

TEST(FileSplitter, StaleVolumesOfAnEarlierLargerSplitAreRemoved) {
    kvtest::ScratchDir dir;
    const std::wstring source = dir / L"name.bin";
    TFileSplitter splitter;
    splitter.SetFileName(source);
    splitter.SetSize(100);
    kvtest::WriteFileBytes(source, Pattern(300));
    splitter.Split();
    // 300 bytes at size 100 are 68 + 100 + 100 + 32, so four volumes, name.SPL to name.003.
    ASSERT_EQ(VolumeSizes(dir / L"name").size(), 4u);
    // name.009 is not next in the sequence, so it belongs to no set and must survive the later
    // split.
    dir.write(L"name.009", "not part of that set");

    const std::string smaller = Pattern(150);
    kvtest::WriteFileBytes(source, smaller);
    splitter.Split();
    // 150 bytes need only 68 + 82, and VolumeSizes stops at the first missing name, so this also
    // shows name.002 was removed.
    EXPECT_EQ(VolumeSizes(dir / L"name"), (std::vector<size_t>{100, 82}));
    EXPECT_FALSE(kvtest::PathExists(dir / L"name.003"));
    EXPECT_TRUE(kvtest::PathExists(dir / L"name.009"));
    EXPECT_EQ(Join(dir / L"name.SPL", dir / L"back.bin"), smaller);
}

namespace {
// Sets one byte of a file (npos: appends it).
void Change(const std::wstring& file, size_t at, char value) {
    // The whole file is read and written back; at must lie inside the file unless it is npos.
    std::string bytes = kvtest::ReadFileBytes(file);
    if (at == std::string::npos) bytes += value;
    else bytes[at] = value;
    kvtest::WriteFileBytes(file, bytes);
}

// A three-volume set name.SPL, name.001, name.002 of 250 bytes.
std::string MakeSet(const kvtest::ScratchDir& dir) {
    // 250 bytes at size 100 are 68 + 100 + 82.
    const std::string data = Pattern(250);
    TFileSplitter splitter;
    splitter.SetFileName(dir.write(L"name.bin", data));
    splitter.SetSize(100);
    splitter.Split();
    return data;
}
} // namespace

TEST(FileSplitter, JoinOfABrokenSetRaisesAndLeavesNoOutput) {
    struct Case {
        const wchar_t* label;
        void (*breakIt)(const kvtest::ScratchDir&);
        const wchar_t* expected;
    };
    // Each case damages a fresh set in one way; expected is a part of the message Join must raise.
    const Case cases[] = {
        {L"missing middle volume", [](const kvtest::ScratchDir& d) { ::DeleteFileW((d / L"name.001").c_str()); },
         L"Volume 2 of 3"},
        {L"missing last volume", [](const kvtest::ScratchDir& d) { ::DeleteFileW((d / L"name.002").c_str()); },
         L"is missing"},
        {L"empty volume", [](const kvtest::ScratchDir& d) { kvtest::WriteFileBytes(d / L"name.002", ""); },
         L"is empty"},
        {L"wrong signature",
         [](const kvtest::ScratchDir& d) {
             std::string first = kvtest::ReadFileBytes(d / L"name.SPL");
             first[0] = 'X';
             kvtest::WriteFileBytes(d / L"name.SPL", first);
         },
         L"not the first volume"},
        {L"header cut short", [](const kvtest::ScratchDir& d) { kvtest::WriteFileBytes(d / L"name.SPL", "TFile"); },
         L"not the first volume"},
        // Damage only the checksum file beside the set can tell.
        {L"byte of the middle volume", [](const kvtest::ScratchDir& d) { Change(d / L"name.001", 40, 'x'); },
         L"Volume 2 of 3, '"},
        {L"byte appended to the last volume",
         [](const kvtest::ScratchDir& d) { Change(d / L"name.002", std::string::npos, 'x'); }, L"Volume 3 of 3"},
        {L"count lowered to 2", [](const kvtest::ScratchDir& d) { Change(d / L"name.SPL", 30, 2); },
         L"header counts 2 volumes"},
        {L"count lowered, no checksum file",
         [](const kvtest::ScratchDir& d) {
             // Byte 30 is the low byte of the stored count; with the checksum file gone, only the
             // files on disk can contradict it, so the message names name.002 as one past the
             // count.
             Change(d / L"name.SPL", 30, 2);
             ::DeleteFileW((d / L"name.SPL.sha256").c_str());
         },
         L"name.002' follows the last of the 2"},
        {L"count raised to 4", [](const kvtest::ScratchDir& d) { Change(d / L"name.SPL", 30, 4); },
         L"header counts 4 volumes"},
        {L"checksum digit",
         [](const kvtest::ScratchDir& d) {
             const std::wstring sums = d / L"name.SPL.sha256";
             // Swaps one hex digit of the first line's digest for another digit, so the line still
             // parses but no longer matches volume 1.
             Change(sums, 3, kvtest::ReadFileBytes(sums)[3] == '0' ? '1' : '0');
         },
         L"Volume 1 of 3"},
        {L"checksum line broken", [](const kvtest::ScratchDir& d) { Change(d / L"name.SPL.sha256", 64, 'x'); },
         L"is damaged (line 1), so the volumes cannot be checked"},
        {L"checksums of a shorter set",
         [](const kvtest::ScratchDir& d) {
             const std::string sums = kvtest::ReadFileBytes(d / L"name.SPL.sha256");
             // Drops the first line, leaving checksums for two volumes while the set has three.
             kvtest::WriteFileBytes(d / L"name.SPL.sha256", sums.substr(sums.find('\n') + 1));
         },
         L"lists 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A folder per case, so each starts from an untouched set.
        kvtest::ScratchDir dir(c.label);
        MakeSet(dir);
        c.breakIt(dir);
        // A target with known contents: a failed join must neither replace nor truncate it.
        dir.write(L"joined.bin", "an earlier file");
        const auto before = Listing(dir.path());
        TFileSplitter joiner;
        joiner.SetSplitFileName(dir / L"name.SPL");
        joiner.SetFileName(dir / L"joined.bin");
        const std::wstring error = ErrorOf([&] { joiner.Join(); });
        EXPECT_TRUE(Contains(error, c.expected)) << error;
        // The listing taken after the damage must not change, so no temporary file or partial
        // target may remain.
        EXPECT_EQ(Listing(dir.path()), before) << "no temporary or partial output left";
        EXPECT_EQ(kvtest::ReadFileBytes(dir / L"joined.bin"), "an earlier file");
    }
}

TEST(FileSplitter, OneMoreVolumeAfterTheSetIsNamedWhenChecksumsVouchAndFailsTheJoinWithout) {
    kvtest::ScratchDir dir;
    const std::string data = MakeSet(dir);
    // name.004 follows a gap after name.002, so it is not taken for a fourth volume and the join
    // still succeeds.
    dir.write(L"name.004", "after a gap: not part of the set");
    EXPECT_EQ(Join(dir / L"name.SPL", dir / L"back.bin"), data);

    // name.003 follows the last volume directly: with checksums the join succeeds and reports it
    // as StrayVolume; without them the join fails, naming it, before other.bin is created.
    dir.write(L"name.003", "one more");
    TFileSplitter checked;
    checked.SetSplitFileName(dir / L"name.SPL");
    checked.SetFileName(dir / L"checked.bin");
    EXPECT_EQ(checked.Join(), TJoinCheck::Verified);
    EXPECT_EQ(checked.StrayVolume(), dir / L"name.003");
    EXPECT_EQ(kvtest::ReadFileBytes(dir / L"checked.bin"), data);

    ASSERT_TRUE(::DeleteFileW((dir / L"name.SPL.sha256").c_str()));
    TFileSplitter joiner;
    joiner.SetSplitFileName(dir / L"name.SPL");
    joiner.SetFileName(dir / L"other.bin");
    const std::wstring error = ErrorOf([&] { joiner.Join(); });
    EXPECT_TRUE(Contains(error, L"name.003")) << error;
    EXPECT_TRUE(Contains(error, L"count")) << error;
    EXPECT_FALSE(kvtest::PathExists(dir / L"other.bin"));
}

TEST(FileSplitter, JoinRefusesToWriteOverItsOwnVolume) {
    kvtest::ScratchDir dir;
    MakeSet(dir);
    const auto before = VolumeSizes(dir / L"name");
    TFileSplitter joiner;
    joiner.SetSplitFileName(dir / L"name.SPL");
    // NAME.001 differs from name.001 only in case and is still refused.
    joiner.SetFileName(dir / L"NAME.001");
    EXPECT_TRUE(Contains(ErrorOf([&] { joiner.Join(); }), L"would overwrite"));
    EXPECT_EQ(VolumeSizes(dir / L"name"), before);
}

TEST(FileSplitter, SplitCutShortIsNotTakenForAWholeSetAndTheNextSplitRemovesIt) {
    kvtest::ScratchDir dir;
    TFileSplitter splitter;
    splitter.SetFileName(dir.write(L"name.bin", Pattern(350)));
    splitter.SetSize(100);
    // 350 bytes at size 100 need 68 + 100 + 100 + 82, four volumes; throwing when volume 4 is
    // asked for stops the split after three, so the header's count is never filled in.
    splitter.OnNeedDisk = [](uint16_t disk, uint16_t, bool&) {
        if (disk == 4) throw EFileError({L"sSplitCannotOpen", {L"A:\\name.003", L"media gone"}});
    };
    EXPECT_THROW(splitter.Split(), EFileError);
    EXPECT_EQ(StoredCount(dir / L"name.SPL"), 0u);
    ASSERT_EQ(VolumeSizes(dir / L"name").size(), 3u);

    TFileSplitter joiner;
    joiner.SetSplitFileName(dir / L"name.SPL");
    // A count of 0 marks the set as unfinished; Join refuses it without creating the default
    // name.XXX target.
    EXPECT_TRUE(Contains(ErrorOf([&] { joiner.Join(); }), L"did not finish"));
    EXPECT_FALSE(kvtest::PathExists(dir / L"name.XXX"));

    // Every volume of the unfinished set goes, not only those the new one reuses.
    const std::string data = Pattern(60);
    kvtest::WriteFileBytes(dir / L"name.bin", data);
    splitter.OnNeedDisk = nullptr;
    splitter.Split();
    // 60 bytes fit in one volume of 32 + 60 = 92, and VolumeSizes finding only name.SPL shows
    // name.001 and name.002 were removed.
    EXPECT_EQ(VolumeSizes(dir / L"name"), (std::vector<size_t>{92}));
    EXPECT_EQ(Join(dir / L"name.SPL", dir / L"back.bin"), data);
}

TEST(FileSplitter, VolumeSizesChosenPerVolumeGiveAWholeSet) {
    kvtest::ScratchDir dir;
    const std::string data = Pattern(300);
    TFileSplitter splitter;
    splitter.SetFileName(dir.write(L"name.bin", data));
    splitter.SetSize(100);
    std::vector<std::pair<int, int>> asked;   // disk, count
    bool once = true;
    // The handler gets the volume number and the count planned at the start: 4 for 300 bytes at
    // size 100 (68 + 100 + 100 + 32). goOn = false asks for the same volume again, and a buffer
    // size set here applies from that volume on.
    splitter.OnNeedDisk = [&](uint16_t disk, uint16_t count, bool& goOn) {
        asked.emplace_back(disk, count);
        if (disk == 2 && once) {   // not ready: the same volume is asked for again
            once = false;
            goOn = false;
            return;
        }
        goOn = true;
        if (disk == 2) splitter.SetBufferSize(30);
        if (disk == 3) splitter.SetBufferSize(500);   // at most Size
    };
    splitter.Split();
    // 68 + 30 + 100 + 100 + 2 = 300: volume 2 follows the buffer of 30, the buffer of 500 is held
    // to Size 100, and the extra volume makes five while the handler still heard 4.
    EXPECT_EQ(VolumeSizes(dir / L"name"), (std::vector<size_t>{100, 30, 100, 100, 2}));
    EXPECT_EQ(StoredCount(dir / L"name.SPL"), 5u);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}));
    EXPECT_EQ(Join(dir / L"name.SPL", dir / L"back.bin"), data);
}

TEST(FileSplitter, JoinCancelledByTheHandlerRaisesAndLeavesNoOutput) {
    kvtest::ScratchDir dir;
    MakeSet(dir);
    TFileSplitter joiner;
    joiner.SetSplitFileName(dir / L"name.SPL");
    std::vector<std::pair<int, int>> asked;
    joiner.OnNeedDisk = [&](uint16_t disk, uint16_t count, bool& goOn) {
        asked.emplace_back(disk, count);
        goOn = disk < 3;
    };
    EXPECT_TRUE(Contains(ErrorOf([&] { joiner.Join(); }), L"cancelled"));
    // Volume 1 is asked for with count 0, before its header is read; later requests carry 3, and
    // refusing volume 3 cancels the join.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 0}, {2, 3}, {3, 3}}));
    EXPECT_FALSE(kvtest::PathExists(dir / L"name.XXX"));
    EXPECT_EQ(Listing(dir.path()).size(), 5u) << "the file, three volumes and their checksums";
}

TEST(FileSplitter, FilesBesideAFirstVolumeThatWasNoSetAreKept) {
    kvtest::ScratchDir dir;
    // Both files exist before the split; name.SPL has no signature, so it is replaced, and
    // name.001 is not taken for a volume of an earlier set and is left as it was.
    dir.write(L"name.SPL", "someone's own file");
    dir.write(L"name.001", "someone's other file");
    TFileSplitter splitter;
    splitter.SetFileName(dir.write(L"name.bin", Pattern(60)));
    splitter.SetSize(100);
    splitter.Split();
    EXPECT_EQ(kvtest::ReadFileBytes(dir / L"name.001"), "someone's other file");
    TFileSplitter joiner;
    joiner.SetSplitFileName(dir / L"name.SPL");
    EXPECT_EQ(joiner.Join(), TJoinCheck::Verified);
    // 60 bytes make one volume, so name.001 is one past the count; the checksums still vouch, and
    // Join only reports it.
    EXPECT_EQ(joiner.StrayVolume(), dir / L"name.001") << "one volume more than the count";
    EXPECT_EQ(kvtest::ReadFileBytes(dir / L"name.001"), "someone's other file");
}
