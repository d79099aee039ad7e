/*
 * Tests the recursive folder walker by building small trees in scratch folders and recording what
 * its callbacks receive. Recorder turns the file, enter and leave callbacks into "F", "E" and "L"
 * strings, so tests can compare both content and relative order. HandleCount is compared before
 * and after a walk that was stopped or failed, to show every listing was closed. Other tests cover
 * Stop set from a handler or from the message pump, a nested Search, an over-long folder, a
 * junction, and how the TreeRow item is passed down and climbed back through ParentOf.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Handles.h"
#include "core/TreeSearchEngine.h"
#include "support/TestSupport.h"

using kv::TreeRow;
using kv::TTreeSearchEngine;

namespace {

// Records every event as "F|E|L <folder><name>".
struct Recorder {
    // Kept in arrival order: sorted() compares content regardless of order, and indexOf checks
    // order.
    std::vector<std::wstring> events;
    // Stays true only if every event's folder ended in a backslash.
    bool foldersEndInBackslash = true;

    // Overwrites all three handlers, so attaching a second Recorder cuts off the first; the first
    // test relies on this to give each Search its own record.
    void attach(TTreeSearchEngine& engine) {
        engine.OnFileFound = [this](const std::wstring& folder, const std::wstring& name, TreeRow&,
                                    WIN32_FIND_DATAW) { add(L"F ", folder, name); };
        engine.OnEnterDirectory = [this](TreeRow&, const std::wstring& folder, const std::wstring& name,
                                         WIN32_FIND_DATAW) { add(L"E ", folder, name); };
        engine.OnLeaveDirectory = [this](const std::wstring& folder, const std::wstring& name, TreeRow&,
                                         WIN32_FIND_DATAW) { add(L"L ", folder, name); };
    }
    void add(const wchar_t* kind, const std::wstring& folder, const std::wstring& name) {
        if (folder.empty() || folder.back() != L'\\') foldersEndInBackslash = false;
        events.push_back(kind + folder + name);
    }
    std::vector<std::wstring> sorted() const {
        auto s = events;
        std::sort(s.begin(), s.end());
        return s;
    }
    // Gives events.size() for an absent event, so tests assert absence with EXPECT_EQ against
    // size() and presence or order with EXPECT_LT.
    size_t indexOf(const std::wstring& e) const {
        return static_cast<size_t>(std::find(events.begin(), events.end(), e) - events.begin());
    }
};

// Counts the handles this process has open; a count that matches before and after a walk means no
// find handle was left open.
DWORD HandleCount() {
    DWORD n = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &n);
    return n;
}

// sub\deep\c.txt, sub\b.txt, a.txt, empty\ below the scratch folder.
void MakeTree(const kvtest::ScratchDir& dir) {
    dir.write(L"a.txt", "a");
    dir.write(L"sub\\b.txt", "b");
    dir.write(L"sub\\deep\\c.txt", "c");
    dir.mkdir(L"empty");
}

} // namespace

TEST(TreeSearchEngine, WalksDepthFirstAndFolderFormDoesNotMatter) {
    kvtest::ScratchDir dir;
    MakeTree(dir);
    const std::wstring& root = dir.path();

    TTreeSearchEngine engine;
    Recorder with, without;
    with.attach(engine);
    // The same tree is walked twice, the second time with the root's trailing backslash cut off,
    // and both records must match.
    engine.Search(root, nullptr, true);
    without.attach(engine);
    engine.Search(root.substr(0, root.size() - 1), nullptr, true);

    EXPECT_EQ(with.events, without.events);
    EXPECT_TRUE(with.foldersEndInBackslash);
    // Each entry joins folder and name, so enter events show a subfolder without a trailing
    // backslash, while leave events show it with one.
    const std::vector<std::wstring> expected = {
        L"E " + root + L"empty",      L"E " + root + L"sub",           L"E " + root + L"sub\\deep",
        L"F " + root + L"a.txt",      L"F " + root + L"sub\\b.txt",    L"F " + root + L"sub\\deep\\c.txt",
        L"L " + root + L"empty\\",    L"L " + root + L"sub\\",         L"L " + root + L"sub\\deep\\",
    };
    EXPECT_EQ(with.sorted(), expected);   // no "." or ".." anywhere
    // Each subfolder is walked whole between its enter and leave events.
    EXPECT_LT(with.indexOf(L"E " + root + L"sub"), with.indexOf(L"F " + root + L"sub\\deep\\c.txt"));
    EXPECT_LT(with.indexOf(L"L " + root + L"sub\\deep\\"), with.indexOf(L"L " + root + L"sub\\"));
    EXPECT_LT(with.indexOf(L"F " + root + L"sub\\deep\\c.txt"), with.indexOf(L"L " + root + L"sub\\deep\\"));
    EXPECT_FALSE(engine.Busy());
    EXPECT_FALSE(engine.Stop);
}

TEST(TreeSearchEngine, NonRecursiveReportsOnlyDirectFiles) {
    kvtest::ScratchDir dir;
    MakeTree(dir);
    TTreeSearchEngine engine;
    Recorder rec;
    rec.attach(engine);
    // Non-recursive mode gives no enter or leave events, and files in subfolders are absent.
    engine.Search(dir.path(), nullptr, false);
    EXPECT_EQ(rec.events, std::vector<std::wstring>{L"F " + dir.path() + L"a.txt"});
}

TEST(TreeSearchEngine, EmptyOrMissingFolderGivesNoEvents) {
    kvtest::ScratchDir dir;
    dir.mkdir(L"empty");
    // The cases are an empty string, an existing empty folder without a trailing backslash, and a
    // missing folder with one.
    for (const std::wstring& folder : {std::wstring(), dir / L"empty", dir / L"missing\\"}) {
        TTreeSearchEngine engine;
        Recorder rec;
        rec.attach(engine);
        engine.Search(folder, nullptr, true);
        EXPECT_TRUE(rec.events.empty()) << folder;
        EXPECT_FALSE(engine.Stop);
    }
}

TEST(TreeSearchEngine, StopFromHandlerEndsWalkWithoutLeaveEvents) {
    kvtest::ScratchDir dir;
    MakeTree(dir);
    dir.write(L"sub\\deep\\d.txt", "d");
    TTreeSearchEngine engine;
    Recorder rec;
    rec.attach(engine);
    // Keeps the recorder's handler so the wrapper still records each file before it may set Stop.
    auto record = engine.OnFileFound;
    engine.OnFileFound = [&](const std::wstring& folder, const std::wstring& name, TreeRow& item,
                             WIN32_FIND_DATAW fd) {
        record(folder, name, item, fd);
        // sub\deep now holds c.txt and d.txt, so if the stop is honoured only the first file found
        // there is reported.
        if (folder == dir / L"sub\\deep\\") engine.Stop = true;
    };
    const DWORD handlesBefore = HandleCount();
    engine.Search(dir.path(), nullptr, true);

    ASSERT_FALSE(rec.events.empty());
    // rfind with position 0 tests a prefix: the last event must be a file inside sub\deep.
    EXPECT_EQ(rec.events.back().rfind(L"F " + dir.path() + L"sub\\deep\\", 0), 0u) << "nothing after the stop";
    for (const wchar_t* unwound : {L"sub\\", L"sub\\deep\\"})   // no leave for the folders unwound
        EXPECT_EQ(rec.indexOf(L"L " + dir.path() + unwound), rec.events.size()) << unwound;
    EXPECT_TRUE(engine.Stop);
    EXPECT_FALSE(engine.Busy());
    // The walk ended inside two open subfolders, yet the handle count matches.
    EXPECT_EQ(HandleCount(), handlesBefore) << "every listing closed";
}

TEST(TreeSearchEngine, MessagePumpRunsOncePerFolderAndCanStop) {
    kvtest::ScratchDir dir;
    MakeTree(dir);
    TTreeSearchEngine engine;
    Recorder rec;
    rec.attach(engine);
    int pumps = 0;
    engine.ProcessMessages = [&] { ++pumps; };
    engine.Search(dir.path(), nullptr, true);
    EXPECT_EQ(pumps, 4);   // root, empty, sub, sub\deep

    // A Stop button clicked while messages are processed ends the walk there.
    rec.events.clear();
    // The pump for the root runs before any event is raised, so stopping there leaves the record
    // empty.
    engine.ProcessMessages = [&] { engine.Stop = true; };
    engine.Search(dir.path(), nullptr, true);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(engine.Stop);
}

TEST(TreeSearchEngine, SecondSearchDuringWalkIsIgnored) {
    kvtest::ScratchDir dir;
    MakeTree(dir);
    TTreeSearchEngine engine;
    int files = 0;
    bool busyInside = false;
    engine.OnFileFound = [&](const std::wstring&, const std::wstring&, TreeRow&, WIN32_FIND_DATAW) {
        ++files;
        // Busy is read inside the handler to show the engine counts itself as walking while
        // callbacks run.
        busyInside = engine.Busy();
        engine.Stop = true;
        engine.Search(dir.path(), nullptr, true);   // would clear Stop and walk again
    };
    engine.Search(dir.path(), nullptr, true);
    // One file means the nested Search returned at once, without clearing Stop and without
    // walking.
    EXPECT_EQ(files, 1);
    EXPECT_TRUE(busyInside);
    EXPECT_TRUE(engine.Stop);
}

TEST(TreeSearchEngine, HandlerErrorPassesOutAndResetsTheEngine) {
    kvtest::ScratchDir dir;
    MakeTree(dir);
    TTreeSearchEngine engine;
    engine.OnFileFound = [&](const std::wstring& folder, const std::wstring&, TreeRow&, WIN32_FIND_DATAW) {
        // Throws while sub and sub\deep are both open, so two levels must unwind.
        if (folder == dir / L"sub\\deep\\") throw std::runtime_error("handler failed");
    };
    const DWORD handlesBefore = HandleCount();
    EXPECT_THROW(engine.Search(dir.path(), nullptr, true), std::runtime_error);
    EXPECT_FALSE(engine.Busy());
    EXPECT_EQ(HandleCount(), handlesBefore) << "every listing closed";

    Recorder rec;
    rec.attach(engine);
    engine.Search(dir.path(), nullptr, true);
    // Nine events are the full walk of MakeTree (three enters, three files, three leaves), so the
    // failed walk left no state that changes the next one.
    EXPECT_EQ(rec.events.size(), 9u);
}

TEST(TreeSearchEngine, FolderWithTooLongPatternIsSkippedSiblingsWalked) {
    kvtest::ScratchDir dir;
    dir.write(L"before.txt", "x");
    // A folder whose path plus "\*.*" passes 255 characters; made through the
    // long-path form, which the walk itself does not use.
    const std::wstring longDir = dir.path() + std::wstring(253 - dir.path().size(), L'd');
    const std::wstring longFile = longDir + L"\\inside.txt";
    ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + longDir).c_str(), nullptr));
    kvtest::WriteFileBytes(L"\\\\?\\" + longFile, "x");
    // By name, before.txt sorts ahead of the run of 'd's and zz sorts after it, so these files sit
    // on either side of the skipped folder.
    dir.write(L"zz\\after.txt", "x");

    TTreeSearchEngine engine;
    Recorder rec;
    rec.attach(engine);
    engine.Search(dir.path(), nullptr, true);
    ::DeleteFileW((L"\\\\?\\" + longFile).c_str());
    ::RemoveDirectoryW((L"\\\\?\\" + longDir).c_str());

    EXPECT_LT(rec.indexOf(L"F " + dir.path() + L"before.txt"), rec.events.size());
    EXPECT_LT(rec.indexOf(L"F " + dir.path() + L"zz\\after.txt"), rec.events.size());
    // Nothing inside the long folder is reported.
    EXPECT_EQ(rec.indexOf(L"F " + longFile), rec.events.size());
    EXPECT_FALSE(engine.Stop);
}

namespace {
// Mount-point reparse data (the layout the file system expects for a junction).
bool IsReparseFolder(const std::wstring& path) {
    // Needs both the directory and reparse-point bits; a missing path gives
    // INVALID_FILE_ATTRIBUTES and false.
    DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}
} // namespace

TEST(TreeSearchEngine, JunctionIsNeitherWalkedNorReported) {
    kvtest::ScratchDir dir;
    const std::wstring outside = dir.mkdir(L"outside");
    dir.write(L"outside\\victim.txt", "x");
    dir.write(L"tree\\own.txt", "x");
    const std::wstring link = dir / L"tree\\link";
    // Skips when the link cannot be made or did not come out as a reparse folder.
    if (!kvtest::MakeDirLink(link, outside) || !IsReparseFolder(link))
        GTEST_SKIP() << "this system cannot create a folder link here (error " << ::GetLastError() << ")";
    // Proves the link resolves, so the single event expected below shows the walk skipped it
    // rather than finding nothing through it.
    ASSERT_TRUE(kvtest::PathExists(link + L"\\victim.txt")) << "the link leads to the outside folder";

    TTreeSearchEngine engine;
    Recorder rec;
    rec.attach(engine);
    engine.Search(dir / L"tree", nullptr, true);
    // No enter event for link and no victim.txt: the junction is neither entered nor reported.
    EXPECT_EQ(rec.events, std::vector<std::wstring>{L"F " + dir.path() + L"tree\\own.txt"});
}

namespace {
// Tree node given to the engine as a TreeRow; ParentOf casts it back and follows parent.
struct Row {
    Row* parent;
    std::wstring name;
};
} // namespace

TEST(TreeSearchEngine, TreeRowsFollowEnterAndLeave) {
    kvtest::ScratchDir dir;
    MakeTree(dir);
    std::vector<std::unique_ptr<Row>> rows;
    Row top{nullptr, L"top"};
    TTreeSearchEngine engine;
    // The engine uses this to climb back up after leaving a folder.
    engine.ParentOf = [](TreeRow r) -> TreeRow { return static_cast<Row*>(r)->parent; };
    std::vector<std::wstring> placed;   // "file in row"
    engine.OnEnterDirectory = [&](TreeRow& item, const std::wstring&, const std::wstring& name, WIN32_FIND_DATAW) {
        // A new row for the folder is put in item, so files found inside get it; rows owns the
        // rows beyond the walk.
        rows.push_back(std::make_unique<Row>(Row{static_cast<Row*>(item), name}));
        item = rows.back().get();
    };
    engine.OnFileFound = [&](const std::wstring&, const std::wstring& name, TreeRow& item, WIN32_FIND_DATAW) {
        placed.push_back(name + L" in " + static_cast<Row*>(item)->name);
    };
    engine.Search(dir.path(), &top, true);
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, (std::vector<std::wstring>{L"a.txt in top", L"b.txt in sub", L"c.txt in deep"}));

    // Without a handler that adds rows, Item climbs one level per left
    // subfolder and never above a top-level row.
    Row child{&top, L"child"};
    engine.OnEnterDirectory = nullptr;
    std::vector<std::wstring> seen;
    engine.OnLeaveDirectory = [&](const std::wstring&, const std::wstring&, TreeRow& item, WIN32_FIND_DATAW) {
        seen.push_back(static_cast<Row*>(item)->name);
    };
    kvtest::ScratchDir flat(L"flat");
    flat.mkdir(L"one");
    flat.mkdir(L"two");
    // Trace: leaving one reports child and then Item climbs to top; leaving two reports top, and
    // top's parent is null, so Item stays there.
    engine.Search(flat.path(), &child, true);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"child", L"top"}));
}
