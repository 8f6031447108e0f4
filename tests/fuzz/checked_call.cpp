#include "tests/fuzz/checked_call.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace orvand::calls {
namespace {

// The CPU-time clock of a thread can run while the thread does not: on a
// virtual machine whose virtual CPU the host deschedules (steal time), and
// through a page fault that waits for memory. So a call that overruns the
// limit once is timed again, and only a call that overruns it every time is
// a finding. A call still running a second after the limit does not return
// at all, and is stopped.
constexpr int attempts = 3;
constexpr long hang_grace_ns = 1'000'000'000;

// The watchdog's state, shared with its signal handler.
timer_t watchdog_timer;
const Call *guarded_call = nullptr;
volatile sig_atomic_t overran = 0;
unsigned long retimed_calls = 0;  // calls that overran once but not every time

void report_retimed_calls() {
    if (retimed_calls > 0)
        std::fprintf(stderr, "orvand check: %lu calls overran 10 ms of CPU time once and were fast when timed again\n",
                     retimed_calls);
}

void set_watchdog(long ns) {
    itimerspec spec{};
    spec.it_value.tv_sec = ns / 1'000'000'000;
    spec.it_value.tv_nsec = ns % 1'000'000'000;
    timer_settime(watchdog_timer, 0, &spec, nullptr);  // async-signal-safe
}

// Async-signal-safe text: only write(2), no allocation, no stdio.
class SignalSafeText {
public:
    void add(const char *s) {
        while (*s != '\0') add_char(*s++);
    }
    void add_hex(std::uint64_t v) {
        add("bits:");
        for (int shift = 60; shift >= 0; shift -= 4) add_char("0123456789abcdef"[(v >> shift) & 0xF]);
    }
    void add_int(std::int32_t v) {
        char digits[12];
        int n = 0;
        std::int64_t w = v;
        if (w < 0) add_char('-'), w = -w;
        do digits[n++] = static_cast<char>('0' + w % 10), w /= 10;
        while (w > 0);
        while (n > 0) add_char(digits[--n]);
    }
    // The call in its text form, every FLOAT as its exact bit pattern.
    void add_call(const Call &call) {
        const Export &e = *call.target;
        add(e.name);
        for (std::size_t i = 0; i < e.params.size(); ++i) {
            if (e.params[i] == Kind::result) continue;
            add(" ");
            if (e.params[i] == Kind::real)
                add_hex(std::bit_cast<std::uint64_t>(call.args.real[i]));
            else
                add_int(call.args.index[i]);
        }
        if (call.args.null_results != 0) {
            add(" nulls:");
            add_int(call.args.null_results);
        }
    }
    void write_to_stderr() const { (void)!::write(STDERR_FILENO, buffer_, length_); }

private:
    void add_char(char c) {
        if (length_ < sizeof buffer_) buffer_[length_++] = c;
    }
    char buffer_[1024];
    std::size_t length_ = 0;
};

void on_watchdog(int) {
    if (!overran) {
        overran = 1;
        set_watchdog(hang_grace_ns);
        return;
    }
    SignalSafeText text;
    text.add("orvand check failed: the call does not return (still running 1 s after its 10 ms of CPU time)\n  call: ");
    if (guarded_call != nullptr) text.add_call(*guarded_call);
    text.add("\n");
    text.write_to_stderr();
    std::abort();
}

// Creates the timer on the CPU-time clock of the calling thread, delivering
// its signal to that thread. Returns true (for a static initialiser).
bool start_watchdog() {
    const int signal_number = SIGRTMIN + 3;
    struct sigaction action {};
    action.sa_handler = on_watchdog;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal_number;
    event._sigev_un._tid = gettid();  // sigev_notify_thread_id, which glibc 2.36 does not name
    if (timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &watchdog_timer) != 0) {
        std::perror("orvand check: timer_create");
        std::abort();
    }
    std::atexit(report_retimed_calls);
    return true;
}

[[noreturn]] void fail(const char *what, const Call &call, const Outcome &first, const Call &second_call,
                       const Outcome &second) {
    std::cerr << "orvand check failed: " << what << "\n  call: " << to_text(call)
              << "\n  gives: " << to_text(*call.target, first) << "\n  call: " << to_text(second_call)
              << "\n  gives: " << to_text(*call.target, second) << std::endl;
    std::abort();
}

// Distinct signalling-NaN fills for the result variables of the two calls.
constexpr double fill_first = std::bit_cast<double>(std::uint64_t{0x7ff4000000000001});
constexpr double fill_second = std::bit_cast<double>(std::uint64_t{0x7ff4000000000002});

long thread_cpu_time_ns() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1'000'000'000L + now.tv_nsec;
}

// Calls under the watchdog; see `attempts`.
Outcome guarded_invoke(const Call &call, double fill) {
    [[maybe_unused]] static const bool started = start_watchdog();
    guarded_call = &call;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        overran = 0;
        set_watchdog(call_time_limit_ns);
        const long start = thread_cpu_time_ns();
        const Outcome outcome = invoke(call, fill);
        const long used = thread_cpu_time_ns() - start;
        // A signal of a timer that expired during the call is delivered on
        // the return from this system call, before `overran` is read.
        set_watchdog(0);
        // The timer may not have fired yet for a call that overran: the
        // clock read after the call decides.
        if (!overran && used <= call_time_limit_ns) {
            guarded_call = nullptr;
            retimed_calls += attempt > 0 ? 1 : 0;
            return outcome;
        }
    }
    SignalSafeText text;
    text.add("orvand check failed: the call ran longer than 10 ms of CPU time, 3 times in a row\n  call: ");
    text.add_call(call);
    text.add("\n");
    text.write_to_stderr();
    std::abort();
}

}  // namespace

void check(const Call &call) {
    const Outcome first = guarded_invoke(call, fill_first);
    const Outcome second = guarded_invoke(call, fill_second);
    if (second != first)
        fail("two identical calls give different results (a result left unwritten, or state beyond the arguments)",
             call, first, call, second);

    Call reduced = call;
    bool has_wide_index = false;
    for (std::size_t i = 0; i < call.target->params.size(); ++i) {
        if (call.target->params[i] != Kind::index) continue;
        reduced.args.index[i] = call.args.index[i] & 0xFF;
        has_wide_index = has_wide_index || reduced.args.index[i] != call.args.index[i];
    }
    if (has_wide_index) {
        const Outcome low_byte = guarded_invoke(reduced, fill_first);
        if (low_byte != first)
            fail("an ellipsoid index gives other results than its low 8 bits", call, first, reduced, low_byte);
    }
}

}  // namespace orvand::calls
