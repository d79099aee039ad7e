// The shutdown manager and the system tweaks of the real kvn.exe, driven by
// clicks: a daily shutdown planned on the page is the work item's trigger;
// one tweak changed and applied changes that value and nothing else in the
// prefix's registry (which the test puts back afterwards).
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "KvnDriver.h"
#include "core/Strings.h"
#include "logic/Navigation.h"
#include "logic/Settings.h"
#include "logic/Shutdown/ShutdownTask.h"
#include "logic/Tweaks/TweakTable.h"

using namespace kvntest;
using kvn::TPage;

namespace {

// Client places (see main/MainLayout.cpp and the tools' layouts).
constexpr POINT kPage = kPageOrigin;
// Adds a page-relative offset to kPage, the origin of the page area in the main window's client
// coordinates.
POINT OnPage(int left, int top) { return {kPage.x + left, kPage.y + top}; }
// The tile's client point: the page origin 174,89, plus the tile's offset 292,56, plus 32 more
// into the tile.
constexpr POINT kSystemConfiguration = {174 + 292 + 32, 89 + 56 + 32};

// Pairs CoInitializeEx with CoUninitialize. ok_ is true for S_OK and S_FALSE, and both need the
// matching uninitialize call. A failure such as a different apartment already chosen on this
// thread leaves ok_ false, so nothing is undone.
class ComScope {
public:
    ComScope() { ok_ = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    ~ComScope() {
        if (ok_) ::CoUninitialize();
    }

private:
    bool ok_ = false;
};

// The scheduler service reads a work item just saved, and for that moment
// the file cannot be deleted: the deletion is tried again then.
HRESULT DeleteWorkItem(ITaskScheduler* scheduler) {
    // Retries only on a sharing violation, up to 50 more tries 50 ms apart (about 2.5 s). Any
    // other result, such as the item not existing, is returned at once.
    HRESULT hr = scheduler->Delete(kvn::shutdown::kWorkItemName);
    for (int i = 0; i < 50 && hr == HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION); ++i) {
        ::Sleep(50);
        hr = scheduler->Delete(kvn::shutdown::kWorkItemName);
    }
    return hr;
}

// COM must already be initialized on this thread, which is why ComScope is built first. If
// creation fails the returned pointer is empty, and the test asserts on that.
kv::ComPtr<ITaskScheduler> Scheduler() {
    kv::ComPtr<ITaskScheduler> s;
    ::CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler, s.put_void());
    return s;
}

