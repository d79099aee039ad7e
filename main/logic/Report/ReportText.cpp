/*
 * Turns HTML into plain text with CR LF lines. HtmlToPlainText walks the markup once: text between
 * tags is decoded by DecodeHtmlText and fed to a TTextBuilder, which folds blanks and keeps
 * finished lines, while block tags ask it for breaks, blank lines or underlines. Head, style,
 * script and title parts are skipped to their closing tag, and comments are dropped. Inside a
 * table, text is gathered into rows of cells and written out when the outermost table closes, by
 * EmitTable as padded columns, with cells that start with a digit right-aligned.
 */
#include "logic/Report/ReportText.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace kvn::report {

namespace {

struct TNamedReference {
    std::wstring_view name;
    wchar_t c;
};
// Only these names are decoded, case-sensitively; nbsp becomes a plain blank, so it is folded like
// any other blank.
constexpr TNamedReference kReferences[] = {
    {L"amp", L'&'},       {L"lt", L'<'},        {L"gt", L'>'},        {L"quot", L'"'},     {L"apos", L'\''},
    {L"nbsp", L' '},      {L"middot", 0x00B7},  {L"bull", 0x2022},    {L"ndash", 0x2013},  {L"mdash", 0x2014},
    {L"copy", 0x00A9},    {L"reg", 0x00AE},     {L"hellip", 0x2026},  {L"rarr", 0x2192},   {L"times", 0x00D7},
};

// Only ASCII blanks count; other Unicode spaces stay as text.
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f'; }

std::wstring Lower(std::wstring_view s) {
    std::wstring out(s);
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(c));
    return out;
}

// One tag: its lower-case name, whether it closes, and its attribute text.
struct TTag {
    std::wstring name;
    bool closing = false;
};

// The name is the leading run of letters, digits and '!' after an optional '/', and the rest is
// ignored: "/TD class=x" gives closing "td", "br/" gives "br", "!DOCTYPE html" gives "!doctype".
TTag ParseTag(std::wstring_view inside) {
    TTag tag;
    size_t i = 0;
    if (i < inside.size() && inside[i] == L'/') {
        tag.closing = true;
        ++i;
    }
    size_t start = i;
    while (i < inside.size() && (std::iswalnum(inside[i]) || inside[i] == L'!')) ++i;
    tag.name = Lower(inside.substr(start, i - start));
    return tag;
}

