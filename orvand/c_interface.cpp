// The C interface: the 103 exports of orvand.so, each a one-liner over the
// core's whole-answer routines (core.h), and nothing else. A family of
// sibling exports is one line of a small macro over one routine. The list of
// exports (exports.txt) gives the names and signatures that the header, the
// linker version script and the Windows module-definition file agree on.

#include "orvand/core.h"

// Definitions of exports: C linkage, default visibility, the platform's C
// calling convention, no exceptions.
#define ORVAND_EXPORT extern "C" ORVAND_API

using namespace orvand;

// ---- Reference ellipsoids and angles ----------------------------------------

// The five datums' ellipsoid functions, all read from their table rows.
// SK-95 shares the Krassovsky row with SK-42.
#define ORVAND_DATUM_ELLIPSOID(DATUM, N_NAME, ROW)                                                         \
  ORVAND_EXPORT FLOAT ORVAND_CALL ellipse_##DATUM() noexcept { return datum_row(ROW).a; }                  \
  ORVAND_EXPORT FLOAT ORVAND_CALL alpha_##DATUM() noexcept { return datum_row(ROW).f; }                    \
  ORVAND_EXPORT FLOAT ORVAND_CALL e2_##DATUM() noexcept { return eccentricity_squared(datum_row(ROW).f); } \
  ORVAND_EXPORT FLOAT ORVAND_CALL N_NAME(FLOAT latitude_rad) noexcept {                                    \
    return prime_vertical_radius(datum_row(ROW).a, eccentricity_squared(datum_row(ROW).f), latitude_rad);  \
  }

// PZ90 expands to four exports: ellipse_PZ90, alpha_PZ90, e2_PZ90, and the radius export whose
// name ORVAND_N_PZ90 spells. The eccentricity is recomputed from the flattening on every call
// rather than read from the table. SK42 and SK95 pass the same row, so their four exports return
// identical values. GRS80's radius export is named plainly N_GRS80, with no platform macro.
ORVAND_DATUM_ELLIPSOID(PZ90, ORVAND_N_PZ90, row_pz90)
ORVAND_DATUM_ELLIPSOID(WGS84, ORVAND_N_WGS84, row_wgs84)
ORVAND_DATUM_ELLIPSOID(SK42, ORVAND_N_SK42, row_krassovsky)
ORVAND_DATUM_ELLIPSOID(SK95, ORVAND_N_SK95, row_krassovsky)
ORVAND_DATUM_ELLIPSOID(GRS80, N_GRS80, row_grs80)

// Indexed access: only the low 8 bits of the index count, and an index that
// names no row gives 0.0 without reading the table (or the latitude).
ORVAND_EXPORT FLOAT ORVAND_CALL ORVAND_ELLIPSE_XXX(std::int32_t ellipsoid_index) noexcept {
    // The index goes to the core routine untouched, and masking and range checks happen there. A
    // return of 0.0 is the only sign of an unknown index, so a caller that needs to tell it apart
    // must check the index itself.
    return indexed_semi_major_axis(ellipsoid_index);
}
ORVAND_EXPORT FLOAT ORVAND_CALL ORVAND_ALPHA_XXX(std::int32_t ellipsoid_index) noexcept {
    return indexed_flattening(ellipsoid_index);
}
ORVAND_EXPORT FLOAT ORVAND_CALL e2_xxx(std::int32_t ellipsoid_index) noexcept {
    return indexed_eccentricity_squared(ellipsoid_index);
}
// The latitude here is in radians, unlike the degree latitudes of every other export. A value
// passed in degrees gives a wrong radius without any error.
ORVAND_EXPORT FLOAT ORVAND_CALL N_xxx(std::int32_t ellipsoid_index, FLOAT latitude_rad) noexcept {
    return indexed_prime_vertical_radius(ellipsoid_index, latitude_rad);
}

// Truncation toward zero, nothing rounded; a null pointer means the caller
// does not want that part.
ORVAND_EXPORT void ORVAND_CALL FloatToDegMinSec(FLOAT value, FLOAT *degrees, FLOAT *minutes, FLOAT *seconds) noexcept {
    // All three parts come from one deg_min_sec result, so any subset of pointers can be requested
    // at the cost of a single conversion. With all three pointers null, nothing is written.
    const DegMinSec d = deg_min_sec(value);
    if (degrees) *degrees = d.degrees;
    if (minutes) *minutes = d.minutes;
    if (seconds) *seconds = d.seconds;
}
// The result keeps the sign of value. For example, RemainderFloat(-7, 3) truncates -7/3 to -2, so
// it gives -7 - (-6) = -1, not 2.
ORVAND_EXPORT FLOAT ORVAND_CALL RemainderFloat(FLOAT value, FLOAT divisor) noexcept {
    return truncating_remainder(value, divisor);
}