// Every value of every key the tweaks use, by "root\key|name".
using TValues = std::map<std::wstring, std::pair<DWORD, std::vector<BYTE>>>;
// Each key that opens gets a bare "prefix" entry, so a key that appears or vanishes shows up as a
// difference as well as its values. A key that cannot be opened adds nothing.
TValues TweakValues() {
    TValues all;
    const auto dump = [&](kvn::tweaks::TRoot root, const wchar_t* key) {
        const kvn::tweaks::TRegPlace place = kvn::tweaks::PlaceOf({}, root, key);
        kv::RegKey k;
        if (::RegOpenKeyExW(place.root, key, 0, KEY_READ, k.put()) != ERROR_SUCCESS) return;
        const std::wstring prefix = std::to_wstring(static_cast<int>(root)) + L"\\" + key + L"|";
        all[prefix] = {};
        wchar_t name[1024];
        for (DWORD i = 0;; ++i) {
            DWORD n = 1024, type = 0, size = 0;
            // First pass with null data only learns the data size. The second call below reads the
            // bytes into a buffer of that size.
            if (::RegEnumValueW(k.get(), i, name, &n, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
            std::vector<BYTE> data(size);
            // The first call overwrote n with the name's length, so it is reset to the buffer's
            // capacity before the read.
            n = 1024;
            ::RegEnumValueW(k.get(), i, name, &n, nullptr, &type, data.data(), &size);
            all[prefix + name] = {type, data};
        }
    };
    for (const kvn::tweaks::TTweakRow& row : kvn::tweaks::TweakTable()) {
        // An empty key string is skipped, and a null fallbackKey is not dumped. Rows sharing a key
        // just rewrite the same entries.
        if (*row.key) dump(row.root, row.key);
        if (row.fallbackKey) dump(row.root, row.fallbackKey);
    }
    return all;
}

// Lists keys missing from b or whose type or bytes differ, then keys that exist only in b. Each
// changed key appears once: a's keys in map order, then b's extras.
std::vector<std::wstring> Differences(const TValues& a, const TValues& b) {
    std::vector<std::wstring> out;
    for (const auto& [k, v] : a)
        if (!b.contains(k) || b.at(k) != v) out.push_back(k);
    for (const auto& [k, v] : b)
        if (!a.contains(k)) out.push_back(k);
    return out;
}

} // namespace

TEST(KvnToolPages, DailyShutdownPlannedOnThePageIsTheWorkItemsTrigger) {
    ComScope com;
    kv::ComPtr<ITaskScheduler> scheduler = Scheduler();
    ASSERT_TRUE(scheduler);
    // Removes any work item left from an earlier run, so the Activate checks below prove that this
    // run made it. The result is ignored because a missing item is fine here.
    DeleteWorkItem(scheduler.get());
    ProgramFolder program;
    {
        // Scoped to this block, so the settings and work item are read only after the process
        // object is destroyed.
        KvnProcess kvn(program.path());
        ASSERT_TRUE(kvn.WaitMainWindow());
        kvn.ClickAt(kSystemConfiguration.x, kSystemConfiguration.y);
        const POINT shutdown = Tile(292, 40);
        kvn.ClickAt(shutdown.x, shutdown.y);
        ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::ShutdownManager));
        {
            // Opening the page made the work item: disabled, once, at noon.
            kv::ComPtr<ITask> item;
            ASSERT_EQ(scheduler->Activate(kvn::shutdown::kWorkItemName, IID_ITask,
                                          reinterpret_cast<IUnknown**>(item.put())),
                      S_OK);
        }
        const POINT enable = OnPage(24 + 8, 14 + 9);
        const POINT kind = OnPage(170 + 20, 50 + 10);
        const POINT hourUp = OnPage(170 + 41, 82 + 5);
        const POINT ok = OnPage(429 + 55, 383 + 11);
        kvn.ClickAt(enable.x, enable.y);
        kvn.KeyAt(kind.x, kind.y, VK_DOWN);   // once -> daily
        kvn.ClickAt(hourUp.x, hourUp.y);      // 12 -> 13
        kvn.ClickAt(ok.x, ok.y);
        EXPECT_TRUE(::IsWindowEnabled(kvn.MainWindow())) << "no message box: the work item was saved";
    }
    const std::wstring ini = kvn::SettingsPath(program.path());
    EXPECT_EQ(kvn::ReadIniString(ini, L"ShutdownManager", L"Enabled", L""), L"1");
    // Type 1 is daily, reached by one Down from once. The hour rose from the default 12 to 13.
    EXPECT_EQ(kvn::ReadIniString(ini, L"ShutdownManager", L"Type", L""), L"1");
    EXPECT_EQ(kvn::ReadIniString(ini, L"ShutdownManager", L"Hour", L""), L"13");

    kv::ComPtr<ITask> item;
    ASSERT_EQ(scheduler->Activate(kvn::shutdown::kWorkItemName, IID_ITask, reinterpret_cast<IUnknown**>(item.put())),
              S_OK);
    kv::ComPtr<ITaskTrigger> trigger;
    ASSERT_EQ(item->GetTrigger(0, trigger.put()), S_OK);
    TASK_TRIGGER t{};
    // The Task Scheduler 1.0 GetTrigger needs cbTriggerSize set before the call.
    t.cbTriggerSize = sizeof t;
    ASSERT_EQ(trigger->GetTrigger(&t), S_OK);
    EXPECT_EQ(t.TriggerType, TASK_TIME_TRIGGER_DAILY);
    EXPECT_EQ(t.Type.Daily.DaysInterval, 1);
    EXPECT_EQ(t.wStartHour, 13);
    EXPECT_EQ(t.wStartMinute, 0);
    // Zero flags mean TASK_TRIGGER_FLAG_DISABLED is not set.
    EXPECT_EQ(t.rgFlags, 0u) << "enabled";
    LPWSTR app = nullptr;
    ASSERT_EQ(item->GetApplicationName(&app), S_OK);
    EXPECT_TRUE(kv::SameText(app, program.path() + L"vexa.exe")) << kv::WideToAnsi(app);
    ::CoTaskMemFree(app);
    // Both interfaces are released before the work item is deleted.
    trigger.reset();
    item.reset();
    EXPECT_EQ(DeleteWorkItem(scheduler.get()), S_OK);
}

