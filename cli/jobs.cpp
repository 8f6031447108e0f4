/*
 * Adapts the library's computations to the runner's Job interface. Each job gives a Layout (the
 * quantities it reads and writes, the names of its results and the index of the height among them,
 * or -1 for none), fills an output row from an input row, and gives the text that explains a
 * result that is not finite. ConvertJob builds its layout per conversion from the two systems'
 * kinds, while the geodesic and distance jobs share one static layout per class. LineJob passes
 * one row per waypoint to a RowSink, and AreaJob gathers vertices through add until finish writes
 * the polygon's result and empties it.
 */
#include "cli/jobs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvand::cli {

using catalogue::SystemKind, catalogue::Triple, catalogue::coordinate_names;

namespace {

using Q = Quantity;

// The fields of a point in a system of each kind. A Gauss-Kruger easting
// read with its zone prefix is checked for it as it is read; the other
// families' zones are checked by the conversion.
std::array<Quantity, 3> fields_of(SystemKind kind, bool prefixed_input) noexcept {
    switch (kind) {
        case SystemKind::geodetic: return {Q::latitude, Q::longitude, Q::metres};
        case SystemKind::gauss_kruger: return {Q::metres, prefixed_input ? Q::easting : Q::metres, Q::metres};
        case SystemKind::geocentric:
        case SystemKind::projected: return {Q::metres, Q::metres, Q::metres};
    }
    // Reached only by a kind outside the four cases; such a value falls back to three metre
    // fields.
    return {Q::metres, Q::metres, Q::metres};
}

}  // namespace

ConvertJob::ConvertJob(const Conversion &conversion) : conversion_(conversion) {
    // Eastings carry the zone prefix exactly when no source zone was given, so only then is a
    // Gauss-Kruger easting read as an easting; the target's fields are built with false, so a
    // Gauss-Kruger result's easting is plain metres.
    const std::array<Quantity, 3> in = fields_of(conversion.from().kind, !conversion.source_zone_given());
    const bool geocentric = conversion.from().kind == SystemKind::geocentric;
    const std::array<Quantity, 3> out = fields_of(conversion.to().kind, false);
    const auto names = coordinate_names(conversion.to().kind);
    // A geocentric result has no height of its own: its X, Y and Z all take
    // the input's height.
    const bool height_out = !geocentric && conversion.to().kind != SystemKind::geocentric;
    // The second member is 3 for a geocentric source and 2 otherwise, matching the help's X Y Z
    // against latitude longitude [height] and x y [height]; height_output is 2, the third result,
    // unless either end is geocentric, and the -1 there is what makes process refuse --height
    // keep.
    layout_ = {
        {in[0], in[1], in[2], Q::metres},   geocentric ? 3 : 2, !geocentric, {out[0], out[1], out[2], Q::metres}, 3,
        {names[0], names[1], names[2], ""}, height_out ? 2 : -1};
    // Built once here, so why_not_finite() can hand out a view of a string that lives as long as
    // the job.
    why_ = std::string("the point ") + verdict_reason(Verdict::no_result);
}

// The reader has refused what the checks refuse (a latitude beyond 90
// degrees, an easting without its zone), naming the field; what is left is
// the conversion's own reason, or no finite result.
std::string_view ConvertJob::why_not_finite(const double *in) const noexcept {
    // Runs the conversion again on the same fields, only for its verdict: a verdict with a
    // sentence of its own is returned as it stands, and any other falls back to the generic why_.
    const Verdict v = door::convert(conversion_, {in[0], in[1], in[2]}).verdict;
    return verdict_is_sentence(v) ? std::string_view(verdict_reason(v)) : std::string_view(why_);
}

void ConvertJob::compute(const double *in, double *out) const noexcept {
    // The verdict is not looked at here; why_not_finite(in) asks for it again when a result must
    // be explained. The casts bring the triple's components to double, the type of the output row.
    const Triple t = door::convert(conversion_, {in[0], in[1], in[2]}).point;
    out[0] = static_cast<double>(t.a);
    out[1] = static_cast<double>(t.b);
    out[2] = static_cast<double>(t.c);
}

const Layout &InverseJob::layout() const noexcept {
    // A function-local static: one layout for every InverseJob, built on the first call, with four
    // input fields (two points), three results named s12, azi1 and azi2, and -1 for no height
    // field.
    static const Layout layout = {{Q::latitude, Q::longitude, Q::latitude, Q::longitude},
                                  4,
                                  false,
                                  {Q::metres, Q::azimuth, Q::azimuth},
                                  3,
                                  {"s12", "azi1", "azi2", ""},
                                  -1};
    return layout;
}

