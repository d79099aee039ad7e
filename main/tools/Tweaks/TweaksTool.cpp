// The system-tweaks page: opening it reads every tweak into its control and
// keeps what the page then shows; OK writes only the controls changed since,
// then goes back to the system-configuration page. Leaving any other way
// drops the changes. Pages that do not apply to this Windows family show
// disabled.
#include "tools/Tweaks/TweaksTool.h"

#include <shlobj.h>

#include "core/Functions.h"
#include "core/Language.h"
#include "logic/Tweaks/Tweaks.h"
#include "tools/PageStyle.h"
#include "tools/ToolDialogs.h"
#include "tools/Tweaks/TweaksLayout.h"
#include "ui/Buttons.h"
#include "ui/Containers.h"
#include "ui/DataModule.h"
#include "ui/Edits.h"
#include "ui/FlatMessageBox.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/ImageExpandButton.h"
#include "ui/Notebook.h"
#include "ui/TreeList.h"

using namespace kv::ui;
using namespace kvn::tweaks;

namespace kvn {

namespace {

// A row of the tweak table and its control, bound once by its kind.
struct TBoundTweak {
    // Points into TweakTable(); its control member is the key under which FromPage and ToPage keep
    // this tweak's state.
    const TTweakRow* row;
    // Only the pointer matching the row's kind is set, and the others stay null; FromPage and
    // ToPage test each one to reach the right control.
    TCustomCheck* check = nullptr;
    TComboBox* combo = nullptr;
    TSpinEdit* spin = nullptr;
    TEdit* edit = nullptr;
    // This is the row's caption control, or the tweak's own control when the row names no caption.
    TControl* caption = nullptr;   // names the tweak in messages
};

class TTweaksTool : public TTool {
public:
    // The layout is built first, because every Get below finds its control by name on the main
    // window's form.
    explicit TTweaksTool(TToolHost& host) : host_(host), form_(host.Window()) {
        const std::vector<TControl*> made = BuildLayout(form_, TweaksLayout());
        StylePageControls(made);
        selector_ = &form_.Get<TTreeList>(L"lvSystemTweakSelector");
        category_ = &form_.Get<TLabel>(L"labRegTweakCategory");
        book_ = &form_.Get<TNotebook>(L"RegTweakNotebook");
        ok_ = &form_.Get<TqeImageExpandButton>(L"btnSystemTweakOK");
        logon_ = &form_.Get<TFlatCheckBox>(L"chkTweakLogonEnabled");
        logonGroup_ = &form_.Get<TGroupBox>(L"FlatGroupBox4");
        // The version is read once here; the Win9x check, ReadTweaks, WriteTweaks and PageEnabled
        // all use this stored value.
        env_.version = CurrentWindowsVersion();
        for (const TTweakRow& row : TweakTable()) {
            // Each row gets its entry before the switch binds its control, so tweaks_ follows the
            // table's order.
            TBoundTweak& b = tweaks_.emplace_back(TBoundTweak{&row});
            switch (row.kind) {
            case TControlKind::Check: b.check = &form_.Get<TCustomCheck>(row.control); break;
            case TControlKind::Combo: b.combo = &form_.Get<TComboBox>(row.control); break;
            case TControlKind::Spin: b.spin = &form_.Get<TSpinEdit>(row.control); break;
            case TControlKind::Edit: b.edit = &form_.Get<TEdit>(row.control); break;
            }
            b.caption = &form_.Get<TControl>(row.caption ? row.caption : row.control);
        }
        bootSafe_ = &form_.Get<TRadioButton>(L"radBootSafe");
        bootNormal_ = &form_.Get<TRadioButton>(L"radBootNormal");
        bootDos_ = &form_.Get<TRadioButton>(L"radBootDos");
        bootWarn_ = &form_.Get<TFlatCheckBox>(L"chkBootWarnSafe");
        bootLogo_ = &form_.Get<TFlatCheckBox>(L"chkBootShowLogo");
        bootKeys_ = &form_.Get<TFlatCheckBox>(L"chkBootKeys");
        bootMenu_ = &form_.Get<TFlatCheckBox>(L"chkBootAutoMenu");
        bootDelay_ = &form_.Get<TSpinEdit>(L"edBootDelay");
        bootShow_ = &form_.Get<TSpinEdit>(L"edBootShow");

        selector_->SetShowHeader(false);
        selector_->AddColumn(L"", 150);
        category_->Font().SetStyle(fsBold);
        // As drop-down lists, the two combos give only an item index, which is what the snapshots
        // store for them.
        for (const wchar_t* name : {L"FlatComboBox1", L"edWallpaperPosition"})
            form_.Get<TComboBox>(name).SetStyle(csDropDownList);
        form_.Get<TComboBox>(L"edWallpaperPosition").SetItems({L"Center", L"Tile", L"Stretch"});
        auto& menuSpeed = form_.Get<TSpinEdit>(L"edMenuSpeed");
        menuSpeed.SetRange(0, 100000);
        // This 20 is only what the box holds before the first read, since ToPage overwrites every
        // bound control.
        menuSpeed.SetValue(20);
        bootDelay_->SetRange(0, 99);
        bootShow_->SetRange(0, 99);
        bootNormal_->SetChecked(true);   // what the page shows where msdos.sys is not read
        // The boot spin boxes start at TBootOptions' default values, matching the normal mode
        // checked above.
        bootDelay_->SetValue(TBootOptions{}.delay);
        bootShow_->SetValue(TBootOptions{}.menuDelay);
        form_.Get<TMaskEdit>(L"edTweakLogonPassword").SetPasswordChar(L'*');
        form_.Get<TLabel>(L"labTweakLogonPasswordNote").SetWordWrap(true);
        // Without the data module, the OK button gets no image list.
        if (frmDM) ok_->SetImageList(&frmDM->qeILInside());

        // Every selection change shows that row's notebook page and category title.
        selector_->OnSelectionChanged = [this](TComponent*, int row) { lvSystemTweakSelectorChanging(row); };
        logon_->OnClick = [this](TComponent*) { chkTweakLogonEnabledClick(); };
        ok_->OnClick = [this](TComponent*) { btnSystemTweakOKClick(); };
        form_.AddNavigationControl(*ok_);
    }

