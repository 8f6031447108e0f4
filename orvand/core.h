// The library's core: routines that compute a whole answer at once (a point,
// a pair of coordinates, a distance with its azimuths). The 103 C exports are
// one-liners over these, and the command-line tool and the Python package
// call them directly, so a result is the same bit for bit whichever way a
// caller comes in. Nothing here is exported from orvand.so.
//
// Units as at the C interface: latitudes, longitudes and azimuths in decimal
// degrees, lengths, heights and coordinates in metres.
#pragma once

#include "orvand/internal.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvand {

// A geodetic point: latitude and longitude in degrees, ellipsoidal height in
// metres.
struct Geodetic {
    real lat, lon, h;
};

// Geocentric (earth-centred, earth-fixed) coordinates in metres: X towards
// longitude 0 on the equator, Y towards 90 east, Z towards the north pole.
struct Cartesian {
    real x, y, z;
};

// A Gauss-Kruger point: northing x and easting y (with the zone prefix
// 10^6 n and the false easting 500 km), metres.
struct PlanePoint {
    real x, y;
};

struct LatLon {
    real lat, lon;
};

// ---- The ellipsoid table by index, and angle utilities ---------------------

// The semi-major axis, flattening, first eccentricity squared and radius of
// curvature in the prime vertical (at latitude phi, radians) of the row an
// ellipsoid index selects; 0 where the index names no row, without reading
// the table.
real indexed_semi_major_axis(std::int32_t index) noexcept;
real indexed_flattening(std::int32_t index) noexcept;
real indexed_eccentricity_squared(std::int32_t index) noexcept;
real indexed_prime_vertical_radius(std::int32_t index, real phi) noexcept;

// Degrees, minutes and seconds of an angle in degrees.
struct DegMinSec {
    real degrees, minutes, seconds;
};
DegMinSec deg_min_sec(real value) noexcept;

// The remainder of value after the division by divisor truncated toward
// zero: it keeps the sign of value.
real truncating_remainder(real value, real divisor) noexcept;

// ---- Distances on a sphere and by Euler's radius --------------------------

// Great-circle distance by the haversine formula on a sphere of the radius.
real haversine_distance(real lat1, real lon1, real lat2, real lon2, real radius) noexcept;
// Great-circle distance by the two-argument arctangent, on a sphere.
real great_circle_distance(real lat1, real lon1, real lat2, real lon2, real radius) noexcept;
// Initial bearing of the great circle, degrees in (-180, 180].
real initial_bearing(real lat1, real lon1, real lat2, real lon2) noexcept;
// Ellipsoidal distance from Euler's radius of curvature in the line's azimuth.
real euler_distance(real lat1, real lon1, real lat2, real lon2, real e2, real a) noexcept;

// ---- Gauss-Kruger (Krassovsky ellipsoid, six-degree zones) ---------------

// Zone of a longitude, truncated toward zero; saturates to the 32-bit range.
std::int32_t gauss_kruger_zone_of(real lon) noexcept;
// Difference of the longitude from the central meridian of its zone, radians.
real gauss_kruger_offset(real lon) noexcept;
// Forward projection in the zone of the longitude.
PlanePoint gauss_kruger_forward(real lat, real lon) noexcept;
// Forward projection into an explicitly chosen zone (a neighbouring zone's
// grid, for points near a zone boundary). The series stay within 0.1 mm of
// the exact transverse Mercator up to at least 5 degrees from the zone's
// central meridian.
PlanePoint gauss_kruger_forward_in(real lat, real lon, std::int32_t zone) noexcept;
// Inverse projection: the zone is read from the millions figure of y.
LatLon gauss_kruger_inverse(real x, real y) noexcept;

// ---- Datum transformations ------------------------------------------------

// The three quantities of an ellipsoid that the differential formulas take.
struct EllipsoidTerms {
    real a, e2, f;
};

EllipsoidTerms terms_of(const Ellipsoid &e) noexcept;

// Seven parameters from a source to a target datum: translations dx, dy, dz
// (metres), rotations wx, wy, wz (seconds of arc) and scale difference m.
struct Helmert {
    real dx, dy, dz, wx, wy, wz, m;
};

