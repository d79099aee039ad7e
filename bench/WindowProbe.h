#pragma once
// The longest time a program's window did not answer: a message sent to it
// again and again from a thread of its own, the longest round trip kept.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace kvbench {

inline double Now() {
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Probes from its making until Stop, which gives the longest round trip in seconds.
class TProbe {
public:
    explicit TProbe(HWND window)
        : thread_([this, window] {
              while (probing_) {
                  const double sent = Now();
                  DWORD_PTR r = 0;
                  ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &r);
                  longest_ = std::max(longest_.load(), Now() - sent);
                  ::Sleep(1);
              }
          }) {}
    ~TProbe() { Stop(); }
    TProbe(const TProbe&) = delete;
    TProbe& operator=(const TProbe&) = delete;
    double Stop() {
        probing_ = false;
        if (thread_.joinable()) thread_.join();
        return longest_;
    }

private:
    std::atomic<bool> probing_{true};
    std::atomic<double> longest_{0};
    std::thread thread_;
};

}   // namespace kvbench
