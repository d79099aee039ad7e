#pragma once
// File-system, registry and process helpers shared by both programs.
// Helpers report failure by their result (0, -1, false, an empty text), never
// by a message.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// --- Paths and files -------------------------------------------------------

bool IsDirectory(const std::wstring& path);
// Whether the folder could be made the current folder (it exists, is a folder
// and may be traversed). Tested by opening it, so the process's current folder
// never changes; critical-error boxes are off during the test.
bool DirectoryAccessible(const std::wstring& folder);
// Size of the entry a directory search for the exact path finds; 0 when none.
uint64_t GetFileSizeByName(const std::wstring& path);
// Same result as GetFileSizeByName. The name is kept for its callers; the size
// is the full 64-bit size, not only its low half.
uint64_t FileSizeLow(const std::wstring& path);
// The text with a backslash appended, unless it is empty or already ends with one.
std::wstring IncludeBackslash(std::wstring_view text);
std::wstring AddBackslash(std::wstring_view text);

// Verdicts of CheckCommandLineFile.
enum CommandLineVerdict : int {
    kCmdUnusable = 0,   // nothing to judge, or the file system could not tell
    kCmdMissing = 1,    // every candidate name was plainly "not found"
    kCmdMalformed = 2,
    kCmdExists = 3,
};
// Classifies the file a registry string (a path or a command line) names.
// The registry cleaners delete what this calls missing, so "missing" is only
// given when the file system said "file/path not found" for every candidate.
int CheckCommandLineFile(const std::wstring& text, bool noDriveIsUnusable);

// How CheckCommandLineFile asks the file system. The registry cleaner's walk
// passes one that remembers the answers per drive and per name.
class PathProbe {
public:
    enum class Lookup { Found, NotFound, Unsure };
    virtual UINT DriveType(wchar_t driveLetter) = 0;   // as GetDriveTypeW of "X:\"
    // Whether an entry of exactly that name exists; NotFound only when the
    // file system plainly said so.
    virtual Lookup LookUp(const std::wstring& name) = 0;

protected:
    ~PathProbe() = default;
};
PathProbe& SystemPathProbe();   // asks the system every time
int CheckCommandLineFile(const std::wstring& text, bool noDriveIsUnusable, PathProbe& probe);

// --- Folders and special folders -------------------------------------------

// Path of a shell special folder (CSIDL), without creating it; empty when the
// system cannot name it.
std::wstring GetSpecialFolderPath(int csidl);
std::wstring GetWindowsDirectoryPath();

// Adds the sizes and the number of the folder's files to the two counters
// (which the caller starts at 0). Links to other folders are not followed.
void GetFolderSize(const std::wstring& folder, bool recursive, uint64_t& bytes, uint64_t& files);

// Empties a folder: every file met is counted (deleted or not). Refuses
// (returns 0, touches nothing) an empty or relative path, a drive or share
// root, and the Windows, system, user-profile and program folders as well as
// any folder that contains one of them (a folder that is a link is judged by
// where it leads). Links inside the folder are removed, never followed.
int DeleteFolderContents(const std::wstring& folder, bool deleteFolderToo, bool recursive);
// The forms a folder path is compared in: its full long path and, when it
// exists, the path it leads to through links (both without a trailing
// backslash). Empty when no full path can be made; `unresolved` is set when
// the folder exists but where it leads cannot be told.
std::vector<std::wstring> FolderPathForms(const std::wstring& path, bool& unresolved);
// "X:\..." or "\\server\share...", not a device path.
bool IsFullPath(const std::wstring& path);
// "X:" or "\\server\share" (trailing backslashes removed first by the caller).
bool IsRootFolder(const std::wstring& path);
// Whether `outer` is `inner` or one of its parent folders (full paths without
// trailing backslash, letter case ignored).
bool FolderEqualOrContains(const std::wstring& outer, const std::wstring& inner);

// Names (not paths) of the entries a search for folder\mask finds, files and
// folders alike, in search order. Returns whether at least one was found.
bool ListFilesByMask(const std::wstring& folder, const std::wstring& mask, std::vector<std::wstring>& names);

// --- Registry and processes ------------------------------------------------

// The default value of a key as text (REG_SZ, or REG_EXPAND_SZ as the
// system gives it); empty when the key or the value is missing.
std::wstring RegistryDefaultText(HKEY root, const wchar_t* subkey);
// Deletes every value of an existing key (its subkeys stay). A key that does
// not open, or an empty key path, deletes nothing.
void DeleteAllRegistryValues(HKEY root, const std::wstring& keyPath);

// The existing file a program name stands for, or empty. A bare name is
// searched where the system searches for programs; ".exe" is tried next for
// a name without extension, as the system does.
std::wstring FindProgramFile(const std::wstring& name);
// How far the text names an existing folder: the length of its longest
// part, ending before a backslash, a blank or the end (within `limit`
// characters), that is a folder; 0 for none. A program part of a command
// line never ends at a blank before this, so "C:\Program Files\App\gone.exe"
// cannot fall back to "C:\Program.exe".
size_t ExistingFolderPrefix(const std::wstring& text, size_t limit);
// The program file a command line starts: the quoted first part, or else the
// shortest part ending at a blank that names an existing file (bare names
// searched as the system would; ".exe" tried where no extension is given) -
// but never ending at a blank inside the name of an existing folder, so
// "C:\Program Files\App\app.exe" cannot turn into "C:\Program.exe".
// Empty when none is found or the text is malformed.
std::wstring ResolveProgramFile(const std::wstring& commandLine);
// Starts the command line and waits for the program to end, answering only
// messages sent to this thread meanwhile. The exit code, or -1 when it cannot
// be started (including a command line longer than the system accepts).
int RunProcessAndWait(const std::wstring& commandLine, int showMode);
// Whether a process can be created from the command line: it is created
// suspended and terminated at once, so the program never runs.
bool CanStartProgram(const std::wstring& commandLine);

// --- Text --------------------------------------------------------------------

// A copy for calls that take at most 511 characters; empty (refused) when the
// text does not fit or holds a terminating zero of its own.
std::wstring StrToWideBuffer(std::wstring_view text);

// --- Folder rows ---------------------------------------------------------------

// Data object of one folder row in a tree list.
struct TDirItem {
    int32_t Id = 0;           // CSIDL, or the caller's own number
    uint8_t Flag = 0;         // caller's flag; nothing reads it
    bool NotFixed = false;    // the folder is not on a fixed drive
    std::wstring DisplayName;
    std::wstring Path;
};
struct DirItemInfo {
    TDirItem item;
    int iconIndex = -1;       // small system-icon index, -1 when the shell gave none
};
// Builds the row data for a folder: with a path, the shell's display name and
// icon of that path; without one, of the special folder `id`. A non-empty
// caption replaces the display name.
DirItemInfo MakeDirItem(int32_t id, const std::wstring& path, const std::wstring& caption, uint8_t flag);

// The system's words for an error code followed by its number ("Access is
// denied, system error 5"); the number alone where the system has no words.
// An HRESULT (high bit set) is written in hex: "system error 0x80004001".
std::wstring SystemErrorText(DWORD error);

} // namespace kv
