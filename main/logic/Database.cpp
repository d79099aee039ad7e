/*
 * Opens an SQLite file for the user lists and brings it into line with the program's schema. Open
 * checks the file's health first: a damaged file is renamed aside together with its journals, and
 * a fresh file is made; a file that merely cannot be read is left alone. Each schema table is then
 * created and seeded in its own transaction, or, if it already exists, given the columns it lacks.
 * Problems add lines to the report's error text without stopping the other tables. Transaction and
 * EnsureTable share the one connection held by Database.
 */
#include "logic/Database.h"

#include <windows.h>

#include <utility>

#include "core/Strings.h"
#include "logic/SqliteStatement.h"

namespace kvn::db {

using detail::ErrorText;
using detail::Prepare;
using detail::Quoted;
using detail::WideName;

namespace {

// forCreate is false for ALTER TABLE ADD COLUMN, where SQLite cannot add a PRIMARY KEY column, so
// AutoId becomes plain INTEGER there.
const char* DeclaredType(FieldKind kind, bool forCreate) {
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::DateTime: return "TEXT";
    case FieldKind::Secret: return "BLOB";
    case FieldKind::Integer: return "INTEGER";
    case FieldKind::AutoId: return forCreate ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "INTEGER";
    }
    // Reached only for a value outside the enumerators.
    return "TEXT";
}

// error is written only on failure, with the connection's message.
bool Exec(sqlite3* db, const char* sql, std::wstring& error) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    error = ErrorText(db);
    return false;
}

struct OpenedFile {
    std::unique_ptr<sqlite3, void (*)(sqlite3*)> db{nullptr, [](sqlite3* d) { sqlite3_close_v2(d); }};
    std::wstring error;
};

OpenedFile OpenFile(const std::wstring& file) {
    OpenedFile out;
    sqlite3* db = nullptr;
    const std::string utf8 = kv::WideToUtf8(file);
    int rc = sqlite3_open_v2(utf8.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // sqlite3_open_v2 may hand back a connection even when it fails. Storing it in the owner means
    // it is closed on every path, and its message is read before the reset.
    out.db.reset(db);
    if (rc != SQLITE_OK) {
        out.error = ErrorText(db);
        out.db.reset();
        return out;
    }
    // A locked file is retried for up to 2000 ms before SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);
    // Primary result codes only, so that CheckHealth's comparison with SQLITE_NOTADB and
    // SQLITE_CORRUPT also matches their extended forms.
    sqlite3_extended_result_codes(db, 0);
    return out;
}

enum class Health { Sound, Damaged, Unreadable };

// Reads the schema and runs the engine's quick check: only the engine's own
// verdict "not a database" or "malformed" counts as damage; anything else
// (locked, denied, out of memory) leaves the file alone. The check reads the
// whole file through a mapped view: a big recovery store's file is read
// several times faster so, and the start goes on with the window answering.
Health CheckHealth(sqlite3* db, std::wstring& detail) {
    // Reading the schema is where a file that is not a database first fails, with SQLITE_NOTADB.
    int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        struct TMapped {
            sqlite3* db;
            explicit TMapped(sqlite3* d) : db(d) {
                // 268435456 bytes is 256 MiB. The destructor turns mapping off again on every
                // return from this block.
                sqlite3_exec(db, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
            }
            ~TMapped() { sqlite3_exec(db, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr); }
        } mapped(db);
        // The argument 1 caps the check at one error row, so the first complaint becomes detail.
        detail::Statement s = Prepare(db, "PRAGMA quick_check(1)");
        if (s) {
            rc = sqlite3_step(s.get());
            if (rc == SQLITE_ROW) {
                const void* text = sqlite3_column_text16(s.get(), 0);
                std::wstring verdict = text ? static_cast<const wchar_t*>(text) : L"";
                if (verdict == L"ok") return Health::Sound;
                detail = verdict;
                return Health::Damaged;
            }
        } else {
            // Preparation failed, so the connection's code is the one judged.
            rc = sqlite3_errcode(db);
        }
    }
    detail = ErrorText(db);
    // Reached on any failure code from the schema read, the preparation or the step.
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT ? Health::Damaged : Health::Unreadable;
}

// Renames the file and its journals to "<file>.damaged" (or .damaged2, ...),
// never over an existing file. All or nothing: a partial move is undone so a
// leftover journal can never be played into a new file.
bool MoveAside(const std::wstring& file, std::wstring& aside, std::wstring& error) {
    // Up to 999 names are tried, and one is free only if neither it nor its "-journal" companion
    // exists. If "x.damaged" is taken, the next try is "x.damaged2".
    for (int n = 1; n < 1000 && aside.empty(); ++n) {
        std::wstring name = file + L".damaged" + (n > 1 ? kv::IntToStr(n) : L"");
        if (::GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES &&
            ::GetFileAttributesW((name + L"-journal").c_str()) == INVALID_FILE_ATTRIBUTES)
            aside = name;
    }
    if (aside.empty()) { error = L"no free name to keep it under"; return false; }
    std::vector<std::pair<std::wstring, std::wstring>> moved;
    // The main file is renamed last. If any rename fails, the files already moved are put back
    // under their old names, in reverse order.
    for (const wchar_t* suffix : {L"-journal", L"-wal", L"-shm", L""}) {
        std::wstring from = file + suffix, to = aside + suffix;
        if (::GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
            error = L"cannot rename \"" + from + L"\" (error " + kv::IntToStr(::GetLastError()) + L")";
            for (auto it = moved.rbegin(); it != moved.rend(); ++it)
                ::MoveFileExW(it->second.c_str(), it->first.c_str(), 0);
            aside.clear();
            return false;
        }
        moved.emplace_back(std::move(from), std::move(to));
    }
    return true;
}

// Lines of a report are joined with CRLF.
void AddError(std::wstring& all, const std::wstring& line) {
    if (!all.empty()) all += L"\r\n";
    all += line;
}

} // namespace

