/*
 * Builds a form's controls from a table of layout rows, one after another. Each row's parent spec
 * is resolved first: an empty spec is the root, a bare name is a container already owned by the
 * owner, and "Name/Page" is a page of that notebook. Only then is the control made through the
 * row's factory, named, parented, sized and given its texts and flags. If a setup step throws, the
 * control just made is freed and the error rethrown. Controls from earlier rows are not freed
 * here.
 */
#include "ui/Layout.h"

#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/Notebook.h"
#include "ui/WinControl.h"

namespace kv::ui {

namespace {
std::wstring Str(const wchar_t* s) { return s ? std::wstring(s) : std::wstring(); }

// Only the first slash splits the spec. In "MainNotebook/Drives", "MainNotebook" is looked up by
// name in the owner and must be a TNotebook, and "Drives" names its page.
TWinControl* ResolveParent(TWinControl& root, TComponent& owner, const std::wstring& spec) {
    if (spec.empty()) return &root;
    size_t slash = spec.find(L'/');
    std::wstring base = spec.substr(0, slash);
    auto* container = dynamic_cast<TWinControl*>(owner.FindComponent(base));
    if (!container) throw EUiError(L"Layout parent not found: " + spec);
    if (slash == std::wstring::npos) return container;
    auto* book = dynamic_cast<TNotebook*>(container);
    TPage* page = book ? book->Page(spec.substr(slash + 1)) : nullptr;
    if (!page) throw EUiError(L"Layout page not found: " + spec);
    return page;
}

// Each '|' ends one page name, so "A|B|C" adds three pages. An empty piece, as in "A||B" or a
// trailing '|', adds a page with an empty name.
void SplitPages(TNotebook& book, const std::wstring& names) {
    size_t start = 0;
    for (;;) {
        size_t bar = names.find(L'|', start);
        book.AddPage(names.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
        if (bar == std::wstring::npos) break;
        start = bar + 1;
    }
}
} // namespace

std::vector<TControl*> BuildLayout(TWinControl& root, std::span<const TLayoutItem> items, TComponent* owner) {
    // With no owner given, the root's form owns the controls, or the root itself when it has no
    // form.
    if (!owner) owner = root.ParentForm() ? static_cast<TComponent*>(root.ParentForm()) : &root;
    std::vector<TControl*> made;
    for (const TLayoutItem& item : items) {
        std::wstring name = Str(item.name);
        if (!item.make) throw EUiError(L"Layout row without a kind: " + name);
        // The parent is resolved before the control is made, so a bad spec throws with nothing to
        // free.
        TWinControl* parent = ResolveParent(root, *owner, Str(item.parent));
        TControl* c = item.make(owner);
        try {
            c->SetName(name);
            c->SetTag(item.tag);
            if (item.hint) c->SetHint(item.hint);
            c->SetParent(parent);
            // AutoSize is turned off before SetBounds, so the label keeps the table's size.
            if (auto* label = dynamic_cast<TLabel*>(c); label && (item.flags & lfFixedSize)) label->SetAutoSize(false);
            c->SetBounds(item.left, item.top, item.width, item.height);
            // A notebook's caption holds page names rather than a text.
            if (auto* book = dynamic_cast<TNotebook*>(c); book && item.caption) SplitPages(*book, item.caption);
            else if (item.caption) c->SetText(item.caption);
            if (item.flags & lfHidden) c->SetVisible(false);
            if (item.flags & lfDisabled) c->SetEnabled(false);
            // Only non-default alignment and anchors are applied.
            if (item.align != alNone) c->SetAlign(item.align);
            if (item.anchors != akTopLeft) c->SetAnchors(item.anchors);
        } catch (...) {
            c->Free();
            throw;
        }
        made.push_back(c);
    }
    return made;
}

} // namespace kv::ui
