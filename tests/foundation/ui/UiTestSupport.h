#pragma once
// Helpers for the window layer's tests: freeing components at scope end,
// pumping messages until a condition holds, and catching what the exception
// boundary reports instead of showing a message box.
#include <windows.h>

#include <string>
#include <vector>

#include "ui/Application.h"

namespace uitest {

// Frees a component (through Free, like its owner would) at scope exit.
template <typename T>
class Owned {
public:
    explicit Owned(T* p = nullptr) : p_(p) {}
    ~Owned() { reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    T* release() { T* p = p_; p_ = nullptr; return p; }
    void reset() { if (p_) release()->Free(); }
private:
    T* p_;
};

// Pumps messages until pred() holds or the time is up; returns pred().
template <typename Pred>
bool PumpUntil(Pred pred, DWORD timeoutMs = 3000) {
    DWORD start = ::GetTickCount();
    while (!pred()) {
        if (::GetTickCount() - start > timeoutMs) return pred();
        kv::ui::Application().ProcessMessages();
        ::Sleep(5);
    }
    return true;
}

inline void PumpFor(DWORD ms) {
    DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms) {
        kv::ui::Application().ProcessMessages();
        ::Sleep(5);
    }
}

// Collects what the exception boundary reports while it lives.
class ExceptionCatcher {
public:
    ExceptionCatcher() {
        kv::ui::Application().SetExceptionHook([this](const std::wstring& m) { messages.push_back(m); });
    }
    ~ExceptionCatcher() { kv::ui::Application().SetExceptionHook(nullptr); }
    std::vector<std::wstring> messages;
};

} // namespace uitest
