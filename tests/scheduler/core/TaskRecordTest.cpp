// The task records in kvsched.ini: every key of Section1..Section5, the
// defaults, damaged values and files, and the date forms.
#include <gtest/gtest.h>

#include "core/Strings.h"
#include "logic/Settings.h"
#include "scheduler/core/TaskRecord.h"
#include "support/TestSupport.h"

using namespace kvsched;

namespace {

// A leap day late in the evening serves as "now"; it becomes the default OnDate.
const TDateTime kNow = kv::EncodeDateTime(2024, 2, 29, 22, 5, 7);
// A month/day/year format with AM/PM markers, the regional form tried after ISO.
const TLocaleDateFormat kUs{L"M/d/yyyy", L"AM", L"PM"};

// Every field differs from its default, so any field that fails to save or load shows up as a
// mismatch.
TSchedFunc Sample() {
    TSchedFunc r;
    r.Enabled = true;
    r.Intervals = ruleOnDate;
    r.Time1 = 45;
    r.Time2 = 48;
    r.Time3 = 3;
    r.Time4 = 2;
    r.Time5 = 6;
    r.Hour = 23;
    r.Min = 59;
    r.DayOfWeek = 0;
    r.DayOfMonth = 31;
    r.MB = 2048;
    r.OnDate = kv::EncodeDateTime(2025, 12, 31);
    r.OnDateHour = 7;
    r.OnDateMin = 30;
    r.Parameters = L"C:\\kvtest\\a|C:\\kvtest\\b c|";
    r.LastRun = kv::EncodeDateTime(2024, 2, 29, 10, 0, 1);
    return r;
}

struct TaskRecordFile : ::testing::Test {
    kvtest::ScratchDir dir;
    std::wstring ini = dir / L"kvsched.ini";
    void Write(const std::string& text) { kvtest::WriteFileBytes(ini, text); }
    // Task indexes are zero-based: index n reads section n+1.
    TSchedFunc Load(int task = 0) { return LoadTask(ini, task, kNow, kUs); }
};

} // namespace

// Only OnDate depends on now; every other default matches a value-initialised record.
TEST_F(TaskRecordFile, MissingFileGivesEveryDefault) {
    TSchedFunc r = Load();
    TSchedFunc expected;
    expected.OnDate = kNow;
    EXPECT_EQ(r, expected);
    EXPECT_FALSE(r.Enabled);
    EXPECT_EQ(r.Intervals, ruleNone);
    EXPECT_EQ(r.Time1, 30);
    for (int32_t t : {r.Time2, r.Time3, r.Time4, r.Time5}) EXPECT_EQ(t, 1);
    EXPECT_EQ(r.DayOfWeek, 1) << "Monday";
    EXPECT_EQ(r.DayOfMonth, 1);
    EXPECT_EQ(r.MB, 200);
    EXPECT_EQ(r.LastRun, 0);
    EXPECT_EQ(r.Parameters, L"");
    EXPECT_FALSE(kvtest::PathExists(ini)) << "reading makes no file";
}

// Task 2 is saved to Section3. Each key search starts where the previous key was found, so the
// keys must appear in this order, and the CRLF suffix stops a key from matching a longer value.
TEST_F(TaskRecordFile, EveryKeyRoundTripsInItsOrder) {
    const TSchedFunc sample = Sample();
    ASSERT_TRUE(SaveTask(ini, 2, sample));
    EXPECT_EQ(Load(2), sample);
    EXPECT_EQ(Load(1), DefaultTask(kNow)) << "one section per task";
    const std::string text = kvtest::ReadFileBytes(ini);
    EXPECT_NE(text.find("[Section3]"), std::string::npos) << text;
    const char* keys[] = {"Enabled=1",      "Intervals=7",    "Time1=45",  "Time2=48",
                          "Time3=3",        "Time4=2",        "Time5=6",   "Hour=23",
                          "Min=59",         "DayOfWeek=0",    "DayOfMonth=31", "MB=2048",
                          "OnDate=2025-12-31", "OnDateHour=7", "OnDateMin=30",
                          "Parameters=C:\\kvtest\\a|C:\\kvtest\\b c|", "LastRun=2024-02-29 10:00:01"};
    size_t at = 0;
    for (const char* key : keys) {
        size_t found = text.find(std::string(key) + "\r\n", at);
        ASSERT_NE(found, std::string::npos) << key << " in order in\n" << text;
        at = found;
    }
}

