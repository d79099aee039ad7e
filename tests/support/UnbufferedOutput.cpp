// Compiled into every test program: its output is written as it is printed,
// not kept in a buffer, so a program that ends early still shows how far it
// got, and one that shows nothing never reached its tests.
#include <cstdio>

namespace {
[[maybe_unused]] const int kUnbuffered = [] { return std::setvbuf(stdout, nullptr, _IONBF, 0); }();
} // namespace
