#include "logic/Backup/LocalBackups.h"

#include "logic/Database.h"

namespace kvn::backup {

bool RecordLocalBackup(db::Table& table, const std::wstring& zipPath) {
    return table.Append({{"Date", db::Value::Date(db::NowDateTime())}, {"FileName", zipPath}}).has_value();
}

std::vector<TRecordedBackup> LoadLocalBackups(const db::Table& table) {
    std::vector<TRecordedBackup> rows;
    for (const db::Row& row : table.Rows()) rows.push_back({row.Text("Date"), row.Text("FileName")});
    return rows;
}

bool DeleteLocalBackupRow(db::Table& table, const std::wstring& date, const std::wstring& fileName) {
    for (const db::Row& row : table.Rows())
        if (row.Text("Date") == date && row.Text("FileName") == fileName) return table.Delete(row.Id());
    return false;
}

} // namespace kvn::backup
