/*
 * Exercises the Database and Table layer against a scratch database file. Each test opens the file
 * through the fixture with a two-table schema, writes rows through Table, and checks them both
 * with Table's own reads and with raw SQL through dbtest::Raw. The tests cover stored row order,
 * exact text lookup, refusal of fields and values the schema forbids, the one stored date form,
 * walking rows in place, completing an older file's schema, and handling of damaged, locked or
 * unreachable files. A Table made before Open works once the Database is open, while one on a
 * Database never opened refuses every call with an error.
 */
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "logic/Database.h"
#include "support/TestSupport.h"

using namespace kvn::db;

namespace {

// The Items schema: When takes only dates, Code is a secret field, Count an integer, and Name,
// given no kind, takes the plain strings these tests append.
constexpr FieldDef kItemFields[] = {
    {"Name"}, {"When", FieldKind::DateTime}, {"Code", FieldKind::Secret}, {"Count", FieldKind::Integer}};
const TableDef kItems{"Items", kItemFields};
constexpr FieldDef kNoteFields[] = {{"Text"}};
// Seed rows for Notes, which are inserted in this order, and only when Notes is newly created.
constexpr std::wstring_view kNoteSeed[] = {L"first", L"second"};
const TableDef kNotes{"Notes", kNoteFields, kNoteSeed};
const TableDef* const kSchema[] = {&kItems, &kNotes};

// Fails the test if reading set an error, so a failed read cannot pass for an empty table.
std::vector<std::wstring> Names(const Table& t) {
    std::vector<std::wstring> out;
    for (const Row& r : t.Rows()) out.push_back(r.Text("Name"));
    EXPECT_EQ(t.LastError(), L"");
    return out;
}

// items is bound to db before Open runs, so every test also checks that a Table made early works
// once the file opens. Open asserts an empty error as well as opened, because a damaged file is
// reported as opened with an error.
struct DbFixture : ::testing::Test {
    kvtest::ScratchDir dir;
    std::wstring file = dir / L"test.db";
    Database db;
    Table items{db, kItems};
    void Open() {
        OpenReport r = db.Open(file, kSchema);
        ASSERT_TRUE(r.opened) << r.error;
        ASSERT_EQ(r.error, L"");
    }
    // Gives 0 when Append returns no id, after recording the failure, so later id comparisons fail
    // instead of throwing.
    long long Add(const wchar_t* name) {
        auto id = items.Append({{"Name", name}});
        EXPECT_TRUE(id.has_value()) << items.LastError();
        return id.value_or(0);
    }
};

} // namespace

TEST_F(DbFixture, RowsKeepStoredOrderAfterDeletesAndEdits) {
    Open();
    const long long a = Add(L"A"), b = Add(L"B"), c = Add(L"C");
    Add(L"D");
    ASSERT_TRUE(items.Delete(b));
    ASSERT_TRUE(items.Update(c, {{"Name", L"C2"}}));
    const long long e = Add(L"E");
    ASSERT_TRUE(items.Delete(e));   // the last row goes: a new one still comes last
    Add(L"F");
    ASSERT_TRUE(items.Delete(a));
    // Trace: A, B, C, D are added; B goes; C becomes C2 in its place; E comes and goes; F follows
    // D; A goes, leaving C2, D, F.
    EXPECT_EQ(Names(items), (std::vector<std::wstring>{L"C2", L"D", L"F"}));
    // A missing id is refused with an error rather than ignored, and Update of the deleted A is
    // refused the same way.
    EXPECT_FALSE(items.Delete(b));   // already gone
    EXPECT_NE(items.LastError(), L"");
    EXPECT_FALSE(items.Update(a, {{"Name", L"X"}}));

    db.Close();   // posted changes are in the file
    // Reopening reads the same order back from the file.
    Open();
    EXPECT_EQ(Names(items), (std::vector<std::wstring>{L"C2", L"D", L"F"}));
}

