/*
 * Runs the privacy page's cleaning steps, each returning a StepResult of what went and what
 * stayed. Registry lists are emptied by counting their values before and after deleting them.
 * Special folders are emptied only when the shell names them and the folder guards accept them.
 * Cache entries are deleted by URL after a full walk, history goes through the system's
 * URL-history COM object, and ticked cookie files are deleted one by one. Places supplies the
 * registry roots, the prefixes and the folder lookup.
 */
#include "logic/Privacy/PrivacySteps.h"

#include <shlobj.h>
#include <urlhist.h>
#include <wininet.h>

#include <memory>
#include <vector>

#include "core/Functions.h"
#include "core/Handles.h"
#include "core/Strings.h"

namespace kvn::privacy {
namespace {

using foldercleaner::EmptyFolderCounted;
using foldercleaner::GuardedFolders;

// The URL-history object of the system.
const CLSID kUrlHistory = {0x3C374A40, 0xBAE4, 0x11CF, {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};
const IID kUrlHistoryStg2 = {0xAFA0DC11, 0xC313, 0x11D0, {0x83, 0x1A, 0x00, 0xC0, 0x4F, 0xD5, 0xAE, 0x38}};

// These keys are relative; KeyPath puts them under the prefix from Places.
constexpr wchar_t kTypedUrls[] = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
constexpr wchar_t kRecentDocs[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs";

std::wstring KeyPath(const std::wstring& prefix, const wchar_t* key) {
    // An empty prefix leaves the key directly under the root. Otherwise one backslash joins them,
    // however the prefix ends.
    return prefix.empty() ? std::wstring(key) : kv::ExcludeTrailingBackslash(prefix) + L"\\" + key;
}

uint64_t ValueCount(HKEY root, const std::wstring& path) {
    kv::RegKey key;
    DWORD count = 0;
    // A key that cannot be opened or queried counts as zero values.
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS ||
        ::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                           nullptr, nullptr) != ERROR_SUCCESS)
        return 0;
    return count;
}

void DeleteValues(HKEY root, const std::wstring& path, StepResult& result) {
    const uint64_t before = ValueCount(root, path);
    kv::DeleteAllRegistryValues(root, path);
    result.valuesLeft = ValueCount(root, path);
    // Deleted is the drop in count, clamped at zero. With 5 before and 1 after, 4 are deleted and
    // 1 is left; a count that grew gives 0.
    result.valuesDeleted = before > result.valuesLeft ? before - result.valuesLeft : 0;
}

// Empties a special folder the shell named; never one the folder guards refuse.
void EmptySpecialFolder(const Places& places, int csidl, StepResult& result) {
    const std::wstring folder = places.Folder(csidl);
    // When the shell names no folder or the guards refuse it, folderKnown is false and nothing in
    // the folder is touched.
    result.folderKnown = !folder.empty() &&
                         foldercleaner::CheckFolder(folder, GuardedFolders::OfThisSystem()) ==
                             foldercleaner::Refusal::None;
    if (result.folderKnown) result.folder = EmptyFolderCounted(folder);
}

// The browser's cached pages only: cookie and history entries are the other
// steps' (Wine lists every container when no pattern is given).
bool IsContentEntry(const INTERNET_CACHE_ENTRY_INFOW& entry) {
    if (entry.CacheEntryType & (COOKIE_CACHE_ENTRY | URLHISTORY_CACHE_ENTRY)) return false;
    const std::wstring_view url = entry.lpszSourceUrlName ? entry.lpszSourceUrlName : L"";
    // substr clamps, so a URL shorter than the prefix just fails the compare; case is ignored.
    return !kv::SameText(url.substr(0, 7), L"Cookie:") && !kv::SameText(url.substr(0, 8), L"Visited:");
}

struct CacheFindCloser {
    void operator()(HANDLE h) const { ::FindCloseUrlCache(h); }
};

void DeleteUrlCacheEntries(StepResult& result) {
    // The walk starts with 4096 bytes. When the API reports a larger need, the buffer grows to
    // that size and the call is tried once more.
    std::vector<BYTE> buf(4096);
    DWORD size = static_cast<DWORD>(buf.size());
    auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buf.data());
    HANDLE first = ::FindFirstUrlCacheEntryW(nullptr, entry, &size);
    if (!first && ::GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        buf.resize(size);
        entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buf.data());
        first = ::FindFirstUrlCacheEntryW(nullptr, entry, &size);
    }
    if (!first) return;
    std::unique_ptr<void, CacheFindCloser> find(first);
    // Names first: the walk is not disturbed by the deletions.
    std::vector<std::wstring> urls;
    for (;;) {
        if (IsContentEntry(*entry) && entry->lpszSourceUrlName) urls.emplace_back(entry->lpszSourceUrlName);
        // size must be reset before each call, because each call writes back the size it used or
        // needs.
        size = static_cast<DWORD>(buf.size());
        if (::FindNextUrlCacheEntryW(find.get(), entry, &size)) continue;
        // Any other failure, the end of the list included, stops the walk.
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        buf.resize(size);
        entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buf.data());
        if (!::FindNextUrlCacheEntryW(find.get(), entry, &size)) break;
    }
    for (const std::wstring& url : urls) {
        // An entry already gone counts as neither deleted nor left.
        if (::DeleteUrlCacheEntryW(url.c_str())) ++result.entriesDeleted;
        else if (::GetLastError() != ERROR_FILE_NOT_FOUND) ++result.entriesLeft;
    }
}

