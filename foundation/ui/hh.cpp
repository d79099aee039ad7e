/*
 * Loads the HTML Help library by full path from the system folder and keeps its HtmlHelpW entry;
 * HtmlHelp does nothing when loading failed.
 */
#include "ui/hh.h"

namespace kv {

HtmlHelpLibrary::HtmlHelpLibrary(std::wstring_view fileName) {
    // Separators or a colon could lead outside the system folder, so such names load nothing.
    if (fileName.empty() || fileName.find_first_of(L"\\/:") != std::wstring_view::npos) return;
    wchar_t dir[MAX_PATH];
    UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    std::wstring path(dir, n);
    if (path.back() != L'\\') path += L'\\';
    path += fileName;
    ErrorModeGuard quiet;
    lib_.reset(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (lib_) fn_ = reinterpret_cast<HtmlHelpFn>(::GetProcAddress(lib_.get(), "HtmlHelpW"));
}

HWND HtmlHelpLibrary::HtmlHelp(HWND caller, const wchar_t* file, UINT command, DWORD_PTR data) const {
    return fn_ ? fn_(caller, file, command, data) : nullptr;
}

HtmlHelpLibrary& HelpLibrary() {
    static HtmlHelpLibrary library;
    return library;
}

} // namespace kv
