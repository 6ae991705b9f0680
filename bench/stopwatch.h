#pragma once
#include <chrono>

// Seconds that one call of f takes.
template <typename F>
double seconds(F f)
{
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
