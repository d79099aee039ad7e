// The startup entries on scratch Run keys (two keys standing for the two
// registry views of each location) and sandbox Startup folders.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "core/Handles.h"
#include "core/ShellHandles.h"
#include "core/Strings.h"
#include "logic/Startup/Shortcuts.h"
#include "logic/Startup/StartupEntries.h"
#include "support/TestSupport.h"

using namespace kvn;
using L = TStartupLocation;

namespace {

// Run values and shortcut command lines show a target that holds spaces inside double quotes, so
// the expected texts are built with this helper.
std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// Each test gets a fresh scratch registry key and scratch folder; places_ points the two Run
// locations at four subkeys of that key and the two Startup locations at two made folders, and
// program_ is a copy of the helper executable, so it is a real file that counts as startable.
class StartupEntries : public ::testing::Test {
protected:
    // The body runs after key_, dir_ and program_ are built in declaration order, so dir_ can
    // already make folders and program_ already holds its path; passing FALSE to CopyFileW lets
    // the copy overwrite an existing file.
    StartupEntries() {
        places_.runKeys[0] = {Spot(L"User64"), Spot(L"User32")};
        places_.runKeys[1] = {Spot(L"Machine64"), Spot(L"Machine32")};
        places_.commonStartupFolder = dir_.mkdir(L"Common Startup");
        places_.userStartupFolder = dir_.mkdir(L"User Startup");
        ::CopyFileW(kvtest::HelperExe().c_str(), program_.c_str(), FALSE);
    }
    // The fields are root, path, view and text; a view of 0 adds no WOW64 flag, so both "views" of
    // a location are just two plain subkeys, and text is what the list reports as locationText,
    // e.g. "HKCU\\User64".
    TRunKeySpot Spot(const std::wstring& name) const {
        return {HKEY_CURRENT_USER, key_.subkey() + L"\\" + name, 0, L"HKCU\\" + name};
    }
    // Gives the subkey under HKEY_CURRENT_USER, so the test can read and write the registry
    // directly, past the manager.
    std::wstring Path(const std::wstring& spot) const { return key_.subkey() + L"\\" + spot; }
    // The key is made when missing, and the size counts the terminating null: "abc" is written as
    // (3 + 1) * 2 = 8 bytes; ASSERT_EQ inside a void helper only leaves the helper, it does not
    // end the test.
    void SetValue(const std::wstring& spot, const std::wstring& name, const std::wstring& text,
                  DWORD type = REG_SZ) const {
        kv::RegKey k;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, Path(spot).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                    k.put(), nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExW(k.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    // The value's text, or "<none>".
    std::wstring Value(const std::wstring& spot, const std::wstring& name) const {
        wchar_t buf[1024] = {};
        DWORD bytes = sizeof buf;
        if (::RegGetValueW(HKEY_CURRENT_USER, Path(spot).c_str(), name.c_str(), RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                           nullptr, buf, &bytes) != ERROR_SUCCESS)
            return L"<none>";
        return buf;
    }
    // A shortcut's arguments exactly as stored.
    static std::wstring StoredArguments(const std::wstring& lnk) {
        // Loads the .lnk through the shell link object itself, so the test sees the raw arguments
        // without the quoting the list adds; if any step fails, args stays zero-filled and an
        // empty string comes back.
        kv::OleInitScope ole;
        kv::ComPtr<IShellLinkW> link;
        kv::ComPtr<IPersistFile> file;
        wchar_t args[1024] = {};
        if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                         link.put_void())) &&
            SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.put_void())) &&
            SUCCEEDED(file->Load(lnk.c_str(), STGM_READ)))
            link->GetArguments(args, 1024);
        return args;
    }
    const TStartupEntry* Find(const std::vector<TStartupEntry>& list, const std::wstring& name) const {
        for (const TStartupEntry& e : list)
            if (e.name == name) return &e;
        return nullptr;
    }

    kvtest::ScratchKey key_;
    kvtest::ScratchDir dir_;
    // dir_ is declared before this member, so it already exists when the path is built.
    std::wstring program_ = dir_ / L"prog.exe";
    TStartupPlaces places_;
};

} // namespace

