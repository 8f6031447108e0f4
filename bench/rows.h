// The rows of the two tables: what is timed and what is compared, family by
// family, on the fixed set of points.
#pragma once

#include "bench/peers.h"
#include "bench/points.h"

#include <functional>
#include <string>
#include <vector>

namespace bench {

// One timing row: the orvand calls a user makes for one point and the peer
// call that gives the same answer. Each kernel runs over every sample once.
struct TimingRow {
    std::string family;
    std::string orvand_calls;
    std::string peer_calls;
    std::function<void()> orvand;
    std::function<void()> peer;
};

// Scratch arrays for PROJ's batch calls (kept between runs, so no kernel
// allocates while it is timed).
struct ProjBatch {
    explicit ProjBatch(std::size_t n) : x(n), y(n), z(n) {}
    std::vector<double> x, y, z;
};

std::vector<TimingRow> timing_rows(const Samples &samples, const Peers &peers, ProjBatch &batch);

// A peer kernel: every sample's point (lat1, lon1, h1) through a PROJ
// pipeline from geodetic to geodetic coordinates (radians, metres), in one
// batch call.
std::function<void()> proj_points_batch(const Samples &samples, const ProjTransform &pipeline, ProjBatch &batch);

// One accuracy row: the largest and the median difference of an orvand
// result from the exact peer over all samples, and how many samples gave a
// non-finite orvand result (counted apart, not in the maximum).
struct AccuracyRow {
    std::string family;
    std::string quantity;
    std::string peer;
    std::string unit;
    double max = 0, median = 0;
    std::size_t non_finite = 0;
};

std::vector<AccuracyRow> accuracy_rows(const Samples &samples, const Peers &peers);

}  // namespace bench
