/*
 * Turns the FTP page's typed texts into checked values and keeps two tables: saved connections
 * keyed by their Session text, and upload rows keyed by a place made from server, port, user,
 * folder and file name. PlaceKey ties the upload side together: RecordUpload replaces the row of a
 * place, LoadBackups keeps one row per place, and DeleteBackupRecords removes every row that
 * shares a place with the chosen one. PortNumber and RemoteFolder feed both LoginFrom and
 * PlaceKey, so the key compares the same port and folder a login would use.
 */
#include "logic/Ftp/FtpRecords.h"

#include <algorithm>
#include <cwctype>
#include <unordered_map>
#include <unordered_set>

#include "core/Strings.h"
#include "logic/Backup/ArchiveRows.h"
#include "logic/Database.h"
#include "logic/PathRules.h"

namespace kvn::ftp {

namespace {

bool IsPlainFileName(std::wstring_view name) {
    if (name.empty() || name.size() > 200) return false;
    for (wchar_t c : name)
        if (ForbiddenInName(c) || c == L'\\' || c == L':') return false;
    // Windows drops trailing dots and blanks: "a.zip." would be another file.
    if (name.back() == L'.' || name.back() == L' ' || name.front() == L' ') return false;
    // ".." is refused anywhere in the name, for example "a..zip", not only as the whole name.
    if (name.find(L"..") != std::wstring_view::npos) return false;
    return !IsDeviceName(name);
}

TConnectionFields FieldsOf(const db::Row& row) {
    return {row.Text("Session"), row.Text("Host"), row.Text("Port"),
            row.Text("Dir"),     row.Text("User"), row.Text("Password")};
}

db::Values ConnectionValues(const TConnectionFields& f) {
    return {{"Session", f.session}, {"Host", f.host}, {"Port", f.port},
            {"Dir", f.dir},         {"User", f.user}, {"Password", f.password}};
}

// Where an uploaded archive lies: the server (its name without regard to
// case, its port as a number), the login (a folder path can be the user's
// own), the folder (without a trailing slash) and the file name, both as the
// server compares them.
std::wstring PlaceKey(const TConnectionFields& f, std::wstring_view fileName) {
    // Example: dir "/backups/" becomes "/backups", and a blank dir becomes "/". The size > 1 test
    // keeps that root slash.
    std::wstring folder = RemoteFolder(f.dir);
    while (folder.size() > 1 && folder.back() == L'/') folder.pop_back();
    const std::optional<INTERNET_PORT> port = PortNumber(f.port);
    // The port is compared as a number, so "", "21" and "021" give one key; port text that is not
    // a number stays in the key trimmed. User, folder and file name keep their case.
    return kv::UpperCase(kv::Trim(f.host)) + L'\n' + (port ? kv::IntToStr(*port) : kv::Trim(f.port)) + L'\n' + f.user +
           L'\n' + folder + L'\n' + std::wstring(fileName);
}

std::wstring PlaceKey(const db::Row& row) { return PlaceKey(FieldsOf(row), row.Text("FileName")); }
std::wstring RowPlace(const db::Row& row) { return PlaceKey(row); }

TBackupRecord RecordOf(const db::Row& row) {
    return {row.Id(), row.Text("Date"), FieldsOf(row), row.Text("FileName"), row.Text("SHA256")};
}

} // namespace

std::optional<std::wstring> ArchiveName(std::wstring_view typed, const SYSTEMTIME& now) {
    std::wstring name = kv::Trim(typed);
    // Example: 9:05:07.042 gives "9" "5" "7" "42", that is "95742.zip". The parts are not
    // zero-padded, so two different times can give the same name.
    if (name.empty())
        name = kv::IntToStr(now.wHour) + kv::IntToStr(now.wMinute) + kv::IntToStr(now.wSecond) +
               kv::IntToStr(now.wMilliseconds) + L".zip";
    if (!IsPlainFileName(name)) return std::nullopt;
    // An extension text of at most one character counts as none, so "nightly" becomes
    // "nightly.zip".
    if (kv::ExtractFileExt(name).size() <= 1) {
        if (name.back() == L'.') return std::nullopt;
        name += L".zip";
    }
    return name;
}

std::optional<INTERNET_PORT> PortNumber(std::wstring_view text) {
    const std::wstring t = kv::Trim(text);
    // Empty text means the default FTP port, 21.
    if (t.empty()) return INTERNET_DEFAULT_FTP_PORT;
    // Any text longer than five characters is rejected up front, so value cannot grow large;
    // "65536" passes this test and fails the range test below.
    if (t.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (wchar_t c : t) {
        if (!std::iswdigit(c)) return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    if (value < 1 || value > 65535) return std::nullopt;
    return static_cast<INTERNET_PORT>(value);
}

std::wstring PortText(std::wstring_view text) { return text.empty() ? L"21" : std::wstring(text); }

std::wstring RemoteFolder(std::wstring_view text) {
    std::wstring t = kv::Trim(text);
    return t.empty() ? L"/" : t;
}

std::optional<TFtpLogin> LoginFrom(const TConnectionFields& fields) {
    const std::optional<INTERNET_PORT> port = PortNumber(fields.port);
    // Only the port can refuse a login. Host and folder are trimmed, while user and password go to
    // the server as typed.
    if (!port) return std::nullopt;
    return TFtpLogin{kv::Trim(fields.host), *port, RemoteFolder(fields.dir), fields.user, fields.password};
}

std::vector<TSavedConnection> LoadConnections(const db::Table& table) {
    std::vector<TSavedConnection> list;
    for (const db::Row& row : table.Rows()) list.push_back({row.Id(), FieldsOf(row)});
    return list;
}

bool SaveConnection(db::Table& table, const TConnectionFields& fields) {
    if (kv::Trim(fields.session).empty()) return false;
    // The lookup here is by exact text, while RemoveConnection matches without regard to case.
    if (std::optional<db::Row> row = table.FindFirst("Session", fields.session))
        return table.Update(row->Id(), ConnectionValues(fields));
    return table.Append(ConnectionValues(fields)).has_value();
}

int RemoveConnection(db::Table& table, std::wstring_view session) {
    int removed = 0;
    for (const db::Row& row : table.Rows())
        if (kv::SameText(row.Text("Session"), session) &&
            table.Delete(row.Id(), {{"Session", row.Text("Session")}}))
            ++removed;
    return removed;
}

std::vector<TBackupRecord> LoadBackups(const db::Table& table) {
    std::vector<TBackupRecord> list;
    // NewestRows groups rows by RowPlace, so several uploads of one file name to the same server
    // folder appear as one record.
    for (const db::Row& row : backup::NewestRows(table.Rows(), RowPlace)) list.push_back(RecordOf(row));
    return list;
}

std::optional<TBackupRecord> FindBackup(const db::Table& table, std::wstring_view date, std::wstring_view fileName) {
    for (TBackupRecord& r : LoadBackups(table))
        if (r.date == date && r.fileName == fileName) return std::move(r);
    return std::nullopt;
}

bool RecordUpload(db::Table& table, const TConnectionFields& fields, const std::wstring& fileName,
                  const std::wstring& sha256, db::TDateTime when, const std::vector<std::wstring>& paths) {
    db::Values values = ConnectionValues(fields);
    values.push_back({"Date", db::Value::Date(when)});
    values.push_back({"FileName", fileName});
    values.push_back({"SHA256", sha256});
    std::wstring lines;
    // Each path is followed by CRLF, the last one too; RecordedPaths splits on the same pair.
    for (const std::wstring& p : paths) lines += p + L"\r\n";
    values.push_back({"Paths", lines});
    // An empty Port is recorded as "21"; any other port text is stored unchanged.
    for (db::FieldValue& v : values)
        if (v.field == "Port") v.value = PortText(v.value.text());
    // The server's copy was replaced: the row of the archive takes its new
    // date and hash, and no older row is left to fetch it as something else.
    return backup::RecordArchive(table, RowPlace, PlaceKey(fields, fileName), values);
}

std::vector<std::wstring> RecordedPaths(const db::Table& table, const TBackupRecord& record) {
    std::vector<std::wstring> paths;
    for (const db::Row& row : table.Rows()) {
        // Finds the record's row by a linear scan; if no row has that id, no paths are returned.
        if (row.Id() != record.id) continue;
        const std::wstring text = row.Text("Paths");
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(L"\r\n", start);
            if (end == std::wstring::npos) end = text.size();
            if (end > start) paths.push_back(text.substr(start, end - start));
            // start skips the two-character separator, and empty pieces are dropped. Example:
            // "A\r\n\r\nB\r\n" gives "A" and "B".
            start = end + 2;
        }
        break;
    }
    return paths;
}

int DeleteBackupRecords(db::Table& table, std::wstring_view date, std::wstring_view fileName) {
    // One snapshot serves both passes. The first collects the places of the matching rows; the
    // second deletes every row at those places, whatever its date.
    const std::vector<db::Row> rows = table.Rows();
    std::unordered_set<std::wstring> places;
    for (const db::Row& row : rows)
        if (row.Text("Date") == date && row.Text("FileName") == fileName) places.insert(PlaceKey(row));
    // Older rows of the same archive go too: the list would show them next.
    int removed = 0;
    for (const db::Row& row : rows)
        if (places.contains(PlaceKey(row)) && table.Delete(row.Id(), {{"FileName", row.Text("FileName")}})) ++removed;
    return removed;
}

} // namespace kvn::ftp