// Exact, case-sensitive match of the schema name; the first field that matches wins.
int TableDef::FieldIndex(std::string_view field) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == field) return static_cast<int>(i);
    return -1;
}

void Database::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

Database::Database() = default;
Database::~Database() = default;

void Database::Close() {
    db_.reset();
    readOnly_ = false;
}

OpenReport Database::Open(const std::wstring& file, std::span<const TableDef* const> schema) {
    // Closing first drops an earlier connection and its read-only flag. file_ is recorded even
    // when the open then fails.
    Close();
    file_ = file;
    OpenReport report;
    OpenedFile opened = OpenFile(file);
    if (!opened.db) {
        report.error = L"Cannot open the database \"" + file + L"\": " + opened.error;
        return report;
    }
    std::wstring detail;
    switch (CheckHealth(opened.db.get(), detail)) {
    case Health::Sound: break;
    case Health::Unreadable:
        report.error = L"Cannot read the database \"" + file + L"\": " + detail;
        return report;
    case Health::Damaged: {
        // The damaged connection is released before its files are renamed.
        opened.db.reset();
        std::wstring aside, error;
        if (!MoveAside(file, aside, error)) {
            report.error = L"The database \"" + file + L"\" is damaged (" + detail + L") and was left as it is: " + error;
            return report;
        }
        report.movedAside = aside;
        // This note is kept in error even though the open goes on to succeed, so the caller can
        // tell the user.
        report.error = L"The database \"" + file + L"\" was damaged (" + detail + L"); it was kept as \"" + aside +
                       L"\" and a new one was made.";
        // The file is made anew, empty, and it is not checked again.
        opened = OpenFile(file);
        if (!opened.db) {
            AddError(report.error, L"Cannot make the database \"" + file + L"\": " + opened.error);
            return report;
        }
        break;
    }
    }
    // Ownership passes to db_, and the OpenedFile is left holding null.
    db_.reset(opened.db.release());
    report.opened = true;
    // The engine falls back to reading a file it may not write; said once
    // here, so that saves failing later come as no surprise.
    readOnly_ = report.readOnly = sqlite3_db_readonly(db_.get(), "main") == 1;
    if (readOnly_)
        AddError(report.error, L"The database \"" + file +
                                   L"\" is read-only: its lists can be read, but changes to them cannot be saved.");
    // Each table is handled on its own. A failing table adds a line, and opened stays true.
    for (const TableDef* def : schema) {
        bool created = false;
        std::wstring error;
        if (!EnsureTable(*def, created, error))
            AddError(report.error, L"Table \"" + WideName(def->name) + L"\": " + error);
        if (created) report.created.push_back(def->name);
    }
    return report;
}

bool Database::UseWriteAheadLog(std::wstring& error) {
    if (!db_) { error = L"the database is not open"; return false; }
    detail::Statement s = Prepare(db_.get(), "PRAGMA journal_mode=WAL");
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) { error = ErrorText(db_.get()); return false; }
    const char* mode = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    if (!mode || std::string_view(mode) != "wal") { error = L"the file system cannot keep a write-ahead log"; return false; }
    s.reset();
    return Exec(db_.get(), "PRAGMA synchronous=NORMAL", error);
}

void Database::ReadMapped(long long bytes) {
    if (!db_) return;
    // The byte count is passed straight through; 0 turns mapping off.
    const std::string pragma = "PRAGMA mmap_size=" + std::to_string(bytes);
    sqlite3_exec(db_.get(), pragma.c_str(), nullptr, nullptr, nullptr);
}