// ---- Distances on a sphere and by Euler's radius ----------------------------

ORVAND_EXPORT FLOAT ORVAND_CALL calc_distance_gaversinus(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                         FLOAT longitude2, FLOAT radius) noexcept {
    // The distance comes out in the units of radius. Latitudes and longitudes are in degrees, and
    // the radius is whatever sphere the caller chooses.
    return haversine_distance(latitude1, longitude1, latitude2, longitude2, radius);
}

// This takes exactly the same arguments as the haversine export, so callers can swap one for the
// other. Both compute the great-circle distance, by different formulas.
ORVAND_EXPORT FLOAT ORVAND_CALL calc_distance_gaversinus_large(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                               FLOAT longitude2, FLOAT radius) noexcept {
    return great_circle_distance(latitude1, longitude1, latitude2, longitude2, radius);
}

// No radius is taken because a great-circle bearing does not depend on the sphere's size. The
// range is (-180, 180], unlike the [0, 360) of the Vincenty initial bearing.
ORVAND_EXPORT FLOAT ORVAND_CALL calc_initial_bearing(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                     FLOAT longitude2) noexcept {
    return initial_bearing(latitude1, longitude1, latitude2, longitude2);
}

// Both spherical distances of a datum, on the sphere of its semi-major axis
// (the datum's ellipse_ value, read once per call).
#define ORVAND_DATUM_SPHERE_DISTANCES(DATUM, ROW)                                                                      \
  ORVAND_EXPORT FLOAT ORVAND_CALL calc_distance_gaversinus_##DATUM(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2, \
                                                                   FLOAT longitude2) noexcept {                        \
    return haversine_distance(latitude1, longitude1, latitude2, longitude2, datum_row(ROW).a);                         \
  }                                                                                                                    \
  ORVAND_EXPORT FLOAT ORVAND_CALL calc_distance_gaversinus_large_##DATUM(FLOAT latitude1, FLOAT longitude1,            \
                                                                         FLOAT latitude2, FLOAT longitude2) noexcept { \
    return great_circle_distance(latitude1, longitude1, latitude2, longitude2, datum_row(ROW).a);                      \
  }

// Each expansion yields two exports that take the datum's semi-major axis as the sphere radius.
// SK42 and SK95 share the Krassovsky row, so their results are identical. GRS80 has no
// sphere-distance exports.
ORVAND_DATUM_SPHERE_DISTANCES(SK42, row_krassovsky)
ORVAND_DATUM_SPHERE_DISTANCES(PZ90, row_pz90)
ORVAND_DATUM_SPHERE_DISTANCES(WGS84, row_wgs84)
ORVAND_DATUM_SPHERE_DISTANCES(SK95, row_krassovsky)

// Euler's distance on a datum's ellipsoid.
#define ORVAND_DATUM_EULER_DISTANCE(NAME, ROW)                                                                  \
  ORVAND_EXPORT FLOAT ORVAND_CALL NAME(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,                      \
                                       FLOAT longitude2) noexcept {                                             \
    return euler_distance(latitude1, longitude1, latitude2, longitude2, eccentricity_squared(datum_row(ROW).f), \
                          datum_row(ROW).a);                                                                    \
  }

ORVAND_DATUM_EULER_DISTANCE(geo_distance_sk42, row_krassovsky)
ORVAND_DATUM_EULER_DISTANCE(geo_distance_PZ90, row_pz90)
ORVAND_DATUM_EULER_DISTANCE(geo_distance_WGS84, row_wgs84)
ORVAND_DATUM_EULER_DISTANCE(geo_distance_SK95, row_krassovsky)

// ---- Gauss-Kruger ------------------------------------------------------------

ORVAND_EXPORT std::int32_t ORVAND_CALL gauss_kruger_zone(FLOAT longitude) noexcept {
    // The zone is computed from the longitude alone, in six-degree zones, and is returned as a
    // 32-bit integer that saturates instead of overflowing.
    return gauss_kruger_zone_of(longitude);
}

