// The folder cleaner's page: the list from table "FolderCleaner", Add
// through the folder browser, Remove (every row and record of that folder),
// Explore, and Empty after a question, in the job scope with the wait
// window. The folders the cleaner never empties are refused when added and
// again when emptied; the statistics count the files that really went.
#include "tools/FolderCleaner/FolderCleanerTool.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "core/AppDir.h"
#include "core/Functions.h"
#include "core/GetFileInfo.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/FolderCleaner/FolderEmptying.h"
#include "logic/FolderCleaner/FolderList.h"
#include "logic/Report/Statistics.h"
#include "logic/UserLists.h"
#include "tools/ToolDialogs.h"
#include "ui/BFolder.h"
#include "ui/ControlHelpers.h"
#include "ui/DataModule.h"
#include "ui/Form.h"
#include "ui/ImageExpandButton.h"
#include "ui/ImageList.h"
#include "ui/JobScope.h"
#include "ui/Layout.h"
#include "ui/Menu.h"
#include "ui/TreeList.h"

using namespace kv::ui;
using namespace kvn::foldercleaner;

namespace kvn {

namespace {

// Every control in kLayout is placed on this page of the main notebook.
constexpr const wchar_t* kPage = L"MainNotebook/FolderCleaner";
// Statistics slot that receives the file and byte counts of each emptying.
constexpr int kStatisticsSlot = 5;

// BuildLayout builds these in the constructor. The constructor then finds the buttons again by
// their make function, so any TqeImageExpandButton added here also gets the image list and the
// hand cursor.
const TLayoutItem kLayout[] = {
    {.name = L"lvFolderCleaner", .make = Make<TTreeList>, .parent = kPage, .left = 8, .top = 8, .width = 400,
     .height = 397},
    {.name = L"btnFolderCleanerAddFolder", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 416,
     .top = 8, .width = 123, .height = 22, .tag = 2},
    {.name = L"btnFolderCleanerRemoveFolder", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 416,
     .top = 36, .width = 123, .height = 22, .tag = 7},
    {.name = L"btnFolderCleanerExploreFolder", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 416,
     .top = 64, .width = 123, .height = 22, .tag = 4},
    {.name = L"btnFolderCleanerEmptyFolder", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 416,
     .top = 92, .width = 123, .height = 22, .tag = 13},
};

class TFolderCleanerTool : public TTool {
public:
    explicit TFolderCleanerTool(TToolHost& host) : host_(host) {
        TForm& form = host.Window();
        BuildLayout(form, kLayout);
        list_ = &form.Get<TTreeList>(L"lvFolderCleaner");
        // The safety pictures as state images, as on the result page; a folder row has none.
        AttachSystemImageList(*list_, new TImageList(list_));
        for (const TLayoutItem& item : kLayout) {
            if (item.make != Make<TqeImageExpandButton>) continue;
            auto& button = form.Get<TqeImageExpandButton>(item.name);
            if (frmDM) button.SetImageList(&frmDM->qeILInside());
            button.SetCursor(crHandPoint);
        }
        // Each action ties one button and one popup item to the same member function, so both run
        // identical code. Setup captions the items by these item names.
        struct TAction {
            const wchar_t* button;
            const wchar_t* menuItem;
            void (TFolderCleanerTool::*run)();
        };
        static constexpr TAction kActions[] = {
            {L"btnFolderCleanerAddFolder", L"add2", &TFolderCleanerTool::AddFolderClick},
            {L"btnFolderCleanerRemoveFolder", L"Delete3", &TFolderCleanerTool::RemoveFolderClick},
            {L"btnFolderCleanerExploreFolder", L"Explore1", &TFolderCleanerTool::ExploreFolderClick},
            {L"btnFolderCleanerEmptyFolder", L"Expty1", &TFolderCleanerTool::EmptyFolderClick},
        };
        menu_ = new TPopupMenu(&form);
        menu_->SetName(L"mnFolderCleaner");
        for (const TAction& a : kActions) {
            // A single lambda serves both the button's OnClick and the menu item. It holds its own
            // copy of the member pointer and calls it on this.
            auto run = [this, f = a.run](TComponent*) { (this->*f)(); };
            form.Get<TControl>(a.button).OnClick = run;
            menu_->Add(a.menuItem, L"", run);
        }
        list_->SetPopupMenu(menu_);
    }

    // The menu's captions are messages.
    void Setup() override {
        TForm& form = host_.Window();
        const std::pair<const wchar_t*, const wchar_t*> captions[] = {
            {L"add2", L"sAdd"}, {L"Delete3", L"sDelete"}, {L"Explore1", L"mnExplore"}, {L"Expty1", L"mnEmpty"}};
        for (auto [item, key] : captions) form.Get<TMenuItem>(item).SetCaption(Msg(key));
        // The shell's icon for the application folder, with its trailing backslash removed,
        // becomes the picture of every folder row. It stays -1 until Setup runs.
        std::wstring type;
        folderIcon_ = kv::GetShellTypeInfo(kv::ExcludeTrailingBackslash(AppDir()), type);
    }

