#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "core/AppDir.h"
#include "core/Strings.h"

namespace kvtest {
namespace {
const std::wstring kRoot = L"C:\\kvtest\\";

bool UnderRoot(const std::wstring& path) {
    return path.size() > kRoot.size() && _wcsnicmp(path.c_str(), kRoot.c_str(), kRoot.size()) == 0 &&
           path.find(L"..") == std::wstring::npos;
}

void MakeDirs(const std::wstring& path) {
    for (size_t p = 3; p != std::wstring::npos && p < path.size(); p = path.find(L'\\', p + 1)) {
        ::CreateDirectoryW(path.substr(0, p).c_str(), nullptr);
    }
    ::CreateDirectoryW(path.c_str(), nullptr);
}
} // namespace

std::wstring CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::wstring name = info ? kv::Utf8ToWide(std::string(info->test_suite_name()) + "." + info->name()) : L"global";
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
    RemoveTree(path_);
    MakeDirs(kv::ExcludeTrailingBackslash(path_));
    if (!PathExists(path_)) throw std::runtime_error("cannot create scratch folder");
}

ScratchDir::~ScratchDir() { RemoveTree(path_); }

std::wstring ScratchDir::write(std::wstring_view rel, std::string_view bytes) const {
    std::wstring full = path_ + std::wstring(rel);
    MakeDirs(kv::ExcludeTrailingBackslash(kv::ExtractFilePath(full)));
    WriteFileBytes(full, bytes);
    return full;
}

std::wstring ScratchDir::mkdir(std::wstring_view rel) const {
    std::wstring full = path_ + std::wstring(rel);
    MakeDirs(kv::ExcludeTrailingBackslash(full));
    return full;
}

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

std::string ReadFileBytes(const std::wstring& path) {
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
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - off, 1u << 20));
        if (!::WriteFile(h, bytes.data() + off, chunk, &put, nullptr)) break;
        off += put;
    }
    ::CloseHandle(h);
}

bool PathExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void RemoveTree(const std::wstring& path) {
    std::wstring dir = kv::ExcludeTrailingBackslash(path);
    if (!UnderRoot(dir)) throw std::runtime_error("refusing to remove outside the test sandbox");
    DWORD attr = ::GetFileAttributesW(dir.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) return;
    if (!(attr & FILE_ATTRIBUTE_DIRECTORY) || (attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
        ::SetFileAttributesW(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!::DeleteFileW(dir.c_str())) ::RemoveDirectoryW(dir.c_str());
        return;
    }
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

} // namespace kvtest
