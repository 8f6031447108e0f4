#include "python/src/threads.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace orvand::python {
namespace {

std::atomic<std::size_t> &configured() noexcept {
    static std::atomic<std::size_t> n{0};
    return n;
}

thread_local std::size_t last_threads = 0;

// One pool thread. The caller raises `ticket` to hand it a task; the thread
// sets `done` to the same ticket when it has finished. Each sits on its own
// cache line, and so does each thread's record, so that waking one thread
// or reporting one thread done never disturbs another.
struct alignas(cache_line) Worker {
    alignas(cache_line) std::atomic<std::uint32_t> ticket{0};
    alignas(cache_line) std::atomic<std::uint32_t> done{0};
    void (*task)(void *, std::size_t) = nullptr;
    void *context = nullptr;
    std::size_t k = 0;
    bool stop = false;
};

void work(Worker *w) noexcept {
    std::uint32_t seen = 0;
    for (;;) {
        w->ticket.wait(seen, std::memory_order_acquire);
        const std::uint32_t t = w->ticket.load(std::memory_order_acquire);
        if (t == seen) continue;  // woken without a new ticket
        seen = t;
        if (w->stop) return;
        w->task(w->context, w->k);
        w->done.store(t, std::memory_order_release);
        w->done.notify_one();
    }
}

// The threads, started as calls first need them and then kept: a call hands
// its pieces to threads that are already waiting, rather than starting (some
// tens of microseconds each) and joining threads every time. One call at a
// time has the pool; a call made while another has it runs on its caller's
// thread alone (the callers are then parallel already).
class Pool {
public:
    std::size_t available(std::size_t want) noexcept {
        std::lock_guard<std::mutex> lock(grow_);
        while (workers_.size() + 1 < want) {
            try {
                auto w = std::make_unique<Worker>();
                std::thread(work, w.get()).detach();  // waits on its ticket for the life of the process
                workers_.push_back(std::move(w));
            } catch (const std::exception &) {
                break;  // no more threads to be had: use those there are
            }
        }
        return workers_.size() + 1 < want ? workers_.size() + 1 : want;
    }

    bool run(std::size_t count, void (*task)(void *, std::size_t), void *context) noexcept {
        std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
        if (!busy.owns_lock()) return false;
        if (available(count) < count) return false;
        for (std::size_t k = 1; k < count; ++k) {
            Worker &w = *workers_[k - 1];
            w.task = task;
            w.context = context;
            w.k = k;
            w.ticket.store(w.ticket.load(std::memory_order_relaxed) + 1, std::memory_order_release);
            w.ticket.notify_one();
        }
        task(context, 0);
        for (std::size_t k = 1; k < count; ++k) {
            Worker &w = *workers_[k - 1];
            const std::uint32_t t = w.ticket.load(std::memory_order_relaxed);
            for (std::uint32_t d = w.done.load(std::memory_order_acquire); d != t;
                 d = w.done.load(std::memory_order_acquire))
                w.done.wait(d, std::memory_order_acquire);
        }
        return true;
    }

private:
    std::mutex busy_;  // held by the call that has the pool
    std::mutex grow_;
    std::vector<std::unique_ptr<Worker>> workers_;
};

// The process's pool. It is never destroyed: its threads wait until the
// process ends. A child made by fork() has none of its parent's threads, so
// it starts a pool of its own (the parent's, with its mutexes in whatever
// state the fork found them, is left alone).
std::atomic<Pool *> the_pool{nullptr};
std::once_flag fork_handler;

Pool &pool() {
    std::call_once(fork_handler,
                   [] { pthread_atfork(nullptr, nullptr, [] { the_pool.store(nullptr, std::memory_order_relaxed); }); });
    Pool *p = the_pool.load(std::memory_order_acquire);
    if (p) return *p;
    static std::mutex creating;
    std::lock_guard<std::mutex> lock(creating);
    p = the_pool.load(std::memory_order_acquire);
    if (!p) {
        p = new Pool;
        the_pool.store(p, std::memory_order_release);
    }
    return *p;
}

}  // namespace

std::size_t configured_thread_count() noexcept { return configured().load(std::memory_order_relaxed); }

void set_thread_count(std::size_t n) noexcept { configured().store(n, std::memory_order_relaxed); }

std::size_t pool_threads_available(std::size_t want) noexcept {
    try {
        return pool().available(want);
    } catch (const std::exception &) {
        return 1;
    }
}

bool run_on_pool(std::size_t count, void (*task)(void *, std::size_t), void *context) noexcept {
    try {
        return pool().run(count, task, context);
    } catch (const std::exception &) {
        return false;
    }
}

std::size_t last_thread_count() noexcept { return last_threads; }

void note_thread_count(std::size_t n) noexcept { last_threads = n; }

}  // namespace orvand::python
