/*
 * Keeps one row per archive key. NewestRows picks each key's winner by Newer, and RecordArchive
 * overwrites that winner and deletes the key's other rows.
 */
#include "logic/Backup/ArchiveRows.h"

#include <unordered_map>

namespace kvn::backup {

namespace {

// A missing date counts as -1e9, below any real date; equal dates fall to the higher Id. For
// example, two undated rows with Ids 3 and 7 give 7.
bool Newer(const db::Row& a, const db::Row& b) {
    const double whenA = a.Date("Date").value_or(-1e9), whenB = b.Date("Date").value_or(-1e9);
    return whenA != whenB ? whenA > whenB : a.Id() > b.Id();
}

} // namespace

// Keys are computed once and kept, so the second pass, which keeps each winner in stored order,
// never calls key again.
std::vector<db::Row> NewestRows(const std::vector<db::Row>& rows, const TArchiveKey& key) {
    std::unordered_map<std::wstring, size_t> newest;   // archive -> index in rows
    std::vector<std::wstring> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        keys.push_back(key(rows[i]));
        auto [it, added] = newest.emplace(keys.back(), i);
        if (!added && Newer(rows[i], rows[it->second])) it->second = i;
    }
    std::vector<db::Row> kept;
    for (size_t i = 0; i < rows.size(); ++i)
        if (newest.at(keys[i]) == i) kept.push_back(rows[i]);
    return kept;
}

bool RecordArchive(db::Table& table, const TArchiveKey& key, const std::wstring& archive, const db::Values& values) {
    std::vector<db::Row> same;
    for (const db::Row& row : table.Rows())
        if (key(row) == archive) same.push_back(row);
    if (same.empty()) return table.Append(values).has_value();
    const db::Row keep = NewestRows(same, key).front();
    // Only a failed Append or Update gives false; the deletes do not change the result.
    if (!table.Update(keep.Id(), values)) return false;
    for (const db::Row& row : same)
        if (row.Id() != keep.Id()) table.Delete(row.Id());
    return true;
}

} // namespace kvn::backup
