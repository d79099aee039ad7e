/*
 * Tests run ScanRegistry over a scratch registry subtree and a sandbox folder made by
 * regtest::Sandbox. They check which values become findings in simple and advanced modes, and each
 * finding's key text, data and safety rating. They also check how a stop, a thrown error or a link
 * key shapes the walk. Two further tests cover the 32-bit path view (As32BitProgramSees,
 * IsWow64KeyPath) and CachedPathProbe asking its wrapped probe only once per name. Each test
 * writes its keys and files before it builds the scan options from the same Sandbox.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RegistryTestSupport.h"
#include "core/Strings.h"
#include "logic/Registry/RegistryKeys.h"
#include "logic/Registry/RegistryScan.h"

using namespace kvn::registry;
using regtest::Expand;

namespace {

// Returns the first Value-kind finding whose value name matches, or null if none does. The tests
// use the null to assert that a case was not listed, so value names in a case table must be
// unique.
const Finding* FindValue(const ScanResult& r, const std::wstring& name) {
    for (const Finding& f : r.findings)
        if (f.kind == FindingKind::Value && f.valueName == name) return &f;
    return nullptr;
}

} // namespace

TEST(RegistryScan, ClassifiesStringValues) {
    regtest::Sandbox sb;
    // Only three files exist: app.exe backs the "existing file" case, and only32.dll and
    // only64.dll sit in different folders so the 32-bit and 64-bit view cases see different
    // results.
    sb.dir.write(L"app.exe", "MZ");
    sb.dir.write(L"SysWOW64\\only32.dll", "MZ");
    sb.dir.write(L"System32\\only64.dll", "MZ");

    // rel is the key below Values, and "<S>" in text is replaced by the sandbox folder. safety is
    // compared only in advanced mode, because simple-mode findings must carry 0.
    struct Case {
        const wchar_t* rel;    // below Values
        const wchar_t* name;
        const wchar_t* text;
        DWORD type;
        bool simple;           // listed in simple mode
        bool advanced;         // listed in advanced mode
        int safety;            // advanced mode rating
        const char* why;
    };
    const Case cases[] = {
        {L"", L"gone", L"<S>gone.exe", REG_SZ, true, true, 2, "missing program file"},
        {L"", L"args", L"\"<S>gone.exe\" /x", REG_SZ, true, true, 2, "missing, quoted with arguments"},
        {L"", L"there", L"<S>app.exe -x", REG_SZ, false, false, 0, "existing file"},
        {L"", L"txt", L"<S>gone.txt", REG_SZ, true, true, 1, "missing document: warning"},
        {L"", L"junk", L"<S>gone.tmp", REG_SZ, true, true, 0, "missing junk-mask file: safe"},
        {L"", L"guarded", L"<S>Protected\\gone.tmp", REG_SZ, true, true, 2, "in a protected folder"},
        {L"", L"recycled", L"C:\\System Keelhaven Recycled\\gone.tmp", REG_SZ, true, true, 2,
         "in a recovery store: the file scans' rules"},
        {L"", L"bare", L"gone.exe", REG_SZ, false, false, 0, "bare name"},
        {L"", L"envvar", L"%SystemRoot%\\gone.exe", REG_SZ, false, false, 0, "environment variable"},
        {L"", L"expand", L"<S>gone.exe", REG_EXPAND_SZ, false, false, 0, "expandable string never read"},
        {L"", L"malformed", L"<S>app.exe;<S>gone.exe", REG_SZ, false, true, 2, "malformed: advanced only"},
        {L"", L"folders", L"<S>System32;<S>SysWOW64;", REG_SZ, false, false, 0, "a list of existing folders"},
        {L"", L"foldergone", L"<S>System32;<S>gone", REG_SZ, false, true, 2, "a folder of the list missing"},
        {L"", L"removable", L"R:\\gone.exe", REG_SZ, false, false, 0, "removable drive"},
        {L"", L"network", L"N:\\gone.exe", REG_SZ, false, false, 0, "network drive"},
        {L"Sub\\Deeper", L"deep", L"<S>deep\\gone.exe", REG_SZ, true, true, 2, "nested key"},
        {L"Sub", L"", L"<S>gone.exe", REG_SZ, true, true, 2, "default value"},
        {L"Wow6432Node\\App", L"w32", L"<S>System32\\only32.dll", REG_SZ, false, false, 0,
         "32-bit view: System32 is SysWOW64"},
        {L"Wow6432Node\\App", L"w32gone", L"<S>System32\\only64.dll", REG_SZ, true, true, 2,
         "32-bit view: not in SysWOW64"},
        {L"App", L"w64", L"<S>System32\\only32.dll", REG_SZ, true, true, 2, "64-bit view sees System32"},
    };
    // The separator is added only for a non-empty rel, so the first cases land in Values itself
    // and the default-value case lands in Values\Sub.
    for (const Case& c : cases)
        sb.Set(std::wstring(L"Values") + (*c.rel ? L"\\" : L"") + c.rel, c.name, Expand(c.text, sb.dir.path()),
               c.type);

    // The same registry is scanned in both modes. expected counts the listed cases, so the final
    // size check also catches findings the table does not name.
    for (bool advanced : {false, true}) {
        const ScanResult r = ScanRegistry(sb.Options(advanced));
        EXPECT_FALSE(r.stopped);
        EXPECT_EQ(r.error, L"");
        size_t expected = 0;
        for (const Case& c : cases) {
            const bool listed = advanced ? c.advanced : c.simple;
            expected += listed;
            const Finding* f = FindValue(r, c.name);
            // ASSERT ends the test at the first case listed wrongly, naming the case and the mode.
            ASSERT_EQ(f != nullptr, listed) << c.why << (advanced ? " (advanced)" : " (simple)");
            if (!f) continue;
            const std::wstring rel = std::wstring(L"Values") + (*c.rel ? L"\\" : L"") + c.rel;
            EXPECT_EQ(f->KeyText(), L"HKEY_CURRENT_USER\\" + sb.key.subkey() + L"\\" + rel) << c.why;
            EXPECT_EQ(f->data, Expand(c.text, sb.dir.path())) << c.why;
            // Simple mode rates every finding 0, whatever the advanced rating is.
            EXPECT_EQ(f->safety, advanced ? c.safety : 0) << c.why;
            // Only the malformed verdict keeps a finding from being preselected.
            EXPECT_EQ(f->Preselectable(), f->verdict != kv::kCmdMalformed) << c.why;
        }
        EXPECT_EQ(r.findings.size(), expected);
    }
    // A third scan checks what the table does not hold: the malformed verdict itself, and that a
    // finding below Wow6432Node is marked view32.
    const ScanResult adv = ScanRegistry(sb.Options(true));
    EXPECT_EQ(FindValue(adv, L"malformed")->verdict, kv::kCmdMalformed);
    EXPECT_FALSE(FindValue(adv, L"malformed")->Preselectable());
    EXPECT_TRUE(FindValue(adv, L"w32gone")->view32);
}

TEST(RegistryScan, ClassServersInAdvancedModeOnly) {
    regtest::Sandbox sb;
    sb.dir.write(L"server.exe", "MZ");
    sb.Set(L"Values", L"x", L"plain text");
    // Both {DEAD} servers name missing files and so are expected. {LIVE} names server.exe, which
    // exists, and is not expected.
    sb.Set(L"CLSID\\{DEAD}\\InProcServer32", L"", sb.dir / L"gone.dll");
    sb.Set(L"CLSID\\{DEAD}\\LocalServer32", L"", sb.dir / L"gone.exe");
    sb.Set(L"CLSID\\{LIVE}\\LocalServer32", L"", sb.dir / L"server.exe");
    // The lower-case key name is still a server entry, and it is reported with its stored
    // spelling.
    sb.Set(L"CLSID\\{ODD}\\inprocserver32", L"", sb.dir / L"odd.dll");   // names compared without case
    sb.Set(L"CLSID\\{NONE}\\ProgID", L"", sb.dir / L"gone.dll");        // not a server entry

    // Simple mode finds nothing here: "plain text" names no file, and class servers are examined
    // only in advanced mode.
    EXPECT_TRUE(ScanRegistry(sb.Options(false)).findings.empty());
    const ScanResult r = ScanRegistry(sb.Options(true));
    std::vector<std::wstring> seen;
    for (const Finding& f : r.findings) {
        ASSERT_EQ(f.kind, FindingKind::ClassServer);
        EXPECT_EQ(f.KeyText(), L"HKEY_CURRENT_USER\\" + sb.Classes());
        // valueName carries the CLSID subkey and serverKey the server key's name. Sorting makes
        // the check independent of walk order.
        seen.push_back(f.valueName + L"|" + f.serverKey);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"{DEAD}|InProcServer32", L"{DEAD}|LocalServer32",
                                               L"{ODD}|inprocserver32"}));
}

TEST(RegistryScan, LeadingBackslashOpensFromTheRoot) {
    regtest::Sandbox sb;
    sb.Set(L"Values", L"gone", sb.dir / L"gone.exe");
    ScanOptions o = sb.Options(false);
    // The root path starts with a backslash; the reported keyPath must come back without it.
    o.roots.front().path = L"\\" + sb.Values();
    const ScanResult r = ScanRegistry(o);
    ASSERT_EQ(r.findings.size(), 1u);
    EXPECT_EQ(r.findings[0].keyPath, sb.Values());
}

TEST(RegistryScan, StopKeepsTheFindingsSoFar) {
    regtest::Sandbox sb;
    for (int i = 0; i < 6; ++i)
        sb.Set(L"Values\\K" + std::to_wstring(i), L"v", sb.dir / (L"gone" + std::to_wstring(i) + L".exe"));
    ScanOptions o = sb.Options(false);
    std::vector<std::wstring> keys;
    o.onKey = [&](const std::wstring& key) { keys.push_back(key); };
    const ScanResult all = ScanRegistry(o);
    ASSERT_EQ(all.findings.size(), 6u);
    EXPECT_EQ(keys.front(), L"HKEY_CURRENT_USER\\" + sb.Values());
    // onKey fires for Values and for each of K0..K5, seven times in all, starting with the root's
    // full text.
    EXPECT_EQ(keys.size(), 7u);

    int calls = 0;
    // The 12th call returns false. The partial result must be non-empty, shorter than the full
    // run, and an in-order prefix of it.
    o.keepGoing = [&] { return ++calls < 12; };   // stops inside the walk of the subkeys
    const ScanResult part = ScanRegistry(o);
    EXPECT_TRUE(part.stopped);
    ASSERT_GT(part.findings.size(), 0u);
    ASSERT_LT(part.findings.size(), all.findings.size());
    for (size_t i = 0; i < part.findings.size(); ++i) EXPECT_EQ(part.findings[i].data, all.findings[i].data);
}

// A failure inside the walk ends it: the error is told and what was found
// until then is kept.
TEST(RegistryScan, AnErrorEndsTheWalkAndKeepsTheFindingsSoFar) {
    regtest::Sandbox sb;
    for (int i = 0; i < 4; ++i)
        sb.Set(L"Values\\K" + std::to_wstring(i), L"v", sb.dir / (L"gone" + std::to_wstring(i) + L".exe"));
    // The probe delegates to the system probe but throws on the third name lookup. The test
    // expects the runtime_error text as r.error, stopped left false, and the two findings made
    // before the throw kept.
    struct Failing final : kv::PathProbe {
        int names = 0;
        UINT DriveType(wchar_t letter) override { return kv::SystemPathProbe().DriveType(letter); }
        Lookup LookUp(const std::wstring& name) override {
            if (++names == 3) throw std::runtime_error("the disk went away");
            return kv::SystemPathProbe().LookUp(name);
        }
    } failing;
    ScanOptions o = sb.Options(false);
    o.files = &failing;
    const ScanResult r = ScanRegistry(o);
    EXPECT_EQ(r.error, L"the disk went away");
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.findings.size(), 2u);
}

// HKEY_CURRENT_USER is HKEY_USERS\<the user's SID>, and a link key shows
// another key under its own name: each key's findings are listed once.
TEST(RegistryScan, EveryKeyIsListedOnce) {
    regtest::Sandbox sb;
    sb.Set(L"Values\\Me", L"mine", sb.dir / L"gone1.exe");
    sb.Set(L"Values\\Other", L"theirs", sb.dir / L"gone2.exe");
    sb.Set(L"Values\\Target", L"linked", sb.dir / L"gone3.exe");
    // Elsewhere lies outside Values, so it is reached only through the Outside link.
    sb.Set(L"Elsewhere", L"away", sb.dir / L"gone4.exe");
    const std::wstring sid = CurrentUserSid();
    ASSERT_FALSE(sid.empty());
    // The premise: HKEY_USERS\<SID> is the same key as HKEY_CURRENT_USER.
    EXPECT_EQ(RegistryName(DefaultRoots()[0]), kv::UpperCase(L"\\REGISTRY\\USER\\" + sid));
    kv::RegKey viaUsers;
    // Opening Me through HKEY_USERS\<SID> shows that both roots reach the same key.
    ASSERT_EQ(::RegOpenKeyExW(HKEY_USERS, (sid + L"\\" + sb.Values() + L"\\Me").c_str(), 0, KEY_READ, viaUsers.put()),
              ERROR_SUCCESS);
    // A link into the walked tree is passed by; one that leads out of it is followed.
    const regtest::LinkKey inside(sb.Values() + L"\\Inside", regtest::UserKeyName(sb.Values() + L"\\Target"));
    const regtest::LinkKey outside(sb.Values() + L"\\Outside", regtest::UserKeyName(sb.key.subkey() + L"\\Elsewhere"));

    // me is a root nested inside users.
    const RegistryRoot me{L"HKEY_CURRENT_USER", HKEY_CURRENT_USER, sb.Values() + L"\\Me"};
    const RegistryRoot users{L"HKEY_USERS", HKEY_USERS, sid + L"\\" + sb.Values()};
    const std::wstring usersText = L"HKEY_USERS\\" + sid + L"\\" + sb.Values();
    // Me's finding keeps its own HKEY_CURRENT_USER root text even when users is scanned first;
    // every other finding is named through HKEY_USERS.
    const std::vector<std::wstring> expected = {
        L"HKEY_CURRENT_USER\\" + sb.Values() + L"\\Me|mine",
        usersText + L"\\Other|theirs",
        usersText + L"\\Outside|away",
        usersText + L"\\Target|linked",
    };
    // Both root orders and a duplicated root must give the same four findings.
    for (const auto& roots : {std::vector{me, users}, std::vector{users, me}, std::vector{users, me, me}}) {
        ScanOptions o = sb.Options(false);
        o.roots = roots;
        std::vector<std::wstring> found;
        for (const Finding& f : ScanRegistry(o).findings) found.push_back(f.KeyText() + L"|" + f.valueName);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
    }
    // Without the inner root its key is walked where it lies.
    ScanOptions o = sb.Options(false);
    // With users alone, Me is reached inside users and still counted once, so the count stays 4.
    o.roots = {users};
    EXPECT_EQ(ScanRegistry(o).findings.size(), 4u);
}

TEST(RegistryJudge, ThirtyTwoBitProgramsSeeSysWow64) {
    // The first path is the folder a 32-bit program has redirected, the second the folder it sees
    // instead.
    const FileView view{L"C:\\windows\\system32", L"C:\\windows\\syswow64"};
    struct Case {
        const wchar_t* text;
        const wchar_t* seen;
    };
    // Matching ignores case and works inside quotes. drivers\etc and spool stay in System32, yet
    // spoolsv.exe is still redirected, so the exemption matches whole names. Sysnative maps back
    // to System32, and system32x is not a match.
    const Case cases[] = {
        {L"C:\\Windows\\System32\\a.dll", L"C:\\windows\\syswow64\\a.dll"},
        {L"\"C:\\WINDOWS\\SYSTEM32\\a.exe\" /x", L"\"C:\\windows\\syswow64\\a.exe\" /x"},
        {L"C:\\windows\\system32", L"C:\\windows\\syswow64"},
        {L"C:\\windows\\system32\\drivers\\etc\\hosts", L"C:\\windows\\system32\\drivers\\etc\\hosts"},
        {L"C:\\windows\\system32\\spool\\x.dll", L"C:\\windows\\system32\\spool\\x.dll"},
        {L"C:\\windows\\system32\\spoolsv.exe", L"C:\\windows\\syswow64\\spoolsv.exe"},
        {L"C:\\windows\\Sysnative\\a.dll", L"C:\\windows\\system32\\a.dll"},
        {L"C:\\windows\\system32x\\a.dll", L"C:\\windows\\system32x\\a.dll"},
        {L"C:\\Program Files\\a.exe", L"C:\\Program Files\\a.exe"},
    };
    for (const Case& c : cases) EXPECT_EQ(As32BitProgramSees(c.text, view), c.seen) << testing::PrintToString(c.text);
    // With an empty SysWOW64 path the text is returned unchanged.
    EXPECT_EQ(As32BitProgramSees(L"C:\\windows\\system32\\a.dll", {L"C:\\windows\\system32", L""}),
              L"C:\\windows\\system32\\a.dll");
    // Only a whole path component counts, compared without case.
    EXPECT_TRUE(IsWow64KeyPath(L"Software\\Wow6432Node\\Classes"));
    EXPECT_TRUE(IsWow64KeyPath(L"wow6432node"));
    EXPECT_FALSE(IsWow64KeyPath(L"Software\\Wow6432NodeX"));
    EXPECT_FALSE(IsWow64KeyPath(L"Software\\XWow6432Node"));
}

TEST(RegistryJudge, CacheAsksTheFileSystemOncePerName) {
    struct Counting final : kv::PathProbe {
        int drives = 0, names = 0;
        // Every drive is fixed and every name is missing, so each check ends in kCmdMissing while
        // the counters record how often the file system was asked.
        UINT DriveType(wchar_t) override { ++drives; return DRIVE_FIXED; }
        Lookup LookUp(const std::wstring&) override { ++names; return Lookup::NotFound; }
    } counting;
    CachedPathProbe cache(counting);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kv::CheckCommandLineFile(L"C:\\x\\gone.exe /a", true, cache), kv::kCmdMissing);
        EXPECT_EQ(kv::CheckCommandLineFile(L"c:\\X\\GONE.EXE", true, cache), kv::kCmdMissing);
    }
    // The drive type of C: is asked only once across six checks, even though the letter's case
    // differs between them.
    EXPECT_EQ(counting.drives, 1);
    EXPECT_EQ(counting.names, 2);   // "C:\x\gone.exe /a" and "C:\x\gone.exe", once each
}