bool IsOneOf(const std::wstring& name, std::initializer_list<std::wstring_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Builds the text: runs of blanks become one, blocks begin on a new line.
class TTextBuilder {
public:
    // Blanks are only remembered: one is written before the next visible character, never at the
    // start of a line or after a blank already there, so "  a   b" adds "a b".
    void Text(std::wstring_view text) {
        for (wchar_t c : text) {
            if (IsSpace(c)) {
                pendingSpace_ = true;
                continue;
            }
            if (pendingSpace_ && !line_.empty() && line_.back() != L' ') line_ += L' ';
            pendingSpace_ = false;
            line_ += c;
        }
    }
    // Dropping the pending blank keeps the next line from starting with one.
    void Break() {   // end the current line, if it has anything
        Flush();
        pendingSpace_ = false;
    }
    // At most one empty line is added, and none at the very start, so several blocks in a row
    // leave a single gap.
    void BlankLine() {
        Break();
        if (!lines_.empty() && !lines_.back().empty()) lines_.emplace_back();
    }
    void Line(std::wstring text) {
        Break();
        lines_.push_back(std::move(text));
    }
    // A line of c as long as the last line, so "Totals" with '=' gets "======"; nothing when there
    // is no line or the last one is empty.
    void Underline(wchar_t c) {
        Break();
        if (!lines_.empty() && !lines_.back().empty()) lines_.emplace_back(lines_.back().size(), c);
    }
    // Trailing empty lines are dropped and each kept line, the last one too, ends with CR LF; no
    // lines give empty text.
    std::wstring Finish() {
        Break();
        while (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
        std::wstring out;
        for (const std::wstring& l : lines_) out += l + L"\r\n";
        return out;
    }

private:
    // Trailing blanks are cut and a line left empty is not kept; line_ is cleared after the move,
    // so it is empty in every case.
    void Flush() {
        while (!line_.empty() && line_.back() == L' ') line_.pop_back();
        if (!line_.empty()) lines_.push_back(std::move(line_));
        line_.clear();
    }
    std::vector<std::wstring> lines_;
    std::wstring line_;
    bool pendingSpace_ = false;
};

struct TCell {
    std::wstring text;
    bool header = false;
};
using TTableRow = std::vector<TCell>;

// The cell's form of folding: leading and trailing blanks go, inner runs become one blank.
std::wstring Collapse(std::wstring_view text) {
    std::wstring out;
    bool space = false;
    for (wchar_t c : text) {
        if (IsSpace(c)) {
            space = true;
            continue;
        }
        if (space && !out.empty()) out += L' ';
        space = false;
        out += c;
    }
    return out;
}

// Only the first character is tested: "12 MB" counts as numeric, "-3" does not.
bool LooksNumeric(const std::wstring& s) {
    return !s.empty() && std::iswdigit(s.front());
}

// Each column is as wide as its widest cell, a column empty in every row is left out, and columns
// are three blanks apart. With widths 4 and 3, the row {"Junk", "12"} gives "Junk    12", since
// the second cell starts with a digit and is padded on the left.
void EmitTable(TTextBuilder& out, const std::vector<TTableRow>& rows) {
    size_t columns = 0;
    for (const TTableRow& r : rows) columns = std::max(columns, r.size());
    std::vector<size_t> width(columns, 0);
    std::vector<bool> used(columns, false);
    for (const TTableRow& r : rows)
        for (size_t c = 0; c < r.size(); ++c) {
            width[c] = std::max(width[c], r[c].text.size());
            used[c] = used[c] || !r[c].text.empty();
        }
    out.Break();
    for (const TTableRow& r : rows) {
        std::wstring line;
        bool header = !r.empty();
        for (size_t c = 0; c < columns; ++c) {
            if (!used[c]) continue;
            const std::wstring text = c < r.size() ? r[c].text : std::wstring();
            // A row is a header when every shown cell is a th, empty or absent; a row with no
            // cells is not, and an all-empty row is dropped before it could be underlined.
            header = header && (c >= r.size() || r[c].header || r[c].text.empty());
            if (!line.empty()) line += L"   ";
            const std::wstring pad(width[c] - text.size(), L' ');
            line += c > 0 && LooksNumeric(text) ? pad + text : text + pad;
        }
        while (!line.empty() && line.back() == L' ') line.pop_back();
        if (line.empty()) continue;
        out.Line(line);
        if (header) out.Underline(L'-');
    }
    out.BlankLine();
}

} // namespace

std::wstring DecodeHtmlText(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'&') {
            out += text[i];
            continue;
        }
        const size_t end = text.find(L';', i + 1);
        // A reference must end with ';' within 12 characters of the '&'; otherwise the '&' stays
        // as text and scanning goes on after it.
        if (end == std::wstring_view::npos || end - i > 12) {
            out += text[i];
            continue;
        }
        const std::wstring_view ref = text.substr(i + 1, end - i - 1);
        bool known = false;
        // Decimal, or hexadecimal after "#x"; every digit must be used, and a code of 0 or above
        // 0x10FFFF is left as text.
        if (ref.size() > 1 && ref[0] == L'#') {
            const bool hex = ref[1] == L'x' || ref[1] == L'X';
            const std::wstring digits(ref.substr(hex ? 2 : 1));
            wchar_t* stop = nullptr;
            const unsigned long code = digits.empty() ? 0 : std::wcstoul(digits.c_str(), &stop, hex ? 16 : 10);
            if (stop && *stop == 0 && code > 0 && code <= 0x10FFFF) {
                // A code above U+FFFF becomes a surrogate pair: U+1F600 gives 0xD83D, then 0xDE00.
                if (code >= 0x10000) {
                    out += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
                    out += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
                } else {
                    out += static_cast<wchar_t>(code);
                }
                known = true;
            }
        } else {
            for (const TNamedReference& r : kReferences)
                if (r.name == ref) {
                    out += r.c;
                    known = true;
                    break;
                }
        }
        // A decoded reference is skipped up to its ';'; for an unknown one only the '&' is written
        // here, and the rest follows as text.
        if (known) i = end;
        else out += text[i];
    }
    return out;
}

