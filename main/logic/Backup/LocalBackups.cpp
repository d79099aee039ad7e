#include "logic/Backup/LocalBackups.h"

#include "logic/Database.h"

namespace kvn::backup {

bool RecordLocalBackup(db::Table& table, const std::wstring& zipPath) {
    return table.Append({{"Date", db::Value::Date(db::TodayDate())}, {"FileName", zipPath}}).has_value();
}

std::vector<TRecordedBackup> LoadLocalBackups(const db::Table& table) {
    std::vector<TRecordedBackup> rows;
    for (const db::Row& row : table.Rows()) rows.push_back({row.Text("Date"), row.Text("FileName")});
    return rows;
}

bool DeleteLocalBackupRows(db::Table& table, const std::wstring& date, const std::wstring& fileName) {
    bool deleted = false;
    for (const db::Row& row : table.Rows())
        if (row.Text("Date") == date && row.Text("FileName") == fileName && table.Delete(row.Id())) deleted = true;
    return deleted;
}

} // namespace kvn::backup
