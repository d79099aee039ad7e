#pragma once
// What the user learns after a registry removal: how many entries went and
// where their undo file is, which ticked entries stayed and why, and how
// many were no longer there, and how many a stop left. A warning when any
// ticked entry stayed for a reason of its own, otherwise information.
#include <span>
#include <string>

#include "core/Language.h"
#include "logic/Registry/RegistryRemoval.h"

namespace kvn::registry {

struct RemovalNotice {
    std::wstring text;   // empty: nothing to say
    bool warning = false;
};

// At most this many entries that stayed are named; the rest are counted.
inline constexpr size_t kNamedKeptEntries = 10;
// A longer entry is cut in the middle ("HKEY_CURRENT_USER\...\Key\Value").
inline constexpr size_t kNoticeEntryChars = 72;

// `findings` are the ones given to the removal, in the same order.
RemovalNotice DescribeRemoval(std::span<const Finding> findings, const RemoveResult& result,
                              const kv::TLanguage& language);

} // namespace kvn::registry
