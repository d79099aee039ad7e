/*
 * Builds each test's sandbox: folders under C:\kvtest and keys under HKCU\Software\KeelhavenTest,
 * both named after the running test, plus file helpers and folder links. Paths for removal,
 * linking and copy destinations first pass UnderRoot, so a path outside the sandbox is refused.
 * ScratchDir and ScratchKey delete any leftover of the same name before creating theirs, and
 * delete it again on destruction. A folder link is tried first as a junction and, if that fails,
 * as a host symbolic link made through Wine.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sddl.h>
#include <winioctl.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "core/AppDir.h"
#include "core/Handles.h"
#include "core/Strings.h"

namespace kvtest {
namespace {
const std::wstring kRoot = L"C:\\kvtest\\";

bool UnderRoot(const std::wstring& path) {
    return path.size() > kRoot.size() && _wcsnicmp(path.c_str(), kRoot.c_str(), kRoot.size()) == 0 &&
           path.find(L"..") == std::wstring::npos;
}

void MakeDirs(const std::wstring& path) {
    // Creates each ancestor in turn, starting at index 3 so the first prefix is the drive root.
    // For C:\kvtest\a\b it tries C:\, C:\kvtest, C:\kvtest\a, then the full path. Failures, such
    // as an existing folder, are ignored.
    for (size_t p = 3; p != std::wstring::npos && p < path.size(); p = path.find(L'\\', p + 1)) {
        ::CreateDirectoryW(path.substr(0, p).c_str(), nullptr);
    }
    ::CreateDirectoryW(path.c_str(), nullptr);
}
} // namespace

std::wstring CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::wstring name = info ? kv::Utf8ToWide(std::string(info->test_suite_name()) + "." + info->name()) : L"global";
    // Outside a running test the name is "global". Characters a file name cannot hold, such as the
    // '/' in parameterised test names, become '_', so the name works as a folder or key name.
    for (auto& c : name)
        if (c == L'/' || c == L'\\' || c == L':' || c == L'*' || c == L'?' || c == L'<' || c == L'>' || c == L'|')
            c = L'_';
    return name;
}

ScratchDir::ScratchDir() : ScratchDir(L"") {}

ScratchDir::ScratchDir(std::wstring_view tag) {
    path_ = kRoot + CurrentTestName();
    if (!tag.empty()) path_ += L"." + std::wstring(tag);
    path_ += L"\\";
    // A folder left by an earlier run of the same test is removed first, so the test starts empty.
    // The same tag within one test gives the same folder.
    RemoveTree(path_);
    MakeDirs(kv::ExcludeTrailingBackslash(path_));
    // MakeDirs reports no errors, so checking that the folder exists is the only test of success.
    if (!PathExists(path_)) throw std::runtime_error("cannot create scratch folder");
}

ScratchDir::~ScratchDir() { RemoveTree(path_); }

std::wstring ScratchDir::write(std::wstring_view rel, std::string_view bytes) const {
    std::wstring full = path_ + std::wstring(rel);
    // The file's folders are made first, so rel may name nested subfolders that do not exist yet.
    MakeDirs(kv::ExcludeTrailingBackslash(kv::ExtractFilePath(full)));
    WriteFileBytes(full, bytes);
    return full;
}

std::wstring ScratchDir::mkdir(std::wstring_view rel) const {
    std::wstring full = path_ + std::wstring(rel);
    MakeDirs(kv::ExcludeTrailingBackslash(full));
    return full;
}

// Any key left by an earlier run of the test is deleted before the fresh one is created. The
// handle is closed at once, since later calls open the key by name.
ScratchKey::ScratchKey() : subkey_(L"Software\\KeelhavenTest\\" + CurrentTestName()) {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, subkey_.c_str());
    HKEY k = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, subkey_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
        ERROR_SUCCESS)
        throw std::runtime_error("cannot create scratch key");
    ::RegCloseKey(k);
}

ScratchKey::~ScratchKey() { ::RegDeleteTreeW(HKEY_CURRENT_USER, subkey_.c_str()); }

void ScratchKey::setString(std::wstring_view rel, std::wstring_view name, std::wstring_view value) const {
    std::wstring key = subkey_;
    // An empty rel writes into the scratch key itself and an empty name sets the default value.
    // The size passed includes the terminating null.
    if (!rel.empty()) key += L"\\" + std::wstring(rel);
    HKEY k = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
        ERROR_SUCCESS)
        throw std::runtime_error("cannot create key");
    std::wstring v(value), n(name);
    ::RegSetValueExW(k, n.empty() ? nullptr : n.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                     static_cast<DWORD>((v.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(k);
}

void ScratchKey::denyValueChanges(std::wstring_view rel) const {
    const std::wstring key = subkey_ + L"\\" + std::wstring(rel);
    kv::RegKey k;
    PSECURITY_DESCRIPTOR raw = nullptr;
    // Everyone: no setting of values; everything else allowed.
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, k.put(), nullptr) !=
            ERROR_SUCCESS ||
        !::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(D;;0x2;;;WD)(A;;KA;;;WD)", SDDL_REVISION_1, &raw,
                                                                nullptr))
        throw std::runtime_error("cannot make the locked key");
    const kv::LocalMemory sd(raw);
    // The key was opened with KEY_ALL_ACCESS before its DACL changed, so this handle still has the
    // right to set the new security.
    if (::RegSetKeySecurity(k.get(), DACL_SECURITY_INFORMATION, raw) != ERROR_SUCCESS)
        throw std::runtime_error("cannot lock the key");
}

std::string ReadFileBytes(const std::wstring& path) {
    // Only read sharing is allowed, so a file another handle holds open for writing cannot be
    // opened. The loop reads 64 KiB at a time and stops at end of file, where ReadFile returns
    // zero bytes, or at a failed read.
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + kv::WideToUtf8(path));
    std::string out;
    char buf[65536];
    DWORD got = 0;
    while (::ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
    ::CloseHandle(h);
    return out;
}

void WriteFileBytes(const std::wstring& path, std::string_view bytes) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + kv::WideToUtf8(path));
    DWORD put = 0;
    size_t off = 0;
    while (off < bytes.size()) {
        // Writes go in chunks of at most 1 MiB so each length fits a DWORD. A partial write
        // advances by the bytes written; a failed write ends the loop silently. Example: 2.5 MiB
        // goes out as 1 MiB, 1 MiB, 0.5 MiB.
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - off, 1u << 20));
        if (!::WriteFile(h, bytes.data() + off, chunk, &put, nullptr)) break;
        off += put;
    }
    ::CloseHandle(h);
}

void MakeSizedFile(const std::wstring& path, int64_t size) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + kv::WideToUtf8(path));
    LARGE_INTEGER at;
    at.QuadPart = size;
    // Moving the file pointer to size and setting the end there makes the file that long without
    // writing any byte.
    bool ok = ::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(h);
    ::CloseHandle(h);
    if (!ok) throw std::runtime_error("cannot size " + kv::WideToUtf8(path));
}

bool PathExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void RemoveTree(const std::wstring& path) {
    std::wstring dir = kv::ExcludeTrailingBackslash(path);
    // Each child also goes through RemoveTree, so this check applies to every path removed.
    if (!UnderRoot(dir)) throw std::runtime_error("refusing to remove outside the test sandbox");
    DWORD attr = ::GetFileAttributesW(dir.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) return;
    // A link is removed as a link, so the folder it points to keeps its contents.
    if (attr & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveDirLink(dir);
        return;
    }
    // FILE_ATTRIBUTE_NORMAL clears a read-only flag, which would otherwise make the deletion fail.
    if (!(attr & FILE_ATTRIBUTE_DIRECTORY)) {
        ::SetFileAttributesW(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(dir.c_str());
        return;
    }
    // Children are removed first. Then the folder's attributes are cleared and the empty folder is
    // removed; errors at that step are ignored.
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring n = fd.cFileName;
            if (n == L"." || n == L"..") continue;
            RemoveTree(dir + L"\\" + n);
        } while (::FindNextFileW(h, &fd));
        ::FindClose(h);
    }
    ::SetFileAttributesW(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::RemoveDirectoryW(dir.c_str());
}

namespace {
// Layout of a mount-point reparse buffer (the SDK keeps it in the driver kit).
struct MountPointBuffer {
    // With dataLength and reserved, this makes up the 8-byte header, which dataLength does not
    // count.
    DWORD tag;
    WORD dataLength;
    WORD reserved;
    // Byte offsets and lengths of the two names within path. substituteOffset stays 0.
    WORD substituteOffset, substituteLength, printOffset, printLength;
    // Holds the substitute name, its null, then an empty print name ending in its own null.
    WCHAR path[1024];
};

using UnixNameFn = char*(CDECL*)(LPCWSTR);
// Null when the process is not running under Wine, which makes HostLinkCall return false.
UnixNameFn WineUnixName() {
    return reinterpret_cast<UnixNameFn>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
}

// Host system calls for a link under Wine; the call numbers are Linux x86-64.
long HostCall(long number, const char* a, const char* b) {
#if defined(__x86_64__)
    // The call number goes in rax and the two path pointers in rdi and rsi. The syscall
    // instruction overwrites rcx and r11, hence the clobbers. A result of zero means success.
    long r;
    asm volatile("syscall" : "=a"(r) : "0"(number), "D"(a), "S"(b) : "rcx", "r11", "memory");
    return r;
#else
    (void)number, (void)a, (void)b;
    // Other builds make no host call, so the host-link fallback always fails.
    return -1;
#endif
}

bool HostLinkCall(long number, const std::wstring& first, const std::wstring* second) {
    UnixNameFn unixName = WineUnixName();
    if (!unixName) return false;
    char* a = unixName(first.c_str());
    char* b = second ? unixName(second->c_str()) : nullptr;
    // A failed name conversion fails the whole call. For a one-path call, b stays null and is not
    // needed.
    bool ok = a && (b || !second) && HostCall(number, a, b) == 0;
    // The converted names are returned to the process heap whether the call succeeded or not.
    if (a) ::HeapFree(::GetProcessHeap(), 0, a);
    if (b) ::HeapFree(::GetProcessHeap(), 0, b);
    return ok;
}

bool IsReparsePoint(const std::wstring& path) {
    DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}
} // namespace

bool MakeDirLink(const std::wstring& link, const std::wstring& target) {
    std::wstring linkPath = kv::ExcludeTrailingBackslash(link);
    if (!UnderRoot(linkPath)) throw std::runtime_error("links are made inside the test sandbox only");
    // A junction is set on an existing empty folder, so the folder is made first. If it already
    // exists, only the host link is tried.
    if (::CreateDirectoryW(linkPath.c_str(), nullptr)) {
        HANDLE h = ::CreateFileW(linkPath.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            MountPointBuffer buf{};
            std::wstring sub = L"\\??\\" + kv::ExcludeTrailingBackslash(target);
            WORD len = static_cast<WORD>(sub.size() * sizeof(wchar_t));
            buf.tag = IO_REPARSE_TAG_MOUNT_POINT;
            buf.substituteLength = len;
            buf.printOffset = static_cast<WORD>(len + sizeof(wchar_t));
            std::copy(sub.begin(), sub.end(), buf.path);
            // For target C:\kvtest\x, sub is 15 characters, so len is 30, printOffset 32 and
            // dataLength 8 + 30 + 4 = 42. 50 bytes go to DeviceIoControl.
            buf.dataLength = static_cast<WORD>(8 + len + 2 * sizeof(wchar_t));
            DWORD got = 0;
            ::DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, &buf, 8 + buf.dataLength, nullptr, 0, &got, nullptr);
            ::CloseHandle(h);
        }
        // Success is judged by the attribute, not by DeviceIoControl's result. A folder that did
        // not become a link is removed before the host link is tried.
        if (IsReparsePoint(linkPath)) return true;
        ::RemoveDirectoryW(linkPath.c_str());
    }
    constexpr long kSymlink = 88;
    const std::wstring dir = kv::ExcludeTrailingBackslash(target);
    // The host call takes the target first and the link second, and the result must again show as
    // a reparse point.
    return HostLinkCall(kSymlink, dir, &linkPath) && IsReparsePoint(linkPath);
}

void RemoveDirLink(const std::wstring& link) {
    std::wstring linkPath = kv::ExcludeTrailingBackslash(link);
    // Anything outside the sandbox, or not a link, is left alone without error.
    if (!UnderRoot(linkPath) || !IsReparsePoint(linkPath)) return;
    const bool isDir = ::GetFileAttributesW(linkPath.c_str()) & FILE_ATTRIBUTE_DIRECTORY;
    // A host link may show as a folder or a file, so the matching Windows removal is tried first.
    // If it fails, or the path still shows, the host unlink is used.
    if (isDir ? ::RemoveDirectoryW(linkPath.c_str()) : ::DeleteFileW(linkPath.c_str())) {
        if (!PathExists(linkPath)) return;
    }
    constexpr long kUnlink = 87;
    HostLinkCall(kUnlink, linkPath, nullptr);
}

std::wstring TestProgramDir() {
    wchar_t buf[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(nullptr, buf, MAX_PATH);
    std::wstring dir = kv::ExtractFilePath(std::wstring(buf, n));
    // Started by a Unix path (as ctest does), the module name is a "unix\..."
    // path no Windows call can open: the test programs lie on drive D: then.
    if (dir.size() < 3 || dir[1] != L':') dir = L"D:\\tests-bin\\";
    return dir;
}

std::wstring HelperExe() { return TestProgramDir() + L"kvhelper.exe"; }

std::wstring BuiltProgramFolder() {
    return kv::ExtractFilePath(kv::ExcludeTrailingBackslash(TestProgramDir())) + L"bin\\";
}

void CopyTree(const std::wstring& from, const std::wstring& to) {
    std::wstring src = kv::ExcludeTrailingBackslash(from) + L"\\";
    std::wstring dst = kv::ExcludeTrailingBackslash(to) + L"\\";
    // Only the destination must lie in the sandbox; the source may be anywhere.
    if (!UnderRoot(kv::ExcludeTrailingBackslash(dst))) throw std::runtime_error("CopyTree outside C:\\kvtest");
    ::CreateDirectoryW(dst.c_str(), nullptr);
    WIN32_FIND_DATAW fd;
    kv::FindHandle find(::FindFirstFileW((src + L"*").c_str(), &fd));
    // A source that cannot be listed leaves only the newly made destination folder.
    if (!find) return;
    do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) CopyTree(src + name, dst + name);
        else if (!::CopyFileW((src + name).c_str(), (dst + name).c_str(), FALSE))
            throw std::runtime_error("CopyTree: cannot copy " + kv::WideToAnsi(name));
    } while (::FindNextFileW(find.get(), &fd));
}

} // namespace kvtest
