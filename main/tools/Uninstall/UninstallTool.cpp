// The uninstall list's page: the installed programs with their validity,
// the picture buttons and the list's menu (uninstall, delete, refresh,
// properties). Filling and the wait for an uninstaller run in the job
// scope: the window keeps painting, its navigation and this page take no
// input meanwhile.
#include "tools/Uninstall/UninstallTool.h"

#include "logic/Report/Statistics.h"
#include "logic/Uninstall/UninstallEntries.h"
#include "tools/ToolDialogs.h"
#include "tools/ValidityList.h"
#include "ui/Form.h"
#include "ui/ImageExpandButton.h"
#include "ui/JobScope.h"
#include "ui/Layout.h"
#include "ui/Menu.h"
#include "ui/TreeList.h"

using namespace kv::ui;

namespace kvn {

namespace {

// The tool's page on the main notebook.
constexpr wchar_t kPage[] = L"MainNotebook/AddRemovePrograms";
// The three buttons line up under the list: Refresh at 429 with width 110 ends at 539, the list's
// right edge (8 + 531).
const TLayoutItem kLayout[] = {
    {.name = L"lvAddRemovePrograms", .make = Make<TTreeList>, .parent = kPage, .left = 8, .top = 8, .width = 531,
     .height = 366},
    {.name = L"btnAddRemoveProgramsUninstall", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 8,
     .top = 383, .width = 110, .height = 22, .tag = 6},
    {.name = L"btnAddRemoveProgramsDelete", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 124,
     .top = 383, .width = 110, .height = 22, .tag = 13},
    {.name = L"btnAddRemoveProgramsRefresh", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 429,
     .top = 383, .width = 110, .height = 22, .tag = 20},
};

class TUninstallTool : public TTool {
public:
    // The program list is made over the system's uninstall places.
    explicit TUninstallTool(TToolHost& host) : host_(host), programs_(TUninstallPlaces::System()) {
        TForm& form = host.Window();
        BuildLayout(form, kLayout);
        list_ = &form.Get<TTreeList>(L"lvAddRemovePrograms");
        uninstall_ = &form.Get<TqeImageExpandButton>(L"btnAddRemoveProgramsUninstall");
        delete_ = &form.Get<TqeImageExpandButton>(L"btnAddRemoveProgramsDelete");
        refresh_ = &form.Get<TqeImageExpandButton>(L"btnAddRemoveProgramsRefresh");
        StyleValidityList(*list_);

        // The menu items get empty captions here; Setup finds them by these names and captions
        // them from the language file. The "-" items are unnamed separators.
        menu_ = new TPopupMenu(&form);
        menu_->SetName(L"mnUninstallPrograms");
        menu_->Add(L"Uninstall1", L"", [this](TComponent*) { btnAddRemoveProgramsUninstallClick(); });
        menu_->Add(L"Delete2", L"", [this](TComponent*) { btnAddRemoveProgramsDeleteClick(); });
        menu_->Add(L"", L"-");
        menu_->Add(L"Refresh2", L"", [this](TComponent*) { btnAddRemoveProgramsRefreshClick(); });
        menu_->Add(L"", L"-");
        menu_->Add(L"Properties1", L"", [this](TComponent*) { Properties1Click(); });
        list_->SetPopupMenu(menu_);

        uninstall_->OnClick = [this](TComponent*) { btnAddRemoveProgramsUninstallClick(); };
        delete_->OnClick = [this](TComponent*) { btnAddRemoveProgramsDeleteClick(); };
        refresh_->OnClick = [this](TComponent*) { btnAddRemoveProgramsRefreshClick(); };
        StylePageButtons({uninstall_, delete_, refresh_});
    }

    void Setup() override {
        // The columns are cleared first, so a repeated Setup still leaves a single column.
        list_->ClearColumns();
        list_->AddColumn(Msg(L"headerProgramName"), 450);
        CaptionMenuItems(host_.Window(), {{L"Uninstall1", L"sUninstall"},
                                          {L"Delete2", L"sDelete"},
                                          {L"Refresh2", L"sRefresh"},
                                          {L"Properties1", L"sProperties"}});
    }

