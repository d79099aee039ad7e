#pragma once
// Owners for what the shell hands out: item-id lists and other task-allocator
// blocks, and the per-thread OLE initialisation its dialogs and menus need.
#include <windows.h>
#include <objbase.h>
#include <ole2.h>
#include <shlobj.h>

#include <memory>

#include "core/Handles.h"

namespace kv {

struct CoTaskMemDeleter {
    void operator()(void* p) const noexcept { ::CoTaskMemFree(p); }
};
using UniquePidl = std::unique_ptr<ITEMIDLIST, CoTaskMemDeleter>;

// OleInitialize for the current thread, balanced on scope exit. A thread that
// is already in another apartment keeps it; the calls then go on as they are.
class OleInitScope {
public:
    OleInitScope() noexcept : ok_(SUCCEEDED(::OleInitialize(nullptr))) {}
    ~OleInitScope() { if (ok_) ::OleUninitialize(); }
    OleInitScope(const OleInitScope&) = delete;
    OleInitScope& operator=(const OleInitScope&) = delete;
private:
    bool ok_;
};

static_assert(kMoveOnly<UniquePidl> && kScopeOnly<OleInitScope>);

} // namespace kv