TEST_F(DbFixture, FindByTextIsExactAndCaseSensitive) {
    Open();
    const long long first = Add(L"Temp"), lower = Add(L"temp");
    Add(L"Temp ");
    const long long last = Add(L"Temp");
    // Only the lowercase row matches: case counts, and the trailing blank keeps "Temp " out of
    // every lookup below.
    auto found = items.FindFirst("Name", L"temp");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Id(), lower);
    // FindFirst gives the earliest stored match, and FindAll lists matches in stored order, so
    // all[1] is the last one added.
    EXPECT_EQ(items.FindFirst("Name", L"Temp")->Id(), first);
    auto all = items.FindAll("Name", L"Temp");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].Id(), last);
    EXPECT_FALSE(items.FindFirst("Name", L"TEMP"));
    EXPECT_FALSE(items.FindFirst("Name", L"Tem"));
    // An unknown field finds nothing and leaves an error.
    EXPECT_FALSE(items.FindFirst("Nope", L"Temp"));
    EXPECT_NE(items.LastError(), L"");
}

TEST_F(DbFixture, HostileTextsRoundTripUnchanged) {
    Open();
    // Each text goes into both a plain and a secret field and must come back unchanged: quotes,
    // SQL fragments, LIKE wildcards, parameter-like markers, control characters, characters
    // outside the basic plane, an empty string and an embedded NUL.
    const std::wstring texts[] = {
        L"'; DROP TABLE Items; --", L"%_", L"%", L"O'Brien said \"hi\"", L"C:\\a\\b'c",
        L"?1 :name @x $y", L"line\r\nbreak\ttab", L"\u00dcml\u00e4ut \u65e5\u672c \U0001F600", L"",
        std::wstring(L"nul\0inside", 10),
    };
    for (const auto& t : texts) {
        ASSERT_TRUE(items.Append({{"Name", t}, {"Code", t}})) << items.LastError();
    }
    std::vector<Row> rows = items.Rows();
    ASSERT_EQ(rows.size(), std::size(texts));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Text("Name"), texts[i]);
        EXPECT_EQ(rows[i].Text("Code"), texts[i]);
        auto hit = items.FindAll("Name", texts[i]);
        ASSERT_EQ(hit.size(), 1u) << i;   // wildcards match only themselves
        EXPECT_EQ(hit[0].Id(), rows[i].Id());
    }
    // The raw count shows Items still holds exactly these rows, so no text acted as a statement of
    // its own.
    EXPECT_EQ(dbtest::Raw(file, "SELECT count(*) FROM Items"), std::to_string(std::size(texts)));
}

TEST_F(DbFixture, RefusesWhatTheSchemaDoesNotAllow) {
    Open();
    // One field name outside the schema refuses the whole row, even though Name is valid.
    EXPECT_FALSE(items.Append({{"Name", L"x"}, {"Name\" TEXT); DROP TABLE Items; --", L"y"}}));
    EXPECT_NE(items.LastError(), L"");
    EXPECT_FALSE(items.Append({{"When", L"2024-01-01 00:00:00"}}));   // a date field takes a date
    // A date value is refused in a text field, and a date from 1500 is refused because it has no
    // stored form.
    EXPECT_FALSE(items.Append({{"Name", Value::Date(1.0)}}));
    EXPECT_FALSE(items.Append({{"When", Value::Date(EncodeDateTime(1500, 1, 1))}}));
    EXPECT_TRUE(items.Rows().empty());
    // The successful Rows call clears the error, so LastError tells only of the last call.
    EXPECT_EQ(items.LastError(), L"");

    Database closed;
    Table orphan(closed, kItems);
    EXPECT_FALSE(orphan.Append({{"Name", L"x"}}));
    EXPECT_TRUE(orphan.Rows().empty());
    EXPECT_NE(orphan.LastError(), L"");
}

