// Every export may be called from any number of threads at once: many
// threads making a mix of calls of every export get results bit-identical to
// the same calls made on one thread. In the ThreadSanitizer build
// (ORVAND_SANITIZE=thread) the same run also proves that no two calls touch
// shared memory unsynchronised.

#include "tests/fuzz/calls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace orvand::calls;

// Arguments from the domains the exports serve (latitudes, longitudes,
// plane and geocentric coordinates, distances) and from their edges.
std::vector<Call> mixed_calls() {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> edges = {0.0, -0.0, 90.0, -90.0, 180.0, -180.0, 1e300, nan, inf, -inf};
    const std::vector<std::int32_t> indices = {0, 12, 17, 22, 23, 24, 255, 256, -1, 279};
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> angle(-180.0, 180.0);
    std::uniform_real_distribution<double> metres(-1.2e7, 1.2e7);
    std::uniform_int_distribution<int> source(0, 9);

    std::vector<Call> calls;
    for (const Export &e : exports()) {
        for (int k = 0; k < 24; ++k) {
            Call c;
            c.target = &e;
            for (std::size_t i = 0; i < e.params.size(); ++i) {
                const int s = source(gen);
                c.args.real[i] = s < 5 ? angle(gen) : s < 8 ? metres(gen) : edges[gen() % edges.size()];
                c.args.index[i] = indices[gen() % indices.size()];
            }
            c.args.null_results = static_cast<std::uint8_t>(gen() % (1u << e.result_count()));
            calls.push_back(c);
        }
    }
    return calls;
}

TEST(Threads, ConcurrentCallsGiveTheResultsOfOneThreadBitForBit) {
    const std::vector<Call> calls = mixed_calls();
    std::vector<Outcome> reference;
    for (const Call &c : calls) reference.push_back(invoke(c));

    // More threads than cores, each starting at a different call, so that
    // calls of different exports really overlap and threads are preempted
    // in the middle of a call.
    constexpr int thread_count = 8;
    constexpr int rounds = 20;
    std::vector<std::vector<std::size_t>> mismatches(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            const std::size_t start = calls.size() * static_cast<std::size_t>(t) / thread_count;
            for (int r = 0; r < rounds; ++r)
                for (std::size_t k = 0; k < calls.size(); ++k) {
                    const std::size_t i = (start + k) % calls.size();
                    if (invoke(calls[i]) != reference[i]) mismatches[static_cast<std::size_t>(t)].push_back(i);
                }
        });
    }
    for (std::thread &thread : threads) thread.join();

    for (int t = 0; t < thread_count; ++t) {
        const std::vector<std::size_t> &m = mismatches[static_cast<std::size_t>(t)];
        EXPECT_TRUE(m.empty()) << "thread " << t << ": " << m.size() << " calls differ, first "
                               << (m.empty() ? ""
                                             : to_text(calls[m.front()]) + ", which gives " +
                                                   to_text(*calls[m.front()].target, reference[m.front()]) +
                                                   " on one thread");
    }
}

}  // namespace
