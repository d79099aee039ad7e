/*
 * Reads and changes the rows of one SQLite table through statements built from the table's field
 * definitions. Rows loads every row into owned copies and opens sealed secrets on the way. Walk
 * streams chosen fields through a RowView that reads from the statement's current step. FindFirst
 * and FindAll filter Rows by display text. Append, Update and Delete first check that the database
 * can be written, build SQL with numbered parameters and bind each value through Bind. Each call
 * clears error_ first, and Fail fills it with the table's name and the reason.
 */
#include "logic/Database.h"

#include <iterator>

#include "logic/Secret.h"
#include "logic/SqliteStatement.h"

namespace kvn::db {

using detail::ErrorText;
using detail::Prepare;
using detail::Quoted;
using detail::WideName;

namespace {

std::wstring ColumnText(sqlite3_stmt* s, int col) {
    const void* text = sqlite3_column_text16(s, col);
    if (!text) return {};
    // The engine reports the length in bytes, so dividing by sizeof(wchar_t) gives the character
    // count. A NULL column yields no pointer and reads as empty.
    return std::wstring(static_cast<const wchar_t*>(text), sqlite3_column_bytes16(s, col) / sizeof(wchar_t));
}

// A sealed secret opens only as a blob of this user's; anything else reads empty.
std::wstring ColumnSecret(sqlite3_stmt* s, int col) {
    if (sqlite3_column_type(s, col) != SQLITE_BLOB) return {};
    const char* data = static_cast<const char*>(sqlite3_column_blob(s, col));
    // An empty blob may come back as a null pointer, so an empty literal stands in as the source,
    // with length zero.
    std::string sealed(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(s, col)));
    // A failed unseal gives an empty text, so one bad cell never stops the whole read.
    return UnprotectSecret(sealed).value_or(std::wstring());
}

bool BindText(sqlite3_stmt* s, int index, std::wstring_view text) {
    // SQLITE_TRANSIENT makes the engine copy the text, because the view need not outlive the bind.
    // The length is given in bytes, not characters.
    return sqlite3_bind_text16(s, index, text.data(), static_cast<int>(text.size() * sizeof(wchar_t)),
                               SQLITE_TRANSIENT) == SQLITE_OK;
}

// Binds one value as its field's kind wants it; the error names the field.
bool Bind(sqlite3_stmt* s, int index, const FieldDef& f, const Value& v, std::wstring& error) {
    const bool wantsText = f.kind == FieldKind::Text || f.kind == FieldKind::Secret;
    const bool wantsInt = f.kind == FieldKind::Integer || f.kind == FieldKind::AutoId;
    // The check runs before anything is bound, so a mismatched value never reaches the engine.
    // Text and Secret need text, Integer and AutoId need an integer, and DateTime needs a date.
    if ((wantsText && v.kind() != Value::Kind::Text) || (wantsInt && v.kind() != Value::Kind::Int) ||
        (f.kind == FieldKind::DateTime && v.kind() != Value::Kind::Date)) {
        error = L"field \"" + WideName(f.name) + L"\" does not take this kind of value";
        return false;
    }
    int rc = SQLITE_OK;
    switch (f.kind) {
    case FieldKind::Text: rc = BindText(s, index, v.text()) ? SQLITE_OK : SQLITE_NOMEM; break;
    case FieldKind::DateTime: {
        std::wstring stored = DateToStored(v.date());
        // DateToStored gives an empty text for a date it cannot store, and that becomes an error
        // naming the field.
        if (stored.empty()) { error = L"field \"" + WideName(f.name) + L"\": date out of range"; return false; }
        rc = BindText(s, index, stored) ? SQLITE_OK : SQLITE_NOMEM;
        break;
    }
    case FieldKind::Secret: {
        std::optional<std::string> sealed = ProtectSecret(v.text());
        if (!sealed) { error = L"field \"" + WideName(f.name) + L"\": the system cannot protect the text"; return false; }
        // The sealed bytes go in as a blob, which is why ColumnSecret accepts only blobs when
        // reading back.
        rc = sqlite3_bind_blob(s, index, sealed->data(), static_cast<int>(sealed->size()), SQLITE_TRANSIENT);
        break;
    }
    case FieldKind::Integer:
    case FieldKind::AutoId: rc = sqlite3_bind_int64(s, index, v.integer()); break;
    }
    // BindText reports only success or failure, so any bind failure is reported as out of memory.
    if (rc != SQLITE_OK) error = L"out of memory";
    return rc == SQLITE_OK;
}

} // namespace