// The GOST R 51794-2001 differential transformation of one point.
Geodetic transform_differential(const EllipsoidTerms &source, const EllipsoidTerms &target, const Geodetic &p,
                                const Helmert &t) noexcept;

// How a set's rotations turn, by the EPSG dataset's method codes (EPSG
// Guidance Note 7-2): the coordinate frame (methods 1032 and 9607, and the
// time-specific 1066) or the position vector (1033 and 9606). The two differ
// only in the sign of the three rotations.
enum class Convention { coordinate_frame, position_vector };

// One forward parameter set: its datums (by catalogue name and ellipsoid
// row), its seven values in the engine's units, how its rotations turn, and
// where the numbers come from. The differential formulas reverse a set by
// negating the seven; the rigorous transformation by the exact inverse.
struct ParameterSet {
    const char *source_datum;
    const char *target_datum;
    int source_row, target_row;
    Helmert params;
    const char *reference;
    Convention convention;
    int epsg;             // EPSG transformation code; 0 where the dataset has none
    double accuracy;      // EPSG's stated accuracy, metres; NaN where none is stated
    const char *edition;  // the publication a user picks the set by: "gost2001", "gost2008", "pz90.11"
    int year;             // year of that publication
};

// Every forward set: the six of the fixed-transformation exports first, then
// the GOST R 51794-2008 sets and the sets of the PZ-90.11 and GSK-2011 era.
std::span<const ParameterSet> parameter_sets() noexcept;
// The forward sets behind the fixed-transformation exports (the first six).
std::span<const ParameterSet> fixed_parameter_sets() noexcept;

// The set applied forward, or in reverse with every value negated, on the
// rows' ellipsoids, by the differential formulas.
Geodetic apply_set(const ParameterSet &set, bool reverse, const Geodetic &p) noexcept;

// ---- The rigorous seven-parameter transformation ---------------------------

// A set's similarity prepared for repeated use: translations in metres,
// rotations in radians with the signs of the coordinate-frame matrix, and the
// scale factor 1 + m.
struct Similarity {
    real tx, ty, tz, rx, ry, rz, scale;
};
Similarity similarity_of(const Helmert &params, Convention convention) noexcept;

// The similarity on geocentric coordinates (EPSG methods 1032 and 1033),
//   X' = (1 + m) R X + T,  R = |  1   rz  -ry |
//                              | -rz   1   rx |
//                              |  ry -rx    1 |,
// and its exact inverse X = R^-1 (X' - T) / (1 + m): a forward and reverse
// pair returns the point to round-off.
Cartesian similarity_forward(const Similarity &s, const Cartesian &p) noexcept;
Cartesian similarity_reverse(const Similarity &s, const Cartesian &p) noexcept;

// One step of a rigorous chain: a similarity, forward or reversed.
struct SimilarityStep {
    Similarity similarity;
    bool reverse;
};

// The steps in order on geocentric coordinates.
Cartesian apply_similarities(std::span<const SimilarityStep> steps, Cartesian c) noexcept;

// Geodetic on the source ellipsoid to geocentric, the steps in order, and
// geocentric to geodetic on the target ellipsoid (geodetic_exact). The
// longitude keeps the input's turn: it is the result's longitude plus the
// multiple of 360 degrees that brings it nearest the input's.
Geodetic transform_rigorous(const Ellipsoid &source, const Ellipsoid &target, std::span<const SimilarityStep> steps,
                            const Geodetic &p) noexcept;

// The longitude lon (degrees) moved by the multiple of 360 that brings it
// nearest the reference: a result keeps the turn of the longitude given.
real longitude_near(real lon, real reference) noexcept;

// One set applied rigorously, forward or reversed, on its rows' ellipsoids.
Geodetic apply_set_rigorous(const ParameterSet &set, bool reverse, const Geodetic &p) noexcept;