TEST_F(StartupEntries, ListsTheFourLocationsInOrderWithTheirValidity) {
    // A REG_DWORD value in a listed key, to check that a value that is not text is not listed.
    const DWORD number = 7;
    kv::RegKey k;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, Path(L"User64").c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, k.put(),
                      nullptr);
    ::RegSetValueExW(k.get(), L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    SetValue(L"User64", L"Helper", Quoted(program_) + L" -x");
    SetValue(L"User32", L"Gone", dir_ / L"gone.exe");
    SetValue(L"Machine64", L"Machine", program_);
    SetValue(L"Machine32", L"Old", program_ + L" /old");
    ASSERT_TRUE(SetShortcutTarget(places_.commonStartupFolder + L"\\Shared.lnk", program_, L""));
    // The target does not exist, so this entry must list as not startable, and its "-min" argument
    // is shown quoted.
    ASSERT_TRUE(SetShortcutTarget(places_.userStartupFolder + L"\\Mine.lnk", dir_ / L"gone.exe", L"-min"));
    // A file that is not a shortcut in a Startup folder; the expected names hold no entry for it.
    dir_.write(L"User Startup\\notes.txt", "x");

    TStartupManager manager(places_);
    std::vector<TStartupEntry> list = manager.List();
    std::vector<std::wstring> names;
    for (const TStartupEntry& e : list) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Helper", L"Gone", L"Machine", L"Old", L"Shared", L"Mine"}))
        << "a value that is not text is passed over";
    // locationText is the spot's text for Run values and the folder path for shortcuts; the order
    // checked is User64, User32, Machine64, Machine32, the common folder, then the user folder.
    struct Expect {
        L location;
        std::wstring text;
        std::wstring commandLine;
        bool startable;
    } expected[] = {
        {L::UserRun, L"HKCU\\User64", Quoted(program_) + L" -x", true},
        {L::UserRun, L"HKCU\\User32", dir_ / L"gone.exe", false},
        {L::MachineRun, L"HKCU\\Machine64", program_, true},
        {L::MachineRun, L"HKCU\\Machine32", program_ + L" /old", true},
        {L::CommonStartup, places_.commonStartupFolder, Quoted(program_), true},
        {L::UserStartup, places_.userStartupFolder, Quoted(dir_ / L"gone.exe") + L" \"-min\"", false},
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].location, expected[i].location) << i;
        EXPECT_EQ(list[i].locationText, expected[i].text) << i;
        EXPECT_EQ(list[i].commandLine, expected[i].commandLine) << i;
        EXPECT_EQ(list[i].startable, expected[i].startable) << i;
    }

    int asked = 0;
    // The predicate returns true on its first two calls and false from the third, and the list
    // then holds two entries, so a false answer stops the listing.
    EXPECT_EQ(manager.List([&] { return ++asked <= 2; }).size(), 2u) << "a stop ends the list";
}

// The Run subkeys do not exist yet, the user folder is empty, and the common folder path is blank;
// none of these is an error, and the list is simply empty.
TEST_F(StartupEntries, EmptyPlacesGiveAnEmptyList) {
    places_.commonStartupFolder.clear();
    EXPECT_TRUE(TStartupManager(places_).List().empty());
}

// Both views point at the same subkey, so one value is found twice but merged into one entry whose
// spots field is 3; deleting that entry removes the value, and a second delete of it fails.
TEST_F(StartupEntries, OneKeySeenThroughBothViewsIsOneEntry) {
    places_.runKeys[0] = {Spot(L"Shared"), Spot(L"Shared")};
    SetValue(L"Shared", L"Both", program_);
    TStartupManager manager(places_);
    std::vector<TStartupEntry> list = manager.List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].spots, 3u);
    EXPECT_EQ(manager.Delete(list[0]), TStartupChange::Done);
    EXPECT_EQ(Value(L"Shared", L"Both"), L"<none>");
    EXPECT_EQ(manager.Delete(list[0]), TStartupChange::Failed) << "nothing was there to delete";
}

