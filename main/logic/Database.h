#pragma once
// Small table layer over SQLite for the user lists. A database is one file;
// its tables come from the program's constant schema (TableDef). Rows are
// walked in stored order, found by comparing field texts, appended, updated
// and deleted by their row id. Every value travels as a bound parameter;
// only the schema's own table and field names are ever written into SQL.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logic/DbDate.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kvn::db {

enum class FieldKind {
    Text,
    DateTime,   // stored as DateToStored text; shown and matched as DateDisplayText
    Secret,     // text sealed with ProtectSecret; read back in clear
    Integer,
    AutoId,     // auto-increment integer key
};

struct FieldDef {
    std::string_view name;
    FieldKind kind = FieldKind::Text;
    int size = 0;   // nominal text length; texts are never cut
};

struct TableDef {
    std::string_view name;
    std::span<const FieldDef> fields;
    // Rows a new table starts with: texts in field order, row after row.
    std::span<const std::wstring_view> seed = {};
    int FieldIndex(std::string_view field) const;   // -1 when unknown
};

// A value written to a field; its kind must suit the field's kind.
class Value {
public:
    Value(std::wstring_view text) : kind_(Kind::Text), text_(text) {}
    Value(const wchar_t* text) : Value(std::wstring_view(text)) {}
    Value(const std::wstring& text) : Value(std::wstring_view(text)) {}
    static Value Date(TDateTime value) { Value v(Kind::Date); v.date_ = value; return v; }
    static Value Int(long long value) { Value v(Kind::Int); v.int_ = value; return v; }

    enum class Kind { Text, Date, Int };
    Kind kind() const { return kind_; }
    const std::wstring& text() const { return text_; }
    TDateTime date() const { return date_; }
    long long integer() const { return int_; }

private:
    explicit Value(Kind kind) : kind_(kind) {}
    Kind kind_;
    std::wstring text_;
    TDateTime date_ = 0;
    long long int_ = 0;
};

struct FieldValue {
    std::string_view field;
    Value value;
};
using Values = std::vector<FieldValue>;

// One row as read; secrets already opened, dates in their stored form.
class Row {
public:
    long long Id() const { return id_; }
    // The field as text: dates give DateDisplayText; unknown fields and
    // empty (NULL) fields give an empty text.
    std::wstring Text(std::string_view field) const;
    std::optional<TDateTime> Date(std::string_view field) const;

private:
    friend class Table;
    const TableDef* def_ = nullptr;
    long long id_ = 0;
    std::vector<std::wstring> values_;
};

// One row as Table::Walk meets it: the fields asked for, by their place in
// that list, read straight from the engine without copies. Valid only during
// the call it is given to.
class RowView {
public:
    long long Id() const;
    // The stored text (dates in their stored form); NULL gives an empty text.
    std::wstring_view Field(int column) const;
    // The same text as UTF-8, as the engine keeps it: no conversion and no
    // copy for a UTF-8 database. Reading a field one way ends the view of
    // the other.
    std::string_view Utf8(int column) const;
    std::optional<TDateTime> Date(int column) const;

private:
    friend class Table;
    explicit RowView(sqlite3_stmt* s) : s_(s) {}
    sqlite3_stmt* s_;
};

struct OpenReport {
    bool opened = false;             // the tables can be used
    bool readOnly = false;           // opened, but nothing can be saved (error says so)
    std::wstring error;              // empty when all went well
    std::wstring movedAside;         // where a damaged file was kept
    std::vector<std::string_view> created;   // tables made (missing before)
};

class Database {
public:
    Database();
    ~Database();
    // Tables keep a pointer to their database: it stays where it was made.
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file, making it when missing, and makes sure every table of
    // the schema is there with its fields (missing ones are created, seeded,
    // or get the missing fields). A file that is not a sound database is
    // renamed to "<file>.damaged" (never overwriting) and a new one made; a
    // file that merely cannot be opened (locked, denied) is left alone.
    OpenReport Open(const std::wstring& file, std::span<const TableDef* const> schema);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    // The file could only be opened for reading: every change fails.
    bool ReadOnly() const { return readOnly_; }
    const std::wstring& File() const { return file_; }

    // Commits append to a log beside the file instead of rewriting a journal,
    // and are not forced to the disk one by one: a commit is cheap and still
    // survives the program being killed. For a database written row by row.
    bool UseWriteAheadLog(std::wstring& error);

    // Reads go through a view of the file mapped into memory, up to `bytes`
    // of it (0: plain reads again). A read of a whole big table takes a
    // fraction of the time; kept for such reads only, as a failing disk
    // under a mapped view cannot be answered as a read error.
    void ReadMapped(long long bytes);

private:
    friend class Table;
    friend class Transaction;
    struct Closer { void operator()(sqlite3* db) const; };
    bool EnsureTable(const TableDef& def, bool& created, std::wstring& error);
    std::unique_ptr<sqlite3, Closer> db_;
    std::wstring file_;
    bool readOnly_ = false;
};

class Table {
public:
    Table(Database& db, const TableDef& def) : db_(&db), def_(&def) {}
    const TableDef& Def() const { return *def_; }

    // Every row in stored order; on a read failure the rows read so far and
    // LastError() tells what went wrong. `keepGoing` is asked every few rows;
    // when it says no, the rows read so far are given (LastError empty).
    std::vector<Row> Rows(const std::function<bool()>& keepGoing = {}) const;
    // The given fields of every row in stored order, read with one statement
    // and handed to `each` one row at a time, nothing kept: for long tables.
    // Stops when `each` says no (LastError empty). False, with LastError, on
    // an unknown or sealed field or a read failure (the rows before it were
    // handed on).
    bool Walk(std::span<const std::string_view> fields, const std::function<bool(const RowView&)>& each) const;
    // Exact, case-sensitive comparison of Row::Text(field) with text.
    std::optional<Row> FindFirst(std::string_view field, std::wstring_view text) const;
    std::vector<Row> FindAll(std::string_view field, std::wstring_view text) const;

    std::optional<long long> Append(const Values& values);   // the new row's id
    bool Update(long long id, const Values& values);
    bool Delete(long long id);
    // Deletes the row only while it still holds the given values (exact
    // comparison): a row id taken from an older reading never removes a row
    // that has since come to mean something else.
    bool Delete(long long id, const Values& match);

    Database& Owner() const { return *db_; }

    const std::wstring& LastError() const { return error_; }

private:
    bool Fail(std::wstring text) const;
    bool Writable() const;   // open and not read-only; otherwise false with LastError
    Database* db_;
    const TableDef* def_;
    mutable std::wstring error_;
};

// Groups writes into one commit. Begins at once (Active() tells whether it
// could); rolled back when it goes without Commit().
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Active() const { return db_ != nullptr; }
    bool Commit();
    const std::wstring& Error() const { return error_; }

private:
    Database* db_ = nullptr;
    std::wstring error_;
};

} // namespace kvn::db
