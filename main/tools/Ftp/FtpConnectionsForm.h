#pragma once
// The saved FTP connections dialog: a list of the saved names with their
// host, user and folder (never a password), Remove, OK and Cancel.
#include <optional>

#include "logic/Ftp/FtpRecords.h"
#include "ui/FlatForm.h"

namespace kvn {

namespace db {
class Table;
}

class TfrmFTPConnections : public kv::ui::TFlatForm {
public:
    TfrmFTPConnections(kv::ui::TComponent* owner, db::Table& connections);
    void FormCreate();
    // Refills the list from the table.
    void LoadConnections();
    void btnOKClick();
    void btnRemoveClick();

    // The row chosen with OK.
    const std::optional<ftp::TConnectionFields>& Chosen() const { return chosen_; }

private:
    db::Table& table_;
    std::vector<ftp::TSavedConnection> rows_;
    std::optional<ftp::TConnectionFields> chosen_;
};

// Shows the dialog; the connection chosen with OK, nothing otherwise.
std::optional<ftp::TConnectionFields> PickFtpConnection(db::Table& connections);

} // namespace kvn
