#pragma once
// Deflating the files of one archive: a file read block by block through one
// reusable deflate stream, and worker threads that deflate files ahead of
// the archive writer into memory. Memory stays bounded: a worker takes a
// file only while the files deflated and not yet written hold at most
// kPendingLimit bytes of input, and never a file above kWorkerFileLimit.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "core/Handles.h"

namespace kvn::backup {

inline constexpr std::uint64_t kWorkerFileLimit = 16u << 20;
inline constexpr std::uint64_t kPendingLimit = 64u << 20;

// One raw deflate stream, reset per file, and its read block.
class TDeflater {
public:
    explicit TDeflater(int level);
    ~TDeflater();
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;
    bool Reset();
    z_stream& Stream() { return z_; }
    std::vector<unsigned char>& Input() { return in_; }

private:
    z_stream z_{};
    std::vector<unsigned char> in_;
    bool ok_ = false;
};

// A libzip error code with the system's error beside it.
struct TDeflateError {
    int zip = 0;
    int system = 0;
};

// One file through a deflater: Read gives deflated bytes until it returns 0;
// then Crc() and Size() describe what was read.
class TFileDeflate {
public:
    explicit TFileDeflate(TDeflater& deflater) : deflater_(deflater) {}
    bool Open(const std::wstring& path, TDeflateError& error);
    // Bytes put into data, 0 at the end, -1 on error.
    std::int64_t Read(void* data, std::uint64_t length, TDeflateError& error);
    void Close() { file_.reset(); }
    bool Finished() const { return finished_; }
    std::uint32_t Crc() const { return static_cast<std::uint32_t>(crc_); }
    std::uint64_t Size() const { return size_; }

private:
    TDeflater& deflater_;
    kv::UniqueHandle file_;
    uLong crc_ = 0;
    std::uint64_t size_ = 0;
    bool inputDone_ = false, finished_ = false;
};

// A file a worker deflated into memory.
struct TDeflatedFile {
    std::vector<unsigned char> data;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    TDeflateError error;   // zip == 0: data, crc and size hold the file
};

// What a test sees of the workers, told on a worker's own thread outside
// the pool's lock: a pool's start (with its number of workers, on the
// writer's thread), a worker taking a file (before it opens it) and a worker
// leaving. Set only while no pool runs.
struct TDeflateWorkerWatch {
    std::function<void(unsigned workers)> started;
    std::function<void(std::size_t file)> took;
    std::function<void()> left;
};
void WatchDeflateWorkers(TDeflateWorkerWatch watch);

class TDeflatePool {
public:
    TDeflatePool(int level, unsigned workers);
    ~TDeflatePool();
    TDeflatePool(const TDeflatePool&) = delete;
    TDeflatePool& operator=(const TDeflatePool&) = delete;

    // Before Start only: the next file, in list order; returns its number.
    std::size_t Add(const std::wstring& path, std::uint64_t size);
    // Lets the workers begin, once every file has been added.
    void Start();
    // The job stopped: no worker opens another file, and the one at a file
    // leaves it at its next block.
    void Stop();

    // The writer's side. Take gives the file a worker deflated (waiting while
    // one is at it), or nullptr when no worker has it or will: then the
    // writer deflates it with Deflater(). Release frees a taken file, or
    // tells the workers a file is no longer wanted.
    // stopped: the job said to stop while the writer waited (nullptr then).
    const TDeflatedFile* Take(std::size_t file, bool& stopped);
    void Release(std::size_t file);
    TDeflater& Deflater() { return writer_; }
    const std::wstring& Path(std::size_t file) const { return jobs_[file].path; }

    // Asked while the writer waits for a worker, and now and then while
    // libzip frees the archive's entries, which it does without asking
    // anything else (its answer changes nothing then).
    void SetAsk(std::function<bool()> ask) { ask_ = std::move(ask); }
    void AskToGoOn() {
        if (ask_ && ++freed_ % 256 == 0) ask_();
    }

    // A file that could not be opened, by a worker or the writer: the first
    // one's path and system error.
    void NoteOpenFailure(std::size_t file, int systemError);
    bool OpenFailed() const { return openFailed_; }
    std::wstring FailedPath();
    int FailedError();

private:
    enum class TState { Waiting, Working, Done, Writer, Released };
    struct TJob {
        std::wstring path;
        std::uint64_t size = 0;
        TState state = TState::Waiting;
        bool unwanted = false;   // released while a worker had it
        TDeflatedFile result;
    };
    bool ForWorkers(const TJob& job) const { return job.state == TState::Waiting && job.size <= kWorkerFileLimit; }
    void Work();
    void Free(TJob& job);   // under the lock
    void NoteOpenFailureLocked(std::size_t file, int systemError);

    // The system's slim lock and condition variables: the runtime's own
    // mutex and condition variable cost a round trip to the system for
    // every wait and wake, several per file of a backup of small files.
    class TLocked {
    public:
        explicit TLocked(SRWLOCK& lock) : lock_(lock) { ::AcquireSRWLockExclusive(&lock_); }
        ~TLocked() { ::ReleaseSRWLockExclusive(&lock_); }
        TLocked(const TLocked&) = delete;
        TLocked& operator=(const TLocked&) = delete;

    private:
        SRWLOCK& lock_;
    };
    void Wait(CONDITION_VARIABLE& cv) { ::SleepConditionVariableSRW(&cv, &lock_, INFINITE, 0); }

    int level_;
    unsigned workers_;
    TDeflater writer_;
    std::deque<TJob> jobs_;
    SRWLOCK lock_ = SRWLOCK_INIT;
    CONDITION_VARIABLE workerWake_ = CONDITION_VARIABLE_INIT;   // room below the memory limit, or stop
    CONDITION_VARIABLE writerWake_ = CONDITION_VARIABLE_INIT;   // the file the writer waits for is done
    unsigned workersWaiting_ = 0;
    std::size_t writerWaitsFor_ = SIZE_MAX;
    std::size_t cursor_ = 0;        // workers look for work from here on
    std::uint64_t pending_ = 0;     // input bytes of files taken by workers and not yet released
    std::atomic<bool> stop_{false};
    std::atomic<bool> openFailed_{false};
    std::function<bool()> ask_;
    std::size_t freed_ = 0;
    std::wstring failedPath_;      // under the lock, once openFailed_
    int failedError_ = 0;
    std::vector<std::thread> threads_;
};

} // namespace kvn::backup
