// The findings page of the registry cleaner. Removal asks first, shows the
// progress window (its Cancel stops the run between two entries) and hands
// the ticked findings to the window-free removal, which checks each one
// again and writes the undo file before it deletes; the rows of what went
// leave the list, the others stay ticked.
#include "tools/Registry/RegistryCleanerPage.h"

#include <memory>
#include <string>

#include "core/Language.h"
#include "core/Strings.h"
#include "logic/Registry/RegistryKeys.h"
#include "logic/Registry/RegistryRemoval.h"
#include "logic/Registry/RemovalNotice.h"
#include "logic/Report/Statistics.h"
#include "tools/JobProgress.h"
#include "tools/ToolDialogs.h"
#include "ui/DataModule.h"
#include "ui/Form.h"
#include "ui/ImageExpandButton.h"
#include "ui/ImageList.h"
#include "ui/JobScope.h"
#include "ui/Layout.h"
#include "ui/TreeList.h"

using namespace kv::ui;

namespace kvn {

namespace {

// The notebook page that every control in kLayout is parented to.
constexpr const wchar_t* kPage = L"MainNotebook/RegistryCleaner";

const TLayoutItem kLayout[] = {
    {.name = L"lvRegistryCleaner", .make = Make<TTreeList>, .parent = kPage, .left = 8, .top = 8, .width = 531,
     .height = 366},
    {.name = L"btnRegistryCleanerReScan", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 8, .top = 383,
     .width = 110, .height = 22, .tag = 19},
    {.name = L"btnRegistryCleanerSelectAll", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 126,
     .top = 383, .width = 110, .height = 22, .tag = 16},
    {.name = L"btnRegistryCleanerUnselectAll", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 244,
     .top = 383, .width = 110, .height = 22, .tag = 17},
    {.name = L"btnRegistryCleanerRemove", .make = Make<TqeImageExpandButton>, .parent = kPage, .left = 429,
     .top = 383, .width = 110, .height = 22, .tag = 13},
};

// A column's language section (its caption is read from "Caption") and its width in pixels.
struct TColumn {
    const wchar_t* section;
    int width;
};
// Wide enough for a value name such as "(Default)" beside the key; the three
// fill the list beside its scroll bar.
constexpr TColumn kColumns[] = {
    {L"lvRegistryCleanerColumnName1", 280},
    {L"lvRegistryCleanerColumnName2", 80},
    {L"lvRegistryCleanerColumnName3", 150},
};

// The class key a class finding's removal deletes, as the removal names it.
std::wstring ClassKeyText(const registry::Finding& f) {
    // Builds root name, a backslash, then the key joined with the value name. The result is
    // compared case-insensitively with the keys in removedClassKeys.
    return f.rootName + L"\\" + registry::JoinKey(registry::FromRoot(f.keyPath), f.valueName);
}

// Already-gone entries count as settled too, so their rows leave the list just like removed ones.
bool Settled(registry::RemoveOutcome outcome) {
    return outcome == registry::RemoveOutcome::Removed || outcome == registry::RemoveOutcome::AlreadyGone;
}

} // namespace

TRegistryCleanerPage::TRegistryCleanerPage(TToolHost& host, std::function<void()> rescan) : host_(host) {
    TForm& form = host.Window();
    BuildLayout(form, kLayout);
    list_ = &form.Get<TTreeList>(L"lvRegistryCleaner");
    list_->SetCheckBoxes(true);
    list_->SetCellHints(true);   // keys too long for their column show whole under the mouse
    // The safety pictures are the list's own; the picture list only turns them on.
    safety_ = new TImageList(&form);
    list_->SetImages2(safety_);
    // Buttons are found by their make function, so any button added to kLayout gets the same look.
    for (const TLayoutItem& item : kLayout) {
        if (item.make != Make<TqeImageExpandButton>) continue;
        auto& button = form.Get<TqeImageExpandButton>(item.name);
        if (frmDM) button.SetImageList(&frmDM->qeILInside());
        button.SetCursor(crHandPoint);
    }
    form.Get<TControl>(L"btnRegistryCleanerReScan").OnClick = [rescan = std::move(rescan)](TComponent*) { rescan(); };
    form.Get<TControl>(L"btnRegistryCleanerSelectAll").OnClick = [this](TComponent*) { TickAll(true); };
    form.Get<TControl>(L"btnRegistryCleanerUnselectAll").OnClick = [this](TComponent*) { TickAll(false); };
    form.Get<TControl>(L"btnRegistryCleanerRemove").OnClick = [this](TComponent*) {
        btnRegistryCleanerRemoveClick();
    };
}

// 280 + 80 + 150 is 510 pixels of the list's 531, which leaves room for the scroll bar.
void TRegistryCleanerPage::SetHeader() {
    const kv::TLanguage& lang = kv::CurrentLanguage();
    list_->ClearColumns();
    for (const TColumn& c : kColumns) list_->AddColumn(lang.GetComponentText(c.section, L"Caption"), c.width);
}

void TRegistryCleanerPage::Clear() { list_->Rows().Clear(); }

// The findings are taken by value and moved into the rows. Each row owns its Finding, which
// removal later copies back out.
void TRegistryCleanerPage::Show(std::vector<registry::Finding> findings) {
    const std::wstring defaultValue = Msg(L"sRegistryDefaultValue");
    kv::TreeListModel& rows = list_->Rows();
    rows.BeginUpdate();
    rows.Clear();
    for (registry::Finding& f : findings) {
        // Only a Value finding with an empty name shows the language text for the default value;
        // other kinds keep their name as it is.
        const bool isDefault = f.kind == registry::FindingKind::Value && f.valueName.empty();
        std::vector<std::wstring> texts = {f.KeyText(), isDefault ? defaultValue : f.valueName, f.data};
        const kv::TreeListSafety safety = kv::SafetyFromLevel(f.safety);
        rows.AddRow({.texts = std::move(texts),
                     .safety = safety,
                     .data = kv::RowData::Owned(std::make_unique<registry::Finding>(std::move(f)))});
    }
    rows.EndUpdate();
}

void TRegistryCleanerPage::TickAll(bool ticked) {
    kv::TreeListModel& rows = list_->Rows();
    rows.BeginUpdate();
    for (int i = 0; i < rows.Count(); ++i)
        if (!rows.Row(i).Hidden()) rows.SetChecked(i, ticked);
    rows.EndUpdate();
}

void TRegistryCleanerPage::btnRegistryCleanerRemoveClick() {
    kv::TreeListModel& rows = list_->Rows();
    // Nothing ticked, or No to the question, returns without a word and leaves the list unchanged.
    if (rows.CountChecked() == 0) return;
    if (!AskYesNo(host_.Window(), Msg(L"DeleteRegistryEntriesConfirm"))) return;

    // ticked[k] is the row of findings[k]. Ticked rows without a Finding are skipped, so
    // result.outcomes[k] is matched back to its row by the same k.
    std::vector<int> ticked;
    std::vector<registry::Finding> findings;
    for (int i = 0; i < rows.Count(); ++i) {
        const kv::TreeListRow& row = rows.Row(i);
        if (!row.Checked()) continue;
        if (const auto* f = row.Data<registry::Finding>()) {
            ticked.push_back(i);
            findings.push_back(*f);
        }
    }
    registry::RemoveResult result;
    bool closing = false;
    {
        TJobScope job(host_.Window());
        TProgressShown window(job, Msg(L"sDeletingRegistry"), aviDeleteFile, true);
        rows.BeginUpdate();
        struct EndUpdate {
            kv::TreeListModel& rows;
            ~EndUpdate() { rows.EndUpdate(); }
        } endUpdate{rows};
        registry::RemoveOptions options;
        // For example, 3 of 12 steps done gives 25 percent, and zero steps gives 0. Pump returning
        // false stops the run between entries.
        options.keepGoing = [&](size_t done, size_t steps) {
            window.Percent(steps ? static_cast<int>(done * 100 / steps) : 0);
            return job.Pump();
        };
        result = registry::RemoveFindings(findings, options);
        // Flags indexed by row, taken before any delete, so the indexes from the ticked loop still
        // hold.
        std::vector<bool> gone(static_cast<size_t>(rows.Count()));
        for (size_t k = 0; k < ticked.size(); ++k)
            if (Settled(result.outcomes[k])) gone[static_cast<size_t>(ticked[k])] = true;
        // A deleted class takes every row of its server entries with it.
        for (int i = 0; i < rows.Count(); ++i) {
            const auto* f = rows.Row(i).Data<registry::Finding>();
            if (!f || f->kind != registry::FindingKind::ClassServer) continue;
            for (const std::wstring& key : result.removedClassKeys)
                if (kv::SameText(key, ClassKeyText(*f))) gone[static_cast<size_t>(i)] = true;
        }
        // Deleting from the end keeps the indexes of the rows not yet visited valid.
        for (int i = rows.Count() - 1; i >= 0; --i)
            if (gone[static_cast<size_t>(i)]) rows.DeleteRow(i);
        // Read while the job scope is still open; when the main window is closing, the notice is
        // skipped.
        closing = WindowClosing(host_.Window());
    }
    // The log line is written only when at least one entry was removed.
    if (result.removed > 0)
        host_.Statistics().AddLogLine(Msg(L"S_Log_RegistryDeleteItem", {std::to_wstring(result.removed)}));
    const registry::RemovalNotice notice = registry::DescribeRemoval(findings, result, kv::CurrentLanguage());
    if (!notice.text.empty() && !closing)
        Notice(host_.Window(), notice.text, notice.warning ? TSign::Warning : TSign::Information);
}

} // namespace kvn
