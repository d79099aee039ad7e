// The program killed in the middle of moving a file aside: a child copy of
// this test program moves one file into the store and is ended on the spot,
// before the run could confirm anything. The next start must still list the
// file and bring it back.
#include <gtest/gtest.h>

#include <string>

#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Recovery/RecoveryStore.h"
#include "logic/UserLists.h"
#include "support/TestSupport.h"

using namespace kvn::recovery;

namespace {

constexpr wchar_t kChildSwitch[] = L"--kv-recovery-child=";
constexpr UINT kChildKilled = 77;

std::wstring StoreOf(const std::wstring& dir) { return dir + L"Drive\\System Keelhaven Recycled\\"; }

// Runs before the tests when this program was started as the child.
int RunChildIfAsked() {
    const std::wstring line = ::GetCommandLineW();
    const size_t at = line.find(kChildSwitch);
    if (at == std::wstring::npos) return 0;
    const std::wstring dir = line.substr(at + std::wstring(kChildSwitch).size());
    kvn::UserLists lists;
    if (!lists.Open(dir + L"Data", dir + L"Recovery").ErrorText().empty()) ::ExitProcess(2);
    TStoreOptions options;
    options.StoreFolder = [dir](const std::wstring&) { return StoreOf(dir); };
    TRecoveryStore store(lists.RecoveryFiles, options);
    if (!store.MoveAside(dir + L"Work\\precious.dat").Moved) ::ExitProcess(3);
    ::TerminateProcess(::GetCurrentProcess(), kChildKilled);   // no clean-up of any kind
    return 0;
}
[[maybe_unused]] const int childRan = RunChildIfAsked();

} // namespace

TEST(RecoveryFault, AFileMovedByAKilledRunIsFoundAndRestoredAtTheNextStart) {
    kvtest::ScratchDir dir;
    dir.mkdir(L"Data");
    dir.mkdir(L"Recovery");
    std::string bytes;
    for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7);
    const std::wstring original = dir.write(L"Work\\precious.dat", bytes);

    wchar_t self[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=None " + kChildSwitch + dir.path();
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    kv::UniqueHandle process(pi.hProcess), thread(pi.hThread);
    ASSERT_EQ(::WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeProcess(process.get(), &code);
    ASSERT_EQ(code, kChildKilled);
    EXPECT_FALSE(kvtest::PathExists(original));

    // The next start.
    kvn::UserLists lists;
    ASSERT_EQ(lists.Open(dir / L"Data", dir / L"Recovery").ErrorText(), L"");
    TStoreOptions options;
    options.StoreFolder = [&](const std::wstring&) { return StoreOf(dir.path()); };
    TRecoveryStore store(lists.RecoveryFiles, options);
    const TReconcileReport report = store.Reconcile();
    EXPECT_EQ(report.Error, L"");
    EXPECT_EQ(report.Confirmed, 1);
    const std::vector<TRecoveryFile> files = store.Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].OriginalFileName, original);
    EXPECT_TRUE(store.Restore(files[0]).Restored());
    EXPECT_EQ(kvtest::ReadFileBytes(original), bytes);
    EXPECT_TRUE(store.Files().empty());
}