    // After the language file: the selector's rows and the texts the
    // localize walk does not set.
    void Setup() override {
        // The rows are cleared first, so a repeated Setup does not add a second set. Each row's
        // tag is the notebook page index that lvSystemTweakSelectorChanging reads.
        auto& rows = selector_->Rows();
        rows.Clear();
        for (const TSelectorRow& r : kSelectorRows)
            rows.AddRow({.texts = {Msg(r.message)}, .checkBox = false, .tag = r.page});
        auto& view = form_.Get<TComboBox>(L"FlatComboBox1");
        // The order matters because the stored view is this list's item index: 0 for large icons
        // up to 3 for details.
        view.SetItems({Msg(L"sLargeIcons"), Msg(L"sSmallIcons"), Msg(L"sList"), Msg(L"sDetails")});
        view.SetItemIndex(2);   // what a missing view reads as: List
        const kv::TLanguage& lang = kv::CurrentLanguage();
        // A caption is replaced only when the language file has a section for that control;
        // otherwise the designed caption stays.
        for (const wchar_t* name : {L"FlatGroupBox4", L"FlatGroupBox5", L"radBootNormal", L"radBootSafe", L"radBootDos"})
            if (lang.SectionExists(name)) form_.Get<TControl>(name).SetCaption(lang.GetComponentText(name, L"Caption"));
    }

    void PageShown(TPage page) override {
        // The tweaks are read again each time the page comes up, so changes left unconfirmed on an
        // earlier visit are dropped.
        if (page == TPage::SystemTweak) btnSystemTweakClick();
    }

private:
    // The programs folder is looked up only on Win9x, before ReadTweaks, which takes env_.
    void btnSystemTweakClick() {
        if (IsWin9x(env_.version)) env_.programsFolder = kv::GetSpecialFolderPath(CSIDL_PROGRAMS);
        // ReadTweaks updates this snapshot in place, so it starts from the values the page shows
        // now.
        TTweakSnapshot snapshot = FromPage();
        ReadTweaks(env_, snapshot);
        ToPage(snapshot);
        // read_ holds what the controls give back, not the snapshot as read, so a control left
        // untouched compares equal at OK.
        read_ = FromPage();   // what the page shows now is the state to compare with
        // This brings the logon group's enabled state in line with the check box that ToPage just
        // set.
        chkTweakLogonEnabledClick();
        selector_->SelectRow(0);
        // The first row's page and title are also shown by a direct call.
        lvSystemTweakSelectorChanging(0);
        if (selector_->CanFocus()) selector_->SetFocus();
    }

    void btnSystemTweakOKClick() {
        const TTweakSnapshot now = FromPage();
        // A bad number stops OK before anything is written: its page is selected and a warning
        // names the tweak by its caption.
        if (const TTweakRow* bad = FindBadNumber(env_, read_, now)) {
            ShowRow(*bad);
            FlatWarning(&form_, Msg(L"sTweakNotANumber", {CaptionOf(*bad)}));
            return;
        }
        const TTweakWrite result = WriteTweaks(env_, read_, now);
        // A boot file that cannot be written throws with the file name and error code, before
        // read_ is updated.
        if (result.bootFailed)
            throw EUiError(Msg(L"sTweakBootNotWritten", {env_.bootFile}) + L" (" +
                           std::to_wstring(result.bootError) + L")");
        // read_ takes the new values even when some rows failed; the failed rows are then listed
        // one per line under the message.
        read_ = now;
        if (!result.failed.empty()) {
            std::wstring names;
            for (const TTweakRow* row : result.failed) names += L"\r\n" + CaptionOf(*row);
            Notice(form_, Msg(L"sTweaksNotWritten") + names, TSign::Error);
        }
        // The page goes back to system configuration whether or not any row failed.
        host_.ShowPage(TPage::SystemConfiguration);
    }

