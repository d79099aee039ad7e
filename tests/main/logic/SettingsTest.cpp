/*
 * Tests kv.ini handling: where the settings file lives, the language name with its default, the
 * write probe, strict integer parsing, and the report totals. The totals are six slots of item
 * counts and byte counts, and the tests include totals that were written as 32-bit values.
 */
#include <gtest/gtest.h>

#include "logic/Settings.h"
#include "support/TestSupport.h"

using namespace kvn;

TEST(Settings, LanguageNameDefaultsToEnglish) {
    kvtest::ScratchDir dir;
    std::wstring ini = SettingsPath(dir.path());
    EXPECT_EQ(ini, dir / L"kv.ini");
    // Both a missing file and a missing Lang key give "english".
    EXPECT_EQ(ReadLanguageName(ini), L"english");   // no file
    kvtest::WriteFileBytes(ini, "[Report]\r\nTotalFiles1=3\r\n");
    EXPECT_EQ(ReadLanguageName(ini), L"english");   // no key
    kvtest::WriteFileBytes(ini, "[General]\r\nLang=deutsch\r\n");
    EXPECT_EQ(ReadLanguageName(ini), L"deutsch");
}

TEST(Settings, ProbeLeavesAnEmptyReportSection) {
    kvtest::ScratchDir dir;
    std::wstring ini = SettingsPath(dir.path());
    // The probe leaves a [Report] header behind but no key containing "Test".
    EXPECT_TRUE(ProbeSettingsWrite(ini));
    std::string text = kvtest::ReadFileBytes(ini);
    EXPECT_NE(text.find("[Report]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Test"), std::string::npos) << text;

    // Other keys of an existing file stay as they are.
    kvtest::WriteFileBytes(ini, "[General]\r\nLang=english\r\n[Report]\r\nTotalFiles1=7\r\n");
    // A probe on a file that already exists keeps its other sections and keys.
    EXPECT_TRUE(ProbeSettingsWrite(ini));
    text = kvtest::ReadFileBytes(ini);
    EXPECT_EQ(text.find("Test"), std::string::npos) << text;
    EXPECT_EQ(ReadLanguageName(ini), L"english");
    EXPECT_EQ(ReadIniInteger(ini, L"Report", L"TotalFiles1"), 7);
}

TEST(Settings, ProbeOfAnUnwritableFileFailsQuietly) {
    kvtest::ScratchDir dir;
    // The parent folder does not exist, so no write can succeed there.
    std::wstring ini = dir / L"no such folder\\kv.ini";
    EXPECT_FALSE(ProbeSettingsWrite(ini));
    EXPECT_FALSE(kvtest::PathExists(ini));
    // Writing the totals fails the same way and reports false rather than throwing.
    EXPECT_FALSE(WriteStatisticsTotals(ini, {}));
}

TEST(Settings, IntegerParsing) {
    struct Case {
        std::wstring_view text;
        std::optional<long long> value;
    };
    // Only an optional sign followed by decimal digits that fill the whole text is accepted,
    // within the signed 64-bit range. One past the maximum, an empty text, a lone sign, trailing
    // letters, a "$" prefix or an inner space each give nullopt.
    const Case cases[] = {
        {L"0", 0},
        {L"42", 42},
        {L"-1294967296", -1294967296LL},
        {L"+5", 5},
        {L"9223372036854775807", 9223372036854775807LL},
        {L"-9223372036854775808", -9223372036854775807LL - 1},
        {L"9223372036854775808", std::nullopt},
        {L"", std::nullopt},
        {L"-", std::nullopt},
        {L"12abc", std::nullopt},
        {L"$1F", std::nullopt},
        {L"1 2", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseIniInteger(c.text), c.value) << std::wstring(c.text);
}

TEST(Settings, TotalsRoundTripAsSixtyFourBitValues) {
    kvtest::ScratchDir dir;
    std::wstring ini = SettingsPath(dir.path());
    // With no file, every slot reads as 0.
    EXPECT_EQ(ReadStatisticsTotals(ini), TStatisticsTotals{});   // missing file: all 0

    TStatisticsTotals t;
    t.items = {1, 2, 3, 4, 5, 6};
    // 3000000000, 5000000000 and 2^40 do not fit in 32 bits, so they show that nothing is cut off.
    t.bytes = {3000000000LL, 5000000000LL, 0, 1024, 1LL << 40, 7};
    ASSERT_TRUE(WriteStatisticsTotals(ini, t));
    EXPECT_EQ(ReadStatisticsTotals(ini), t);
    // Totals are stored as plain decimal text.
    EXPECT_EQ(ReadIniString(ini, L"Report", L"TotalSpace2", L""), L"5000000000");
    EXPECT_EQ(ReadIniString(ini, L"Report", L"TotalFiles6", L""), L"6");

    // Keys are written slot by slot, TotalFiles before TotalSpace.
    std::string text = kvtest::ReadFileBytes(ini);
    // Each key is searched for from the place the previous one was found, so they must appear in
    // the order TotalFiles1, TotalSpace1, TotalFiles2 and so on.
    size_t at = 0;
    for (int slot = 1; slot <= 6; ++slot)
        for (const char* stem : {"TotalFiles", "TotalSpace"}) {
            size_t next = text.find(std::string(stem) + std::to_string(slot) + "=", at);
            ASSERT_NE(next, std::string::npos) << stem << slot;
            at = next;
        }
}

TEST(Settings, OldThirtyTwoBitTotalsAndJunkStillRead) {
    kvtest::ScratchDir dir;
    std::wstring ini = SettingsPath(dir.path());
    kvtest::WriteFileBytes(ini,
                           "[Report]\r\n"
                           "TotalFiles1=12\r\n"
                           "TotalSpace1=-1294967296\r\n"   // 3 000 000 000 stored in 32 bits
                           "TotalSpace2=705032704\r\n"     // 5 000 000 000 stored in 32 bits
                           "TotalFiles3=abc\r\n"
                           "TotalSpace3=-1\r\n"
                           "TotalFiles4=-3000000000\r\n");
    TStatisticsTotals t = ReadStatisticsTotals(ini);
    EXPECT_EQ(t.items[0], 12);
    // A negative byte total is read as its unsigned 32-bit value: -1294967296 + 4294967296 =
    // 3000000000.
    EXPECT_EQ(t.bytes[0], 3000000000LL);
    // A positive value is kept as it is. The bits of 5000000000 that were lost in 32 bits cannot
    // be recovered.
    EXPECT_EQ(t.bytes[1], 705032704LL);
    // Text that is not a number reads as 0.
    EXPECT_EQ(t.items[2], 0);
    // -1 becomes 4294967295 by the same unsigned reading.
    EXPECT_EQ(t.bytes[2], 4294967295LL);
    EXPECT_EQ(t.items[3], -3000000000LL);   // not a 32-bit value: left as read
    // A slot with no keys reads as 0.
    EXPECT_EQ(t.items[5], 0);
}
