/*
 * Tests TFileClassifier, which takes TScanSettings with a mode plus TSafetyRules and decides
 * whether a directory entry is a finding and how safe it is to remove. It also tests the helpers
 * for size thresholds, ages, the old-file cut-off and path roots. Rules builds the protected
 * folders and junk masks. Entry fills a WIN32_FIND_DATAW with a size split into halves and two
 * file times. LocalTime gives the UTC file time of a local moment. Broken-shortcut checks go
 * through a TShortcutProbe, here backed by FakeSystem maps that log every path whose state is
 * asked for.
 */
#include <gtest/gtest.h>

#include <map>

#include "logic/Scans/Classify.h"

using namespace kvn;

namespace {

constexpr uint64_t kGiB = 1ull << 30;

// By default the junk masks are "*.bak", "*.tmp" and "*.dll". Passing {} gives an empty junk list.
TSafetyRules Rules(std::vector<std::wstring> junk = {L"*.bak", L"*.tmp", L"*.dll"}) {
    return TSafetyRules(MainProtectedFolders(L"C:\\Windows", L"D:\\Keelhaven\\"), TJunkMasks(junk));
}

WIN32_FIND_DATAW Entry(uint64_t size = 0, FILETIME access = {}, FILETIME write = {}) {
    WIN32_FIND_DATAW fd{};
    // The size is split into two DWORDs. For example, 4 GiB gives a high half of 1 and a low half
    // of 0.
    fd.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    fd.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    fd.ftLastAccessTime = access;
    fd.ftLastWriteTime = write;
    return fd;
}

// The UTC file time of a local moment.
FILETIME LocalTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    SYSTEMTIME st{static_cast<WORD>(y), static_cast<WORD>(mo), 0, static_cast<WORD>(d), static_cast<WORD>(h),
                  static_cast<WORD>(mi), static_cast<WORD>(s), 0};
    FILETIME local{}, utc{};
    EXPECT_TRUE(::SystemTimeToFileTime(&st, &local));
    // SystemTimeToFileTime reads the fields as a local moment, and LocalFileTimeToFileTime then
    // turns that into UTC.
    EXPECT_TRUE(::LocalFileTimeToFileTime(&local, &utc));
    return utc;
}

TScanSettings Mode(TScanMode mode) {
    TScanSettings s;
    s.Mode = mode;
    return s;
}

} // namespace

TEST(ScanClassify, Junk) {
    const struct {
        const wchar_t* folder;
        const wchar_t* name;
        bool found;
    } cases[] = {
        {L"E:\\Data\\", L"DATA.BAK", false},     // this exact name is kept
        {L"E:\\Data\\", L"data.bak", true},
        {L"E:\\Data\\", L"Data.Bak", true},
        {L"E:\\Data\\", L"opa11.bak", false},    // in any letter case
        {L"E:\\Data\\", L"OPA11.BAK", false},
        {L"E:\\Data\\", L"opa111.bak", true},
        {L"E:\\Data\\", L"x.dll", false},        // a junk mask, but critical
        {L"c:\\WINDOWS\\Temp\\", L"a.tmp", false},
        {L"d:\\system keelhaven backups\\", L"a.tmp", false},
        {L"D:\\KEELHAVEN\\Temp\\", L"a.tmp", false},
        {L"F:\\System Keelhaven Recycled\\", L"x.tmp", false},
        {L"E:\\Data\\", L"a.tmp", true},
        {L"E:\\Data\\", L"a.tmp.old", false},
        {L"E:\\Data\\", L"notes.txt", false},
    };
    // Per the table, DATA.BAK is kept only in that exact case, while opa11.bak is kept in any
    // case. x.dll matches a junk mask but is rated critical. Protected folders match without
    // regard to letter case. "a.tmp.old" does not match "*.tmp". Every junk finding is rated Safe.
    TFileClassifier classify(Mode(TScanMode::JunkFiles), Rules());
    for (const auto& c : cases) {
        auto finding = classify.Classify(c.folder, c.name, Entry(5));
        EXPECT_EQ(finding.has_value(), c.found) << c.folder << c.name;
        if (finding) {
            EXPECT_EQ(finding->Safety, TSafety::Safe);
        }
    }
    // With an empty junk list, nothing counts as junk.
    TFileClassifier noList(Mode(TScanMode::JunkFiles), Rules({}));
    EXPECT_FALSE(noList.Classify(L"E:\\Data\\", L"a.tmp", Entry(5)));
    EXPECT_FALSE(noList.Classify(L"E:\\Data\\", L"a", Entry(5)));
}

