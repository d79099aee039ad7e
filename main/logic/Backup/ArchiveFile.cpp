/*
 * Wraps libzip's Windows file source for one archive path in a callback source. Open, read, close,
 * stat, seek and tell pass straight to the inner source. Writes are gathered in one buffer, and
 * reach the inner source only when a write falls outside the buffered range, the buffer reaches
 * its size limit at its end, or the write is committed. Each write, and each read when askOnRead
 * is set, first asks keepGoing, at most once per 15 ms, and a false answer sticks. The
 * TArchiveFile is owned by the callback source and deleted on ZIP_SOURCE_FREE, together with the
 * inner source.
 */
#include "logic/Backup/ArchiveFile.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kvn::backup {

namespace {

// 1 MiB: a buffered run this long that ends at the write position is written out at once.
constexpr std::size_t kBufferBytes = 1u << 20;
// A check sooner than this after the last call of keepGoing counts as go on: asked at 100 ms and
// again at 110 ms, keepGoing is called only once.
constexpr ULONGLONG kAskEveryMs = 15;

// The bytes [start, start + data.size()) of the file being written that are
// not written yet, and where the next write goes (inside or at the end of
// them). A seek outside them writes them first.
struct TArchiveFile {
    zip_source_t* inner = nullptr;
    std::wstring path;
    std::function<bool()> keepGoing;
    std::function<void()> committed;
    ULONGLONG lastAsked = 0;
    bool stopped = false;
    bool askOnRead = false;   // read only: every read asks keepGoing
    std::vector<unsigned char> data;
    zip_uint64_t start = 0;   // file offset of data[0]
    zip_uint64_t pos = 0;     // file offset of the next write
    zip_uint64_t innerPos = 0;
    zip_uint64_t end = 0;     // the file's length so far
    zip_error_t error;

    // Copies the inner source's error into this source's own error, so that ZIP_SOURCE_ERROR
    // reports it, and gives back the -1 the callback returns to libzip.
    zip_int64_t FromInner() {
        zip_error_t* e = zip_source_error(inner);
        zip_error_set(&error, zip_error_code_zip(e), zip_error_code_system(e));
        return -1;
    }

    // Seeks the inner source only when its position differs from start, as after a seek back into
    // bytes already written; afterwards start and innerPos both sit at the buffer's end, so a run
    // of contiguous writes never seeks.
    bool Flush() {
        if (data.empty()) return true;
        if (innerPos != start && zip_source_seek_write(inner, static_cast<zip_int64_t>(start), SEEK_SET) < 0) {
            FromInner();
            return false;
        }
        // libzip's file source keeps the system's last error when a write
        // wrote less than asked without failing, as a full disk does: a
        // cleared one tells that case apart from a stale error.
        ::SetLastError(ERROR_SUCCESS);
        if (zip_source_write(inner, data.data(), data.size()) < 0) {
            FromInner();
            return false;
        }
        innerPos = start + data.size();
        start = innerPos;
        data.clear();
        return true;
    }

    // Once stopped is set it stays set, so a later true from keepGoing cannot undo a stop; an
    // empty keepGoing always means go on.
    bool AskToGoOn() {
        if (stopped) return false;
        if (!keepGoing) return true;
        const ULONGLONG now = ::GetTickCount64();
        if (now - lastAsked < kAskEveryMs) return true;
        lastAsked = now;
        stopped = !keepGoing();
        return !stopped;
    }

