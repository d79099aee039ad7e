#pragma once
// The LocalBackup table: one row per local backup (the day and time, the
// archive path as typed), listed on the restore page and forgotten by its
// texts.
#include <string>
#include <vector>

namespace kvn::db {
class Table;
}

namespace kvn::backup {

struct TRecordedBackup {
    std::wstring date;       // the row's date and time text, as the list shows it
    std::wstring fileName;   // the archive path
};

bool RecordLocalBackup(db::Table& table, const std::wstring& zipPath);
std::vector<TRecordedBackup> LoadLocalBackups(const db::Table& table);
// Deletes the first row whose date text and file name equal the two texts
// exactly, and no other: rows of one archive differ by their time, and of
// rows that look alike one goes; true when a row went.
bool DeleteLocalBackupRow(db::Table& table, const std::wstring& date, const std::wstring& fileName);

} // namespace kvn::backup