// An added value goes only into the first view, replacing a value of the same name; an edit or a
// delete works in the view where the value was found and never touches the other view.
TEST_F(StartupEntries, RunValuesAddEditDeleteInTheViewThatHoldsThem) {
    TStartupManager manager(places_);
    // Added into the first view; the key is made when missing.
    ASSERT_EQ(manager.Add(L"Keel", program_ + L" -a", L::UserRun), TStartupChange::Done);
    EXPECT_EQ(Value(L"User64", L"Keel"), program_ + L" -a");
    EXPECT_EQ(Value(L"User32", L"Keel"), L"<none>");
    // An existing value of that name is replaced: one entry.
    ASSERT_EQ(manager.Add(L"Keel", program_ + L" -b", L::UserRun), TStartupChange::Done);
    // The second view's own entry is edited and deleted there.
    SetValue(L"Machine32", L"Old", program_, REG_EXPAND_SZ);
    std::vector<TStartupEntry> list = manager.List();
    ASSERT_EQ(list.size(), 2u);
    // Copies, so that later List calls do not disturb the entries being edited.
    const TStartupEntry keel = list[0], old = list[1];
    EXPECT_EQ(keel.commandLine, program_ + L" -b");
    EXPECT_EQ(old.locationText, L"HKCU\\Machine32");

    // Editing with the shown text changes nothing; a command line that is all blanks is refused
    // before anything is written.
    EXPECT_EQ(manager.Edit(old, old.commandLine), TStartupChange::Unchanged);
    EXPECT_EQ(manager.Edit(old, L"  "), TStartupChange::EmptyCommand);
    ASSERT_EQ(manager.Edit(old, program_ + L" /new"), TStartupChange::Done);
    EXPECT_EQ(Value(L"Machine32", L"Old"), program_ + L" /new");
    EXPECT_EQ(Value(L"Machine64", L"Old"), L"<none>");
    EXPECT_TRUE(manager.List()[1].expandable) << "an expandable value stays expandable";

    EXPECT_EQ(manager.Delete(old), TStartupChange::Done);
    EXPECT_EQ(manager.Delete(keel), TStartupChange::Done);
    EXPECT_TRUE(manager.List().empty());
}

// The line typed at Add is split into target and "-min -x"; the list then shows the arguments
// quoted as one, so an edit that returns that same shown text must be Unchanged, or the shortcut
// would be rewritten with "\"-min -x\"" as a single argument.
TEST_F(StartupEntries, ShortcutsAddEditDeleteAndAnUnchangedEditKeepsTheArguments) {
    TStartupManager manager(places_);
    const std::wstring lnk = places_.userStartupFolder + L"\\Tool.lnk";
    ASSERT_EQ(manager.Add(L"Tool", Quoted(program_) + L" -min -x", L::UserStartup), TStartupChange::Done);
    EXPECT_EQ(StoredArguments(lnk), L"-min -x");
    std::vector<TStartupEntry> list = manager.List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].commandLine, Quoted(program_) + L" \"-min -x\"");
    EXPECT_TRUE(list[0].startable);

    EXPECT_EQ(manager.Edit(list[0], list[0].commandLine), TStartupChange::Unchanged);
    EXPECT_EQ(StoredArguments(lnk), L"-min -x") << "still two arguments";
    ASSERT_EQ(manager.Edit(list[0], Quoted(program_) + L" -max"), TStartupChange::Done);
    EXPECT_EQ(StoredArguments(lnk), L"-max");

    EXPECT_EQ(manager.Delete(list[0]), TStartupChange::Done);
    EXPECT_FALSE(kvtest::PathExists(lnk));
    // Once the file is gone, both delete and edit report Failed, and the edit must not recreate
    // the shortcut.
    EXPECT_EQ(manager.Delete(list[0]), TStartupChange::Failed);
    EXPECT_EQ(manager.Edit(list[0], program_), TStartupChange::Failed) << "an edit brings nothing back";
    EXPECT_FALSE(kvtest::PathExists(lnk));

    places_.commonStartupFolder.clear();
    // A Startup location whose folder path is blank gives NoPlace rather than a write.
    EXPECT_EQ(TStartupManager(places_).Add(L"Tool", program_, L::CommonStartup), TStartupChange::NoPlace);
}

// "C:\\Tools\\app.exe /x" typed as it is: a shortcut to the program with
// its argument, not to a file named "app.exe \\x".
TEST_F(StartupEntries, AnUnquotedLineWithArgumentsMakesAShortcutToTheProgram) {
    TStartupManager manager(places_);
    // program_ is a real file, so the unquoted line splits into that file and "/x" instead of
    // becoming one target that names no file.
    ASSERT_EQ(manager.Add(L"Tool", program_ + L" /x", L::UserStartup), TStartupChange::Done);
    EXPECT_EQ(StoredArguments(places_.userStartupFolder + L"\\Tool.lnk"), L"/x");
    const std::vector<TStartupEntry> list = manager.List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].startable) << kv::WideToUtf8(list[0].commandLine);
}

