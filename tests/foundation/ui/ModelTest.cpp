// The control model without windows: ownership, names, layout tables,
// alignment and the busy state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "core/Strings.h"
#include "ui/BusyGuard.h"
#include "ui/Buttons.h"
#include "ui/Containers.h"
#include "ui/Edits.h"
#include "ui/Form.h"
#include "ui/GraphicControls.h"
#include "ui/Layout.h"
#include "ui/Notebook.h"

using namespace kv::ui;
using uitest::Owned;

namespace {
// While this points at a vector, each logged component adds its name to it when destroyed. The
// test resets it before the vector goes out of scope.
std::vector<std::wstring>* freedLog = nullptr;

class TLoggedComponent : public TComponent {
public:
    TLoggedComponent(TComponent* owner, std::wstring name) : TComponent(owner) { SetName(std::move(name)); }
    ~TLoggedComponent() override {
        if (freedLog) freedLog->push_back(Name());
    }
};
} // namespace

// Three children are added, and the middle one is freed by hand. After the log is cleared, only
// the owner's own destruction is recorded, so the expected order is third then first, the reverse
// of the order they were added.
TEST(Component, OwnerFreesLastAddedFirstAndFindsNamesIgnoringCase) {
    std::vector<std::wstring> log;
    freedLog = &log;
    {
        TComponent owner;
        new TLoggedComponent(&owner, L"first");
        auto* second = new TLoggedComponent(&owner, L"Second");
        new TLoggedComponent(&owner, L"third");
        // The name lookup ignores case: "SECOND" finds the child named "Second".
        EXPECT_EQ(owner.FindComponent(L"SECOND"), second);
        EXPECT_EQ(owner.FindComponent(L"missing"), nullptr);
        EXPECT_THROW(new TLoggedComponent(&owner, L"first"), EUiError);   // a clashing name is refused
        second->Free();
        // Free also takes the child out of its owner's list, so three children become two. The
        // refused duplicate is not counted.
        EXPECT_EQ(owner.ComponentCount(), 2);
        log.clear();
    }
    freedLog = nullptr;
    EXPECT_EQ(log, (std::vector<std::wstring>{L"third", L"first"}));
}

namespace {
// Rows name their parent by its name, so every parent row comes before its children. "Book/Drives"
// means the page Drives of the notebook Book, and the notebook's caption lists its pages separated
// by '|'. The sixth row has no name, and the last row's flag keeps its label from sizing itself to
// its text.
const TLayoutItem kLayout[] = {
    {.name = L"pnlTop", .make = Make<TPanel>, .left = 0, .top = 0, .width = 400, .height = 40, .tag = 7,
     .caption = L"Top"},
    {.name = L"labTitle", .make = Make<TLabel>, .parent = L"pnlTop", .left = 10, .top = 12, .width = 100,
     .height = 13, .caption = L"Title", .hint = L"The title"},
    {.name = L"Book", .make = Make<TNotebook>, .left = 0, .top = 40, .width = 400, .height = 200,
     .caption = L"MainForm|Drives|Scan", .anchors = akLeft | akTop | akRight | akBottom},
    {.name = L"btnGo", .make = Make<TFlatButton>, .parent = L"Book/Drives", .left = 300, .top = 160, .width = 80,
     .height = 25, .tag = -1, .caption = L"&Go", .flags = lfDisabled, .anchors = akRight | akBottom},
    {.name = L"edPath", .make = Make<TEdit>, .parent = L"Book/Drives", .left = 8, .top = 8, .width = 200,
     .height = 21, .flags = lfHidden},
    {.make = Make<TLabel>, .parent = L"Book/Scan", .left = 1, .top = 2, .width = 3, .height = 4},
    {.name = L"labFixed", .make = Make<TLabel>, .parent = L"Book/Scan", .left = 16, .top = 122, .width = 305,
     .height = 13, .caption = L"x", .flags = lfFixedSize},
};
} // namespace

