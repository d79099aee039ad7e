#include "logic/Startup/Shortcuts.h"

#include <windows.h>
#include <shlobj.h>

#include "core/Handles.h"
#include "core/ShellHandles.h"

namespace kvn {

namespace {

kv::ComPtr<IShellLinkW> NewShellLink() {
    kv::ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())))
        link.reset();
    return link;
}

kv::ComPtr<IPersistFile> FileOf(IShellLinkW* link) {
    kv::ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void()))) file.reset();
    return file;
}

std::wstring Quoted(const std::wstring& text) {
    return !text.empty() && text[0] == L'"' ? text : L"\"" + text + L"\"";
}

} // namespace

std::wstring GetShortcutCommandLine(const std::wstring& shortcutFile) {
    kv::OleInitScope ole;
    std::wstring target, arguments;
    if (kv::ComPtr<IShellLinkW> link = NewShellLink()) {
        kv::ComPtr<IPersistFile> file = FileOf(link.get());
        if (file && SUCCEEDED(file->Load(shortcutFile.c_str(), STGM_READ))) {
            wchar_t path[MAX_PATH] = {};
            if (link->GetPath(path, MAX_PATH, nullptr, SLGP_UNCPRIORITY) == S_OK) target = path;
            wchar_t args[INFOTIPSIZE] = {};
            if (SUCCEEDED(link->GetArguments(args, INFOTIPSIZE))) arguments = args;
        }
    }
    std::wstring line = Quoted(target);
    if (!arguments.empty()) line += L" " + Quoted(arguments);
    return line;
}

bool SetShortcutTarget(const std::wstring& shortcutFile, const std::wstring& target, const std::wstring& arguments) {
    kv::OleInitScope ole;
    kv::ComPtr<IShellLinkW> link = NewShellLink();
    if (!link) return false;
    kv::ComPtr<IPersistFile> file = FileOf(link.get());
    if (!file) return false;
    // A shortcut that is not there yet starts empty.
    if (FAILED(file->Load(shortcutFile.c_str(), STGM_READWRITE))) {
        link = NewShellLink();
        if (!link || !(file = FileOf(link.get()))) return false;
    }
    if (FAILED(link->SetPath(target.c_str())) || FAILED(link->SetArguments(arguments.c_str()))) return false;
    return SUCCEEDED(file->Save(shortcutFile.c_str(), TRUE));
}

TShortcutCommand SplitShortcutCommand(const std::wstring& commandLine) {
    const size_t quote = commandLine.find(L'"');
    if (quote == std::wstring::npos) return {commandLine, L""};
    if (quote == 0) {
        const size_t close = commandLine.find(L'"', 1);
        if (close == std::wstring::npos) return {commandLine.substr(1), L""};
        const size_t rest = close + 2;
        return {commandLine.substr(1, close - 1), rest < commandLine.size() ? commandLine.substr(rest) : L""};
    }
    return {commandLine.substr(0, quote - 1), commandLine.substr(quote)};
}

} // namespace kvn
