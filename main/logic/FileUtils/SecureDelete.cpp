#include "logic/FileUtils/SecureDelete.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "core/Handles.h"

namespace kvn {

namespace {

constexpr DWORD kChunk = 64 * 1024;
constexpr uint64_t kFlushEvery = 8 * 1024 * 1024;
constexpr DWORD kClearedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The entry itself, never what a link leads to; folders open too.
constexpr DWORD kEntryFlags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

struct EntryInfo {
    DWORD attributes = 0;
    DWORD links = 1;
    uint64_t size = 0;
};

bool Query(HANDLE h, EntryInfo& out) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info)) return false;
    out.attributes = info.dwFileAttributes;
    out.links = info.nNumberOfLinks;
    out.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return true;
}

bool IsLink(DWORD attributes) { return attributes & FILE_ATTRIBUTE_REPARSE_POINT; }

TShredResult NotRemoved(TShredResult r, DWORD error) {
    r.Status = TShredStatus::NotRemoved;
    r.Error = error ? error : ERROR_ACCESS_DENIED;
    return r;
}

TShredResult Removed(TShredResult r) {
    r.Status = TShredStatus::Removed;
    r.Error = ERROR_SUCCESS;
    return r;
}

// A link is deleted through a handle on the link itself, and only when that
// handle shows the reparse point: a system that opens what the link leads to
// instead (Wine does) must not delete or empty that. A read-only mark is
// lifted through the same handle, so it never reaches the target either.
TShredResult RemoveLink(const std::wstring& path, TShredResult r) {
    kv::UniqueHandle h(::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kShareAll,
                                     nullptr, OPEN_EXISTING, kEntryFlags, nullptr));
    if (!h) return NotRemoved(r, ::GetLastError());
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(h.get(), FileAttributeTagInfo, &tag, sizeof tag))
        return NotRemoved(r, ::GetLastError());
    if (!IsLink(tag.FileAttributes)) return NotRemoved(r, ERROR_NOT_A_REPARSE_POINT);
    if (tag.FileAttributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = (tag.FileAttributes & ~FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_ARCHIVE;
        if (!::SetFileInformationByHandle(h.get(), FileBasicInfo, &basic, sizeof basic))
            return NotRemoved(r, ::GetLastError());
    }
    FILE_DISPOSITION_INFO dispose{TRUE};
    if (!::SetFileInformationByHandle(h.get(), FileDispositionInfo, &dispose, sizeof dispose))
        return NotRemoved(r, ::GetLastError());
    return Removed(r);
}

// A file with further hard links loses this name only. A read-only mark is
// lifted for the delete and put back, through a handle, for the other names.
TShredResult RemoveOneName(const std::wstring& path, DWORD attributes, TShredResult r) {
    kv::UniqueHandle h(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
                                     OPEN_EXISTING, kEntryFlags, nullptr));
    EntryInfo now;
    if (!h || !Query(h.get(), now)) return NotRemoved(r, ::GetLastError());
    if (IsLink(now.attributes) || (now.attributes & FILE_ATTRIBUTE_DIRECTORY)) return NotRemoved(r, ERROR_ACCESS_DENIED);
    const bool readOnly = attributes & FILE_ATTRIBUTE_READONLY;
    if (readOnly && !::SetFileAttributesW(path.c_str(), (attributes & ~FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_ARCHIVE))
        return NotRemoved(r, ::GetLastError());
    const bool ok = ::DeleteFileW(path.c_str());
    const DWORD error = ::GetLastError();
    if (readOnly) {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = attributes;
        if (!::SetFileInformationByHandle(h.get(), FileBasicInfo, &basic, sizeof basic) && !ok)
            ::SetFileAttributesW(path.c_str(), attributes);
    }
    return ok ? Removed(r) : NotRemoved(r, error);
}

void FillPatterns(std::vector<unsigned char>& zeros, std::vector<unsigned char>& ones,
                  std::vector<unsigned char>& random) {
    zeros.assign(kChunk, 0x00);
    ones.assign(kChunk, 0xFF);
    random.resize(kChunk);
    std::random_device seed;
    std::mt19937_64 gen((static_cast<uint64_t>(seed()) << 32) ^ seed() ^ ::GetTickCount64());
    for (size_t i = 0; i < random.size(); i += sizeof(uint64_t)) {
        const uint64_t v = gen();
        std::memcpy(random.data() + i, &v, std::min(sizeof v, random.size() - i));
    }
}

