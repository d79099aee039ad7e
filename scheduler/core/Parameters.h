#pragma once
// The text of a task's list in kvsched.ini ("Parameters"): a flag is "1|"
// or "0|", a list item is its text followed by "|".
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kvsched {

// Every piece that ends at a "|", empty pieces included; a missing final
// "|" is supplied. An empty text gives no pieces.
std::vector<std::wstring> SplitBarList(std::wstring_view text);
// Piece `index` is exactly "1"; the default when there is no such piece.
bool ReadFlag(std::wstring_view text, size_t index, bool fallback);
void AppendFlag(std::wstring& text, bool flag);
// Each item followed by "|".
std::wstring JoinBarList(const std::vector<std::wstring>& items);

// The registry task's three roots, in the order of its flags.
inline constexpr std::array<const wchar_t*, 3> kRegistryRoots = {L"HKEY_CURRENT_USER", L"HKEY_LOCAL_MACHINE",
                                                                 L"HKEY_USERS"};

// The privacy task's list: two headings, each with its items; an item's flag
// is its place among the nine flags.
struct TPrivacyRow {
    const wchar_t* message;   // the row's text (a message key)
    int picture;              // picture of the item, -1 for a heading
    int flag;                 // -1 for a heading
};
inline constexpr std::array<TPrivacyRow, 11> kPrivacyRows = {{
    {L"sModSchedInternetPrivacy", -1, -1},
    {L"sModSchedInternetCache", 0, 0},
    {L"sModSchedInternetCookies", 0, 1},
    {L"sModSchedRecentlyTypesURLs", 0, 2},
    {L"sModSchedInternetHistory", 0, 3},
    {L"sModSchedMostRecentDocuments", -1, -1},
    {L"sModSchedRecentDocuments", 1, 4},
    {L"sModSchedRecentWordpadFileList", 2, 5},
    {L"sModSchedRecentPaintFileList", 3, 6},
    {L"sModSchedRecentDirect3DApp", 4, 7},
    {L"sModSchedRecentDirectDrawApp", 4, 8},
}};
inline constexpr size_t kPrivacyFlags = 9;

} // namespace kvsched
