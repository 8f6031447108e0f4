// The record loop shared by every subcommand: each input line gives exactly
// one output line, in order. Blank lines and comments pass through; a data
// line gives its results followed by its further fields unchanged; a line
// that cannot be read gives "*" for each result, its further fields and a
// message naming its line.
#pragma once

#include "io.h"
#include "text.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvand::cli {

// The fields a job reads and writes. The first `required` inputs must be
// present; an optional last input (a height) is 0 when missing.
struct Layout {
    std::array<Quantity, 4> inputs;
    int required;
    bool optional_height;
    std::array<Quantity, 3> outputs;
    int output_count;
};

// One computation per record: a conversion, a geodesic problem, a distance.
class Job {
public:
    virtual ~Job() = default;
    virtual const Layout &layout() const noexcept = 0;
    // Results from inputs; may leave results non-finite.
    virtual void compute(const double *in, double *out) const noexcept = 0;
    // Why a result can come out non-finite, for the message.
    virtual std::string_view why_not_finite() const noexcept = 0;
    // Why the result of these inputs is not finite (recomputed for a line
    // that failed); by default the job's one reason.
    virtual std::string_view why_not_finite(const double *in) const noexcept {
        static_cast<void>(in);
        return why_not_finite();
    }
};

struct RunOptions {
    char delimiter = 0;  // 0: runs of blanks separate fields and tab separates results
    NumberFormat format;
    bool strict = false;  // stop at the first line that fails
};

struct RunSummary {
    std::uint64_t lines = 0;
    std::uint64_t failed = 0;
    bool stopped = false;  // --strict stopped the run
};

// Receives the message of each line that failed ("line 17: ...").
class Diagnostics {
public:
    virtual ~Diagnostics() = default;
    virtual void line_failed(std::uint64_t line, std::string_view message) = 0;
};

RunSummary run(LineReader &reader, Writer &writer, const Job &job, const RunOptions &options, Diagnostics &diagnostics);

}  // namespace orvand::cli