std::wstring Row::Text(std::string_view field) const {
    const int i = def_ ? def_->FieldIndex(field) : -1;
    if (i < 0) return {};
    // Non-date fields return the stored text as it is. A date that does not parse also falls back
    // to its stored text.
    if (def_->fields[static_cast<size_t>(i)].kind != FieldKind::DateTime) return values_[static_cast<size_t>(i)];
    std::optional<TDateTime> d = DateFromStored(values_[static_cast<size_t>(i)]);
    return d ? DateDisplayText(*d) : values_[static_cast<size_t>(i)];
}

std::optional<TDateTime> Row::Date(std::string_view field) const {
    const int i = def_ ? def_->FieldIndex(field) : -1;
    if (i < 0) return std::nullopt;
    // Unlike Text, an unknown field or a value that does not parse gives nullopt here.
    return DateFromStored(values_[static_cast<size_t>(i)]);
}

bool Table::Fail(std::wstring text) const {
    error_ = L"Table \"" + WideName(def_->name) + L"\": " + text;
    return false;
}

bool Table::Writable() const {
    if (!db_->IsOpen()) return Fail(L"the database is not open");
    if (db_->ReadOnly()) return Fail(L"the database \"" + db_->File() + L"\" is read-only; the change was not saved");
    return true;
}

std::vector<Row> Table::Rows(const std::function<bool()>& keepGoing) const {
    // keepGoing is asked each time 255, 511, 767, ... rows have been read, not once per row. A
    // false answer returns the rows read so far.
    constexpr size_t kRowsPerLook = 256;
    error_.clear();
    std::vector<Row> rows;
    if (!db_->IsOpen()) { Fail(L"the database is not open"); return rows; }
    sqlite3* db = db_->db_.get();
    std::string sql = "SELECT rowid";
    for (const FieldDef& f : def_->fields) sql += ", " + Quoted(f.name);
    // Statement column 0 is the rowid and field i is column i+1. Ordering by rowid keeps the row
    // order the same between reads.
    sql += " FROM " + Quoted(def_->name) + " ORDER BY rowid";
    detail::Statement s = Prepare(db, sql);
    if (!s) { Fail(ErrorText(db)); return rows; }
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        if (keepGoing && rows.size() % kRowsPerLook == kRowsPerLook - 1 && !keepGoing()) return rows;
        Row row;
        row.def_ = def_;
        row.id_ = sqlite3_column_int64(s.get(), 0);
        row.values_.reserve(def_->fields.size());
        for (size_t i = 0; i < def_->fields.size(); ++i) {
            const int col = static_cast<int>(i + 1);
            row.values_.push_back(def_->fields[i].kind == FieldKind::Secret ? ColumnSecret(s.get(), col)
                                                                            : ColumnText(s.get(), col));
        }
        rows.push_back(std::move(row));
    }
    // Rows read before an error are still returned, with error_ set.
    if (rc != SQLITE_DONE) Fail(ErrorText(db));
    return rows;
}

long long RowView::Id() const { return sqlite3_column_int64(s_, 0); }

std::wstring_view RowView::Field(int column) const {
    // Column 0 holds the rowid, so field column n is statement column n+1.
    const int col = column + 1;
    const void* text = sqlite3_column_text16(s_, col);
    if (!text) return {};
    // The view points into the engine's buffer and is valid only until the statement steps again
    // or is finalized.
    return {static_cast<const wchar_t*>(text), sqlite3_column_bytes16(s_, col) / sizeof(wchar_t)};
}

