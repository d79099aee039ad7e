/*
 * Splits a file into numbered volumes and joins them back. SHA-256 sums of every volume and of the
 * whole file are kept in a separate checksum file. Split plans the volume count from the settings
 * and copies blocks through a TBlockHasher. It writes volume 1 with a zero-count header and
 * patches in the real count only after the sums are recorded, then removes leftover volumes of an
 * earlier set. Join reads the count from volume 1, copies every volume into one output, checks
 * sizes and any stored sums, and commits the output only at the end. Any problem ends the
 * operation through FailWith or FailOn with a message key.
 */
#include "core/FileSplitter.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/BlockHasher.h"
#include "core/SplitChecksums.h"
#include "core/SplitVolumes.h"
#include "core/Strings.h"

namespace kv {

using namespace split;

namespace {
constexpr int64_t kMaxSize = 0x7FFFFFFF;
constexpr int64_t kMaxBlock = 1 << 20;   // the copy buffer never grows beyond this

// The first three texts of the messages about one volume of a set.
std::vector<std::wstring> VolumeArgs(unsigned volume, unsigned count, const std::wstring& name,
                                     std::vector<std::wstring> more = {}) {
    std::vector<std::wstring> args{IntToStr(volume), IntToStr(count), name};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

void CheckInputExists(const std::wstring& path) {
    if (!FileExists(path)) FailWith(L"sSplitInputMissing", {path});
}

// Both callers pass a nonzero total. In Split the limit is at least 33 for volume 1 and at least 1
// afterwards. In Join, volume 1 is at least a header long, and an empty later volume fails before
// any read.
uint16_t Percent(uint64_t done, uint64_t total) { return static_cast<uint16_t>(done * 100 / total); }

// The count in the header of an earlier set under this name; nothing when
// no set is there.
std::optional<uint16_t> EarlierSet(const std::wstring& firstVolume) {
    // A missing, unreadable or too-short first volume counts as no earlier set. A stored count of
    // 0 marks an earlier split that did not finish.
    if (!FileExists(firstVolume)) return std::nullopt;
    try {
        File in = File::OpenRead(firstVolume);
        Header header{};
        uint16_t count = 0;
        if (in.Read(header.data(), kHeaderSize) == kHeaderSize && ReadHeader(header, count)) return count;
    } catch (const EFileError&) {
    }
    return std::nullopt;
}

void DeleteIfThere(const std::wstring& path) {
    if (!::DeleteFileW(path.c_str())) {
        const DWORD e = ::GetLastError();
        // Only a file that is not there is accepted. A file that exists but cannot be deleted
        // stops the split before any volume is written.
        if (e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND) FailOn(L"sSplitCannotReplace", path, e);
    }
}

// Volume 1 as it reads once its header holds the final count.
std::string FirstVolumeDigest(const std::wstring& name, uint16_t count, std::vector<char>& buffer) {
    Sha256 sum;
    const Header header = MakeHeader(count);
    // The sum starts with the header as it will read after patching. The file is then read from
    // just past its on-disk header, which still holds the unfinished count.
    sum.Add(header.data(), kHeaderSize);
    File in = File::OpenRead(name);
    in.Seek(kHeaderSize);
    while (const uint32_t got = in.Read(buffer.data(), static_cast<uint32_t>(buffer.size())))
        sum.Add(buffer.data(), got);
    return sum.HexDigest();
}
} // namespace

namespace {
// For logs and debuggers only: the key and its texts.
std::string Described(const TMessageText& message) {
    std::wstring text = message.key;
    for (const std::wstring& arg : message.args) text += L" | " + arg;
    return WideToUtf8(text);
}
}   // namespace

EFileError::EFileError(TMessageText message, unsigned long systemError, const std::wstring& path)
    : std::runtime_error(Described(message)), detail_(std::make_shared<const Detail>(Detail{std::move(message), path})),
      systemError_(systemError) {}

bool EFileError::DiskFull() const noexcept {
    return systemError_ == ERROR_DISK_FULL || systemError_ == ERROR_HANDLE_DISK_FULL;
}

void TFileSplitter::SetFileName(const std::wstring& value) {
    if (value == fileName_) return;
    fileName_ = value;
    // The split name follows the input name only until a split name is set explicitly; after that,
    // changing FileName leaves it alone.
    if (!splitNameExplicit_) splitFileName_ = ChangeFileExt(value, L".SPL");
}

void TFileSplitter::SetSplitFileName(const std::wstring& value) {
    if (value == splitFileName_) return;
    splitFileName_ = value;
    splitNameExplicit_ = true;
}

void TFileSplitter::SetReduceFirstSizeBy(int64_t value) noexcept {
    // The value is kept only if the first volume still has room beyond the 32-byte header;
    // otherwise the call is ignored. With Size 100, a value of 67 is accepted (1 byte left) and 68
    // is not.
    if (size_ - 32 - value > 0) reduceFirstSizeBy_ = value;
}

void TFileSplitter::CheckSettings() const {
    // 33 is the 32-byte header plus one data byte. The first volume must still hold that much
    // after its reduction.
    if (size_ < 33 || size_ > kMaxSize) FailWith(L"sSplitVolumeSizeWrong", {IntToStr(size_)});
    if (bufferSize_ < 33 || bufferSize_ > kMaxSize) FailWith(L"sSplitBufferSizeWrong", {L"33", IntToStr(bufferSize_)});
    if (reduceFirstSizeBy_ < 0 || size_ - reduceFirstSizeBy_ < 33)
        FailWith(L"sSplitFirstVolumeNoRoom", {IntToStr(reduceFirstSizeBy_)});
}

// Volumes needed with the current settings: the first holds Size minus the
// reduction (header included), every later one the smaller of BufferSize and Size.
uint16_t TFileSplitter::PlanVolumes(uint64_t fileSize) const {
    const uint64_t firstData = static_cast<uint64_t>(size_ - reduceFirstSizeBy_) - kHeaderSize;
    const uint64_t later = static_cast<uint64_t>(std::min(bufferSize_, size_));
    // Example with a 32-byte header: Size 1000, no reduction, BufferSize 4096. The first volume
    // takes 968 data bytes and later ones take 1000 each. A 3000-byte file then needs 1 + (2032 +
    // 999) / 1000 = 4 volumes.
    const uint64_t count = fileSize <= firstData ? 1 : 1 + (fileSize - firstData + later - 1) / later;
    if (count > kMaxVolumes) FailWith(L"sSplitTooManyVolumes", {IntToStr(static_cast<long long>(count))});
    return static_cast<uint16_t>(count);
}

void TFileSplitter::Split() {
    CheckInputExists(fileName_);
    if (splitFileName_.empty()) splitFileName_ = ChangeFileExt(fileName_, L".SPL");
    CheckSettings();
    File input = File::OpenRead(fileName_);
    const uint64_t fileSize = input.Size();
    const uint16_t planned = PlanVolumes(fileSize);
    const std::wstring source = FullPath(fileName_);
    auto refuseSource = [&](const std::wstring& volumeName) {
        if (SamePath(FullPath(volumeName), source)) FailWith(L"sSplitVolumeIsSource", {volumeName});
    };
    // If any planned volume or the checksum file resolves to the input path, the split stops
    // before any file is deleted or created.
    for (unsigned v = 1; v <= planned; ++v) refuseSource(VolumeName(splitFileName_, v));
    const std::wstring sumsFile = ChecksumFileName(splitFileName_);
    refuseSource(sumsFile);
    // The earlier set's count is read before volume 1 is overwritten, because the cleanup at the
    // end needs it.
    const std::optional<uint16_t> earlier = EarlierSet(splitFileName_);
    DeleteIfThere(sumsFile);   // an earlier set's checksums must not outlive it

    TBlockHasher hashes(static_cast<size_t>(std::min(bufferSize_, kMaxBlock)), true);
    count_ = planned;
    created_ = 0;
    uint64_t copied = 0;
    unsigned volume = 1;
    bool goOn = true;
    TChecksums sums;
    std::vector<std::wstring> names;
    do {
        if (volume > kMaxVolumes) FailWith(L"sSplitOverVolumeLimit");
        do {
            // A false goOn repeats the request for the same volume; it does not cancel the split.
            if (OnNeedDisk) OnNeedDisk(static_cast<uint16_t>(volume), planned, goOn);
        } while (!goOn);
        // The handler may have changed BufferSize: it sets this volume's length.
        if (bufferSize_ < (volume == 1 ? 33 : 1))
            FailWith(L"sSplitVolumeBufferTooSmall", {IntToStr(volume), IntToStr(bufferSize_)});
        const std::wstring name = VolumeName(splitFileName_, volume);
        refuseSource(name);

        const uint64_t limit = static_cast<uint64_t>(volume == 1 ? size_ - reduceFirstSizeBy_
                                                                 : std::min(bufferSize_, size_));
        // On volume 1 the header is taken off the read size. With BufferSize 100 and a limit of
        // 100, reads are 68 bytes, which fills the volume exactly.
        uint64_t block = static_cast<uint64_t>(std::min<int64_t>(bufferSize_, limit)) - (volume == 1 ? kHeaderSize : 0);
        block = std::min<uint64_t>(block, hashes.BlockBytes());
        uint64_t done = 0;
        File out = File::Create(name);
        created_ = volume;
        if (volume == 1) {
            const Header unfinished = MakeHeader(0);   // the real count goes in when the set is whole
            out.Write(unfinished.data(), kHeaderSize);
            // The volume sum takes the header with the planned count. That matches volume 1 after
            // patching when the plan holds. Otherwise volume 1 is summed again from disk after the
            // copy.
            hashes.AddToVolume(MakeHeader(planned));
            done = kHeaderSize;
        }
        // The loop stops at the volume's limit or at the end of the input. A read of 0 before that
        // means the input got shorter during the split.
        while (done < limit && copied < fileSize) {
            char* buffer = hashes.Buffer();
            const uint32_t got = input.Read(buffer, static_cast<uint32_t>(std::min(block, limit - done)));
            if (got == 0) FailWith(L"sSplitSourceShrank", {fileName_});
            out.Write(buffer, got);
            hashes.Add(buffer, got);
            done += got;
            copied += got;
            if (OnProgress) OnProgress(Percent(done, limit));
        }
        out.Close();
        // VolumeDigest waits until the volume lane has summed everything, so volume v's sum lands
        // at index v - 1.
        sums.volumes.push_back(hashes.VolumeDigest());
        names.push_back(ExtractFileName(name));
        ++volume;
    } while (copied < fileSize);

    // volume has moved one past the last volume written.
    count_ = static_cast<uint16_t>(volume - 1);
    // Sizes chosen per volume can change the count the first volume was summed with.
    if (count_ != planned) {
        std::vector<char> buffer(hashes.BlockBytes());
        sums.volumes[0] = FirstVolumeDigest(splitFileName_, count_, buffer);
    }
    sums.whole = hashes.WholeDigest();
    // The checksums are written before the count, so a split that fails at this point leaves
    // volume 1 marked unfinished.
    WriteChecksums(sumsFile, names, sums, ExtractFileName(fileName_));
    File first = File::OpenWrite(splitFileName_);
    const Header whole = MakeHeader(count_);
    // Only header bytes 30 and 31 are rewritten from the final header; the rest of volume 1 stays
    // as written.
    first.Seek(30);
    first.Write(whole.data() + 30, 2);
    first.Close();

    // Later volumes of an earlier, larger split under the same name: a join
    // refuses a set followed by one more volume. Those of a split that did
    // not finish are all the volumes that follow on without a gap. The file
    // being split is never among them.
    if (!earlier) return;
    for (unsigned v = count_ + 1u; v <= kMaxVolumes; ++v) {
        const std::wstring stale = VolumeName(splitFileName_, v);
        // Example: this split made 3 volumes and the earlier set had 5, so volumes 4 and 5 are
        // deleted. After an unfinished earlier split, deletion runs until the first missing
        // number.
        if (*earlier != 0 ? v > *earlier : !FileExists(stale)) break;
        if (!SamePath(FullPath(stale), source)) ::DeleteFileW(stale.c_str());
    }
}

TJoinCheck TFileSplitter::Join() {
    CheckInputExists(splitFileName_);
    if (fileName_.empty()) fileName_ = ChangeFileExt(splitFileName_, L".XXX");
    if (bufferSize_ < 1 || bufferSize_ > kMaxSize) FailWith(L"sSplitBufferSizeWrong", {L"1", IntToStr(bufferSize_)});
    const std::wstring target = FullPath(fileName_);
    const std::wstring sumsFile = ChecksumFileName(splitFileName_);
    if (SamePath(FullPath(sumsFile), target)) FailWith(L"sJoinTargetIsChecksums", {fileName_});
    // When no sums are read, the hasher does no hashing. Only sizes are checked, and the join ends
    // Unverified.
    const std::optional<TChecksums> sums = ReadChecksums(sumsFile);

    count_ = 0;
    stray_.clear();
    std::optional<TempOutput> out;
    TBlockHasher hashes(static_cast<size_t>(std::min(bufferSize_, kMaxBlock)), sums.has_value());
    bool goOn = true;
    // count_ is 0 until volume 1's header is read, so the bound is 1 at first and then becomes the
    // stored count. OnNeedDisk for volume 1 therefore receives a count of 0.
    for (unsigned volume = 1; volume <= std::max<unsigned>(1, count_); ++volume) {
        if (OnNeedDisk) OnNeedDisk(static_cast<uint16_t>(volume), count_, goOn);
        // Unlike Split, a false goOn here cancels the join.
        if (!goOn) FailWith(L"sJoinCancelledBefore", {IntToStr(volume)});
        const std::wstring name = VolumeName(splitFileName_, volume);
        if (!FileExists(name)) FailWith(L"sJoinVolumeMissing", VolumeArgs(volume, count_, name));
        File in = File::OpenRead(name);
        const uint64_t total = in.Size();
        uint64_t done = 0;
        if (volume == 1) {
            Header header{};
            if (total < kHeaderSize || in.Read(header.data(), kHeaderSize) != kHeaderSize || !ReadHeader(header, count_))
                FailWith(L"sJoinNotFirstVolume", {name});
            // A count of 0 is the header a split leaves until it finishes.
            if (count_ == 0) FailWith(L"sJoinUnfinished", {name});
            // A split removes the volumes of earlier sets, so one more volume
            // means the stored count or the set is wrong; only the checksum
            // file can tell which, and then the volumes are checked anyway.
            if (count_ < kMaxVolumes && FileExists(VolumeName(splitFileName_, count_ + 1u))) {
                const std::wstring next = VolumeName(splitFileName_, count_ + 1u);
                if (!sums) FailWith(L"sJoinStrayVolume", {next, IntToStr(count_), name});
                stray_ = next;
            }
            if (sums && sums->volumes.size() != count_)
                FailWith(L"sJoinCountMismatch", VolumeArgs(volume, count_, name,
                                                           {IntToStr(count_), sumsFile,
                                                            IntToStr(static_cast<long long>(sums->volumes.size()))}));
            // If the target names any volume of the set, the join stops before the output is
            // opened.
            for (unsigned v = 1; v <= count_; ++v)
                if (SamePath(FullPath(VolumeName(splitFileName_, v)), target))
                    FailWith(L"sJoinTargetIsVolume", {fileName_});
            // The output opens only after the header checks pass, and it is committed only after
            // every later check.
            out.emplace(fileName_);
            // Volume 1's sum starts with its header bytes as read, the same bytes Split summed for
            // it.
            hashes.AddToVolume(header);
            done = kHeaderSize;
        } else if (total == 0) {
            FailWith(L"sJoinVolumeEmpty", VolumeArgs(volume, count_, name));
        }
        // Each volume is read to its end in blocks. done starts past the header on volume 1 so it
        // can be compared with the file size.
        for (;;) {
            char* buffer = hashes.Buffer();
            const uint32_t got = in.Read(buffer, static_cast<uint32_t>(hashes.BlockBytes()));
            if (got == 0) break;
            out->file().Write(buffer, got);
            hashes.Add(buffer, got);
            done += got;
            if (OnProgress) OnProgress(Percent(done, total));
        }
        // A byte count different from the size seen at open means the volume changed while it was
        // being read.
        if (done != total) FailWith(L"sJoinVolumeChanged", VolumeArgs(volume, count_, name));
        // Each volume's sum is compared right after that volume is read, against the stored list
        // indexed from 0.
        if (sums && hashes.VolumeDigest() != sums->volumes[volume - 1])
            FailWith(L"sJoinVolumeDamaged", VolumeArgs(volume, count_, name, {sumsFile}));
    }
    if (sums && hashes.WholeDigest() != sums->whole) FailWith(L"sJoinWholeDamaged", {sumsFile});
    // Commit is reached only after every size check and, with sums, the whole-file check have
    // passed.
    out->Commit();
    return sums ? TJoinCheck::Verified : TJoinCheck::Unverified;
}

} // namespace kv