void InverseJob::compute(const double *in, double *out) const noexcept {
    // Answer<3> holds the three results, copied into out in the order the layout names them.
    const door::Answer<3> r = geodesics_.inverse(method_, in[0], in[1], in[2], in[3]);
    std::copy(r.values.begin(), r.values.end(), out);
}

// The reason depends on the method only; no field of the record is looked at.
std::string_view InverseJob::why_not_finite() const noexcept { return door::no_inverse_reason(method_); }

const Layout &DirectJob::layout() const noexcept {
    // Input is a point, an azimuth and a distance; the end point and its azimuth come back as
    // three results, like inverse's.
    static const Layout layout = {{Q::latitude, Q::longitude, Q::azimuth, Q::metres},
                                  4,
                                  false,
                                  {Q::latitude, Q::longitude, Q::azimuth},
                                  3,
                                  {"lat2", "lon2", "azi2", ""},
                                  -1};
    return layout;
}

void DirectJob::compute(const double *in, double *out) const noexcept {
    const door::Answer<3> r = geodesics_.direct(method_, in[0], in[1], in[2], in[3]);
    std::copy(r.values.begin(), r.values.end(), out);
}

std::string_view DirectJob::why_not_finite() const noexcept { return door::no_direct_reason(method_); }

const Layout &LineJob::layout() const noexcept {
    // Four results a row, named to match the four values each waypoint gives compute_rows.
    static const Layout layout = {{Q::latitude, Q::longitude, Q::latitude, Q::longitude},
                                  4,
                                  false,
                                  {Q::latitude, Q::longitude, Q::azimuth, Q::metres},
                                  4,
                                  {"lat", "lon", "azi", "s"},
                                  -1};
    return layout;
}

// The first waypoint: what a record gives where a single row is wanted.
void LineJob::compute(const double *in, double *out) const noexcept {
    // A sink that keeps only the first row it is given: compute_rows still produces every
    // waypoint, and done drops the rows after the first.
    struct First final : RowSink {
        double *out;
        bool done = false;
        void row(const double *r) override {
            if (done) return;
            std::copy(r, r + 4, out);
            done = true;
        }
    } first;
    first.out = out;
    compute_rows(in, first);
}

void LineJob::compute_rows(const double *in, RowSink &sink) const {
    const door::Waypoints waypoints = geodesics_.waypoints(in[0], in[1], in[2], in[3], count_, step_);
    // An empty waypoint list still yields one row, all NaN, so the sink (First included) always
    // receives at least one row, and that row's results are not finite.
    if (waypoints.size() == 0) {
        constexpr double q = std::numeric_limits<double>::quiet_NaN();
        const double none[4] = {q, q, q, q};
        sink.row(none);
        return;
    }
    for (std::size_t k = 0; k < waypoints.size(); ++k) sink.row(waypoints.at(k).data());
}

std::string_view LineJob::why_not_finite() const noexcept {
    // Built once on the first call; the limit text is the same door text options.cpp uses in the
    // --count and --step help.
    static const std::string why = std::string("no waypoints (a coordinate that is not finite, or more than ") +
                                   door::max_waypoints_text + " waypoints)";
    return why;
}

void AreaJob::finish(double out[3]) noexcept {
    // The result is read before clear(), which readies the same polygon for the next record's
    // vertices; out gets the three values in the order result() gives them.
    const std::array<double, 3> r = polygon_.result();
    std::copy(r.begin(), r.end(), out);
    polygon_.clear();
}

const Layout &DistanceJob::layout() const noexcept {
    // Only the first output slot is used: the result count is 1 and only s12 is named, while the
    // other two quantities just fill the array.
    static const Layout layout = {{Q::latitude, Q::longitude, Q::latitude, Q::longitude},
                                  4,
                                  false,
                                  {Q::metres, Q::metres, Q::metres},
                                  1,
                                  {"s12", "", "", ""},
                                  -1};
    return layout;
}

void DistanceJob::compute(const double *in, double *out) const noexcept {
    // Only the first value of the answer is kept.
    out[0] = distances_.between(in[0], in[1], in[2], in[3]).values[0];
}

std::string_view DistanceJob::why_not_finite() const noexcept { return "the distance is not finite"; }

}  // namespace orvand::cli
