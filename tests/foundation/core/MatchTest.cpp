/*
 * Tests for TMatch. SetMasks splits a ';'- or ','-separated list, trims and lower-cases the pieces
 * and drops empty ones. GetMasks shows the processed masks sorted and joined with ';'. Matches
 * accepts an empty name, or a name that any mask matches. The static MatchMask walks one processed
 * mask, and its '*' takes the first occurrence of what follows it without backtracking. Matches
 * answers whole names and "*.ext" masks by lookup instead of the walk, and the last test checks
 * both give the same answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "core/Match.h"

using kv::TMatch;

namespace {
// The blanks after each ';' test that pieces are trimmed.
const wchar_t* const kSystemMasks = L"*.exe; *.com; *.dll; *.386; *.vxd; *.sys";
}

// "*.tmp" refuses "a.tmp.tmp" because the star stops at the first ".tmp", after which the mask
// needs the name to end. "tmp" matches inside a name because it is stored as "*tmp*". An empty
// list, or one of separators only, matches every name.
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
    // Each case gets a fresh TMatch, so masks set by an earlier row cannot affect it.
    for (const auto& c : cases) {
        TMatch m;
        m.SetMasks(c.masks);
        EXPECT_EQ(m.Matches(c.name), c.expected) << "masks '" << c.masks << "' name '" << c.name << "'";
    }
}

// Rows show the stored form. "tmp" and "a?c" gain a star on both sides, "*log" gains one at the
// end, and "~*" is kept as given. Case folding, trimming, sorting and dropping empty pieces can be
// read from the other rows. A list with no mask at all is stored as "*".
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

// A new matcher stores "*", Attributes 63 and an empty FindString. Setting "" after another list
// resets it to match everything rather than keeping the old masks.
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

// "thumbs.db" refuses "x", yet the empty name still passes.
TEST(Match, EmptyNameMatchesAnyList) {
    TMatch m;
    m.SetMasks(L"thumbs.db");
    EXPECT_TRUE(m.Matches(L""));
    EXPECT_FALSE(m.Matches(L"x"));
}

// Only the part after the last '\' or drive colon is matched, so a folder named "dir.tmp" does not
// count. A path ending in '\' has an empty name part, which matches.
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
    // The extra ".x" means ".tmp" no longer ends the name.
    EXPECT_FALSE(m.Matches(name + L".TMP.x"));
}

// MatchMask on processed masks, including "?" stepping past the end.
TEST(Match, MatchMaskGeneralRule) {
    // A '?' steps one place even past the end of the name without failing at once. A literal or a
    // '*' search that follows it then fails there, while a '*' that closes the mask still matches
    // nothing. The rows are processed masks, so no stars are added to them.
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
    // MatchMask takes the name first and the mask second.
    for (const auto& c : cases)
        EXPECT_EQ(TMatch::MatchMask(c.name, c.mask), c.expected) << "mask '" << c.mask << "' name '" << c.name << "'";
}

// Whole names and "*.ext" masks are looked up, not walked; the answers stay
// those of the general rule, one mask after the other.
TEST(Match, LookedUpMasksAnswerLikeTheWalk) {
    // The list mixes whole names and "*.ext" masks, which are looked up, with masks that need the
    // walk. Names sit on the edges of each: doubled extensions, dots only, and an empty name.
    const wchar_t* const masks =
        L"*.tmp; *.bak; *.; thumbs.db; *.??~; ~*.*; *.tar.gz; 0*.nch; *.$$$; *.~*; *.MS; tmp; a?c";
    const wchar_t* const names[] = {
        L"a.tmp", L"a.tmp.tmp", L"a.bak.tmp", L"a.tmp.bak", L".tmp", L"tmp", L"a.tmpx", L"a.", L"a.b.",
        L"a..", L"thumbs.db", L"thumbs.db.old", L"x.thumbs.db", L"a.bc~", L"x.tar.gz", L"x.gz", L"0a.nch",
        L"b.$$$", L"a.~x", L"a.ms", L"abc", L"readme", L"", L"a.TMP", L".", L"..tmp"};
    TMatch m;
    m.SetMasks(masks);
    std::vector<std::wstring> processed;
    const std::wstring joined = m.GetMasks();
    // p <= size, together with min, picks up the last piece, which has no ';' after it. Then e + 1
    // passes the end and stops the loop.
    for (size_t p = 0; p <= joined.size();) {
        size_t e = std::min(joined.find(L';', p), joined.size());
        processed.push_back(joined.substr(p, e - p));
        p = e + 1;
    }
    for (const wchar_t* name : names) {
        std::wstring lower(name);
        // The name is lower-cased so that MatchMask compares it in the case of the stored masks.
        for (auto& c : lower) c = static_cast<wchar_t>(towlower(c));
        // An empty name starts as true, because Matches accepts it whatever the masks are.
        bool walked = lower.empty();
        for (const auto& mask : processed) walked = walked || TMatch::MatchMask(lower, mask);
        EXPECT_EQ(m.Matches(name), walked) << "name '" << name << "'";
    }
}
