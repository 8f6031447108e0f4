// Karney's geodesics on an ellipsoid of revolution for the front ends, from
// GeographicLib itself (C. F. F. Karney, "Algorithms for geodesics",
// J. Geodesy 87 (2013) 43-55; GeographicLib's Geodesic, GeodesicLine and
// PolygonArea): the inverse and direct problems, waypoints of the shortest
// line between two points, and the area and perimeter of geodesic polygons.
// This is the one place that calls GeographicLib for them; it asks of it no
// more than the front ends write.
//
// Units: latitudes, longitudes and azimuths in degrees, lengths in metres,
// areas in square metres. Azimuths are clockwise from north in [-180, 180]
// (azimuth_full_turn of core.h writes them in [0, 360)); the azimuth at
// point 2 is the forward one, the direction of travel there. A longitude
// result is in (-180, 180].
//
// GeographicLib computes in binary64; the arguments and results are the
// library's `real` (x87 extended on 32-bit x86) and are converted at this
// boundary, the arguments rounded to binary64 before they are checked.
//
// Every routine answers every finite input with latitudes in [-90, 90]; a
// latitude beyond 90 degrees or an input that is not finite gives NaN in
// every field of its result.
#pragma once

#include "orvand/core.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <cstddef>

namespace orvand::geodesics {

// The inverse problem: the distance s12 and the azimuths at point 1 and
// point 2.
struct GeodesicInverse {
    real s12, azi1, azi2;
};

// The end of the direct problem, or a waypoint: position and forward
// azimuth there.
struct GeodesicPosition {
    real lat2, lon2, azi2;
};

// The shortest geodesic between two points, made by Geodesic::line_between:
// its length and the points along it. A value with no reference to the
// Geodesic that made it; copies may be used by many threads at once.
class GeodesicLine {
public:
    // The point at the distance s (metres, either sign) from point 1 along
    // the line.
    GeodesicPosition position(real s) const noexcept;
    // The distance between the two points, the s12 of their inverse problem
    // (NaN for points without a line).
    real distance() const noexcept { return static_cast<real>(s13_); }

private:
    friend class Geodesic;
    GeodesicLine(const GeographicLib::GeodesicLine &line, double s13) noexcept : line_(line), s13_(s13) {}
    GeographicLib::GeodesicLine line_;
    double s13_;
};

// An ellipsoid prepared for geodesic problems (GeographicLib's coefficients
// of the series for its third flattening, computed once). Copyable; every
// routine is const, so many threads may share one.
class Geodesic {
public:
    // a > 0 and finite, f < 1 (negative for a prolate ellipsoid); otherwise
    // GeographicLib throws GeographicLib::GeographicErr.
    Geodesic(double a, double f) : earth_(a, f) {}
    explicit Geodesic(const Ellipsoid &e) : Geodesic(e.a, e.f) {}

    GeodesicInverse inverse(real lat1, real lon1, real lat2, real lon2) const noexcept;
    // From point 1 along the azimuth azi1 for the distance s12 (metres,
    // either sign).
    GeodesicPosition direct(real lat1, real lon1, real azi1, real s12) const noexcept;
    // The shortest geodesic from point 1 to point 2.
    GeodesicLine line_between(real lat1, real lon1, real lat2, real lon2) const noexcept;

private:
    friend class PolygonAccumulator;
    GeographicLib::Geodesic earth_;
};

// Area and perimeter of a polygon whose edges are the shortest geodesics
// between consecutive vertices (the last vertex joins the first). The area
// is signed, positive when the vertices go round counter-clockwise, and at
// most half the ellipsoid's area in magnitude; a polygon that encircles a
// pole has the area on the side of the pole its sense makes. A polygon of
// fewer than two vertices has 0 for both.
struct PolygonArea {
    std::size_t count;
    real perimeter, area;
};

// Adds the vertices of one polygon at a time; result() closes the polygon,
// clear() starts the next. Each polygon is one object's: it is not shared
// between threads. Keeps its own copy of the ellipsoid.
class PolygonAccumulator {
public:
    explicit PolygonAccumulator(const Geodesic &g) noexcept : polygon_(g.earth_, false) {}
    void add(real lat, real lon) noexcept;
    PolygonArea result() const noexcept;
    void clear() noexcept { polygon_.Clear(); }

private:
    GeographicLib::PolygonArea polygon_;
};

}  // namespace orvand::geodesics
