/*
 * Joins the toolbar's file names and message texts into the paths, help arguments and mail link
 * that go to the shell.
 */
#include "logic/Toolbar.h"

#include <windows.h>

namespace kvn {

std::wstring HelpFilePath(const std::wstring& programFolder) { return programFolder + kHelpFileName; }

std::wstring SupportPagePath(const std::wstring& programFolder) { return programFolder + kSupportPageName; }

std::wstring HelpFileArgument(const std::wstring& helpFile, std::wstring_view topic) {
    // The topic is appended with no separator, since each topic starts with "::/". An empty topic
    // leaves the bare help file.
    return helpFile + std::wstring(topic);
}

const THelpButton* HelpButtonByName(std::wstring_view name) {
    for (const THelpButton& b : kHelpButtons)
        if (b.name == name) return &b;
    return nullptr;
}

std::wstring BuildMailLink(std::wstring_view subject, std::wstring_view body) {
    std::wstring link = L"mailto:?subject=";
    link += subject;
    link += L"&body=";
    link += body;
    if (link.size() > kMailLinkMaxChars) {
        link.resize(kMailLinkMaxChars);
        // Cutting at 4028 characters may leave the first half of a surrogate pair at the end.
        // Dropping it keeps the text valid UTF-16.
        if (IS_HIGH_SURROGATE(link.back())) link.pop_back();   // never half a character
    }
    return link;
}

std::wstring_view TellAFriendBodyKey(int windowsFamily) {
    return windowsFamily == 1 || windowsFamily == 2 ? L"S_frmMain_TellAFriend_Body95"
                                                    : L"S_frmMain_TellAFriend_BodyNT";
}

std::wstring TellAFriendLink(const kv::TLanguage& language, int windowsFamily) {
    return BuildMailLink(language.GetMessage(L"S_frmMain_TellAFriend_Subject"),
                         language.GetMessage(TellAFriendBodyKey(windowsFamily)));
}

} // namespace kvn
