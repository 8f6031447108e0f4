// The call table and the checks behind the fuzzer: the table must hold every
// export, a call must survive its byte and text forms bit for bit, and each
// check must actually stop a call that breaks its property (a fuzzer whose
// checks cannot fire finds nothing).

#include "tests/fuzz/calls.h"
#include "tests/fuzz/checked_call.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <bit>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <string>

namespace {

using namespace orvand::calls;

std::set<std::string> expected_exports() {
    std::ifstream in(EXPECTED_EXPORTS);
    std::set<std::string> names;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') names.insert(line);
    return names;
}

TEST(Calls, TableHoldsEveryExportOnce) {
    std::set<std::string> in_table;
    for (const Export &e : exports()) EXPECT_TRUE(in_table.insert(e.name).second) << "listed twice: " << e.name;
    const std::set<std::string> expected = expected_exports();
    ASSERT_FALSE(expected.empty());
    for (const std::string &name : expected) EXPECT_TRUE(in_table.count(name)) << "not in the call table: " << name;
    for (const std::string &name : in_table) EXPECT_TRUE(expected.count(name)) << "not an export: " << name;
}

// Bit patterns of every argument the export reads.
std::vector<std::uint64_t> argument_bits(const Call &c) {
    std::vector<std::uint64_t> bits;
    for (std::size_t i = 0; i < c.target->params.size(); ++i) {
        if (c.target->params[i] == Kind::real) bits.push_back(std::bit_cast<std::uint64_t>(c.args.real[i]));
        if (c.target->params[i] == Kind::index) bits.push_back(static_cast<std::uint32_t>(c.args.index[i]));
    }
    bits.push_back(c.args.null_results);
    return bits;
}

TEST(Calls, ByteAndTextFormsKeepEveryBitPattern) {
    // Random bytes reach every pattern: NaNs with payloads, subnormals, -0.
    std::mt19937_64 gen(6);
    for (std::size_t e = 0; e < exports().size(); ++e) {
        for (int k = 0; k < 20; ++k) {
            std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(e)};
            for (int b = 0; b < 160; ++b) bytes.push_back(static_cast<std::uint8_t>(gen()));
            const Call call = decode(bytes);
            SCOPED_TRACE(to_text(call));
            ASSERT_EQ(call.target, &exports()[e]);
            const Call from_bytes = decode(encode(call));
            EXPECT_EQ(argument_bits(from_bytes), argument_bits(call));
            std::string error;
            const std::optional<Call> from_text_form = from_text(to_text(call), &error);
            ASSERT_TRUE(from_text_form.has_value()) << error;
            EXPECT_EQ(from_text_form->target, call.target);
            EXPECT_EQ(argument_bits(*from_text_form), argument_bits(call));
        }
    }
}

TEST(Calls, ShortInputsReadAsZerosAndTheSelectorWraps) {
    const std::uint8_t selector = static_cast<std::uint8_t>(exports().size() + 1);
    const Call call = decode(std::vector<std::uint8_t>{selector, 0x00});
    EXPECT_EQ(call.target, &exports()[1]);
    for (double v : call.args.real) EXPECT_EQ(std::bit_cast<std::uint64_t>(v), 0u);
    EXPECT_EQ(decode(std::vector<std::uint8_t>{}).target, &exports()[0]);
}

// A procedure that writes, through each pointer it gets, where it sits and
// how many of its pointers are null.
void report_nulls(FLOAT, FLOAT *a, FLOAT *b, FLOAT *c) noexcept {
    const FLOAT nulls = (a == nullptr) + (b == nullptr) + (c == nullptr);
    if (a) *a = 10 + nulls;
    if (b) *b = 20 + nulls;
    if (c) *c = 30 + nulls;
}

TEST(Calls, NullMaskPassesNullPointersForItsResults) {
    const Export e = make_export("report_nulls", &report_nulls);
    ASSERT_EQ(e.result_count(), 3u);
    const struct {
        std::uint8_t mask;
        std::vector<double> results;  // of the non-null pointers, in order
    } rows[] = {{0, {10, 20, 30}}, {1, {21, 31}}, {2, {11, 31}}, {5, {22}}, {7, {}}};
    for (const auto &row : rows) {
        Call c;
        c.target = &e;
        c.args.null_results = row.mask;
        const Outcome o = invoke(c);
        std::vector<double> got;
        for (std::size_t i = 0; i < o.count; ++i) got.push_back(std::bit_cast<double>(o.bits[i]));
        EXPECT_EQ(got, row.results) << "mask " << int(row.mask);
    }
}

