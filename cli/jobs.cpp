#include "cli/jobs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvand::cli {

using catalogue::PointFault, catalogue::SystemKind, catalogue::Triple, catalogue::coordinate_names, catalogue::describe;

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
    return {Q::metres, Q::metres, Q::metres};
}

double azimuth_0_360(real azi) noexcept { return static_cast<double>(azimuth_full_turn(azi)); }

// Every result NaN when one is: a method that gives no distance (Vincenty
// near the antipode) gives no azimuths either.
void all_or_nothing(double *out, int count) noexcept {
    for (int i = 0; i < count; ++i)
        if (std::isnan(out[i])) {
            for (int j = 0; j < count; ++j) out[j] = std::numeric_limits<double>::quiet_NaN();
            return;
        }
}

}  // namespace

ConvertJob::ConvertJob(const Conversion &conversion) : conversion_(conversion) {
    const std::array<Quantity, 3> in = fields_of(conversion.from().kind, !conversion.source_zone_given());
    const bool geocentric = conversion.from().kind == SystemKind::geocentric;
    const std::array<Quantity, 3> out = fields_of(conversion.to().kind, false);
    const auto names = coordinate_names(conversion.to().kind);
    layout_ = {
        {in[0], in[1], in[2], Q::metres},  geocentric ? 3 : 2, !geocentric, {out[0], out[1], out[2], Q::metres}, 3,
        {names[0], names[1], names[2], ""}};
    why_ = std::string("no finite result from ") + conversion.from().name + " to " + conversion.to().name +
           " (a point outside the domain of the formulas)";
}

std::string_view ConvertJob::why_not_finite(const double *in) const noexcept {
    const PointFault fault = conversion_.apply_checked({in[0], in[1], in[2]}).fault;
    if (fault == PointFault::none || fault == PointFault::not_finite) return why_;
    return describe(fault);
}

void ConvertJob::compute(const double *in, double *out) const noexcept {
    const Triple t = conversion_.apply({in[0], in[1], in[2]});
    out[0] = static_cast<double>(t.a);
    out[1] = static_cast<double>(t.b);
    out[2] = static_cast<double>(t.c);
}

const Layout &InverseJob::layout() const noexcept {
    static const Layout layout = {{Q::latitude, Q::longitude, Q::latitude, Q::longitude},
                                  4,
                                  false,
                                  {Q::metres, Q::azimuth, Q::azimuth},
                                  3,
                                  {"s12", "azi1", "azi2", ""}};
    return layout;
}

void InverseJob::compute(const double *in, double *out) const noexcept {
    if (method_ == GeodesicMethod::vincenty) {
        const InverseSolution r = vincenty_inverse(in[0], in[1], in[2], in[3], *ellipsoid_);
        out[0] = static_cast<double>(r.s12);
        out[1] = static_cast<double>(r.azi1);
        out[2] = static_cast<double>(r.azi2);
    } else {
        const GeodesicInverse r = geodesic_.inverse(in[0], in[1], in[2], in[3], geodesic_basic);
        out[0] = static_cast<double>(r.s12);
        out[1] = azimuth_0_360(r.azi1);
        out[2] = azimuth_0_360(r.azi2);
    }
    all_or_nothing(out, 3);
}

std::string_view InverseJob::why_not_finite() const noexcept {
    return method_ == GeodesicMethod::vincenty
               ? "Vincenty's inverse problem does not converge (nearly antipodal points; Karney's method, the "
                 "default, solves it)"
               : "no finite result (a coordinate that is not finite)";
}

const Layout &DirectJob::layout() const noexcept {
    static const Layout layout = {{Q::latitude, Q::longitude, Q::azimuth, Q::metres},
                                  4,
                                  false,
                                  {Q::latitude, Q::longitude, Q::azimuth},
                                  3,
                                  {"lat2", "lon2", "azi2", ""}};
    return layout;
}

