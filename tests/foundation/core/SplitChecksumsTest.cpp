// The checksum file of a split set and the join's checks against it; a fuzz
// run over damaged sets made by the real Split.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "SplitTestSupport.h"
#include "core/FileSplitter.h"
#include "core/SplitChecksums.h"
#include "core/Strings.h"
#include "support/TestSupport.h"

using kv::EFileError;
using kv::TFileSplitter;
using kv::TJoinCheck;
using splittest::ErrorOf;
using splittest::Listing;

namespace {

// A single Add over all the bytes, as the reference for the split set.
std::string Digest(const std::string& bytes) {
    kv::Sha256 sum;
    sum.Add(bytes.data(), bytes.size());
    return sum.HexDigest();
}

std::string Random(std::mt19937& rng, size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

// Lines splits at '\n' and keeps any '\r'. A trailing newline adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

// The volumes and the checksum file are written beside the source file.
void Split(const std::wstring& file, int64_t size) {
    TFileSplitter splitter;
    splitter.SetFileName(file);
    splitter.SetSize(size);
    splitter.Split();
}

} // namespace

// These are the standard SHA-256 values of "" and "abc". Adding in two pieces must give the same
// digest as one Add.
TEST(SplitChecksums, Sha256OfKnownTexts) {
    EXPECT_EQ(Digest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Digest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    kv::Sha256 pieces;
    pieces.Add("ab", 2);
    pieces.Add("c", 1);
    EXPECT_EQ(pieces.HexDigest(), Digest("abc"));
}

// 250 bytes at 100 per volume give name.SPL, name.001 and name.002. The checksum file lists each
// volume in order and then the original file, each as the digest, two blanks and the file name.
TEST(SplitChecksums, SplitWritesOneLinePerVolumeAndOneForTheFile) {
    kvtest::ScratchDir dir;
    const std::string data(250, 'k');
    Split(dir.write(L"name.bin", data), 100);
    const std::vector<std::string> lines = Lines(kvtest::ReadFileBytes(dir / L"name.SPL.sha256"));
    const std::string expected[] = {
        Digest(kvtest::ReadFileBytes(dir / L"name.SPL")) + "  name.SPL",
        Digest(kvtest::ReadFileBytes(dir / L"name.001")) + "  name.001",
        Digest(kvtest::ReadFileBytes(dir / L"name.002")) + "  name.002",
        Digest(data) + "  name.bin",
    };
    EXPECT_EQ(lines, std::vector<std::string>(std::begin(expected), std::end(expected)));
}

// With the checksum file present and matching, Join returns Verified. With the file deleted, Join
// still writes the same bytes but returns Unverified.
TEST(SplitChecksums, JoinSaysWhetherItCouldCheckTheSet) {
    kvtest::ScratchDir dir;
    const std::string data(250, 'v');
    Split(dir.write(L"name.bin", data), 100);
    TFileSplitter joiner;
    joiner.SetSplitFileName(dir / L"name.SPL");
    joiner.SetFileName(dir / L"a.bin");
    EXPECT_EQ(joiner.Join(), TJoinCheck::Verified);
    EXPECT_EQ(kvtest::ReadFileBytes(dir / L"a.bin"), data);

    ASSERT_TRUE(::DeleteFileW((dir / L"name.SPL.sha256").c_str()));
    joiner.SetFileName(dir / L"b.bin");
    EXPECT_EQ(joiner.Join(), TJoinCheck::Unverified);
    EXPECT_EQ(kvtest::ReadFileBytes(dir / L"b.bin"), data);
}

// Sets made by the real Split, then damaged one or two ways at random.
// Every join either fails with a message, leaving the target as it was, or
// gives exactly the original bytes; only a set whose checksum file is gone
// may join unchecked, and the join says so.
TEST(SplitChecksums, FuzzedSetsNeverJoinIntoAWrongFileThatPassesAsChecked) {
    // The fixed seed makes every round's data and damage the same on each run.
    std::mt19937 rng(20240617);
    // kDamages is the number of damage kinds, so rng() % kDamages picks one of them.
    enum Damage {
        HeaderByte, CountChange, CutVolume, AppendToVolume, FlipVolumeByte, DeleteVolume, ExtraVolume,
        FarVolume, SwapVolumes, SumsByte, SumsLineGone, SumsCut, SumsGone, kDamages
    };
    int failed = 0, verified = 0, unchecked = 0;
    kvtest::ScratchDir root;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Each round works in its own numbered folder, so no damage reaches another round.
        const std::wstring dir = root.mkdir(std::to_wstring(round)) + L"\\";
        // Data runs from 0 to 699 bytes, split into volumes of 40 to 239 bytes.
        const std::string data = Random(rng, rng() % 700);
        kvtest::WriteFileBytes(dir + L"data.bin", data);
        Split(dir + L"data.bin", 40 + rng() % 200);
        const std::vector<std::wstring> volumes = splittest::VolumeFiles(dir + L"data");
        const std::wstring sums = dir + L"data.SPL.sha256";
        // pick may return the same volume twice, or a volume an earlier damage deleted.
        auto pick = [&] { return volumes[rng() % volumes.size()]; };
        auto edit = [&](const std::wstring& file, auto change) {
            // A file already deleted by an earlier damage is left alone.
            if (!kvtest::PathExists(file)) return;
            std::string bytes = kvtest::ReadFileBytes(file);
            change(bytes);
            kvtest::WriteFileBytes(file, bytes);
        };
        bool sumsGone = false;
        const int damages = 1 + static_cast<int>(rng() % 2);
        for (int d = 0; d < damages; ++d) {
            switch (static_cast<Damage>(rng() % kDamages)) {
            // XOR with a value from 1 to 255 always changes the chosen byte among the first 32 of
            // the first volume.
            case HeaderByte: edit(volumes[0], [&](std::string& b) { if (b.size() >= 32) b[rng() % 32] ^= static_cast<char>(1 + rng() % 255); }); break;
            // Byte 30 of the first volume moves up or down by one.
            case CountChange: edit(volumes[0], [&](std::string& b) { if (b.size() >= 32) b[30] = static_cast<char>(b[30] + (rng() % 2 ? 1 : -1)); }); break;
            case CutVolume: edit(pick(), [&](std::string& b) { b.resize(b.empty() ? 0 : rng() % b.size()); }); break;
            case AppendToVolume: edit(pick(), [&](std::string& b) { b += Random(rng, 1 + rng() % 20); }); break;
            case FlipVolumeByte: edit(pick(), [&](std::string& b) { if (!b.empty()) b[rng() % b.size()] ^= 0x20; }); break;
            case DeleteVolume: ::DeleteFileW(pick().c_str()); break;
            case ExtraVolume: {
                wchar_t ext[8];
                // The new volume's three-digit number is the count of files VolumeFiles returned.
                swprintf(ext, 8, L"%03u", static_cast<unsigned>(volumes.size()));
                kvtest::WriteFileBytes(dir + L"data." + ext, Random(rng, 1 + rng() % 50));
                break;
            }
            // A volume numbered 900 lies far beyond any set made here, and the fuzz test expects
            // it to leave the set whole.
            case FarVolume: kvtest::WriteFileBytes(dir + L"data.900", "far away"); break;
            case SwapVolumes: {
                const std::wstring a = pick(), b = pick();
                // The swap is skipped when either file has already been deleted.
                if (!kvtest::PathExists(a) || !kvtest::PathExists(b)) break;
                const std::string ab = kvtest::ReadFileBytes(a), bb = kvtest::ReadFileBytes(b);
                kvtest::WriteFileBytes(a, bb);
                kvtest::WriteFileBytes(b, ab);
                break;
            }
            // XOR with a value from 1 to 127 always changes the chosen byte of the checksum file.
            case SumsByte: edit(sums, [&](std::string& b) { if (!b.empty()) b[rng() % b.size()] ^= static_cast<char>(1 + rng() % 127); }); break;
            // The first line is removed, or the whole file when it has no newline.
            case SumsLineGone: edit(sums, [&](std::string& b) {
                const size_t end = b.find('\n');
                b.erase(0, end == std::string::npos ? b.size() : end + 1);
            }); break;
            case SumsCut: edit(sums, [&](std::string& b) { b.resize(b.empty() ? 0 : rng() % b.size()); }); break;
            // sumsGone marks the only damage after which an unchecked join is allowed.
            case SumsGone: ::DeleteFileW(sums.c_str()); sumsGone = true; break;
            // kDamages is never drawn; the case lets the switch cover every value of the enum.
            case kDamages: break;
            }
        }
        // The target already exists, so the test can tell whether a failed join left it as it was.
        kvtest::WriteFileBytes(dir + L"joined.bin", "an earlier file");
        // The folder listing taken now is compared after a failed join, so any file the join left
        // behind shows up.
        const auto before = Listing(dir);
        TFileSplitter joiner;
        joiner.SetSplitFileName(dir + L"data.SPL");
        joiner.SetFileName(dir + L"joined.bin");
        // check starts as Unverified, so a join that fails leaves no Verified behind.
        TJoinCheck check = TJoinCheck::Unverified;
        // An empty error means Join completed; otherwise it holds the message of the failure.
        const std::wstring error = ErrorOf([&] { check = joiner.Join(); });
        if (!error.empty()) {
            ++failed;
            EXPECT_EQ(kvtest::ReadFileBytes(dir + L"joined.bin"), "an earlier file") << kv::WideToUtf8(error);
            EXPECT_EQ(Listing(dir), before) << kv::WideToUtf8(error);
        } else if (check == TJoinCheck::Verified) {
            ++verified;
            EXPECT_EQ(kvtest::ReadFileBytes(dir + L"joined.bin"), data) << "a wrong file passed as checked";
        } else {
            ++unchecked;
            EXPECT_TRUE(sumsGone) << "unchecked although the set has its checksum file";
        }
    }
    // The counts show the fuzz reached each outcome, not only the failures.
    EXPECT_GT(failed, 200);
    EXPECT_GT(verified, 0) << "damage that leaves the set whole (a far volume) still joins";
    EXPECT_GT(unchecked, 0);
}
