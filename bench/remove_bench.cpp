// Removal benchmark: 20,000 ticked findings removed through the remove core
// (the run the result page makes) beside a bare DeleteFileW loop over as many
// files, and 20,000 moved into the recovery store (files and their rows)
// beside a bare MoveFileExW loop. Goals: at most 1.5x and 2x the bare loops.
// Then the 20,000 stored files are restored the way the recovery page does
// it, beside the move into the store. Goal: at most 2x the move.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/Handles.h"
#include "logic/Recovery/RecoveryStore.h"
#include "logic/Results/TickedRun.h"
#include "logic/UserLists.h"

namespace {

// wmain clears this whole folder before the run and again after it.
const std::wstring kRoot = L"C:\\kvbench\\remove\\";
// Each of the four sets made by Run has 20 x 1,000 = 20,000 files.
constexpr int kFolders = 20, kPerFolder = 1000;   // 20,000 files

double Seconds(const std::function<void()>& run) {
    LARGE_INTEGER f, a, b;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&a);
    run();
    ::QueryPerformanceCounter(&b);
    // The elapsed performance-counter ticks divided by the ticks per second give seconds.
    return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    kv::FindHandle h(::FindFirstFileW((dir + L"\\*").c_str(), &fd));
    if (h) {
        do {
            const std::wstring n = fd.cFileName;
            // The "." and ".." entries are skipped, or the recursion would climb back into the
            // same folder and its parent.
            if (n == L"." || n == L"..") continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(dir + L"\\" + n);
            else ::DeleteFileW((dir + L"\\" + n).c_str());
        } while (::FindNextFileW(h.get(), &fd));
    }
    // Closes the search on dir once all its entries are gone, before RemoveDirectoryW removes the
    // folder itself.
    h.reset();
    ::RemoveDirectoryW(dir.c_str());
}

// A set of small files in kFolders folders; returns their paths.
std::vector<std::wstring> MakeSet(const std::wstring& name) {
    std::vector<std::wstring> paths;
    const std::wstring set = kRoot + name + L"\\";
    ::CreateDirectoryW(set.c_str(), nullptr);
    wchar_t part[64];
    for (int f = 0; f < kFolders; ++f) {
        std::swprintf(part, 64, L"folder%02d\\", f);
        const std::wstring folder = set + part;
        ::CreateDirectoryW(folder.c_str(), nullptr);
        for (int i = 0; i < kPerFolder; ++i) {
            std::swprintf(part, 64, L"file_%04d.tmp", i);
            const std::wstring path = folder + part;
            kv::UniqueHandle h(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            DWORD put = 0;
            // 18 is the length of the text without its terminator; any failure to create or write
            // a file ends the process with status 1.
            if (!h || !::WriteFile(h.get(), "junk file contents", 18, &put, nullptr)) {
                std::fwprintf(stderr, L"cannot create %ls\n", path.c_str());
                std::exit(1);
            }
            paths.push_back(path);
        }
    }
    return paths;
}

size_t CountExisting(const std::vector<std::wstring>& paths) {
    size_t n = 0;
    // The bare loops report their result as the set size minus the files still present.
    for (const std::wstring& p : paths) n += ::GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES;
    return n;
}

int Report(const char* what, double bare, double core, double target) {
    const double ratio = core / bare;
    std::printf("%s: bare %8.1f ms, remove core %8.1f ms\n", what, bare * 1000, core * 1000);
    std::printf("ratio %.2fx (target at most %.1fx): %s\n", ratio, target, ratio <= target ? "met" : "NOT met");
    std::fflush(stdout);
    // Returns 0 when the goal is met and 1 otherwise, so Run can OR the results together.
    return ratio <= target ? 0 : 1;
}

// Rows leave the list from its front, as they do on the page: a deque-like
// erase at index 0 of a vector would cost more than the removals themselves.
class FrontFindings : public kvn::results::TFindingRows {
public:
    explicit FrontFindings(const std::vector<std::wstring>& paths) : paths_(paths) {}
    size_t Count() const override { return paths_.size() - first_; }
    bool IsTicked(size_t) const override { return true; }
    // Deleting row 0 only advances first_, so the run stays linear; any other row is erased from
    // the vector, with rows counted from first_.
    void Delete(size_t row) override {
        if (row == 0) ++first_;
        else paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(first_ + row));
    }
    std::wstring Path(size_t row) const override { return paths_[first_ + row]; }

private:
    std::vector<std::wstring> paths_;
    size_t first_ = 0;
};

// The store's files, every one ticked, as the recovery page lists them.
class StoredFiles : public kvn::results::TTickedRows {
public:
    explicit StoredFiles(std::vector<kvn::recovery::TRecoveryFile> files) : files_(std::move(files)) {}
    size_t Count() const override { return files_.size() - first_; }
    bool IsTicked(size_t) const override { return true; }
    // Same front-advancing scheme as FrontFindings, over the store's file records.
    void Delete(size_t row) override {
        if (row == 0) ++first_;
        else files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(first_ + row));
    }
    const kvn::recovery::TRecoveryFile& File(size_t row) const { return files_[first_ + row]; }