void DirectJob::compute(const double *in, double *out) const noexcept {
    if (method_ == GeodesicMethod::vincenty) {
        const DirectSolution r = vincenty_direct(in[0], in[1], in[2], in[3], *ellipsoid_);
        out[0] = static_cast<double>(r.lat2);
        out[1] = static_cast<double>(r.lon2);
        out[2] = static_cast<double>(r.azi2);
    } else {
        const GeodesicPosition r = geodesic_.direct(in[0], in[1], in[2], in[3], geodesic_basic);
        out[0] = static_cast<double>(r.lat2);
        out[1] = static_cast<double>(r.lon2);
        out[2] = azimuth_0_360(r.azi2);
    }
    all_or_nothing(out, 3);
}

std::string_view DirectJob::why_not_finite() const noexcept {
    return method_ == GeodesicMethod::vincenty
               ? "Vincenty's direct problem has no finite result (a distance beyond the formulas' range)"
               : "no finite result (a coordinate that is not finite)";
}

const Layout &LineJob::layout() const noexcept {
    static const Layout layout = {
        {Q::latitude, Q::longitude, Q::latitude, Q::longitude}, 4, false,
        {Q::latitude, Q::longitude, Q::azimuth, Q::metres},     4, {"lat", "lon", "azi", "s"}};
    return layout;
}

// The first waypoint: what a record gives where a single row is wanted.
void LineJob::compute(const double *in, double *out) const noexcept {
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
    const GeodesicLine line = geodesic_.line_between(in[0], in[1], in[2], in[3], geodesic_basic);
    const real s13 = line.distance();
    const std::size_t n = count_ != 0 ? count_ : waypoint_count_for_step(s13, step_);
    if (!std::isfinite(s13) || n == 0 || n > max_rows) {
        constexpr double q = std::numeric_limits<double>::quiet_NaN();
        const double none[4] = {q, q, q, q};
        sink.row(none);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // By count: i / (n - 1) of the way (the last point exactly at the
        // end); by step: i steps, the last point at the end.
        real s;
        if (i + 1 == n)
            s = s13;
        else if (count_ != 0)
            s = s13 * static_cast<real>(i) / static_cast<real>(n - 1);
        else
            s = static_cast<real>(step_) * static_cast<real>(i);
        const GeodesicPosition p = line.position(s);
        const double row[4] = {static_cast<double>(p.lat2), static_cast<double>(p.lon2), azimuth_0_360(p.azi2),
                               static_cast<double>(s)};
        sink.row(row);
    }
}

std::string_view LineJob::why_not_finite() const noexcept {
    return "no waypoints (a coordinate that is not finite, or more than 10,000,000 waypoints)";
}

void AreaJob::finish(double out[3]) noexcept {
    const PolygonArea r = polygon_.result();
    out[0] = static_cast<double>(r.count);
    out[1] = static_cast<double>(r.perimeter);
    out[2] = static_cast<double>(r.area);
    polygon_.clear();
}

DistanceJob::DistanceJob(DistanceMethod method, int ellipsoid_row)
    : method_(method), ellipsoid_(&datum_row(ellipsoid_row)) {
    const Ellipsoid &e = *ellipsoid_;
    a_ = e.a;
    e2_ = eccentricity_squared(e.f);
}

const Layout &DistanceJob::layout() const noexcept {
    static const Layout layout = {{Q::latitude, Q::longitude, Q::latitude, Q::longitude},
                                  4,
                                  false,
                                  {Q::metres, Q::metres, Q::metres},
                                  1,
                                  {"s12", "", "", ""}};
    return layout;
}

void DistanceJob::compute(const double *in, double *out) const noexcept {
    real s = 0;
    switch (method_) {
        case DistanceMethod::vincenty: s = vincenty_distance(in[0], in[1], in[2], in[3], *ellipsoid_); break;
        case DistanceMethod::haversine: s = haversine_distance(in[0], in[1], in[2], in[3], a_); break;
        case DistanceMethod::atan: s = great_circle_distance(in[0], in[1], in[2], in[3], a_); break;
        case DistanceMethod::euler: s = euler_distance(in[0], in[1], in[2], in[3], e2_, a_); break;
    }
    out[0] = static_cast<double>(s);
}

std::string_view DistanceJob::why_not_finite() const noexcept { return "the distance is not finite"; }

}  // namespace orvand::cli