TEST_F(TaskRecordFile, NeverRunIsStoredAndReadAsZero) {
    TSchedFunc r = Sample();
    r.LastRun = 0;
    ASSERT_TRUE(SaveTask(ini, 0, r));
    // A LastRun of 0 is written as the date of day zero and read back as 0.
    EXPECT_EQ(kvn::ReadIniString(ini, L"Section1", L"LastRun", L""), L"1899-12-30");
    EXPECT_EQ(Load().LastRun, 0);
}

TEST_F(TaskRecordFile, LastRunAloneIsWrittenAtOnce) {
    ASSERT_TRUE(SaveTask(ini, 4, Sample()));
    // SaveLastRun rewrites only LastRun; every other key keeps its saved value.
    ASSERT_TRUE(SaveLastRun(ini, 4, kNow));
    TSchedFunc expected = Sample();
    expected.LastRun = kv::EncodeDateTime(2024, 2, 29, 22, 5, 7);
    EXPECT_EQ(Load(4), expected);
}

// Each damaged value reads as its key's default; the rest of the section
// still reads.
TEST_F(TaskRecordFile, DamagedValuesReadAsTheirDefaults) {
    // Each case is a bad line followed by Enabled=1. The field must read as its default while
    // Enabled still reads true. The rejected values mark range bounds, such as Time1 at 0 and 101
    // and DayOfMonth at 0 and 32; a number too big for 32 bits also fails.
    struct Case {
        const char* line;
        int32_t TSchedFunc::*field;
        int32_t expected;
    } cases[] = {
        {"Intervals=9", &TSchedFunc::Intervals, 0},    {"Intervals=-1", &TSchedFunc::Intervals, 0},
        {"Time1=0", &TSchedFunc::Time1, 30},           {"Time1=101", &TSchedFunc::Time1, 30},
        {"Time2=abc", &TSchedFunc::Time2, 1},          {"Time3=", &TSchedFunc::Time3, 1},
        {"Time4=1.5", &TSchedFunc::Time4, 1},          {"Time5=99999999999", &TSchedFunc::Time5, 1},
        {"Hour=24", &TSchedFunc::Hour, 0},             {"Min=-1", &TSchedFunc::Min, 0},
        {"DayOfWeek=7", &TSchedFunc::DayOfWeek, 1},    {"DayOfWeek=-2", &TSchedFunc::DayOfWeek, 1},
        {"DayOfMonth=0", &TSchedFunc::DayOfMonth, 1},  {"DayOfMonth=32", &TSchedFunc::DayOfMonth, 1},
        {"MB=0", &TSchedFunc::MB, 200},                {"MB=1000000001", &TSchedFunc::MB, 200},
        {"OnDateHour=99", &TSchedFunc::OnDateHour, 0}, {"OnDateMin=60", &TSchedFunc::OnDateMin, 0},
    };
    for (const Case& c : cases) {
        Write(std::string("[Section1]\r\n") + c.line + "\r\nEnabled=1\r\n");
        TSchedFunc r = Load();
        EXPECT_EQ(r.*c.field, c.expected) << c.line;
        EXPECT_TRUE(r.Enabled) << c.line << ": the key after it still reads";
    }
    // DayOfWeek accepts -1 but not -2, and Enabled=7 reads true.
    Write("[Section1]\r\nDayOfWeek=-1\r\nEnabled=7\r\n");
    EXPECT_EQ(Load().DayOfWeek, -1) << "no weekday chosen";
    EXPECT_TRUE(Load().Enabled) << "any number but 0 is true";
    // A non-numeric Enabled reads as false, its default.
    Write("[Section1]\r\nEnabled=yes\r\n");
    EXPECT_FALSE(Load().Enabled);
}

