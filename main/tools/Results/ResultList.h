#pragma once
// The result page's finding list, shared by the tools that fill it (the file
// scans) and those that act on it (the result actions): the list control
// `lvScanResults`, its counters, and the findings behind its rows. The rows
// show records the findings own; a row and its finding go together.
#include <memory>
#include <string>
#include <vector>

#include "logic/Navigation.h"
#include "logic/Scans/ScanResult.h"

namespace kv::ui {
class TForm;
class TImageList;
class TLabel;
class TTreeList;
}

namespace kvn {

class TResultList {
public:
    explicit TResultList(kv::ui::TForm& form);
    ~TResultList();
    TResultList(const TResultList&) = delete;
    TResultList& operator=(const TResultList&) = delete;

    TScanResult& Findings() { return findings_; }
    kv::ui::TTreeList& List() { return *list_; }

    // Empties the list and the findings.
    void Clear();
    // The tool whose findings the list shows (the last Show); it stays when
    // the window goes on to another tool, e.g. a backup of the findings.
    TScanMode Mode() const { return mode_; }
    // Columns and labels of the tool's result view, then a row for every
    // finding, then the counters.
    void Show(TScanMode mode);
    // Found-files count and the space the shown rows take.
    void UpdateCounters();
    // A row whose finding was acted on: the row and its finding go.
    void DeleteRow(int index);
    // Full paths of the ticked findings the filter shows, in list order.
    std::vector<std::wstring> TickedPaths() const;

private:
    kv::ui::TTreeList* list_ = nullptr;
    kv::ui::TLabel* count_ = nullptr;
    kv::ui::TLabel* wasting_ = nullptr;
    kv::ui::TLabel* wastingCaption_ = nullptr;
    std::unique_ptr<kv::ui::TImageList> safety_;
    TScanResult findings_;
    TScanMode mode_ = TScanMode::None;
};

} // namespace kvn