    void lvSystemTweakSelectorChanging(int row) {
        // A negative row means no selection, and it is ignored.
        if (row < 0) return;
        const int page = selector_->Rows().Row(row).Tag();
        book_->SetPageIndex(page);
        category_->SetCaption(selector_->Rows().Row(row).Text());
        // The page stays visible, but it is disabled when PageEnabled rejects it for the stored
        // Windows version.
        book_->SetEnabled(PageEnabled(page, env_.version));
    }

    void chkTweakLogonEnabledClick() { logonGroup_->SetEnabled(logon_->Checked()); }

    // The selector row of a tweak's page, when it has one.
    void ShowRow(const TTweakRow& tweak) {
        // Every row whose tag matches the tweak's page is selected in turn, so the last match
        // wins; with no match the selection is unchanged.
        for (int i = 0; i < selector_->Rows().Count(); ++i)
            if (selector_->Rows().Row(i).Tag() == tweak.page) selector_->SelectRow(i);
    }

    // Trailing colons are stripped: a caption "Menu speed:" gives "Menu speed". A row bound to no
    // entry gives an empty text.
    std::wstring CaptionOf(const TTweakRow& row) {
        std::wstring text;
        for (const TBoundTweak& b : tweaks_)
            if (b.row == &row) text = b.caption->Caption();
        while (!text.empty() && text.back() == L':') text.pop_back();
        return text;
    }

    TTweakSnapshot FromPage() {
        TTweakSnapshot s;
        for (const TBoundTweak& b : tweaks_) {
            // operator[] makes an entry for every bound row, so ToPage's at() finds each control
            // name in any snapshot made here.
            TTweakState& state = s.controls[b.row->control];
            if (b.check) state.checked = b.check->Checked();
            if (b.combo) state.number = b.combo->ItemIndex();
            if (b.spin) state.number = SpinValue(*b.spin);
            if (b.edit) state.text = b.edit->Text();
        }
        TBootOptions& boot = s.boot;
        // The radios are tested safe first, then normal; when neither is checked, the mode reads
        // as Dos.
        boot.mode = bootSafe_->Checked() ? TBootMode::Safe : bootNormal_->Checked() ? TBootMode::Normal : TBootMode::Dos;
        boot.warn = bootWarn_->Checked();
        boot.logo = bootLogo_->Checked();
        boot.keys = bootKeys_->Checked();
        boot.menu = bootMenu_->Checked();
        boot.delay = SpinValue(*bootDelay_);
        boot.menuDelay = SpinValue(*bootShow_);
        return s;
    }

    void ToPage(const TTweakSnapshot& s) {
        for (const TBoundTweak& b : tweaks_) {
            // at() throws for a control name the snapshot lacks.
            const TTweakState& state = s.controls.at(b.row->control);
            if (b.check) b.check->SetChecked(state.checked);
            if (b.combo) b.combo->SetItemIndex(state.number);
            if (b.spin) b.spin->SetValue(state.number);
            if (b.edit) b.edit->SetText(state.text);
        }
        const TBootOptions& boot = s.boot;
        (boot.mode == TBootMode::Safe ? bootSafe_ : boot.mode == TBootMode::Normal ? bootNormal_ : bootDos_)
            ->SetChecked(true);
        bootWarn_->SetChecked(boot.warn);
        bootLogo_->SetChecked(boot.logo);
        bootKeys_->SetChecked(boot.keys);
        bootMenu_->SetChecked(boot.menu);
        bootDelay_->SetValue(boot.delay);
        bootShow_->SetValue(boot.menuDelay);
    }

    // A number typed beyond the box's range is taken at its nearest end.
    static int SpinValue(TSpinEdit& spin) {
        // Writing the value back makes the box show the same number that is returned.
        spin.SetValue(spin.Value());
        return static_cast<int>(spin.IntValue());
    }

    TToolHost& host_;
    TForm& form_;
    // This holds the version, the Win9x programs folder and the boot file name used in the OK
    // error message.
    TTweakEnvironment env_;
    // This is the page as it stood after the last read or OK, which OK compares against to find
    // what changed.
    TTweakSnapshot read_;
    TTreeList* selector_ = nullptr;
    TLabel* category_ = nullptr;
    TNotebook* book_ = nullptr;
    TqeImageExpandButton* ok_ = nullptr;
    TFlatCheckBox* logon_ = nullptr;
    TGroupBox* logonGroup_ = nullptr;
    std::vector<TBoundTweak> tweaks_;
    TRadioButton* bootSafe_ = nullptr;
    TRadioButton* bootNormal_ = nullptr;
    TRadioButton* bootDos_ = nullptr;
    TFlatCheckBox* bootWarn_ = nullptr;
    TFlatCheckBox* bootLogo_ = nullptr;
    TFlatCheckBox* bootKeys_ = nullptr;
    TFlatCheckBox* bootMenu_ = nullptr;
    TSpinEdit* bootDelay_ = nullptr;
    TSpinEdit* bootShow_ = nullptr;
};

} // namespace

// The tool table's factory for this tool.
std::unique_ptr<TTool> MakeTweaksTool(TToolHost& host) { return std::make_unique<TTweaksTool>(host); }

} // namespace kvn
