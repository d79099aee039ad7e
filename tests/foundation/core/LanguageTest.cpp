/*
 * Tests for TLanguage, which parses INI-like language text into sections of keys and answers
 * component texts and messages, falling back to the section name or message key when a text is
 * absent. Most tests load the shared kFixture through LoadLanguageText. Others write files into a
 * ScratchDir and load them with LoadLanguageFile, where Problem says why a file gave no texts.
 * Every load, from text or file, replaces what the object held before. The free functions that
 * pick the language file, rebase picture paths and fill "%s" placeholders are checked at the end.
 */
#include <gtest/gtest.h>

#include "core/AppDir.h"
#include "core/Handles.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "support/TestSupport.h"

using kv::TLanguage;

namespace {

// Mixed line ends, blanks, comments and repeats, as hand-edited files have them.
const char kFixture[] =
    "orphan=before any section\r\n"
    "[btnBack]\r\n"
    "Hint=Go back\r\n"
    "  [ lblTitle ]  \n"
    "  CAPTION  =  First \t\n"
    "caption=Title|two\r"
    "[lblEmpty]\n"
    "Caption=\n"
    "[lblComment]\r\n"
    "; only a comment\r\n"
    "   ; indented comment\r\n"
    "\r\n"
    "[lblNoCaption]\n"
    "just a line without equals\n"
    "[lblBroken]\n"
    "[not a header\n"
    "[HeaderOnly]\n"
    "[Messages]\n"
    "sOnlyInFirst=first\n"
    "[BTNNEXT]\n"
    "CAPTION=Next\n"
    "[btnEquals]\n"
    "Caption = a=b=\"quoted\" \n"
    "[lblTwice]\n"
    "Caption=old\n"
    "[messages]\n"
    "sPleaseWait=Please wait...\r\n"
    "sSize=Gr\xFC\xDF" "e\r\r\n"
    "sLast=no line end";

// Each test that uses this gets its own TLanguage, loaded from kFixture in the constructor, so no
// test sees another's loads.
struct LoadedFixture {
    TLanguage lang;
    LoadedFixture() { lang.LoadLanguageText(kFixture); }
};

} // namespace

