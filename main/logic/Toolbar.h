/*
 * Holds the fixed data the toolbar acts on: the help file and support page names, the about box
 * picture and title, and the mail link limit. It also holds each topic button's page, hint and
 * help topic, looked up by the button's name. The functions declared here join these constants
 * with the program folder or with language messages to give what the shell opens. HelpButtonByName
 * searches only the handled table, so the two idle buttons are never found by name.
 */
#pragma once
// The toolbar's fixed targets and texts: the help file and its 29 topic
// buttons, the support page, the about box, the mail link of "tell a friend".
// Everything the shell is asked to open is built from these constants.
#include <array>
#include <string>
#include <string_view>

#include "core/Language.h"
#include "logic/Navigation.h"

namespace kvn {

// The name is appended straight to the program folder, so it is relative to that folder.
inline constexpr wchar_t kHelpFileName[] = L"Help.chm";
inline constexpr wchar_t kSupportPageName[] = L"feedback.htm";
inline constexpr wchar_t kAboutPicture[] = L"Data\\about.bmp";
// The about box title is fixed text and is not taken from the language file.
inline constexpr wchar_t kAboutTitle[] = L"About System Keelhaven 2";

// programFolder ends with a backslash.
std::wstring HelpFilePath(const std::wstring& programFolder);
// Joined the same way as the help file: without a trailing backslash, the name would be glued onto
// the folder's last part.
std::wstring SupportPagePath(const std::wstring& programFolder);
// The file argument of a help call: the help file, followed by the topic
// when there is one.
std::wstring HelpFileArgument(const std::wstring& helpFile, std::wstring_view topic);

// One topic button. Its name ties it to the window's control and handler, page is the page it sits
// on, and HelpFileArgument appends topic to the help file.
struct THelpButton {
    std::wstring_view name;   // the button, its handler is name + "Click"
    TPage page;
    std::wstring_view hint;   // fixed text of the window design
    std::wstring_view topic;  // empty: the help file's start page
};
// Table order is the search order of HelpButtonByName. Buttons 14 and 29 are kept in
// kIdleHelpButtons. Several buttons share one topic: all five InternetPrivacy buttons open
// Internet_Privacy.htm. Buttons 4 and 5 have an empty topic and open the start page. Hints are
// kept exactly as the window design holds them, leading space and dash included, so the shown text
// does not change.
inline constexpr std::array<THelpButton, 29> kHelpButtons = {{
    {L"RoundedFlatSpeedButton1", TPage::MainForm,
     L"Clear out all unwanted files: junk files, large files, old files, broken links, empty folders, internet files.",
     L"::/Clean_My_Computer.htm"},
    {L"RoundedFlatSpeedButton2", TPage::MainForm,
     L"Customize your Start-Up and Shutdown procedures tweak your system and remove uninstalled programs from your computer.",
     L"::/System_Configuration.htm"},
    {L"RoundedFlatSpeedButton3", TPage::MainForm,
     L"Backup your important data (locally or remotely) to avoid important data loss. You can also recover the data from the backup using the restore tool.",
     L"::/Backup_Your_Data.htm"},
    {L"RoundedFlatSpeedButton4", TPage::MainForm,
     L"Find duplicate files on your computer, clean your registry or split & combine files.",
     L""},
    {L"RoundedFlatSpeedButton5", TPage::MainForm,
     L"Restore the files you deleted by mistake (if you used the secure delete function)",
     L""},
    {L"RoundedFlatSpeedButton6", TPage::CleanMyComputer,
     L"Clear out all unwanted files from your computer or local area network (LAN).",
     L"::/Functions/Clean_My_Computer.htm"},
    {L"RoundedFlatSpeedButton7", TPage::CleanMyComputer,
     L"Find large files wasting space on your hard disc - and delete them.",
     L"::/Functions/Large_Files.htm"},
    {L"RoundedFlatSpeedButton8", TPage::CleanMyComputer,
     L"Find outdated files wasting space on your hard disc - and deleted them.",
     L"::/Functions/Old_Files.htm"},
    {L"RoundedFlatSpeedButton9", TPage::CleanMyComputer,
     L"Detects and removes empty folders.",
     L"::/Functions/Empty_Folders.htm"},
    {L"RoundedFlatSpeedButton10", TPage::CleanMyComputer,
     L"Links can save you time while current, but become wasted space when no longer valid.",
     L"::/Functions/Broken_Links.htm"},
    {L"RoundedFlatSpeedButton11", TPage::CleanMyComputer,
     L" Temporary folders and junk folders can be emptied and deleted.",
     L"::/Functions/Folder_Cleaner.htm"},
    {L"RoundedFlatSpeedButton12", TPage::CleanMyComputer,
     L"Protects your privacy by removing all traces of internet activity. All historical information contained in your internet cache and recently typed URLs can be easily and permanently removed",
     L"::/Functions/Internet_Privacy.htm"},
    {L"RoundedFlatSpeedButton49", TPage::AdvancedFeatures,
     L"Using the safe icon system - System Keelhaven locates unnecessary duplicate files - allowing you to delete them.",
     L"::/Functions/Duplicate_Files.htm"},
    {L"RoundedFlatSpeedButton13", TPage::AdvancedFeatures,
     L"Used with caution - this facility allows you to get Windows running better by clearing your registry of invalid entries.",
     L"::/Functions/Registry_Cleaner.htm"},
    {L"RoundedFlatSpeedButton15", TPage::InternetPrivacy,
     L"Clean your Internet cache files.",
     L"::/Functions/Internet_Privacy.htm"},
    {L"RoundedFlatSpeedButton16", TPage::InternetPrivacy,
     L"Clean the cookie files stored on your computer while browsing the internet.",
     L"::/Functions/Internet_Privacy.htm"},
    {L"RoundedFlatSpeedButton17", TPage::InternetPrivacy,
     L"Clean the list of recent typed URLs.",
     L"::/Functions/Internet_Privacy.htm"},
    {L"RoundedFlatSpeedButton18", TPage::InternetPrivacy,
     L"Clean the Internet History.",
     L"::/Functions/Internet_Privacy.htm"},
    {L"RoundedFlatSpeedButton19", TPage::InternetPrivacy,
     L"Clean Recent Documents left on your computer while browsing the Internet.",
     L"::/Functions/Internet_Privacy.htm"},
    {L"RoundedFlatSpeedButton20", TPage::SplitCombine,
     L"Some files are too large to be stored on floppy discs or sent by email so they can be split into manageable chunks.",
     L"::/Functions/Split_and_Combine_Files.htm"},
    {L"RoundedFlatSpeedButton21", TPage::SplitCombine,
     L"Locates and reassembles split files into their original form.",
     L"::/Functions/Split_and_Combine_Files.htm"},
    {L"RoundedFlatSpeedButton22", TPage::BackupRestore,
     L"Individual files or folders can be selected and compressed for storing onto a remote server or another part of the disc.",
     L"::/Backup_Your_Data.htm"},
    {L"RoundedFlatSpeedButton23", TPage::BackupRestore,
     L"Restore your files from a backup that you've created.",
     L"::/Functions/Restore_Files.htm"},
    {L"RoundedFlatSpeedButton24", TPage::Backup,
     L"Backup your files on local support.",
     L"::/Functions/Backup_Local.htm"},
    {L"RoundedFlatSpeedButton25", TPage::Backup,
     L"Backup your files on a remote support.",
     L"::/Functions/Backup_Remote.htm"},
    {L"RoundedFlatSpeedButton26", TPage::SystemConfiguration,
     L"Lets you edit your auto start-up procedure. You can easily add or remove applications from this routine with.",
     L"::/Functions/Startup_Manager.htm"},
    {L"RoundedFlatSpeedButton27", TPage::SystemConfiguration,
     L"- Lets you edit your auto shutdown procedure. You can choose to automatically shutdown your computer at a specified moment of a specified day.",
     L"::/Functions/Shutdown_Manager.htm"},
    {L"RoundedFlatSpeedButton28", TPage::SystemConfiguration,
     L"Make your computer run faster by making a few changes in your system settings related to the explorer, interface, mouse, start menu and system.",
     L"::/System_Tweak.htm"},
    {L"RoundedFlatSpeedButton30", TPage::SystemConfiguration,
     L"Old programs take unwanted space on your hard disc - the uninstaller helps you safely remove them completely.",
     L"::/Remove_Uninstalled_Programs.htm"},}};
// Two buttons of the same kind with no click handler.
inline constexpr std::array<THelpButton, 2> kIdleHelpButtons = {{
    {L"RoundedFlatSpeedButton14", TPage::AdvancedFeatures,
     L"Split large files into easier to manage chunks and locate split files into their original form.", L""},
    {L"RoundedFlatSpeedButton29", TPage::AdvancedFeatures, L"", L""},   // takes RoundedFlatSpeedButton1's glyph
}};
// The topic button by name, or nullptr.
const THelpButton* HelpButtonByName(std::wstring_view name);

// Mail link: "mailto:?subject=" + subject + "&body=" + body, texts inserted
// unchanged (the language file holds them ready for a mail link), cut to
// kMailLinkMaxChars.
inline constexpr size_t kMailLinkMaxChars = 4028;
// The limit counts the wide characters of the whole link, including the 16-character
// "mailto:?subject=" prefix. A longer link loses the end of its body first, and the subject only
// when the prefix and subject alone pass the limit.
std::wstring BuildMailLink(std::wstring_view subject, std::wstring_view body);
// Message key of the body: "..._Body95" for family 1 and 2, else "..._BodyNT".
std::wstring_view TellAFriendBodyKey(int windowsFamily);
// Family 1 or 2 takes the Body95 text, and any other value, 0 included, takes the BodyNT text. The
// subject and body pass to BuildMailLink unchanged.
std::wstring TellAFriendLink(const kv::TLanguage& language, int windowsFamily);

} // namespace kvn
