/*
 * Works out where each drive's recovery store folder lies and creates it with an access list
 * private to the current user, SYSTEM and the Administrators. CreateStoreFolder builds that list
 * through PrivateFolderSddl, which needs the user's SID from CurrentUserSid, and passes it to
 * MakeFolder. If the list cannot be built, no folder is made.
 */
#include "logic/Recovery/StoreFolder.h"

#include <sddl.h>

#include <memory>
#include <vector>

#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/UserLists.h"
#include "logic/WindowSetup.h"

namespace kvn::recovery {

namespace {

struct LocalFreer {
    void operator()(void* p) const { ::LocalFree(p); }
};

std::wstring CurrentUserSid() {
    kv::UniqueHandle token;
    // Every failure returns an empty SID, and PrivateFolderSddl then yields an empty list.
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<BYTE> buffer(size);
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return {};
    // ConvertSidToStringSidW allocates with LocalAlloc. The wstring is built from text before
    // owned frees it on return.
    std::unique_ptr<wchar_t, LocalFreer> owned(text);
    return text;
}

bool MakeFolder(const std::wstring& dir, SECURITY_ATTRIBUTES* security, DWORD& error) {
    // True also when the directory is already there, for instance made by another process between
    // the check and the create.
    if (::CreateDirectoryW(dir.c_str(), security) || kv::DirectoryExists(dir)) return true;
    error = ::GetLastError();
    // DirectoryExists just failed, so the existing entry is not a folder. The code reports it as a
    // file standing under that name.
    if (error == ERROR_ALREADY_EXISTS) error = ERROR_FILE_EXISTS;   // a file of that name
    return false;
}

} // namespace

std::wstring StoreFolderFor(const std::wstring& path) {
    const std::wstring drive = ExtractFileDrive(path);
    if (drive.empty()) return {};
    // For example, "C:\a\b.txt" gives drive "C:" and returns "C:\" + kRecycledFolderName + "\".
    return drive + L"\\" + kRecycledFolderName + L"\\";
}

std::wstring PrivateFolderSddl() {
    const std::wstring user = CurrentUserSid();
    if (user.empty()) return {};
    // P: protected (nothing inherited from the drive root); OICI: passed on to
    // files and folders inside; FA: full access.
    return L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + user + L")";
}

bool CreateStoreFolder(const std::wstring& folder, DWORD& error) {
    error = ERROR_SUCCESS;
    const std::wstring dir = kv::ExcludeTrailingBackslash(folder);
    if (dir.empty()) { error = ERROR_INVALID_NAME; return false; }
    // An existing folder is used with whatever access list it has. Only a newly made folder gets
    // the private list.
    if (kv::DirectoryExists(dir)) return true;
    const std::wstring parent = kv::ExcludeTrailingBackslash(kv::ExtractFilePath(dir));
    // Missing parents are made by ForceDirectories without the private list. Only the store folder
    // itself is restricted.
    if (!parent.empty() && parent != dir && !kv::DirectoryExists(parent) && !ForceDirectories(parent)) {
        error = ERROR_PATH_NOT_FOUND;
        return false;
    }
    const std::wstring sddl = PrivateFolderSddl();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (sddl.empty() || !::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                                 &descriptor, nullptr)) {
        // Without a private list the folder is not made at all: the store
        // never keeps files where everybody could read them.
        error = ::GetLastError() ? ::GetLastError() : ERROR_INVALID_SECURITY_DESCR;
        return false;
    }
    std::unique_ptr<void, LocalFreer> owned(descriptor);
    SECURITY_ATTRIBUTES security{sizeof(security), descriptor, FALSE};
    // owned still holds the descriptor while MakeFolder runs, and frees it only after the call
    // returns.
    return MakeFolder(dir, &security, error);
}

} // namespace kvn::recovery
