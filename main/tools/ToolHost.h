#pragma once
// The window side of a tool and what it may use of the main window. A tool
// module makes its controls on its pages from its own layout table, binds
// them into typed members once, and reaches the window only through this
// host: it never includes the main window's header.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logic/Navigation.h"

namespace kv::ui {
class TForm;
}

namespace kvn {

namespace report {
class TStatistics;
}
class TResultList;
class UserLists;

class TToolHost {
public:
    virtual ~TToolHost() = default;

    // The main window: owner of the tools' dialogs and the form every job
    // scope runs on.
    virtual kv::ui::TForm& Window() = 0;
    virtual void ShowPage(TPage page) = 0;
    virtual TPage ActivePage() const = 0;
    virtual TScanMode ScanMode() const = 0;
    virtual void SetScanMode(TScanMode mode) = 0;
    // The backup's source is the result page's ticked findings (see
    // TNavigationState::FromScanResults).
    virtual bool FromScanResults() const = 0;
    virtual void SetFromScanResults(bool on) = 0;
    // The work Next starts on the page of this action for this tool code.
    virtual void SetNextWork(TNextAction action, TScanMode mode, std::function<void()> run) = 0;

    virtual UserLists& Lists() = 0;
    // The result page's findings, filled by the scans, acted on by the
    // result actions.
    virtual TResultList& Results() = 0;
    // Folders no scan or cleaner may touch.
    virtual const std::vector<std::wstring>& ProtectedFolders() const = 0;
    // The folders the last file scan walked, as the file scans' module
    // answers them (SetScanRoots): the statistics page totals their drives.
    virtual std::vector<std::wstring> ScanRoots() const = 0;
    virtual void SetScanRoots(std::function<std::vector<std::wstring>()> roots) = 0;
    // What a tool removed (slot 1 to 6, `Add`) and what it changed
    // (`AddLogLine`), for the statistics and the activity report.
    virtual report::TStatistics& Statistics() = 0;
    // Work done a share at a time while the window is idle after the start,
    // until a share answers false; each share must be short.
    virtual void AddIdleWork(std::function<bool()> share) = 0;
};

// One tool module's window side, made once from its row of the tool table
// when the main window is built. The hooks run inside the window's set-up.
class TTool {
public:
    virtual ~TTool() = default;
    // The set-up's picture step; a picture that cannot be read leaves the
    // rest of the tool's group as designed.
    virtual void LoadPictures() {}
    // After the database is open: fill lists, load stored settings.
    virtual void Setup() {}
    // The tool's entry was clicked; ScanMode is already set. A tool whose
    // first page depends on its state shows it here.
    virtual void Enter(TScanMode) {}
    // The main notebook now shows this page.
    virtual void PageShown(TPage) {}
    // The user closes the main window (the end of the session does not come
    // here); no job runs any more.
    virtual void Closing() {}
};

using TToolFactory = std::unique_ptr<TTool> (*)(TToolHost& host);

} // namespace kvn
