/*
 * Keeps one row per archive in the local backup table, matching archive paths by their upper-cased
 * form.
 */
#include "logic/Backup/LocalBackups.h"

#include "core/Strings.h"
#include "logic/Backup/ArchiveRows.h"
#include "logic/Database.h"

namespace kvn::backup {

namespace {

// Upper-casing both sides makes comparisons ignore case, so C:\A.zip and c:\a.zip count as the
// same archive.
std::wstring Key(const std::wstring& path) { return kv::UpperCase(path); }

std::wstring ArchiveKey(const db::Row& row) { return Key(row.Text("FileName")); }

} // namespace

bool RecordLocalBackup(db::Table& table, const std::wstring& zipPath) {
    return RecordArchive(table, ArchiveKey, Key(zipPath),
                         {{"Date", db::Value::Date(db::NowDateTime())}, {"FileName", zipPath}});
}

std::vector<TRecordedBackup> LoadLocalBackups(const db::Table& table) {
    std::vector<TRecordedBackup> rows;
    for (const db::Row& row : NewestRows(table.Rows(), ArchiveKey))
        rows.push_back({row.Text("Date"), row.Text("FileName")});
    return rows;
}

bool ForgetLocalBackup(db::Table& table, const std::wstring& fileName) {
    bool gone = false;
    for (const db::Row& row : table.Rows())
        if (Key(row.Text("FileName")) == Key(fileName) && table.Delete(row.Id())) gone = true;
    return gone;
}

} // namespace kvn::backup
