/*
 * Deflates files into ZIP-ready raw deflate data, either streamed block by block through one
 * reusable stream or ahead of time by worker threads into memory. Add fills the job list and Start
 * launches at most one worker per job, up to the worker count. Workers claim Waiting jobs in list
 * order under one SRW lock. The writer collects each file in turn with Take and frees it with
 * Release. pending_ and the job states are shared between workers and writer and change only under
 * the lock; they bound how much deflated-but-unwritten input is held.
 */
#include "logic/Backup/DeflatePool.h"

#include <zip.h>

#include <algorithm>

namespace kvn::backup {

namespace {
constexpr DWORD kReadBlock = 1 << 20;
constexpr std::size_t kOutputStep = 256u << 10;
constexpr std::size_t kScratchKept = 4u << 20;
TDeflateWorkerWatch gWatch;
} // namespace

void WatchDeflateWorkers(TDeflateWorkerWatch watch) { gWatch = std::move(watch); }

TDeflater::TDeflater(int level) {
    // A negative window size makes zlib write raw deflate with no zlib header or trailer, which is
    // the form a ZIP entry stores; ok_ guards every later call on the stream.
    ok_ = deflateInit2(&z_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

TDeflater::~TDeflater() {
    if (ok_) deflateEnd(&z_);
}

bool TDeflater::Reset() { return ok_ && deflateReset(&z_) == Z_OK; }

bool TFileDeflate::Open(const std::wstring& path, TDeflateError& error) {
    file_.reset(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file_) {
        error = {ZIP_ER_OPEN, static_cast<int>(::GetLastError())};
        return false;
    }
    if (!deflater_.Reset()) {
        error = {ZIP_ER_INTERNAL, 0};
        return false;
    }
    // The read block is grown once and then reused for every file this deflater handles.
    if (deflater_.Input().size() < kReadBlock) deflater_.Input().resize(kReadBlock);
    crc_ = crc32(0, nullptr, 0);
    size_ = 0;
    inputDone_ = finished_ = false;
    deflater_.Stream().avail_in = 0;
    return true;
}

std::int64_t TFileDeflate::Read(void* data, std::uint64_t length, TDeflateError& error) {
    if (finished_ || length == 0) return 0;
    z_stream& z = deflater_.Stream();
    z.next_out = static_cast<Bytef*>(data);
    // avail_out is a uInt, so a request is capped at 1 GiB; a 3 GiB length deflates at most 1 GiB
    // per call.
    z.avail_out = static_cast<uInt>(length > 0x40000000 ? 0x40000000 : length);
    const uInt asked = z.avail_out;
    while (z.avail_out > 0) {
        if (z.avail_in == 0 && !inputDone_) {
            std::vector<unsigned char>& in = deflater_.Input();
            DWORD got = 0;
            if (!::ReadFile(file_.get(), in.data(), kReadBlock, &got, nullptr)) {
                error = {ZIP_ER_READ, static_cast<int>(::GetLastError())};
                return -1;
            }
            // A zero-byte read marks end of input; the crc32 and size updates below then add
            // nothing, and the next deflate call uses Z_FINISH.
            if (got == 0) inputDone_ = true;
            crc_ = crc32(crc_, in.data(), got);
            size_ += got;
            z.next_in = in.data();
            z.avail_in = got;
        }
        const int ret = deflate(&z, inputDone_ ? Z_FINISH : Z_NO_FLUSH);
        if (ret == Z_STREAM_END) {
            finished_ = true;
            break;
        }
        // Z_BUF_ERROR only means zlib could make no progress this round, so it is not treated as a
        // failure.
        if (ret != Z_OK && ret != Z_BUF_ERROR) {
            error = {ZIP_ER_ZLIB, ret};
            return -1;
        }
    }
    return static_cast<std::int64_t>(asked - z.avail_out);
}

TDeflatePool::TDeflatePool(int level, unsigned workers) : level_(level), workers_(workers), writer_(level) {}

TDeflatePool::~TDeflatePool() {
    Stop();
    for (std::thread& t : threads_) t.join();
}

void TDeflatePool::Stop() {
    {
        TLocked lock(lock_);
        stop_ = true;
    }
    ::WakeAllConditionVariable(&workerWake_);
}

std::size_t TDeflatePool::Add(const std::wstring& path, std::uint64_t size) {
    jobs_.push_back({path, size});
    return jobs_.size() - 1;
}

void TDeflatePool::Start() {
    if (!threads_.empty()) return;
    for (unsigned i = 0; i < workers_ && i < jobs_.size(); ++i)
        threads_.emplace_back([this] {
            Work();
            if (gWatch.left) gWatch.left();
        });
    if (gWatch.started) gWatch.started(static_cast<unsigned>(threads_.size()));
}

void TDeflatePool::Work() {
    TDeflater deflater(level_);
    // One output buffer for every file of this worker: a fresh one per file
    // cost more than deflating a small file does.
    std::vector<unsigned char> scratch;
    TLocked lock(lock_);
    for (;;) {
        // The next file for workers, in list order; wait while it would
        // hold more memory ahead of the writer than allowed.
        while (cursor_ < jobs_.size() && !ForWorkers(jobs_[cursor_])) ++cursor_;
        if (stop_ || cursor_ == jobs_.size()) return;
        TJob& job = jobs_[cursor_];
        // The limit applies only while something is pending: with 60 MiB pending, an 8 MiB file
        // (68 > 64 MiB) waits until a release lowers pending_.
        if (pending_ > 0 && pending_ + job.size > kPendingLimit) {
            ++workersWaiting_;
            Wait(workerWake_);
            --workersWaiting_;
            continue;
        }
        // Advancing cursor_ under the lock gives each file to exactly one worker.
        const std::size_t index = cursor_++;
        job.state = TState::Working;
        pending_ += job.size;
        ::ReleaseSRWLockExclusive(&lock_);
        if (gWatch.took) gWatch.took(index);

        TDeflatedFile out;
        TFileDeflate file(deflater);
        if (file.Open(job.path, out.error)) {
            std::size_t used = 0;
            for (;;) {
                if (stop_) {
                    out.error = {ZIP_ER_CANCELLED, 0};
                    break;
                }
                // At least kOutputStep bytes are kept free, growing by doubling: from empty to 256
                // KiB, then with 256 KiB used to 512 KiB.
                if (scratch.size() - used < kOutputStep) scratch.resize(std::max(scratch.size() * 2, used + kOutputStep));
                const std::int64_t n = file.Read(scratch.data() + used, scratch.size() - used, out.error);
                if (n < 0) break;
                used += static_cast<std::size_t>(n);
                if (file.Finished()) break;
            }
            // Only the used bytes are copied out, and scratch is kept for the next file unless it
            // grew past kScratchKept.
            out.data.assign(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(used));
            if (scratch.size() > kScratchKept) scratch = {};
            out.crc = file.Crc();
            out.size = file.Size();
        }

        ::AcquireSRWLockExclusive(&lock_);
        if (out.error.zip == ZIP_ER_OPEN) NoteOpenFailureLocked(index, out.error.system);
        job.result = std::move(out);
        job.state = TState::Done;
        // The writer released the file while it was being deflated, so the result is dropped at
        // once; lowering pending_ may let waiting workers go on.
        if (job.unwanted) {
            Free(job);
            if (workersWaiting_ > 0) ::WakeAllConditionVariable(&workerWake_);
        }
        if (writerWaitsFor_ == index) ::WakeConditionVariable(&writerWake_);
    }
}

const TDeflatedFile* TDeflatePool::Take(std::size_t file, bool& stopped) {
    constexpr DWORD kAskEveryMs = 15;
    TLocked lock(lock_);
    TJob& job = jobs_[file];
    writerWaitsFor_ = file;
    // A worker may be long at a big or slow file: the job is asked to go on
    // meanwhile, so its window answers.
    while (job.state == TState::Working) {
        // A nonzero return means the condition variable was signalled, so the state is checked
        // again; a timeout with no ask_ set just waits again.
        if (::SleepConditionVariableSRW(&writerWake_, &lock_, kAskEveryMs, 0) || !ask_) continue;
        ::ReleaseSRWLockExclusive(&lock_);
        const bool goOn = ask_();
        ::AcquireSRWLockExclusive(&lock_);
        if (!goOn) {
            writerWaitsFor_ = SIZE_MAX;
            stopped = true;
            return nullptr;
        }
    }
    writerWaitsFor_ = SIZE_MAX;
    if (job.state == TState::Done) return &job.result;
    // Not a worker's (yet), or read before: the writer deflates it itself.
    job.state = TState::Writer;
    return nullptr;
}

void TDeflatePool::Release(std::size_t file) {
    bool wake = false;
    {
        TLocked lock(lock_);
        TJob& job = jobs_[file];
        switch (job.state) {
        // A file no worker has taken becomes Released, and workers skip it.
        case TState::Waiting: job.state = TState::Released; break;
        case TState::Working: job.unwanted = true; break;
        case TState::Done: Free(job); break;
        default: break;
        }
        wake = workersWaiting_ > 0;
    }
    if (wake) ::WakeAllConditionVariable(&workerWake_);
}

void TDeflatePool::NoteOpenFailure(std::size_t file, int systemError) {
    TLocked lock(lock_);
    NoteOpenFailureLocked(file, systemError);
}

void TDeflatePool::NoteOpenFailureLocked(std::size_t file, int systemError) {
    // Only the first failure is kept, whether a worker or the writer reported it.
    if (openFailed_) return;
    failedPath_ = jobs_[file].path;
    failedError_ = systemError;
    openFailed_ = true;
}

std::wstring TDeflatePool::FailedPath() {
    TLocked lock(lock_);
    return openFailed_ ? failedPath_ : std::wstring();
}

int TDeflatePool::FailedError() {
    TLocked lock(lock_);
    return failedError_;
}

void TDeflatePool::Free(TJob& job) {
    job.state = TState::Released;
    job.result = {};
    job.path = {};   // freed here, not all at once when the pool goes
    // Only files a worker took were added to pending_, and only those reach Free.
    pending_ -= job.size;
}

} // namespace kvn::backup
