/*
 * Runs each privacy cleaning step against a sandbox. The `Places` hooks send special-folder
 * lookups to scratch folders and registry paths below a scratch key. Each folder starts with two
 * files totalling 8 bytes. Each listed key starts with two values. The tests then check that a
 * step empties its own target and leaves every other one alone. Further tests cover a failing
 * history service, a locked file, an unknown folder, and the real URL cache with its cookies. The
 * cookie-file listing and deletion are tested through the head-line parser and a populated cookies
 * folder.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <wininet.h>

#include <map>

#include "core/Functions.h"
#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/Privacy/CookieList.h"
#include "logic/Privacy/PrivacySteps.h"
#include "support/TestSupport.h"

using namespace kvn::privacy;
using kvtest::PathExists;

namespace {

constexpr wchar_t kTyped[] = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
constexpr wchar_t kRecentDocs[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs";
constexpr wchar_t kWordPad[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad\\Recent File List";
constexpr wchar_t kPaint[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List";
// Begins with "Machine" because `machinePrefix` maps the machine root into the scratch key.
// Creating this path under the scratch key therefore creates the key the Direct3D step reads.
constexpr wchar_t kD3D[] = L"Machine\\Software\\Microsoft\\Direct3D\\MostRecentApplication";

// Special folders in the sandbox, registry keys below a scratch key, each
// holding a little of everything.
struct PrivacyWorld : ::testing::Test {
    // Every folder the steps touch lives under this scratch folder.
    kvtest::ScratchDir dir;
    kvtest::ScratchKey key;
    // The four special folders the steps resolve, each created empty inside the sandbox.
    std::map<int, std::wstring> folders{{CSIDL_INTERNET_CACHE, dir.mkdir(L"Cache")},
                                        {CSIDL_HISTORY, dir.mkdir(L"History")},
                                        {CSIDL_RECENT, dir.mkdir(L"Recent")},
                                        {CSIDL_COOKIES, dir.mkdir(L"Cookies")}};
    Places places;

    PrivacyWorld() {
        // Resolves only the four folders in the map; any other CSIDL gets an empty path.
        // `UnknownFolderDeletesNothing` relies on this by erasing an entry.
        places.specialFolder = [this](int csidl) {
            auto it = folders.find(csidl);
            return it == folders.end() ? std::wstring() : it->second;
        };
        places.userPrefix = key.subkey();
        // Machine-wide keys are redirected into HKEY_CURRENT_USER below the scratch key, so the
        // test needs no machine write access.
        places.machineRoot = HKEY_CURRENT_USER;
        places.machinePrefix = key.subkey() + L"\\Machine";
        for (const auto& [csidl, folder] : folders) {
            // "12345" and "123" make 5 + 3 = 8 bytes in two files, one of them in a subfolder.
            // That gives the 2 files and 8 bytes each folder step must report.
            kvtest::WriteFileBytes(folder + L"\\a.dat", "12345");
            ::CreateDirectoryW((folder + L"\\sub").c_str(), nullptr);
            kvtest::WriteFileBytes(folder + L"\\sub\\b.dat", "123");
        }
        for (const wchar_t* k : {kTyped, kRecentDocs, kWordPad, kPaint, kD3D}) {
            key.setString(k, L"url1", L"http://one.example/");
            key.setString(k, L"url2", L"http://two.example/");
        }
        // A subkey of RecentDocs with its own value, used to show that the step clears only the
        // values of RecentDocs itself.
        key.setString(std::wstring(kRecentDocs) + L"\\.txt", L"0", L"kept per-extension list");
    }

    uint64_t Files(int csidl) const {
        uint64_t bytes = 0, files = 0;
        // Counts files recursively, so `sub\b.dat` is included in the 2.
        kv::GetFolderSize(folders.at(csidl), true, bytes, files);
        return files;
    }
    DWORD Values(const std::wstring& rel) const {
        kv::RegKey k;
        DWORD count = 0;
        // A key that cannot be opened counts as zero values, so a removed key and an emptied key
        // read the same.
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, (key.subkey() + L"\\" + rel).c_str(), 0, KEY_READ, k.put()) ==
            ERROR_SUCCESS)
            ::RegQueryInfoKeyW(k.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                               nullptr, nullptr, nullptr);
        return count;
    }
};

} // namespace

// The cache step is the one test that touches the URL cache (tests run side by side).
TEST_F(PrivacyWorld, EachStepEmptiesOnlyItsOwnTarget) {
    struct Step {
        const char* name;
        std::function<StepResult(const Places&)> run;
        int folder;                 // 0: none
        std::vector<std::wstring> keys;
    };
    const Step steps[] = {
        {"typed", CleanTypedUrls, 0, {kTyped}},
        {"history", CleanHistory, CSIDL_HISTORY, {}},
        {"recent", CleanRecentDocuments, CSIDL_RECENT, {kRecentDocs}},
        {"cookies folder", EmptyCookiesFolder, CSIDL_COOKIES, {}},
        {"wordpad", [](const Places& p) { return CleanRecentList(p, RecentList::WordPad); }, 0, {kWordPad}},
        {"paint", [](const Places& p) { return CleanRecentList(p, RecentList::Paint); }, 0, {kPaint}},
        {"direct3d", [](const Places& p) { return CleanRecentList(p, RecentList::Direct3D); }, 0, {kD3D}},
    };
    // These grow as the steps run, so after each step every target cleaned so far must still be
    // empty.
    std::vector<int> emptied;
    std::vector<std::wstring> cleared;
    for (const Step& step : steps) {
        const StepResult r = step.run(places);
        if (step.folder) emptied.push_back(step.folder);
        for (const auto& k : step.keys) cleared.push_back(k);
        // A folder step deletes both seeded files (2 files, 8 bytes); a key step deletes both
        // values.
        EXPECT_EQ(r.FilesDeleted(), step.folder ? 2u : 0u) << step.name;
        EXPECT_EQ(r.folder.BytesDeleted(), step.folder ? 8u : 0u) << step.name;
        EXPECT_EQ(r.valuesDeleted, step.keys.empty() ? 0u : 2u) << step.name;
        EXPECT_EQ(r.valuesLeft, 0u) << step.name;
        // Every target so far is empty, every other one untouched.
        for (const auto& [csidl, folder] : folders) {
            const bool done = std::find(emptied.begin(), emptied.end(), csidl) != emptied.end();
            EXPECT_EQ(Files(csidl), done ? 0u : 2u) << step.name << " / folder " << csidl;
            EXPECT_TRUE(PathExists(folder)) << "the folder itself stays";
        }
        for (const wchar_t* k : {kTyped, kRecentDocs, kWordPad, kPaint, kD3D}) {
            const bool done = std::find(cleared.begin(), cleared.end(), k) != cleared.end();
            EXPECT_EQ(Values(k), done ? 0u : 2u) << step.name << " / " << kv::WideToAnsi(k);
        }
        EXPECT_EQ(Values(std::wstring(kRecentDocs) + L"\\.txt"), 1u) << "subkeys of RecentDocs stay";
    }
}

TEST_F(PrivacyWorld, HistoryServiceFailureIsReported) {
    const StepResult r = CleanHistory(places);
    // Wine has no ClearHistory (E_NOTIMPL); the folder is emptied either way.
    EXPECT_EQ(r.Complete(), SUCCEEDED(r.historyResult));
    EXPECT_EQ(r.FilesDeleted(), 2u);
    if (FAILED(r.historyResult)) {
        EXPECT_EQ(r.historyResult, E_NOTIMPL);
    }
}

TEST_F(PrivacyWorld, LockedFilesAreCountedAsLeft) {
    const std::wstring busy = folders[CSIDL_RECENT] + L"\\busy.lnk";
    kvtest::WriteFileBytes(busy, "x");
    // Opened with no sharing, so deleting the file fails while `h` lives. The step counts it as
    // left and the step is incomplete.
    kv::UniqueHandle h(::CreateFileW(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    const StepResult r = CleanRecentDocuments(places);
    EXPECT_EQ(r.FilesDeleted(), 2u);
    EXPECT_EQ(r.folder.filesLeft, 1u);
    EXPECT_FALSE(r.Complete());
}

TEST_F(PrivacyWorld, UnknownFolderDeletesNothing) {
    // With no mapping the lookup returns an empty path. The step must report the folder as unknown
    // and delete nothing.
    folders.erase(CSIDL_HISTORY);
    const StepResult r = CleanHistory(places);
    EXPECT_FALSE(r.folderKnown);
    EXPECT_FALSE(r.Complete());
}

TEST_F(PrivacyWorld, UrlCacheEntriesGoCookiesStay) {
    // The URLs include the test's name so that tests running side by side do not touch each
    // other's entries.
    const std::wstring base = L"http://kvtest.invalid/" + kvtest::CurrentTestName() + L"/";
    std::vector<std::wstring> urls;
    for (int i = 0; i < 3; ++i) {
        const std::wstring url = base + L"page" + std::to_wstring(i) + L".html";
        wchar_t file[MAX_PATH] = {};
        ASSERT_TRUE(::CreateUrlCacheEntryW(url.c_str(), 0, L"html", file, 0)) << ::GetLastError();
        kvtest::WriteFileBytes(file, "<html></html>");
        FILETIME zero{};
        ASSERT_TRUE(::CommitUrlCacheEntryW(url.c_str(), file, zero, zero, NORMAL_CACHE_ENTRY, nullptr, 0, nullptr,
                                           nullptr))
            << ::GetLastError();
        urls.push_back(url);
    }
    // The far expiry makes the cookie persistent. The later check runs only if setting it
    // succeeded.
    const bool cookieSet = ::InternetSetCookieW(base.c_str(), L"kept", L"yes; expires=Sat, 01-Jan-2100 00:00:00 GMT");
    DWORD size = 0;
    // With no buffer the call fails. `ERROR_INSUFFICIENT_BUFFER` means the entry exists; the same
    // call returns `ERROR_FILE_NOT_FOUND` once it is gone.
    ASSERT_FALSE(::GetUrlCacheEntryInfoW(urls[0].c_str(), nullptr, &size));
    ASSERT_EQ(::GetLastError(), ERROR_INSUFFICIENT_BUFFER) << "the entry is in the cache";

    const StepResult r = CleanInternetCache(places);
    // At least the three entries made here; the real cache may hold others the step also deletes.
    EXPECT_GE(r.entriesDeleted, urls.size());
    EXPECT_EQ(r.entriesLeft, 0u);
    EXPECT_EQ(r.FilesDeleted(), 2u);
    // Only the cache folder is emptied; the other folders and the typed URLs keep their seeded
    // contents.
    for (int csidl : {CSIDL_HISTORY, CSIDL_RECENT, CSIDL_COOKIES}) EXPECT_EQ(Files(csidl), 2u) << csidl;
    EXPECT_EQ(Files(CSIDL_INTERNET_CACHE), 0u);
    EXPECT_EQ(Values(kTyped), 2u);
    for (const auto& url : urls) {
        size = 0;
        EXPECT_FALSE(::GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size));
        EXPECT_EQ(::GetLastError(), ERROR_FILE_NOT_FOUND) << kv::WideToAnsi(url);
    }
    if (cookieSet) {
        wchar_t cookie[256] = {};
        DWORD len = 256;
        EXPECT_TRUE(::InternetGetCookieW(base.c_str(), nullptr, cookie, &len)) << "cookies are not the cache's";
        EXPECT_NE(std::wstring(cookie).find(L"kept=yes"), std::wstring::npos);
    }
}

TEST(CookieList, HostLine) {
    struct Case {
        std::string_view head;
        bool whole;
        bool listed;
        const wchar_t* host;
    };
    const Case cases[] = {
        {"name\nvalue\nhost.example/\n", true, false, L""},            // exactly three lines
        {"name\nvalue\nhost.example/", true, false, L""},
        {"name\nvalue\nhost.example/\n0\n", true, true, L"host.example/"},
        {"name\r\nvalue\r\nhost.example/\r\n\r\n", true, true, L"host.example/"},   // an empty fourth line
        {"a\rb\rhost/\rd", true, true, L"host/"},
        {"a\r\nb\nhost/\r", false, false, L""},   // the head ends in CR: LF may follow
        {"a\r\nb\nhost/\n", false, true, L"host/"},   // more of the file follows
        {"a\nb\nhost", false, false, L""},
        {"", true, false, L""},
    };
    for (const Case& c : cases) {
        std::wstring host;
        EXPECT_EQ(CookieHostLine(c.head, c.whole, host), c.listed) << testing::PrintToString(std::string(c.head));
        if (c.listed) {
            EXPECT_EQ(host, c.host);
        }
    }
}

TEST_F(PrivacyWorld, CookieListAndTickedCookies) {
    const std::wstring cookies = folders[CSIDL_COOKIES] + L"\\";
    dir.write(L"Cookies\\me@one[1].txt", "id\n42\none.example/\n1536\n");
    dir.write(L"Cookies\\me@two[1].txt", "id\r\n7\r\ntwo.example/path\r\n1536\r\n");
    dir.write(L"Cookies\\me@kept[1].txt", "id\n7\nkept.example/\n1536\n");
    dir.write(L"Cookies\\short.txt", "id\n7\nshort.example/\n");
    dir.write(L"Cookies\\index.dat", "id\n7\nnot a cookie/\n1\n");
    dir.write(L"Cookies\\sub\\deep.txt", "id\n7\ndeep.example/\n1\n");
    // 2 << 20 is 2,097,152 bytes.
    kvtest::MakeSizedFile(cookies + L"huge.txt", 2 << 20);
    const std::wstring locked = dir.write(L"Cookies\\locked.txt", "id\n7\nlocked.example/\n1\n");
    // Held locked while listing, so that file is skipped. It is released right after the listing,
    // before the deletion.
    kv::UniqueHandle h(::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));

    std::map<std::wstring, std::wstring> listed;
    for (const CookieFile& c : ListCookieFiles(places)) listed[c.host] = c.path;
    h.reset();
    // Only the three top-level files with four head lines are listed. `short.txt` has three lines,
    // and `index.dat`, the subfolder file, the large file, the locked file and the seeded `a.dat`
    // are all absent.
    EXPECT_EQ(listed, (std::map<std::wstring, std::wstring>{{L"one.example/", cookies + L"me@one[1].txt"},
                                                            {L"two.example/path", cookies + L"me@two[1].txt"},
                                                            {L"kept.example/", cookies + L"me@kept[1].txt"}}));

    const std::wstring outside = dir.write(L"elsewhere.txt", "x");
    const std::wstring ticked[] = {cookies + L"me@one[1].txt", cookies + L"me@two[1].txt", outside,
                                   cookies + L"gone.txt"};
    const StepResult r = DeleteCookieFiles(places, ticked);
    // The two cookie files are deleted. The file outside the folder is refused and counted as
    // left. `gone.txt` does not exist and counts as neither.
    EXPECT_EQ(r.entriesDeleted, 2u);
    EXPECT_EQ(r.entriesLeft, 1u) << "a file outside the cookies folder is refused";
    EXPECT_FALSE(PathExists(cookies + L"me@one[1].txt"));
    EXPECT_FALSE(PathExists(cookies + L"me@two[1].txt"));
    EXPECT_TRUE(PathExists(cookies + L"me@kept[1].txt"));
    EXPECT_TRUE(PathExists(outside));
    EXPECT_TRUE(PathExists(cookies + L"a.dat"));
}