std::string_view RowView::Utf8(int column) const {
    const int col = column + 1;
    const unsigned char* text = sqlite3_column_text(s_, col);
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s_, col))};
}

// A stored date is plain ASCII: read without a wide copy from the engine.
std::optional<TDateTime> RowView::Date(int column) const {
    const std::string_view text = Utf8(column);
    wchar_t wide[19];
    // Text longer than the 19-character buffer, or with any byte of 0x80 or above, cannot be a
    // stored date. It gives nullopt without parsing.
    if (text.size() > std::size(wide)) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return std::nullopt;
        wide[i] = static_cast<wchar_t>(text[i]);
    }
    return DateFromStored(std::wstring_view(wide, text.size()));
}

bool Table::Walk(std::span<const std::string_view> fields, const std::function<bool(const RowView&)>& each) const {
    error_.clear();
    if (!db_->IsOpen()) return Fail(L"the database is not open");
    std::string sql = "SELECT rowid";
    for (std::string_view field : fields) {
        const int f = def_->FieldIndex(field);
        if (f < 0) return Fail(L"no field \"" + WideName(field) + L"\"");
        // A sealed text is opened only by Rows().
        if (def_->fields[static_cast<size_t>(f)].kind == FieldKind::Secret)
            return Fail(L"field \"" + WideName(field) + L"\" cannot be read as it is stored");
        sql += ", " + Quoted(field);
    }
    sql += " FROM " + Quoted(def_->name) + " ORDER BY rowid";
    sqlite3* db = db_->db_.get();
    detail::Statement s = Prepare(db, sql);
    if (!s) return Fail(ErrorText(db));
    // One RowView serves every step, because it reads whatever row the statement holds now. Views
    // it returns must not be kept past the callback.
    const RowView row(s.get());
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
        if (!each(row)) return true;
    // Fail always returns false, so the result is true only when stepping reached the end without
    // an error.
    return rc == SQLITE_DONE || Fail(ErrorText(db));
}

