// Splitting a loop over many points across threads. Every point is computed
// by the same code whatever thread it lands on, so the results are the same
// bit for bit for any thread count; only the time changes.
#pragma once

#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace orvand::python {

// The number of threads a large call uses (at least 1); the number of cores
// until set_thread_count changes it.
std::size_t thread_count() noexcept;
void set_thread_count(std::size_t n) noexcept;

// Below this many points per thread, starting a thread costs more than it
// saves (a thread start is some tens of microseconds, a point well under
// one), so a call with fewer than twice as many points runs on one thread.
inline constexpr std::size_t min_points_per_thread = 32768;

// Calls chunk(begin, end) over [0, n) in contiguous pieces, one per thread,
// and returns when all are done. chunk must not throw and must not touch
// Python objects (the caller has released the interpreter lock).
template <typename Chunk>
void for_chunks(std::size_t n, const Chunk &chunk) {
    std::size_t threads = thread_count();
    if (threads > n / min_points_per_thread) threads = n / min_points_per_thread;
    if (threads <= 1) {
        chunk(std::size_t{0}, n);
        return;
    }
    const std::size_t step = (n + threads - 1) / threads;
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (std::size_t begin = step; begin < n; begin += step) {
        const std::size_t end = begin + step < n ? begin + step : n;
        try {
            pool.emplace_back([&chunk, begin, end] { chunk(begin, end); });
        } catch (const std::exception &) {
            chunk(begin, end);  // no thread to be had: this one does the piece
        }
    }
    chunk(std::size_t{0}, step);
    for (std::thread &t : pool) t.join();
}

// Calls point(i) for every i in [0, n).
template <typename Point>
void for_points(std::size_t n, const Point &point) {
    for_chunks(n, [&point](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) point(i);
    });
}

}  // namespace orvand::python
