// Geodesics on an ellipsoid of revolution by Karney's method (C. F. F.
// Karney, "Algorithms for geodesics", J. Geodesy 87 (2013) 43-55): the
// inverse problem, the direct problem by distance or by arc, lines with
// waypoints, and the area and perimeter of geodesic polygons. Any ellipsoid
// given by a and f (the rows of the ellipsoid table, GSK-2011's), series to
// sixth order in the third flattening.
//
// Units: latitudes, longitudes and azimuths in degrees, lengths in metres,
// areas in square metres, arcs on the auxiliary sphere in degrees. Azimuths
// are clockwise from north in [-180, 180]; a longitude result is in
// [-180, 180] unless a line is asked to keep its turns.
//
// Every routine returns an answer for every finite input with latitudes in
// [-90, 90] (the inverse problem converges for every pair of points,
// antipodal ones included); a latitude beyond 90 degrees or a non-finite
// input gives NaN in every field of its result.
#pragma once

#include "orvand/core.h"

#include <cstddef>
#include <span>

namespace orvand {

// The quantities a caller asks of a problem beyond the distance, the
// azimuths and the end point, which are always computed. Fewer outputs cost
// less time.
enum GeodesicOutput : unsigned {
    geodesic_basic = 0,
    geodesic_reduced_length = 1u << 0,  // m12
    geodesic_scales = 1u << 1,          // M12, M21
    geodesic_area = 1u << 2,            // S12
    geodesic_all = geodesic_reduced_length | geodesic_scales | geodesic_area,
};

// The inverse problem's answer: distance s12, azimuths azi1 at point 1 and
// azi2 at point 2 (the forward azimuth there, not the reverse one), arc a12
// on the auxiliary sphere (degrees), reduced length m12 (metres), geodesic
// scales M12 and M21 (dimensionless), and S12, the area between the
// geodesic and the equator (square metres). Unrequested fields are NaN.
struct GeodesicInverse {
    real s12, azi1, azi2, a12, m12, M12, M21, S12;
};

// A point on a geodesic: position, forward azimuth, distance and arc from
// the start, and the same quantities as above.
struct GeodesicPosition {
    real lat2, lon2, azi2, s12, a12, m12, M12, M21, S12;
};

class GeodesicLine;

// An ellipsoid prepared for geodesic problems: its constants and the
// coefficients of the series in n, computed once. Copyable; every routine
// is const and noexcept, so that many threads may share one.
class Geodesic {
public:
    // a > 0 and f < 1 (a negative f is a prolate ellipsoid).
    Geodesic(real a, real f) noexcept;
    explicit Geodesic(const Ellipsoid &e) noexcept : Geodesic(e.a, e.f) {}

    GeodesicInverse inverse(real lat1, real lon1, real lat2, real lon2, unsigned outputs = geodesic_all) const noexcept;
    // From point 1 along azimuth azi1 for the distance s12 (metres, either
    // sign) or, by arc, for a12 degrees on the auxiliary sphere.
    GeodesicPosition direct(real lat1, real lon1, real azi1, real s12, unsigned outputs = geodesic_all) const noexcept;
    GeodesicPosition direct_arc(real lat1, real lon1, real azi1, real a12,
                                unsigned outputs = geodesic_all) const noexcept;

    // The geodesic from a point in a direction, and the shortest geodesic
    // between two points (whose distance() is the length of that line).
    GeodesicLine line(real lat1, real lon1, real azi1, unsigned outputs = geodesic_all) const noexcept;
    GeodesicLine line_between(real lat1, real lon1, real lat2, real lon2,
                              unsigned outputs = geodesic_all) const noexcept;

    real a() const noexcept { return a_; }
    real f() const noexcept { return f_; }
    // The surface area of the whole ellipsoid, square metres.
    real ellipsoid_area() const noexcept;

private:
    friend class GeodesicLine;
    struct Line;  // the per-line quantities shared by direct and GeodesicLine

    real a_, f_, f1_, e2_, ep2_, n_, b_, c2_, etol2_;
    // Coefficients of the series in eps for this n: A3 as a polynomial in
    // eps; C3[l] and C4[l] (l as in the paper) as the polynomials of their
    // powers of eps from eps^l up to eps^5.
    real A3_[6];
    real C3_[5][5];
    real C4_[6][6];

    real A3_of(real eps) const noexcept;
    void C3_of(real eps, real c[6]) const noexcept;
    void C4_of(real eps, real c[6]) const noexcept;