// Writes the pattern over the whole length and forces it to the disk, so the
// cache cannot fold the passes into one. 0, or the system error, or
// kStoppedPass when the progress said stop.
constexpr DWORD kStoppedPass = ~DWORD{0};
DWORD OverwritePass(HANDLE h, uint64_t size, const std::vector<unsigned char>& pattern, uint64_t& written,
                    uint64_t total, const TShredProgress& progress) {
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) return ::GetLastError();
    uint64_t unflushed = 0;
    for (uint64_t left = size; left > 0;) {
        const DWORD n = static_cast<DWORD>(std::min<uint64_t>(left, kChunk));
        DWORD put = 0;
        if (!::WriteFile(h, pattern.data(), n, &put, nullptr)) return ::GetLastError();
        if (put != n) return ERROR_WRITE_FAULT;
        left -= n;
        written += n;
        // Forced out a share at a time: one flush of a big file's whole pass
        // (or a write held back by that much unwritten data) would keep the
        // caller from answering for a second or more.
        if ((unflushed += n) >= kFlushEvery) {
            if (!::FlushFileBuffers(h)) return ::GetLastError();
            unflushed = 0;
        }
        // Once every pass is written the file goes as asked: nothing is left to stop.
        if (progress && !progress(written, total) && written < total) return kStoppedPass;
    }
    return ::FlushFileBuffers(h) ? 0 : ::GetLastError();
}

} // namespace

TShredResult SecureDeleteFile(const std::wstring& path, const TShredProgress& progress) {
    kv::ErrorModeGuard quiet;
    TShredResult r;
    EntryInfo info;
    {
        kv::UniqueHandle probe(
            ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, kEntryFlags, nullptr));
        if (!probe) {
            const DWORD e = ::GetLastError();
            if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) {
                r.Status = TShredStatus::NothingThere;
                return r;
            }
            return NotRemoved(r, e);
        }
        if (!Query(probe.get(), info)) return NotRemoved(r, ::GetLastError());
    }
    // The name's own attributes as well: a link is a link whichever call says so.
    const DWORD byName = ::GetFileAttributesW(path.c_str());
    if (byName != INVALID_FILE_ATTRIBUTES && IsLink(byName)) info.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    r.Size = info.size;

    if (IsLink(info.attributes)) return RemoveLink(path, r);
    if (info.attributes & FILE_ATTRIBUTE_DIRECTORY) return NotRemoved(r, ERROR_ACCESS_DENIED);
    if (info.links > 1) return RemoveOneName(path, info.attributes, r);

    const DWORD original = info.attributes;
    const bool changeAttributes = original & kClearedAttributes;
    if (changeAttributes && !::SetFileAttributesW(path.c_str(), (original & ~kClearedAttributes) | FILE_ATTRIBUTE_ARCHIVE))
        return NotRemoved(r, ::GetLastError());
    auto giveUp = [&](DWORD error) {
        if (changeAttributes) ::SetFileAttributesW(path.c_str(), original);
        return NotRemoved(r, error);
    };

    // Exclusive: a file another program holds open is not touched at all.
    kv::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) return giveUp(::GetLastError());
    EntryInfo now;
    if (!Query(file.get(), now)) {
        const DWORD e = ::GetLastError();
        file.reset();
        return giveUp(e);
    }
    if (IsLink(now.attributes) || now.links > 1) {   // the name changed under us
        file.reset();
        return giveUp(ERROR_ACCESS_DENIED);
    }
    r.Size = now.size;

    if (now.size > 0) {
        std::vector<unsigned char> zeros, ones, random;
        FillPatterns(zeros, ones, random);
        const std::vector<unsigned char>* const passes[kShredPasses] = {&zeros, &ones,  &zeros, &ones,
                                                                        &zeros, &ones, &random};
        const uint64_t total = now.size * kShredPasses;
        uint64_t written = 0;
        for (const auto* pattern : passes) {
            if (DWORD e = OverwritePass(file.get(), now.size, *pattern, written, total, progress)) {
                file.reset();
                if (e != kStoppedPass) return giveUp(e);
                r = giveUp(ERROR_CANCELLED);
                r.Status = TShredStatus::Stopped;
                return r;
            }
        }
        r.Overwritten = true;
    }

    // Deleted through the handle that was overwritten, so no other file that
    // took the name meanwhile can go in its place.
    FILE_DISPOSITION_INFO dispose{TRUE};
    if (::SetFileInformationByHandle(file.get(), FileDispositionInfo, &dispose, sizeof dispose)) {
        file.reset();
        return Removed(r);
    }
    file.reset();
    if (::DeleteFileW(path.c_str())) return Removed(r);
    return NotRemoved(r, ::GetLastError());   // overwritten, but the name is still there
}

} // namespace kvn
