#pragma once
// A full disk for the code under test, without one: while the object lives,
// this test program's writes to files below a folder stop once `room` bytes
// went there, the way Wine reports a full disk (the write that finds no room
// fails with ERROR_DISK_FULL; one that fits in part writes that part).
// It takes the place of WriteFile in the program's import table, so it sees
// every write the program's own code makes.
#include <windows.h>

#include <cstdint>
#include <string>

namespace kvtest {

class DiskFull {
public:
    DiskFull(const std::wstring& folder, uint64_t room);
    ~DiskFull();
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

    uint64_t Written() const;   // bytes that went below the folder
};

} // namespace kvtest
