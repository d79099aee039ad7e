/*
 * Checks how archive names typed for a backup or a pack are judged, and how failures to make, open
 * or read an archive are told. A table of names goes through PrepareArchivePath, which must return
 * the exact English sentence of the rule a name breaks, or an empty text and the name's missing
 * folders made. CheckPath is checked alone for share paths. WriteBackupArchive and
 * ReadBackupPathList are checked for the sentences they give when a file cannot be made, is
 * missing or is no ZIP. Each test that compares text loads english.lng first, because the
 * sentences come from the current language.
 */
#include <gtest/gtest.h>

#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Backup/ArchiveName.h"
#include "logic/Backup/BackupArchive.h"
#include "logic/PathRules.h"
#include "main/logic/SignName.h"
#include "support/TestSupport.h"

using namespace kvn;
using namespace kvn::backup;

namespace {

using kvtest::SignName;

// Loads the shipped English file from the built program's folder; every expected sentence below is
// one of its texts.
void LoadEnglish() { kv::CurrentLanguage().LoadLanguageFile(kvtest::BuiltProgramFolder() + L"Languages\\english.lng"); }

} // namespace

// Archive names as a user types them for a backup or a pack: each bad one is
// refused before any work with the sentence of the rule it breaks, and leaves
// nothing on disk; a good one is taken and its missing folders are made.
TEST(ArchiveName, TypedNamesTable) {
    LoadEnglish();
    kvtest::ScratchDir dir(L"names");
    const std::wstring src = dir.mkdir(L"bsrc");
    const std::wstring srcFile = dir.write(L"bsrc\\a.txt", "alpha");
    // A plain file stands where a folder would have to be made, so a name under it fails with an
    // Error sign, not a Warning.
    dir.write(L"blocker", "a file where a folder would go");
    // bk is not made here: a refused name under it must leave it missing, and only the taken
    // bk\docs.zip case near the end may make it.
    const std::wstring bk = dir / L"bk";
    // Names of the longest length taken, and one more.
    const std::wstring longFolder = dir / L"long\\";
    // longest is the folder plus (kMaxArchivePath - size - 4) x's plus ".zip", exactly
    // kMaxArchivePath characters; tooLong has one x more, kMaxArchivePath + 1.
    const std::wstring longest = longFolder + std::wstring(kMaxArchivePath - longFolder.size() - 4, L'x') + L".zip";
    const std::wstring tooLong = longFolder + std::wstring(kMaxArchivePath - longFolder.size() - 3, L'x') + L".zip";
    // 300 n's are more than the 255 characters allowed between two backslashes, whatever the
    // folder's length.
    const std::wstring longName = dir / (std::wstring(300, L'n') + L".zip");
    const std::vector<TSelection> folder{{src, TSelectionKind::Folder}};
    // Shared tails of the expected sentences; each case puts the typed name in front.
    const std::wstring notFull = L" is not a full path. Type it with its drive and folders, for example "
                                 L"C:\\Backups\\docs.zip, or as \\\\server\\share\\docs.zip.";
    const std::wstring device = L", not a file on disk. Choose another name.";
    struct Case {
        std::wstring name;
        std::vector<TSelection> source;
        TSign sign;
        // An empty text also means the sign is not compared, since the loop moves on before it.
        std::wstring text;   // empty: taken
    } cases[] = {
        {L"rel.zip", folder, TSign::Warning, L"rel.zip" + notFull},
        {L"\\kvtest\\x.zip", folder, TSign::Warning, L"\\kvtest\\x.zip" + notFull},
        {L"C:kvtest\\x.zip", folder, TSign::Warning, L"C:kvtest\\x.zip" + notFull},
        {L"\\\\?\\" + bk + L"\\x.zip", folder, TSign::Warning, L"\\\\?\\" + bk + L"\\x.zip" + notFull},
        {bk + L"\\a:b.zip", folder, TSign::Warning,
         bk + L"\\a:b.zip holds a colon after the drive: Windows would write a hidden stream of another file, not a "
              L"file of its own. Remove the colon."},
        {bk + L"\\x.zip.", folder, TSign::Warning,
         L"In " + bk +
             L"\\x.zip. the name \"x.zip.\" ends with a dot or a blank, which Windows drops: the file "
             L"would not have the name shown. Remove it."},
        {bk + L"\\old \\x.zip", folder, TSign::Warning,
         L"In " + bk +
             L"\\old \\x.zip the name \"old \" ends with a dot or a blank, which Windows drops: the file "
             L"would not have the name shown. Remove it."},
        {bk + L"\\a|b.zip", folder, TSign::Warning,
         bk + L"\\a|b.zip holds the character |, which Windows does not allow in a name."},
        {bk + L"\\a?.zip", folder, TSign::Warning,
         bk + L"\\a?.zip holds the character ?, which Windows does not allow in a name."},
        {L"CON.zip", folder, TSign::Warning, L"CON.zip names the Windows device CON" + device},
        {L"nul", folder, TSign::Warning, L"nul names the Windows device NUL" + device},
        {bk + L"\\com1.zip", folder, TSign::Warning, bk + L"\\com1.zip names the Windows device COM1" + device},
        {bk + L"\\Lpt3 .tar.zip", folder, TSign::Warning,
         bk + L"\\Lpt3 .tar.zip names the Windows device LPT3" + device},
        {bk + L"\\aux\\x.zip", folder, TSign::Warning, bk + L"\\aux\\x.zip names the Windows device AUX" + device},
        {bk + L"\\..\\x.zip", folder, TSign::Warning,
         bk + L"\\..\\x.zip holds a folder named \".\" or \"..\". Type the folder's own full path."},
        {bk + L"\\\\x.zip", folder, TSign::Warning,
         bk + L"\\\\x.zip holds two backslashes in a row: a folder's name is missing between them."},
        {bk + L"\\", folder, TSign::Warning,
         bk + L"\\ ends with a backslash: add the archive's file name, for example docs.zip."},
        {longName, folder, TSign::Warning,
         longName + L" is too long: Windows takes up to 250 characters for it, and up to 255 between two backslashes."},
        {tooLong, folder, TSign::Warning,
         tooLong + L" is too long: Windows takes up to 250 characters for it, and up to 255 between two backslashes."},
        {src + L"\\inside.zip", folder, TSign::Warning,
         L"The archive " + src + L"\\inside.zip would lie inside " + src +
             L", a folder being backed up, and would be read while it is written. Choose a place outside that "
             L"folder."},
        {kv::UpperCase(src) + L"\\Sub\\inside.zip", folder, TSign::Warning,
         L"The archive " + kv::UpperCase(src) + L"\\Sub\\inside.zip would lie inside " + src +
             L", a folder being backed up, and would be read while it is written. Choose a place outside that "
             L"folder."},
        {srcFile,
         {{srcFile, TSelectionKind::File}},
         TSign::Warning,
         L"The archive " + srcFile + L" is one of the files being packed. Choose another name."},
        {dir / L"blocker\\x.zip", folder, TSign::Error,
         L"The folder " + dir / L"blocker" + L" does not exist and could not be made."},
        // Taken: beside the folder backed up, missing folders made, the longest length.
        {dir / L"bsrcx\\x.zip", folder, TSign::Information, L""},
        {bk + L"\\docs.zip", folder, TSign::Information, L""},
        {dir / L"nodir\\deeper\\x.zip", folder, TSign::Information, L""},
        {longest, folder, TSign::Information, L""},
    };
    // The cases run in table order on one disk: the taken bk\docs.zip must stay after every
    // refused name under bk, or the check on bk below would find the folder it made.
    for (const Case& c : cases) {
        // Names the failing case in gtest's output, which takes narrow text, so the wide name goes
        // through UTF-8.
        SCOPED_TRACE(kv::WideToUtf8(c.name));
        const TNotice notice = PrepareArchivePath(c.name, c.source, kv::CurrentLanguage());
        EXPECT_EQ(notice.text, c.text);
        if (c.text.empty()) {
            // For a taken name its folder part must now exist; for dir\nodir\deeper\x.zip that is
            // dir\nodir\deeper, made by PrepareArchivePath.
            EXPECT_TRUE(kvtest::PathExists(kv::ExtractFilePath(c.name)));
            continue;
        }
        EXPECT_STREQ(SignName(notice.sign), SignName(c.sign));
        // Only names under bk can be checked this way, because bk stays absent until the taken
        // case makes it.
        if (c.name.starts_with(bk)) {
            EXPECT_FALSE(kvtest::PathExists(bk)) << "a refused name made its folder";
        }
    }
    // The longest name taken is one the archive can be written at.
    const TArchiveResult r = WriteBackupArchive({srcFile}, longest, {}, nullptr, nullptr);
    EXPECT_EQ(r.outcome, TOutcome::Done) << kv::WideToUtf8(r.error);
    EXPECT_TRUE(kvtest::PathExists(longest));
}