private:
    std::vector<kvn::recovery::TRecoveryFile> files_;
    size_t first_ = 0;
};

int Run() {
    // Four separate sets, so each timed loop starts with all its own files present.
    const std::vector<std::wstring> bareDelete = MakeSet(L"bare-delete"), coreDelete = MakeSet(L"core-delete");
    const std::vector<std::wstring> bareMove = MakeSet(L"bare-move"), coreMove = MakeSet(L"core-move");

    kvn::UserLists lists;
    ::CreateDirectoryW((kRoot + L"Data").c_str(), nullptr);
    ::CreateDirectoryW((kRoot + L"Recovery").c_str(), nullptr);
    const std::wstring error = lists.Open(kRoot + L"Data", kRoot + L"Recovery").ErrorText();
    if (!error.empty()) {
        std::fwprintf(stderr, L"%ls\n", error.c_str());
        return 2;
    }
    kvn::recovery::TStoreOptions options;
    // The callback ignores the path it is given and sends every moved file to one folder under the
    // bench root.
    options.StoreFolder = [](const std::wstring&) { return kRoot + L"Drive\\" + kvn::kRecycledFolderName + L"\\"; };
    kvn::recovery::TRecoveryStore store(lists.RecoveryFiles, options);
    const kvn::results::TRemoveContext context{&store, {}};
    size_t removed = 0;
    // count adds each result's Removed() to the shared total, which is read into deleted and then
    // reset before the move run.
    auto count = [&](size_t, const kvn::results::TRemoveResult& r) { removed += r.Removed(); };
    auto progress = [](const kvn::results::TRunProgress&) {};

    const double bareDel = Seconds([&] {
        for (const std::wstring& p : bareDelete) ::DeleteFileW(p.c_str());
    });
    FrontFindings deleteRows(coreDelete);
    const double coreDel = Seconds([&] {
        kvn::results::RemoveTickedRows(deleteRows, context, kvn::results::TRemoveAction::Delete, count, progress);
    });
    const size_t deleted = removed;

    const std::wstring target = kRoot + L"bare-target\\";
    ::CreateDirectoryW(target.c_str(), nullptr);
    const double bareMv = Seconds([&] {
        int n = 0;
        // Each file gets a fresh numeric name in one folder; flags 0 allow no replacing of an
        // existing name.
        for (const std::wstring& p : bareMove) ::MoveFileExW(p.c_str(), (target + std::to_wstring(++n)).c_str(), 0);
    });
    removed = 0;
    FrontFindings moveRows(coreMove);
    const double coreMv = Seconds([&] {
        kvn::results::RemoveTickedRows(moveRows, context, kvn::results::TRemoveAction::MoveAside, count, progress);
    });
    const size_t moved = removed;
    // The number of recovery rows after the move; the line printed at 615 compares it with moved.
    const size_t rows = store.Files().size();

    StoredFiles stored(store.Files());
    size_t restored = 0;
    const double restore = Seconds([&] {
        kvn::results::RunTickedRows(stored, [&](size_t row) {
            const kvn::recovery::TRestoreResult r = store.Restore(stored.File(row));
            restored += r.Restored();
            // True only when the file came back and its row was not kept.
            return r.Restored() && !r.RowKept;
        });
    });

    std::printf("removed: bare delete %zu, core delete %zu, bare move %zu, core move %zu (recovery rows %zu)\n",
                bareDelete.size() - CountExisting(bareDelete), deleted, bareMove.size() - CountExisting(bareMove),
                moved, rows);
    // "Back in place" counts the core-move paths that exist again after the restore.
    std::printf("restored %zu, back in place %zu, rows left %zu\n", restored, CountExisting(coreMove),
                store.Files().size());
    int status = Report("delete 20,000", bareDel, coreDel, 1.5);
    status |= Report("move aside 20,000", bareMv, coreMv, 2.0);
    // The restore is judged against the core move, not against the bare move.
    const double ratio = restore / coreMv;
    std::printf("restore 20,000: %8.1f ms, move aside %8.1f ms\n", restore * 1000, coreMv * 1000);
    std::printf("restore %.2fx of the move (target at most 2.0x): %s\n", ratio, ratio <= 2.0 ? "met" : "NOT met");
    status |= ratio <= 2.0 ? 0 : 1;
    // A run that did not remove, move and restore every file returns 2, whatever the timing goals
    // gave.
    const bool complete = deleted == coreDelete.size() && moved == coreMove.size() && restored == moved &&
                          CountExisting(coreMove) == coreMove.size();
    return complete ? status : 2;
}

} // namespace

int wmain() {
    // Drops the trailing backslash, because RemoveTree adds its own separators.
    const std::wstring root = kRoot.substr(0, kRoot.size() - 1);
    RemoveTree(root);
    ::CreateDirectoryW(L"C:\\kvbench", nullptr);
    ::CreateDirectoryW(root.c_str(), nullptr);
    std::printf("generating 4 x %d files under %ls...\n", kFolders * kPerFolder, kRoot.c_str());
    std::fflush(stdout);
    const int status = Run();
    RemoveTree(root);
    return status;
}
