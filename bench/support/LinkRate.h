#pragma once
// What a running link moves per second of wall time: each iteration of the benchmark watches
// the count of handled frames over two seconds.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace bench {

inline double LinkRate(benchmark::State& state, const std::atomic<long>& handled)
{
    long total = 0;
    double seconds = 0;
    for (auto _ : state) {
        const long before = handled.load();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const long after = handled.load();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total += after - before;
    }
    return seconds > 0 ? static_cast<double>(total) / seconds : 0;
}

}  // namespace bench
