/*
 * Checks that the shell property and verb helpers report failure, without showing anything, when
 * given a path that does not resolve, items whose attributes lack SFGAO_HASPROPSHEET or that come
 * without their folder, or a null menu argument.
 */
#include <gtest/gtest.h>

#include "core/Handles.h"
#include "ui/ItemProp.h"
#include "core/ShellHandles.h"
#include "support/TestSupport.h"

using namespace kv;

// Only paths that show nothing: a sheet or a menu would wait for a user.

TEST(ItemProp, PropertiesOfAMissingPathFail) {
    kvtest::ScratchDir dir;
    EXPECT_FALSE(ShowShellProperties(dir / L"missing.txt", nullptr));
    EXPECT_FALSE(ShowShellProperties(dir / L"no such folder\\file.txt", nullptr));
    // A wildcard that matches no file fails just like a plain missing name.
    EXPECT_FALSE(ShowShellProperties(dir / L"*.nomatch", nullptr));
    EXPECT_FALSE(ShowShellProperties(L"", nullptr));
}

TEST(ItemProp, PropertiesNeedThePropertySheetAttribute) {
    // Caller-given items whose attributes lack SFGAO_HASPROPSHEET get no sheet.
    kvtest::ScratchDir dir;
    dir.write(L"a.txt", "x");
    OleInitScope ole;
    ComPtr<IShellFolder> desktop;
    ASSERT_HRESULT_SUCCEEDED(::SHGetDesktopFolder(desktop.put()));
    std::wstring folderPath = dir.path();
    ITEMIDLIST* raw = nullptr;
    // The scratch folder is parsed from the desktop and bound to its own IShellFolder, so the file
    // parses relative to it as a one-level child ID.
    ASSERT_HRESULT_SUCCEEDED(desktop->ParseDisplayName(nullptr, nullptr, folderPath.data(), nullptr, &raw, nullptr));
    UniquePidl folderPidl(raw);
    ComPtr<IShellFolder> folder;
    ASSERT_HRESULT_SUCCEEDED(desktop->BindToObject(folderPidl.get(), nullptr, IID_IShellFolder, folder.put_void()));
    std::wstring name = L"a.txt";
    ASSERT_HRESULT_SUCCEEDED(folder->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &raw, nullptr));
    UniquePidl item(raw);

    PCUITEMID_CHILD items[] = {item.get()};
    // The attribute mask here is 0, so even this real, parsed file gets no sheet.
    EXPECT_FALSE(InvokeShellVerb(L"", folder.get(), items, 0, ShellVerbMode::Properties, L"", nullptr, POINT{}, 1));
    // A caller list without its folder is refused rather than used.
    EXPECT_FALSE(InvokeShellVerb(L"", nullptr, items, SFGAO_HASPROPSHEET, ShellVerbMode::Properties, L"", nullptr,
                                 POINT{}, 1));
}

TEST(ItemProp, NoMenuIsNoSuccess) {
    ShellVerbSettings settings;
    settings.mode = ShellVerbMode::Verb;
    settings.verb = L"open";
    // With a null first argument the call reports false, although it has the property-sheet
    // attribute and a verb.
    EXPECT_FALSE(ShowShellVerbMenu(nullptr, SFGAO_HASPROPSHEET, false, settings));
}
