#pragma once
// Internal to the table layer: an owned prepared statement and the text of
// the engine's last error.
#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

#include "logic/Database.h"

namespace kvn::db::detail {

struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

inline Statement Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return nullptr;
    }
    return Statement(s);
}

inline std::wstring ErrorText(sqlite3* db) {
    const void* msg = db ? sqlite3_errmsg16(db) : nullptr;
    return msg ? std::wstring(static_cast<const wchar_t*>(msg)) : std::wstring(L"out of memory");
}

// A schema name in double quotes. Schema names are letters, digits and '_'
// only (checked, so nothing else can reach the SQL text this way).
inline std::string Quoted(std::string_view name) {
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return "\"\"";
    std::string quoted(1, '"');
    quoted.append(name).push_back('"');
    return quoted;
}

inline std::wstring WideName(std::string_view name) { return std::wstring(name.begin(), name.end()); }

} // namespace kvn::db::detail
