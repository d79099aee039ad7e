/*
 * Matches file names against a list of masks separated by ";" or ",". SetMasks lower-cases and
 * rewrites each mask, orders them, and splits them three ways: exact names and "*.ext" suffixes go
 * into sorted lists for binary search, and the rest are walked token by token. Matches lower-cases
 * the name once and tries both lists before the walked masks. MatchMask applies the same rules to
 * a single mask as given.
 */
#include "core/Match.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "core/Strings.h"

namespace kv {

namespace {

// A word without wildcard or dot becomes a contains-test; a starred mask
// without a dot is left open at its end ('*log' -> '*log*').
std::wstring Rewrite(std::wstring m) {
    // "log" becomes "*log*", "a?b" becomes "*a?b*", "*log" becomes "*log*", and "a.txt" or "*.txt"
    // stays as written.
    bool star = m.find(L'*') != std::wstring::npos;
    if (m.find(L'.') != std::wstring::npos) return m;
    if (!star) return L"*" + m + L"*";
    if (m.back() != L'*') m += L'*';
    return m;
}

// The general rule: tokens "*", "?" and literal runs, walked left to right.
// A literal after "*" takes its first occurrence only. "?" may step past the
// end of the name; every later check stays within bounds.
bool WalkMask(std::wstring_view name, std::wstring_view mask) {
    size_t p = 0;
    bool afterStar = false;
    size_t i = 0;
    while (i < mask.size()) {
        if (mask[i] == L'*') { afterStar = true; ++i; continue; }
        // Stepping p past the name is allowed here; the length check before the next literal
        // catches it.
        if (mask[i] == L'?') { ++p; ++i; continue; }
        size_t j = std::min(mask.find_first_of(L"*?", i), mask.size());
        std::wstring_view literal = mask.substr(i, j - i);
        i = j;
        if (p > name.size()) return false;
        if (afterStar) {
            afterStar = false;
            // "abab" against "*ab" finds "ab" at 0, leaves p at 2 and then fails the end test.
            size_t at = name.find(literal, p);
            if (at == std::wstring_view::npos) return false;
            p = at + literal.size();
        } else {
            if (name.substr(p, literal.size()) != literal) return false;
            p += literal.size();
        }
    }
    // A trailing "*" accepts whatever is left of the name.
    return afterStar || p == name.size();
}

bool AllStars(std::wstring_view m) { return !m.empty() && m.find_first_not_of(L'*') == std::wstring_view::npos; }

// "*.ext" with no further dot or wildcard: its literal must be the name's
// last dot and what follows, and also the literal's first occurrence.
bool IsSuffixMask(std::wstring_view m) {
    // "*.txt" qualifies; "*.tar.gz" and "*.t?t" do not.
    return m.size() >= 2 && m[0] == L'*' && m[1] == L'.' && m.find_first_of(L"*?.", 2) == std::wstring_view::npos;
}

bool InSorted(const std::vector<std::wstring>& list, std::wstring_view text) {
    // std::less<> lets the wstring entries compare directly with the view.
    auto it = std::lower_bound(list.begin(), list.end(), text, std::less<>());
    return it != list.end() && *it == text;
}

} // namespace

TMatch::TMatch() { SetMasks(L""); }

void TMatch::SetMasks(std::wstring_view maskText) {
    std::vector<std::wstring> texts;
    // pos may reach the size, so a final empty piece after a trailing separator is seen and
    // skipped; "*.txt; ,LOG" yields "*.txt" and "*log*".
    for (size_t pos = 0; !maskText.empty() && pos <= maskText.size();) {
        size_t end = std::min(maskText.find_first_of(L";,", pos), maskText.size());
        std::wstring piece = LowerCase(Trim(maskText.substr(pos, end - pos)));
        if (!piece.empty()) texts.push_back(Rewrite(std::move(piece)));
        pos = end + 1;
    }
    if (texts.empty()) texts.emplace_back(L"*");   // nothing given: match all
    // Locale order, ignoring case, decides the order GetMasks returns and the order walked masks
    // are tried in.
    std::stable_sort(texts.begin(), texts.end(), [](const std::wstring& a, const std::wstring& b) {
        return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size())) == CSTR_LESS_THAN;
    });

    masks_.clear();
    exact_.clear();
    suffixes_.clear();
    walked_.clear();
    matchAll_ = false;
    for (auto& t : texts) {
        Kind kind = Kind::Pattern;
        // The order of tests matters: "**" counts as All before anything else, and "*.*" is kept
        // apart from the general patterns.
        if (AllStars(t)) kind = Kind::All;
        else if (t == L"*.*") kind = Kind::StarDotStar;
        else if (t.find_first_of(L"*?") == std::wstring::npos) kind = Kind::Exact;
        else if (IsSuffixMask(t)) kind = Kind::Suffix;
        matchAll_ = matchAll_ || kind == Kind::All;
        masks_.push_back({std::move(t), kind});
    }
    // Exact texts and Suffix tails (".txt" from "*.txt") are copied out; walked_ keeps indices
    // into masks_, which must stay unchanged until the next SetMasks.
    for (size_t i = 0; i < masks_.size(); ++i) {
        const Mask& m = masks_[i];
        if (m.kind == Kind::Exact) exact_.push_back(m.text);
        else if (m.kind == Kind::Suffix) suffixes_.push_back(m.text.substr(1));
        else walked_.push_back(i);
    }
    // Plain ordinal sort, the order that lower_bound in InSorted needs.
    std::sort(exact_.begin(), exact_.end());
    std::sort(suffixes_.begin(), suffixes_.end());
}

