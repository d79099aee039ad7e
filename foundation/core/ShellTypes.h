#pragma once
// Type names and small icons of many files for the file lists, asked of the
// shell once per file name extension: a list of a hundred thousand files
// costs a handful of shell look-ups. The type name is the extension's; so is
// the icon, but for the types whose files carry their own (programs,
// shortcuts, icon files), which is asked for each file.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kv {

// Whether the files of an extension carry icons of their own: the class
// registered for it takes the icon from the file itself ("%1") or has an
// icon handler. Programs, shortcuts, icon and cursor files always do.
bool ExtensionHasOwnIcons(std::wstring_view extension);

class TShellTypes {
public:
    // The shell's type name of an existing file (GetShellTypeInfo), asked
    // with the first file of its extension; empty while the shell knows none.
    std::wstring TypeName(const std::wstring& path);
    // Its small icon in the system list: its extension's, or its own; -1
    // when the shell knows none.
    int Icon(const std::wstring& path);
    // The small icon of a plain folder.
    int FolderIcon();
    // Forgets what was asked (the next list asks again).
    void Clear();

private:
    struct TType {
        std::wstring name;
        int icon = -1;
        bool ownIcons = false;
    };
    const TType* Find(const std::wstring& path);

    std::unordered_map<std::wstring, TType> types_;
    std::optional<int> folderIcon_;
};

} // namespace kv
