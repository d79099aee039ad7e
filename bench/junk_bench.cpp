// Junk scan benchmark over the walk benchmark's tree of 200,000 files:
// - the junk scan with the default junk list (walk, classification, safety
//   rating, findings and result rows, no window) beside a bare
//   FindFirstFileExW walk in the same run; goal at most 1.25 times the walk;
// - a 200,000-row result model (every file a finding) built from entries in
//   memory; goal at most a quarter of the bare walk's time;
// - the memory one finding takes there (its record, its row, its texts, as
//   counted by the allocator below, 16 bytes of heap header per block);
//   goal at most 400 bytes;
// - the result page's list showing 200,000 findings (the window-side fill
//   and the first painting of the rows on screen, their type names and
//   icons asked of the shell); goal at most a quarter of the bare walk;
// - on those 200,000 shown findings with a row selected, a name filter that
//   hides half of them, clearing it, and deleting 100,000 ticked rows as a
//   removal run does (each row walked by index, then the rows gone at once);
//   goal for each at most a quarter of the bare walk;
// - the longest step between two calls of the job's pump in the filter, its
//   clearing and the header sorts (by name, by type) of those 200,000 rows,
//   from the step's start to its end: the longest time the window would not
//   answer; goal under 0.25 s.
// Under Wine every fresh page costs dearly (a first touch is tens of
// microseconds here), so the findings' memory is their time as well.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <new>
#include <string>
#include <vector>

#include "BenchTree.h"
#include "PumpGaps.h"
#include "core/TreeSearchEngine.h"
#include "logic/Results/ResultFilter.h"
#include "logic/Results/TickedRun.h"
#include "logic/Scans/FileScan.h"
#include "logic/Scans/JunkList.h"
#include "logic/UserLists.h"
#include "tools/Results/ResultList.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Layout.h"
#include "ui/Notebook.h"
#include "ui/TreeList.h"

// Every allocation is counted, so the memory of the findings is measured, not guessed.
namespace {
std::atomic<long long> gBytes{0}, gBlocks{0};
constexpr long long kBlockOverhead = 16;   // the heap's own header per block
} // namespace

void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    gBytes += static_cast<long long>(_msize(p));
    ++gBlocks;
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    gBytes -= static_cast<long long>(_msize(p));
    --gBlocks;
    std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

using bench::BareWalk;
using bench::Seconds;

