/*
 * Reads and writes the bar-terminated lists in a task's Parameters text. SplitBarList cuts the
 * text into pieces, ReadFlag reads one piece as a flag, and AppendFlag and JoinBarList rebuild the
 * text with a bar after each item.
 */
#include "scheduler/core/Parameters.h"

namespace kvsched {

std::vector<std::wstring> SplitBarList(std::wstring_view text) {
    std::vector<std::wstring> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t bar = text.find(L'|', start);
        if (bar == std::wstring_view::npos) bar = text.size();
        pieces.emplace_back(text.substr(start, bar - start));
        // Stepping past the bar means a final bar adds no empty piece: "a||b|" gives "a", "", "b",
        // and "a|b" gives "a", "b".
        start = bar + 1;
    }
    return pieces;
}

bool ReadFlag(std::wstring_view text, size_t index, bool fallback) {
    std::vector<std::wstring> pieces = SplitBarList(text);
    // A piece that exists but is not exactly "1" (say "" or "yes") reads false; the fallback
    // applies only to a missing piece.
    return index < pieces.size() ? pieces[index] == L"1" : fallback;
}

void AppendFlag(std::wstring& text, bool flag) { text += flag ? L"1|" : L"0|"; }

std::wstring JoinBarList(const std::vector<std::wstring>& items) {
    std::wstring text;
    for (const std::wstring& item : items) text += item + L"|";
    return text;
}

} // namespace kvsched