    // The list is read again each time the page opens; the first row is selected.
    void Enter(TScanMode) override {
        // The columns are dropped and added again on every entry, and the caption is read from the
        // current language each time.
        list_->ClearColumns();
        list_->AddColumn(kv::CurrentLanguage().GetComponentText(L"lvFolderCleanerColumnName1", L"Caption"), 350);
        kv::TreeListModel& rows = list_->Rows();
        rows.BeginUpdate();
        rows.Clear();
        // The rows come only from the stored table, so a row shown earlier but never stored
        // disappears here.
        for (const std::wstring& folder : LoadFolders(host_.Lists().FolderCleaner)) AddRow(folder);
        rows.EndUpdate();
        if (list_->CanFocus()) list_->SetFocus();
        // Row 0 is selected so the actions work without a click. With no rows, Remove and Explore
        // return at once and Empty warns.
        if (rows.Count() > 0) list_->SelectRow(0);
    }

private:
    void AddRow(const std::wstring& folder) { list_->Rows().AddRow({.texts = {folder}, .image = folderIcon_}); }

    // The folder of the selected row; empty when none is selected.
    std::wstring SelectedFolder() const {
        const int row = list_->Selected();
        return row < 0 ? std::wstring() : list_->Rows().Row(row).Text();
    }

    void AddFolderClick() {
        kv::TBrowseFolder browse;
        browse.TitleText = L"Select Folder";
        // A cancelled browse leaves both the list and the table untouched.
        if (!browse.Execute(host_.Window().Handle())) return;
        const std::wstring folder = browse.FolderPath();
        // AddFolder checks the folder against this system's guarded folders and stores it. A
        // refusal shows its own message and adds no row.
        const AddResult added = AddFolder(host_.Lists().FolderCleaner, folder, GuardedFolders::OfThisSystem());
        if (added.refusal != Refusal::None) {
            Notice(host_.Window(), Msg(RefusalMessageKey(added.refusal)));
            return;
        }
        // Shown even when it could not be stored: it is gone at the next opening.
        AddRow(folder);
        // The new row is the last one, so Count() - 1 selects it.
        list_->SelectRow(list_->Rows().Count() - 1);
    }

    // Every record and every row of that text go.
    void RemoveFolderClick() {
        if (list_->Selected() < 0) return;
        const std::wstring folder = SelectedFolder();
        RemoveFolder(host_.Lists().FolderCleaner, folder);
        kv::TreeListModel& rows = list_->Rows();
        // The loop walks from the end so that deleting row i cannot shift rows not yet visited.
        // With the folder at rows 1 and 3, row 3 goes first, then row 1.
        for (int i = rows.Count() - 1; i >= 0; --i)
            if (rows.Row(i).Text() == folder) rows.DeleteRow(i);
    }

    void ExploreFolderClick() {
        if (list_->Selected() < 0) return;
        // The path goes to the shell's explore verb with a trailing backslash added.
        const std::wstring folder = kv::IncludeBackslash(SelectedFolder());
        ::ShellExecuteW(host_.Window().Handle(), L"explore", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }

    void EmptyFolderClick() {
        // Unlike Remove and Explore, Empty with no selection tells the user instead of returning
        // silently.
        if (list_->Selected() < 0) {
            Notice(host_.Window(), Msg(L"FolderCleanerNoFolderChosen"), TSign::Warning);
            return;
        }
        const std::wstring folder = SelectedFolder();
        TForm& form = host_.Window();
        if (!AskYesNo(form, Msg(L"FolderCleanerEmptyFolder", {folder}))) return;
        EmptyResult result;
        {
            // The job scope and the wait window last only for the emptying. Both end at this
            // block's close, before any notice is shown.
            TJobScope job(form);
            TWaitWindow wait(Msg(L"sCleaningEmptyFolder"));
            // The guarded folders are checked again here, so a stored folder that is guarded is
            // refused when emptied, not only when added.
            result = EmptyListedFolder(folder, GuardedFolders::OfThisSystem());
        }
        if (result.refusal != Refusal::None) {
            Notice(form, Msg(RefusalMessageKey(result.refusal)));
            return;
        }
        const EmptyCounts& counts = result.counts;
        // A folder that no longer exists deletes nothing and adds no statistics.
        if (!counts.found) {
            Notice(form, Msg(L"FolderCleanerFolderMissing", {folder}));
            return;
        }
        // Only the files actually deleted and their bytes are counted, also when some files were
        // left behind.
        host_.Statistics().Add(kStatisticsSlot, static_cast<std::int64_t>(counts.FilesDeleted()),
                            static_cast<std::int64_t>(counts.BytesDeleted()));
        // When files are left, the notice gives both counts under a warning sign, for example 40
        // deleted and 3 left.
        const bool complete = counts.Complete();
        Notice(form,
               complete ? Msg(L"FolderCleaned")
                        : Msg(L"FolderCleanedPartly",
                              {std::to_wstring(counts.FilesDeleted()), std::to_wstring(counts.filesLeft)}),
               complete ? TSign::Information : TSign::Warning);
        // The log line names the folder after every emptying that found it, whether complete or
        // partial.
        host_.Statistics().AddLogLine(Msg(L"S_Log_FolderCleaner_DeleteFolder", {folder}));
    }

    TToolHost& host_;
    TTreeList* list_ = nullptr;
    TPopupMenu* menu_ = nullptr;
    // Shell icon index given to every folder row; set in Setup.
    int folderIcon_ = -1;
};

} // namespace

std::unique_ptr<TTool> MakeFolderCleanerTool(TToolHost& host) {
    return std::make_unique<TFolderCleanerTool>(host);
}

} // namespace kvn
