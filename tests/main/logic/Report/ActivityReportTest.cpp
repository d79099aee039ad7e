/*
 * Tests the activity report. ReportValues turns statistics into kReportPlaces escaped strings, and
 * FillTemplate puts them into the template's "%s" places in order. WriteActivityReport writes the
 * filled template and its pictures into the program's Temp folder. SaveReportCopy copies report
 * and pictures into a folder of their own, and HtmlToPlainText renders the HTML as text. Tests
 * using ShippedTemplate read the template from the built program folder.
 */
#include <gtest/gtest.h>

#include "core/Strings.h"
#include "logic/Report/ActivityReport.h"
#include "logic/Report/ReportText.h"
#include "support/TestSupport.h"

using namespace kvn::report;

namespace {

// The byte formatter handed to the report code, so sizes read "3000 B" and compare exactly.
std::wstring Size(std::int64_t bytes) { return kv::IntToStr(bytes) + L" B"; }

// For example, Places(2) is "[1:%s][2:%s]", so the filled text shows which value went into which
// place.
std::wstring Places(int n) {
    std::wstring html;
    for (int i = 1; i <= n; ++i) html += L"[" + kv::IntToStr(i) + L":%s]";
    return html;
}

SYSTEMTIME Moment() {
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 1;
    t.wDay = 15;
    t.wHour = 10;
    t.wMinute = 30;
    return t;
}

// EXPECT rather than ASSERT: a missing template fails the test, and the text comes back empty.
std::wstring ShippedTemplate() {
    std::wstring html;
    EXPECT_TRUE(ReadTextFile(kvtest::BuiltProgramFolder() + kTemplateFile, html));
    return html;
}

} // namespace

TEST(ActivityReport, ValuesInPlaceOrderAllEscaped) {
    TStatistics s;
    // Each slot fills two places, items then bytes: slot 1 goes to places 1 and 2, and slot 4 to
    // places 7 and 8.
    s.Add(1, 3, 3000);
    s.Add(4, 1, 10);
    s.Add(6, 9, 9);   // kept, never reported
    s.AddLogLine(L"Deleted \"<b>x</b>\" & %s");
    s.AddLogLine(L"second");
    // Traced: places 11 and 12 sum slots 1 to 5 (3+1 items, 3000+10 bytes). All-time values follow
    // from place 13, with the all-time item total at place 23 and the log at place 25.
    const std::vector<std::wstring> v = ReportValues(s, L"15.01.2024 <10:30>", Size);
    ASSERT_EQ(v.size(), static_cast<size_t>(kReportPlaces));
    EXPECT_EQ(v[0], L"15.01.2024 &lt;10:30&gt;");
    EXPECT_EQ(v[1], L"3");
    EXPECT_EQ(v[2], L"3000 B");
    EXPECT_EQ(v[7], L"1");
    EXPECT_EQ(v[8], L"10 B");
    EXPECT_EQ(v[11], L"4");   // slots 1 to 5 only
    EXPECT_EQ(v[12], L"3010 B");
    EXPECT_EQ(v[13], L"3");   // all time, slot 1
    EXPECT_EQ(v[23], L"4");
    // Each log line is escaped and ends with "<br>\r\n". The "%s" in the log stays literal text.
    EXPECT_EQ(v[25], L"Deleted &quot;&lt;b&gt;x&lt;/b&gt;&quot; &amp; %s<br>\r\nsecond<br>\r\n");
    EXPECT_EQ(HtmlEscape(L"it's"), L"it&#39;s");
}

TEST(ActivityReport, OneSplitFillsThePlacesInOrder) {
    std::vector<std::wstring> values(kReportPlaces);
    for (int i = 0; i < kReportPlaces; ++i) values[static_cast<size_t>(i)] = L"v" + kv::IntToStr(i + 1);
    // Place 1 gets a value containing "%s", to show that inserted values are not searched for
    // further places.
    values[0] = L"has %s inside";
    const std::wstring filled = FillTemplate(Places(26), values);
    EXPECT_EQ(filled.substr(0, 20), L"[1:has %s inside][2:");
    EXPECT_NE(filled.find(L"[2:v2]"), std::wstring::npos);
    EXPECT_NE(filled.find(L"[26:v26]"), std::wstring::npos);

    // Fewer places drop the last values; more keep the extra "%s".
    EXPECT_EQ(FillTemplate(L"a%sb%s", values), L"ahas %s insidebv2");
    const std::wstring more = FillTemplate(Places(27), values);
    EXPECT_NE(more.find(L"[26:v26][27:%s]"), std::wstring::npos);
    EXPECT_EQ(FillTemplate(L"no places", values), L"no places");
}

