#pragma once
// How other programs find and read the main window: the mark a second start
// looks for, and the state query that automation (the program's window
// tests, the start-up benchmark) sends. Window-free: a header for both sides.
#include <windows.h>

namespace kvn {

// Window property that marks the main window.
inline constexpr wchar_t kMainWindowMark[] = L"SystemKeelhaven2.MainWindow";

// A registered message; the main window answers with what it shows.
inline constexpr wchar_t kStateQueryMessage[] = L"SystemKeelhaven2.MainState";
enum class TStateQuery : WPARAM {
    Page = 0,            // page index of MainNotebook
    ScanMode = 1,        // tool code
    Shown = 2,           // TShownFlags
    Title = 3,           // a global atom holding the page title (0 when empty); the caller deletes it
    BigPictures = 4,     // bit i: picture i of kAreaToolPictures loaded
    SmallPictures = 5,   // bit i: icon i of kQuickNavIcons loaded
    Background = 6,      // 1 when the window background loaded
    ResultRows = 7,      // rows of the result page's finding list
    ResultHas = 8,       // 1 when a finding's full path is the text of the global atom in the argument
    // The icons a window of the program carries (the second parameter: its
    // handle, 0 for the main window): bit 0 the large one, bit 1 the small
    // one. Asked of the program itself: another process cannot read them.
    WindowIcons = 9,
    DuplicateGroups = 10,   // rows of the duplicate-group list
    // A control or menu item of the main window named by the global atom in
    // the argument: 1 when it is set to show (whatever its page), 0 when it
    // is hidden, -1 when there is none.
    ControlShown = 11,
    // A picture progress bar named by the global atom in the argument: its
    // maximum and its position (-1 when there is none or it is hidden).
    BarMax = 12,
    BarPosition = 13,
    // A window of the program (the second parameter: its handle): 1 when its
    // font is a fixed-pitch face the system has, 0 when not, -1 for no such
    // window. Asked of the program itself: another process cannot read it.
    FixedPitchFont = 14,
    // The program's message box shown now: its picture (1 question,
    // 2 information, 3 exclamation, 4 stop; 0 for none, or no box), and a
    // global atom holding its text from the offset in the argument, at most
    // 255 characters (0 when no box is shown or the text ends before the
    // offset); the caller deletes the atom.
    MessageIcon = 15,
    MessageText = 16,
    TitleAccent = 17,   // 1 when the accent line under the page title shows
    // Steps of the start still waiting for the window to be idle (the tool
    // modules, then the windows of the pages not shown yet); asking does not
    // run them, as every other question does.
    StartStepsLeft = 18,
    // A control of the main window named by the global atom in the argument:
    // a global atom holding its caption (a label's text; 0 when it is empty
    // or there is no such control); the caller deletes the atom.
    ControlCaption = 19,
};
enum TShownFlags : LRESULT {
    sfBack = 1,
    sfNext = 2,
    sfQuickNav = 4,
    sfStatistics = 8,
    sfBevel0 = 16,   // then one bit per area, in kAreas order
};

} // namespace kvn
