/*
 * Writes and reads the checksum file of a split set. WriteChecksums emits one line in the
 * sha256sum layout per volume, then a last line for the whole file. ReadChecksums checks the shape
 * of each line, folds the digests to lower case and splits off the last one as the whole file's.
 * Damaged raises with the number of the offending line.
 */
#include "core/SplitChecksums.h"

#include <algorithm>

#include "core/SplitVolumes.h"
#include "core/Strings.h"

namespace kv::split {

namespace {
constexpr size_t kDigestBytes = 32;
// A file larger than this is reported as damaged before anything is read.
constexpr uint64_t kMaxChecksumFileBytes = 16u << 20;   // 65535 volumes with long names fit easily

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

[[noreturn]] void Damaged(const std::wstring& path, size_t line) {
    FailWith(L"sSplitChecksumsDamaged", {path, IntToStr(static_cast<long long>(line))});
}
} // namespace

std::wstring ChecksumFileName(const std::wstring& firstVolume) { return firstVolume + L".sha256"; }

void WriteChecksums(const std::wstring& path, const std::vector<std::wstring>& volumeNames, const TChecksums& sums,
                    const std::wstring& wholeName) {
    std::string text;
    auto line = [&](const std::string& digest, const std::wstring& name) {
        text += digest + "  " + WideToUtf8(name) + "\n";   // LF, as sha256sum writes it
    };
    // Writes only as many volume lines as there are both digests and names.
    for (size_t i = 0; i < sums.volumes.size() && i < volumeNames.size(); ++i) line(sums.volumes[i], volumeNames[i]);
    line(sums.whole, wholeName);
    File out = File::Create(path);
    out.Write(text.data(), static_cast<uint32_t>(text.size()));
    out.Close();
}

std::optional<TChecksums> ReadChecksums(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // A missing file or folder means there are no checksums; any other failure to look up the file
    // raises.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = ::GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return std::nullopt;
        FailOn(L"sSplitCannotOpen", path, e);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) Damaged(path, 1);
    File in = File::OpenRead(path);
    if (in.Size() > kMaxChecksumFileBytes) Damaged(path, 1);
    std::string text(static_cast<size_t>(in.Size()), '\0');
    size_t done = 0;
    // Reads until the buffer is full or the file ends early, keeping whatever was read.
    while (done < text.size()) {
        const uint32_t got = in.Read(text.data() + done, static_cast<uint32_t>(text.size() - done));
        if (got == 0) break;
        done += got;
    }
    text.resize(done);

    // Lines "<64 hex digits> <' ' or '*'><name>"; empty and "#" lines are
    // skipped as sha256sum skips them. The last line is the whole file.
    std::vector<std::string> digests;
    size_t lineNo = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // When no newline follows, end is text.size(), so pos moves past it and the loop ends; a
        // final newline therefore adds no empty line.
        pos = end + 1;
        // Skipped lines are counted too, so the number in the message is the line as it appears in
        // the file.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // At least 67 characters are needed: 64 digits, a space, the mode mark and one character
        // of name.
        if (line.size() < 67 || line[64] != ' ' || (line[65] != ' ' && line[65] != '*')) Damaged(path, lineNo);
        for (size_t i = 0; i < 64; ++i)
            if (!IsHex(line[i])) Damaged(path, lineNo);
        std::string digest = line.substr(0, 64);
        // Folded to lower case so the digests compare equal with the output of Sha256::HexDigest.
        for (char& c : digest)
            if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        digests.push_back(std::move(digest));
    }
    // Fewer than two digests leave no volume line; the line reported is the one past the last
    // line.
    if (digests.size() < 2) Damaged(path, lineNo + 1);
    TChecksums sums;
    sums.whole = digests.back();
    digests.pop_back();
    sums.volumes = std::move(digests);
    return sums;
}

} // namespace kv::split
