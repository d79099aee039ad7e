#pragma once
// Backup archives without their window: writing a ZIP from a list of full
// paths (entries stored without drive, forward slashes, plus the path list
// at the root), reading the path list back and restoring each listed file to
// where it came from. The FTP backup builds and restores through the same
// two calls.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/Backup/BackupList.h"

namespace kvn::backup {

// The path list entry at the archive's root: one full path per line, CR LF
// ended, in the ANSI code page (UTF-8 with a byte-order mark when a path has
// characters the code page lacks).
inline constexpr char kPathListName[] = "~backupfilelist.tmp";
inline constexpr int kDefaultLevel = 7;

enum class TOutcome { Done, Partial, Cancelled, Failed };

// Bytes done so far of the bytes to process; false stops the job.
using TProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

struct TArchiveOptions {
    int level = kDefaultLevel;      // 0 (store) to 9
    std::wstring password;          // empty: no encryption; else traditional PKWARE, readable by unzip -P
    bool withPathList = true;       // false: bare file names, no path list (the results' zip action)
    bool leaveOutUnreadable = false;   // a file that cannot be read is left out (Partial) instead of failing
    std::vector<TLeftOut> unlisted;    // folders the list could not walk: left out as well (Partial)
};

struct TArchiveResult {
    TOutcome outcome = TOutcome::Failed;   // Done, Partial (files left out), Cancelled or Failed
    std::wstring error;                    // why it failed
    unsigned added = 0;                    // file and folder entries written or replaced
    std::vector<std::wstring> skipped;     // listed paths left out (the archive itself)
    std::vector<TLeftOut> leftOut;         // unlisted folders, then unreadable files left out (leaveOutUnreadable)
    std::wstring refusedPath;              // a listed path the restore would refuse: nothing written
    std::wstring refusedReason;
    std::vector<TLeftOut> refused;         // every such path, in list order, with why
    bool diskFull = false;                 // the archive's disk has no room left: nothing written
};

// Builds the archive at zipPath, or adds to the ZIP already there (entries of
// the same stored name, letter case ignored, are replaced, the others stay).
// A file at zipPath that is not a ZIP is never touched. Nothing at zipPath
// changes unless the whole archive could be written: a failure or a stop
// keeps the previous file. With a path list, a path the restore would refuse
// (CheckRestoreTarget) refuses the whole archive before anything is written;
// without one, two files of one name are refused. keepGoing is asked at
// every step, often enough for a window to stay answering.
TArchiveResult WriteBackupArchive(const std::vector<std::wstring>& paths, const std::wstring& zipPath,
                                  const TArchiveOptions& options, const std::function<bool()>& keepGoing,
                                  const TProgress& progress);

// The name a full path is stored under: without its drive (a letter and
// colon, or a network server and share) and leading backslashes, with
// forward slashes.
std::wstring StoredName(std::wstring_view path);

// The path list's bytes and back (lines without their CR LF; empty lines
// dropped).
std::string EncodePathList(const std::vector<std::wstring>& paths);
std::vector<std::wstring> DecodePathList(std::string_view bytes);

// ---- Restore ----

struct TPathListResult {
    bool ok = false;
    bool needsPassword = false;            // encrypted and the password is missing or wrong
    bool stopped = false;                  // keepGoing answered false: nothing read
    std::wstring error;
    std::vector<std::wstring> paths;
};
// Reads the archive's path list into memory, asking keepGoing (may be empty)
// as the archive's directory and the list are read.
TPathListResult ReadBackupPathList(const std::wstring& zipPath, const std::wstring& password,
                                   const std::function<bool()>& keepGoing = {});

// Why a listed path may not be restored to; empty when it may: an absolute
// local path (drive letter, colon, backslash), no "." or ".." part, no
// alternate stream, no device name, no character a file name cannot hold,
// not inside a Windows folder of any drive.
std::wstring CheckRestoreTarget(std::wstring_view path);

struct TRestorePlan {
    std::vector<std::wstring> targets;     // every path of the list, in list order
    std::wstring refusedPath;              // the first path that may not be restored to
    std::wstring refusedReason;            // empty: the plan may run
    bool stopped = false;                  // keepGoing answered false: no targets
    bool Refused() const { return !refusedReason.empty(); }
};
// A list with even one hostile path is refused as a whole. keepGoing (may be
// empty) is asked as the paths are checked.
TRestorePlan PlanRestore(const std::vector<std::wstring>& paths, const std::function<bool()>& keepGoing = {});

// Whether the archive's files open with this password: true when none is
// encrypted, or the first encrypted ones (up to 16) all accept it. keepGoing
// (may be empty) is asked as the archive's directory is read; after a stop
// the answer means nothing.
bool BackupPasswordFits(const std::wstring& zipPath, const std::wstring& password,
                        const std::function<bool()>& keepGoing = {});

enum class TOverwrite { Yes, YesToAll, No, NoToAll, Cancel };

struct TRestoreCallbacks {
    // An existing file is about to be replaced; asked once per file unless
    // Yes to all or No to all was answered during this restore.
    std::function<TOverwrite(const std::wstring& path)> askOverwrite;
    std::function<bool()> keepGoing;
    TProgress progress;
};

struct TRestoreResult {
    TOutcome outcome = TOutcome::Failed;   // Done, Partial (some restored, some not), Cancelled or Failed
    bool needsPassword = false;            // an entry is encrypted and the password is missing or wrong
                                           // (also: every encrypted file failed its checksum)
    std::wstring error;                    // the first failure
    unsigned restored = 0;                 // files written (a folder is no restored file)
    unsigned foldersMade = 0;              // listed folders that were missing and were made
    unsigned kept = 0;                     // existing files the user kept
    std::vector<std::wstring> failed;      // listed paths not restored (missing from the archive, unwritable)
};
// Restores every target of a plan that was not refused. Each file is written
// beside its target and moved over it only when whole, so a failure never
// damages what was there; missing folders are made.
TRestoreResult RestoreBackup(const std::wstring& zipPath, const std::wstring& password, const TRestorePlan& plan,
                             const TRestoreCallbacks& callbacks);

} // namespace kvn::backup
