// Splitting a loop over many points across threads. Every point is computed
// by the same code whatever thread it lands on, so the results are the same
// bit for bit for any thread count; only the time changes.
//
// The threads are a pool started on first use and kept for the life of the
// process. What a thread reads while it works is its own: each gets a copy
// of the loop's functor (column pointers, result pointers, a prepared
// conversion) in a slot of its own, aligned and padded to a cache line, so
// that no line a thread reads for every point is written by another thread.
// A functor captured by reference from the calling thread's stack shares its
// lines with whatever the caller writes there, and on two cores that false
// sharing made a two-thread call anywhere from 0.5 to 2 times as fast as one
// thread, depending only on where the stack happened to fall.
#pragma once

#include <atomic>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

namespace orvand::python {

// A line of the data cache on the machines the package runs on (x86-64 and
// ARMv8 both have 64 bytes).
inline constexpr std::size_t cache_line = 64;

// The count set by set_thread_count, or 0 for the default (decided by the
// package for each call: see orvand/_threads.py).
std::size_t configured_thread_count() noexcept;
void set_thread_count(std::size_t n) noexcept;

// Below this many points per thread, handing work to a thread costs more
// than it saves, so a call with fewer than twice as many points runs on one
// thread.
inline constexpr std::size_t min_points_per_thread = 32768;

// The first point of a call that did not give a whole answer, and why (a
// code of the point function; 0 is never a failure).
struct Failure {
    static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::size_t index = none;
    int why = 0;
    explicit operator bool() const noexcept { return index != none; }
};

// Runs task(context, k) for k in [0, count): k = 0 on the calling thread,
// the others on the pool's threads, and returns when all are done. Returns
// false, having run nothing, if no pool thread is free (another call holds
// the pool, or none could be started); the caller then does the work alone.
bool run_on_pool(std::size_t count, void (*task)(void *, std::size_t), void *context) noexcept;
// The number of threads run_on_pool can use now (at least 1), at most want.
std::size_t pool_threads_available(std::size_t want) noexcept;

// The number of threads the last call on this thread used (for tests).
std::size_t last_thread_count() noexcept;
void note_thread_count(std::size_t n) noexcept;

// Calls chunk(begin, end) over [0, n) in contiguous blocks, spread over at
// most `threads` threads, and returns the failure of lowest index. chunk
// returns the Failure of its block, must not throw and must not touch
// Python objects (the caller has released the interpreter lock).
//
// The blocks are handed out as the threads ask for them rather than split
// in equal halves up front: a core that runs slower (its sibling busy with
// another process, or another program on it) then simply takes fewer
// blocks, and the call ends when the work does rather than when the slowest
// core's share does. A half split made a two-thread call wait some 20 % of
// its time for the slower of two virtual CPUs on a shared host. The counter
// that hands out the blocks sits on its own cache line and is touched once
// per block of thousands of points.
template <typename Chunk>
Failure for_chunks(std::size_t n, std::size_t threads, const Chunk &chunk) {
    if (threads > n / min_points_per_thread) threads = n / min_points_per_thread;
    if (threads > 1) threads = pool_threads_available(threads);
    if (threads <= 1) {
        note_thread_count(1);
        return chunk(std::size_t{0}, n);
    }
    // Some 256 blocks per thread, so that the last one to finish costs at
    // most a fraction of a percent of the call, and never fewer than 1024
    // points; a multiple of eight points, so that blocks meet at a 64-byte
    // boundary of a float64 array that starts on one.
    std::size_t block = n / (threads * 256);
    if (block < 1024) block = 1024;
    block = (block + 7) / 8 * 8;
    struct alignas(cache_line) Next {
        std::atomic<std::size_t> block{0};
    } next;
    struct alignas(cache_line) Slot {
        Chunk chunk;  // this thread's own copy
        std::size_t n, block;
        Next *next;
        Failure failure;  // the first of this thread's blocks' failures
    };
    static_assert(sizeof(Slot) % cache_line == 0);
    std::vector<Slot> slots(threads, Slot{chunk, n, block, &next, Failure{}});
    auto task = [](void *context, std::size_t k) {
        Slot &slot = static_cast<Slot *>(context)[k];
        for (;;) {
            const std::size_t b = slot.next->block.fetch_add(1, std::memory_order_relaxed);
            if (b >= (slot.n + slot.block - 1) / slot.block) return;
            const std::size_t begin = b * slot.block;
            const std::size_t end = slot.n - begin > slot.block ? begin + slot.block : slot.n;
            const Failure f = slot.chunk(begin, end);
            // A thread takes its blocks in increasing order, so its first
            // failure is its lowest.
            if (f && !slot.failure) slot.failure = f;
        }
    };
    if (!run_on_pool(slots.size(), task, slots.data())) {
        task(slots.data(), 0);  // the calling thread takes every block
        note_thread_count(1);
    } else {
        note_thread_count(slots.size());
    }
    Failure first;
    for (const Slot &slot : slots)
        if (slot.failure && (!first || slot.failure.index < first.index)) first = slot.failure;
    return first;
}

// Calls point(i) for every i in [0, n). point returns void, or an int that
// is 0 for a whole answer and else a code saying why not; the first such
// point is returned.
template <typename Point>
Failure for_points(std::size_t n, std::size_t threads, const Point &point) {
    return for_chunks(n, threads, [point](std::size_t begin, std::size_t end) {
        if constexpr (std::is_void_v<decltype(point(begin))>) {
            for (std::size_t i = begin; i < end; ++i) point(i);
            return Failure{};
        } else {
            Failure first;
            for (std::size_t i = begin; i < end; ++i) {
                const int why = point(i);
                if (why != 0 && !first) first = {i, why};
            }
            return first;
        }
    });
}

}  // namespace orvand::python
