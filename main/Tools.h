#pragma once
// The tool table: one row per tool entry on the menu pages (its picture and
// link label, its tool code, its first page) and the module that makes the
// tool's window side. Rows of one module share its factory; the module is
// made once. Adding a tool is a module and rows here, nothing else.
#include <optional>
#include <span>

#include "tools/ToolHost.h"

namespace kvn {

struct TToolRow {
    const wchar_t* picture;           // entry picture on a menu page; nullptr: a module without an entry
    const wchar_t* label;             // its link label
    std::optional<TScanMode> mode;    // the tool code the entry sets; none: it only shows its page
    TPage firstPage;
    TToolFactory make;                // nullptr: no window side yet
};

std::span<const TToolRow> ToolTable();

} // namespace kvn
