#pragma once
// Cuts a file into a numbered set of volumes and joins such a set back.
// Volume 1 (name.SPL by default) starts with a 32-byte header: the signature
// "TFileSplitter by Tovrel Mazik", a zero byte and the volume count (16-bit,
// little-endian); then come the file's bytes. Later volumes are plain pieces
// named name.001, name.002, ... name.999, name.1000.
//
// A split writes the count 0 into the header until its last volume is done,
// so a set cut short by an error is never taken for a whole one, and writes
// the checksum file "<first volume>.sha256" beside the set (SplitChecksums.h).
// A join takes exactly the stored number of volumes, checks every volume and
// the result against the checksum file when there is one, builds the file
// under a temporary name and gives it its real name only when all of that
// passed. One more volume after the set is an error when there is no
// checksum file (the count or the set is wrong); with one, every volume is
// checked anyway and the stray file is only named (StrayVolume).
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Language.h"

namespace kv {

class EFileError : public std::runtime_error {
public:
    // message: what went wrong, told in the language of whoever shows it;
    // systemError: the system's error code behind the failure (0: none);
    // path: the file it was about, when there is one.
    explicit EFileError(TMessageText message, unsigned long systemError = 0, const std::wstring& path = {});
    const TMessageText& Message() const noexcept { return detail_->message; }
    std::wstring Message(const TLanguage& language) const { return detail_->message.In(language); }
    unsigned long SystemError() const noexcept { return systemError_; }
    const std::wstring& Path() const noexcept { return detail_->path; }
    // The disk (or the user's quota on it) had no room for what was written.
    bool DiskFull() const noexcept;

private:
    struct Detail {
        TMessageText message;
        std::wstring path;
    };
    std::shared_ptr<const Detail> detail_;   // shared: copying an exception must not throw
    unsigned long systemError_ = 0;
};

// What a join could vouch for: the checksum file confirmed every volume and
// the result, or the set had no checksum file.
enum class TJoinCheck { Verified, Unverified };

class TFileSplitter {
public:
    static constexpr int64_t kDefaultSize = 1457664;
    static constexpr uint16_t kMaxVolumes = 65535;

    // Raised before each volume; the operation waits on the same volume while
    // the handler leaves Continue false (a join ends with an error instead).
    std::function<void(uint16_t DiskID, uint16_t NumOfDisks, bool& Continue)> OnNeedDisk;
    // Per cent of the current volume done, after each copied block.
    std::function<void(uint16_t PercentDone)> OnProgress;

    const std::wstring& FileName() const noexcept { return fileName_; }
    // Also names the first volume (extension ".SPL") until that was set explicitly.
    void SetFileName(const std::wstring& value);
    const std::wstring& SplitFileName() const noexcept { return splitFileName_; }
    void SetSplitFileName(const std::wstring& value);

    // Checked when a split starts: Size and BufferSize 33 to 2^31-1,
    // ReduceFirstSizeBy 0 to Size - 33.
    int64_t Size() const noexcept { return size_; }
    void SetSize(int64_t value) noexcept { size_ = value; }
    // Caps every volume after the first (re-read at each volume); the copy
    // buffer itself is at most 1 MiB.
    int64_t BufferSize() const noexcept { return bufferSize_; }
    void SetBufferSize(int64_t value) noexcept { bufferSize_ = value; }
    int64_t ReduceFirstSizeBy() const noexcept { return reduceFirstSizeBy_; }
    // Ignored unless the first volume keeps room for data (Size - 32 - value > 0).
    void SetReduceFirstSizeBy(int64_t value) noexcept;

    // Volume count of the last split, or stored in the set last joined.
    uint16_t NumOfDisks() const noexcept { return count_; }
    // Volumes the last split created, also when it failed afterwards: what
    // a caller removes of a set cut short (the file being split is never
    // among them).
    unsigned VolumesCreated() const noexcept { return created_; }
    // The file named as the volume after the last one that the last join
    // found beside a set it checked against its checksum file; empty when none.
    const std::wstring& StrayVolume() const noexcept { return stray_; }

    // Both raise EFileError, with nothing written when the input is missing
    // or a setting is out of range; a failed join leaves the target as it was.
    void Split();
    TJoinCheck Join();

private:
    uint16_t PlanVolumes(uint64_t fileSize) const;
    void CheckSettings() const;

    std::wstring fileName_;
    std::wstring splitFileName_;
    bool splitNameExplicit_ = false;
    int64_t size_ = kDefaultSize;
    int64_t bufferSize_ = kDefaultSize;
    int64_t reduceFirstSizeBy_ = 0;
    uint16_t count_ = 0;
    unsigned created_ = 0;
    std::wstring stray_;
};

} // namespace kv
