#include <gtest/gtest.h>

#include "ui/hh.h"

using namespace kv;

TEST(HtmlHelp, LoadsTheControlFromTheSystemFolder) {
    HtmlHelpLibrary help;
    EXPECT_TRUE(help.Loaded());
    EXPECT_TRUE(HelpLibrary().Loaded());
}

TEST(HtmlHelp, MissingLibraryMakesCallsNoOps) {
    // Only plain names inside the system folder are taken; paths are refused.
    const wchar_t* names[] = {L"kvnosuch.ocx", L"C:\\Windows\\System32\\hhctrl.ocx", L"..\\hhctrl.ocx", L""};
    for (const wchar_t* name : names) {
        HtmlHelpLibrary help(name);
        EXPECT_FALSE(help.Loaded()) << name;
        EXPECT_EQ(help.HtmlHelp(nullptr, L"C:\\kvtest\\none.chm", 0 /* HH_DISPLAY_TOPIC */, 0), nullptr);
    }
}
