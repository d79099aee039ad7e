/*
 * Tests the scan-path logic: which drive letters count as fixed roots, how a typed path is
 * normalized and keyed, and which ticked rows become the roots a scan walks. Row builds a
 * TScanPathRow from a path and its flags. FixedDrivesFromCToZ passes a fake drive-type lookup, so
 * its results do not depend on the test machine's drives. Normalize makes a real folder with a
 * long name so that the system can report a short name for it.
 */
#include <gtest/gtest.h>

#include <map>

#include "logic/Scans/ScanPaths.h"
#include "support/TestSupport.h"

using namespace kvn;

namespace {
TScanPathRow Row(const wchar_t* path, bool checked = true, bool notFixed = false) {
    TScanPathRow row;
    row.Item.Path = path;
    row.Item.NotFixed = notFixed;
    row.Checked = checked;
    return row;
}
} // namespace

TEST(ScanPaths, FixedDrivesFromCToZ) {
    // A and B are marked fixed but are expected to be missing from the result, so only C to Z are
    // looked at. E, F and N show that CD-ROM, removable and network drives are left out. A letter
    // missing from the map reports DRIVE_NO_ROOT_DIR.
    const std::map<wchar_t, UINT> types{{L'A', DRIVE_FIXED},   {L'B', DRIVE_FIXED},     {L'C', DRIVE_FIXED},
                                        {L'D', DRIVE_FIXED},   {L'E', DRIVE_CDROM},     {L'F', DRIVE_REMOVABLE},
                                        {L'N', DRIVE_REMOTE},  {L'Z', DRIVE_FIXED}};
    auto fake = [&](const std::wstring& root) {
        auto it = types.find(root[0]);
        return it == types.end() ? static_cast<UINT>(DRIVE_NO_ROOT_DIR) : it->second;
    };
    EXPECT_EQ(FixedDriveRoots(fake), (std::vector<std::wstring>{L"C:\\", L"D:\\", L"Z:\\"}));

    TScanPathList list;
    // SetAllFixedDrives replaces this C:\kvtest row instead of adding to it, which is why three
    // rows remain and not four.
    list.AddFolder(L"C:\\kvtest");
    list.SetAllFixedDrives(fake);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Rows()[0].Item.Path, L"C:\\");
    EXPECT_EQ(list.Rows()[2].Item.Id, 104);
    for (const TScanPathRow& row : list.Rows()) EXPECT_TRUE(row.Checked);
    list.Remove(7);
    list.Remove(1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Rows()[1].Item.Path, L"Z:\\");
}

TEST(ScanPaths, Normalize) {
    EXPECT_EQ(NormalizeScanPath(L"C:"), L"C:\\");
    EXPECT_EQ(NormalizeScanPath(L"C:\\"), L"C:\\");
    // The "none\.." step is collapsed away, and a trailing backslash is added to every path that
    // is accepted.
    EXPECT_EQ(NormalizeScanPath(L"C:\\kvtest\\none\\..\\other"), L"C:\\kvtest\\other\\");
    EXPECT_EQ(NormalizeScanPath(L"C:\\kvtest\\a/b\\"), L"C:\\kvtest\\a\\b\\");
    EXPECT_EQ(NormalizeScanPath(L"\\\\srv\\share"), L"\\\\srv\\share\\");
    // Both fully relative and drive-relative paths give the empty string, which marks a rejected
    // path. Empty input gives the same result.
    EXPECT_EQ(NormalizeScanPath(L"relative\\x"), L"");
    EXPECT_EQ(NormalizeScanPath(L"C:relative"), L"");
    EXPECT_EQ(NormalizeScanPath(L""), L"");
    // ScanPathKey folds letter case beyond ASCII as well, so "ä" and "Ä" give the same key.
    EXPECT_EQ(ScanPathKey(L"C:\\Kvtest\\\u00e4\\"), ScanPathKey(L"c:\\KVTEST\\\u00c4\\"));

    // A short (8.3) name becomes the long one.
    kvtest::ScratchDir dir;
    const std::wstring longFolder = dir.mkdir(L"A rather long folder name");
    wchar_t shortPath[MAX_PATH] = {};
    // A result of 0 means no short name was obtained, and then there is nothing to compare, so the
    // test stops here.
    const DWORD n = ::GetShortPathNameW(longFolder.c_str(), shortPath, MAX_PATH);
    ASSERT_GT(n, 0u);
    // The keys are compared rather than the texts, so the letter case of the long name that comes
    // back does not matter.
    EXPECT_EQ(ScanPathKey(NormalizeScanPath(shortPath)), ScanPathKey(longFolder + L"\\"));
}

// Each file is met once: a ticked path equal to or under another is not walked.
TEST(ScanPaths, RootsSkipPathsCoveredByOthers) {
    const std::vector<TScanPathRow> rows = {
        Row(L"C:\\kvtest\\A\\sub"),         // under the next one
        Row(L"c:\\kvtest\\a\\"),
        Row(L"C:\\KVTEST\\A"),              // the same as the one before
        Row(L"C:\\kvtest\\AB"),             // same letters, another folder
        Row(L"C:\\kvtest", false),          // not ticked: covers nothing
        Row(L"\\\\srv\\share\\x", true, true),
        Row(L"C:\\kvtest\\B\\..\\C\\"),
    };
    // FixedOnly drops the NotFixed share row. Each root that is kept keeps the spelling of its own
    // row. The "sub" row is dropped even though it comes before the row that covers it.
    EXPECT_EQ(ScanRoots(rows, TRootFilter::FixedOnly),
              (std::vector<std::wstring>{L"c:\\kvtest\\a\\", L"C:\\kvtest\\AB\\", L"C:\\kvtest\\C\\"}));
    EXPECT_EQ(ScanRoots(rows, TRootFilter::All),
              (std::vector<std::wstring>{L"c:\\kvtest\\a\\", L"C:\\kvtest\\AB\\", L"\\\\srv\\share\\x\\",
                                         L"C:\\kvtest\\C\\"}));
    // A drive covers everything on it, whichever row comes first.
    EXPECT_EQ(ScanRoots({Row(L"C:\\kvtest\\A"), Row(L"c:")}, TRootFilter::FixedOnly),
              (std::vector<std::wstring>{L"c:\\"}));
    // A row that is not ticked and stands alone gives no roots at all.
    EXPECT_TRUE(ScanRoots({Row(L"C:\\kvtest", false)}, TRootFilter::All).empty());
}
