#include <gtest/gtest.h>

#include "core/Handles.h"
#include "logic/FileUtils/SecureDelete.h"
#include "support/TestSupport.h"

using namespace kvn;

namespace {
std::string Bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}
DWORD Attributes(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }
} // namespace

TEST(SecureDelete, OverwritesEveryPassAndDeletes) {
    kvtest::ScratchDir dir;
    const size_t size = 3 * 65536 + 123;   // whole chunks and a tail
    const std::wstring file = dir.write(L"secret.doc", Bytes(size));
    uint64_t last = 0, calls = 0;
    bool rising = true;
    const TShredResult r = SecureDeleteFile(file, [&](uint64_t written, uint64_t total) {
        rising = rising && written > last && total == size * kShredPasses;
        last = written;
        ++calls;
        return true;
    });
    EXPECT_EQ(r.Status, TShredStatus::Removed);
    EXPECT_TRUE(r.Removed());
    EXPECT_TRUE(r.Overwritten);
    EXPECT_EQ(r.Size, size);
    EXPECT_FALSE(kvtest::PathExists(file));
    EXPECT_TRUE(rising);
    EXPECT_EQ(last, size * kShredPasses);
    EXPECT_EQ(calls, 4u * kShredPasses);
}

TEST(SecureDelete, ReadOnlyHiddenAndEmptyFiles) {
    kvtest::ScratchDir dir;
    const std::wstring ro = dir.write(L"ro.txt", Bytes(1000));
    ASSERT_TRUE(::SetFileAttributesW(ro.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    TShredResult r = SecureDeleteFile(ro);
    EXPECT_EQ(r.Status, TShredStatus::Removed) << r.Error;
    EXPECT_TRUE(r.Overwritten);
    EXPECT_FALSE(kvtest::PathExists(ro));

    const std::wstring empty = dir.write(L"empty.txt", "");
    bool progressed = false;
    r = SecureDeleteFile(empty, [&](uint64_t, uint64_t) { return progressed = true; });
    EXPECT_EQ(r.Status, TShredStatus::Removed);
    EXPECT_FALSE(r.Overwritten);
    EXPECT_FALSE(progressed);
    EXPECT_FALSE(kvtest::PathExists(empty));

    EXPECT_EQ(SecureDeleteFile(dir / L"missing.txt").Status, TShredStatus::NothingThere);
    EXPECT_EQ(SecureDeleteFile(dir / L"no folder\\missing.txt").Status, TShredStatus::NothingThere);
    EXPECT_EQ(SecureDeleteFile(dir.mkdir(L"folder")).Status, TShredStatus::NotRemoved);
    EXPECT_TRUE(kvtest::PathExists(dir / L"folder"));
}

// A stop ends the passes at the chunk it came after: the file stays at its
// length with its attributes, overwritten in part. A stop after the last
// chunk comes too late to keep anything: the file goes as asked.
TEST(SecureDelete, AStopCutsThePassesAndKeepsTheFile) {
    constexpr size_t kChunks = 3, kSize = kChunks * 65536;
    struct TCase {
        const char* name;
        uint64_t stopAfter;   // chunks written when the progress says stop
        bool stays;
        int pattern;   // the first chunk's every byte afterwards, -1 random
    };
    const TCase cases[] = {
        {"first chunk", 1, true, 0x00},
        {"second pass", kChunks + 2, true, 0xFF},
        {"last pass", kChunks * (kShredPasses - 1) + 1, true, -1},
        {"after the last chunk", kChunks * kShredPasses, false, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::ScratchDir dir;
        const std::string content = Bytes(kSize);
        const std::wstring file = dir.write(L"big.iso", content);
        ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
        const DWORD attributes = Attributes(file);
        uint64_t calls = 0;
        const TShredResult r = SecureDeleteFile(file, [&](uint64_t, uint64_t) { return ++calls < c.stopAfter; });
        EXPECT_EQ(calls, c.stopAfter) << "chunks written after the stop";
        if (!c.stays) {
            EXPECT_EQ(r.Status, TShredStatus::Removed);
            EXPECT_FALSE(kvtest::PathExists(file));
            continue;
        }
        EXPECT_EQ(r.Status, TShredStatus::Stopped);
        EXPECT_FALSE(r.Removed());
        EXPECT_FALSE(r.Overwritten);
        EXPECT_EQ(r.Error, static_cast<DWORD>(ERROR_CANCELLED));
        EXPECT_EQ(Attributes(file), attributes);   // put back
        const std::string now = kvtest::ReadFileBytes(file);
        ASSERT_EQ(now.size(), kSize);
        EXPECT_NE(now.substr(0, 65536), content.substr(0, 65536));
        if (c.pattern >= 0) {
            EXPECT_EQ(now.substr(0, 65536), std::string(65536, static_cast<char>(c.pattern)));
        }
        ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(SecureDelete, FileInUseIsLeftWholeAndReported) {
    kvtest::ScratchDir dir;
    const std::string content = Bytes(70000);
    const std::wstring file = dir.write(L"open.db", content);
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    {
        kv::UniqueHandle other(::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(other);
        const TShredResult r = SecureDeleteFile(file);
        EXPECT_EQ(r.Status, TShredStatus::NotRemoved);
        EXPECT_FALSE(r.Removed());
        EXPECT_EQ(r.Error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_FALSE(r.Overwritten);
    }
    EXPECT_EQ(kvtest::ReadFileBytes(file), content);
    EXPECT_TRUE(Attributes(file) & FILE_ATTRIBUTE_READONLY);   // put back
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SecureDelete, LinksLoseTheirNameOnly) {
    kvtest::ScratchDir dir;
    const std::string content = Bytes(5000);
    // A second hard link: the contents belong to the other name too.
    const std::wstring first = dir.write(L"first.txt", content);
    const std::wstring second = dir / L"second.txt";
    ASSERT_TRUE(::CreateHardLinkW(second.c_str(), first.c_str(), nullptr));
    ASSERT_TRUE(::SetFileAttributesW(second.c_str(), FILE_ATTRIBUTE_READONLY));
    TShredResult r = SecureDeleteFile(second);
    EXPECT_EQ(r.Status, TShredStatus::Removed) << r.Error;
    EXPECT_FALSE(r.Overwritten);
    EXPECT_FALSE(kvtest::PathExists(second));
    EXPECT_EQ(kvtest::ReadFileBytes(first), content);
    EXPECT_TRUE(Attributes(first) & FILE_ATTRIBUTE_READONLY);   // the file's mark stays
    ::SetFileAttributesW(first.c_str(), FILE_ATTRIBUTE_NORMAL);

    // A link (a reparse point) goes by its name, and what it leads to stays
    // whole: a folder with a file, or an empty folder. Wine shows host links
    // to folders as reparse points (links to files as plain files, so the
    // links here lead to folders), but a handle opened on one shows the
    // folder it leads to: nothing can be removed safely there, and the
    // result must say so. (Wine's RemoveDirectoryW on such a link removes
    // an empty target folder instead of the link.)
    const std::wstring target = dir.write(L"target\\data.txt", content);
    const std::wstring emptyTarget = dir.mkdir(L"empty target");
    for (const std::wstring& to : {dir / L"target", emptyTarget}) {
        const std::wstring link = dir / L"folder-link";
        ASSERT_TRUE(kvtest::MakeDirLink(link, to));
        r = SecureDeleteFile(link);
        EXPECT_FALSE(r.Overwritten);
        EXPECT_EQ(kvtest::PathExists(link), !r.Removed()) << r.Error;
        EXPECT_EQ(kvtest::ReadFileBytes(target), content);
        EXPECT_TRUE(kvtest::PathExists(emptyTarget));
        kvtest::WriteFileBytes(to + L"\\pin", "");   // Wine would remove an empty target, not the link
        kvtest::RemoveDirLink(link);
    }
}
