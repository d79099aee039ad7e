#pragma once
// Sandboxed fixtures for tests. Every folder a test touches lies under
// C:\kvtest (the throw-away Wine prefix) and every registry key under
// HKCU\Software\KeelhavenTest, each unique to the running test.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kvtest {

// A fresh, empty folder unique to the current test; removed with everything
// below it when the object goes.
class ScratchDir {
public:
    ScratchDir();
    explicit ScratchDir(std::wstring_view tag);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::wstring& path() const { return path_; }   // ends with a backslash
    std::wstring operator/(std::wstring_view rel) const { return path_ + std::wstring(rel); }

    // Creates the file (and its folders) with the given bytes; returns its path.
    std::wstring write(std::wstring_view rel, std::string_view bytes = {}) const;
    std::wstring mkdir(std::wstring_view rel) const;

private:
    std::wstring path_;
};

// A scratch registry key unique to the current test, deleted afterwards.
class ScratchKey {
public:
    ScratchKey();
    ~ScratchKey();
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;
    const std::wstring& subkey() const { return subkey_; }  // below HKEY_CURRENT_USER
    HKEY root() const { return HKEY_CURRENT_USER; }
    void setString(std::wstring_view rel, std::wstring_view name, std::wstring_view value) const;
    // Denies everyone the change of the values of a key below it (made when
    // missing), as a standard user is denied HKEY_LOCAL_MACHINE; the key
    // can still be read and the scratch key still goes at the end.
    void denyValueChanges(std::wstring_view rel) const;

private:
    std::wstring subkey_;
};

std::string ReadFileBytes(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, std::string_view bytes);
bool PathExists(const std::wstring& path);
// Creates a file of the given size without writing its bytes (kept sparse by the host).
void MakeSizedFile(const std::wstring& path, int64_t size);
// Recursive removal that refuses anything outside C:\kvtest.
void RemoveTree(const std::wstring& path);
// Makes `link` a folder link to `target`: a junction, or under Wine (which
// cannot make one) a host symbolic link, which Wine reports as a reparse
// point. False when neither works. RemoveDirLink removes such a link only.
bool MakeDirLink(const std::wstring& link, const std::wstring& target);
void RemoveDirLink(const std::wstring& link);
// Folder of the test programs (with a backslash) and the helper program there.
std::wstring TestProgramDir();
std::wstring HelperExe();
// The built program folder (kvn.exe, Data, Languages), ending with a backslash.
std::wstring BuiltProgramFolder();
// Copies a folder's files and subfolders into `to` (below C:\kvtest only).
void CopyTree(const std::wstring& from, const std::wstring& to);
std::wstring CurrentTestName();   // "Suite.Name", usable in paths

} // namespace kvtest