TEST(Layout, TableBuildsNamedControlsUnderTheirParents) {
    Owned<TForm> form(new TForm(nullptr));
    form->SetBorderStyle(bsNone);
    form->SetClientSize(400, 240);
    // The returned list is in table order, so made[5] is the unnamed label.
    auto made = BuildLayout(*form, kLayout);
    ASSERT_EQ(made.size(), 7u);
    EXPECT_FALSE(form->HandleAllocated());   // nothing needed a window

    auto& panel = form->Get<TPanel>(L"pnlTop");
    EXPECT_EQ(panel.Parent(), form.get());
    EXPECT_EQ(panel.Tag(), 7);
    EXPECT_EQ(panel.Text(), L"Top");
    auto& title = form->Get<TLabel>(L"labTitle");
    EXPECT_EQ(title.Parent(), &panel);
    EXPECT_EQ(title.Left(), 10);
    EXPECT_EQ(title.Hint(), L"The title");
    EXPECT_EQ(title.Owner(), form.get());

    auto& book = form->Get<TNotebook>(L"Book");
    EXPECT_EQ(book.PageNames(), (std::vector<std::wstring>{L"MainForm", L"Drives", L"Scan"}));
    EXPECT_EQ(book.ActivePage(), L"MainForm");
    auto& go = form->Get<TFlatButton>(L"btnGo");
    // Pages are found ignoring case: "drives" finds Drives.
    EXPECT_EQ(go.Parent(), book.Page(L"drives"));
    EXPECT_EQ(go.Tag(), -1);
    EXPECT_FALSE(go.Enabled());
    EXPECT_EQ(go.Text(), L"&Go");
    EXPECT_FALSE(form->Get<TEdit>(L"edPath").Visible());
    EXPECT_EQ(made[5]->Name(), L"");
    EXPECT_EQ(made[5]->Parent(), book.Page(L"Scan"));
    // Labels take their text's size unless the table fixes it.
    EXPECT_EQ(title.Width(), title.TextSize().cx);
    EXPECT_EQ(form->Get<TLabel>(L"labFixed").Width(), 305);
    EXPECT_EQ(form->Get<TLabel>(L"labFixed").Height(), 13);

    // Anchored right and bottom: follows its page when the form grows (a
    // hidden page is laid out when it is shown).
    form->SetClientSize(500, 300);
    book.SetActivePage(L"Drives");
    EXPECT_EQ(book.PageIndex(), 1);
    EXPECT_EQ(go.Left(), 400);
    EXPECT_EQ(go.Top(), 220);
    EXPECT_EQ(go.Width(), 80);
}

// For each bad table, the error message must name the row or parent path that failed: a duplicate
// name (which ignores case), an unknown parent, a missing notebook page, or a row with no make
// function.
TEST(Layout, BadTablesNameTheFaultyRow) {
    const TLayoutItem clash[] = {
        {.name = L"a", .make = Make<TLabel>},
        {.name = L"A", .make = Make<TPanel>},
    };
    const TLayoutItem noParent[] = {{.name = L"x", .make = Make<TLabel>, .parent = L"Nowhere"}};
    const TLayoutItem noPage[] = {
        {.name = L"nb", .make = Make<TNotebook>, .caption = L"One"},
        {.name = L"y", .make = Make<TLabel>, .parent = L"nb/Two"},
    };
    const TLayoutItem noKind[] = {{.name = L"z"}};
    struct Case {
        std::span<const TLayoutItem> table;
        const wchar_t* mention;
    } cases[] = {{clash, L"A"}, {noParent, L"Nowhere"}, {noPage, L"nb/Two"}, {noKind, L"z"}};
    for (const auto& c : cases) {
        // Each case gets a new form, so controls left from an earlier case cannot clash with the
        // next one.
        Owned<TForm> form(new TForm(nullptr));
        try {
            BuildLayout(*form, c.table);
            ADD_FAILURE() << "no error for " << kv::WideToUtf8(c.mention);
        } catch (const EUiError& e) {
            EXPECT_NE(e.Message().find(c.mention), std::wstring::npos) << kv::WideToUtf8(e.Message());
        }
    }
}

