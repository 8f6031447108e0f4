// Geodesics and distances as every front end computes them: the inverse and
// direct problems by Karney's method or Vincenty's, the distance by each of
// the library's methods, waypoints along a line with one limit on their
// number, and polygon areas. Each answer is whole (every value finite) or
// NaN in every value, with its verdict; the points are checked as every
// reader checks them (checks.h) before they are computed.
#pragma once

#include "checks.h"
#include "geodesic.h"
#include "names.h"

#include <array>
#include <cstddef>
#include <optional>

namespace orvand::door {

// N values and their verdict: ok and all finite, or NaN in all N.
template <std::size_t N>
struct Answer {
    std::array<double, N> values;
    Verdict verdict;
};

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
    Waypoints(GeodesicLine line, std::size_t size, double step) noexcept : line_(line), size_(size), step_(step) {}
    GeodesicLine line_;
    std::size_t size_;
    double step_;  // 0: by count
};

// A polygon whose edges are geodesics, its vertices added one by one.
class Polygon {
public:
    void add(double lat, double lon) noexcept { accumulator_.add(lat, lon); }
    // The number of vertices, the perimeter (m) and the signed area (m^2):
    // positive counter-clockwise.
    std::array<double, 3> result() const noexcept;
    void clear() noexcept { accumulator_.clear(); }

private:
    friend class Geodesics;
    explicit Polygon(const Geodesic &g) noexcept : accumulator_(g) {}
    PolygonAccumulator accumulator_;
};

// The geodesic problems on one ellipsoid: a row of the table, or GSK-2011's
// (row_gsk2011). Copyable, and every routine const: threads may share one.
class Geodesics {
public:
    explicit Geodesics(int ellipsoid_row) noexcept;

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
    Polygon polygon() const noexcept { return Polygon(geodesic_); }

private:
    const Ellipsoid *ellipsoid_;
    Geodesic geodesic_;
};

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
