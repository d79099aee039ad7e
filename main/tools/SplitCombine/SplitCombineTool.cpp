// The split and combine pages. Both jobs run in the job scope with the
// progress window's Cancel wired to it, and end with a notice that says what
// really happened, under the sign of its outcome.
#include "tools/SplitCombine/SplitCombineTool.h"

#include <windows.h>
#include <commdlg.h>

#include "ui/BFolder.h"
#include "core/Language.h"
#include "core/Strings.h"
#include "logic/SplitCombine/SplitCombine.h"
#include "logic/UserLists.h"
#include "tools/JobProgress.h"
#include "tools/PageStyle.h"
#include "tools/ToolDialogs.h"
#include "ui/Buttons.h"
#include "ui/DataModule.h"
#include "ui/Edits.h"
#include "ui/FlatMessageBox.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/ImageExpandButton.h"
#include "ui/InputQueryForm.h"
#include "ui/JobScope.h"
#include "ui/Layout.h"
#include "ui/ProgressForm.h"
#include "ui/TreeList.h"

using namespace kv::ui;
namespace sc = kvn::splitcombine;

namespace kvn {

namespace {

// Parent paths of the two notebook pages. Each layout entry below names one of them as its parent,
// so it decides which page a control appears on.
constexpr const wchar_t* kSplit = L"MainNotebook/SplitFiles";
constexpr const wchar_t* kUnsplit = L"MainNotebook/UnsplitFiles";

// BuildLayout creates each control under the name given here, and the constructor fetches them
// again by those same names with Get. Renaming an entry therefore needs the same rename there,
// including the browse button spelled "edSplitFilesDestinationBrowse".
const TLayoutItem kLayout[] = {
    {.name = L"labSplitFilesFileToSplit", .make = Make<TLabel>, .parent = kSplit, .left = 16, .top = 14, .width = 300,
     .height = 14},
    {.name = L"edSplitFilesFileToSplit", .make = Make<TEdit>, .parent = kSplit, .left = 16, .top = 32, .width = 420,
     .height = 21},
    {.name = L"btnSplitFilesFileToSplitBrowse", .make = Make<TqeImageExpandButton>, .parent = kSplit, .left = 444,
     .top = 31, .width = 95, .height = 22, .tag = 4},
    {.name = L"labSplitFilesVolumeSize", .make = Make<TLabel>, .parent = kSplit, .left = 16, .top = 66, .width = 300,
     .height = 14},
    {.name = L"edSplitFilesVolumeSize", .make = Make<TSpinEdit>, .parent = kSplit, .left = 16, .top = 84,
     .width = 150, .height = 21},
    {.name = L"cmbSplitFilesSizeUM", .make = Make<TComboBox>, .parent = kSplit, .left = 174, .top = 84, .width = 80,
     .height = 21},
    {.name = L"labSplitFilesDestination", .make = Make<TLabel>, .parent = kSplit, .left = 16, .top = 118,
     .width = 300, .height = 14},
    {.name = L"edSplitFilesDestination", .make = Make<TEdit>, .parent = kSplit, .left = 16, .top = 136, .width = 420,
     .height = 21},
    {.name = L"edSplitFilesDestinationBrowse", .make = Make<TqeImageExpandButton>, .parent = kSplit, .left = 444,
     .top = 135, .width = 95, .height = 22, .tag = 4},
    {.name = L"chkVariableSize", .make = Make<TFlatCheckBox>, .parent = kSplit, .left = 16, .top = 172, .width = 420,
     .height = 17},
    {.name = L"chkSplitFilesDeleteFile", .make = Make<TFlatCheckBox>, .parent = kSplit, .left = 16, .top = 196,
     .width = 420, .height = 17},
    {.name = L"btnSplitFilesSplit", .make = Make<TqeImageExpandButton>, .parent = kSplit, .left = 429, .top = 383,
     .width = 110, .height = 22, .tag = -1},

    {.name = L"labUnsplitFilesTitle", .make = Make<TLabel>, .parent = kUnsplit, .left = 16, .top = 10, .width = 500,
     .height = 14},
    {.name = L"lvUnSplitFiles", .make = Make<TTreeList>, .parent = kUnsplit, .left = 16, .top = 30, .width = 523,
     .height = 270},
    {.name = L"labUnsplitFilesDestination", .make = Make<TLabel>, .parent = kUnsplit, .left = 16, .top = 312,
     .width = 300, .height = 14},
    {.name = L"edUnsplitFilesDestination", .make = Make<TEdit>, .parent = kUnsplit, .left = 16, .top = 330,
     .width = 420, .height = 21},
    {.name = L"btnUnSplitFilesBrowse", .make = Make<TqeImageExpandButton>, .parent = kUnsplit, .left = 444,
     .top = 329, .width = 95, .height = 22, .tag = 4},
    {.name = L"btnUnsplitFilesDelete", .make = Make<TqeImageExpandButton>, .parent = kUnsplit, .left = 311,
     .top = 383, .width = 110, .height = 22, .tag = 13},
    {.name = L"btnUnsplitFilesCombine", .make = Make<TqeImageExpandButton>, .parent = kUnsplit, .left = 429,
     .top = 383, .width = 110, .height = 22, .tag = -1},
};

// Holds non-owning pointers to the host window's controls, fetched once after the layout is built.
// The click handlers capture `this` and call back into the tool.
class TSplitCombineTool : public TTool {
public:
    explicit TSplitCombineTool(TToolHost& host) : host_(host) {
        TForm& form = host.Window();
        // BuildLayout has to run first, because every Get below looks up a control it created.
        StylePageControls(BuildLayout(form, kLayout));
        source_ = &form.Get<TEdit>(L"edSplitFilesFileToSplit");
        size_ = &form.Get<TSpinEdit>(L"edSplitFilesVolumeSize");
        unit_ = &form.Get<TComboBox>(L"cmbSplitFilesSizeUM");
        destination_ = &form.Get<TEdit>(L"edSplitFilesDestination");
        variable_ = &form.Get<TFlatCheckBox>(L"chkVariableSize");
        deleteSource_ = &form.Get<TFlatCheckBox>(L"chkSplitFilesDeleteFile");
        sets_ = &form.Get<TTreeList>(L"lvUnSplitFiles");
        unsplitDestination_ = &form.Get<TEdit>(L"edUnsplitFilesDestination");

        // Any unit: the size in bytes is checked when the split starts.
        size_->SetRange(1, static_cast<double>(sc::kMaxVolumeSize));
        // The spin edit shows a bare number. The unit chosen in the combo box is applied only in
        // RunSplit.
        size_->SetValue(static_cast<double>(sc::kDefaultVolumeSize));
        // A drop-down list allows only the four items. RunSplit passes ItemIndex to
        // ParseVolumeSize as the unit, so the order Bytes, KB, MB, GB matters.
        unit_->SetStyle(csDropDownList);
        unit_->SetItems({L"Bytes", L"KB", L"MB", L"GB"});
        unit_->SetItemIndex(0);
        sets_->SetCheckBoxes(false);
        // The data module may be absent. The rows then have no pictures, but FillSets still sets
        // image index 1.
        if (frmDM) sets_->SetImages(&frmDM->ilGlyphs());

        Button(L"btnSplitFilesFileToSplitBrowse", [this] { BrowseSource(); });
        Button(L"edSplitFilesDestinationBrowse", [this] { BrowseFolder(*destination_); });
        Button(L"btnSplitFilesSplit", [this] { RunSplit(); });
        Button(L"btnUnSplitFilesBrowse", [this] { BrowseFolder(*unsplitDestination_); });
        Button(L"btnUnsplitFilesCombine", [this] { RunCombine(); });
        Button(L"btnUnsplitFilesDelete", [this] { ForgetSet(); });
        // Picking a set copies its recorded folder into the destination edit, overwriting anything
        // typed there.
        sets_->OnSelectionChanged = [this](TComponent*, int row) { SetSelected(row); };
    }

