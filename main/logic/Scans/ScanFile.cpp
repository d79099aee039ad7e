/*
 * Allocates finding records in fixed blocks and copies their texts into large shared buffers, so
 * records and texts keep their addresses until Clear.
 */
#include "logic/Scans/ScanFile.h"

#include <algorithm>

namespace kvn {

std::wstring TFile::FullPath() const {
    std::wstring full;
    full.reserve(Path.size() + Name.size());
    full.append(Path).append(Name);
    return full;
}

TFile& TFileStore::Make(std::wstring_view path, std::wstring_view name) {
    if (count_ == blocks_.size() * kBlockFiles) blocks_.push_back(std::make_unique<TFile[]>(kBlockFiles));
    TFile& f = blocks_.back()[count_ % kBlockFiles];
    ++count_;
    // Only the previous record's path is compared, so a folder's files share one copy only when
    // made one after another.
    if (path != lastPath_) lastPath_ = Keep(path);
    f.Path = lastPath_;
    f.Name = Keep(name);
    return f;
}

TFileExtra& TFileStore::ExtraOf(TFile& file) {
    // A deque keeps existing extras in place when it grows, so Extra pointers stay valid.
    if (!file.Extra) file.Extra = &extras_.emplace_back();
    return *file.Extra;
}

std::wstring_view TFileStore::Keep(std::wstring_view text) {
    if (text.empty()) return {};
    // A text that does not fit leaves the old buffer's rest unused; the new buffer is at least
    // kBlockChars long.
    if (text.size() > textLeft_) {
        const size_t size = std::max(kBlockChars, text.size());
        texts_.push_back(std::make_unique_for_overwrite<wchar_t[]>(size));
        textNext_ = texts_.back().get();
        textLeft_ = size;
    }
    wchar_t* at = textNext_;
    std::copy(text.begin(), text.end(), at);
    textNext_ += text.size();
    textLeft_ -= text.size();
    return {at, text.size()};
}

void TFileStore::Clear() {
    blocks_.clear();
    count_ = 0;
    texts_.clear();
    textLeft_ = 0;
    textNext_ = nullptr;
    lastPath_ = {};
    extras_.clear();
}

} // namespace kvn