// BEGIN IMMEDIATE takes the write lock at once, so a busy database fails here, after the busy
// timeout, rather than at the first write. db_ is set only on success, which is what Active()
// reports.
Transaction::Transaction(Database& db) {
    if (!db.db_) { error_ = L"the database is not open"; return; }
    if (Exec(db.db_.get(), "BEGIN IMMEDIATE", error_)) db_ = &db;
}

// Runs only when Commit was never reached or failed, since a successful Commit clears db_.
Transaction::~Transaction() {
    if (db_ && db_->db_) sqlite3_exec(db_->db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Transaction::Commit() {
    if (!db_ || !db_->db_) {
        // A failure message from the constructor is kept.
        if (error_.empty()) error_ = L"no transaction";
        return false;
    }
    if (!Exec(db_->db_.get(), "COMMIT", error_)) return false;   // still open: the destructor rolls back
    db_ = nullptr;
    return true;
}

bool Database::EnsureTable(const TableDef& def, bool& created, std::wstring& error) {
    sqlite3* db = db_.get();
    const std::string table = Quoted(def.name);
    // Objects of any type are matched, and the name is compared without case, as SQLite does with
    // identifiers.
    detail::Statement find = Prepare(db, "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE");
    if (!find) { error = ErrorText(db); return false; }
    sqlite3_bind_text(find.get(), 1, def.name.data(), static_cast<int>(def.name.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(find.get());
    if (rc == SQLITE_ROW) {
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(find.get(), 0));
        if (!type || std::string_view(type) != "table") { error = L"the name is taken by another object"; return false; }
        // The lookup statement is finished before the next one is prepared.
        find.reset();
        // Existing table: add any field it lacks; its rows stay as they are.
        std::vector<std::string> have;
        detail::Statement info = Prepare(db, "PRAGMA table_info(" + table + ")");
        if (!info) { error = ErrorText(db); return false; }
        while (sqlite3_step(info.get()) == SQLITE_ROW)
            have.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1)));
        info.reset();
        for (const FieldDef& f : def.fields) {
            bool present = false;
            for (const std::string& h : have) present = present || kv::SameText(WideName(h), WideName(f.name));
            if (present) continue;
            // The new column goes at the end, and existing rows hold NULL in it.
            std::string sql = "ALTER TABLE " + table + " ADD COLUMN " + Quoted(f.name) + " " + DeclaredType(f.kind, false);
            if (!Exec(db, sql.c_str(), error)) return false;
        }
        return true;
    }
    if (rc != SQLITE_DONE) { error = ErrorText(db); return false; }
    find.reset();

    std::string sql = "CREATE TABLE " + table + " (";
    // The seeding INSERT is built alongside the CREATE. With fields a, b, c it reads "INSERT INTO
    // t (a, b, c) VALUES (?1, ?2, ?3)".
    std::string insert = "INSERT INTO " + table + " (", params;
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        const char* comma = i ? ", " : "";
        sql.append(comma).append(Quoted(f.name)).append(" ").append(DeclaredType(f.kind, true));
        insert.append(comma).append(Quoted(f.name));
        params.append(comma).append("?").append(std::to_string(i + 1));
    }
    sql += ")";
    insert += ") VALUES (" + params + ")";
    // Creation and seeding share one transaction, so a table never shows up half seeded.
    if (!Exec(db, "BEGIN IMMEDIATE", error)) return false;
    bool ok = Exec(db, sql.c_str(), error);
    if (ok && !def.seed.empty()) {   // seeds are text rows of an all-text table
        detail::Statement s = Prepare(db, insert);
        ok = s != nullptr;
        const size_t width = def.fields.size();
        // A trailing partial row is skipped. With 3 fields and 7 seed texts, rows start at 0 and
        // 3, and the 7th text is unused.
        for (size_t row = 0; ok && row + width <= def.seed.size(); row += width) {
            // Clears the previous step before the next row's values are bound.
            sqlite3_reset(s.get());
            for (size_t i = 0; i < width; ++i) {
                std::wstring_view v = def.seed[row + i];
                // The length is in bytes, and SQLITE_TRANSIENT makes the engine take its own copy.
                sqlite3_bind_text16(s.get(), static_cast<int>(i + 1), v.data(),
                                    static_cast<int>(v.size() * sizeof(wchar_t)), SQLITE_TRANSIENT);
            }
            ok = sqlite3_step(s.get()) == SQLITE_DONE;
        }
        if (!ok) error = ErrorText(db);
    }
    if (ok && Exec(db, "COMMIT", error)) {
        created = true;
        return true;
    }
    // The rollback also undoes the CREATE TABLE.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

} // namespace kvn::db