    void Enter(TScanMode mode) override {
        // The set list is reloaded on every entry to combine mode, so sets recorded by a split
        // since the last visit appear.
        if (mode == TScanMode::CombineFiles) FillSets();
    }

private:
    // Gives the button the inner image list when the data module exists, then moves the callback
    // into an OnClick closure that ignores the sender.
    void Button(const wchar_t* name, std::function<void()> click) {
        auto& b = host_.Window().Get<TqeImageExpandButton>(name);
        if (frmDM) b.SetImageList(&frmDM->qeILInside());
        b.OnClick = [click = std::move(click)](TComponent*) { click(); };
    }

    // On Cancel or failure GetOpenFileNameW returns zero and both edits keep their text. On
    // success the destination is replaced by the chosen file's folder.
    void BrowseSource() {
        wchar_t file[MAX_PATH * 4] = L"";
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = host_.Window().Handle();
        // A double-null-terminated filter with a single entry that matches every file.
        ofn.lpstrFilter = L"*.*\0*.*\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = static_cast<DWORD>(std::size(file));
        // OFN_NOCHANGEDIR keeps the dialog from changing the process's current directory.
        ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
        if (!::GetOpenFileNameW(&ofn)) return;
        source_->SetText(file);
        destination_->SetText(kv::ExtractFilePath(file));
    }