// A share path is a full path; the forms that reach past the file system's
// names are not.
TEST(ArchiveName, SharePaths) {
    // An archive's form: share paths allowed, a file name required, and at most kMaxArchivePath
    // characters.
    const TPathForm archive{.share = true, .file = true, .maxLength = kMaxArchivePath};
    EXPECT_TRUE(CheckPath(L"\\\\server\\share\\docs.zip", archive).Fine());
    // A bare share passes when no file name is needed, but as an archive it fails with NoName.
    EXPECT_TRUE(CheckPath(L"\\\\server\\share", {.share = true, .file = false}).Fine());
    EXPECT_EQ(CheckPath(L"\\\\server\\share", archive).rule, TPathRule::NoName);
    // With shares not allowed, a share path counts as not full.
    EXPECT_EQ(CheckPath(L"\\\\server\\share\\docs.zip", {.share = false}).rule, TPathRule::NotFull);
    // A device-namespace path, a server with no share, an empty server name and an empty share
    // name all fail as NotFull.
    for (const wchar_t* p : {L"\\\\.\\C:\\x.zip", L"\\\\server", L"\\\\\\share\\x.zip", L"\\\\server\\\\x.zip"})
        EXPECT_EQ(CheckPath(p, archive).rule, TPathRule::NotFull) << kv::WideToUtf8(p);
}