std::wstring TMatch::GetMasks() const {
    std::wstring out;
    for (const auto& m : masks_) {
        if (!out.empty()) out += L';';
        out += m.text;
    }
    return out;
}

// Takes the mask as given, with no Rewrite and no lower-casing, so "log" here matches only the
// name "log".
bool TMatch::MatchMask(std::wstring_view name, std::wstring_view mask) {
    if (mask == L"*") return true;
    if (mask == L"*.*" && name.find(L'.') != std::wstring_view::npos) return true;
    if (mask.find_first_of(L"*?") == std::wstring_view::npos) return name == mask;
    return WalkMask(name, mask);
}

bool TMatch::MatchesLower(std::wstring_view name) const {
    if (!exact_.empty() && InSorted(exact_, name)) return true;
    if (!suffixes_.empty()) {
        const size_t dot = name.rfind(L'.');
        if (dot != std::wstring_view::npos) {
            const std::wstring_view suffix = name.substr(dot);
            // The find test makes "a.txt.txt" miss ".txt", because the suffix first occurs at 1
            // rather than at the last dot, 5.
            if (InSorted(suffixes_, suffix) && name.find(suffix) == dot) return true;
        }
    }
    for (size_t i : walked_) {
        const Mask& m = masks_[i];
        bool hit = false;
        switch (m.kind) {
        case Kind::All: hit = true; break;
        case Kind::StarDotStar: hit = name.find(L'.') != std::wstring_view::npos; break;
        case Kind::Pattern: hit = WalkMask(name, m.text); break;
        case Kind::Exact:
        case Kind::Suffix: break;   // looked up above
        }
        if (hit) return true;
    }
    return false;
}

bool TMatch::Matches(std::wstring_view fileName) const {
    // An empty name matches whatever masks are set.
    if (fileName.empty() || matchAll_) return true;
    // Lower-case on the stack: this runs for every file of a scan.
    wchar_t buf[512];
    const int len = static_cast<int>(fileName.size());
    // Names over 512 characters, or a mapping that changes the length, fall back to LowerCase.
    if (fileName.size() <= std::size(buf) &&
        ::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, fileName.data(), len, buf, len) == len)
        return MatchesLower(std::wstring_view(buf, fileName.size()));
    return MatchesLower(LowerCase(fileName));
}

bool TMatch::MatchesFile(std::wstring_view path) const {
    // "C:\dir\a.txt" and "C:a.txt" both test "a.txt".
    size_t p = path.find_last_of(L"\\:");
    return Matches(p == std::wstring_view::npos ? path : path.substr(p + 1));
}

} // namespace kv