    void BrowseFolder(TEdit& into) {
        kv::TBrowseFolder browse;
        browse.TitleText = kv::CurrentLanguage().GetComponentText(L"SelectFolder", L"Caption");
        // On Cancel the edit is left unchanged.
        if (browse.Execute(host_.Window().Handle())) into.SetText(browse.FolderPath());
    }

    // Asks until a size within the limits or Cancel (which keeps the last size).
    std::optional<std::int64_t> AskVolumeSize(std::int64_t current) {
        // `value` keeps the last text entered, so a rejected size is shown again for correction.
        // It is parsed with unit 0, the index of Bytes in the unit list.
        std::wstring value = kv::IntToStr(current);
        while (FlatInputQuery(L"Split", Msg(L"EnterSplitVolumeSize"), value, 255, L"")) {
            if (auto size = sc::ParseVolumeSize(value, 0)) return size;
            FlatWarning(&host_.Window(), Msg(L"sSplitSizeOutOfRange"));
        }
        return std::nullopt;
    }

    void RunSplit() {
        // An out-of-range size stops here with a warning, before any job scope or progress window
        // exists.
        const std::optional<std::int64_t> size = sc::ParseVolumeSize(size_->Text(), unit_->ItemIndex());
        if (!size) {
            FlatWarning(&host_.Window(), Msg(L"sSplitSizeOutOfRange"));
            return;
        }
        sc::TSplitResult r;
        {
            TJobScope job(host_.Window());
            TProgressShown progress(job, kv::ExtractFileName(source_->Text()));
            // Only the destination is trimmed. The source text is passed as typed.
            r = sc::SplitFile({source_->Text(), kv::Trim(destination_->Text()), *size, variable_->Checked(),
                               deleteSource_->Checked()},
                              {.askSize = [this](unsigned, std::int64_t current) { return AskVolumeSize(current); },
                               .progress =
                                   [&](int percent) {
                                       progress.Percent(percent);
                                       // The callback returns whatever job.Pump() returns. That is
                                       // how the split hears about Cancel from the progress
                                       // window.
                                       return job.Pump();
                                   }},
                              host_.Lists().Split);
        }
        Notice(host_.Window(), sc::SplitNotice(r, kv::CurrentLanguage()));
    }

