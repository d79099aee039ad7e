#pragma once
// What localization does to one control: the decision half of
// LocalizeControls, free of windows. The window walk asks this for every
// child, last to first, and applies the answer.
#include <optional>
#include <string>
#include <string_view>

#include "core/Language.h"

namespace kv::ui {

// Kinds, tested in this order by the walk.
enum class LocalizeKind {
    OwnPictureButton,   // picture button with its own six pictures
    PictureButton,      // picture button drawn from a picture set
    Label,
    FlatCheckBox,
    Windowed,           // any other windowed control
    Other,
};

enum class LocalizePass {
    Creation,       // from a form's creation handler
    FirstShowing,   // from a flat form's first showing
};

struct LocalizeTarget {
    LocalizeKind kind = LocalizeKind::Other;
    std::wstring_view formName;   // the form being localized, for run-time text controls
    std::wstring_view name;       // the control's own name; empty means no texts
    int tag = 0;
    bool hasChildren = false;
};

struct LocalizeAction {
    bool rebaseMiddlePictures = false;   // normal and hover middle paths only
    std::optional<int> glyph;            // image of the glyph list to take
    std::optional<std::wstring> caption;
    std::optional<std::wstring> hint;
    bool refresh = false;                // rebuild height, faces and outline
    bool recurse = false;                // localize this container's children
};

// lang may be null (no reader). Labels and check boxes take texts only from
// a loaded file; picture buttons take the lookup's answer even when the file
// could not be read (their names, as with a missing file).
LocalizeAction DecideLocalize(const LocalizeTarget& target, const TLanguage* lang, LocalizePass pass);

// Tag 0 to 21 names a glyph of the glyph list; -1, 22 and above keep theirs.
inline constexpr int kGlyphCount = 22;
std::optional<int> GlyphIndexForTag(int tag);

// A label's language text: every "|" breaks the line (carriage return).
std::wstring LabelTextFromLanguage(std::wstring_view text);

// Controls whose text the program sets before the form's first showing
// (the message box's text, the input query's prompt, the wait and progress
// windows' status lines): their text is not replaced at that showing.
bool TextSetAtRunTime(std::wstring_view formName, std::wstring_view controlName);

} // namespace kv::ui
