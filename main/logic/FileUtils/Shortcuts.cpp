/*
 * Shortcut files are read and written through one shell link object that a TShellLink keeps. Its
 * constructor joins COM and makes the object; Create gives the link interface and its file
 * interface together. Load fills the link from a file, and then Target and Arguments read from it.
 * Save loads first so other settings stay. CheckShortcut takes every look at the system through
 * the probe's three functions: the folder's drive, then the target read from the shortcut, then
 * the target's drive and state. The steps run in that order so skipped places are never read.
 */
#include "logic/FileUtils/Shortcuts.h"

#include <objbase.h>
#include <shlguid.h>

#include <cwctype>

namespace kvn {

namespace {
constexpr int kTextSize = 1024;   // longer than any path or argument text a shortcut holds

bool StartsWithQuote(std::wstring_view text) { return !text.empty() && text.front() == L'"'; }

// A text that already starts with a quote is kept as it is, so `"C:\a b" -x` stays the same, while
// `C:\a b` becomes `"C:\a b"`.
std::wstring Quoted(std::wstring_view text) {
    if (StartsWithQuote(text)) return std::wstring(text);
    return L"\"" + std::wstring(text) + L"\"";
}
} // namespace

TShellLink::TShellLink() {
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    comJoined_ = SUCCEEDED(hr);   // S_FALSE too: every success is balanced
    Create();
}

TShellLink::~TShellLink() {
    // Both interfaces are released before CoUninitialize, while COM is still joined on this
    // thread.
    file_.reset();
    link_.reset();
    if (comJoined_) ::CoUninitialize();
}

bool TShellLink::Create() {
    // The old pointers are dropped first, so a failed create leaves Valid() false and not a stale
    // link.
    file_.reset();
    link_.reset();
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  link_.put_void())))
        return false;
    // Without the file interface the link can be neither loaded nor saved, so the link is dropped
    // as well.
    if (FAILED(link_->QueryInterface(IID_IPersistFile, file_.put_void()))) {
        link_.reset();
        return false;
    }
    return true;
}

bool TShellLink::Load(const std::wstring& shortcutFile) {
    // An object that could not be made at construction is tried again here.
    if (!Valid() && !Create()) return false;
    if (SUCCEEDED(file_->Load(shortcutFile.c_str(), STGM_READ))) return true;
    Create();   // a failed load may leave half a link behind
    return false;
}

std::wstring TShellLink::Target() const {
    if (!Valid()) return {};
    wchar_t buf[kTextSize] = {};
    if (FAILED(link_->GetPath(buf, kTextSize, nullptr, SLGP_UNCPRIORITY))) return {};
    return buf;
}

std::wstring TShellLink::Arguments() const {
    if (!Valid()) return {};
    wchar_t buf[kTextSize] = {};
    if (FAILED(link_->GetArguments(buf, kTextSize))) return {};
    return buf;
}

bool TShellLink::Save(const std::wstring& shortcutFile, const std::wstring& target, const std::wstring& arguments) {
    // A failed Load has already made a fresh empty link, so a missing shortcut file is written
    // from scratch. False comes only when no link object exists. The three calls stop at the first
    // failure.
    if (!Load(shortcutFile) && !Valid()) return false;
    return SUCCEEDED(link_->SetPath(target.c_str())) && SUCCEEDED(link_->SetArguments(arguments.c_str())) &&
           SUCCEEDED(file_->Save(shortcutFile.c_str(), TRUE));
}

std::wstring GetShortcutTarget(const std::wstring& shortcutFile) {
    TShellLink link;
    return link.Load(shortcutFile) ? link.Target() : std::wstring();
}

std::wstring GetShortcutCommandLine(const std::wstring& shortcutFile) {
    TShellLink link;
    if (!link.Load(shortcutFile)) return {};
    return ShortcutCommandLine(link.Target(), link.Arguments());
}

