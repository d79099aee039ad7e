#pragma once
// What the result page says after it archived findings (the selected one
// zipped or backed up, the ticked ones packed), with the sign of the outcome.
#include <cstdint>
#include <optional>
#include <string>

#include "logic/Backup/BackupArchive.h"
#include "logic/Notice.h"

namespace kvn::results {

enum class TArchiveJob : std::uint8_t { Zip, Backup, Pack };

// Nothing to say after a stop, nor after the selected finding's zip that
// worked (its archive is where the user named it). `recorded`: a backup was
// added to the restore page's list.
std::optional<TNotice> ArchiveNotice(TArchiveJob job, const backup::TArchiveResult& result, const std::wstring& zipPath,
                                     bool recorded);

} // namespace kvn::results
