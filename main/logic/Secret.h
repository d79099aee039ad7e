#pragma once
// Secrets kept in the user lists (FTP passwords) are sealed with the Windows
// data-protection API for the current user, so the table file never holds
// them in clear and another account cannot read them back.
#include <optional>
#include <string>
#include <string_view>

namespace kvn::db {

// The sealed bytes of the text; nullopt when the system refuses. An empty
// text seals to empty bytes (there is nothing to hide).
std::optional<std::string> ProtectSecret(std::wstring_view text);
// The text back; nullopt when the bytes were not sealed by this user.
std::optional<std::wstring> UnprotectSecret(std::string_view sealed);

} // namespace kvn::db
