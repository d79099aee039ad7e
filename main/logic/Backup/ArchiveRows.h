#pragma once
// One row per archive in a list of backups: the local list keys its rows by
// the archive's path, the FTP list by the archive's place on its server.
#include <functional>
#include <string>
#include <vector>

#include "logic/Database.h"

namespace kvn::backup {

using TArchiveKey = std::function<std::wstring(const db::Row&)>;

// The newest row (the later date, then the later row; a row without a
// readable date counts as the oldest) of every archive, in stored order.
std::vector<db::Row> NewestRows(const std::vector<db::Row>& rows, const TArchiveKey& key);

// The archive of `key` was written anew: its newest row takes `values`, and
// its other rows go, since they would fetch its newest content as something
// else. Without a row of it, one is added.
bool RecordArchive(db::Table& table, const TArchiveKey& key, const std::wstring& archive, const db::Values& values);

} // namespace kvn::backup