TEST(ActivityReport, IsWrittenWithItsPicturesBesideIt) {
    kvtest::ScratchDir program;
    // The template is UTF-8 with "\n" line ends and five places. Only two of the pictures exist.
    program.write(L"Data\\Template\\Report.htm", "<p>\xE2\x80\xA2 %s</p>\n<p>%s|%s</p>\n<div>%s</div>%s");
    program.write(L"Data\\Template\\Images\\junk.jpg", "j");
    program.write(L"Data\\Template\\Images\\old.jpg", "o");
    TStatistics s;
    s.Add(1, 2, 2048);
    s.AddLogLine(L"caf\u00e9 <ok>");

    const TReportOutcome out = WriteActivityReport(program.path(), s, Moment(), Size);
    ASSERT_TRUE(out.Written) << kv::WideToUtf8(out.Error);
    EXPECT_EQ(out.ReportPath, program / L"Temp\\Report.htm");
    EXPECT_EQ(out.PicturesCopied, 2);   // the four missing ones are no error
    EXPECT_EQ(kvtest::ReadFileBytes(program / L"Temp\\Images\\junk.jpg"), "j");
    std::wstring report;
    ASSERT_TRUE(ReadTextFile(out.ReportPath, report));
    // The five places take values 1 to 5: the date, slot 1's 2 items and 2048 bytes, then slot 2's
    // empty "0" and "0 B". Line ends come out as "\r\n".
    EXPECT_EQ(report, L"<p>\u2022 " + DateTimeText(Moment()) + L"</p>\r\n<p>2|2048 B</p>\r\n<div>0</div>0 B");
    // The report file starts with the UTF-8 byte order mark.
    EXPECT_EQ(kvtest::ReadFileBytes(out.ReportPath).substr(0, 3), "\xEF\xBB\xBF");

    // Without a template nothing is written.
    kvtest::RemoveTree(program / L"Temp");
    ::DeleteFileW((program / L"Data\\Template\\Report.htm").c_str());
    const TReportOutcome none = WriteActivityReport(program.path(), s, Moment(), Size);
    EXPECT_FALSE(none.Written);
    EXPECT_NE(none.Error, L"");
    EXPECT_FALSE(kvtest::PathExists(program / L"Temp\\Report.htm"));
}

TEST(ActivityReport, SavedCopyIsAFolderOfItsOwn) {
    // Dots, colons, spaces, non-ASCII characters and slashes each become one underscore.
    EXPECT_EQ(MakeSafeFileName(L"15.01.2024 10:30:00"), L"15_01_2024_10_30_00");
    EXPECT_EQ(MakeSafeFileName(L"a\u00e9/b"), L"a__b");

    kvtest::ScratchDir program, target(L"target");
    program.write(L"Temp\\Report.htm", "report");
    for (const wchar_t* picture : kReportPictures) program.write(std::wstring(L"Data\\Template\\Images\\") + picture, "p");
    const TSavedCopy copy = SaveReportCopy(program.path(), target.path(), L"15.01.2024 10:30:00");
    const std::wstring& saved = copy.Folder;
    // The copy goes to "KVN_Report-" plus the safe name, with the report as report.htm and the
    // pictures under Images.
    EXPECT_EQ(saved, target / L"KVN_Report-15_01_2024_10_30_00");
    EXPECT_EQ(copy.Error, L"");
    EXPECT_EQ(kvtest::ReadFileBytes(saved + L"\\report.htm"), "report");
    for (const wchar_t* picture : kReportPictures) EXPECT_TRUE(kvtest::PathExists(saved + L"\\Images\\" + picture));
}

// A copy that cannot be made says why: its folder's place is a file; the
// report went away.
TEST(ActivityReport, SavedCopyThatCannotBeMadeSaysWhy) {
    kvtest::ScratchDir program, target(L"target");
    // The target is a file, so no folder can be made below it and the error carries a system error
    // text.
    const std::wstring file = target.write(L"plain", "not a folder");
    const TSavedCopy noFolder = SaveReportCopy(program.path(), file, L"15.01.2024 10:30:00");
    EXPECT_EQ(noFolder.Folder, L"");
    EXPECT_NE(noFolder.Error.find(L"system error "), std::wstring::npos) << kv::WideToUtf8(noFolder.Error);

    // Temp exists but holds no Report.htm, so the copy fails with system error 2, the Win32
    // file-not-found code.
    program.mkdir(L"Temp");
    const TSavedCopy noReport = SaveReportCopy(program.path(), target.path(), L"15.01.2024 10:30:00");
    EXPECT_EQ(noReport.Folder, L"");
    EXPECT_NE(noReport.Error.find(L"system error 2"), std::wstring::npos) << kv::WideToUtf8(noReport.Error);
}

