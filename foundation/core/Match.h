#pragma once
// File-name mask matcher used by every file scan. Its rules are its own, not
// the file system's: a bare word is a contains-test, a literal after "*" binds
// to its first occurrence (no backtracking), and "*.*" needs a dot.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class TMatch {
public:
    TMatch();   // mask text empty: matches every name

    // Masks separated by ";" or ","; trimmed and lower-cased. Empty pieces of
    // a non-empty text are dropped; a text with no mask at all means "*".
    void SetMasks(std::wstring_view maskText);
    std::wstring GetMasks() const;   // processed masks joined with ";"

    bool Matches(std::wstring_view fileName) const;
    bool MatchesFile(std::wstring_view path) const;   // the name after the last "\" or ":"
    // One lower-case name against one processed mask.
    static bool MatchMask(std::wstring_view name, std::wstring_view mask);

    int Attributes = 63;        // stored for the users; matching ignores it
    std::wstring FindString;    // likewise

private:
    enum class Kind { All, StarDotStar, Exact, Suffix, Pattern };
    struct Mask {
        std::wstring text;
        Kind kind;
    };
    bool MatchesLower(std::wstring_view name) const;

    std::vector<Mask> masks_;
    bool matchAll_ = true;   // some mask is all stars: every name matches
    // Looked up instead of walked, since the junk lists are mostly of these
    // kinds: whole names ("thumbs.db"), and "*" + a dot and a literal
    // without dot or wildcard ("*.tmp", kept as ".tmp"), both sorted.
    std::vector<std::wstring> exact_, suffixes_;
    std::vector<size_t> walked_;   // indexes of the masks still walked, in list order
};

} // namespace kv