    void FillSets() {
        // The columns are rebuilt on each fill, so their captions follow the current language.
        sets_->ClearColumns();
        sets_->AddColumn(Text(L"lvUnSplitFilesColumnName1"), 100);
        sets_->AddColumn(Text(L"lvUnSplitFilesColumnName2"), 200);
        sets_->AddColumn(Text(L"lvUnSplitFilesColumnName3"), 75);
        // loaded_ is replaced wholesale and the rows are rebuilt in the same order. This keeps row
        // i matching loaded_[i], which Selected relies on.
        loaded_ = sc::LoadSplitSets(host_.Lists().Split);
        sets_->BeginUpdate();
        sets_->Rows().Clear();
        for (const sc::TSplitSet& s : loaded_)
            sets_->Rows().AddRow({.texts = {s.name, s.folder, s.date}, .image = 1, .checkBox = false});
        sets_->EndUpdate();
    }

    const sc::TSplitSet* Selected() const {
        const int row = sets_->Selected();
        // Returns null for no selection (row -1) or for a row beyond loaded_.
        return row >= 0 && row < static_cast<int>(loaded_.size()) ? &loaded_[static_cast<size_t>(row)] : nullptr;
    }

    // The row argument is ignored. The selection is read again through Selected.
    void SetSelected(int) {
        if (const sc::TSplitSet* s = Selected()) unsplitDestination_->SetText(s->folder);
    }

    void RunCombine() {
        const sc::TSplitSet* set = Selected();
        if (!set) {
            Notice(host_.Window(), Msg(L"sSplitChooseSet"));
            return;
        }
        // `confirm` is handed to CombineFile and asks whether an existing file at the given path
        // may be replaced.
        const std::wstring target = sc::CombineTarget(*set, unsplitDestination_->Text());
        auto confirm = [this](const std::wstring& path) {
            return AskYesNo(host_.Window(), Msg(L"sCombineReplace", {path}));
        };
        sc::TCombineResult r;
        {
            TJobScope job(host_.Window());
            TProgressShown progress(job, kv::ExtractFileName(set->firstVolume));
            r = sc::CombineFile(set->firstVolume, target, confirm, [&](int percent) {
                progress.Percent(percent);
                return job.Pump();
            });
        }
        // When the user declined to replace the target file, the combine ends with no notice.
        if (r.declined) return;
        Notice(host_.Window(), sc::CombineNotice(r, kv::CurrentLanguage()));
    }

    void ForgetSet() {
        // The row is read before the checks. Once Selected has succeeded, it is a valid index into
        // both loaded_ and the list.
        const int row = sets_->Selected();
        const sc::TSplitSet* set = Selected();
        if (!set) {
            Notice(host_.Window(), Msg(L"sSplitChooseSet"));
            return;
        }
        sc::ForgetSplitSet(host_.Lists().Split, set->id);
        // The same row is removed from loaded_ and from the list, which keeps the two aligned
        // without a reload.
        loaded_.erase(loaded_.begin() + row);
        sets_->Rows().DeleteRow(row);
        Notice(host_.Window(), Msg(L"RemoveUnSplitFileOK"), TSign::Information);
    }

    TToolHost& host_;
    TEdit* source_ = nullptr;
    TSpinEdit* size_ = nullptr;
    TComboBox* unit_ = nullptr;
    TEdit* destination_ = nullptr;
    TFlatCheckBox* variable_ = nullptr;
    TFlatCheckBox* deleteSource_ = nullptr;
    TTreeList* sets_ = nullptr;
    TEdit* unsplitDestination_ = nullptr;
    std::vector<sc::TSplitSet> loaded_;   // by list row
};

} // namespace

// The tool gets a reference to the host and keeps it, so the host has to outlive the tool.
std::unique_ptr<TTool> MakeSplitCombineTool(TToolHost& host) { return std::make_unique<TSplitCombineTool>(host); }

} // namespace kvn