TEST(ScanClassify, LargeFiles) {
    // The second argument picks the unit as a power of 1024. So 20 in unit 2 is 20971520, 1.5 in
    // unit 1 is 1536, and 4 in unit 3 is 4 GiB. A fraction of a byte (0.7 in unit 0) and a
    // negative value both give 0.
    EXPECT_EQ(LargeFileThreshold(20, 2), 20971520u);
    EXPECT_EQ(LargeFileThreshold(4, 3), 4 * kGiB);
    EXPECT_EQ(LargeFileThreshold(100000, 3), 100000 * kGiB);
    EXPECT_EQ(LargeFileThreshold(1.5, 1), 1536u);
    EXPECT_EQ(LargeFileThreshold(0.7, 0), 0u);
    EXPECT_EQ(LargeFileThreshold(-3, 2), 0u);

    // Only a size strictly above the threshold is large. The comparison uses both halves of the
    // size.
    const struct {
        uint64_t threshold, size;
        bool found;
    } cases[] = {
        {1000, 999, false}, {1000, 1000, false}, {1000, 1001, true},
        {4 * kGiB, 4 * kGiB, false}, {4 * kGiB, 4 * kGiB + 1, true},
        {20971520, 4 * kGiB, true},            // low half 0: still large
        {20971520, 5 * kGiB, true},
        {5 * kGiB, 1 * kGiB + 1, false},       // the low halves alone would say otherwise
    };
    for (const auto& c : cases) {
        TScanSettings s = Mode(TScanMode::LargeFiles);
        s.LargeFileThreshold = c.threshold;
        TFileClassifier classify(s, Rules());
        auto finding = classify.Classify(L"E:\\x\\", L"big.iso", Entry(c.size));
        EXPECT_EQ(finding.has_value(), c.found) << c.threshold << " " << c.size;
        if (finding) {
            TFileStore store;
            // MakeFinding keeps the full 64-bit size of the entry.
            EXPECT_EQ(MakeFinding(store, L"E:\\x\\", L"big.iso", Entry(c.size), finding->Safety).Size, c.size);
        }
    }
    // Every safety level is listed, rated.
    TScanSettings s = Mode(TScanMode::LargeFiles);
    s.LargeFileThreshold = 10;
    TFileClassifier classify(s, Rules());
    // A large file in C:\Windows is Critical. A .log elsewhere is Warning. A name matching a junk
    // mask is Safe.
    EXPECT_EQ(classify.Classify(L"C:\\Windows\\", L"a.log", Entry(11))->Safety, TSafety::Critical);
    EXPECT_EQ(classify.Classify(L"E:\\x\\", L"a.log", Entry(11))->Safety, TSafety::Warning);
    EXPECT_EQ(classify.Classify(L"E:\\x\\", L"a.tmp", Entry(11))->Safety, TSafety::Safe);
}

TEST(ScanClassify, OldFilesUseTheLastAccessTime) {
    // The unit picks days per step: 365 for unit 3 (5 → 1825), 7 for unit 1 (2 → 14), 30 for unit
    // 2 (2.9 → 60, with the fraction dropped). Zero gives 0.
    EXPECT_EQ(OldFileAgeDays(5, 3), 1825);
    EXPECT_EQ(OldFileAgeDays(2, 1), 14);
    EXPECT_EQ(OldFileAgeDays(2.9, 2), 60);
    EXPECT_EQ(OldFileAgeDays(0, 0), 0);

    const kv::TDateTime now = kv::EncodeDateTime(2024, 6, 15, 13, 30);
    TScanSettings s = Mode(TScanMode::OldFiles);
    // Five days before June 15, 13:30, truncated to midnight, gives June 10, 00:00.
    s.OldFileCutoff = OldFileCutoff(now, 5);
    EXPECT_EQ(s.OldFileCutoff, kv::EncodeDateTime(2024, 6, 10));
    TFileClassifier classify(s, Rules());

    const FILETIME recent = LocalTime(2024, 6, 14, 9);
    const FILETIME longAgo = LocalTime(2019, 1, 1);
    // Only the access time decides. An access at or before the cut-off, or no access time at all,
    // makes the file old. An access two seconds after the cut-off keeps it out, however long ago
    // it was written.
    const struct {
        FILETIME access, write;
        bool found;
    } cases[] = {
        {LocalTime(2024, 6, 9, 23, 59, 58), recent, true},
        {LocalTime(2024, 6, 10), recent, true},            // on the cut-off: old
        {LocalTime(2024, 6, 10, 0, 0, 2), longAgo, false},  // written long ago, but used since
        {longAgo, recent, true},                           // written lately, not used since
        {FILETIME{}, recent, true},                        // no access time: old
    };
    for (const auto& c : cases) {
        auto finding = classify.Classify(L"E:\\x\\", L"a.doc", Entry(1, c.access, c.write));
        EXPECT_EQ(finding.has_value(), c.found) << c.access.dwHighDateTime << ":" << c.access.dwLowDateTime;
        if (finding) {
            TFileStore store;   // the date column shows the last-write time
            // The finding's LastWrite holds the write time, even though the age was judged by the
            // access time.
            EXPECT_EQ(MakeFinding(store, L"E:\\x\\", L"a.doc", Entry(1, c.access, c.write), finding->Safety).LastWrite,
                      FileTimeValue(c.write));
        }
    }
}

