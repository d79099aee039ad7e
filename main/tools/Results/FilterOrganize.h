#pragma once
// The result page's filter and organize buttons: Filter hides the findings
// the filter window leaves out (and unticks them), Clear filter shows every
// row again, Organize moves the ticked findings into a folder of the
// organize window's list.
#include <memory>

namespace kvn {

class TToolHost;
class TfrmFilter;
class TfrmOrganize;

class TFilterOrganize {
public:
    explicit TFilterOrganize(TToolHost& host);
    ~TFilterOrganize();

    // The selected finding moved into a folder of the organize window's list
    // by the shell (for the list's "Move File" item): its row goes only when
    // the file left its place.
    void MoveSelected();

private:
    template <typename Step>
    void OverRows(Step step);
    void Filter();
    void ClearFilter();
    void Organize();

    TToolHost& host_;
    // Made at the first use, kept for the run: they keep their choices.
    TfrmFilter* filter_ = nullptr;
    TfrmOrganize* organize_ = nullptr;
};

} // namespace kvn
