// The about box's texts come from the language file; its title stays fixed.
#include <gtest/gtest.h>

#include "AboutForm.h"
#include "core/Language.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/GraphicControls.h"

using namespace kv::ui;

// Each language-file section is named after a control. Its Caption sets that control's text, and a
// | in the text becomes a carriage return. The [btnOk] section reaches the button named btnOK, so
// section names are matched without regard to case.
TEST(AboutForm, TakesItsTextsFromTheLanguageFile) {
    Application().Initialize();
    kv::CurrentLanguage().LoadLanguageText(
        "[labProduct]\r\nCaption=Produkt\r\n[labVersion]\r\nCaption=Fassung 2\r\n"
        "[labPurpose]\r\nCaption=Reinigt|und sichert\r\n[labRights]\r\nCaption=Rechte\r\n[btnOk]\r\nCaption=Gut\r\n");
    auto* about = MakeForm<kvn::TfrmAbout>(&Application());
    EXPECT_EQ(about->Get<TLabel>(L"labProduct").Caption(), L"Produkt");
    EXPECT_EQ(about->Get<TLabel>(L"labVersion").Caption(), L"Fassung 2");
    EXPECT_EQ(about->Get<TLabel>(L"labPurpose").Caption(), L"Reinigt\rund sichert");
    EXPECT_EQ(about->Get<TLabel>(L"labRights").Caption(), L"Rechte");
    EXPECT_EQ(about->Get<TFlatButton>(L"btnOK").Caption(), L"Gut");
    EXPECT_EQ(about->Text(), L"About System Keelhaven 2");
    about->Free();
    // Clearing the language text keeps these captions from leaking into later tests.
    kv::CurrentLanguage().LoadLanguageText("");
}
