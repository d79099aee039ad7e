/*
 * Supplies the building blocks of a split set: the 32-byte header, the volume names, and a File
 * wrapper whose failing calls raise EFileError through FailOn with the path and the system's
 * reason. TempOutput builds on File. It creates a temporary file in the target's folder, and the
 * caller writes to it through file(). Commit closes the file and renames it onto the target;
 * destruction without Commit closes and deletes it.
 */
#include "core/SplitVolumes.h"

#include <cstring>
#include <vector>

#include "core/FileSplitter.h"
#include "core/Functions.h"
#include "core/Strings.h"

namespace kv::split {

namespace {
constexpr char kSignature[] = "TFileSplitter by Tovrel Mazik";
static_assert(sizeof(kSignature) - 1 == 29, "the signature is 29 bytes");

UniqueHandle OpenHandle(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
    return UniqueHandle(::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr));
}
} // namespace

Header MakeHeader(uint16_t count) {
    Header h{};
    // Bytes 0 to 28 hold the signature, byte 29 a zero, and bytes 30 and 31 the count, low byte
    // first: a count of 300 is stored as 44, then 1.
    std::memcpy(h.data(), kSignature, 29);
    h[29] = 0;
    h[30] = static_cast<char>(count & 0xFF);
    h[31] = static_cast<char>(count >> 8);
    return h;
}

bool ReadHeader(const Header& header, uint16_t& count) {
    if (std::memcmp(header.data(), kSignature, 29) != 0 || header[29] != 0) return false;
    // Each byte is widened as unsigned before combining, so a byte above 127 cannot sign-extend
    // into the count.
    count = static_cast<uint16_t>(static_cast<unsigned char>(header[30]) |
                                  (static_cast<unsigned char>(header[31]) << 8));
    return true;
}

std::wstring VolumeName(const std::wstring& firstVolume, unsigned volume) {
    if (volume <= 1) return firstVolume;
    // Volume 2 gets ".001", volume 11 ".010" and volume 1001 ".1000"; numbers shorter than three
    // digits are padded with zeros.
    std::wstring digits = std::to_wstring(volume - 1);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), L'0');
    return ChangeFileExt(firstVolume, L"." + digits);
}

std::wstring FullPath(const std::wstring& path) {
    DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    // If the size query fails, the path is returned unchanged.
    if (n == 0) return path;
    std::wstring out(n, L'\0');
    // The second call returns the length without the terminating zero, which the resize then
    // drops.
    n = ::GetFullPathNameW(path.c_str(), n, out.data(), nullptr);
    out.resize(n);
    return out;
}

bool SamePath(const std::wstring& fullA, const std::wstring& fullB) {
    // TRUE makes the ordinal comparison ignore case.
    return ::CompareStringOrdinal(fullA.c_str(), static_cast<int>(fullA.size()), fullB.c_str(),
                                  static_cast<int>(fullB.size()), TRUE) == CSTR_EQUAL;
}

void FailWith(const wchar_t* key, std::vector<std::wstring> args) { throw EFileError({key, std::move(args)}); }

void FailOn(const wchar_t* key, const std::wstring& path, DWORD error) {
    // The error code is a default argument, so it is read at the moment of the call; each caller
    // here calls FailOn straight after the failing system call.
    throw EFileError({key, {path, SystemErrorText(error)}}, error, path);
}

File File::OpenRead(const std::wstring& path) {
    UniqueHandle h = OpenHandle(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
    if (!h) FailOn(L"sSplitCannotOpen", path);
    return File(std::move(h), path);
}

File File::OpenWrite(const std::wstring& path) {
    // Opens without sharing and only if the file already exists, as GetTempFileNameW leaves it.
    UniqueHandle h = OpenHandle(path, GENERIC_WRITE, 0, OPEN_EXISTING, 0);
    if (!h) FailOn(L"sSplitCannotOpen", path);
    return File(std::move(h), path);
}

File File::Create(const std::wstring& path) {
    // The file is deleted first so that CREATE_NEW can be used. A missing file is no error, but a
    // file that cannot be deleted raises.
    if (!::DeleteFileW(path.c_str())) {
        DWORD e = ::GetLastError();
        if (e != ERROR_FILE_NOT_FOUND) FailOn(L"sSplitCannotReplace", path, e);
    }
    UniqueHandle h = OpenHandle(path, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (!h) FailOn(L"sSplitCannotCreate", path);
    return File(std::move(h), path);
}

uint64_t File::Size() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(h_.get(), &size)) FailOn(L"sSplitCannotReadSize", path_);
    return static_cast<uint64_t>(size.QuadPart);
}

uint32_t File::Read(void* data, uint32_t bytes) {
    DWORD got = 0;
    if (!::ReadFile(h_.get(), data, bytes, &got, nullptr)) FailOn(L"sSplitCannotRead", path_);
    return got;
}

void File::Write(const void* data, uint32_t bytes) {
    const char* p = static_cast<const char*>(data);
    while (bytes > 0) {
        DWORD put = 0;
        if (!::WriteFile(h_.get(), p, bytes, &put, nullptr)) FailOn(L"sSplitCannotWrite", path_);
        // A write that reports success but writes nothing raises, instead of looping forever.
        if (put == 0) FailOn(L"sSplitCannotWrite", path_, ERROR_WRITE_FAULT);
        p += put;
        bytes -= put;
    }
}

void File::Seek(uint64_t offset) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(h_.get(), at, nullptr, FILE_BEGIN)) FailOn(L"sSplitCannotPosition", path_);
}

void File::Close() {
    // The handle is released before it is closed, so a failed close is never repeated by the
    // owner, and a second Close does nothing.
    if (h_ && !::CloseHandle(h_.release())) FailOn(L"sSplitCannotClose", path_);
}

namespace {
// A unique file beside the target, opened for writing; removed again when
// the opening fails.
File CreateTempBeside(const std::wstring& target, std::wstring& temp) {
    // The temporary sits in the target's own folder, so the rename in Commit stays on one volume.
    std::wstring dir = ExtractFilePath(FullPath(target));
    wchar_t name[MAX_PATH];
    // With 0 as the unique number, GetTempFileNameW creates the empty file, which OpenWrite then
    // opens.
    if (!::GetTempFileNameW(dir.c_str(), L"kvj", 0, name)) FailOn(L"sSplitCannotCreateIn", dir);
    temp = name;
    try {
        return File::OpenWrite(temp);
    } catch (...) {
        ::DeleteFileW(temp.c_str());
        throw;
    }
}
} // namespace

// temp_ is declared before file_, so it already exists when CreateTempBeside fills it during
// file_'s initialisation.
TempOutput::TempOutput(const std::wstring& target) : target_(target), file_(CreateTempBeside(target, temp_)) {}

TempOutput::~TempOutput() {
    if (committed_) return;
    try {
        // Close errors are swallowed because a destructor must not throw; the temporary is deleted
        // either way.
        file_.Close();
    } catch (const EFileError&) {
    }
    ::DeleteFileW(temp_.c_str());
}

void TempOutput::Commit() {
    // The file is closed first, since it was opened without sharing. committed_ is set only after
    // the rename succeeds, so if the rename fails the destructor still deletes the temporary.
    file_.Close();
    if (!::MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING))
        FailOn(L"sSplitCannotWrite", target_);
    committed_ = true;
}

} // namespace kv::split