TEST_F(TaskRecordFile, DatesInIsoFormFirstThenTheRegionalForm) {
    // 10:05:00 PM reads as 22:05. February 30th, a word and month 13 all fall back to the
    // defaults, and 12/30/1899 reads as 0.
    Write("[Section1]\r\nOnDate=2024-02-29\r\nLastRun=2/28/2024 10:05:00 PM\r\n"
          "[Section2]\r\nOnDate=2/30/2024\r\nLastRun=yesterday\r\n"
          "[Section3]\r\nOnDate=2024-13-01\r\nLastRun=12/30/1899\r\n");
    TSchedFunc one = Load(0);
    EXPECT_EQ(one.OnDate, kv::EncodeDateTime(2024, 2, 29));
    EXPECT_EQ(one.LastRun, kv::EncodeDateTime(2024, 2, 28, 22, 5, 0));
    TSchedFunc two = Load(1);
    EXPECT_EQ(two.OnDate, kNow) << "an impossible date reads as the default";
    EXPECT_EQ(two.LastRun, 0);
    TSchedFunc three = Load(2);
    EXPECT_EQ(three.OnDate, kNow);
    EXPECT_EQ(three.LastRun, 0);

    Write("[Section1]\r\nLastRun=29.02.2024 22:05:00\r\n");
    // Under a day-first format the same text parses, while the US format takes 29 as the month and
    // fails.
    EXPECT_EQ(LoadTask(ini, 0, kNow, {L"dd.MM.yyyy", L"", L""}).LastRun, kv::EncodeDateTime(2024, 2, 29, 22, 5, 0));
    EXPECT_EQ(LoadTask(ini, 0, kNow, kUs).LastRun, 0) << "29 is no month";
}

TEST_F(TaskRecordFile, ParametersKeepTheirText) {
    Write("[Section4]\r\nParameters=C:\\kvtest\\x.exe||C:\\kvtest\\y.txt|\r\n");
    EXPECT_EQ(Load(3).Parameters, L"C:\\kvtest\\x.exe||C:\\kvtest\\y.txt|");
}

TEST_F(TaskRecordFile, GarbageFileReadsAsDefaults) {
    std::string junk;
    // A fixed byte sequence that is not valid ini text; every task must still read as defaults.
    for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919) % 251);
    Write(junk);
    for (int t = 0; t < kTaskCount; ++t) EXPECT_EQ(Load(t), DefaultTask(kNow)) << t;
    // An unclosed header, an empty key, an empty header and a key without = leave every default in
    // place.
    Write("[Section1\r\nEnabled=1\r\n=\r\n[]\r\nTime1");
    EXPECT_EQ(Load(), DefaultTask(kNow));
}

// With a directory at the ini path, reads give defaults and both kinds of write report failure.
TEST_F(TaskRecordFile, AFolderInPlaceOfTheFileReadsAsDefaultsAndRefusesWrites) {
    ASSERT_TRUE(::CreateDirectoryW(ini.c_str(), nullptr));
    EXPECT_EQ(Load(), DefaultTask(kNow));
    EXPECT_FALSE(SaveTask(ini, 0, Sample()));
    EXPECT_FALSE(SaveLastRun(ini, 0, kNow));
}

TEST(TaskRecord, CopyAllButLastRunKeepsTheTargetsLastRun) {
    TSchedFunc from = Sample(), to;
    to.LastRun = 5;
    // Every field is copied except LastRun, so the target keeps its 5.
    CopyAllButLastRun(from, to);
    from.LastRun = 5;
    EXPECT_EQ(to, from);
}

// Section names are one-based, and the task table is indexed by the task constants.
TEST(TaskRecord, SectionsAndTaskTable) {
    EXPECT_EQ(TaskSection(0), L"Section1");
    EXPECT_EQ(TaskSection(4), L"Section5");
    EXPECT_STREQ(kTasks[TaskJunkFiles].picture, L"StartupManager.bmp");
    EXPECT_STREQ(kTasks[TaskAppLauncher].button, L"btnApplicationLauncher");
}