// The top panel takes 30 rows across the whole width. The left panel fills the rest of the height
// (200 - 30 = 170), and the client panel gets what remains (300 - 50 = 250). Hiding the left panel
// gives its space to the client panel. Resizing the parent to 400 x 100 leaves the client panel
// 400 x 70.
TEST(Layout, AlignedChildrenShareTheClientArea) {
    Owned<TPanel> panel(new TPanel(nullptr));
    panel->SetBounds(0, 0, 300, 200);
    auto* top = new TPanel(panel.get());
    top->SetHeight(30);
    top->SetParent(panel.get());
    top->SetAlign(alTop);
    auto* left = new TPanel(panel.get());
    left->SetWidth(50);
    left->SetParent(panel.get());
    left->SetAlign(alLeft);
    auto* client = new TPanel(panel.get());
    client->SetParent(panel.get());
    client->SetAlign(alClient);
    EXPECT_EQ(top->BoundsRect().right, 300);
    EXPECT_EQ(left->Top(), 30);
    EXPECT_EQ(left->Height(), 170);
    EXPECT_EQ(client->Left(), 50);
    EXPECT_EQ(client->Width(), 250);
    left->SetVisible(false);
    EXPECT_EQ(client->Left(), 0);
    panel->SetBounds(0, 0, 400, 100);
    EXPECT_EQ(client->Width(), 400);
    EXPECT_EQ(client->Height(), 70);
}

// Enter and Leave keep a count of running jobs. A close request made while busy is held, and only
// the Leave that brings the count to zero reports it as due.
TEST(BusyState, CloseRequestIsHeldUntilTheLastJobEnds) {
    TBusyState s;
    EXPECT_TRUE(s.RequestClose());    // idle: goes ahead
    s.Enter();
    EXPECT_FALSE(s.RequestClose());   // held
    EXPECT_TRUE(s.CloseHeld());
    s.Enter();                        // nested job
    EXPECT_FALSE(s.Leave());          // inner end: still busy
    EXPECT_TRUE(s.Busy());
    EXPECT_TRUE(s.Leave());           // last end: the held close is due
    EXPECT_FALSE(s.CloseHeld());
    EXPECT_FALSE(s.Busy());
    s.Enter();
    EXPECT_FALSE(s.Leave());          // no request: nothing due
    EXPECT_FALSE(s.Leave());          // unbalanced end is harmless
}

TEST(BusyGuard, DisablesTheListedControlsAndRestoresTheirState) {
    Owned<TForm> form(new TForm(nullptr));
    auto* next = new TFlatButton(form.get());
    next->SetParent(form.get());
    auto* back = new TFlatButton(form.get());
    back->SetParent(form.get());
    back->SetEnabled(false);   // already off: must stay off
    auto* stop = new TFlatButton(form.get());
    stop->SetParent(form.get());
    {
        TBusyGuard guard(*form, {next, back});
        EXPECT_TRUE(form->Busy());
        EXPECT_FALSE(next->Enabled());
        EXPECT_FALSE(back->Enabled());
        // Only the listed controls are disabled; the stop button keeps working.
        EXPECT_TRUE(stop->Enabled());
    }
    EXPECT_FALSE(form->Busy());
    EXPECT_TRUE(next->Enabled());
    // Each listed control gets back the enabled state it had before the guard, so back stays
    // disabled instead of being switched on.
    EXPECT_FALSE(back->Enabled());
}

TEST(SpinEdit, ValuesFormatParseAndStayInRange) {
    double v = 0;
    // Blanks around the number are accepted. Empty text or text followed by other characters is
    // refused.
    EXPECT_TRUE(TSpinEdit::ParseValue(L" 42 ", v));
    EXPECT_EQ(v, 42);
    EXPECT_TRUE(TSpinEdit::ParseValue(L"2.5", v));
    EXPECT_EQ(v, 2.5);
    EXPECT_FALSE(TSpinEdit::ParseValue(L"", v));
    EXPECT_FALSE(TSpinEdit::ParseValue(L"12abc", v));
    // With 0 decimals, 7.4 is shown as "7".
    EXPECT_EQ(TSpinEdit::FormatValue(7.4, 0), L"7");
    Owned<TSpinEdit> spin(new TSpinEdit(nullptr));
    spin->SetRange(1, 31);
    // SetValue keeps the value inside the range, and the text follows: 40 becomes 31 and -3
    // becomes 1.
    spin->SetValue(40);
    EXPECT_EQ(spin->IntValue(), 31);
    EXPECT_EQ(spin->Text(), L"31");
    spin->SetValue(-3);
    EXPECT_EQ(spin->IntValue(), 1);
}