TEST(Calls, TextFormRejectsWhatIsNoCall) {
    const char *bad[] = {
        "no_such_export 1",
        "gauss_kruger_x 1",            // too few
        "gauss_kruger_x 1 2 3",        // too many
        "gauss_kruger_x 1 two",        // not a number
        "N_xxx 1.5 0",                 // an index must be an integer
        "N_xxx 2147483648 0",          // beyond int32
        "N_SK42 bits:7ff",             // a bit pattern has 16 hex digits
        "N_SK42 0 nulls:1",            // no result parameters
        "FloatToDegMinSec 1 nulls:8",  // three results: masks 0..7
    };
    for (const char *line : bad) {
        std::string error;
        EXPECT_FALSE(from_text(line, &error).has_value()) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

// Stand-ins for faulty exports, one per check.
FLOAT never_returns(FLOAT x) noexcept {
    volatile FLOAT v = x;
    for (;;) v = v + 1;
}
// 300 ms of CPU: 30 times the limit, and well short of the second after it
// at which a call counts as never returning (a CPU-time timer fires late on a
// loaded machine, never early).
FLOAT takes_300_ms(FLOAT x) noexcept {
    timespec start{}, now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    do clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    while ((now.tv_sec - start.tv_sec) * 1'000'000'000L + (now.tv_nsec - start.tv_nsec) < 300'000'000L);
    return x;
}
// The same overrun, with the watchdog's timer kept from being seen: every
// signal is held back during the spin and those that came meanwhile are
// discarded before returning. So on a loaded machine looks a call whose
// timer had not yet fired when it returned.
FLOAT overruns_before_the_timer_fires(FLOAT x) noexcept {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    takes_300_ms(x);
    sigset_t pending;
    sigpending(&pending);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (sigismember(&pending, signal_number) != 1) continue;
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal_number);
        const timespec no_wait{};
        sigtimedwait(&one, nullptr, &no_wait);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return x;
}
std::atomic<int> calls_so_far{0};
FLOAT keeps_state(FLOAT) noexcept { return ++calls_so_far; }
void leaves_seconds_unwritten(FLOAT value, FLOAT *degrees, FLOAT *minutes, FLOAT *) noexcept {
    *degrees = value;
    *minutes = 0;
}
FLOAT reads_whole_index(std::int32_t index) noexcept { return index; }
FLOAT reads_low_byte(std::int32_t index) noexcept { return index & 0xFF; }

Call call_of(const Export &e, FLOAT real, std::int32_t index) {
    Call c;
    c.target = &e;
    c.args.real.fill(real);
    c.args.index.fill(index);
    return c;
}

TEST(CallsDeathTest, EachCheckStopsTheFaultItGuardsAgainst) {
    // Each death test runs in a freshly started process: the watchdog's timer
    // belongs to the thread that created it, which a bare fork would lose.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Export hang = make_export("never_returns", &never_returns);
    const Export slow = make_export("takes_300_ms", &takes_300_ms);
    const Export unseen = make_export("overruns_before_the_timer_fires", &overruns_before_the_timer_fires);
    const Export state = make_export("keeps_state", &keeps_state);
    const Export unwritten = make_export("leaves_seconds_unwritten", &leaves_seconds_unwritten);
    const Export whole = make_export("reads_whole_index", &reads_whole_index);
    const Export low = make_export("reads_low_byte", &reads_low_byte);

    EXPECT_DEATH(check(call_of(hang, 1, 0)), "the call does not return .*\n  call: never_returns bits:3ff0");
    EXPECT_DEATH(check(call_of(slow, 1, 0)), "longer than 10 ms of CPU time, 3 times in a row\n  call: takes_300_ms");
    EXPECT_DEATH(check(call_of(unseen, 1, 0)),
                 "longer than 10 ms of CPU time, 3 times in a row\n  call: overruns_before_the_timer_fires");
    EXPECT_DEATH(check(call_of(state, 1, 0)), "two identical calls give different results");
    EXPECT_DEATH(check(call_of(unwritten, 1, 0)), "two identical calls give different results");
    EXPECT_DEATH(check(call_of(whole, 0, 256)), "an ellipsoid index gives other results than its low 8 bits");
    check(call_of(low, 0, -1));    // honours the low byte: passes
    check(call_of(whole, 0, 23));  // no bits above the low byte: nothing to compare
}

}  // namespace