TEST_F(DbFixture, DatesHaveOneStoredFormAndOneDisplayText) {
    Open();
    const TDateTime when = EncodeDateTime(2024, 3, 5, 14, 7, 9);
    // 0.2 s past 14:07:09 is stored as 14:07:09 and, as checked below, reads back exactly equal to
    // when.
    auto id = items.Append({{"Name", L"x"}, {"When", Value::Date(when + 0.2 / 86400)}, {"Count", Value::Int(42)}});
    ASSERT_TRUE(id) << items.LastError();
    items.Append({{"Name", L"y"}, {"When", Value::Date(when + 1.0 / 86400)}});
    items.Append({{"Name", L"z"}, {"When", Value::Date(EncodeDateTime(2024, 3, 5))}});
    EXPECT_EQ(dbtest::Raw(file, "SELECT \"When\" FROM Items WHERE rowid = " + std::to_string(*id)),
              "2024-03-05 14:07:09");
    std::vector<Row> rows = items.Rows();
    ASSERT_EQ(rows.size(), 3u);
    // Date gives back the value of the whole-second stored text, which is why this comparison is
    // exact.
    EXPECT_EQ(rows[0].Date("When"), when);
    // Text of a date field is the display text, not the stored form.
    EXPECT_EQ(rows[0].Text("When"), DateDisplayText(when));
    EXPECT_EQ(rows[0].Text("Count"), L"42");
    EXPECT_EQ(rows[2].Text("When"), DateDisplayText(EncodeDateTime(2024, 3, 5)));
    // A list row is matched back to its table row by the text it shows.
    for (const Row& r : rows) {
        // A date field is searched by its display text; each row, including one only a second
        // later, matches exactly one row.
        auto found = items.FindAll("When", r.Text("When"));
        ASSERT_EQ(found.size(), 1u) << r.Text("When");
        EXPECT_EQ(found[0].Id(), r.Id());
    }
    // Date on a text field gives no value.
    EXPECT_FALSE(items.Rows()[1].Date("Name"));
}

// A long table is walked without copies: the fields come by their place in
// the list asked for, texts whole (a NUL inside too), NULL as empty.
TEST_F(DbFixture, WalkHandsOnTheAskedFieldsByPlaceUntilToldToStop) {
    Open();
    const TDateTime when = EncodeDateTime(2024, 3, 5, 14, 7, 9);
    const std::wstring inner(L"nul\0inside", 10);
    const long long a =
        items.Append({{"Name", inner}, {"When", Value::Date(when)}, {"Count", Value::Int(7)}}).value_or(0);
    const long long b = Add(L"second");
    Add(L"third");
    struct Seen {
        long long id;
        std::wstring count, name;
        std::optional<TDateTime> date;
    };
    std::vector<Seen> seen;
    constexpr std::string_view kFields[] = {"Count", "Name", "When"};
    // Records each row and returns false once two are kept, so Walk stops before the third row and
    // still reports success.
    const auto keep = [&seen](const RowView& row) {
        // Field and Date take the place in kFields: 0 is Count, 1 Name, 2 When; the texts are
        // copied so seen owns them.
        seen.push_back({row.Id(), std::wstring(row.Field(0)), std::wstring(row.Field(1)), row.Date(2)});
        return seen.size() < 2;
    };
    ASSERT_TRUE(items.Walk(kFields, keep)) << items.LastError();
    EXPECT_EQ(items.LastError(), L"");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, a);
    EXPECT_EQ(seen[0].count, L"7");
    EXPECT_EQ(seen[0].name, inner);
    EXPECT_EQ(seen[0].date, when);
    EXPECT_EQ(seen[1].id, b);
    EXPECT_EQ(seen[1].count, L"");
    EXPECT_EQ(seen[1].name, L"second");
    EXPECT_FALSE(seen[1].date);

    Database closed;
    Table orphan(closed, kItems);
    const struct {
        const Table& table;
        std::vector<std::string_view> fields;
    } refused[] = {{items, {"Name", "Nope"}}, {items, {"Code"}}, {orphan, {"Name"}}};
    for (const auto& c : refused) {
        seen.clear();
        EXPECT_FALSE(c.table.Walk(c.fields, keep)) << c.fields.back();
        EXPECT_NE(c.table.LastError(), L"");
        EXPECT_TRUE(seen.empty());
    }
}