namespace {

constexpr int kRuns = 3;

long long CountedBytes() { return gBytes.load() + gBlocks.load() * kBlockOverhead; }

// The default junk list, as a new lists database seeds it.
kvn::TJunkMasks DefaultJunkMasks() {
    const std::wstring folder = bench::kRoot + L"lists";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    kvn::UserLists lists;
    lists.Open(folder, folder);
    kvn::TJunkMasks masks = kvn::JunkMasksOf(kvn::LoadJunkList(lists.JunkFiles));
    lists.Close();
    return masks;
}

// One directory entry kept in memory for the model build.
struct Entry {
    int folder;
    std::wstring name;
    uint64_t size;
    FILETIME access, write;
};

// Every entry made a finding of the result, as the scan would.
void AddFindings(kvn::TScanResult& result, const std::vector<std::wstring>& folders, const std::vector<Entry>& entries,
                 const kvn::TFileClassifier& classifier) {
    WIN32_FIND_DATAW fd{};
    for (const Entry& e : entries) {
        fd.nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
        fd.nFileSizeLow = static_cast<DWORD>(e.size);
        fd.ftLastAccessTime = e.access;
        fd.ftLastWriteTime = e.write;
        const std::wstring& folder = folders[e.folder];
        if (auto verdict = classifier.Classify(folder, e.name, fd))
            result.AddRow(kvn::MakeFinding(result.Files, folder, e.name, fd, verdict->Safety));
    }
}

struct ListTimes {
    double fill = 1e9, sortByName = 0, sortByType = 0;
    int rows = 0;
    double filter = 0, clear = 0, deleteRows = 0;
    size_t hidden = 0, shownAfterClear = 0, ticked = 0, left = 0, findingsLeft = 0;
    bool selectionKept = false;
    double longestPause = 0;
    const char* longestPauseIn = "";
};

// Steps that ask a job's pump: the longest time between two asks, counted
// from the step's start to its end.
class TPauses {
public:
    std::function<bool()> Pump() {
        return [this] {
            gaps_.Tick();
            return true;
        };
    }
    void Step(const char* name, const std::function<void()>& run) {
        gaps_.Restart();
        run();
        gaps_.Tick();
        if (gaps_.Longest() > longest_) {
            longest_ = gaps_.Longest();
            longestIn_ = name;
        }
    }
    double Longest() const { return longest_; }
    const char* LongestIn() const { return longestIn_; }

private:
    bench::TPumpGaps gaps_;
    double longest_ = 0;
    const char* longestIn_ = "";
};

// Half the bench tree's extensions (".tmp" is two of the ten).
constexpr wchar_t kHalfTheNames[] = L"*.txt;*.dat;*.bak;*.log;*.doc";

// A row from the middle on whose finding the filter keeps.
int KeptRow(const kv::TreeListModel& rows, const kvn::results::TResultFilter& filter) {
    for (int i = rows.Count() / 2; i < rows.Count(); ++i)
        if (const kvn::TFile* f = rows.Row(i).Data<kvn::TFile>(); f && !filter.Hides(*f)) return i;
    return -1;
}

size_t ShownRows(const kv::TreeListModel& rows) {
    size_t shown = 0;
    for (int i = 0; i < rows.Count(); ++i) shown += rows.Row(i).Hidden() ? 0 : 1;
    return shown;
}

// The result page's list on a form of its own: the findings shown as the
// page shows them after a scan, until the rows on screen are painted.
ListTimes TimeResultList(const std::vector<std::wstring>& folders, const std::vector<Entry>& entries,
                         const kvn::TFileClassifier& classifier) {
    using namespace kv::ui;
    Application().Initialize();
    auto* form = new TForm(nullptr);
    form->SetBounds(40, 40, 580, 440);
    const TLayoutItem book[] = {{.name = L"MainNotebook", .make = Make<TNotebook>, .left = 0, .top = 0, .width = 560,
                                 .height = 420, .caption = L"ScanResults"}};
    BuildLayout(*form, book);
    form->Show();
    Application().ProcessMessages();
    ListTimes times;
    {
        kvn::TResultList results(*form);
        TTreeList& list = results.List();
        for (int run = 0; run < kRuns; ++run) {
            results.Clear();
            AddFindings(results.Findings(), folders, entries, classifier);
            times.fill = std::min(times.fill, Seconds([&] {
                results.Show(kvn::TScanMode::JunkFiles);
                ::UpdateWindow(list.Handle());
            }));
            Application().ProcessMessages();
        }
        times.rows = list.Rows().Count();
        TPauses pauses;
        // Header clicks: the sort asks the job's pump between its steps.
        pauses.Step("sort by name", [&] {
            times.sortByName = Seconds([&] {
                list.SortBy(0, true, pauses.Pump());
                ::UpdateWindow(list.Handle());
            });
        });
        Application().ProcessMessages();
        pauses.Step("sort by type", [&] {
            times.sortByType = Seconds([&] {
                list.SortBy(3, true, pauses.Pump());
                ::UpdateWindow(list.Handle());
            });
        });
        Application().ProcessMessages();

        // A row selected that the filter keeps, as a user has one, then the
        // name filter and its clearing.
        kv::TreeListModel& rows = list.Rows();
        kvn::results::TFilterCriteria criteria;
        criteria.ByName = true;
        criteria.Masks = kHalfTheNames;
        const kvn::results::TResultFilter filter(criteria);
        const int kept = KeptRow(rows, filter);
        list.SelectRow(kept);
        const kv::TreeListRow* selected = kept >= 0 ? &rows.Row(kept) : nullptr;
        pauses.Step("filter", [&] {
            times.filter = Seconds([&] {
                times.hidden = results.ApplyFilter(filter, pauses.Pump()).value_or(0);
                ::UpdateWindow(list.Handle());
            });
        });
        Application().ProcessMessages();
        pauses.Step("clear", [&] {
            times.clear = Seconds([&] {
                results.ClearFilter();
                ::UpdateWindow(list.Handle());
            });
        });
        times.shownAfterClear = ShownRows(rows);
        times.selectionKept = selected && list.Selected() >= 0 && &rows.Row(list.Selected()) == selected;
        times.longestPause = pauses.Longest();
        times.longestPauseIn = pauses.LongestIn();
        Application().ProcessMessages();

        // Every other row ticked and deleted by a removal run's walk.
        list.SelectRow(rows.Count() / 2);
        rows.BeginUpdate();
        for (int i = 0; i < rows.Count(); i += 2) rows.SetChecked(i, true);
        rows.EndUpdate();
        times.ticked = static_cast<size_t>(rows.CountChecked());
        times.deleteRows = Seconds([&] {
            kvn::TTickedFindings ticked(results);
            rows.BeginUpdate();
            kvn::results::RunTickedRows(ticked, [](size_t) { return true; });
            rows.EndUpdate();
            ticked.Commit();
            results.UpdateCounters();
            ::UpdateWindow(list.Handle());
        });
        times.left = static_cast<size_t>(rows.Count());
        times.findingsLeft = results.Findings().Rows.size();
        results.Clear();
    }
    form->Free();
    return times;
}

} // namespace

