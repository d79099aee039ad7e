/*
 * Turns the Drives page's rows into the folders a scan walks. Rows get an id counted from the list
 * size. ScanRoots normalizes each ticked path, case-folds it into a key and drops any root that
 * equals or lies under another.
 */
#include "logic/Scans/ScanPaths.h"

#include "logic/FileUtils/Shortcuts.h"

namespace kvn {

namespace {
constexpr int kFirstPathRowId = 102;
}

std::vector<std::wstring> FixedDriveRoots(const TDriveTypeFn& driveType) {
    std::vector<std::wstring> roots;
    for (wchar_t letter = L'C'; letter <= L'Z'; ++letter) {
        const std::wstring root{letter, L':', L'\\'};
        // Tests pass their own drive-type function; without one the system is asked.
        const UINT type = driveType ? driveType(root) : ::GetDriveTypeW(root.c_str());
        if (type == DRIVE_FIXED) roots.push_back(root);
    }
    return roots;
}

TScanPathRow MakeScanPathRow(const std::wstring& path, int index) {
    kv::DirItemInfo info = kv::MakeDirItem(kFirstPathRowId + index, path, L"", 1);
    return {std::move(info.item), info.iconIndex, true};
}

void TScanPathList::SetAllFixedDrives(const TDriveTypeFn& driveType) {
    rows_.clear();
    for (const std::wstring& root : FixedDriveRoots(driveType)) AddFolder(root);
}

int TScanPathList::AddFolder(const std::wstring& folder) {
    // Count() before the push is the new row's index, so its id is 102 plus the number of rows
    // already there.
    rows_.push_back(MakeScanPathRow(folder, Count()));
    return Count() - 1;
}

void TScanPathList::Remove(int index) {
    if (index >= 0 && index < Count()) rows_.erase(rows_.begin() + index);
}

void TScanPathList::SetChecked(int index, bool checked) {
    if (index >= 0 && index < Count()) rows_[index].Checked = checked;
}

std::wstring NormalizeScanPath(const std::wstring& path) {
    std::wstring p = path;
    if (p.size() == 2 && p[1] == L':') p += L'\\';   // "C:" alone would mean C's current folder
    // Drive-relative texts such as "C:Temp" and paths without a root are refused, since their
    // meaning depends on a current folder.
    if (PathRoot(p).empty() || (p.size() >= 2 && p[1] == L':' && (p.size() < 3 || p[2] != L'\\'))) return {};
    // The first call returns the buffer size with the terminating zero, the second the length
    // without it; a second result not below the buffer size is refused.
    DWORD n = ::GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
    if (n == 0) return {};
    std::wstring full(n, L'\0');
    n = ::GetFullPathNameW(p.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return {};
    full.resize(n);
    // Short (8.3) parts become long ones; a path that does not exist stays as it is.
    DWORD m = ::GetLongPathNameW(full.c_str(), nullptr, 0);
    if (m > 0) {
        std::wstring longPath(m, L'\0');
        m = ::GetLongPathNameW(full.c_str(), longPath.data(), m);
        if (m > 0 && m < longPath.size()) full.assign(longPath.data(), m);
    }
    // The trailing backslash lets ScanRoots match whole folder names: "D:\A\" is a prefix of
    // "D:\A\B\" but not of "D:\AB\".
    if (full.back() != L'\\') full += L'\\';
    return full;
}

std::wstring ScanPathKey(std::wstring_view normalizedPath) {
    std::wstring key(normalizedPath);
    if (!key.empty())
        ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, key.data(), static_cast<int>(key.size()), key.data(),
                        static_cast<int>(key.size()), nullptr, nullptr, 0);
    return key;
}

std::vector<std::wstring> ScanRoots(const std::vector<TScanPathRow>& rows, TRootFilter filter) {
    struct Candidate {
        std::wstring path, key;
    };
    std::vector<Candidate> candidates;
    for (const TScanPathRow& row : rows) {
        if (!row.Checked || (filter == TRootFilter::FixedOnly && row.Item.NotFixed)) continue;
        std::wstring path = NormalizeScanPath(row.Item.Path);
        if (path.empty()) continue;
        std::wstring key = ScanPathKey(path);
        candidates.push_back({std::move(path), std::move(key)});
    }
    std::vector<std::wstring> roots;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const std::wstring& key = candidates[i].key;
        bool covered = false;
        for (size_t j = 0; j < candidates.size() && !covered; ++j) {
            const std::wstring& other = candidates[j].key;
            if (j == i || other.size() > key.size() || key.compare(0, other.size(), other) != 0) continue;
            // Example: ticked "D:\Work", "D:\" and "d:\" give one root, "D:\". The first lies
            // under the second, and the third equals the second, which is listed earlier.
            covered = other.size() < key.size() || j < i;   // under it, or the same folder listed before
        }
        if (!covered) roots.push_back(candidates[i].path);
    }
    return roots;
}

} // namespace kvn
