/*
 * Checks size text, DOS-range date conversion and shell type lookup. The size tests swap the
 * shared ByteUnitWord through a scope guard and build their expected decimals from the user's
 * locale separator, so the cases hold on any locale.
 */
#include <gtest/gtest.h>

#include "core/GetFileInfo.h"
#include "support/TestSupport.h"

using namespace kv;

namespace {
// The user's decimal separator; the buffer starts zeroed, so a failed call gives an empty string.
std::wstring LocaleSeparator() {
    wchar_t sep[8] = {};
    ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, 8);
    return sep;
}

// Sets ByteUnitWord for one test and puts the old word back.
class ByteWordScope {
public:
    // std::exchange stores the new word and hands back the old one for the destructor to restore.
    explicit ByteWordScope(std::wstring word) : old_(std::exchange(ByteUnitWord, std::move(word))) {}
    ~ByteWordScope() { ByteUnitWord = old_; }
private:
    std::wstring old_;
};

// An invalid date makes the conversion fail and leaves the zeroed FILETIME.
FILETIME FileTimeOf(int y, int mo, int d, int h, int mi, int s) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y); st.wMonth = static_cast<WORD>(mo); st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h); st.wMinute = static_cast<WORD>(mi); st.wSecond = static_cast<WORD>(s);
    FILETIME ft{};
    ::SystemTimeToFileTime(&st, &ft);
    return ft;
}
} // namespace

TEST(GetFileInfo, FormatFileSizeTable) {
    ByteWordScope word(L"Bytes");
    const std::wstring sep = LocaleSeparator();
    struct Case { uint64_t size; std::wstring small, large; };
    // Decimals are cut, not rounded: 1044 / 1024 = 1.0195 shows as "1.01", and 4294967295 is just
    // under 4 GiB so it shows "3.99". Whole values such as 1025 show no decimals, and gigabytes
    // are the largest unit, so 5 TiB is 5120 Gb.
    const Case cases[] = {
        {0, L"0 Bytes", L"0 bytes"},
        {1023, L"1023 Bytes", L"1023 bytes"},
        {1024, L"1 Kb", L"1 Kb"},
        {1025, L"1 Kb", L"1 Kb"},
        {1044, L"1" + sep + L"01 Kb", L""},
        {1536, L"1" + sep + L"50 Kb", L""},
        {1ull << 20, L"1 Mb", L""},
        {3ull << 29, L"1" + sep + L"50 Gb", L""},
        {3ull << 30, L"3 Gb", L""},
        {4294967295ull, L"3" + sep + L"99 Gb", L""},
        {5ull << 40, L"5120 Gb", L""},
        {~0ull, L"17179869183" + sep + L"99 Gb", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFileSize(c.size), c.small) << c.size;
        // Larger values would turn negative in the cast to int64_t.
        if (c.size <= 0x7FFFFFFFFFFFFFFFull) {   // the 64-bit text equals the list text from 1024 on
            EXPECT_EQ(FormatFileSize64(static_cast<int64_t>(c.size)), c.large.empty() ? c.small : c.large) << c.size;
        }
    }
    // Negative sizes are written as plain byte counts.
    EXPECT_EQ(FormatFileSize64(-1), L"-1 bytes");
    EXPECT_EQ(FormatFileSize64(INT64_MIN), std::to_wstring(INT64_MIN) + L" bytes");
}

TEST(GetFileInfo, FormatFileSizeWithoutByteWordKeepsTheBlank) {
    ByteWordScope word(L"");
    EXPECT_EQ(FormatFileSize(0), L"0 ");
    EXPECT_EQ(FormatFileSize(512), L"512 ");
}

TEST(GetFileInfo, FileTimeToDateTimeUsesTheDosRange) {
    // The sandbox runs with TZ=UTC, so local time is the file time itself.
    EXPECT_EQ(FileTimeToDateTime(uint64_t{0}), 0.0);
    EXPECT_EQ(FileTimeToDateTime(FileTimeOf(1970, 1, 1, 0, 0, 0)), 0.0);
    EXPECT_EQ(FileTimeToDateTime(FileTimeOf(1979, 12, 31, 23, 59, 59)), 0.0);
    EXPECT_EQ(FileTimeToDateTime(FileTimeOf(2108, 1, 1, 0, 0, 0)), 0.0);
    // Only 1980 through 2107 converts; times outside that range give 0.0.
    EXPECT_EQ(FileTimeToDateTime(FileTimeOf(1980, 1, 1, 0, 0, 0)), EncodeDateTime(1980, 1, 1));
    // Seconds keep two-second steps, so 13:00:01 falls to 13:00:00 and 23:59:59 to 23:59:58.
    EXPECT_EQ(FileTimeToDateTime(FileTimeOf(2021, 6, 15, 13, 0, 1)), EncodeDateTime(2021, 6, 15, 13, 0, 0));
    EXPECT_EQ(FileTimeToDateTime(FileTimeOf(2021, 6, 15, 13, 0, 58)), EncodeDateTime(2021, 6, 15, 13, 0, 58));
    EXPECT_EQ(FileTimeToDateTime(FileTimeOf(2107, 12, 31, 23, 59, 59)), EncodeDateTime(2107, 12, 31, 23, 59, 58));
}

TEST(GetFileInfo, ShellTypeOfATextFile) {
    kvtest::ScratchDir dir;
    std::wstring file = dir.write(L"notes.txt", "hello");
    std::wstring type;
    int icon = GetShellTypeInfo(file, type);
    // A text file gets an icon index of 0 or more and a type name of at most 80 characters.
    EXPECT_GE(icon, 0);
    EXPECT_FALSE(type.empty());
    EXPECT_LE(type.size(), 80u);
}

TEST(GetFileInfo, ShellTypeOfAMissingFileIsEmpty) {
    kvtest::ScratchDir dir;
    std::wstring type = L"stale";
    // A missing file gives -1 and clears the stale type text.
    EXPECT_EQ(GetShellTypeInfo(dir / L"missing.txt", type), -1);
    EXPECT_TRUE(type.empty());
}