int wmain() {
    if (!bench::BuildTree()) return 1;

    const kvn::TJunkMasks junk = DefaultJunkMasks();
    if (junk.Empty()) {
        std::fprintf(stderr, "no default junk list\n");
        return 1;
    }
    kvn::TScanSettings settings;
    settings.Mode = kvn::TScanMode::JunkFiles;
    kvn::TFileClassifier classifier(settings, kvn::TSafetyRules(kvn::MainProtectedFolders(), junk));
    kvn::TFileScanner scanner;
    std::wstring currentPath;   // what the page's timer would show
    kvn::TScanCallbacks callbacks;
    callbacks.KeepGoing = [] { return true; };
    callbacks.CurrentPath = [&](const std::wstring& folder) { currentPath = folder; };

    long bareFiles = 0;
    BareWalk(bench::kTree, bareFiles);   // warm the caches before timing
    double bestBare = 1e9, bestScan = 1e9;
    uint64_t met = 0;
    size_t findings = 0;
    for (int run = 0; run < kRuns; ++run) {
        bareFiles = 0;
        bestBare = std::min(bestBare, Seconds([&] { BareWalk(bench::kTree, bareFiles); }));
        kvn::TScanResult result;
        bestScan = std::min(bestScan, Seconds([&] {
            const kvn::TScanSummary s = scanner.Run({bench::kTree}, classifier, callbacks, result);
            met = s.EntriesMet;
        }));
        findings = result.Count();
    }

    // Every entry of the tree in memory, then every one made a finding.
    std::vector<std::wstring> folders;
    std::vector<Entry> entries;
    entries.reserve(bench::kTreeFiles);
    kv::TTreeSearchEngine collect;
    collect.OnFileFound = [&](const std::wstring& folder, const std::wstring& name, kv::TreeRow&,
                              WIN32_FIND_DATAW fd) {
        if (folders.empty() || folders.back() != folder) folders.push_back(folder);
        entries.push_back({static_cast<int>(folders.size()) - 1, name, kvn::EntrySize(fd), fd.ftLastAccessTime,
                           fd.ftLastWriteTime});
    };
    collect.Search(bench::kTree, nullptr, true);
    std::vector<std::wstring> every;
    for (const wchar_t* ext : bench::kExts) every.push_back(std::wstring(L"*") + ext);
    kvn::TFileClassifier all(settings, kvn::TSafetyRules(kvn::MainProtectedFolders(), kvn::TJunkMasks(every)));

    double bestModel = 1e9, sortTime = 0;
    long long perFinding = 0;
    size_t rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        auto result = std::make_unique<kvn::TScanResult>();
        const long long before = CountedBytes();
        kvn::TResultTotals totals;
        bestModel = std::min(bestModel, Seconds([&] {
            AddFindings(*result, folders, entries, all);
            totals = result->Totals();
        }));
        rows = result->Count();
        if (rows) perFinding = (CountedBytes() - before) / static_cast<long long>(rows);
        sortTime = Seconds([&] { result->SortBySize(false); });
        if (totals.Shown != rows) return 1;
    }

    std::printf("files: bare walk %ld, junk scan met %llu, junk findings %zu (default junk list)\n", bareFiles,
                static_cast<unsigned long long>(met), findings);
    std::printf("bare FindFirstFileExW walk: best of %d %8.1f ms\n", kRuns, bestBare * 1000);
    std::printf("junk scan (rows built):     best of %d %8.1f ms\n", kRuns, bestScan * 1000);
    const double ratio = bestScan / bestBare;
    std::printf("ratio %.2fx (target at most 1.25x): %s\n", ratio, ratio <= 1.25 ? "met" : "NOT met");
    const double share = bestModel / bestBare;
    std::printf("result model: %zu rows built in %.1f ms, %.2f of the bare walk (target at most 0.25): %s\n", rows,
                bestModel * 1000, share, share <= 0.25 ? "met" : "NOT met");
    std::printf("  (sorting them by size: %.1f ms)\n", sortTime * 1000);
    std::printf("memory per finding: %lld bytes, its record, row and texts (target at most 400): %s\n", perFinding,
                perFinding <= 400 ? "met" : "NOT met");
    const ListTimes list = TimeResultList(folders, entries, all);
    const double listShare = list.fill / bestBare;
    std::printf("result list: %d findings shown in %.1f ms, list %.2f of the walk (target at most 0.25): %s\n",
                list.rows, list.fill * 1000, listShare, listShare <= 0.25 ? "met" : "NOT met");
    std::printf("  (sorting the list by name: %.1f ms, by type: %.1f ms)\n", list.sortByName * 1000,
                list.sortByType * 1000);
    const double filterShare = list.filter / bestBare, clearShare = list.clear / bestBare,
                 deleteShare = list.deleteRows / bestBare;
    std::printf("a row selected: name filter hid %zu rows in %.1f ms, filter %.2f of the walk (target at most 0.25): "
                "%s\n",
                list.hidden, list.filter * 1000, filterShare, filterShare <= 0.25 ? "met" : "NOT met");
    std::printf("  cleared (%zu rows shown) in %.1f ms, clear %.2f of the walk (target at most 0.25): %s\n",
                list.shownAfterClear, list.clear * 1000, clearShare, clearShare <= 0.25 ? "met" : "NOT met");
    std::printf("  longest pause in the filter, clear and sort: %.2f s, in the %s (target under 0.25 s): %s\n",
                list.longestPause, list.longestPauseIn, list.longestPause < 0.25 ? "met" : "NOT met");
    std::printf("  %zu ticked rows deleted in %.1f ms, delete rows %.2f of the walk (target at most 0.25): %s\n",
                list.ticked, list.deleteRows * 1000, deleteShare, deleteShare <= 0.25 ? "met" : "NOT met");
    const size_t half = static_cast<size_t>(bench::kTreeFiles) / 2;
    const bool listOk = list.hidden == half && list.shownAfterClear == static_cast<size_t>(bench::kTreeFiles) &&
                        list.selectionKept && list.ticked == half && list.left == half && list.findingsLeft == half;
    if (!listOk) std::fprintf(stderr, "the filter, clear or deletion left the wrong rows or selection\n");
    return bareFiles == static_cast<long>(met) && rows == static_cast<size_t>(bench::kTreeFiles) &&
                   list.rows == bench::kTreeFiles && listOk
               ? 0
               : 1;
}
