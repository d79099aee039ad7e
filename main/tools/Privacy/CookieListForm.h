#pragma once
// The cookie pick list: one row per cookie file, shown by the host and path
// of its first cookie, each with a check box the user ticks for deletion.
// Remove ends the modal run with OK (with nothing ticked it says so and the
// list stays), Close (or the title bar's close) with Cancel. Made at its
// first use and kept until the program ends.
#include <string>
#include <vector>

#include "logic/Privacy/CookieList.h"
#include "ui/FlatForm.h"

namespace kv::ui {
class TTreeList;
}

namespace kvn {

class TfrmCookieList : public kv::ui::TFlatForm {
public:
    explicit TfrmCookieList(kv::ui::TComponent* owner);

    // The rows, unticked; what was listed before goes.
    void Fill(const std::vector<privacy::CookieFile>& files);
    // The files of the ticked rows, in list order.
    std::vector<std::wstring> TickedFiles() const;
    kv::ui::TTreeList& Cookies() const { return *lvCookies; }

    void ShowHelp() override;

private:
    void FormCreate();
    void TickAll(bool ticked);

    kv::ui::TTreeList* lvCookies = nullptr;
};

// The one cookie list, made at its first use.
TfrmCookieList& CookieList();

} // namespace kvn
