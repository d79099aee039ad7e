#include "logic/Backup/DeflateSource.h"

#include <windows.h>

#include <vector>

#include <zlib.h>

#include "core/Handles.h"

namespace kvn::backup {

namespace {
constexpr DWORD kReadBlock = 1 << 20;
}

class TDeflater {
public:
    explicit TDeflater(int level) {
        ok_ = deflateInit2(&z_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~TDeflater() {
        if (ok_) deflateEnd(&z_);
    }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;
    bool Reset() { return ok_ && deflateReset(&z_) == Z_OK; }
    z_stream& Stream() { return z_; }
    // The read block, shared like the stream: one file is read at a time.
    std::vector<unsigned char>& Input() { return in_; }

private:
    z_stream z_{};
    std::vector<unsigned char> in_;
    bool ok_ = false;
};

std::shared_ptr<TDeflater> MakeDeflater(int level) { return std::make_shared<TDeflater>(level); }

namespace {

time_t ToTimeT(const FILETIME& ft) {
    const ULONGLONG v = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<time_t>((v - 116444736000000000ULL) / 10000000ULL);
}

struct TSource {
    std::wstring path;
    std::shared_ptr<TDeflater> deflater;
    time_t mtime = 0;
    zip_uint64_t expectedSize = 0;
    kv::UniqueHandle file;
    uLong crc = 0;
    zip_uint64_t size = 0;
    bool inputDone = false, finished = false;
    zip_error_t error;

    zip_int64_t Fail(int zipError, int systemError = 0) {
        zip_error_set(&error, zipError, systemError);
        return -1;
    }

    zip_int64_t Open() {
        file.reset(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!file) return Fail(ZIP_ER_OPEN, static_cast<int>(::GetLastError()));
        if (!deflater->Reset()) return Fail(ZIP_ER_INTERNAL);
        if (deflater->Input().size() < kReadBlock) deflater->Input().resize(kReadBlock);
        crc = crc32(0, nullptr, 0);
        size = 0;
        inputDone = finished = false;
        z_stream& z = deflater->Stream();
        z.avail_in = 0;
        return 0;
    }

    zip_int64_t Read(void* data, zip_uint64_t length) {
        if (finished || length == 0) return 0;
        z_stream& z = deflater->Stream();
        z.next_out = static_cast<Bytef*>(data);
        z.avail_out = static_cast<uInt>(length > 0x40000000 ? 0x40000000 : length);
        const uInt asked = z.avail_out;
        while (z.avail_out > 0) {
            if (z.avail_in == 0 && !inputDone) {
                std::vector<unsigned char>& in = deflater->Input();
                DWORD got = 0;
                if (!::ReadFile(file.get(), in.data(), kReadBlock, &got, nullptr))
                    return Fail(ZIP_ER_READ, static_cast<int>(::GetLastError()));
                if (got == 0) inputDone = true;
                crc = crc32(crc, in.data(), got);
                size += got;
                z.next_in = in.data();
                z.avail_in = got;
            }
            const int ret = deflate(&z, inputDone ? Z_FINISH : Z_NO_FLUSH);
            if (ret == Z_STREAM_END) {
                finished = true;
                break;
            }
            if (ret != Z_OK && ret != Z_BUF_ERROR) return Fail(ZIP_ER_ZLIB, ret);
        }
        return static_cast<zip_int64_t>(asked - z.avail_out);
    }

    zip_int64_t Stat(void* data, zip_uint64_t length) {
        if (length < sizeof(zip_stat_t)) return Fail(ZIP_ER_INVAL);
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->mtime = mtime;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->valid |= ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_SIZE;
        // The size read, once the file has been read; the directory's until then.
        st->size = finished ? size : expectedSize;
        if (finished) {
            st->crc = static_cast<zip_uint32_t>(crc);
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
        s->file.reset();
        return 0;
    case ZIP_SOURCE_STAT: return s->Stat(data, length);
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return s->Fail(ZIP_ER_OPNOTSUPP);
    }
}

} // namespace

zip_source_t* DeflateFileSource(zip_t* za, const std::wstring& path, std::shared_ptr<TDeflater> deflater) {
    WIN32_FILE_ATTRIBUTE_DATA fa{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &fa)) {
        zip_error_set(zip_get_error(za), ZIP_ER_OPEN, static_cast<int>(::GetLastError()));
        return nullptr;
    }
    auto* s = new TSource;
    s->path = path;
    s->deflater = std::move(deflater);
    s->mtime = ToTimeT(fa.ftLastWriteTime);
    s->expectedSize = (static_cast<zip_uint64_t>(fa.nFileSizeHigh) << 32) | fa.nFileSizeLow;
    zip_error_init(&s->error);
    zip_source_t* src = zip_source_function(za, Callback, s);
    if (!src) {
        zip_error_fini(&s->error);
        delete s;
    }
    return src;
}

} // namespace kvn::backup