    zip_int64_t Write(const void* bytes, zip_uint64_t length) {
        if (!AskToGoOn()) {
            zip_error_set(&error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        // A write exactly at the buffer's end extends it. For example, with start 0 and 10 bytes
        // buffered, pos 4 overwrites from byte 4 on, while pos 20 first writes the 10 bytes and
        // then starts a new buffer at 20.
        if (pos < start || pos > start + data.size()) {
            if (!Flush()) return -1;
            start = pos;
        }
        const std::size_t at = static_cast<std::size_t>(pos - start);
        if (at + length > data.size()) data.resize(at + length);
        std::memcpy(data.data() + at, bytes, length);
        pos += length;
        end = std::max(end, pos);
        // Only a full buffer that ends at the write position is flushed, so an overwrite inside a
        // full buffer waits for the next write or the commit.
        if (data.size() >= kBufferBytes && pos == start + data.size() && !Flush()) return -1;
        return static_cast<zip_int64_t>(length);
    }

    // Only moves pos; buffered bytes are written by the next Write if pos lands outside them.
    // SEEK_END counts from end, which includes bytes still buffered, and a target past end is
    // accepted.
    zip_int64_t SeekWrite(void* args, zip_uint64_t length) {
        zip_source_args_seek_t* seek = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, args, length, &error);
        if (!seek) return -1;
        zip_int64_t target = seek->offset;
        if (seek->whence == SEEK_CUR) target += static_cast<zip_int64_t>(pos);
        else if (seek->whence == SEEK_END) target += static_cast<zip_int64_t>(end);
        if (target < 0) {
            zip_error_set(&error, ZIP_ER_INVAL, 0);
            return -1;
        }
        pos = static_cast<zip_uint64_t>(target);
        return 0;
    }
};

zip_int64_t Callback(void* ud, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* f = static_cast<TArchiveFile*>(ud);
    switch (cmd) {
    case ZIP_SOURCE_OPEN: return zip_source_open(f->inner) < 0 ? f->FromInner() : 0;
    case ZIP_SOURCE_READ: {
        if (f->askOnRead && !f->AskToGoOn()) {
            zip_error_set(&f->error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        const zip_int64_t n = zip_source_read(f->inner, data, length);
        return n < 0 ? f->FromInner() : n;
    }
    case ZIP_SOURCE_CLOSE: return zip_source_close(f->inner) < 0 ? f->FromInner() : 0;
    case ZIP_SOURCE_STAT:
        // A stat buffer that is too small fails without setting the error.
        if (length < sizeof(zip_stat_t)) return -1;
        return zip_source_stat(f->inner, static_cast<zip_stat_t*>(data)) < 0 ? f->FromInner()
                                                                            : static_cast<zip_int64_t>(sizeof(zip_stat_t));
    case ZIP_SOURCE_SEEK: {
        zip_source_args_seek_t* seek = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &f->error);
        if (!seek) return -1;
        return zip_source_seek(f->inner, seek->offset, seek->whence) < 0 ? f->FromInner() : 0;
    }
    case ZIP_SOURCE_TELL: {
        const zip_int64_t at = zip_source_tell(f->inner);
        return at < 0 ? f->FromInner() : at;
    }
    // The new file is written from offset 0, so every offset and any leftover buffer are reset.
    case ZIP_SOURCE_BEGIN_WRITE:
        f->data.clear();
        f->start = f->pos = f->innerPos = f->end = 0;
        return zip_source_begin_write(f->inner) < 0 ? f->FromInner() : 0;
    case ZIP_SOURCE_WRITE: return f->Write(data, length);
    case ZIP_SOURCE_SEEK_WRITE: return f->SeekWrite(data, length);
    // Counts buffered bytes not yet handed to the inner source.
    case ZIP_SOURCE_TELL_WRITE: return static_cast<zip_int64_t>(f->pos);
    case ZIP_SOURCE_COMMIT_WRITE:
        if (!f->Flush()) return -1;
        // The last point where a stop keeps the old archive.
        f->lastAsked = 0;
        if (!f->AskToGoOn()) {
            zip_error_set(&f->error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        if (zip_source_commit_write(f->inner) < 0) return f->FromInner();
        if (f->committed) f->committed();
        return 0;
    // Buffered bytes are dropped unwritten; the inner rollback's result is not checked and this
    // always returns 0.
    case ZIP_SOURCE_ROLLBACK_WRITE:
        f->data.clear();
        zip_source_rollback_write(f->inner);
        return 0;
    case ZIP_SOURCE_REMOVE:
        // An archive left with no entries: there is no file to keep.
        if (!::DeleteFileW(f->path.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
            // Any failure other than a missing file is reported as ZIP_ER_REMOVE with EACCES.
            zip_error_set(&f->error, ZIP_ER_REMOVE, EACCES);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&f->error, data, length);
    // Frees the inner source and the state; f is gone after this command.
    case ZIP_SOURCE_FREE:
        zip_source_free(f->inner);
        zip_error_fini(&f->error);
        delete f;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
            ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE,
            ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
            ZIP_SOURCE_REMOVE, -1);
    default: zip_error_set(&f->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

} // namespace

namespace {

// The inner source covers the whole file (start 0, length -1). If the callback source cannot be
// made, the inner source and the state are freed here and nullptr comes back with error set by
// libzip; otherwise the callback source owns both.
zip_source_t* MakeSource(const std::wstring& path, std::function<bool()> keepGoing, zip_error_t* error,
                         std::function<void()> committed, bool askOnRead) {
    zip_source_t* inner = zip_source_win32w_create(path.c_str(), 0, -1, error);
    if (!inner) return nullptr;
    auto* f = new TArchiveFile;
    f->inner = inner;
    f->path = path;
    f->askOnRead = askOnRead;
    f->keepGoing = std::move(keepGoing);
    f->committed = std::move(committed);
    zip_error_init(&f->error);
    zip_source_t* src = zip_source_function_create(Callback, f, error);
    if (!src) {
        zip_source_free(inner);
        zip_error_fini(&f->error);
        delete f;
    }
    return src;
}

}   // namespace

zip_source_t* ArchiveFileSource(const std::wstring& path, std::function<bool()> keepGoing, zip_error_t* error,
                                std::function<void()> committed) {
    return MakeSource(path, std::move(keepGoing), error, std::move(committed), false);
}

zip_source_t* ArchiveReadSource(const std::wstring& path, std::function<bool()> keepGoing, zip_error_t* error) {
    return MakeSource(path, std::move(keepGoing), error, {}, true);
}

} // namespace kvn::backup