// The names go into both folders and through CheckStartupName for a Run key; a folder refuses all
// of them, while a Run key refuses only the blank ones.
TEST_F(StartupEntries, RefusedNamesWriteNothing) {
    struct Case {
        const wchar_t* name;
        bool runKeyTakesIt;
    } cases[] = {
        {L"", false},      {L"   ", false},       {L"..", true},        {L".", true},
        {L"..\\up", true}, {L"a\\b", true},       {L"a/b", true},       {L"C:evil", true},
        {L"x*y", true},    {L"what?", true},      {L"a\"b", true},      {L"a|b", true},
        {L"tab\there", true},
    };
    TStartupManager manager(places_);
    for (const Case& c : cases) {
        for (L folder : {L::CommonStartup, L::UserStartup})
            EXPECT_EQ(manager.Add(c.name, program_, folder), TStartupChange::BadName) << kv::WideToAnsi(c.name);
        EXPECT_EQ(CheckStartupName(c.name, L::UserRun),
                  c.runKeyTakesIt ? TStartupChange::Done : TStartupChange::BadName)
            << kv::WideToAnsi(c.name);
    }
    // An empty name would be the key's unnamed value, so a Run key refuses it too; the check below
    // confirms no unnamed value was written.
    EXPECT_EQ(manager.Add(L"", program_, L::MachineRun), TStartupChange::BadName) << "no unnamed value";
    EXPECT_EQ(manager.Add(L"Fine", L" ", L::UserStartup), TStartupChange::EmptyCommand);
    EXPECT_EQ(Value(L"Machine64", L""), L"<none>");
    for (const wchar_t* folder : {L"Common Startup\\*", L"User Startup\\*", L"*.lnk"}) {
        WIN32_FIND_DATAW data;
        kv::FindHandle find(::FindFirstFileW((dir_ / folder).c_str(), &data));
        int files = 0;
        if (find)
            do {
                if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
            } while (::FindNextFileW(find.get(), &data));
        EXPECT_EQ(files, 0) << kv::WideToAnsi(folder);
    }
    // Spaces and dots inside an ordinary name are allowed.
    EXPECT_EQ(CheckStartupName(L"My Tool 2.0", L::UserStartup), TStartupChange::Done);
}

TEST_F(StartupEntries, ExpandableValuesAreJudgedExpanded) {
    ::SetEnvironmentVariableW(L"KVTEST_STARTUP_DIR", dir_.path().c_str());
    SetValue(L"User64", L"Expanded", L"%KVTEST_STARTUP_DIR%prog.exe -x", REG_EXPAND_SZ);
    // The same text stored as REG_SZ is not expanded, so its target names no file and it is not
    // startable.
    SetValue(L"User64", L"Literal", L"%KVTEST_STARTUP_DIR%prog.exe -x");
    std::vector<TStartupEntry> list = TStartupManager(places_).List();
    ::SetEnvironmentVariableW(L"KVTEST_STARTUP_DIR", nullptr);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].commandLine, L"%KVTEST_STARTUP_DIR%prog.exe -x") << "shown as stored";
    EXPECT_TRUE(list[0].startable);
    EXPECT_FALSE(list[1].startable);
}

// System places give each location a 64-bit view and then a 32-bit view of the same Run path,
// under HKEY_CURRENT_USER for the user and HKEY_LOCAL_MACHINE for the machine, and the text spells
// the root out in full.
TEST(StartupPlaces, BothViewsOfBothRunKeys) {
    TStartupPlaces places = TStartupPlaces::System();
    for (const auto& spots : places.runKeys) {
        ASSERT_EQ(spots.size(), 2u);
        EXPECT_EQ(spots[0].view, REGSAM{KEY_WOW64_64KEY});
        EXPECT_EQ(spots[1].view, REGSAM{KEY_WOW64_32KEY});
        for (const TRunKeySpot& s : spots) EXPECT_EQ(s.path, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    }
    EXPECT_EQ(places.runKeys[0][0].root, HKEY_CURRENT_USER);
    EXPECT_EQ(places.runKeys[1][0].root, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(places.runKeys[1][0].text, L"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
}
