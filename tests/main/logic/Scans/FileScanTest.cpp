/*
 * Runs TFileScanner over real scratch trees and checks the rows it leaves in a TScanResult. The
 * tests cover junk classification through masks and protected folders, stopping through the
 * KeepGoing callback, an exception thrown from the Found callback, overlapping roots, broken
 * shortcuts and empty folders. Each scan clears the rows of the previous one. Other tests check
 * the text and sign that ScanEndNotice picks from a summary. The rest cover the result model:
 * totals by safety, stable size sorting, a group compared by its total, and TFileStore keeping
 * records in place with shared folder text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "core/Language.h"
#include "core/Strings.h"
#include "logic/FileUtils/Shortcuts.h"
#include "logic/Scans/FileScan.h"
#include "logic/Scans/ScanPaths.h"
#include "support/TestSupport.h"

using namespace kvn;

namespace {

// Every scan in these tests uses the junk masks *.tmp and *.bak. Protected folders are added only
// where a test passes them.
TSafetyRules Rules(std::vector<std::wstring> protectedFolders = {}) {
    return TSafetyRules(std::move(protectedFolders), TJunkMasks(std::vector<std::wstring>{L"*.tmp", L"*.bak"}));
}

// Only the mode is set; every other setting keeps its default.
TScanSettings Junk() {
    TScanSettings s;
    s.Mode = TScanMode::JunkFiles;
    return s;
}

// Sorting the paths makes the comparisons independent of the order in which the walk meets files.
std::vector<std::wstring> Paths(const TScanResult& result) {
    std::vector<std::wstring> out;
    for (const TResultRow& row : result.Rows) out.push_back(row.File->FullPath());
    std::sort(out.begin(), out.end());
    return out;
}

// Only Item.Path is filled in; every other field of the row keeps its default.
TScanPathRow PathRow(const std::wstring& path) {
    TScanPathRow row;
    row.Item.Path = path;
    return row;
}

} // namespace

TEST(FileScan, JunkScanOfARealTree) {
    kvtest::ScratchDir dir;
    dir.write(L"a.tmp", "1");
    dir.write(L"DATA.BAK", "keep");
    dir.write(L"opa11.BAK", "keep");
    dir.write(L"sub\\b.bak", "12");
    dir.write(L"sub\\notes.txt", "x");
    dir.write(L"sub\\deep\\c.TMP", "123");
    dir.write(L"kept\\d.tmp", "4");   // protected below
    TFileClassifier classifier(Junk(), Rules({dir / L"KEPT"}));
    TFileScanner scanner;
    TScanResult result;
    std::vector<std::wstring> shown;
    TScanCallbacks callbacks;
    callbacks.CurrentPath = [&](const std::wstring& folder) { shown.push_back(folder); };
    const TScanSummary s = scanner.Run({dir.path()}, classifier, callbacks, result);
    EXPECT_TRUE(s.Ran);
    EXPECT_FALSE(s.Stopped);
    EXPECT_EQ(s.EntriesMet, 7u);
    EXPECT_EQ(Paths(result), (std::vector<std::wstring>{dir / L"a.tmp", dir / L"sub\\b.bak",
                                                        dir / L"sub\\deep\\c.TMP"}));
    EXPECT_EQ(result.Totals().Wasting, 6u);
    for (const TResultRow& row : result.Rows) EXPECT_EQ(row.File->LastWrite != 0, true);
    // The current folder is reported when it changes, not for every file.
    EXPECT_EQ(std::set<std::wstring>(shown.begin(), shown.end()).size(), 4u);
    EXPECT_LE(shown.size(), 6u);
}

TEST(FileScan, StopAfterNFilesKeepsWhatWasFound) {
    kvtest::ScratchDir dir;
    for (int i = 0; i < 30; ++i) dir.write(L"one\\f" + std::to_wstring(i) + L".tmp", "x");
    dir.write(L"two\\other.tmp", "x");
    TFileClassifier classifier(Junk(), Rules());
    TFileScanner scanner;
    TScanResult result;
    result.AddRow(result.Files.Make(L"C:\\old\\", L"old.tmp"));   // an earlier scan's row goes
    constexpr size_t kStopAfter = 7;
    TScanCallbacks callbacks;
    callbacks.KeepGoing = [&] { return result.Count() < kStopAfter; };
    const TScanSummary s = scanner.Run({dir / L"one", dir / L"two"}, classifier, callbacks, result);
    EXPECT_TRUE(s.Stopped);
    EXPECT_EQ(s.EntriesMet, kStopAfter);
    ASSERT_EQ(result.Count(), kStopAfter);
    for (const TResultRow& row : result.Rows) EXPECT_EQ(std::wstring(row.File->Path), dir / L"one\\");

    // The next scan starts afresh.
    callbacks.KeepGoing = nullptr;
    // With KeepGoing cleared, the whole tree is walked. The count is 31 rather than 38, which
    // shows that the earlier seven rows were replaced, not kept.
    EXPECT_FALSE(scanner.Run({dir / L"one", dir / L"two"}, classifier, callbacks, result).Stopped);
    EXPECT_EQ(result.Count(), 31u);
}

// An error ends the walks: the scan says it failed, and the rows found
// until then stay.
TEST(FileScan, AnErrorEndsTheScanAndKeepsWhatWasFound) {
    kvtest::ScratchDir dir;
    for (int i = 0; i < 6; ++i) dir.write(L"f" + std::to_wstring(i) + L".tmp", "x");
    TFileClassifier classifier(Junk(), Rules());
    TFileScanner scanner;
    TScanResult result;
    TScanCallbacks callbacks;
    callbacks.Found = [&](const TResultRow&) {
        // Run catches the exception. The summary then has Failed set and Stopped clear, the two
        // rows already found stay, and the scanner is no longer busy.
        if (result.Count() == 2) throw std::runtime_error("the disk went away");
    };
    const TScanSummary s = scanner.Run({dir.path()}, classifier, callbacks, result);
    EXPECT_TRUE(s.Failed);
    EXPECT_FALSE(s.Stopped);
    EXPECT_EQ(result.Count(), 2u);
    EXPECT_FALSE(scanner.Busy());
}

// What the page says when a scan is over, and with which sign.
TEST(FileScan, WhatTheEndOfAScanSays) {
    // Loads the English language file so that the notice texts can be compared word for word.
    kv::CurrentLanguage().LoadLanguageFile(kvtest::BuiltProgramFolder() + L"Languages\\english.lng");
    struct TCase {
        bool ran, stopped, failed;
        size_t found;
        TScanMode mode;
        std::optional<TSign> sign;
        const wchar_t* text;
    };
    // With rows found and no stop or error, and also when the scan never ran, there is no notice.
    // Finding nothing gives an information notice that depends on the mode. A stop gives an
    // information notice with the count. An error gives an error notice whether or not Stopped is
    // set.
    const TCase cases[] = {
        {true, false, false, 3, TScanMode::JunkFiles, std::nullopt, L""},
        {true, false, false, 0, TScanMode::JunkFiles, TSign::Information, L"Nothing was found."},
        {true, false, false, 0, TScanMode::DuplicateFiles, TSign::Information, L"Nothing was found."},
        {true, false, false, 0, TScanMode::EmptyFolders, TSign::Information, L"No 'empty folders' found."},
        {true, true, false, 0, TScanMode::JunkFiles, TSign::Information,
         L"The scan was stopped, so the list holds only what was found until then. Items found: 0."},
        {true, true, false, 5, TScanMode::DuplicateFiles, TSign::Information,
         L"The scan was stopped, so the list holds only what was found until then. Items found: 5."},
        {true, true, true, 1, TScanMode::OldFiles, TSign::Error,
         L"The scan stopped on an error, so the list may be incomplete. Items found until then: 1."},
        {true, false, true, 2, TScanMode::LargeFiles, TSign::Error,
         L"The scan stopped on an error, so the list may be incomplete. Items found until then: 2."},
        {true, false, true, 0, TScanMode::EmptyFolders, TSign::Error,
         L"The scan stopped on an error, so the list may be incomplete. Items found until then: 0."},
        {false, false, false, 0, TScanMode::JunkFiles, std::nullopt, L""},
    };
    for (const TCase& c : cases) {
        // Cases without a notice have an empty text, so the trace label is empty for them.
        SCOPED_TRACE(kv::WideToUtf8(c.text));
        TScanSummary summary;
        summary.Ran = c.ran;
        summary.Stopped = c.stopped;
        summary.Failed = c.failed;
        const std::optional<TNotice> notice = ScanEndNotice(summary, c.found, c.mode);
        ASSERT_EQ(notice.has_value(), c.sign.has_value());
        if (!notice) continue;
        EXPECT_EQ(notice->sign, *c.sign);
        EXPECT_EQ(notice->text, c.text);
    }
}

TEST(FileScan, OverlappingPathsGiveEachFileOnce) {
    kvtest::ScratchDir dir;
    dir.write(L"a.tmp");
    dir.write(L"Sub\\b.tmp");
    dir.write(L"Sub\\Deep\\c.tmp");
    // Four roots name overlapping folders with different letter cases and with or without a
    // trailing backslash. ScanRoots must reduce them so that each of the three files is listed
    // once.
    const std::vector<TScanPathRow> rows = {PathRow(dir / L"Sub\\Deep"), PathRow(dir / L"SUB"),
                                            PathRow(kv::ExcludeTrailingBackslash(dir.path())),
                                            PathRow(dir / L"sub\\")};
    TFileClassifier classifier(Junk(), Rules());
    TFileScanner scanner;
    TScanResult result;
    scanner.Run(ScanRoots(rows, TRootFilter::FixedOnly), classifier, {}, result);
    std::vector<std::wstring> found = Paths(result);
    // ScanPathKey is applied to both sides so that the check ignores the letter case the walk
    // happens to report.
    for (auto& p : found) p = ScanPathKey(p);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::wstring>{ScanPathKey(dir / L"a.tmp"), ScanPathKey(dir / L"sub\\b.tmp"),
                                                ScanPathKey(dir / L"sub\\deep\\c.tmp")}));
}

// Four shortcuts are checked. app.lnk points to an existing file, folder.lnk to an existing
// folder, gone.lnk to a missing file, and damaged.lnk is not a shortcut at all. Only gone.lnk is
// listed, and its Target is compared regardless of letter case.
TEST(FileScan, BrokenShortcutScanWithRealShortcuts) {
    kvtest::ScratchDir dir;
    const std::wstring app = dir.write(L"Apps\\app.exe", "MZ");
    const std::wstring apps = kv::ExcludeTrailingBackslash(dir / L"Apps");
    const std::wstring gone = dir / L"Apps\\gone.exe";
    dir.mkdir(L"Links");
    ASSERT_TRUE(SetShortcutTarget(dir / L"Links\\app.lnk", app, L""));
    ASSERT_TRUE(SetShortcutTarget(dir / L"Links\\folder.lnk", apps, L""));
    ASSERT_TRUE(SetShortcutTarget(dir / L"Links\\gone.lnk", gone, L"-x"));
    dir.write(L"Links\\damaged.lnk", "not a shortcut");
    TScanSettings s;
    s.Mode = TScanMode::BrokenLinks;
    TFileClassifier classifier(s, Rules());
    TFileScanner scanner;
    TScanResult result;
    scanner.Run({dir.path()}, classifier, {}, result);
    ASSERT_EQ(result.Count(), 1u);
    EXPECT_EQ(result.Rows[0].File->FullPath(), dir / L"Links\\gone.lnk");
    EXPECT_TRUE(kv::SameText(result.Rows[0].File->Target(), gone)) << std::wstring(result.Rows[0].File->Target());
}

TEST(FileScan, EmptyFolderScan) {
    kvtest::ScratchDir dir, elsewhere(L"target");
    // The listed folders are B, which is inside A; E, which is inside D next to a file; and F,
    // inside the protected Kept. F is listed but rated Critical. Neither Walk, which holds a
    // folder link, nor Inner, which is reachable only through that link, is listed.
    dir.mkdir(L"A\\B");                    // B is listed, A (holding only B) is not
    dir.mkdir(L"C\\Hidden");               // C is not empty; its hidden folder is left alone
    ::SetFileAttributesW((dir / L"C\\Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
    dir.write(L"D\\file.txt");
    dir.mkdir(L"D\\E");
    dir.mkdir(L"Kept\\F");
    elsewhere.mkdir(L"Inner");              // reachable only through the link
    dir.mkdir(L"Walk");
    const bool linked = kvtest::MakeDirLink(dir / L"Walk\\Link", elsewhere.path());

    TFileScanner scanner;
    TScanResult result;
    const TSafetyRules rules = Rules({dir / L"Kept"});
    const TScanSummary s = scanner.RunEmptyFolders({dir.path()}, rules, {}, result);
    EXPECT_FALSE(s.Stopped);
    EXPECT_EQ(Paths(result), (std::vector<std::wstring>{dir / L"A\\B", dir / L"D\\E", dir / L"Kept\\F"}));
    for (const TResultRow& row : result.Rows) {
        // Rows for folders leave Name empty and keep the whole folder path in Path.
        EXPECT_TRUE(row.File->Name.empty());
        EXPECT_EQ(row.File->Safety, row.File->Path == dir / L"Kept\\F" ? TSafety::Critical : TSafety::Safe);
    }
    if (linked) kvtest::RemoveDirLink(dir / L"Walk\\Link");
    EXPECT_TRUE(linked) << "no folder link could be made here";

    // Stop: what was found so far.
    int asked = 0;
    TScanCallbacks callbacks;
    // KeepGoing answers false on its third call, so the scan stops with at most two rows.
    callbacks.KeepGoing = [&] { return ++asked < 3; };
    EXPECT_TRUE(scanner.RunEmptyFolders({dir.path()}, rules, callbacks, result).Stopped);
    EXPECT_LE(result.Count(), 2u);
}

TEST(ScanResultModel, TotalsAndSizeOrder) {
    TScanResult result;
    auto add = [&](uint64_t size, TSafety safety, bool hidden = false) {
        TFile& f = result.Files.Make(L"C:\\x\\", L"f" + std::to_wstring(result.Count()));
        f.Size = size;
        f.Safety = safety;
        result.AddRow(f).Hidden = hidden;
    };
    // Hidden rows are left out of Shown and Wasting but counted in All and in the safety totals.
    // Shown counts 4 rows. Wasting is 5 GiB + 10 + 10 + 1, All adds the hidden 7, and Safe is 5
    // GiB + 10 + 1.
    add(5ull << 30, TSafety::Safe);   // 5 GiB counts as 5 GiB
    add(10, TSafety::Warning);
    add(7, TSafety::Critical, true);
    add(10, TSafety::Safe);
    add(1, TSafety::Safe);
    const TResultTotals t = result.Totals();
    EXPECT_EQ(t.Shown, 4u);
    EXPECT_EQ(t.Wasting, (5ull << 30) + 21);
    EXPECT_EQ(t.All, (5ull << 30) + 28);
    EXPECT_EQ(t.Safe, (5ull << 30) + 11);
    EXPECT_EQ(t.Warning, 10u);
    EXPECT_EQ(t.Critical, 7u);

    auto names = [&] {
        std::wstring s;
        for (const TResultRow& row : result.Rows) s += std::wstring(row.File->Name) + L" ";
        return s;
    };
    // The ascending sizes are 1, 7, 10, 10 and 5 GiB. f1 stays ahead of f3 in both directions
    // because the sort keeps the order of equal sizes.
    result.SortBySize(true);
    EXPECT_EQ(names(), L"f4 f2 f1 f3 f0 ");   // equal sizes keep their order
    result.SortBySize(false);
    EXPECT_EQ(names(), L"f0 f1 f3 f2 f4 ");

    // A duplicate group sorts by its total; equal keys compare equal both ways.
    TFile& group = result.Files.Make(L"C:\\x\\", L"g");
    TFile& single = result.Files.Make(L"C:\\x\\", L"s");
    result.Files.ExtraOf(group).Count = 2;
    result.Files.ExtraOf(group).TotalSize = 100;
    group.Size = 1;
    single.Size = 100;
    // The group's Size of 1 is ignored and its TotalSize of 100 is used, so a single file of 100
    // compares equal to it and a file of 99 compares smaller.
    EXPECT_EQ(CompareBySize(group, single), 0);
    EXPECT_EQ(CompareBySize(single, group), 0);
    single.Size = 99;
    EXPECT_EQ(CompareBySize(single, group), -1);
    EXPECT_EQ(CompareBySize(group, single), 1);
}

TEST(ScanResultModel, StoreKeepsRecordsInPlaceAndSharesFolderTexts) {
    TFileStore store;
    std::vector<TFile*> made;
    // The folder changes every 100 files, giving 30 folders. The pointers in made must stay valid
    // while the store keeps growing.
    for (int i = 0; i < 3000; ++i) {
        const std::wstring folder = L"C:\\folder" + std::to_wstring(i / 100) + L"\\";
        TFile& f = store.Make(folder, L"file" + std::to_wstring(i) + L".tmp");
        f.Size = static_cast<uint64_t>(i);
        made.push_back(&f);
    }
    EXPECT_EQ(store.Count(), 3000u);
    for (int i = 0; i < 3000; ++i) {
        EXPECT_EQ(made[i]->Size, static_cast<uint64_t>(i));
        EXPECT_EQ(made[i]->FullPath(), L"C:\\folder" + std::to_wstring(i / 100) + L"\\file" + std::to_wstring(i) + L".tmp");
    }
    // Records made with the same folder text share one stored copy, as the equal data pointers
    // show, and each new folder gets its own copy.
    EXPECT_EQ(made[0]->Path.data(), made[99]->Path.data());
    EXPECT_NE(made[99]->Path.data(), made[100]->Path.data());
    const std::wstring big(100000, L'x');   // longer than a text block
    // A text longer than a block must still come back whole.
    EXPECT_EQ(std::wstring(store.Keep(big)), big);
    EXPECT_EQ(std::wstring(made[2999]->Name), L"file2999.tmp");
    EXPECT_EQ(store.Make(L"", L"").FullPath(), L"");
}