    void PageShown(TPage page) override {
        // The list is refilled each time the page is shown.
        if (page == TPage::AddRemovePrograms) btnAddRemoveProgramsRefreshClick();
    }

private:
    void btnAddRemoveProgramsRefreshClick() {
        // The list and all three buttons are held for the scope's life, and List gets the scope's
        // KeepGoing.
        TJobScope job(host_.Window(), {list_, uninstall_, delete_, refresh_});
        std::vector<TUninstallEntry> entries = programs_.List(job.KeepGoing());
        // The key name rides in a column without a header: kept, not shown.
        FillValidityRows<TUninstallEntry>(*list_, entries, [](const TUninstallEntry& e) {
            return std::vector<std::wstring>{e.displayName, e.keyName};
        });
    }

    // This is null when no row is selected.
    const TUninstallEntry* Selected() const { return SelectedEntry<TUninstallEntry>(*list_); }

    void btnAddRemoveProgramsUninstallClick() {
        const TUninstallEntry* selected = Selected();
        if (!selected) return;
        // The steps below use this copy, not the list's row.
        const TUninstallEntry entry = *selected;
        // An entry whose uninstaller cannot be started is only warned about; Delete is the action
        // that removes it.
        if (!entry.startable) {
            Notice(host_.Window(), Msg(L"sUninstallInvalidInfo"), TSign::Warning);
            return;
        }
        const std::wstring question = Msg(L"UninstallConfirm", {entry.displayName});
        if (!AskYesNo(host_.Window(), question)) return;
        {
            TJobScope job(host_.Window(), {list_, uninstall_, delete_, refresh_});
            const TUninstallOutcome outcome = programs_.Uninstall(entry, job.KeepGoing());
            // The log line is added when either the uninstaller removed the program or the entry
            // was deleted.
            if (outcome.removedByUninstaller || outcome.entryDeleted)
                host_.Statistics().AddLogLine(Msg(L"S_Log_AddRemoveUninstallItem", {entry.displayName}));
            // Closing or quitting while it ran: the window is going.
            if (job.StopRequested()) return;
        }
        // The refresh opens its own job scope on the same controls, so the braces above close this
        // one first.
        btnAddRemoveProgramsRefreshClick();
    }

    // Only an entry whose uninstaller cannot be started is removed here.
    void btnAddRemoveProgramsDeleteClick() {
        const TUninstallEntry* selected = Selected();
        // A startable entry, or no selection, returns without asking anything.
        if (!selected || selected->startable) return;
        const TUninstallEntry entry = *selected;
        const std::wstring question = Msg(L"DeleteUninstallConfirm", {entry.displayName});
        if (!AskYesNo(host_.Window(), question)) return;
        // The activity log gets a line only when the delete succeeds, but the list is refilled
        // either way.
        if (programs_.DeleteEntry(entry))
            host_.Statistics().AddLogLine(Msg(L"S_Log_AddRemoveDeleteItem", {entry.displayName}));
        btnAddRemoveProgramsRefreshClick();
    }

    void Properties1Click() {
        const TUninstallEntry* selected = Selected();
        if (!selected) return;
        // The notice shows the program name, a blank line, then the language file's path label and
        // the uninstall command.
        Notice(host_.Window(),
               selected->displayName + L"\r\n\r\n" + Msg(L"sUninstallPath") + L" " + selected->uninstallCommand,
               TSign::Information);
    }

    TToolHost& host_;
    TUninstallList programs_;
    TTreeList* list_ = nullptr;
    TqeImageExpandButton* uninstall_ = nullptr;
    TqeImageExpandButton* delete_ = nullptr;
    TqeImageExpandButton* refresh_ = nullptr;
    // This is the list's popup menu, made with the main window as its owner.
    TPopupMenu* menu_ = nullptr;
};

} // namespace

// The tool table's factory for this tool.
std::unique_ptr<TTool> MakeUninstallTool(TToolHost& host) { return std::make_unique<TUninstallTool>(host); }

} // namespace kvn