TEST_F(DbFixture, MissingTablesAreCreatedSeededAndExistingOnesCompleted) {
    // An older file: Items lacks fields, Notes is missing, another table is the user's own.
    ASSERT_EQ(dbtest::Raw(file, "CREATE TABLE Items (Name TEXT); INSERT INTO Items VALUES ('kept');"
                                "CREATE TABLE Other (x); INSERT INTO Other VALUES (7)"), "");
    OpenReport r = db.Open(file, kSchema);
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(r.error, L"");
    // Only Notes is listed as created; Items existed and is completed with its missing fields, as
    // the four-field Append below shows.
    EXPECT_EQ(r.created, (std::vector<std::string_view>{"Notes"}));
    EXPECT_EQ(Names(items), (std::vector<std::wstring>{L"kept"}));
    ASSERT_TRUE(items.Append({{"Name", L"new"}, {"When", Value::Date(2.0)}, {"Code", L"c"}, {"Count", Value::Int(1)}}))
        << items.LastError();
    Table notes(db, kNotes);
    std::vector<Row> seeded = notes.Rows();
    ASSERT_EQ(seeded.size(), 2u);
    EXPECT_EQ(seeded[1].Text("Text"), L"second");
    db.Close();
    // The table outside the schema keeps its data.
    EXPECT_EQ(dbtest::Raw(file, "SELECT x FROM Other"), "7");

    // The seed is for a new table only: an emptied table stays empty.
    ASSERT_EQ(dbtest::Raw(file, "DELETE FROM Notes"), "");
    // Reopening after emptying Notes creates nothing and seeds nothing.
    r = db.Open(file, kSchema);
    EXPECT_TRUE(r.created.empty());
    EXPECT_TRUE(notes.Rows().empty());
}

TEST_F(DbFixture, DamagedFileIsKeptAsideAndANewOneMade) {
    // A real database with its pages overwritten, and a file that is no database at all.
    ASSERT_EQ(dbtest::Raw(file, "PRAGMA page_size=1024; CREATE TABLE Items (Name TEXT);"
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300)"
                                " INSERT INTO Items SELECT printf('row %d with some text', i) FROM n"), "");
    std::string broken = kvtest::ReadFileBytes(file);
    // More than four 1024-byte pages, so the damage below falls on pages past the first.
    ASSERT_GT(broken.size(), 4096u);
    // Every byte after the first page is overwritten with a pattern, leaving the header page as it
    // was.
    for (size_t i = 1024; i < broken.size(); ++i) broken[i] = static_cast<char>(0xA5 ^ (i * 7));
    const std::string notADatabase = "This is the text of a file that only has the database's name.\r\n";

    struct Case { const char* what; std::string bytes; const wchar_t* aside; };
    // The second file is kept as .damaged2 because .damaged already holds the first.
    const Case cases[] = {{"broken pages", broken, L".damaged"}, {"not a database", notADatabase, L".damaged2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::WriteFileBytes(file, c.bytes);
        // Open reports success with an error and the moved-aside path, keeps the old bytes there,
        // and starts a new file with the schema and the Notes seed.
        OpenReport r = db.Open(file, kSchema);
        EXPECT_TRUE(r.opened);
        EXPECT_NE(r.error, L"");
        EXPECT_EQ(r.movedAside, file + c.aside);
        EXPECT_EQ(kvtest::ReadFileBytes(file + c.aside), c.bytes);
        EXPECT_TRUE(items.Rows().empty());
        EXPECT_TRUE(items.Append({{"Name", L"fresh"}})) << items.LastError();
        EXPECT_EQ(Table(db, kNotes).Rows().size(), 2u);
        db.Close();
    }
    EXPECT_EQ(kvtest::ReadFileBytes(file + L".damaged"), broken);   // the first one was not overwritten
}

TEST_F(DbFixture, FileThatCannotBeOpenedIsLeftAlone) {
    const std::string bytes = "not a database, and locked by someone else";
    kvtest::WriteFileBytes(file, bytes);
    // Share mode 0 locks the file, so Open can neither read it nor move it aside.
    HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    OpenReport r = db.Open(file, kSchema);
    ::CloseHandle(h);
    EXPECT_FALSE(r.opened);
    EXPECT_NE(r.error, L"");
    EXPECT_EQ(r.movedAside, L"");
    EXPECT_FALSE(kvtest::PathExists(file + L".damaged"));
    EXPECT_EQ(kvtest::ReadFileBytes(file), bytes);
    // With nothing open, Append is refused.
    EXPECT_FALSE(items.Append({{"Name", L"x"}}));

    // A folder that is not there: an error, nothing made.
    r = db.Open(dir / L"missing\\test.db", kSchema);
    EXPECT_FALSE(r.opened);
    EXPECT_NE(r.error, L"");
}