TEST(KvnToolPages, OneTweakChangedAndAppliedChangesOnlyItsValue) {
    // The Explorer page's instant refresh, switched on in the prefix first.
    const wchar_t* key = L"System\\CurrentControlSet\\Control\\Update";
    kv::RegKey update;
    DWORD made = 0;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, update.put(), &made),
              ERROR_SUCCESS);
    DWORD old = 0, type = 0, size = sizeof old;
    const bool hadValue = ::RegQueryValueExW(update.get(), L"UpdateMode", nullptr, &type,
                                             reinterpret_cast<BYTE*>(&old), &size) == ERROR_SUCCESS;
    // UpdateMode is set to 1 before the snapshot, so clicking the tick box turns it off. The one
    // expected change is then a DWORD 0.
    const DWORD on = 1;
    ASSERT_EQ(::RegSetValueExW(update.get(), L"UpdateMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), 4),
              ERROR_SUCCESS);
    const TValues before = TweakValues();

    ProgramFolder program;
    {
        KvnProcess kvn(program.path());
        ASSERT_TRUE(kvn.WaitMainWindow());
        kvn.ClickAt(kSystemConfiguration.x, kSystemConfiguration.y);
        const POINT tweaks = Tile(40, 150);
        kvn.ClickAt(tweaks.x, tweaks.y);
        ASSERT_EQ(kvn.Page(), kvn::PageIndex(TPage::SystemTweak));
        // Differences returns an empty list when the page only reads, which compares equal to the
        // empty vector.
        EXPECT_EQ(Differences(before, TweakValues()), std::vector<std::wstring>{}) << "opening the page writes nothing";
        const POINT refresh = OnPage(186 + 12 + 8, 30 + 72 + 9);
        const POINT ok = OnPage(38 + 55, 383 + 11);
        kvn.ClickAt(refresh.x, refresh.y);
        kvn.ClickAt(ok.x, ok.y);
        EXPECT_TRUE(::IsWindowEnabled(kvn.MainWindow())) << "no message box";
        EXPECT_EQ(kvn.Page(), kvn::PageIndex(TPage::SystemConfiguration));
    }
    const TValues after = TweakValues();
    const std::vector<std::wstring> changed = Differences(before, after);
    // Exactly one entry may change: any other write by the tweak page, or a created or removed
    // key, would add to the list.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_TRUE(changed[0].ends_with(L"\\System\\CurrentControlSet\\Control\\Update|UpdateMode"))
        << kv::WideToAnsi(changed[0]);
    const auto& value = after.at(changed[0]);
    EXPECT_EQ(value.first, DWORD(REG_DWORD));
    EXPECT_EQ(value.second, (std::vector<BYTE>{0, 0, 0, 0}));

    // Put the prefix back as it was.
    if (hadValue) ::RegSetValueExW(update.get(), L"UpdateMode", 0, type, reinterpret_cast<const BYTE*>(&old), size);
    else ::RegDeleteValueW(update.get(), L"UpdateMode");
    update.reset();
    // The key is deleted only when RegCreateKeyExW reported that this test created it.
    if (made == REG_CREATED_NEW_KEY) ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, key);
}