// COM for this call, balanced; a thread already in another apartment keeps it.
class ComScope {
public:
    // S_FALSE counts as success and is balanced too. A failure, such as a thread already in
    // another apartment, skips CoUninitialize.
    ComScope() : ok_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (ok_) ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool ok_;
};

HRESULT ClearUrlHistory() {
    // com is declared before history, so the object is released before COM is uninitialized.
    ComScope com;
    kv::ComPtr<IUrlHistoryStg2> history;
    HRESULT hr = ::CoCreateInstance(kUrlHistory, nullptr, CLSCTX_INPROC_SERVER, kUrlHistoryStg2, history.put_void());
    // The creation failure is returned as it is, for the notice to state in the system's words.
    if (FAILED(hr)) return hr;
    return history->ClearHistory();
}

bool InFolder(const std::wstring& path, const std::wstring& folder) {
    const std::wstring dir = kv::IncludeBackslash(folder);
    return path.size() > dir.size() && kv::SameText(std::wstring_view(path).substr(0, dir.size()), dir) &&
           path.find(L'\\', dir.size()) == std::wstring::npos;
}

} // namespace

std::wstring Places::Folder(int csidl) const {
    // A set specialFolder hook replaces the shell lookup.
    return specialFolder ? specialFolder(csidl) : kv::GetSpecialFolderPath(csidl);
}

bool StepResult::Complete() const {
    // Every condition must hold, so an unknown folder alone makes a step incomplete even when
    // nothing was left.
    return folderKnown && folder.filesLeft == 0 && valuesLeft == 0 && entriesLeft == 0 && SUCCEEDED(historyResult);
}

StepResult CleanInternetCache(const Places& places) {
    StepResult result;
    DeleteUrlCacheEntries(result);
    EmptySpecialFolder(places, CSIDL_INTERNET_CACHE, result);
    return result;
}

StepResult CleanTypedUrls(const Places& places) {
    StepResult result;
    DeleteValues(places.userRoot, KeyPath(places.userPrefix, kTypedUrls), result);
    return result;
}

StepResult CleanHistory(const Places& places) {
    StepResult result;
    // A failed history call does not stop the folder from being emptied; both outcomes stay in the
    // result.
    result.historyResult = ClearUrlHistory();
    EmptySpecialFolder(places, CSIDL_HISTORY, result);
    return result;
}

StepResult CleanRecentDocuments(const Places& places) {
    StepResult result;
    DeleteValues(places.userRoot, KeyPath(places.userPrefix, kRecentDocs), result);
    EmptySpecialFolder(places, CSIDL_RECENT, result);
    return result;
}

StepResult DeleteCookieFiles(const Places& places, std::span<const std::wstring> ticked,
                             const std::function<bool()>& keepGoing) {
    StepResult result;
    const std::wstring folder = places.Folder(CSIDL_COOKIES);
    result.folderKnown = !folder.empty();
    for (const std::wstring& path : ticked) {
        // A stop leaves the remaining ticked paths uncounted.
        if (keepGoing && !keepGoing()) break;
        const DWORD attr = ::GetFileAttributesW(path.c_str());
        // A path already gone counts neither way.
        if (attr == INVALID_FILE_ATTRIBUTES && ::GetLastError() == ERROR_FILE_NOT_FOUND) continue;   // gone already
        // Only a plain .txt file directly in the cookies folder is deleted. Any other ticked path
        // that still exists counts as left, and so does every one of them when no folder is known.
        const bool cookieFile = result.folderKnown && InFolder(path, folder) &&
                                kv::SameText(kv::ExtractFileExt(path), L".txt") && attr != INVALID_FILE_ATTRIBUTES &&
                                !(attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
        if (cookieFile && ::DeleteFileW(path.c_str())) ++result.entriesDeleted;
        else ++result.entriesLeft;
    }
    return result;
}

StepResult EmptyCookiesFolder(const Places& places) {
    StepResult result;
    EmptySpecialFolder(places, CSIDL_COOKIES, result);
    return result;
}

StepResult CleanRecentList(const Places& places, RecentList list) {
    StepResult result;
    // The WordPad and Paint lists are under the user root; the Direct3D and DirectDraw ones are
    // under the machine root with its own prefix.
    switch (list) {
    case RecentList::WordPad:
        DeleteValues(places.userRoot,
                     KeyPath(places.userPrefix, L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad\\Recent File List"),
                     result);
        break;
    case RecentList::Paint:
        DeleteValues(places.userRoot,
                     KeyPath(places.userPrefix, L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List"),
                     result);
        break;
    case RecentList::Direct3D:
        DeleteValues(places.machineRoot,
                     KeyPath(places.machinePrefix, L"Software\\Microsoft\\Direct3D\\MostRecentApplication"), result);
        break;
    case RecentList::DirectDraw:
        DeleteValues(places.machineRoot,
                     KeyPath(places.machinePrefix, L"Software\\Microsoft\\DirectDraw\\MostRecentApplication"), result);
        break;
    }
    return result;
}

} // namespace kvn::privacy
