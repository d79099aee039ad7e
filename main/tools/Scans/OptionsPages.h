#pragma once
// The scans' options pages in CleanOptionsNoteBook: the junk list with Add
// and Delete, and the size and age boxes of the large and old files.
#include <cstdint>
#include <vector>

#include "logic/Scans/JunkList.h"

namespace kv::ui {
class TComboBox;
class TForm;
class TSpinEdit;
class TTreeList;
}

namespace kvn {

class UserLists;

class TScanOptionsPages {
public:
    TScanOptionsPages(kv::ui::TForm& form, UserLists& lists);

    // Reloads the junk list from its table.
    void ReloadJunkList();
    const std::vector<TJunkEntry>& JunkList() const { return junk_; }
    uint64_t LargeFileThreshold() const;
    int OldFileAgeDays() const;

private:
    void AddJunkEntry();
    void DeleteJunkEntry();

    kv::ui::TForm& form_;
    UserLists& lists_;
    std::vector<TJunkEntry> junk_;
    kv::ui::TTreeList* junkList_ = nullptr;
    kv::ui::TSpinEdit* size_ = nullptr;
    kv::ui::TComboBox* sizeUnit_ = nullptr;
    kv::ui::TSpinEdit* age_ = nullptr;
    kv::ui::TComboBox* agePeriod_ = nullptr;
};

} // namespace kvn
