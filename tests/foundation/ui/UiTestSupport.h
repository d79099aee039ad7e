#pragma once
// Helpers for the window layer's tests: freeing components at scope end,
// pumping messages until a condition holds, and catching what the exception
// boundary reports instead of showing a message box.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Handles.h"
#include "core/Strings.h"
#include "support/TestSupport.h"
#include "ui/Application.h"
#include "ui/FlatFormSystem.h"
#include "ui/Timer.h"

#include <gtest/gtest.h>

namespace uitest {

// The built program folder's pictures, as the skin system and data module read them.
inline constexpr wchar_t kDataFolder[] = L"D:\\bin\\Data\\";

// A fresh skin system for the life of the object; the previous one comes back after.
class SkinScope {
public:
    SkinScope() : saved_(std::move(kv::ui::FlatFormSystem)) {
        kv::ui::FlatFormSystem = std::make_unique<kv::ui::TFlatFormSystem>(kDataFolder);
    }
    ~SkinScope() { kv::ui::FlatFormSystem = std::move(saved_); }
    SkinScope(const SkinScope&) = delete;
    SkinScope& operator=(const SkinScope&) = delete;
private:
    std::unique_ptr<kv::ui::TFlatFormSystem> saved_;
};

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

// Answers a modal form the code under test makes and shows itself: a timer
// of the layer looks for a shown form of kind T (the modal loop runs the
// timer) and hands it to act once.
template <typename T>
class WhenShown {
public:
    explicit WhenShown(std::function<void(T&)> act) : act_(std::move(act)) {
        timer_.SetInterval(20);
        timer_.OnTimer = [this](kv::ui::TComponent*) {
            for (kv::ui::TForm* f : kv::ui::Application().Forms())
                if (auto* form = dynamic_cast<T*>(f); form && form->Showing()) {
                    timer_.SetEnabled(false);
                    act_(*form);
                    return;
                }
        };
    }
    bool Done() const { return !timer_.Enabled(); }

private:
    std::function<void(T&)> act_;
    kv::ui::TTimer timer_{nullptr};
};

// A press and release at the middle of a windowed control.
inline void PostClick(kv::ui::TWinControl& c) {
    LPARAM at = MAKELPARAM(c.Width() / 2, c.Height() / 2);
    ::PostMessageW(c.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(c.Handle(), WM_LBUTTONUP, 0, at);
}

// Cases that end the program's message loop run in a child process: the
// test starts its own program again, filtered to itself, with the scenario
// named in the environment, and reads the exit code.
inline constexpr wchar_t kScenarioVar[] = L"KV_UI_TEST_SCENARIO";

inline std::wstring Scenario() {
    wchar_t buf[64] = L"";
    ::GetEnvironmentVariableW(kScenarioVar, buf, 64);
    return buf;
}

inline DWORD RunScenarioInChild(const wchar_t* scenario) {
    std::wstring exe = kvtest::TestProgramDir() + L"kv_ui_tests.exe";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::wstring filter = kv::Utf8ToWide(std::string(info->test_suite_name()) + "." + info->name());
    std::wstring cmd = L"\"" + exe + L"\" --gtest_filter=" + filter;
    ::SetEnvironmentVariableW(kScenarioVar, scenario);
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    BOOL ok = ::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    ::SetEnvironmentVariableW(kScenarioVar, nullptr);
    if (!ok) return 0xFFFFFFFF;
    kv::UniqueHandle process(pi.hProcess), thread(pi.hThread);
    if (::WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) return 0xFFFFFFFE;
    DWORD code = 0;
    ::GetExitCodeProcess(pi.hProcess, &code);
    return code;
}

} // namespace uitest
