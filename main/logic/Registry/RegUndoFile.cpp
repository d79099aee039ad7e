/*
 * Turns saved registry keys into regedit import text and writes it to a new, uniquely named file.
 * RegFileText emits the header, then each key in brackets followed by its values. AppendValue
 * chooses among quoted-string, dword and hex forms, and AppendHex wraps long data. WriteUndoFile
 * prefixes a byte-order mark, picks the first free name and writes the text with CREATE_NEW so no
 * file is overwritten. It deletes a partly written file.
 */
#include "logic/Registry/RegUndoFile.h"

#include <cstdio>
#include <cstring>

#include "core/Functions.h"
#include "core/Handles.h"
#include "core/Strings.h"
#include "logic/WindowSetup.h"

namespace kvn::registry {
namespace {

constexpr size_t kLineWidth = 76;   // hex data is wrapped as regedit writes it

std::wstring Quoted(std::wstring_view text) {
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        // Backslashes and quotes get a backslash before them: a\b"c becomes "a\\b\"c".
        if (c == L'\\' || c == L'"') out += L'\\';
        out += c;
    }
    return out + L"\"";
}

// A string value written as a quoted text reads back with exactly these bytes
// only when they are the text and one terminating zero.
bool PlainString(const SavedValue& v) {
    // Rejects types other than REG_SZ, empty data and an odd byte count. Those values go to the
    // hex forms instead, REG_SZ as hex(1):.
    if (v.type != REG_SZ || v.data.size() < sizeof(wchar_t) || v.data.size() % sizeof(wchar_t) != 0) return false;
    const wchar_t* text = reinterpret_cast<const wchar_t*>(v.data.data());
    // The length leaves out the terminator: 8 bytes are 4 wchar_t, so len is 3.
    const size_t len = v.data.size() / sizeof(wchar_t) - 1;
    if (text[len] != L'\0') return false;
    for (size_t i = 0; i < len; ++i)
        if (text[i] < L' ') return false;
    return true;
}

void AppendHex(std::wstring& line, std::wstring& out, const std::vector<BYTE>& data) {
    wchar_t byte[4];
    for (size_t i = 0; i < data.size(); ++i) {
        // The buffer holds two lowercase hex digits and the terminator.
        std::swprintf(byte, 4, L"%02x", data[i]);
        line += byte;
        // The last byte gets no comma, and the unfinished line is left for the caller to end.
        if (i + 1 == data.size()) break;
        line += L',';
        // The line includes the name and type prefix, so the first line wraps at the same width. A
        // continuation ends with a backslash and starts with two spaces.
        if (line.size() >= kLineWidth) {
            out += line + L"\\\r\n";
            line = L"  ";
        }
    }
}

void AppendValue(std::wstring& out, const SavedValue& v) {
    std::wstring line = v.name.empty() ? L"@=" : Quoted(v.name) + L"=";
    if (PlainString(v)) {
        const wchar_t* text = reinterpret_cast<const wchar_t*>(v.data.data());
        out += line + Quoted(std::wstring_view(text, v.data.size() / sizeof(wchar_t) - 1)) + L"\r\n";
        return;
    }
    // Only exactly 4 bytes take the dword form: 255 gives dword:000000ff. Other sizes fall through
    // to hex(4):.
    if (v.type == REG_DWORD && v.data.size() == 4) {
        wchar_t dword[16];
        DWORD value = 0;
        std::memcpy(&value, v.data.data(), 4);
        std::swprintf(dword, 16, L"dword:%08lx", static_cast<unsigned long>(value));
        out += line + dword + L"\r\n";
        return;
    }
    if (v.type == REG_BINARY) {
        line += L"hex:";
    } else {
        wchar_t kind[24];
        // For example, REG_MULTI_SZ (7) gives hex(7):.
        std::swprintf(kind, 24, L"hex(%lx):", static_cast<unsigned long>(v.type));
        line += kind;
    }
    AppendHex(line, out, v.data);
    out += line + L"\r\n";
}

std::wstring NowStamp() {
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    wchar_t text[32];
    // The time uses dashes because colons are not allowed in Windows file names.
    std::swprintf(text, 32, L"%04u-%02u-%02u %02u-%02u-%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return text;
}

} // namespace

bool FitsRegFile(std::wstring_view name) {
    for (wchar_t c : name)
        if (c < L' ') return false;
    return true;
}

std::wstring RegFileText(std::span<const SavedKey> keys) {
    std::wstring out = L"Windows Registry Editor Version 5.00\r\n";
    for (const SavedKey& key : keys) {
        // A blank line comes before each key, and the key name is written unescaped.
        out += L"\r\n[" + key.key + L"]\r\n";
        for (const SavedValue& v : key.values) AppendValue(out, v);
    }
    return out + L"\r\n";
}

std::wstring WriteUndoFile(const std::wstring& folder, std::span<const SavedKey> keys, kv::TMessageText& error) {
    const std::wstring dir = kv::IncludeBackslash(folder);
    if (dir.empty() || !ForceDirectories(dir)) {
        error = {L"RegistryUndoFolderNotMade", {folder}};
        return {};
    }
    // The wstring's UTF-16 units are written as they are, so U+FEFF becomes the file's byte-order
    // mark.
    const std::wstring text = L"\xFEFF" + RegFileText(keys);
    const std::wstring stem = dir + L"Registry " + NowStamp();
    // The first try has no number; later tries add " (2)" up to " (99)". CREATE_NEW fails with
    // ERROR_FILE_EXISTS on a taken name, and any other failure ends the attempt.
    for (int n = 1; n < 100; ++n) {
        const std::wstring path = n == 1 ? stem + L".reg" : stem + L" (" + kv::IntToStr(n) + L").reg";
        kv::UniqueHandle file(
            ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            if (::GetLastError() == ERROR_FILE_EXISTS) continue;
            error = {L"RegistryUndoNotCreated", {path}};
            return {};
        }
        const DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        DWORD written = 0;
        const bool ok = ::WriteFile(file.get(), text.data(), bytes, &written, nullptr) && written == bytes &&
                        ::FlushFileBuffers(file.get());
        // The handle is closed before the delete so that the file's own handle does not block the
        // delete.
        file.reset();
        if (ok) return path;
        ::DeleteFileW(path.c_str());
        error = {L"RegistryUndoNotWritten", {path}};
        return {};
    }
    error = {L"RegistryUndoNoFreeName", {folder}};
    return {};
}

} // namespace kvn::registry
