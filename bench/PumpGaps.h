#pragma once
// The longest step between two calls of a job's pump: the longest time the
// window would not have answered.
#include <windows.h>

namespace bench {

// Seconds since the first call; the longest step between two calls.
class TPumpGaps {
public:
    TPumpGaps() {
        ::QueryPerformanceFrequency(&freq_);
        ::QueryPerformanceCounter(&last_);
    }
    void Tick() {
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        const double gap = static_cast<double>(now.QuadPart - last_.QuadPart) / static_cast<double>(freq_.QuadPart);
        ++calls_;
        if (gap > longest_) {
            longest_ = gap;
            longestAt_ = calls_;
        }
        last_ = now;
    }
    // The gaps from now on only.
    void Restart() {
        ::QueryPerformanceCounter(&last_);
        longest_ = 0;
    }
    double Longest() const { return longest_; }
    unsigned long long Calls() const { return calls_; }
    unsigned long long LongestAt() const { return longestAt_; }

private:
    LARGE_INTEGER freq_{}, last_{};
    double longest_ = 0;
    unsigned long long calls_ = 0, longestAt_ = 0;
};

} // namespace bench
