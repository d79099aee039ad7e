#pragma once
// The pieces of a split set on disk: volume names, the first volume's header
// and checked file access that raises EFileError with the system's reason.
#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Handles.h"

namespace kv::split {

constexpr size_t kHeaderSize = 32;
using Header = std::array<char, kHeaderSize>;

Header MakeHeader(uint16_t count);
// True when the bytes carry the signature; count receives the stored count.
bool ReadHeader(const Header& header, uint16_t& count);

// Volume 1 is the first volume itself; volume k the same name with the
// extension "." + (k - 1) in at least three digits.
std::wstring VolumeName(const std::wstring& firstVolume, unsigned volume);
std::wstring FullPath(const std::wstring& path);
bool SamePath(const std::wstring& fullA, const std::wstring& fullB);   // both already full

// key: a message of the language file, args: its "%s" in order.
[[noreturn]] void FailWith(const wchar_t* key, std::vector<std::wstring> args = {});
// key: a message whose "%s" are the path and the system's reason.
[[noreturn]] void FailOn(const wchar_t* key, const std::wstring& path, DWORD error = ::GetLastError());

class File {
public:
    static File OpenRead(const std::wstring& path);
    static File OpenWrite(const std::wstring& path);   // an existing file
    static File Create(const std::wstring& path);      // replaces an existing file
    uint64_t Size() const;
    uint32_t Read(void* data, uint32_t bytes);          // 0 at the end
    void Write(const void* data, uint32_t bytes);
    void Seek(uint64_t offset);
    void Close();
    const std::wstring& Path() const noexcept { return path_; }

private:
    File(UniqueHandle h, std::wstring path) : h_(std::move(h)), path_(std::move(path)) {}
    UniqueHandle h_;
    std::wstring path_;
};

// A join's output under a temporary name beside the target; removed unless
// committed, so a failed join leaves nothing that looks like the file.
class TempOutput {
public:
    explicit TempOutput(const std::wstring& target);
    ~TempOutput();
    TempOutput(const TempOutput&) = delete;
    TempOutput& operator=(const TempOutput&) = delete;
    File& file() noexcept { return file_; }
    void Commit();   // closes and renames onto the target

private:
    std::wstring target_, temp_;
    File file_;
    bool committed_ = false;
};

} // namespace kv::split
