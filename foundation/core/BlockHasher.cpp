/*
 * Each Lane owns one SHA-256 sum and a worker thread that takes pieces from a queue in order.
 * Adding a piece returns a ticket, and a caller can wait until the sum has passed that ticket. The
 * hasher keeps a ring of block buffers, and each slot holds the tickets of its last piece in both
 * lanes. Buffer() waits for both tickets before it hands a slot out again, so a block is never
 * overwritten while a sum still reads it. A header is copied into its queue item, so the caller's
 * bytes may change at once.
 */
#include "core/BlockHasher.h"

namespace kv::split {

namespace {
// With four buffers, up to three earlier blocks may still be waiting for their sums when the next
// buffer is handed out.
constexpr size_t kRingBuffers = 4;
}

// One sum fed in order by its own thread.
class TBlockHasher::Lane {
public:
    Lane() : thread_([this] { Run(); }) {}
    ~Lane() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        work_.notify_one();
        thread_.join();
    }

    // Returns the ticket that Wait() takes to know these bytes were summed.
    uint64_t Add(const char* data, size_t bytes, const std::array<char, 32>* copy = nullptr) {
        Piece piece{data, bytes, {}};
        if (copy) {
            piece.copy = *copy;
            piece.data = nullptr;
        }
        uint64_t ticket;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(piece);
            ticket = ++queued_;
        }
        work_.notify_one();
        return ticket;
    }

    void Wait(uint64_t ticket) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return summed_ >= ticket; });
    }

    std::string Digest() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return summed_ == queued_; });
        return sum_.HexDigest();
    }

private:
    struct Piece {
        const char* data;
        size_t bytes;
        std::array<char, 32> copy;
    };

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            // Stop is checked before the queue, so pieces still queued at destruction are dropped
            // without being summed.
            if (stop_) return;
            Piece piece = queue_.front();
            queue_.pop_front();
            // The lock is released while summing, so Add and Wait on other threads are not held up
            // by the hash work.
            lock.unlock();
            sum_.Add(piece.data ? piece.data : piece.copy.data(), piece.bytes);
            lock.lock();
            ++summed_;
            done_.notify_all();
        }
    }

    Sha256 sum_;
    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<Piece> queue_;
    uint64_t queued_ = 0, summed_ = 0;
    bool stop_ = false;
    std::thread thread_;   // last: starts once everything above exists
};

TBlockHasher::TBlockHasher(size_t blockBytes, bool hash) : blockBytes_(blockBytes) {
    ring_.resize(hash ? kRingBuffers : 1);
    for (Slot& slot : ring_) slot.bytes = std::make_unique<char[]>(blockBytes);
    if (hash) {
        volume_ = std::make_unique<Lane>();
        whole_ = std::make_unique<Lane>();
    }
}

// The lanes stop before the ring they read from goes.
TBlockHasher::~TBlockHasher() {
    volume_.reset();
    whole_.reset();
}

char* TBlockHasher::Buffer() {
    current_ = next_;
    next_ = (next_ + 1) % ring_.size();
    Slot& slot = ring_[current_];
    if (volume_) {
        // Tickets count from 1, so a fresh slot's ticket 0 is met at once because summed_ >= 0.
        // The first pass through the ring does not wait.
        volume_->Wait(slot.volumeTicket);
        whole_->Wait(slot.wholeTicket);
    }
    return slot.bytes.get();
}

void TBlockHasher::Add(const char* buffer, size_t bytes) {
    // Without hashing there are no lanes, so Add and AddToVolume do nothing and both digests are
    // empty strings.
    if (!volume_ || bytes == 0) return;
    Slot& slot = ring_[current_];
    slot.volumeTicket = volume_->Add(buffer, bytes);
    slot.wholeTicket = whole_->Add(buffer, bytes);
}

void TBlockHasher::AddToVolume(const std::array<char, 32>& header) {
    if (volume_) volume_->Add(nullptr, header.size(), &header);
}

std::string TBlockHasher::VolumeDigest() { return volume_ ? volume_->Digest() : std::string(); }
std::string TBlockHasher::WholeDigest() { return whole_ ? whole_->Digest() : std::string(); }

} // namespace kv::split
