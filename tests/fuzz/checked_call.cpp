#include "checked_call.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace orvand::calls {
namespace {

// The call the watchdog is guarding, for its report.
const Call *guarded_call = nullptr;

// Async-signal-safe report: only write(2), no allocation, no stdio.
class SignalSafeText {
public:
    void add(const char *s) {
        while (*s != '\0' && length_ < sizeof buffer_) buffer_[length_++] = *s++;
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
    void write_to_stderr() const { (void)!::write(STDERR_FILENO, buffer_, length_); }

private:
    void add_char(char c) {
        if (length_ < sizeof buffer_) buffer_[length_++] = c;
    }
    char buffer_[1024];
    std::size_t length_ = 0;
};

void on_watchdog(int) {
    SignalSafeText text;
    text.add("orvand check failed: the call ran longer than 10 ms of CPU time\n  call: ");
    if (guarded_call != nullptr) {
        const Export &e = *guarded_call->target;
        text.add(e.name);
        for (std::size_t i = 0; i < e.params.size(); ++i) {
            if (e.params[i] == Kind::result) continue;
            text.add(" ");
            if (e.params[i] == Kind::real)
                text.add_hex(std::bit_cast<std::uint64_t>(guarded_call->args.real[i]));
            else
                text.add_int(guarded_call->args.index[i]);
        }
    }
    text.add("\n");
    text.write_to_stderr();
    std::abort();
}

// A one-shot timer on the CPU-time clock of the thread that creates it,
// delivering its signal to that thread.
class Watchdog {
public:
    Watchdog() {
        const int signal_number = SIGRTMIN + 3;
        struct sigaction action {};
        action.sa_handler = on_watchdog;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = signal_number;
        event._sigev_un._tid = gettid();  // sigev_notify_thread_id, which glibc 2.36 does not name
        if (timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &timer_) != 0) {
            std::perror("orvand check: timer_create");
            std::abort();
        }
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    void arm() { set(call_time_limit_ns); }
    // A timer that expired during the call has its signal delivered on the
    // return from this system call, before the caller goes on.
    void disarm() { set(0); }

private:
    void set(long ns) {
        itimerspec spec{};
        spec.it_value.tv_nsec = ns;
        timer_settime(timer_, 0, &spec, nullptr);
    }
    timer_t timer_{};
};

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

Outcome guarded_invoke(Watchdog &watchdog, const Call &call, double fill) {
    guarded_call = &call;
    watchdog.arm();
    const Outcome outcome = invoke(call, fill);
    watchdog.disarm();
    guarded_call = nullptr;
    return outcome;
}

}  // namespace

void check(const Call &call) {
    static Watchdog watchdog;
    const Outcome first = guarded_invoke(watchdog, call, fill_first);
    const Outcome second = guarded_invoke(watchdog, call, fill_second);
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
        const Outcome low_byte = guarded_invoke(watchdog, reduced, fill_first);
        if (low_byte != first)
            fail("an ellipsoid index gives other results than its low 8 bits", call, first, reduced, low_byte);
    }
}

}  // namespace orvand::calls