// The nine fixed directions of the exports, each one set or two chained
// through PZ-90.
enum class FixedTransformation {
    sk42_to_pz90,
    pz90_to_sk42,
    sk95_to_pz90,
    sk42_to_sk95,
    sk42_to_wgs84,
    wgs84_to_sk42,
    sk95_to_wgs84,
    wgs84_to_itrf93,
    itrf93_to_wgs84,
};

Geodetic transform_fixed(FixedTransformation direction, const Geodetic &p) noexcept;

// ---- Geocentric coordinates -----------------------------------------------

// Geodetic to geocentric with a given prime-vertical radius n and e2.
Cartesian spatial(real lat, real lon, real h, real n, real e2) noexcept;
// Geodetic to geocentric on a row of the ellipsoid table, or on any
// ellipsoid given by a and f (b is not read).
Cartesian spatial_on(int row, const Geodetic &p) noexcept;
Cartesian spatial_on(const Ellipsoid &e, const Geodetic &p) noexcept;

// Geocentric to geodetic by the GOST R 51794-2001 iteration; latitude and
// longitude in radians (NaN latitude and height where it cannot answer).
struct GeodeticRad {
    real phi, lam, h;
};
GeodeticRad from_spatial(real x, real y, real z, real e2, real a) noexcept;
// The same on a row of the ellipsoid table, in degrees.
Geodetic geodetic_on(int row, const Cartesian &c) noexcept;

// Geocentric to geodetic in closed form (Vermeille 2002, "Direct
// transformation from geocentric coordinates to geodetic coordinates",
// J. Geodesy 76), accurate to round-off: latitude and longitude in degrees,
// longitude in (-180, 180]. On any ellipsoid given by a and f. Defined
// everywhere: NaN latitude and height only on the equatorial disc within
// a e2 of the centre (where the nearest foot point is not unique) and for
// non-finite input.
Geodetic geodetic_exact(const Ellipsoid &e, const Cartesian &c) noexcept;

// ---- Vincenty's geodesics on a row of the ellipsoid table -----------------

// Iterated distance (NaN where it does not settle, or for an index that names
// no row).
real vincenty_distance(real lat1, real lon1, real lat2, real lon2, std::int32_t index) noexcept;
// The same on an ellipsoid given (GSK-2011's, which no index reaches); the
// index forms are these on the row named.
real vincenty_distance(real lat1, real lon1, real lat2, real lon2, const Ellipsoid &e) noexcept;

// Azimuths from a single correction pass: the initial one at point 1 in
// [0, 360) and the reverse one (azimuth at point 2 plus 180) in (0, 360].
enum class Bearing { initial, reverse };
real vincenty_bearing(real lat1, real lon1, real lat2, real lon2, std::int32_t index, Bearing which) noexcept;

// The inverse problem whole: distance, initial and reverse bearing, each
// exactly as its export gives it.
struct InverseSolution {
    real s12, azi1, azi2;
};
InverseSolution vincenty_inverse(real lat1, real lon1, real lat2, real lon2, std::int32_t index) noexcept;
InverseSolution vincenty_inverse(real lat1, real lon1, real lat2, real lon2, const Ellipsoid &e) noexcept;

// The direct problem: end point and reverse azimuth in degrees; the
// longitude is not reduced.
struct DirectSolution {
    real lat2, lon2, azi2;
};
DirectSolution vincenty_direct(real lat1, real lon1, real azi1, real s12, std::int32_t index) noexcept;
DirectSolution vincenty_direct(real lat1, real lon1, real azi1, real s12, const Ellipsoid &e) noexcept;

// ---- Geodesic answers as the front ends write them -------------------------

// An azimuth in [-180, 180] as the tool and the Python package write
// azimuths: in [0, 360) (a tiny negative azimuth, whose sum with 360 rounds
// to 360, is 0; -0 is 0). NaN stays NaN.
real azimuth_full_turn(real azi) noexcept;

// The number of waypoints of a line of length s13 (metres) with one every
// `step` metres from its first point, and its last point after them:
// ceil(|s13| / step) + 1. 0 (no waypoints) for a step that is not positive,
// a length or step that is not finite, or 10^9 steps or more.
std::size_t waypoint_count_for_step(real s13, real step) noexcept;

}  // namespace orvand
