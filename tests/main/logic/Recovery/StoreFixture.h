#pragma once
// A recovery store over a fresh recovery database in the test's scratch
// folder. Its store folder lies in the scratch folder too (a real one sits at
// a drive root, outside the sandbox), and its clock is the test's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Strings.h"
#include "logic/Recovery/RecoveryStore.h"
#include "logic/UserLists.h"
#include "support/TestSupport.h"

namespace kvtest {

inline SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD msec) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    t.wMilliseconds = msec;
    return t;
}

struct StoreFixture : ::testing::Test {
    ScratchDir dir;
    std::wstring data = dir.mkdir(L"Data");
    std::wstring recycled = dir.mkdir(L"Recovery");
    std::wstring storeFolder = dir / L"Drive\\System Keelhaven Recycled\\";
    SYSTEMTIME now = At(2024, 3, 5, 7, 8, 9, 10);
    kvn::UserLists lists;
    std::unique_ptr<kvn::recovery::TRecoveryStore> store;

    void SetUp() override {
        OpenLists();
        MakeStore();
    }
    void OpenLists() {
        kvn::UserLists::OpenResult r = lists.Open(data, recycled);
        ASSERT_EQ(r.ErrorText(), L"");
    }
    // Every store folder used so far is its own store folder, as a drive's is.
    std::vector<std::wstring> storeFolders;
    void MakeStore() {
        storeFolders.push_back(storeFolder);
        kvn::recovery::TStoreOptions options;
        options.Clock = [this] { return now; };
        options.StoreFolder = [this](const std::wstring& path) {
            for (const std::wstring& folder : storeFolders)
                if (kv::SameText(path, folder)) return folder;
            return storeFolder;
        };
        store = std::make_unique<kvn::recovery::TRecoveryStore>(lists.RecoveryFiles, options);
    }
    // The table as the next start sees it.
    void Restart() {
        store.reset();
        lists.Close();
        OpenLists();
        MakeStore();
    }
    size_t RowCount() { return lists.RecoveryFiles.Rows().size(); }
};

} // namespace kvtest