std::optional<Row> Table::FindFirst(std::string_view field, std::wstring_view text) const {
    // All matches are read only to take the first, so this costs a full table read.
    std::vector<Row> found = FindAll(field, text);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

std::vector<Row> Table::FindAll(std::string_view field, std::wstring_view text) const {
    std::vector<Row> found;
    if (def_->FieldIndex(field) < 0) { Fail(L"no field \"" + WideName(field) + L"\""); return found; }
    // Rows are compared by their Row::Text form, so a date matches its display text and a secret
    // matches its opened text. The whole table is read for every search.
    for (Row& row : Rows())
        if (row.Text(field) == text) found.push_back(std::move(row));
    return found;
}

std::optional<long long> Table::Append(const Values& values) {
    error_.clear();
    if (!Writable()) return std::nullopt;
    sqlite3* db = db_->db_.get();
    std::string names, params;
    for (size_t i = 0; i < values.size(); ++i) {
        const int f = def_->FieldIndex(values[i].field);
        if (f < 0) { Fail(L"no field \"" + WideName(values[i].field) + L"\""); return std::nullopt; }
        const char* comma = i ? ", " : "";
        names.append(comma).append(Quoted(values[i].field));
        // Parameters are numbered ?1, ?2, ... in the order of values; the binding loop below
        // relies on that same order.
        params.append(comma).append("?").append(std::to_string(i + 1));
    }
    const std::string table = Quoted(def_->name);
    // With no values, the new row takes every column's default.
    detail::Statement s = Prepare(db, values.empty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                                                     : "INSERT INTO " + table + " (" + names + ") VALUES (" + params + ")");
    if (!s) { Fail(ErrorText(db)); return std::nullopt; }
    std::wstring error;
    for (size_t i = 0; i < values.size(); ++i) {
        // Every field index was checked in the loop above, so it is never negative here.
        const FieldDef& f = def_->fields[static_cast<size_t>(def_->FieldIndex(values[i].field))];
        if (!Bind(s.get(), static_cast<int>(i + 1), f, values[i].value, error)) { Fail(error); return std::nullopt; }
    }
    if (sqlite3_step(s.get()) != SQLITE_DONE) { Fail(ErrorText(db)); return std::nullopt; }
    // Gives the rowid of the row this statement just inserted.
    return sqlite3_last_insert_rowid(db);
}

bool Table::Update(long long id, const Values& values) {
    error_.clear();
    if (!Writable()) return false;
    sqlite3* db = db_->db_.get();
    std::string sets;
    for (size_t i = 0; i < values.size(); ++i) {
        if (def_->FieldIndex(values[i].field) < 0) return Fail(L"no field \"" + WideName(values[i].field) + L"\"");
        sets.append(i ? ", " : "").append(Quoted(values[i].field)).append(" = ?").append(std::to_string(i + 1));
    }
    // An empty change list still makes a valid statement, so a missing row is reported as usual.
    if (values.empty()) sets = "rowid = rowid";
    // The row id takes the parameter after the last value: with two values it is ?3.
    const int idParam = static_cast<int>(values.size() + 1);
    detail::Statement s = Prepare(db, "UPDATE " + Quoted(def_->name) + " SET " + sets + " WHERE rowid = ?" +
                                          std::to_string(idParam));
    if (!s) return Fail(ErrorText(db));
    std::wstring error;
    for (size_t i = 0; i < values.size(); ++i) {
        const FieldDef& f = def_->fields[static_cast<size_t>(def_->FieldIndex(values[i].field))];
        if (!Bind(s.get(), static_cast<int>(i + 1), f, values[i].value, error)) return Fail(error);
    }
    sqlite3_bind_int64(s.get(), idParam, id);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return Fail(ErrorText(db));
    // An UPDATE that matches no row still succeeds in SQL, so zero changed rows is turned into an
    // error here.
    if (sqlite3_changes(db) == 0) return Fail(L"the row is no longer there");
    return true;
}

bool Table::Delete(long long id) { return Delete(id, {}); }

bool Table::Delete(long long id, const Values& match) {
    error_.clear();
    if (!Writable()) return false;
    sqlite3* db = db_->db_.get();
    // ?1 is the row id and the match values take ?2 onward. The row is deleted only if every given
    // field still holds its given value.
    std::string where = "rowid = ?1";
    for (size_t i = 0; i < match.size(); ++i) {
        const int f = def_->FieldIndex(match[i].field);
        if (f < 0) return Fail(L"no field \"" + WideName(match[i].field) + L"\"");
        // Sealed texts differ at every sealing: they cannot be compared.
        if (def_->fields[static_cast<size_t>(f)].kind == FieldKind::Secret)
            return Fail(L"field \"" + WideName(match[i].field) + L"\" cannot be compared");
        where.append(" AND ").append(Quoted(match[i].field)).append(" = ?").append(std::to_string(i + 2));
    }
    detail::Statement s = Prepare(db, "DELETE FROM " + Quoted(def_->name) + " WHERE " + where);
    if (!s) return Fail(ErrorText(db));
    sqlite3_bind_int64(s.get(), 1, id);
    std::wstring error;
    for (size_t i = 0; i < match.size(); ++i) {
        const FieldDef& f = def_->fields[static_cast<size_t>(def_->FieldIndex(match[i].field))];
        if (!Bind(s.get(), static_cast<int>(i + 2), f, match[i].value, error)) return Fail(error);
    }
    if (sqlite3_step(s.get()) != SQLITE_DONE) return Fail(ErrorText(db));
    // Zero deletions means the row is gone or one of the matched fields no longer holds its given
    // value.
    if (sqlite3_changes(db) == 0) return Fail(L"the row is no longer there");
    return true;
}

} // namespace kvn::db
