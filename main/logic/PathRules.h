#pragma once
// The rules a path must keep for Windows to make the very file or folder it
// names, where the user will find it: a full local or share path, no
// alternate stream, no device name, no name ending in a dot or blank, no
// character a name may not hold, within the system's length. Typed archive
// names, split destinations and restore targets are held to them.
#include <cstddef>
#include <string>
#include <string_view>

namespace kv {
class TLanguage;
}

namespace kvn {

enum class TPathRule {
    Fine,
    NotFull,              // no drive letter, colon and backslash, nor \\server\share
    Device,               // a part names a device (CON, nul.txt, COM1)
    Stream,               // a colon after the drive: an alternate data stream
    BadCharacter,         // < > " | ? * / or a control character
    EmptyPart,            // two backslashes in a row
    DotPart,              // a "." or ".." part
    EndsWithDotOrBlank,   // Windows drops them: the name shown is not the file's
    NoName,               // ends with a backslash where a file's name belongs
    TooLong,
};

struct TPathCheck {
    TPathRule rule = TPathRule::Fine;
    std::wstring part;     // the part or character that breaks the rule (a device: its name)
    bool folder = false;   // checked as a folder's path (TPathForm::file false)
    bool Fine() const { return rule == TPathRule::Fine; }
};

struct TPathForm {
    bool share = true;           // \\server\share\... counts as full
    bool file = true;            // a file's name must end it (not a backslash)
    std::size_t maxLength = 0;   // 0: no limit; names between backslashes stay within 255 either way
};

// The longest typed archive path: the archive is written to a temporary
// file of its name plus nine characters, within the system's 259.
inline constexpr std::size_t kMaxArchivePath = 250;
// The longest folder the system creates (MAX_PATH less room for a file name).
inline constexpr std::size_t kMaxFolderPath = 247;

// The first rule the path breaks, in this order: device, full path,
// characters and streams, parts, a missing name, length.
TPathCheck CheckPath(std::wstring_view path, const TPathForm& form);

// "CON", "nul.txt", "COM1 " all name the device.
bool IsDeviceName(std::wstring_view part);
// The device a part names ("NUL" for "nul.txt"), empty when it names none.
std::wstring DeviceName(std::wstring_view part);
// A character no file or folder name may hold (the colon and the backslash
// aside, which a path holds in their places).
bool ForbiddenInName(wchar_t c);

// The sentence that says which rule `path` breaks, for the user.
std::wstring PathRuleText(const TPathCheck& check, const std::wstring& path, std::size_t maxLength,
                          const kv::TLanguage& language);

} // namespace kvn
