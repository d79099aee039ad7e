#pragma once
// Wall-clock time of one run, for the benchmarks.
#include <windows.h>

#include <functional>

inline double Seconds(const std::function<void()>& run) {
    LARGE_INTEGER f, a, b;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&a);
    run();
    ::QueryPerformanceCounter(&b);
    return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}
