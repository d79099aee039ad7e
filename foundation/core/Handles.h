#pragma once
// Move-only owners for Windows handles: every handle the programs open lives
// in one of these, so early returns and exceptions never leak or double-close.
#include <windows.h>

#include <cstddef>
#include <type_traits>
#include <utility>

namespace kv {

template <typename T, typename Traits>
class UniqueResource {
public:
    UniqueResource() noexcept = default;
    explicit UniqueResource(T value) noexcept : value_(value) {}
    ~UniqueResource() { reset(); }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    T get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return Traits::valid(value_); }
    T release() noexcept { return std::exchange(value_, Traits::invalid()); }
    void reset(T value = Traits::invalid()) noexcept {
        if (Traits::valid(value_)) Traits::close(value_);
        value_ = value;
    }
    // For APIs that return the handle through an out-parameter.
    T* put() noexcept { reset(); return &value_; }

private:
    T value_ = Traits::invalid();
};

struct KernelHandleTraits {   // CreateFile and friends: INVALID_HANDLE_VALUE on failure
    static HANDLE invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool valid(HANDLE h) noexcept { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void close(HANDLE h) noexcept { ::CloseHandle(h); }
};
struct FindHandleTraits {
    static HANDLE invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool valid(HANDLE h) noexcept { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void close(HANDLE h) noexcept { ::FindClose(h); }
};
struct RegKeyTraits {
    static HKEY invalid() noexcept { return nullptr; }
    static bool valid(HKEY h) noexcept { return h != nullptr; }
    static void close(HKEY h) noexcept { ::RegCloseKey(h); }
};
struct ServiceHandleTraits {   // service manager and service handles
    static SC_HANDLE invalid() noexcept { return nullptr; }
    static bool valid(SC_HANDLE h) noexcept { return h != nullptr; }
    static void close(SC_HANDLE h) noexcept { ::CloseServiceHandle(h); }
};
struct ModuleTraits {
    static HMODULE invalid() noexcept { return nullptr; }
    static bool valid(HMODULE h) noexcept { return h != nullptr; }
    static void close(HMODULE h) noexcept { ::FreeLibrary(h); }
};

struct LocalMemoryTraits {   // blocks the system allocates for the caller (FormatMessage)
    static HLOCAL invalid() noexcept { return nullptr; }
    static bool valid(HLOCAL h) noexcept { return h != nullptr; }
    static void close(HLOCAL h) noexcept { ::LocalFree(h); }
};
// Such a block that holds a secret (the data-protection calls' output): wiped
// before it is freed.
struct LocalSecretBlock {
    void* data = nullptr;
    std::size_t size = 0;
};
struct LocalSecretTraits {
    static LocalSecretBlock invalid() noexcept { return {}; }
    static bool valid(const LocalSecretBlock& b) noexcept { return b.data != nullptr; }
    static void close(const LocalSecretBlock& b) noexcept {
        ::SecureZeroMemory(b.data, b.size);
        ::LocalFree(b.data);
    }
};

using UniqueHandle = UniqueResource<HANDLE, KernelHandleTraits>;
using FindHandle = UniqueResource<HANDLE, FindHandleTraits>;
using RegKey = UniqueResource<HKEY, RegKeyTraits>;
using Library = UniqueResource<HMODULE, ModuleTraits>;
using LocalMemory = UniqueResource<HLOCAL, LocalMemoryTraits>;
using LocalSecret = UniqueResource<LocalSecretBlock, LocalSecretTraits>;
using ServiceHandle = UniqueResource<SC_HANDLE, ServiceHandleTraits>;

// Restores the process error mode on scope exit (no critical-error boxes meanwhile).
class ErrorModeGuard {
public:
    ErrorModeGuard() noexcept : old_(::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ~ErrorModeGuard() { ::SetErrorMode(old_); }
    ErrorModeGuard(const ErrorModeGuard&) = delete;
    ErrorModeGuard& operator=(const ErrorModeGuard&) = delete;
private:
    UINT old_;
};

// Sets a flag for the life of the scope and puts the old value back however
// the scope ends (a walk's "running" mark, a view's "syncing" mark).
class FlagScope {
public:
    explicit FlagScope(bool& flag) noexcept : flag_(flag), old_(std::exchange(flag, true)) {}
    ~FlagScope() { flag_ = old_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
private:
    bool& flag_;
    bool old_;
};

// Owner of a COM interface pointer.
template <typename I>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& o) noexcept { if (this != &o) { reset(); p_ = std::exchange(o.p_, nullptr); } return *this; }
    I* get() const noexcept { return p_; }
    I* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    I** put() noexcept { reset(); return &p_; }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }
    void reset() noexcept { if (p_) { p_->Release(); p_ = nullptr; } }
private:
    I* p_ = nullptr;
};

// An owner is never copied: two copies would close one handle twice.
template <typename T>
inline constexpr bool kNotCopyable = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T>;
// A handle owner moves; a scope guard stays where it was made.
template <typename T>
inline constexpr bool kMoveOnly = kNotCopyable<T> && std::is_nothrow_move_constructible_v<T> &&
                                  std::is_nothrow_move_assignable_v<T>;
template <typename T>
inline constexpr bool kScopeOnly = kNotCopyable<T> && !std::is_move_constructible_v<T>;

static_assert(kMoveOnly<UniqueHandle> && kMoveOnly<FindHandle> && kMoveOnly<RegKey> && kMoveOnly<Library> &&
              kMoveOnly<LocalMemory> && kMoveOnly<LocalSecret> && kMoveOnly<ComPtr<struct AnyInterface>>);
static_assert(kScopeOnly<ErrorModeGuard> && kScopeOnly<FlagScope>);

} // namespace kv