namespace {
// A system for the broken-shortcut test: drive types, shortcut targets and
// what exists, with a log of the paths looked at.
struct FakeSystem {
    // Any root not listed reports DRIVE_NO_ROOT_DIR, as a missing drive does.
    std::map<std::wstring, UINT> drives{{L"C:\\", DRIVE_FIXED}, {L"F:\\", DRIVE_REMOVABLE},
                                        {L"N:\\", DRIVE_REMOTE}, {L"R:\\", DRIVE_CDROM}};
    std::map<std::wstring, std::wstring> targets;
    // Paths not listed report Missing. R:\setup.exe reports Unknown, so its state cannot be told.
    std::map<std::wstring, TPathState> paths{{L"C:\\Apps", TPathState::Folder},
                                             {L"C:\\Apps\\app.exe", TPathState::File},
                                             {L"R:\\setup.exe", TPathState::Unknown}};
    std::vector<std::wstring> looked;

    TShortcutProbe Probe() {
        TShortcutProbe p;
        p.DriveType = [this](const std::wstring& root) {
            auto it = drives.find(root);
            return it == drives.end() ? static_cast<UINT>(DRIVE_NO_ROOT_DIR) : it->second;
        };
        // operator[] gives an empty target for a shortcut that has no entry in `targets`.
        p.Target = [this](const std::wstring& lnk) { return targets[lnk]; };
        p.State = [this](const std::wstring& path) {
            looked.push_back(path);
            auto it = paths.find(path);
            return it == paths.end() ? TPathState::Missing : it->second;
        };
        return p;
    }
};
} // namespace

TEST(ScanClassify, BrokenShortcuts) {
    const struct {
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* target;
        bool broken;
    } cases[] = {
        {L"C:\\Links\\", L"folder.lnk", L"C:\\Apps", false},            // an existing folder
        {L"C:\\Links\\", L"app.LNK", L"C:\\Apps\\app.exe", false},
        {L"C:\\Links\\", L"gone.lnk", L"C:\\Apps\\gone.exe", true},
        {L"C:\\Links\\", L"nodrive.lnk", L"", false},                   // no file-system target
        {L"C:\\Links\\", L"relative.lnk", L"tools\\gone.exe", false},
        {L"C:\\Links\\", L"lost.lnk", L"X:\\gone.exe", true},           // a drive that is not there
        {L"C:\\Users\\me\\NetHood\\", L"share.lnk", L"C:\\gone", false},
        {L"C:\\Users\\me\\PrintHood\\", L"printer.lnk", L"C:\\gone", false},
        {L"F:\\Links\\", L"stick.lnk", L"C:\\gone.exe", false},         // on a removable drive
        {L"C:\\Links\\", L"usb.lnk", L"F:\\gone.exe", false},           // into a removable drive
        {L"C:\\Links\\", L"unc.lnk", L"\\\\server\\share\\gone.exe", false},   // network share
        {L"C:\\Links\\", L"mapped.lnk", L"N:\\gone.exe", false},        // mapped network drive
        {L"C:\\Links\\", L"cd.lnk", L"R:\\setup.exe", false},           // cannot tell: not broken
        {L"C:\\Links\\", L"gone.txt", L"C:\\Apps\\gone.exe", false},    // not a shortcut
    };
    FakeSystem system;
    // Targets are keyed by the shortcut's full path, folder plus name, as the probe is asked for
    // them.
    for (const auto& c : cases) system.targets[std::wstring(c.folder) + c.name] = c.target;
    TFileClassifier classify(Mode(TScanMode::BrokenLinks), Rules(), system.Probe());
    for (const auto& c : cases) {
        auto finding = classify.Classify(c.folder, c.name, Entry(1234));
        EXPECT_EQ(finding.has_value(), c.broken) << c.folder << c.name;
        if (finding) {
            EXPECT_EQ(finding->Target, c.target);
            EXPECT_EQ(finding->Safety, TSafety::Safe);
        }
    }
    // Network places are never looked at, so an offline share cannot hold the scan up.
    for (const std::wstring& path : system.looked) {
        // rfind with position 0 tests for a prefix. No looked-at path may start with "\\" or with
        // the mapped drive N:.
        EXPECT_NE(path.rfind(L"\\\\", 0), 0u) << path;
        EXPECT_NE(path.rfind(L"N:", 0), 0u) << path;
    }
}

TEST(ScanClassify, PathRoot) {
    // A drive letter becomes upper case with a trailing separator. A share root keeps server and
    // share and gains a trailing separator. A server alone, a relative path and an empty path give
    // an empty root.
    EXPECT_EQ(PathRoot(L"c:\\x\\y"), L"C:\\");
    EXPECT_EQ(PathRoot(L"C:"), L"C:\\");
    EXPECT_EQ(PathRoot(L"\\\\srv\\share\\x"), L"\\\\srv\\share\\");
    EXPECT_EQ(PathRoot(L"\\\\srv\\share"), L"\\\\srv\\share\\");
    EXPECT_EQ(PathRoot(L"\\\\srv"), L"");
    EXPECT_EQ(PathRoot(L"relative\\x"), L"");
    EXPECT_EQ(PathRoot(L""), L"");
}
