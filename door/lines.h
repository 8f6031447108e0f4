// Geodesics and distances as every front end computes them: the inverse and
// direct problems by Karney's method (GeographicLib's, through geodesics/)
// or Vincenty's (the core's), the distance by each of
// the library's methods, waypoints along a line with one limit on their
// number, and polygon areas. Each answer is whole (every value finite) or
// NaN in every value, with its verdict; the points are checked as every
// reader checks them (checks.h) before they are computed.
#pragma once

#include "catalogue/checks.h"
#include "catalogue/names.h"
#if ORVAND_KARNEY
#include "geodesics/geodesics.h"
#endif

#include <array>
#include <cstddef>
#include <optional>

namespace orvand::door {

using catalogue::DistanceMethod, catalogue::GeodesicMethod, catalogue::Verdict;

// N values and their verdict: ok and all finite, or NaN in all N.
template <std::size_t N>
struct Answer {
    std::array<double, N> values;
    Verdict verdict;
};

// Whether this build has Karney's geodesics: GeographicLib was found where
// it was built (a native build; the cross builds leave it out). Without
// them, the inverse and direct problems by Karney's method, waypoints and
// polygons give no result, and the front ends say so beforehand.
inline constexpr bool karney_available = ORVAND_KARNEY != 0;

// The most waypoints one line may give, by count or by step; the same bound
// for the tool's --count and --step and the Python package's waypoints().
inline constexpr std::size_t max_waypoints = 10000000;
// The bound as the help and the messages write it.
inline constexpr char max_waypoints_text[] = "10000000";

// Waypoints of the shortest geodesic between two points (Karney): `count`
// points equally spaced by distance, both ends included, or one every
// `step` metres from point 1 and point 2 after them. None (size() 0) for a
// line whose ends are not finite points or that would give more than
// max_waypoints.
class Waypoints {
public:
    std::size_t size() const noexcept { return size_; }
    // Waypoint k < size(): latitude, longitude, the line's azimuth there in
    // [0, 360), the distance from point 1. By count, waypoint k lies k /
    // (count - 1) of the way; by step, k steps on; the last is point 2.
    std::array<double, 4> at(std::size_t k) const noexcept;

private:
    friend class Geodesics;
    std::size_t size_ = 0;
#if ORVAND_KARNEY
    Waypoints(const geodesics::GeodesicLine &line, std::size_t size, double step) noexcept
        : size_(size), step_(step), line_(line) {}
    double step_;  // 0: by count
    geodesics::GeodesicLine line_;
#else
    Waypoints() noexcept = default;
#endif
};

// A polygon whose edges are geodesics, its vertices added one by one.
class Polygon {
public:
    void add(double lat, double lon) noexcept;
    // The number of vertices, the perimeter (m) and the signed area (m^2):
    // positive counter-clockwise.
    std::array<double, 3> result() const noexcept;
    void clear() noexcept;

private:
    friend class Geodesics;
#if ORVAND_KARNEY
    explicit Polygon(const geodesics::Geodesic &g) noexcept : accumulator_(g) {}
    geodesics::PolygonAccumulator accumulator_;
#else
    Polygon() noexcept = default;
#endif
};

// The geodesic problems on one ellipsoid: a row of the table, or GSK-2011's
// (row_gsk2011). Copyable, and every routine const: threads may share one.
class Geodesics {
public:
    explicit Geodesics(int ellipsoid_row);
    // Any ellipsoid, a registered system's own among them (catalogue's
    // system_ellipsoid), which must outlive the object.
    explicit Geodesics(const Ellipsoid &ellipsoid);

    // s12 (m), azi1, azi2 (degrees). Karney: the azimuths at point 1 and at
    // point 2 (the direction of travel there) in [0, 360); Vincenty: the
    // initial azimuth and the reverse azimuth, as the exports give them (no
    // result for nearly antipodal points, where it does not converge).
    Answer<3> inverse(GeodesicMethod method, double lat1, double lon1, double lat2, double lon2) const noexcept;
    // lat2, lon2, azi2 (degrees) from a point, an azimuth and a distance.
    // Karney: the longitude in [-180, 180] and the azimuth at the end in [0,
    // 360); Vincenty: as the exports give them.
    Answer<3> direct(GeodesicMethod method, double lat1, double lon1, double azi1, double s12) const noexcept;

    // count >= 2 waypoints (count 0: by step), or one every step metres.
    Waypoints waypoints(double lat1, double lon1, double lat2, double lon2, std::size_t count,
                        double step) const noexcept;
    Polygon polygon() const noexcept;

private:
    const Ellipsoid *ellipsoid_;
#if ORVAND_KARNEY
    geodesics::Geodesic geodesic_;
#endif
};

// Why the inverse or the direct problem by a method has no result, for a
// message.
const char *no_inverse_reason(GeodesicMethod method) noexcept;
const char *no_direct_reason(GeodesicMethod method) noexcept;

// The distance between two points by one method: Vincenty's on the
// ellipsoid; the haversine and the arctangent formula on a sphere of the
// radius (by default the ellipsoid's semi-major axis); Euler's radius of
// curvature on the ellipsoid.
class Distances {
public:
    Distances(DistanceMethod method, int ellipsoid_row, std::optional<double> sphere_radius = {}) noexcept;
    Answer<1> between(double lat1, double lon1, double lat2, double lon2) const noexcept;

private:
    DistanceMethod method_;
    const Ellipsoid *ellipsoid_;
    real radius_, e2_;
};

}  // namespace orvand::door