std::wstring HtmlToPlainText(std::wstring_view html) {
    TTextBuilder out;
    std::vector<TTableRow> table;
    int tableDepth = 0;
    std::wstring skipUntil;   // the closing tag that ends a skipped part
    int heading = 0;
    size_t i = 0;
    // Text in a skipped part is dropped, and inside a table it joins the last cell, so text before
    // any cell is lost.
    auto text = [&](std::wstring_view raw) {
        if (!skipUntil.empty() || raw.empty()) return;
        const std::wstring decoded = DecodeHtmlText(raw);
        if (tableDepth > 0) {
            // Text belongs to a cell; blanks between rows and cells do not.
            if (!table.empty() && !table.back().empty()) table.back().back().text += decoded;
        } else {
            out.Text(decoded);
        }
    };
    while (i < html.size()) {
        const size_t open = html.find(L'<', i);
        text(html.substr(i, open == std::wstring_view::npos ? std::wstring_view::npos : open - i));
        if (open == std::wstring_view::npos) break;
        // A comment is dropped whole; one without "-->" drops the rest of the page.
        if (html.substr(open, 4) == L"<!--") {
            const size_t close = html.find(L"-->", open + 4);
            i = close == std::wstring_view::npos ? html.size() : close + 3;
            continue;
        }
        const size_t close = html.find(L'>', open + 1);
        // A '<' with no '>' after it ends the walk, and everything from it on is lost.
        if (close == std::wstring_view::npos) break;
        const TTag tag = ParseTag(html.substr(open + 1, close - open - 1));
        i = close + 1;
        // While skipping, only the matching closing tag counts, so "<head>...</head>" leaves
        // nothing.
        if (!skipUntil.empty()) {
            if (tag.closing && tag.name == skipUntil) skipUntil.clear();
            continue;
        }
        const std::wstring& n = tag.name;
        if (!tag.closing && IsOneOf(n, {L"head", L"style", L"script", L"title"})) {
            skipUntil = n;
            continue;
        }
        if (n == L"table") {
            if (tag.closing) {
                // Nested tables only move the depth: their rows and cells join the outer table,
                // which is written when the outermost one closes; a stray "</table>" is ignored.
                if (tableDepth > 0 && --tableDepth == 0) {
                    for (TTableRow& r : table)
                        for (TCell& c : r) c.text = Collapse(c.text);
                    EmitTable(out, table);
                    table.clear();
                }
            } else if (tableDepth++ == 0) {
                table.clear();
            }
            continue;
        }
        // Inside a table only row, cell and br tags matter; headings, paragraphs and lists there
        // add no breaks.
        if (tableDepth > 0) {
            if (n == L"tr" && !tag.closing) table.emplace_back();
            else if ((n == L"td" || n == L"th") && !tag.closing) {
                // A cell before any row starts one.
                if (table.empty()) table.emplace_back();
                table.back().push_back({L"", n == L"th"});
            } else if (n == L"br" && !table.empty() && !table.back().empty()) {
                table.back().back().text += L' ';
            }
            continue;
        }
        // A heading starts after a blank line, and its closing underlines it with '=' for h1 (or a
        // closing with no opening seen) and '-' for h2 to h6.
        if (n.size() == 2 && n[0] == L'h' && n[1] >= L'1' && n[1] <= L'6') {
            if (!tag.closing) {
                out.BlankLine();
                heading = n[1] - L'0';
            } else {
                out.Underline(heading <= 1 ? L'=' : L'-');
                heading = 0;
            }
        } else if (n == L"br") {
            out.Break();
        } else if (n == L"p" && !tag.closing) {
            out.BlankLine();
        } else if (IsOneOf(n, {L"p", L"div", L"ul", L"ol", L"section", L"header", L"footer", L"blockquote", L"pre"})) {
            out.Break();
        } else if (n == L"li" && !tag.closing) {
            out.Break();
            out.Text(L"* ");
        } else if (n == L"hr") {
            out.Line(std::wstring(40, L'-'));
        }
    }
    return out.Finish();
}

} // namespace kvn::report
