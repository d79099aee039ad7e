// The shutdown settings in kv.ini: defaults, the key order, flags read as
// numbers, and the password never kept in clear.
#include <gtest/gtest.h>

#include "logic/Settings.h"
#include "logic/Shutdown/ShutdownSettings.h"
#include "support/TestSupport.h"

using namespace kvn;
using namespace kvn::shutdown;

TEST(ShutdownSettings, MissingSectionGivesTheDefaults) {
    kvtest::ScratchDir dir;
    // The path names a file that does not exist.
    const TShutdownSettings s = ReadShutdownSettings(dir / L"kv.ini");
    EXPECT_EQ(s, TShutdownSettings{});
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.kind, skOnce);
    EXPECT_EQ(s.hour, 12);
    EXPECT_TRUE(s.ask);
    EXPECT_EQ(s.weekDay, 1) << "Tuesday, not Monday";
    EXPECT_EQ(s.year, 2004);
    EXPECT_FALSE(kvtest::PathExists(dir / L"kv.ini")) << "reading writes nothing";
}

TEST(ShutdownSettings, WrittenInKeyOrderAndReadBack) {
    kvtest::ScratchDir dir;
    const std::wstring ini = dir / L"kv.ini";
    TShutdownSettings s;
    s.enabled = true;
    s.kind = skWeekly;
    s.hour = 23;
    s.minute = 59;
    s.every = 3;
    s.ask = false;
    s.weekDay = 6;
    s.monthDay = 31;
    s.userName = L"Anna";
    s.password = L"p\u00e4ss word";
    s.day = 29;
    s.month = 2;
    s.year = 2028;
    ASSERT_TRUE(WriteShutdownSettings(ini, s));
    // Every field, including the non-ASCII password, comes back equal to what was written.
    EXPECT_EQ(ReadShutdownSettings(ini), s);

    const std::string text = kvtest::ReadFileBytes(ini);
    size_t at = 0;
    // Each key is searched for from the previous match, so the keys must be written in this order.
    // Type=2 is what skWeekly is stored as, and the password is written with the "sealed:" marker.
    for (const char* key : {"Enabled=1", "Type=2", "Hour=23", "Min=59", "Every=3", "Ask=0", "WeekDay=6",
                            "MonthDay=31", "RunAsUsername=Anna", "RunAsPassword=sealed:", "Day=29", "Month=2",
                            "Year=2028"}) {
        size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " after position " << at << " in\n" << text;
        at = found;
    }
}

TEST(ShutdownSettings, FlagsAndNumbersAreReadAsNumbers) {
    kvtest::ScratchDir dir;
    const std::wstring ini = dir / L"kv.ini";
    // Enabled=2 is a nonzero number and so counts as true. Type=x is not a number and falls back
    // to the default. Min is empty.
    kvtest::WriteFileBytes(ini, "[ShutdownManager]\r\nEnabled=2\r\nAsk=0\r\nType=x\r\nHour=7\r\nMin=\r\n");
    const TShutdownSettings s = ReadShutdownSettings(ini);
    EXPECT_TRUE(s.enabled);
    EXPECT_FALSE(s.ask);
    EXPECT_EQ(s.kind, skOnce) << "not a number: the default";
    EXPECT_EQ(s.hour, 7);
    // An empty Min value reads as 0.
    EXPECT_EQ(s.minute, 0);
}

TEST(ShutdownSettings, PasswordIsNeverKeptInClear) {
    kvtest::ScratchDir dir;
    const std::wstring ini = dir / L"kv.ini";
    TShutdownSettings s;
    s.userName = L"Anna";
    s.password = L"TopSecret42";
    ASSERT_TRUE(WriteShutdownSettings(ini, s));
    // The raw bytes of the file are searched, so the clear password cannot be anywhere in it.
    EXPECT_EQ(kvtest::ReadFileBytes(ini).find("TopSecret42"), std::string::npos);
    EXPECT_EQ(ReadShutdownSettings(ini).password, L"TopSecret42");

    // An empty password stays empty; sealed text that is damaged, or sealed
    // by someone else, reads as empty and is not shown as text.
    s.password.clear();
    ASSERT_TRUE(WriteShutdownSettings(ini, s));
    // An empty password is written as an empty value, with no "sealed:" form.
    EXPECT_EQ(ReadIniString(ini, kSettingsSection, L"RunAsPassword", L"?"), L"");
    WriteIniString(ini, kSettingsSection, L"RunAsPassword", L"sealed:0102zz");
    EXPECT_EQ(ReadShutdownSettings(ini).password, L"");
    WriteIniString(ini, kSettingsSection, L"RunAsPassword", L"sealed:01020304");
    EXPECT_EQ(ReadShutdownSettings(ini).password, L"");
}

TEST(ShutdownSettings, ClearPasswordOfAnOlderVersionIsSealedAtFirstRead) {
    kvtest::ScratchDir dir;
    const std::wstring ini = dir / L"kv.ini";
    kvtest::WriteFileBytes(ini, "[ShutdownManager]\r\nRunAsUsername=Anna\r\nRunAsPassword=OldSecret\r\n");
    // The first read gives back the clear value and also rewrites the file in sealed form. Unlike
    // a missing section, this read writes to the file.
    EXPECT_EQ(ReadShutdownSettings(ini).password, L"OldSecret");
    const std::string text = kvtest::ReadFileBytes(ini);
    EXPECT_EQ(text.find("OldSecret"), std::string::npos) << text;
    EXPECT_NE(text.find("RunAsPassword=sealed:"), std::string::npos) << text;
    // The second read unseals the stored form and gives the same password.
    EXPECT_EQ(ReadShutdownSettings(ini).password, L"OldSecret");
}

TEST(ShutdownSettings, SealedFormIsMarkedAndRoundTrips) {
    // The empty string maps to itself in both directions.
    EXPECT_EQ(SealPassword(L""), L"");
    const std::wstring sealed = SealPassword(L"abc");
    EXPECT_TRUE(sealed.starts_with(L"sealed:")) << sealed;
    EXPECT_EQ(UnsealPassword(sealed), L"abc");
    EXPECT_EQ(UnsealPassword(L""), L"");
    // UnsealPassword reports text without the marker, and a sealed form cut short by one
    // character, as nullopt. ReadShutdownSettings turns such failures into an empty password.
    EXPECT_EQ(UnsealPassword(L"abc"), std::nullopt) << "clear text is not a sealed form";
    EXPECT_EQ(UnsealPassword(sealed.substr(0, sealed.size() - 1)), std::nullopt);
}
