/*
 * Wraps each archive entry as a libzip function source whose bytes are already deflated.
 * DeflateFileSource registers the file with the pool and records its time and size. Callback
 * dispatches libzip's commands to a TSource. On open it asks the pool for a worker's result, or
 * otherwise deflates the file itself through the pool's writer stream. Stat reports the true CRC
 * and size only once every byte has been read.
 */
#include "logic/Backup/DeflateSource.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "logic/Backup/DeflatePool.h"

namespace kvn::backup {

namespace {

time_t ToTimeT(const FILETIME& ft) {
    // FILETIME's two 32-bit halves are joined into one count of 100-nanosecond ticks, and dividing
    // by 10,000,000 turns it into seconds.
    const ULONGLONG v = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<time_t>((v - 116444736000000000ULL) / 10000000ULL);
}

struct TSource {
    std::shared_ptr<TDeflatePool> pool;
    std::size_t file = 0;
    time_t mtime = 0;
    zip_uint64_t expectedSize = 0;
    const TDeflatedFile* deflated = nullptr;   // a worker's, while open
    std::size_t offset = 0;
    // Exactly one of deflated and own is in use between Open and Close.
    std::optional<TFileDeflate> own;            // or deflated here as libzip reads
    std::uint32_t crc = 0;
    zip_uint64_t size = 0;
    bool finished = false;
    zip_error_t error;

    zip_int64_t Fail(const TDeflateError& e) {
        zip_error_set(&error, e.zip, e.system);
        return -1;
    }

    void Close() {
        // Releasing a worker's result frees its memory and lowers the pool's pending count, so
        // workers waiting for room can continue.
        if (deflated) pool->Release(file);
        deflated = nullptr;
        if (own) own->Close();
        own.reset();
    }

    zip_int64_t Open() {
        // Closing first lets libzip reopen the source and start again from byte zero.
        Close();
        finished = false;
        offset = 0;
        bool stopped = false;
        deflated = pool->Take(file, stopped);
        if (stopped) return Fail({ZIP_ER_CANCELLED, 0});
        if (deflated) return deflated->error.zip ? Fail(deflated->error) : 0;
        own.emplace(pool->Deflater());
        TDeflateError e;
        if (own->Open(pool->Path(file), e)) return 0;
        // The writer's own open failure is reported the same way a worker's would be.
        if (e.zip == ZIP_ER_OPEN) pool->NoteOpenFailure(file, e.system);
        return Fail(e);
    }

    zip_int64_t Read(void* data, zip_uint64_t length) {
        if (finished || length == 0) return 0;
        if (deflated) {
            // The copy is limited to what remains: with 1000 bytes, offset 600 and length 4096,
            // 400 bytes are copied and the entry is finished.
            const std::size_t n = static_cast<std::size_t>(std::min<zip_uint64_t>(length, deflated->data.size() - offset));
            std::memcpy(data, deflated->data.data() + offset, n);
            offset += n;
            if (offset == deflated->data.size()) {
                finished = true;
                crc = deflated->crc;
                size = deflated->size;
            }
            return static_cast<zip_int64_t>(n);
        }
        TDeflateError e;
        const std::int64_t n = own->Read(data, length, e);
        if (n < 0) return Fail(e);
        if (own->Finished()) {
            finished = true;
            crc = own->Crc();
            size = own->Size();
        }
        return n;
    }

    zip_int64_t Stat(void* data, zip_uint64_t length) {
        if (length < sizeof(zip_stat_t)) return Fail({ZIP_ER_INVAL, 0});
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->mtime = mtime;
        // ZIP_CM_DEFLATE with no encryption tells libzip the data is already deflated, so it
        // stores the bytes as they come.
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->valid |= ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_SIZE;
        // The size read, once the file has been read; the directory's until then.
        st->size = finished ? size : expectedSize;
        if (finished) {
            st->crc = crc;
            st->valid |= ZIP_STAT_CRC;
        }
        return sizeof(zip_stat_t);
    }
};

zip_int64_t Callback(void* ud, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* s = static_cast<TSource*>(ud);
    switch (cmd) {
    case ZIP_SOURCE_OPEN: return s->Open();
    case ZIP_SOURCE_READ: return s->Read(data, length);
    case ZIP_SOURCE_CLOSE:
        s->Close();
        return 0;
    case ZIP_SOURCE_STAT: return s->Stat(data, length);
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, length);
    case ZIP_SOURCE_FREE: {
        s->Close();
        // A file libzip frees without opening is released here too, so no worker deflates it; for
        // a file already released, Release changes nothing.
        s->pool->Release(s->file);   // never read: no worker needs to deflate it
        zip_error_fini(&s->error);
        // libzip frees every entry at the end, asking nothing meanwhile.
        const std::shared_ptr<TDeflatePool> pool = std::move(s->pool);
        delete s;
        pool->AskToGoOn();
        return 0;
    }
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    // Any other command fails with ZIP_ER_OPNOTSUPP, which matches the commands the bitmap above
    // declares.
    default: return s->Fail({ZIP_ER_OPNOTSUPP, 0});
    }
}

} // namespace

zip_source_t* DeflateFileSource(zip_t* za, const std::wstring& path, const WIN32_FILE_ATTRIBUTE_DATA& fa,
                                const std::shared_ptr<TDeflatePool>& pool) {
    auto* s = new TSource;
    s->pool = pool;
    s->mtime = ToTimeT(fa.ftLastWriteTime);
    s->expectedSize = (static_cast<zip_uint64_t>(fa.nFileSizeHigh) << 32) | fa.nFileSizeLow;
    zip_error_init(&s->error);
    zip_source_t* src = zip_source_function(za, Callback, s);
    // The source is freed here only when libzip did not take it over.
    if (!src) {
        zip_error_fini(&s->error);
        delete s;
        return nullptr;
    }
    // The job is added only after libzip has accepted the source, so no failed source leaves a job
    // in the pool.
    s->file = pool->Add(path, s->expectedSize);
    return src;
}

} // namespace kvn::backup
