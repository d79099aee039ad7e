// The startup manager's page: the list of entries with their validity, the
// four picture buttons and the list's menu (add, edit, delete, refresh),
// and the entry editor. The list is filled whenever the page is shown and
// after every change, in the job scope (each row's check may start a
// process suspended).
#include "tools/Startup/StartupTool.h"

#include <memory>

#include "core/Strings.h"
#include "logic/Report/Statistics.h"
#include "logic/Startup/StartupEntries.h"
#include "tools/Startup/StartUpEditForm.h"
#include "tools/ToolDialogs.h"
#include "tools/ValidityList.h"
#include "ui/Application.h"
#include "ui/Edits.h"
#include "ui/FlatMessageBox.h"
#include "ui/Form.h"
#include "ui/ImageExpandButton.h"
#include "ui/JobScope.h"
#include "ui/Layout.h"
#include "ui/Menu.h"
#include "ui/TreeList.h"

using namespace kv::ui;

namespace kvn {

namespace {

constexpr wchar_t kPage[] = L"MainNotebook/StartUpManager";

const TLayoutItem kLayout[] = {
    {.name = L"lvStartupManager", .make = Make<TTreeList>, .parent = kPage, .left = 8, .top = 8, .width = 531,
     .height = 366},
    {.name = L"btnAddStartup", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 8, .top = 383,
     .width = 96, .height = 22, .tag = 0},
    {.name = L"btnEditStartup", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 110, .top = 383,
     .width = 96, .height = 22, .tag = 1},
    {.name = L"btnDeleteStartup", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 212, .top = 383,
     .width = 96, .height = 22, .tag = 6},
    {.name = L"btnRefreshStartup", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 429, .top = 383,
     .width = 110, .height = 22, .tag = 20},
};

class TStartupTool : public TTool {
public:
    explicit TStartupTool(TToolHost& host) : host_(host), manager_(TStartupPlaces::System()) {
        TForm& form = host.Window();
        BuildLayout(form, kLayout);
        list_ = &form.Get<TTreeList>(L"lvStartupManager");
        list_->SetCellHints(true);   // names and command lines too long for their column show whole
        add_ = &form.Get<TqeImageExpandButton>(L"btnAddStartup");
        edit_ = &form.Get<TqeImageExpandButton>(L"btnEditStartup");
        delete_ = &form.Get<TqeImageExpandButton>(L"btnDeleteStartup");
        refresh_ = &form.Get<TqeImageExpandButton>(L"btnRefreshStartup");
        StyleValidityList(*list_);

        menu_ = new TPopupMenu(&form);
        menu_->SetName(L"mnStartUp");
        menu_->Add(L"Add1", L"", [this](TComponent*) { btnAddStartupClick(); });
        menu_->Add(L"Edit1", L"", [this](TComponent*) { btnEditStartupClick(); });
        menu_->Add(L"Delete1", L"", [this](TComponent*) { btnDeleteStartupClick(); });
        menu_->Add(L"", L"-");
        menu_->Add(L"Refresh1", L"", [this](TComponent*) { btnRefreshStartupClick(); });
        list_->SetPopupMenu(menu_);

        add_->OnClick = [this](TComponent*) { btnAddStartupClick(); };
        edit_->OnClick = [this](TComponent*) { btnEditStartupClick(); };
        delete_->OnClick = [this](TComponent*) { btnDeleteStartupClick(); };
        refresh_->OnClick = [this](TComponent*) { btnRefreshStartupClick(); };
        StylePageButtons({add_, edit_, delete_, refresh_});
    }

    // Texts of the columns and the menu come from the messages. The first
    // column also holds the tick box and the validity picture, so it is
    // wider than its text alone would need.
    void Setup() override {
        list_->ClearColumns();
        list_->AddColumn(Msg(L"headerProgramName"), 150);
        list_->AddColumn(Msg(L"headerCommandLine"), 220);
        list_->AddColumn(Msg(L"headerLocation"), 140);
        CaptionMenuItems(host_.Window(),
                         {{L"Add1", L"sAdd"}, {L"Edit1", L"sEdit"}, {L"Delete1", L"sDelete"}, {L"Refresh1", L"sRefresh"}});
    }

    void PageShown(TPage page) override {
        if (page == TPage::StartUpManager) btnRefreshStartupClick();
    }

private:
    void btnRefreshStartupClick() { Fill(); }

    // Fills the list from what is stored; the row of `select` (location and
    // name) is selected when it is there.
    void Fill(const TStartupEntry* select = nullptr) {
        TJobScope job(host_.Window(), {list_, add_, edit_, delete_, refresh_});
        std::vector<TStartupEntry> entries = manager_.List(job.KeepGoing());
        FillValidityRows<TStartupEntry>(*list_, entries, [](const TStartupEntry& e) {
            return std::vector<std::wstring>{e.name, e.commandLine, e.locationText};
        });
        if (!select) return;
        // Sorting may have moved rows: the entry is found by place and name.
        kv::TreeListModel& rows = list_->Rows();
        for (int i = 0; i < rows.Count(); ++i) {
            const TStartupEntry* e = rows.Row(i).Data<TStartupEntry>();
            if (e && e->location == select->location && kv::SameText(e->name, select->name)) {
                list_->SelectRow(i);
                list_->MakeVisible(i);
                return;
            }
        }
    }