// The result is in radians: the longitude's difference from the central meridian of the zone it
// falls in.
ORVAND_EXPORT FLOAT ORVAND_CALL gauss_kruger_distance0(FLOAT longitude) noexcept {
    return gauss_kruger_offset(longitude);
}

// Each call runs the whole forward projection and keeps only the northing, so fetching x and y
// separately projects the point twice.
ORVAND_EXPORT FLOAT ORVAND_CALL gauss_kruger_x(FLOAT latitude, FLOAT longitude) noexcept {
    return gauss_kruger_forward(latitude, longitude).x;
}

// The easting carries the zone prefix and the 500 km false easting. A point on the central
// meridian of zone 7 gives y = 7,000,000 + 500,000 = 7,500,000.
ORVAND_EXPORT FLOAT ORVAND_CALL gauss_kruger_y(FLOAT latitude, FLOAT longitude) noexcept {
    return gauss_kruger_forward(latitude, longitude).y;
}

// y must carry the zone prefix that gauss_kruger_y writes, because the inverse reads the zone from
// its millions figure. For example, 7,500,000 is read as zone 7.
ORVAND_EXPORT FLOAT ORVAND_CALL gauss_kruger_latitude(FLOAT x, FLOAT y) noexcept {
    return gauss_kruger_inverse(x, y).lat;
}

// Like the latitude export, this runs the whole inverse projection and keeps one coordinate.
ORVAND_EXPORT FLOAT ORVAND_CALL gauss_kruger_longitude(FLOAT x, FLOAT y) noexcept {
    return gauss_kruger_inverse(x, y).lon;
}

// ---- Datum transformations -----------------------------------------------------

// Writes the three results; a null pointer means the caller does not want
// that coordinate.
ORVAND_EXPORT void ORVAND_CALL transform_coo(FLOAT a1, FLOAT a2, FLOAT e2_1, FLOAT e2_2, FLOAT f1, FLOAT f2,
                                             FLOAT latitude, FLOAT longitude, FLOAT height, FLOAT dx, FLOAT dy,
                                             FLOAT dz, FLOAT wx, FLOAT wy, FLOAT wz, FLOAT m, FLOAT *out_latitude,
                                             FLOAT *out_longitude, FLOAT *out_height) noexcept {
    // The interleaved arguments (a1, a2, then e2_1, e2_2, then f1, f2) are regrouped into source
    // and target terms. e2 and f are taken independently and never derived from each other, so the
    // caller must keep each pair consistent. Rotations wx, wy, wz are in seconds of arc, and m is
    // the scale difference.
    const Geodetic r = transform_differential({a1, e2_1, f1}, {a2, e2_2, f2}, {latitude, longitude, height},
                                              {dx, dy, dz, wx, wy, wz, m});
    // One transformation feeds all three outputs. Null pointers only skip the store, not the
    // computation.
    if (out_latitude) *out_latitude = r.lat;
    if (out_longitude) *out_longitude = r.lon;
    if (out_height) *out_height = r.h;
}

// The three exports of one direction: each runs the whole direction and
// returns its own coordinate.
#define ORVAND_TRANSFORMATION(NAME, DIRECTION)                                                               \
  ORVAND_EXPORT FLOAT ORVAND_CALL NAME##_latitude(FLOAT latitude, FLOAT longitude, FLOAT height) noexcept {  \
    return transform_fixed(FixedTransformation::DIRECTION, {latitude, longitude, height}).lat;               \
  }                                                                                                          \
  ORVAND_EXPORT FLOAT ORVAND_CALL NAME##_longitude(FLOAT latitude, FLOAT longitude, FLOAT height) noexcept { \
    return transform_fixed(FixedTransformation::DIRECTION, {latitude, longitude, height}).lon;               \
  }                                                                                                          \
  ORVAND_EXPORT FLOAT ORVAND_CALL NAME##_height(FLOAT latitude, FLOAT longitude, FLOAT height) noexcept {    \
    return transform_fixed(FixedTransformation::DIRECTION, {latitude, longitude, height}).h;                 \
  }

