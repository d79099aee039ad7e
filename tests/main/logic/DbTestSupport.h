#pragma once
// Direct looks into a database file, past the table layer, for tests.
#include <sqlite3.h>

#include <string>

#include "core/Strings.h"

namespace dbtest {

// Runs SQL on the file; returns the first column of the first row as text
// ("<error>" when the statement fails, "" without rows).
inline std::string Raw(const std::wstring& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out = "<error>";
    if (sqlite3_open_v2(kv::WideToUtf8(file).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        const char* tail = sql.c_str();
        std::string last;
        bool ok = true;
        while (ok && tail && *tail) {   // every statement; the answer is the last one's
            if (sqlite3_prepare_v2(db, tail, -1, &s, &tail) != SQLITE_OK) { ok = false; break; }
            if (!s) break;
            int rc = sqlite3_step(s);
            last.clear();
            if (rc == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(s, 0);
                last = t ? reinterpret_cast<const char*>(t) : "";
            } else if (rc != SQLITE_DONE) {
                ok = false;
            }
            sqlite3_finalize(s);
            s = nullptr;
        }
        if (ok) out = last;
    }
    sqlite3_close_v2(db);
    return out;
}

} // namespace dbtest
