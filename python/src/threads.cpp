#include "threads.h"

#include <atomic>

namespace orvand::python {
namespace {

std::size_t cores() noexcept {
    const unsigned n = std::thread::hardware_concurrency();  // 0 when unknown
    return n > 0 ? n : 1;
}

std::atomic<std::size_t> &threads() noexcept {
    static std::atomic<std::size_t> n{cores()};
    return n;
}

}  // namespace

std::size_t thread_count() noexcept { return threads().load(std::memory_order_relaxed); }

void set_thread_count(std::size_t n) noexcept { threads().store(n > 0 ? n : cores(), std::memory_order_relaxed); }

}  // namespace orvand::python
