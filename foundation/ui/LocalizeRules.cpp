#include "ui/LocalizeRules.h"

#include "core/Strings.h"

namespace kv::ui {

std::optional<int> GlyphIndexForTag(int tag) {
    if (tag >= 0 && tag < kGlyphCount) return tag;
    return std::nullopt;
}

std::wstring LabelTextFromLanguage(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out)
        if (c == L'|') c = L'\r';
    return out;
}

namespace {
// "frmProgress_2" is a second instance of frmProgress.
std::wstring_view FormClassName(std::wstring_view formName) {
    size_t end = formName.size();
    while (end > 0 && formName[end - 1] >= L'0' && formName[end - 1] <= L'9') --end;
    if (end > 0 && end < formName.size() && formName[end - 1] == L'_') return formName.substr(0, end - 1);
    return formName;
}
} // namespace

bool TextSetAtRunTime(std::wstring_view formName, std::wstring_view controlName) {
    struct Entry {
        const wchar_t* form;
        const wchar_t* control;
    };
    static const Entry kEntries[] = {
        {L"frmFlatMessageBox", L"Label1"},
        {L"frmInputQuery", L"labPrompt"},
        {L"frmPleaseWait", L"labText"},
        {L"frmProgress", L"labFile"},
    };
    for (const Entry& e : kEntries)
        if (SameText(FormClassName(formName), e.form) && SameText(controlName, e.control)) return true;
    return false;
}

LocalizeAction DecideLocalize(const LocalizeTarget& t, const TLanguage* lang, LocalizePass pass) {
    LocalizeAction a;
    const bool mayLookUp =
        lang && !t.name.empty() && !(pass == LocalizePass::FirstShowing && TextSetAtRunTime(t.formName, t.name));
    const bool mayText = mayLookUp && lang->IsLoaded();
    switch (t.kind) {
    case LocalizeKind::OwnPictureButton:
        a.rebaseMiddlePictures = true;
        break;
    case LocalizeKind::PictureButton:
        a.glyph = GlyphIndexForTag(t.tag);
        // Also without a file: a file that could not be read shows the
        // buttons' names as a missing one does, instead of bare faces.
        if (mayLookUp) {
            // No section or key gives the button's own name; "|" stays as it is.
            a.caption = lang->GetComponentText(t.name, L"Caption");
            a.hint = a.caption;
        }
        a.refresh = true;
        break;
    case LocalizeKind::Label:
    case LocalizeKind::FlatCheckBox:
        if (mayText && lang->SectionExists(t.name))
            a.caption = LabelTextFromLanguage(lang->GetComponentText(t.name, L"Caption"));
        break;
    case LocalizeKind::Windowed:
        a.recurse = t.hasChildren;
        break;
    case LocalizeKind::Other:
        break;
    }
    return a;
}

} // namespace kv::ui