// An absent key or absent section returns the section name, not the key. For example, btnBack
// holds only Hint, so its Caption comes back as "btnBack". A value is trimmed, but '=' and quotes
// inside it are kept.
TEST(Language, ComponentTextsFollowTheFormatRules) {
    LoadedFixture f;
    // ASSERT stops the test here, so the table is not checked against an object that never loaded.
    ASSERT_TRUE(f.lang.IsLoaded());
    struct Case { const wchar_t* section; const wchar_t* key; const wchar_t* expected; };
    const Case cases[] = {
        {L"btnBack", L"Hint", L"Go back"},
        {L"btnBack", L"Caption", L"btnBack"},          // section without that key
        {L"lblTitle", L"Caption", L"Title|two"},        // trimmed header, last duplicate key, CR line end
        {L"lblEmpty", L"Caption", L""},                 // empty value stays empty
        {L"lblComment", L"Caption", L"lblComment"},
        {L"lblNoCaption", L"Caption", L"lblNoCaption"},
        {L"btnNext", L"caption", L"Next"},              // case-insensitive section and key
        {L"btnEquals", L"Caption", L"a=b=\"quoted\""},
        {L"Missing", L"Caption", L"Missing"},
        {L"", L"orphan", L""},                          // lines before the first header are ignored
    };
    // The section and key are streamed into the failure text so a failing row can be told apart
    // from the others.
    for (const auto& c : cases)
        EXPECT_EQ(f.lang.GetComponentText(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

// A section exists only when its last occurrence holds at least one line that is neither blank nor
// a comment. A line without '=' counts, and so does "[not a header", which lacks its closing
// bracket. Lookup ignores case, as LBLTITLE shows. lblComment holds only comments and a blank
// line, and HeaderOnly is followed at once by another header.
TEST(Language, SectionExistsNeedsALine) {
    LoadedFixture f;
    struct Case { const wchar_t* section; bool exists; };
    const Case cases[] = {
        {L"btnBack", true},      {L"LBLTITLE", true}, {L"lblEmpty", true},  {L"lblNoCaption", true},
        {L"lblBroken", true},    // "[not a header" is an ordinary line
        {L"lblComment", false},  {L"HeaderOnly", false}, {L"Missing", false},
    };
    for (const auto& c : cases) EXPECT_EQ(f.lang.SectionExists(c.section), c.exists) << c.section;
}

// The fixture has both "[Messages]" and "[messages]". Header names ignore case, so the later
// section replaces the earlier one and sOnlyInFirst falls back to its key. A last line without a
// line end is still read.
TEST(Language, MessagesUseTheLastSectionAndConvertFromAnsi) {
    LoadedFixture f;
    EXPECT_EQ(f.lang.GetMessage(L"sPleaseWait"), L"Please wait...");
    EXPECT_EQ(f.lang.GetMessage(L"sOnlyInFirst"), L"sOnlyInFirst");   // earlier "Messages" is not consulted
    EXPECT_EQ(f.lang.GetMessage(L"sLast"), L"no line end");
    EXPECT_EQ(f.lang.GetMessage(L"sNope"), L"sNope");
    // The sSize bytes are not UTF-8 and the text carries no UTF-8 mark, so they are converted
    // through the active ANSI code page. The expected wide text holds only under code page 1252,
    // so this assertion guards the check below. The "\r\r\n" end leaves no CR in the value.
    ASSERT_EQ(::GetACP(), 1252u) << "the sandbox runs with the Western code page";
    EXPECT_EQ(f.lang.GetMessage(L"sSize"), L"Gr\u00FC\u00DF" L"e");
}

// Within one text, a repeated header replaces the earlier occurrence whole, and the match ignores
// case. lblA loses both Caption and Hint to a comment-only repeat. lblB keeps only the Hint from
// its LBLB occurrence.
TEST(Language, SecondSectionOccurrenceReplacesTheFirst) {
    TLanguage lang;
    lang.LoadLanguageText("[lblA]\nCaption=one\nHint=h\n[lblA]\n; gone\n[lblB]\nCaption=b\n[LBLB]\nHint=x\n");
    EXPECT_FALSE(lang.SectionExists(L"lblA"));   // last occurrence holds only a comment
    EXPECT_EQ(lang.GetComponentText(L"lblA", L"Caption"), L"lblA");
    EXPECT_EQ(lang.GetComponentText(L"lblB", L"Caption"), L"lblB");
    EXPECT_EQ(lang.GetComponentText(L"lblB", L"Hint"), L"x");
}

// Loading text after a file drops the file's texts. Loading empty text still leaves the object
// loaded, with no sections at all.
TEST(Language, TextReplacesWhatWasLoadedBefore) {
    kvtest::ScratchDir dir;
    TLanguage lang;
    lang.LoadLanguageFile(dir.write(L"file.lng", "[Messages]\nsFile=from the file\n"));
    ASSERT_EQ(lang.GetMessage(L"sFile"), L"from the file");
    lang.LoadLanguageText("[Messages]\nsText=from the text\n");
    EXPECT_EQ(lang.GetMessage(L"sFile"), L"sFile");
    EXPECT_EQ(lang.GetMessage(L"sText"), L"from the text");
    lang.LoadLanguageText("");
    EXPECT_TRUE(lang.IsLoaded());   // like an empty file
    EXPECT_EQ(lang.GetMessage(L"sText"), L"sText");
}

// Before any load, IsLoaded is false, no section exists, and every lookup gives back the name or
// key it was asked for.
TEST(Language, NothingLoadedGivesNamesAndKeys) {
    TLanguage lang;
    EXPECT_FALSE(lang.IsLoaded());
    EXPECT_FALSE(lang.SectionExists(L"Messages"));
    EXPECT_EQ(lang.GetComponentText(L"btnBack", L"Caption"), L"btnBack");
    EXPECT_EQ(lang.GetMessage(L"sPleaseWait"), L"sPleaseWait");
}

// A missing file does not make IsLoaded false. The object counts as loaded with no sections, and
// Problem reports the missing file, as the Problem test shows.
TEST(Language, MissingFileLoadsEmpty) {
    kvtest::ScratchDir dir;
    TLanguage lang;
    lang.LoadLanguageFile(dir / L"Languages\\none.lng");
    EXPECT_TRUE(lang.IsLoaded());
    EXPECT_FALSE(lang.SectionExists(L"Messages"));
    EXPECT_EQ(lang.GetMessage(L"sPleaseWait"), L"sPleaseWait");
}

// The cap is inclusive: a file of exactly kMaxLanguageFileBytes loads, and one byte more fails. A
// failed load, whether over the cap or unreadable, also drops the file loaded before it, so
// IsLoaded turns false.
TEST(Language, SizeCapAndUnreadableFileLeaveNothingLoaded) {
    kvtest::ScratchDir dir;
    const std::string header = "[Messages]\nsX=1\n";
    // The header plus newline padding makes atCap.size() equal kMaxLanguageFileBytes exactly.
    std::string atCap = header + std::string(kv::kMaxLanguageFileBytes - header.size(), '\n');
    TLanguage lang;
    lang.LoadLanguageFile(dir.write(L"cap.lng", atCap));
    EXPECT_EQ(lang.GetMessage(L"sX"), L"1");

    lang.LoadLanguageFile(dir.write(L"big.lng", atCap + "\n"));
    EXPECT_FALSE(lang.IsLoaded());   // the earlier file is gone as well
    EXPECT_EQ(lang.GetMessage(L"sX"), L"sX");

    std::wstring locked = dir.write(L"locked.lng", header);
    lang.LoadLanguageFile(locked);
    ASSERT_TRUE(lang.IsLoaded());
    // Share mode 0 denies any other open while hold lives, so the second load cannot read the
    // file. UniqueHandle closes the handle at the end of the test.
    kv::UniqueHandle hold(::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(hold);
    lang.LoadLanguageFile(locked);
    EXPECT_FALSE(lang.IsLoaded());
}

// The leading three bytes are the UTF-8 mark. It has to be skipped, or "[Messages]" would not
// start its line and would not be seen as a header. With the mark present, the value is decoded as
// UTF-8 whatever the code page.
TEST(Language, Utf8MarkIsSkippedAndTheFileReadAsUtf8) {
    kvtest::ScratchDir dir;
    TLanguage lang;
    lang.LoadLanguageFile(dir.write(L"bom.lng", "\xEF\xBB\xBF[Messages]\r\nsX=gr\xC3\xBC\xC3\x9F\r\n"));
    EXPECT_TRUE(lang.SectionExists(L"Messages")) << "the header on the first line";
    EXPECT_EQ(lang.GetMessage(L"sX"), L"gr\u00FC\u00DF");
    EXPECT_EQ(lang.Problem(), L"");
}

// A file with only comments and headers, or with binary bytes, is reported like an empty one. big
// is the cap plus the header's length, so it lies just over the cap. A fully good file gives an
// empty Problem.
TEST(Language, ProblemSaysWhyAFileGivesNoTexts) {
    kvtest::ScratchDir dir;
    struct Case {
        const char* label;
        std::wstring path;
        const wchar_t* problem;
    };
    // The header plus kMaxLanguageFileBytes semicolons puts the size over the cap by the length of
    // the header.
    const std::string big = "[Messages]\nsX=1\n" + std::string(kv::kMaxLanguageFileBytes, ';');
    const Case cases[] = {
        {"whole", dir.write(L"good.lng", "[Messages]\nsX=1\n"), L""},
        {"missing", dir / L"none.lng", L"it is missing"},
        {"empty", dir.write(L"empty.lng", ""), L"it holds no texts"},
        {"comments and headers only", dir.write(L"bare.lng", "; a\n[Messages]\n[Other]\n"), L"it holds no texts"},
        {"binary", dir.write(L"bin.lng", std::string("\x00\x01\xFF\xFE", 4)), L"it holds no texts"},
        {"over the cap", dir.write(L"big.lng", big), L"it is larger than 4 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TLanguage lang;
        lang.LoadLanguageFile(c.path);
        EXPECT_EQ(lang.Problem(), c.problem);
    }
    // The locked case stays outside the table because hold must still be open while the file
    // loads.
    std::wstring locked = dir.write(L"locked.lng", "[Messages]\nsX=1\n");
    kv::UniqueHandle hold(::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    TLanguage lang;
    lang.LoadLanguageFile(locked);
    EXPECT_EQ(lang.Problem(), L"it cannot be read");
    // UnusableLanguageMessage wraps the path and the Problem text into the sentence shown to the
    // user.
    EXPECT_EQ(kv::UnusableLanguageMessage(L"C:\\P\\Languages\\x.lng", lang.Problem()),
              L"The language file \"C:\\P\\Languages\\x.lng\" cannot be used: it cannot be read. "
              L"The program shows the names of its texts instead.");
}

// Every call returns the same object, and the test expects it not to have loaded any file.
TEST(Language, CurrentLanguageIsOneInstanceWithNoFile) {
    TLanguage& a = kv::CurrentLanguage();
    EXPECT_EQ(&a, &kv::CurrentLanguage());
    EXPECT_FALSE(a.IsLoaded());
}

// The setting is kept only as a plain name: letters of any script, digits, '_', '-', blanks and
// parentheses. A separator, a drive colon, a dot, an empty setting or a reserved device name such
// as CON or com1 falls back to "english". The device-name check ignores case and needs an exact
// match, so "console" is kept.
TEST(Language, LangSettingNamesAFileOfTheLanguagesFolder) {
    struct Case { const wchar_t* setting; const wchar_t* file; };
    const Case cases[] = {
        {L"english", L"english"},
        {L"German_2-b", L"German_2-b"},
        {L"Fran\u00E7ais", L"Fran\u00E7ais"},
        {L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439", L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439"},
        {L"Portugu\u00EAs (Brasil)", L"Portugu\u00EAs (Brasil)"},
        {L"console", L"console"},
        {L"", L"english"},
        {L"..\\..\\x", L"english"},
        {L"a/b", L"english"},
        {L"a\\b", L"english"},
        {L"C:x", L"english"},
        {L"fr.old", L"english"},
        {L".", L"english"},
        {L"CON", L"english"},
        {L"nul", L"english"},
        {L"com1", L"english"},
        {L"LPT9", L"english"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kv::LanguageFileForSetting(c.setting), AppDir() + L"Languages\\" + c.file + L".lng")
            << kv::WideToUtf8(c.setting);
        // A setting counts as a language name exactly when it was kept. So the file column doubles
        // as the expected answer, and "english" names itself.
        EXPECT_EQ(kv::IsLanguageName(c.setting), c.setting == std::wstring_view(c.file)) << kv::WideToUtf8(c.setting);
    }
}

// A path that starts with "..\" loses that prefix and its first folder, and the rest is appended
// to AppDir(). For example, "..\Bin\Data\a.bmp" becomes AppDir() + "Data\a.bmp", and "..\x"
// becomes AppDir() alone. Paths starting with ".\" or a drive, and the empty path, come back
// unchanged.
TEST(Language, RebasePicturePath) {
    struct Case { const wchar_t* in; std::wstring out; };
    const Case cases[] = {
        {L"..\\Bin\\Data\\Buttons\\Inside\\but.l.bmp", AppDir() + L"Data\\Buttons\\Inside\\but.l.bmp"},
        {L"..\\Bin\\", AppDir()},
        {L"..\\x", AppDir()},
        {L".\\Data\\a.bmp", L".\\Data\\a.bmp"},
        {L"C:\\Data\\a.bmp", L"C:\\Data\\a.bmp"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(kv::RebasePicturePath(c.in), c.out) << c.in;
    // A rebased path is left alone the second time.
    std::wstring once = kv::RebasePicturePath(L"..\\Bin\\Data\\a.bmp");
    // The rebased path no longer starts with "..\", so a second pass leaves it as it is.
    EXPECT_EQ(kv::RebasePicturePath(once), once);
}

// Arguments fill "%s" from left to right. Every other percent sequence, including "%%", "%S" and a
// trailing lone '%', is copied as written. A missing argument becomes empty text, extra arguments
// are dropped, and substituted text is never scanned again.
TEST(Language, FormatMsgFillsOnlyPercentS) {
    using kv::FormatMsg;
    EXPECT_EQ(FormatMsg(L"Delete %s?", {L"C:\\a b\\c.txt"}), L"Delete C:\\a b\\c.txt?");
    EXPECT_EQ(FormatMsg(L"%s of %s", {L"1", L"2"}), L"1 of 2");
    EXPECT_EQ(FormatMsg(L"100% done, %d %n %x %% %S", {L"unused"}), L"100% done, %d %n %x %% %S");
    EXPECT_EQ(FormatMsg(L"%s and %s", {L"one"}), L"one and ");   // missing argument: empty
    EXPECT_EQ(FormatMsg(L"only %s", {L"a", L"b"}), L"only a");   // extra argument ignored
    EXPECT_EQ(FormatMsg(L"%s", {L"%s%n"}), L"%s%n");            // arguments are not expanded again
    EXPECT_EQ(FormatMsg(L"ends with %", {}), L"ends with %");
}
