// The record loop shared by every subcommand: each input line gives exactly
// one output line, in order. Blank lines and comments pass through; a data
// line gives its results followed by its further fields unchanged (or, with
// columns named, its fields with the results in place of the coordinates);
// a line that cannot be read gives "*" for each result, its further fields
// and a message naming its line.
#pragma once

#include "cli/encoding.h"
#include "cli/io.h"
#include "cli/text.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvand::cli {

// The fields a job reads and writes. The first `required` inputs must be
// present; an optional last input (a height) is 0 when missing, for the
// computation only: where a result is that height (`height_output`), an
// input's empty height field stays empty in the output.
struct Layout {
    std::array<Quantity, 4> inputs;
    int required;
    bool optional_height;
    std::array<Quantity, 4> outputs;
    int output_count;
    std::array<const char *, 4> output_names;  // for a header line
    int height_output;  // the result that is the optional input's height (an ellipsoidal one); -1 for none
};

// The vertices of `area`, read as the records of the others are: a latitude
// and a longitude, where --columns says.
inline constexpr Layout vertex_layout = {{Quantity::latitude, Quantity::longitude}, 2, false, {}, 0, {}, -1};

// Receives the result rows of a record that gives several (the waypoints of
// `line`), each of the layout's output_count values.
class RowSink {
public:
    virtual void row(const double *out) = 0;

protected:
    ~RowSink() = default;
};

// One computation per record: a conversion, a geodesic problem, a distance.
class Job {
public:
    virtual ~Job() = default;
    virtual const Layout &layout() const noexcept = 0;
    // Results from inputs; may leave results non-finite.
    virtual void compute(const double *in, double *out) const noexcept = 0;
    // The result rows of a record: one, from compute(), for every job but
    // those that give several rows per record.
    virtual void compute_rows(const double *in, RowSink &sink) const {
        double out[4];
        compute(in, out);
        sink.row(out);
    }
    // Why a result can come out non-finite, for the message.
    virtual std::string_view why_not_finite() const noexcept = 0;
    // Why the result of these inputs is not finite (recomputed for a line
    // that failed); by default the job's one reason.
    virtual std::string_view why_not_finite(const double *in) const noexcept {
        static_cast<void>(in);
        return why_not_finite();
    }
};

// The most fields a record's coordinates take: four angles of three fields.
inline constexpr int max_coordinate_fields = 12;

struct RunOptions {
    char delimiter = 0;  // 0: runs of blanks separate fields and tab separates results
    NumberFormat format;
    bool strict = false;  // stop at the first line that fails
    // The decimal separator: 0 for the point and, unless the delimiter is a
    // comma, the comma too, results written with the one the input uses;
    // '.' or ',' for that one only.
    char decimal = 0;
    bool header = false;  // the first line names the fields
    bool header_done = false;  // an earlier input's header line is written: this one's is not
    // The fields (from 1) where the coordinates are, in the layout's order,
    // the results taking their places; empty for the first fields, the
    // results written first.
    std::vector<int> columns;
    int angle_fields = 1;                // the fields an angle spreads over: 1, 2 (d m) or 3 (d m s)
    Encoding encoding = Encoding::utf8;  // of the bytes the loop reads: utf8 or cp1251
    // --height keep: the height result is the input's height field, byte for
    // byte (a normal height, which a datum's ellipsoid does not change), and
    // nothing where the input has none.
    bool keep_height = false;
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

// Why the columns of the options do not fit the layout (a count that is
// not the number of coordinates, a field taken twice); empty if they do.
std::string check_columns(const Layout &layout, const RunOptions &options);

RunSummary run(LineReader &reader, Writer &writer, const Job &job, const RunOptions &options, Diagnostics &diagnostics);

// `area`: vertices "lat lon" one per line, a polygon ended by a blank line or
// the end of the input; one result line per polygon (vertex count,
// perimeter in metres, signed area in square metres, counter-clockwise
// positive), followed by the further fields of the polygon's first vertex
// line. Comments pass through where they stand; a blank line that ends a
// polygon follows its result. A vertex that cannot be read makes its
// polygon's results "*" and is named in a message.
class PolygonJob {
public:
    virtual ~PolygonJob() = default;
    virtual void add(double lat, double lon) noexcept = 0;
    // count, perimeter, area; and starts the next polygon.
    virtual void finish(double out[3]) noexcept = 0;
};

RunSummary run_polygons(LineReader &reader, Writer &writer, PolygonJob &job, const RunOptions &options,
                        Diagnostics &diagnostics);

}  // namespace orvand::cli
