#pragma once
// The junk list: the user's file masks (table JunkFiles of the lists
// database) that say what junk is, for the junk scan and for the safety
// rating. An empty list means no junk at all.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Match.h"
#include "logic/Database.h"

namespace kvn {

enum class TJunkEntryError : std::uint8_t {
    None,
    Empty,               // nothing but blanks
    MatchesEverything,   // "*", "?", "*.*" and the like: every file would be junk
    HoldsSeparator,      // ";" or ",": one entry is one mask
};
// Whether the editor may add the mask.
TJunkEntryError CheckJunkExtension(std::wstring_view extension);
// Message key (section Messages) telling the user why an entry is refused.
std::wstring_view JunkEntryErrorKey(TJunkEntryError error);

// The masks a scan and the rating use.
class TJunkMasks {
public:
    TJunkMasks() = default;   // no masks: nothing is junk
    // The entries that CheckJunkExtension accepts, in list order; the others
    // (left from an older list) are passed over.
    explicit TJunkMasks(std::span<const std::wstring> extensions);

    bool Empty() const noexcept { return text_.empty(); }
    // The accepted entries joined with "; ".
    const std::wstring& Text() const noexcept { return text_; }
    bool Matches(std::wstring_view fileName) const { return !text_.empty() && match_.Matches(fileName); }

private:
    std::wstring text_;
    kv::TMatch match_;
};

struct TJunkEntry {
    std::wstring Extension;
    std::wstring Description;
};

// The table's rows in stored order.
std::vector<TJunkEntry> LoadJunkList(const db::Table& table);
std::vector<std::wstring> JunkExtensions(const std::vector<TJunkEntry>& list);
TJunkMasks JunkMasksOf(const std::vector<TJunkEntry>& list);

enum class TJunkAddResult : std::uint8_t { Added, Refused, Failed };
// Appends the entry as typed when CheckJunkExtension accepts it; `error`
// says why it was refused. Failed: the table could not take it (its
// LastError tells why).
TJunkAddResult AddJunkExtension(db::Table& table, const std::wstring& extension, const std::wstring& description,
                                TJunkEntryError* error = nullptr);
// Deletes every row whose extension equals the text exactly (letter case
// counts); true when at least one went.
bool DeleteJunkExtension(db::Table& table, const std::wstring& extension);

} // namespace kvn