// These nine expansions give 27 exports. Each calls transform_fixed directly, so its results equal
// the core's bit for bit. Each export reruns the whole direction, so reading latitude, longitude
// and height costs three transformations.
ORVAND_TRANSFORMATION(SK42_to_PZ90, sk42_to_pz90)
ORVAND_TRANSFORMATION(PZ90_to_SK42, pz90_to_sk42)
ORVAND_TRANSFORMATION(SK95_to_PZ90, sk95_to_pz90)
ORVAND_TRANSFORMATION(SK42_to_SK95, sk42_to_sk95)
ORVAND_TRANSFORMATION(SK42_to_WGS84, sk42_to_wgs84)
ORVAND_TRANSFORMATION(WGS84_to_SK42, wgs84_to_sk42)
ORVAND_TRANSFORMATION(SK95_to_WGS84, sk95_to_wgs84)
ORVAND_TRANSFORMATION(WGS84_to_ITRF93, wgs84_to_itrf93)
ORVAND_TRANSFORMATION(ITRF93_to_WGS84, itrf93_to_wgs84)

// ---- Geocentric coordinates --------------------------------------------------

ORVAND_EXPORT FLOAT ORVAND_CALL spatial_value_x(FLOAT latitude, FLOAT longitude, FLOAT height,
                                                FLOAT prime_vertical_radius) noexcept {
    // e2 is passed as 0 because this export takes none. In the standard geocentric formulas, X and
    // Y depend only on N, h and the angles. The latitude is in degrees, but the N exports take
    // radians, so a caller pairing them must convert.
    return spatial(latitude, longitude, height, prime_vertical_radius, 0).x;
}

ORVAND_EXPORT FLOAT ORVAND_CALL spatial_value_y(FLOAT latitude, FLOAT longitude, FLOAT height,
                                                FLOAT prime_vertical_radius) noexcept {
    return spatial(latitude, longitude, height, prime_vertical_radius, 0).y;
}

// Longitude is passed as 0 because Z does not depend on it. Only this export of the three needs
// e2.
ORVAND_EXPORT FLOAT ORVAND_CALL spatial_value_z(FLOAT latitude, FLOAT height, FLOAT prime_vertical_radius,
                                                FLOAT e2) noexcept {
    // Z uses the caller's N and e2 as given. Nothing checks that they belong to the same
    // ellipsoid.
    return spatial(latitude, 0, height, prime_vertical_radius, e2).z;
}

// X, Y and Z on one datum's ellipsoid.
#define ORVAND_SPATIAL(DATUM, ROW)                                                                                  \
  ORVAND_EXPORT FLOAT ORVAND_CALL spatial_value_x_##DATUM(FLOAT latitude, FLOAT longitude, FLOAT height) noexcept { \
    return spatial_on(ROW, {latitude, longitude, height}).x;                                                        \
  }                                                                                                                 \
  ORVAND_EXPORT FLOAT ORVAND_CALL spatial_value_y_##DATUM(FLOAT latitude, FLOAT longitude, FLOAT height) noexcept { \
    return spatial_on(ROW, {latitude, longitude, height}).y;                                                        \
  }                                                                                                                 \
  ORVAND_EXPORT FLOAT ORVAND_CALL spatial_value_z_##DATUM(FLOAT latitude, FLOAT longitude, FLOAT height) noexcept { \
    return spatial_on(ROW, {latitude, longitude, height}).z;                                                        \
  }

// On a table row, the core derives N and e2 itself, so only the point is needed. Only SK42, PZ90
// and WGS84 have these exports.
ORVAND_SPATIAL(sk42, row_krassovsky)
ORVAND_SPATIAL(pz90, row_pz90)
ORVAND_SPATIAL(wgs84, row_wgs84)

// Writes the three results; a null pointer means the caller does not want
// that coordinate.
ORVAND_EXPORT void ORVAND_CALL geodesy_from_spatial(FLOAT spatial_x, FLOAT spatial_y, FLOAT spatial_z, FLOAT e2,
                                                    FLOAT semi_major_axis, FLOAT *latitude, FLOAT *longitude,
                                                    FLOAT *height) noexcept {
    // The result is in radians, unlike the per-datum exports below, which return degrees. Where
    // the iteration cannot answer, NaN latitude and height are still written through non-null
    // pointers.
    const GeodeticRad g = from_spatial(spatial_x, spatial_y, spatial_z, e2, semi_major_axis);
    if (latitude) *latitude = g.phi;
    if (longitude) *longitude = g.lam;
    if (height) *height = g.h;
}

