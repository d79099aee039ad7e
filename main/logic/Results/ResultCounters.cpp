/*
 * Works out the result page's figures: the summed size of the scanned drives, the count line text,
 * and the counters and four bars built in one pass over the rows.
 */
#include "logic/Results/ResultCounters.h"

#include "core/Language.h"

namespace kvn::results {

std::int64_t ScannedDisksTotal(const std::vector<std::wstring>& scanPaths, const TDiskSizeFunction& diskSize) {
    std::wstring letters;
    std::int64_t total = 0;
    for (const std::wstring& path : scanPaths) {
        // Each first character is asked once, so "C:\a" and "C:\b" ask for "C:\" only once; empty
        // paths and paths starting with a backslash are skipped.
        if (path.empty() || path[0] == L'\\' || letters.find(path[0]) != std::wstring::npos) continue;
        letters += path[0];
        // Without a size function each drive gets -1 and adds nothing.
        const std::int64_t size = diskSize ? diskSize(std::wstring(1, path[0]) + L":\\") : -1;
        if (size > 0) total += size;
    }
    return total;
}

std::wstring FoundText(std::uint64_t shown, std::uint64_t hidden) {
    const std::wstring count = std::to_wstring(shown);
    if (hidden == 0) return count;
    const kv::TLanguage& lang = kv::CurrentLanguage();
    if (hidden == 1) return kv::FormatMsg(lang.GetMessage(L"sFilterHidesOne"), {count});
    return kv::FormatMsg(lang.GetMessage(L"sFilterHidesMany"), {count, std::to_wstring(hidden)});
}

TResultCounters CountResults(std::span<const TCounterRow> rows, int scanMode, std::int64_t diskTotal) {
    TResultCounters c;
    c.DiskTotal = diskTotal;
    std::int64_t all = 0, bySafety[3] = {0, 0, 0};
    for (const TCounterRow& row : rows) {
        // Found and Wasting count only visible rows; the bars below also count hidden rows that
        // carry a finding.
        if (!row.Hidden) {
            ++c.Found;
            c.Wasting += row.Size;
        }
        if (!row.HasRecord) continue;
        all += static_cast<std::int64_t>(row.Size);
        // A safety value outside 0 to 2 adds to the total but to no safety bar.
        if (row.Safety >= 0 && row.Safety <= 2) bySafety[row.Safety] += static_cast<std::int64_t>(row.Size);
    }
    c.Bars[0].Max = diskTotal;
    // For modes 1 and 4, bar 2 shows all findings against the drives. Otherwise bar 1 does, and
    // bars 2 to 4 split the findings by safety.
    if (scanMode == 1 || scanMode == 4) {
        c.OneBar = true;
        c.Bars[0].Visible = c.Bars[2].Visible = c.Bars[3].Visible = false;
        c.Bars[1] = TBar{true, diskTotal, all};
        return c;
    }
    c.Bars[0].Position = all;
    for (int i = 0; i < 3; ++i) c.Bars[i + 1] = TBar{true, all, bySafety[i]};
    return c;
}

} // namespace kvn::results