TEST(ActivityReport, ShippedTemplateHasTwentySixPlaces) {
    const std::wstring html = ShippedTemplate();
    size_t places = 0;
    // Counts non-overlapping "%s" places. Each picture must be linked as "Images/<name>" and
    // present in the built folder.
    for (size_t at = html.find(L"%s"); at != std::wstring::npos; at = html.find(L"%s", at + 2)) ++places;
    EXPECT_EQ(places, static_cast<size_t>(kReportPlaces));
    for (const wchar_t* picture : kReportPictures) {
        EXPECT_NE(html.find(std::wstring(L"Images/") + picture), std::wstring::npos) << kv::WideToUtf8(picture);
        EXPECT_TRUE(kvtest::PathExists(kvtest::BuiltProgramFolder() + kTemplateImages + picture));
    }
}

TEST(ActivityReport, PlainTextRenderingReadsLikeTheReport) {
    TStatistics s;
    s.Add(1, 3, 3000);
    s.Add(2, 1, 1000000);
    s.AddLogLine(L"Emptied C:\\Temp & <more>");
    std::vector<std::wstring> values = ReportValues(s, L"15.01.2024 10:30", Size);
    const std::wstring text = HtmlToPlainText(FillTemplate(ShippedTemplate(), values));

    // The first '<' left in the text must be the log's own "<more>": all markup is gone, and the
    // escaped log text is decoded back.
    EXPECT_EQ(text.find(L'<'), text.find(L"<more>"));   // no markup left, the log's own text kept
    EXPECT_EQ(text.find(L"&amp;"), std::wstring::npos);
    EXPECT_EQ(text.find(L"{"), std::wstring::npos);      // no style sheet
    EXPECT_NE(text.find(L"Activity report\r\n==============="), std::wstring::npos) << kv::WideToUtf8(text);
    EXPECT_NE(text.find(L"15.01.2024 10:30"), std::wstring::npos);
    EXPECT_NE(text.find(L"Emptied C:\\Temp & <more>\r\n"), std::wstring::npos);
    // Table rows keep their cells on one line, numbers aligned to the right.
    const size_t junk = text.find(L"Junk files");
    ASSERT_NE(junk, std::wstring::npos);
    const std::wstring junkLine = text.substr(junk, text.find(L"\r\n", junk) - junk);
    const size_t large = text.find(L"Large files");
    const std::wstring largeLine = text.substr(large, text.find(L"\r\n", large) - large);
    EXPECT_NE(junkLine.find(L"3000 B"), std::wstring::npos) << kv::WideToUtf8(junkLine);
    // Equal line lengths show the cells are padded to common column widths; the line ending right
    // after "3000 B" shows the numbers are right-aligned.
    EXPECT_EQ(junkLine.size(), largeLine.size()) << kv::WideToUtf8(text);
    EXPECT_EQ(junkLine.rfind(L"3000 B") + 6, junkLine.size());
}

TEST(ActivityReport, PlainTextOfSmallPieces) {
    // The heading gets a dash underline of its own length and a blank line after it. &nbsp;
    // becomes a space, comments vanish, and <br> and </p> end lines.
    EXPECT_EQ(HtmlToPlainText(L"<h2>Title</h2><p>one&nbsp;&lt;two&gt;<br>three</p><!-- <p>hidden</p> -->"),
              L"Title\r\n-----\r\n\r\none <two>\r\nthree\r\n");
    // Decimal and hex character references are decoded; an unknown entity and an "&amp" without
    // its semicolon stay as written.
    EXPECT_EQ(DecodeHtmlText(L"&#65;&#x42;&unknown;&amp"), L"AB&unknown;&amp");
    // The first column is padded to fit "long name", the rule is as wide as the header line, and
    // the sizes are right-aligned.
    EXPECT_EQ(HtmlToPlainText(L"<table><tr><th>Name</th><th>Size</th></tr><tr><td>a</td><td>12</td></tr>"
                              L"<tr><td>long name</td><td>3</td></tr></table>"),
              L"Name        Size\r\n----------------\r\na             12\r\nlong name      3\r\n");
}
