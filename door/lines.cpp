/*
 * Solves geodesic problems on a catalogue ellipsoid: the inverse and direct problems by Vincenty's
 * formulas or Karney's method, waypoints along a line, polygon area and perimeter, and distances
 * by four methods. Every solver first checks its inputs; on refusal it returns NaN in every value
 * with the verdict, otherwise whole_answer judges the values. Karney's method is compiled only
 * under ORVAND_KARNEY. Without it, waypoints are empty, polygons give NaN and the Karney branches
 * refuse with no_result, while Vincenty's formulas and the distances still work.
 */
#include "door/lines.h"

#include "orvand/internal.h"

#include <cmath>
#include <limits>

namespace orvand::door {

using catalogue::check_start_azimuth_distance, catalogue::check_two_points, catalogue::whole_answer;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Reads a decimal string at compile time: parsed("250") is 250. The assertion below keeps
// max_waypoints_text and max_waypoints the same number.
constexpr std::size_t parsed(const char *text) {
    std::size_t n = 0;
    for (; *text; ++text) n = n * 10 + static_cast<std::size_t>(*text - '0');
    return n;
}
static_assert(parsed(max_waypoints_text) == max_waypoints);

template <std::size_t N>
Answer<N> refused(Verdict why) noexcept {
    Answer<N> a;
    // NaN in every slot, so a refused answer never carries a partial value.
    a.values.fill(nan);
    a.verdict = why;
    return a;
}

template <std::size_t N>
Answer<N> whole(std::array<double, N> values) noexcept {
    // The verdict is what whole_answer gives for all N values together; the values are returned as
    // computed whatever it says.
    const Verdict v = whole_answer(values.data(), N);
    return {values, v};
}

#if ORVAND_KARNEY
double full_turn(real azi) noexcept { return static_cast<double>(azimuth_full_turn(azi)); }

// Waypoints along a line of length s13 (m): by count, or every step metres
// and the end; 0 for none.
std::size_t waypoint_total(real s13, std::size_t count, double step) noexcept {
    if (!std::isfinite(s13)) return 0;
    // A count takes precedence over a step, and a total above max_waypoints becomes none rather
    // than being cut short.
    const std::size_t n = count != 0 ? count : waypoint_count_for_step(s13, step);
    return n > max_waypoints ? 0 : n;
}
#endif

}  // namespace

#if ORVAND_KARNEY
std::array<double, 4> Waypoints::at(std::size_t k) const noexcept {
    const real s13 = line_.distance();
    real s;
    // The last waypoint sits exactly at s13. By count, 5 waypoints over 1000 m fall at 0, 250,
    // 500, 750 and 1000; by a step of 300 m they fall at 0, 300, 600 and so on, the last always at
    // the end.
    if (k + 1 == size_)
        s = s13;
    else if (step_ == 0)
        s = s13 * static_cast<real>(k) / static_cast<real>(size_ - 1);
    else
        s = static_cast<real>(step_) * static_cast<real>(k);
    const geodesics::GeodesicPosition p = line_.position(s);
    return {static_cast<double>(p.lat2), static_cast<double>(p.lon2), full_turn(p.azi2), static_cast<double>(s)};
}

void Polygon::add(double lat, double lon) noexcept { accumulator_.add(lat, lon); }

std::array<double, 3> Polygon::result() const noexcept {
    const geodesics::PolygonArea r = accumulator_.result();
    // The order is count, perimeter, area, which SurfaceMeasure reads as r[1] and r[2].
    return {static_cast<double>(r.count), static_cast<double>(r.perimeter), static_cast<double>(r.area)};
}

void Polygon::clear() noexcept { accumulator_.clear(); }

Polygon Geodesics::polygon() const noexcept { return Polygon(geodesic_); }

// The ellipsoid pointer is kept beside geodesic_ so Vincenty's formulas use the same ellipsoid as
// Karney's method.
Geodesics::Geodesics(int ellipsoid_row) : ellipsoid_(&datum_row(ellipsoid_row)), geodesic_(*ellipsoid_) {}
Geodesics::Geodesics(const Ellipsoid &ellipsoid) : ellipsoid_(&ellipsoid), geodesic_(ellipsoid) {}
#else
// Without GeographicLib nothing is computed by Karney's method: no
// waypoints, and polygons without an area.
std::array<double, 4> Waypoints::at(std::size_t) const noexcept { return {nan, nan, nan, nan}; }
void Polygon::add(double, double) noexcept {}
std::array<double, 3> Polygon::result() const noexcept { return {nan, nan, nan}; }
void Polygon::clear() noexcept {}
Polygon Geodesics::polygon() const noexcept { return Polygon(); }
Geodesics::Geodesics(int ellipsoid_row) : ellipsoid_(&datum_row(ellipsoid_row)) {}
Geodesics::Geodesics(const Ellipsoid &ellipsoid) : ellipsoid_(&ellipsoid) {}
#endif