bool SetShortcutTarget(const std::wstring& shortcutFile, const std::wstring& target, const std::wstring& arguments) {
    TShellLink link;
    return link.Save(shortcutFile, target, arguments);
}

std::wstring ShortcutCommandLine(std::wstring_view target, std::wstring_view arguments) {
    std::wstring line = Quoted(target);
    if (!arguments.empty()) line += L" " + Quoted(arguments);
    return line;
}

// --- Broken shortcuts --------------------------------------------------------

std::wstring PathRoot(std::wstring_view path) {
    // "d:\x" gives "D:\"; the letter is upper-cased so that roots compare alike.
    if (path.size() >= 2 && path[1] == L':' && std::iswalpha(path[0]))
        return std::wstring(1, static_cast<wchar_t>(std::towupper(path[0]))) + L":\\";
    if (path.substr(0, 2) != L"\\\\") return {};
    // For "\\srv\share\dir": server is 5, share is 11, and the result is "\\srv\share\". With no
    // backslash after the share, npos takes the whole path, and a backslash is added.
    const size_t server = path.find(L'\\', 2);
    if (server == std::wstring_view::npos || server == 2) return {};
    const size_t share = path.find(L'\\', server + 1);
    // An empty server or share name, as in "\\\x" or "\\srv\\", has no root.
    if (share == server + 1) return {};
    return std::wstring(path.substr(0, share)) + L"\\";
}

TPathState PathState(const std::wstring& path) {
    kv::ErrorModeGuard quiet;
    const DWORD a = ::GetFileAttributesW(path.c_str());
    if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) ? TPathState::Folder : TPathState::File;
    const DWORD e = ::GetLastError();
    // Any other failure, such as a denied look or a drive that is not ready, is Unknown, never
    // Missing.
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? TPathState::Missing : TPathState::Unknown;
}

TShortcutProbe SystemShortcutProbe(TShellLink& link) {
    TShortcutProbe probe;
    probe.DriveType = [](const std::wstring& root) { return ::GetDriveTypeW(root.c_str()); };
    // The lambda keeps a reference, so `link` must outlive the probe. Every shortcut reuses that
    // one object.
    probe.Target = [&link](const std::wstring& shortcut) {
        return link.Load(shortcut) ? link.Target() : std::wstring();
    };
    probe.State = [](const std::wstring& path) { return PathState(path); };
    return probe;
}

TShortcutVerdict CheckShortcut(const std::wstring& folder, const std::wstring& name, const TShortcutProbe& probe,
                               std::wstring& target) {
    target.clear();
    const std::wstring folderRoot = PathRoot(folder);
    // This is tested before any shortcut is read, so nothing on a removable drive is loaded.
    if (!folderRoot.empty() && probe.DriveType(folderRoot) == DRIVE_REMOVABLE) return TShortcutVerdict::Skipped;
    // The network and printer neighbourhoods hold shortcuts to places, not files.
    if (folder.find(L"NetHood") != std::wstring::npos || folder.find(L"PrintHood") != std::wstring::npos)
        return TShortcutVerdict::Skipped;

    // `folder` must end in a backslash for this to name the shortcut file.
    target = probe.Target(folder + name);
    if (target.rfind(L"\\\\", 0) == 0) return TShortcutVerdict::Skipped;   // a network share
    const std::wstring root = PathRoot(target);
    // This includes an empty target, from an unreadable shortcut or one that has no file-system
    // path.
    if (root.empty()) return TShortcutVerdict::Fine;   // no drive part: nothing to look for
    const UINT type = probe.DriveType(root);
    if (type == DRIVE_REMOVABLE || type == DRIVE_REMOTE) return TShortcutVerdict::Skipped;
    // Only Missing counts as broken, so Unknown (denied, not ready) is judged Fine.
    return probe.State(target) == TPathState::Missing ? TShortcutVerdict::Broken : TShortcutVerdict::Fine;
}

} // namespace kvn