// What the archive library or the system says when the archive's file cannot
// be made reads as one sentence naming the file and the cause.
TEST(ArchiveName, LibraryErrorsNameTheFileAndTheCause) {
    LoadEnglish();
    kvtest::ScratchDir dir(L"errors");
    const std::wstring file = dir.write(L"a.txt", "alpha");
    // Its folders are never made: the write must fail with the first missing folder's sentence,
    // and the last check confirms nodir is still absent.
    const std::wstring missing = dir / L"nodir\\deeper\\x.zip";
    const std::wstring bad = dir / L"a|b.zip";
    // A 300-character name gets the same sentence as a name with a forbidden character.
    const std::wstring longName = dir / (std::wstring(300, L'n') + L".zip");
    struct Case {
        std::wstring zip;
        std::wstring error;
    } cases[] = {
        {missing, L"The folder " + dir / L"nodir\\deeper" + L" does not exist."},
        {bad, L"Windows cannot make a file named " + bad + L"."},
        {longName, L"Windows cannot make a file named " + longName + L"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kv::WideToUtf8(c.zip));
        const TArchiveResult r = WriteBackupArchive({file}, c.zip, {}, nullptr, nullptr);
        EXPECT_EQ(r.outcome, TOutcome::Failed);
        EXPECT_EQ(r.error, c.error);
    }
    EXPECT_FALSE(kvtest::PathExists(dir / L"nodir"));
}

// An archive that is no ZIP, or is not there, is named in a sentence of the
// language file, whether it is read for a restore or written by a backup.
TEST(ArchiveName, ArchivesThatCannotBeOpenedAreNamed) {
    LoadEnglish();
    kvtest::ScratchDir dir(L"notzip");
    // A file with a .zip name but plain-text bytes.
    const std::wstring text = dir.write(L"notes.zip", "these are notes, not an archive");
    const std::wstring gone = dir / L"gone.zip";
    const std::wstring notZip = L" is not a ZIP archive (or is damaged); it was left as it is.";
    EXPECT_EQ(ReadBackupPathList(text, L"").error, text + notZip);
    // Writing a backup into it fails with the same sentence as reading it, and its bytes must stay
    // exactly as written.
    const TArchiveResult written = WriteBackupArchive({dir.write(L"a.txt", "alpha")}, text, {}, nullptr, nullptr);
    EXPECT_EQ(written.outcome, TOutcome::Failed);
    EXPECT_EQ(written.error, text + notZip);
    EXPECT_EQ(kvtest::ReadFileBytes(text), "these are notes, not an archive");

    EXPECT_EQ(ReadBackupPathList(gone, L"").error, L"The archive " + gone + L" does not exist.");

    // Told in the language of the file loaded.
    kv::CurrentLanguage().LoadLanguageText("[Messages]\r\nsArchiveNotZip=%s ist kein ZIP-Archiv.\r\n");
    EXPECT_EQ(ReadBackupPathList(text, L"").error, text + L" ist kein ZIP-Archiv.");
    // English is loaded again so later tests in the same process see the shipped sentences.
    LoadEnglish();
}