// Latitude and longitude in degrees and height in metres on one datum's
// ellipsoid; LAT, LON and HEIGHT are the platform's spellings of the names.
#define ORVAND_GEODESY_FROM_SPATIAL(LAT, LON, HEIGHT, ROW)                                             \
  ORVAND_EXPORT FLOAT ORVAND_CALL LAT(FLOAT spatial_x, FLOAT spatial_y, FLOAT spatial_z) noexcept {    \
    return geodetic_on(ROW, {spatial_x, spatial_y, spatial_z}).lat;                                    \
  }                                                                                                    \
  ORVAND_EXPORT FLOAT ORVAND_CALL LON(FLOAT spatial_x, FLOAT spatial_y, FLOAT spatial_z) noexcept {    \
    return geodetic_on(ROW, {spatial_x, spatial_y, spatial_z}).lon;                                    \
  }                                                                                                    \
  ORVAND_EXPORT FLOAT ORVAND_CALL HEIGHT(FLOAT spatial_x, FLOAT spatial_y, FLOAT spatial_z) noexcept { \
    return geodetic_on(ROW, {spatial_x, spatial_y, spatial_z}).h;                                      \
  }

// The SK42 names are literal, while the WGS84 and PZ90 names go through platform macros. Each of
// the three exports reruns geodetic_on in full.
ORVAND_GEODESY_FROM_SPATIAL(geodesy_from_spatial_latitude_sk42, geodesy_from_spatial_longitude_sk42,
                            geodesy_from_spatial_height_sk42, row_krassovsky)
ORVAND_GEODESY_FROM_SPATIAL(ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_WGS84, ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_WGS84,
                            ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_WGS84, row_wgs84)
ORVAND_GEODESY_FROM_SPATIAL(ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_PZ90, ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_PZ90,
                            ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_PZ90, row_pz90)

// ---- Vincenty's geodesics -------------------------------------------------------

ORVAND_EXPORT FLOAT ORVAND_CALL calc_vincent_distance(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                      FLOAT longitude2, std::int32_t ellipsoid_index) noexcept {
    // Unlike the indexed ellipsoid exports, which give 0.0, an index that names no row here yields
    // NaN. NaN also results when the iteration does not settle.
    return vincenty_distance(latitude1, longitude1, latitude2, longitude2, ellipsoid_index);
}

ORVAND_EXPORT FLOAT ORVAND_CALL calc_vincent_inial_bearing(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                           FLOAT longitude2, std::int32_t ellipsoid_index) noexcept {
    // The azimuth comes from a single correction pass, not from the distance export's iteration.
    // It is in [0, 360).
    return vincenty_bearing(latitude1, longitude1, latitude2, longitude2, ellipsoid_index, Bearing::initial);
}

ORVAND_EXPORT FLOAT ORVAND_CALL calc_vincent_reverse_bearing(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                             FLOAT longitude2, std::int32_t ellipsoid_index) noexcept {
    // The reverse bearing is the azimuth at point 2 plus 180, in (0, 360].
    return vincenty_bearing(latitude1, longitude1, latitude2, longitude2, ellipsoid_index, Bearing::reverse);
}

ORVAND_EXPORT FLOAT ORVAND_CALL calc_vincent_reverse_latitude(FLOAT latitude1, FLOAT longitude1, FLOAT azimuth,
                                                              FLOAT distance, std::int32_t ellipsoid_index) noexcept {
    // Every export of the direct problem solves it whole and returns one field, so the three
    // results cost three solutions. latitude1 and azimuth are in degrees, and distance is in
    // metres.
    return vincenty_direct(latitude1, longitude1, azimuth, distance, ellipsoid_index).lat2;
}

ORVAND_EXPORT FLOAT ORVAND_CALL calc_vincent_reverse_longitude(FLOAT latitude1, FLOAT longitude1, FLOAT azimuth,
                                                               FLOAT distance, std::int32_t ellipsoid_index) noexcept {
    // The longitude is not reduced, so a line crossing the antimeridian can return a value beyond
    // 180.
    return vincenty_direct(latitude1, longitude1, azimuth, distance, ellipsoid_index).lon2;
}

ORVAND_EXPORT FLOAT ORVAND_CALL calc_vincent_reverse_azimuth(FLOAT latitude1, FLOAT longitude1, FLOAT azimuth,
                                                             FLOAT distance, std::int32_t ellipsoid_index) noexcept {
    // This returns the reverse azimuth at the end point, in degrees.
    return vincenty_direct(latitude1, longitude1, azimuth, distance, ellipsoid_index).azi2;
}
