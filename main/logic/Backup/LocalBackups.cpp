#include "logic/Backup/LocalBackups.h"

#include <unordered_map>

#include "core/Strings.h"
#include "logic/Database.h"

namespace kvn::backup {

namespace {

std::wstring Key(const std::wstring& path) { return kv::UpperCase(path); }

// Whether row a is newer than row b: the later date, then the later row.
bool Newer(const db::Row& a, const db::Row& b) {
    // A row without a readable date counts as the oldest.
    const double whenA = a.Date("Date").value_or(-1e9), whenB = b.Date("Date").value_or(-1e9);
    return whenA != whenB ? whenA > whenB : a.Id() > b.Id();
}

// The newest row of every archive, in stored order.
std::vector<db::Row> NewestRows(const std::vector<db::Row>& rows) {
    std::unordered_map<std::wstring, size_t> newest;   // archive -> index in rows
    for (size_t i = 0; i < rows.size(); ++i) {
        auto [it, added] = newest.emplace(Key(rows[i].Text("FileName")), i);
        if (!added && Newer(rows[i], rows[it->second])) it->second = i;
    }
    std::vector<db::Row> kept;
    for (size_t i = 0; i < rows.size(); ++i)
        if (newest.at(Key(rows[i].Text("FileName"))) == i) kept.push_back(rows[i]);
    return kept;
}

} // namespace

bool RecordLocalBackup(db::Table& table, const std::wstring& zipPath) {
    const db::Values values{{"Date", db::Value::Date(db::NowDateTime())}, {"FileName", zipPath}};
    std::vector<db::Row> same;
    for (const db::Row& row : table.Rows())
        if (Key(row.Text("FileName")) == Key(zipPath)) same.push_back(row);
    if (same.empty()) return table.Append(values).has_value();
    const db::Row keep = NewestRows(same).front();
    if (!table.Update(keep.Id(), values)) return false;
    // Rows an older version added for the same archive: they would restore its newest content.
    for (const db::Row& row : same)
        if (row.Id() != keep.Id()) table.Delete(row.Id());
    return true;
}

std::vector<TRecordedBackup> LoadLocalBackups(const db::Table& table) {
    std::vector<TRecordedBackup> rows;
    for (const db::Row& row : NewestRows(table.Rows())) rows.push_back({row.Text("Date"), row.Text("FileName")});
    return rows;
}

bool ForgetLocalBackup(db::Table& table, const std::wstring& fileName) {
    bool gone = false;
    for (const db::Row& row : table.Rows())
        if (Key(row.Text("FileName")) == Key(fileName) && table.Delete(row.Id())) gone = true;
    return gone;
}

} // namespace kvn::backup
