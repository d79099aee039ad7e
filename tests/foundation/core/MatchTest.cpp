#include <gtest/gtest.h>

#include "core/Match.h"

using kv::TMatch;

namespace {
const wchar_t* const kSystemMasks = L"*.exe; *.com; *.dll; *.386; *.vxd; *.sys";
}

TEST(Match, ConsequenceTable) {
    struct Case { const wchar_t* masks; const wchar_t* name; bool expected; };
    const Case cases[] = {
        {L"*.tmp", L"a.tmp", true},
        {L"*.tmp", L"a.tmp.tmp", false},   // first '.tmp' is taken, no backtracking
        {L"*.bak", L"x.bak.bak", false},
        {L"*.tmp", L"a.tmpx", false},
        {L"~*.*", L"~abc.doc", true},
        {L"~*.*", L"~abc", false},
        {L"*.??~", L"a.bc~", true},
        {L"*.??~", L"a.b~", false},
        {L"*.~*", L"a.~", true},
        {L"tmp", L"mytmpfile.txt", true},
        {L"thumbs.db", L"thumbs.db.old", false},
        {L"thumbs.db", L"thumbs.db", true},
        {L"*.*", L"readme", false},
        {L"*.*", L"read.me", true},
        {L"a?c", L"abbc", false},
        {L"a?c", L"xabc", true},
        {L"a?*", L"a", true},
        {kSystemMasks, L"kernel32.dll", true},
        {kSystemMasks, L"a.system", false},
        {L"", L"anything.at.all", true},
        {L"*.tmp;; *.bak", L"x.doc", false},   // empty pieces are dropped
        {L"*.tmp;; *.bak", L"x.bak", true},
        {L"*.tmp; ", L"x.doc", false},
        {L"*.tmp,*.bak", L"x.bak", true},
        {L" *.TMP ", L"A.TMP", true},
        {L"*.tmp", L"A.Tmp", true},
        {L"\u00C4*.TMP", L"\u00E4rger.tmp", true},   // system-locale lower-casing
        {L"*log", L"app.log.old", true},               // stored '*log*'
        {L"~*", L"~x.doc", true},
        {L";", L"x", true},                             // no mask at all: match all
    };
    for (const auto& c : cases) {
        TMatch m;
        m.SetMasks(c.masks);
        EXPECT_EQ(m.Matches(c.name), c.expected) << "masks '" << c.masks << "' name '" << c.name << "'";
    }
}

TEST(Match, MasksAreProcessedSortedAndJoined) {
    struct Case { const wchar_t* in; const wchar_t* out; };
    const Case cases[] = {
        {L"", L"*"},
        {L"tmp", L"*tmp*"},
        {L"*log", L"*log*"},
        {L"~*", L"~*"},
        {L"a?c", L"*a?c*"},
        {L"*.TMP", L"*.tmp"},
        {L" *.tmp ", L"*.tmp"},
        {L"*.tmp;", L"*.tmp"},
        {L"*.tmp; ", L"*.tmp"},
        {L"*.tmp,*.bak", L"*.bak;*.tmp"},
        {L"*.tmp;*.bak", L"*.bak;*.tmp"},
        {L"*.tmp;; *.bak", L"*.bak;*.tmp"},
        {L" ; , ", L"*"},
    };
    for (const auto& c : cases) {
        TMatch m;
        m.SetMasks(c.in);
        EXPECT_EQ(m.GetMasks(), c.out) << "'" << c.in << "'";
    }
}

TEST(Match, FreshMatcherMatchesEverythingAndStoresItsProperties) {
    TMatch m;
    EXPECT_EQ(m.GetMasks(), L"*");
    EXPECT_EQ(m.Attributes, 63);
    EXPECT_TRUE(m.FindString.empty());
    EXPECT_TRUE(m.Matches(L"no-dot"));
    m.SetMasks(L"*.tmp");
    m.SetMasks(L"");
    EXPECT_TRUE(m.Matches(L"x.doc"));
}

TEST(Match, EmptyNameMatchesAnyList) {
    TMatch m;
    m.SetMasks(L"thumbs.db");
    EXPECT_TRUE(m.Matches(L""));
    EXPECT_FALSE(m.Matches(L"x"));
}

TEST(Match, MatchesFileUsesTheNamePart) {
    TMatch m;
    m.SetMasks(L"*.tmp");
    EXPECT_TRUE(m.MatchesFile(L"C:\\dir\\A.TMP"));
    EXPECT_FALSE(m.MatchesFile(L"C:\\dir.tmp\\a.doc"));
    EXPECT_TRUE(m.MatchesFile(L"C:a.tmp"));
    EXPECT_TRUE(m.MatchesFile(L"C:\\dir\\"));   // empty name part
}

// Names longer than the on-stack buffer take the allocating path.
TEST(Match, LongNamesMatchLikeShortOnes) {
    TMatch m;
    m.SetMasks(L"*.tmp");
    std::wstring name(2000, L'X');
    EXPECT_TRUE(m.Matches(name + L".TMP"));
    EXPECT_FALSE(m.Matches(name + L".TMP.x"));
}

// MatchMask on processed masks, including "?" stepping past the end.
TEST(Match, MatchMaskGeneralRule) {
    struct Case { const wchar_t* mask; const wchar_t* name; bool expected; };
    const Case cases[] = {
        {L"*", L"", true},
        {L"*.*", L"a", false},
        {L"abc", L"abc", true},
        {L"abc", L"abcd", false},
        {L"a??", L"a", false},
        {L"a??*", L"a", true},
        {L"??x", L"a", false},       // literal checked beyond the end
        {L"??*x", L"a", false},      // search starts beyond the end
        {L"*?b", L"a", false},
        {L"?", L"", false},
        {L"?", L"a", true},
        {L"*?", L"ab", true},        // the star's flag survives a "?"
        {L"a*c*e", L"abcde", true},
        {L"a*c", L"acbc", false},     // first 'c' ends the walk before the name ends
        {L"a*c*", L"acbc", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMatch::MatchMask(c.name, c.mask), c.expected) << "mask '" << c.mask << "' name '" << c.name << "'";
}
