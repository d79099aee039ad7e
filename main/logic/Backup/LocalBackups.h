#pragma once
// The LocalBackup table: the archives of local backups (the day and time of
// the last backup into each, the archive path as typed), listed on the
// restore page. One archive is one row: a backup into an archive already
// listed updates its row. Paths are compared without regard to letter case,
// as Windows compares them.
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

// Dates the archive's row now (any other rows of it go), or adds one.
bool RecordLocalBackup(db::Table& table, const std::wstring& zipPath);
// One entry per archive, in stored order: its newest row (older databases
// may hold several rows of one archive).
std::vector<TRecordedBackup> LoadLocalBackups(const db::Table& table);
// Deletes every row of the archive; true when one went.
bool ForgetLocalBackup(db::Table& table, const std::wstring& fileName);

} // namespace kvn::backup