    const TStartupEntry* Selected() const { return SelectedEntry<TStartupEntry>(*list_); }

    // Says why the editor's fields cannot be stored; empty when they can.
    static std::wstring Refusal(TStartupChange change) {
        switch (change) {
        case TStartupChange::BadName: return Msg(L"sStartupNameInvalid");
        case TStartupChange::EmptyCommand: return Msg(L"sStartupCommandEmpty");
        case TStartupChange::NoPlace:
        case TStartupChange::Failed: return Msg(L"sStartupNotSaved");
        case TStartupChange::Done:
        case TStartupChange::Unchanged: break;
        }
        return {};
    }

    // The editor for one add or edit, freed when the handler ends.
    struct TFreeForm {
        void operator()(TfrmStartUpEdit* form) const { form->Free(); }
    };
    using TEditor = std::unique_ptr<TfrmStartUpEdit, TFreeForm>;
    static TEditor MakeEditor(const wchar_t* captionKey) {
        TEditor editor(MakeForm<TfrmStartUpEdit>(&Application()));
        editor->SetFormCaption(Msg(captionKey));
        return editor;
    }

    // Notes a stored change in the activity log, or says why nothing was stored.
    void Report(TStartupChange change, const wchar_t* logKey, const std::wstring& name) {
        if (change == TStartupChange::Done)
            host_.Statistics().AddLogLine(Msg(logKey, {name}));
        else
            FlatWarning(&host_.Window(), Refusal(change));
    }

    static std::wstring CommandRefusal(const TfrmStartUpEdit& editor) {
        return kv::Trim(editor.edCommandLine().Text()).empty() ? Refusal(TStartupChange::EmptyCommand)
                                                                 : std::wstring();
    }

    void btnAddStartupClick() {
        TEditor editor = MakeEditor(L"sAddStartupProgram");
        TfrmStartUpEdit& form = *editor;
        auto location = [&form] { return static_cast<TStartupLocation>(form.cmbLocation().ItemIndex()); };
        form.OnCheck = [&form, location] {
            const TStartupChange name = CheckStartupName(form.edProgramName().Text(), location());
            return name != TStartupChange::Done ? Refusal(name) : CommandRefusal(form);
        };
        if (form.ShowModalFlat() != mrOk) return;
        TStartupEntry added;
        added.name = form.edProgramName().Text();
        added.location = location();
        Report(manager_.Add(added.name, form.edCommandLine().Text(), added.location), L"S_Log_StartUpManagerAddItem",
               added.name);
        Fill(&added);
    }

    // Name and location stay: an entry moves only by deleting and adding it.
    void btnEditStartupClick() {
        const TStartupEntry* selected = Selected();
        if (!selected) return;
        const TStartupEntry entry = *selected;
        TEditor editor = MakeEditor(L"sEditStartupItem");
        TfrmStartUpEdit& form = *editor;
        form.edProgramName().SetText(entry.name);
        form.edProgramName().SetEnabled(false);
        form.edCommandLine().SetText(entry.commandLine);
        form.cmbLocation().SetItemIndex(static_cast<int>(entry.location));
        form.cmbLocation().SetEnabled(false);
        form.SetActiveControl(&form.edCommandLine());
        form.OnCheck = [&form] { return CommandRefusal(form); };
        if (form.ShowModalFlat() != mrOk) return;
        const TStartupChange change = manager_.Edit(entry, form.edCommandLine().Text());
        if (change == TStartupChange::Unchanged) return;
        Report(change, L"S_Log_StartUpManagerEditItem", entry.name);
        Fill(&entry);
    }

    void btnDeleteStartupClick() {
        const TStartupEntry* selected = Selected();
        if (!selected) return;
        const TStartupEntry entry = *selected;
        const std::wstring question = Msg(L"DeleteStartupConfirm", {entry.name});
        if (!AskYesNo(host_.Window(), question)) return;
        if (manager_.Delete(entry) == TStartupChange::Done)
            host_.Statistics().AddLogLine(Msg(L"S_Log_StartUpManagerDeleteItem", {entry.name}));
        else
            Notice(host_.Window(), Msg(L"sStartupNotDeleted"), TSign::Error);
        Fill();
    }

    TToolHost& host_;
    TStartupManager manager_;
    TTreeList* list_ = nullptr;
    TqeImageExpandButton* add_ = nullptr;
    TqeImageExpandButton* edit_ = nullptr;
    TqeImageExpandButton* delete_ = nullptr;
    TqeImageExpandButton* refresh_ = nullptr;
    TPopupMenu* menu_ = nullptr;
};

} // namespace

std::unique_ptr<TTool> MakeStartupTool(TToolHost& host) { return std::make_unique<TStartupTool>(host); }

} // namespace kvn
