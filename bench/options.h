// Command-line options shared by orvand_bench and orvand_libm_census.
#pragma once

#include "bench/points.h"

#include <string>

namespace bench {

struct Options {
    std::size_t points = default_count;
    std::uint64_t seed = default_seed;
    bool timing = true, accuracy = true;  // --mode=all|timing|accuracy
    std::string markdown, doc;
};

// Takes --points=, --seed=, --mode=, --markdown= and --doc= out of argv and
// leaves every other argument, in order, for the caller.
Options parse_options(int &argc, char **argv);

}  // namespace bench
