/*
 * Makes writes fail as on a full disk, inside this test program only. The constructor finds
 * WriteFile's slot in the executable's import table and points it at FullWriteFile, which lets
 * synchronous writes to files under one folder through until `room` bytes in all are written, then
 * fails them with ERROR_DISK_FULL. The destructor puts the saved function back. All of it lives in
 * one static State, so only one DiskFull can be active at once, and only calls through this
 * image's own import of WriteFile are affected.
 */
#include "support/DiskFull.h"

#include <cstring>
#include <cwctype>
#include <stdexcept>

namespace kvtest {

namespace {

using WriteFileFn = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);

struct State {
    WriteFileFn real = nullptr;
    void** slot = nullptr;   // WriteFile's entry in the import table
    std::wstring folder;     // upper case, with a backslash
    // room is the total allowed; written sums the bytes really written since the constructor.
    uint64_t room = 0, written = 0;
    bool active = false;
};
State& Current() {
    static State state;
    return state;
}

std::wstring Upper(std::wstring s) {
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
    return s;
}

// Compares the path found from the handle, normalized with its drive letter and without the "\\?\"
// prefix; when the call fails or the path takes 1024 characters or more, the write goes through.
// The folder's trailing backslash keeps "X:\WORKS\a" out of "X:\WORK\".
bool Below(HANDLE file, const std::wstring& folder) {
    wchar_t path[1024];
    const DWORD n = ::GetFinalPathNameByHandleW(file, path, 1024, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= 1024) return false;
    std::wstring p = Upper(path);
    if (p.starts_with(L"\\\\?\\")) p.erase(0, 4);
    return p.starts_with(folder);
}

BOOL WINAPI FullWriteFile(HANDLE file, LPCVOID data, DWORD bytes, LPDWORD put, LPOVERLAPPED overlapped) {
    State& s = Current();
    // Overlapped writes and files elsewhere go to the real WriteFile.
    if (!s.active || overlapped || !Below(file, s.folder)) return s.real(file, data, bytes, put, overlapped);
    const uint64_t left = s.room - s.written;
    // Zero-byte writes still go through once the room is used up.
    if (bytes > 0 && left == 0) {
        if (put) *put = 0;
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    // Room 100, written 90 and 30 bytes asked: 10 are written and reported with TRUE, and the next
    // write fails.
    const DWORD part = static_cast<DWORD>(bytes < left ? bytes : left);
    DWORD done = 0;
    const BOOL ok = s.real(file, data, part, &done, nullptr);
    if (ok) s.written += done;
    if (put) *put = done;
    return ok;
}

// The import-table entry of WriteFile in this program's own image.
void** WriteFileSlot() {
    // Walks this executable's import descriptors up to the one with no name, reading each DLL's
    // name list and slot list side by side; ordinal imports are skipped, and the first import
    // named WriteFile is returned.
    auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "WriteFile") == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

// Makes the slot writable for the store, then puts the old protection back; throws when it cannot
// be made writable.
void Put(void** slot, void* value) {
    DWORD old = 0;
    if (!::VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old)) throw std::runtime_error("VirtualProtect");
    *slot = value;
    ::VirtualProtect(slot, sizeof(void*), old, &old);
}

} // namespace

DiskFull::DiskFull(const std::wstring& folder, uint64_t room) {
    State& s = Current();
    // A second DiskFull while one is active is refused.
    if (s.active) throw std::logic_error("one full disk at a time");
    s.slot = WriteFileSlot();
    if (!s.slot) throw std::runtime_error("this program does not import WriteFile");
    s.real = reinterpret_cast<WriteFileFn>(*s.slot);
    s.folder = Upper(folder);
    if (!s.folder.ends_with(L'\\')) s.folder += L'\\';
    s.room = room;
    s.written = 0;
    s.active = true;
    // Patched last, once the state is complete.
    Put(s.slot, reinterpret_cast<void*>(&FullWriteFile));
}

DiskFull::~DiskFull() {
    State& s = Current();
    Put(s.slot, reinterpret_cast<void*>(s.real));
    s.active = false;
}

uint64_t DiskFull::Written() const { return Current().written; }

} // namespace kvtest