Answer<3> Geodesics::inverse(GeodesicMethod method, double lat1, double lon1, double lat2,
                             double lon2) const noexcept {
    if (const Verdict v = check_two_points(lat1, lon1, lat2, lon2); v != Verdict::ok) return refused<3>(v);
    // Vincenty's formulas run whether or not Karney's method is compiled in.
    if (method == GeodesicMethod::vincenty) {
        const InverseSolution r = vincenty_inverse(lat1, lon1, lat2, lon2, *ellipsoid_);
        return whole<3>({static_cast<double>(r.s12), static_cast<double>(r.azi1), static_cast<double>(r.azi2)});
    }
#if ORVAND_KARNEY
    const geodesics::GeodesicInverse r = geodesic_.inverse(lat1, lon1, lat2, lon2);
    // Karney's azimuths go through azimuth_full_turn; Vincenty's are passed on as the formulas
    // return them.
    return whole<3>({static_cast<double>(r.s12), full_turn(r.azi1), full_turn(r.azi2)});
#else
    return refused<3>(Verdict::no_result);
#endif
}

Answer<3> Geodesics::direct(GeodesicMethod method, double lat1, double lon1, double azi1,
                            double s12) const noexcept {
    if (const Verdict v = check_start_azimuth_distance(lat1, lon1, azi1, s12); v != Verdict::ok) return refused<3>(v);
    if (method == GeodesicMethod::vincenty) {
        const DirectSolution r = vincenty_direct(lat1, lon1, azi1, s12, *ellipsoid_);
        return whole<3>({static_cast<double>(r.lat2), static_cast<double>(r.lon2), static_cast<double>(r.azi2)});
    }
#if ORVAND_KARNEY
    const geodesics::GeodesicPosition p = geodesic_.direct(lat1, lon1, azi1, s12);
    return whole<3>({static_cast<double>(p.lat2), static_cast<double>(p.lon2), full_turn(p.azi2)});
#else
    return refused<3>(Verdict::no_result);
#endif
}

Waypoints Geodesics::waypoints(double lat1, double lon1, double lat2, double lon2, std::size_t count,
                               double step) const noexcept {
#if ORVAND_KARNEY
    const geodesics::GeodesicLine line = geodesic_.line_between(lat1, lon1, lat2, lon2);
    // The line is built before the points are checked, but a pair that fails the check gets no
    // waypoints.
    const bool checked = check_two_points(lat1, lon1, lat2, lon2) == Verdict::ok;
    // With a count the step is passed as 0, so at() spaces by count: count 3 with step 100 gives
    // three waypoints spaced by count.
    const std::size_t n = checked ? waypoint_total(line.distance(), count, count != 0 ? 0 : step) : 0;
    return Waypoints(line, n, count != 0 ? 0 : step);
#else
    static_cast<void>(lat1), static_cast<void>(lon1), static_cast<void>(lat2), static_cast<void>(lon2);
    static_cast<void>(count), static_cast<void>(step);
    return Waypoints();
#endif
}

const char *no_inverse_reason(GeodesicMethod method) noexcept {
    return method == GeodesicMethod::vincenty
               ? "Vincenty's inverse problem does not converge (nearly antipodal points; Karney's method, the "
                 "default, solves it)"
               : "no finite result (a coordinate that is not finite)";
}

const char *no_direct_reason(GeodesicMethod method) noexcept {
    return method == GeodesicMethod::vincenty
               ? "Vincenty's direct problem has no finite result (a distance beyond the formulas' range)"
               : "no finite result (a coordinate that is not finite)";
}

Distances::Distances(DistanceMethod method, int ellipsoid_row, std::optional<double> sphere_radius) noexcept
    : method_(method), ellipsoid_(&datum_row(ellipsoid_row)) {
    // A sphere radius replaces the semi-major axis for haversine and atan only; vincenty and euler
    // always use the ellipsoid itself.
    radius_ = sphere_radius ? static_cast<real>(*sphere_radius) : ellipsoid_->a;
    e2_ = eccentricity_squared(ellipsoid_->f);
}

Answer<1> Distances::between(double lat1, double lon1, double lat2, double lon2) const noexcept {
    if (const Verdict v = check_two_points(lat1, lon1, lat2, lon2); v != Verdict::ok) return refused<1>(v);
    real s = 0;
    switch (method_) {
        case DistanceMethod::vincenty: s = vincenty_distance(lat1, lon1, lat2, lon2, *ellipsoid_); break;
        case DistanceMethod::haversine: s = haversine_distance(lat1, lon1, lat2, lon2, radius_); break;
        case DistanceMethod::atan: s = great_circle_distance(lat1, lon1, lat2, lon2, radius_); break;
        case DistanceMethod::euler: s = euler_distance(lat1, lon1, lat2, lon2, e2_, ellipsoid_->a); break;
    }
    return whole<1>({static_cast<double>(s)});
}

}  // namespace orvand::door
