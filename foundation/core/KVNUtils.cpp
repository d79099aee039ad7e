/*
 * Starts the browser registered for HTML files and lists the local user accounts. The browser path
 * is cut out of the command text and handed to ShellExecuteW with the URL as its parameters. The
 * account list pages through the Net API one entry per call.
 */
#include "core/KVNUtils.h"

#include "core/Functions.h"

#include <lm.h>
#include <shellapi.h>

#include <memory>

namespace kv {

std::wstring BrowserProgramFromCommand(std::wstring_view commandValue) {
    // For the value "C:\B\b.exe" -nohome, with its quotes, the program is C:\B\b.exe, and
    // everything after the second quote is dropped.
    size_t first = commandValue.find(L'"');
    if (first == std::wstring_view::npos) return {};
    size_t second = commandValue.find(L'"', first + 1);
    if (second == std::wstring_view::npos) return {};
    return std::wstring(commandValue.substr(first + 1, second - first - 1));
}

bool OpenWithBrowserCommand(std::wstring_view commandValue, const std::wstring& url) {
    std::wstring program = BrowserProgramFromCommand(commandValue);
    if (program.empty()) return false;   // an empty file would make the shell open something else
    auto rc = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", program.c_str(), url.c_str(), nullptr, SW_SHOW));
    // ShellExecuteW returns a value above 32 on success and an error code of 32 or less otherwise.
    return rc > 32;
}

bool OpenInDefaultBrowser(const std::wstring& url) {
    std::wstring command = RegistryDefaultText(HKEY_CLASSES_ROOT, L"htmlfile\\shell\\open\\command");
    if (command.empty()) return false;
    return OpenWithBrowserCommand(command, url);
}

namespace {
struct NetBufferDeleter {
    void operator()(void* p) const noexcept { ::NetApiBufferFree(p); }
};
} // namespace

std::vector<std::wstring> ListLocalUserAccounts() {
    std::vector<std::wstring> names;
    DWORD index = 0;
    // Bounded so a server that never advances its index cannot hold the caller.
    for (int round = 0; round < 100000; ++round) {
        DWORD count = 0;
        void* raw = nullptr;
        // Level 1 asks for user entries, starting at index and requesting one entry per call.
        NET_API_STATUS rc = ::NetQueryDisplayInformation(nullptr, 1, index, 1, MAX_PREFERRED_LENGTH, &count, &raw);
        // Owning the buffer here frees it on every path, including each break below.
        std::unique_ptr<void, NetBufferDeleter> buffer(raw);
        if ((rc != NERR_Success && rc != ERROR_MORE_DATA) || !raw || count == 0) break;
        const auto* users = static_cast<const NET_DISPLAY_USER*>(raw);
        for (DWORD i = 0; i < count; ++i) {
            if (!(users[i].usri1_flags & (UF_ACCOUNTDISABLE | UF_PASSWD_NOTREQD)) && users[i].usri1_name)
                names.emplace_back(users[i].usri1_name);
        }
        // The last entry's next index is where the following call resumes; getting the current
        // index back stops the walk.
        DWORD next = users[count - 1].usri1_next_index;
        if (rc != ERROR_MORE_DATA || next == index) break;
        index = next;
    }
    return names;
}

} // namespace kv