    struct Lengths {
        real s12b, m12b, m0, M12, M21;
    };
    Lengths lengths(real eps, real sig12, real ssig1, real csig1, real dn1, real ssig2, real csig2, real dn2,
                    real cbet1, real cbet2, unsigned outputs) const noexcept;
    struct Start;
    Start inverse_start(real sbet1, real cbet1, real dn1, real sbet2, real cbet2, real dn2, real lam12, real slam12,
                        real clam12) const noexcept;
    struct Lambda;
    Lambda lambda12(real sbet1, real cbet1, real sbet2, real cbet2, real salp1, real calp1, real slam120,
                    real clam120) const noexcept;
    real lambda12_slope(const Lambda &r, real sbet1, real cbet1, real dn1, real cbet2, real dn2) const noexcept;
    // The inverse problem in the sines and cosines of the azimuths, before
    // they become degrees (shared with line_between).
    struct InverseRaw;
    InverseRaw inverse_raw(real lat1, real lon1, real lat2, real lon2, unsigned outputs) const noexcept;
};

// A geodesic from a point in a direction: positions along it at any
// distance or arc, with the series of the line evaluated once.
class GeodesicLine {
public:
    // The point at distance s12 (metres) or arc a12 (degrees) from the
    // start. With keep_turns the longitude counts the turns the line has
    // made around the axis (lon1 + the change of longitude), else it is
    // brought into [-180, 180].
    GeodesicPosition position(real s12, bool keep_turns = false) const noexcept;
    GeodesicPosition position_arc(real a12, bool keep_turns = false) const noexcept;

    // For a line made by line_between, the distance between its two points;
    // NaN otherwise.
    real distance() const noexcept { return s13_; }
    real lat1() const noexcept { return lat1_; }
    real lon1() const noexcept { return lon1_; }
    real azi1() const noexcept { return azi1_; }

private:
    friend class Geodesic;
    GeodesicLine() = default;
    GeodesicPosition position_(bool arc, real s12_a12, bool keep_turns) const noexcept;

    const Geodesic *g_ = nullptr;
    unsigned outputs_ = 0;
    real lat1_, lon1_, azi1_, s13_;
    real salp1_, calp1_, salp0_, calp0_;
    real ssig1_, csig1_, somg1_, comg1_, dn1_, k2_;
    real A1m1_, A2m1_, A3c_, A4_;
    real B11_, B21_, B31_, B41_, stau1_, ctau1_;
    real C1_[7], C1p_[7], C2_[7], C3_[6], C4_[6];
};

// Waypoints of the shortest geodesic between two points: `count` points
// equally spaced by distance, both ends included (count >= 2; count 1 gives
// the first point), or one every `step` metres from the first point and the
// last point after them. Each waypoint is a GeodesicPosition along the line
// (s12 the distance from the first point).
std::size_t waypoint_count_for_step(real s13, real step) noexcept;

// Area and perimeter of a polygon whose edges are the shortest geodesics
// between consecutive vertices (the last vertex joins the first). The area
// is signed: positive when the vertices go round counter-clockwise, negative
// clockwise, its magnitude at most half the ellipsoid's area; a polygon that
// encircles a pole has the area on the side of the pole its sense makes.
// Sums are compensated, so that a continent's area keeps its square metres.
struct PolygonArea {
    std::size_t count;
    real perimeter, area;
};

// Adds vertices one by one; result() closes the polygon. Adding a vertex
// solves one inverse problem (with its area).
class PolygonAccumulator {
public:
    explicit PolygonAccumulator(const Geodesic &g) noexcept : g_(&g) {}
    void add(real lat, real lon) noexcept;
    PolygonArea result() const noexcept;
    void clear() noexcept { *this = PolygonAccumulator(*g_); }
    std::size_t count() const noexcept { return count_; }

private:
    const Geodesic *g_;
    std::size_t count_ = 0;
    real lat0_ = 0, lon0_ = 0, lat_ = 0, lon_ = 0;
    real perimeter_[2] = {0, 0}, area_[2] = {0, 0};  // compensated sums: value and error
    int crossings_ = 0;
};

PolygonArea polygon_area(const Geodesic &g, std::span<const real> lat, std::span<const real> lon) noexcept;

// An azimuth of the routines above, in [-180, 180], as the tool and the
// Python package write azimuths: in [0, 360) (a tiny negative azimuth, whose
// sum with 360 rounds to 360, is 0; -0 is 0). NaN stays NaN.
real azimuth_full_turn(real azi) noexcept;

}  // namespace orvand
