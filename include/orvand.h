/*
 * orvand: geodesy in the coordinate systems of Russian geodesy (SK-42, SK-95,
 * PZ-90, Gauss-Kruger zones) and their international neighbours (WGS-84,
 * ITRF-93), as a flat C interface.
 *
 * Conventions that hold for every function below unless its comment says
 * otherwise:
 *  - angles are decimal degrees, north and east positive; lengths, heights and
 *    coordinates are metres;
 *  - longitudes are never normalised, on input or on output;
 *  - every function is pure: it reads its arguments and constant tables only,
 *    keeps no state, reports no error and may be called from any number of
 *    threads at once;
 *  - an ellipsoid index selects a row (0..23) of the reference-ellipsoid table;
 *    only its low 8 bits count, so 256 is row 0 and -1 (low byte 255) is out
 *    of range.
 *
 * FLOAT is the one floating type of the interface: binary64 double on x86-64
 * and ARM, the x87 80-bit extended type (long double) on 32-bit x86, where the
 * library also computes in extended precision.
 */
#ifndef ORVAND_H
#define ORVAND_H

#include <stdint.h>

/* The version of this header and of the library it declares; the build takes
 * the project's version from these lines. */
#define ORVAND_VERSION_MAJOR 1
#define ORVAND_VERSION_MINOR 0
#define ORVAND_VERSION_PATCH 0
#define ORVAND_VERSION "1.0.0"

#if defined(__i386__) || defined(_M_IX86)
typedef long double FLOAT;
#else
typedef double FLOAT;
#endif

#if defined(_WIN32) || defined(_WIN32_WCE)
#  define LIBNAME "orvand.dll"
#else
#  define LIBNAME "orvand.so"
#endif

/* One export macro: exported from the library's own build, imported (or plain
 * declarations) everywhere else. */
#if defined(_WIN32) || defined(_WIN32_WCE)
#  if defined(ORVAND_BUILDING_LIBRARY)
#    define ORVAND_API __declspec(dllexport)
#  else
#    define ORVAND_API __declspec(dllimport)
#  endif
#  define ORVAND_CALL __cdecl
#else
#  if defined(ORVAND_BUILDING_LIBRARY)
#    define ORVAND_API __attribute__((visibility("default")))
#  else
#    define ORVAND_API
#  endif
#  define ORVAND_CALL
#endif

#ifdef __cplusplus
#  define ORVAND_NOEXCEPT noexcept
#else
#  define ORVAND_NOEXCEPT
#endif

/* Twelve exports are spelled differently by the Linux build (letter case
 * only): Ellipse_XXX, alpha_XXX, N_PZ90, N_SK42, N_SK95, N_WGS84 and the six
 * geodesy_from_spatial_*_pz90 and _wgs84 functions; Windows and Windows CE
 * spell them ellipse_xxx, alpha_xxx, n_PZ90, ..., geodesy_from_spatial_*_PZ90
 * and _WGS84. Each platform's library exports only its own spelling. Below,
 * both are declared side by side under ORVAND_WINDOWS_NAMES, and an ORVAND_*
 * macro beside each (ORVAND_ELLIPSE_XXX, ORVAND_N_SK42, ...) names the
 * platform's spelling for callers that build on both. */
#if defined(_WIN32) || defined(_WIN32_WCE)
#  define ORVAND_WINDOWS_NAMES 1
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------
 * Reference ellipsoids
 *
 * Datums: PZ90 is row 23 (PZ-90), WGS84 row 22 (WGS-84), SK42 and SK95 row 17
 * (Krassovsky 1940), GRS80 row 12 (GRS-80, the ellipsoid of ITRF-93).
 * ------------------------------------------------------------------------- */

/** Semi-major axis a of PZ-90, metres (6378136). */
ORVAND_API FLOAT ORVAND_CALL ellipse_PZ90(void) ORVAND_NOEXCEPT;
/** Semi-major axis a of WGS-84, metres (6378137). */
ORVAND_API FLOAT ORVAND_CALL ellipse_WGS84(void) ORVAND_NOEXCEPT;
/** Semi-major axis a of SK-42 (Krassovsky), metres (6378245). */
ORVAND_API FLOAT ORVAND_CALL ellipse_SK42(void) ORVAND_NOEXCEPT;
/** Semi-major axis a of SK-95 (Krassovsky, as SK-42), metres (6378245). */
ORVAND_API FLOAT ORVAND_CALL ellipse_SK95(void) ORVAND_NOEXCEPT;
/** Semi-major axis a of GRS-80, metres (6378137). */
ORVAND_API FLOAT ORVAND_CALL ellipse_GRS80(void) ORVAND_NOEXCEPT;

/** Flattening f of PZ-90 (1/298.25784). */
ORVAND_API FLOAT ORVAND_CALL alpha_PZ90(void) ORVAND_NOEXCEPT;
/** Flattening f of WGS-84 (1/298.257223563). */
ORVAND_API FLOAT ORVAND_CALL alpha_WGS84(void) ORVAND_NOEXCEPT;
/** Flattening f of SK-42 (Krassovsky, 1/298.3). */
ORVAND_API FLOAT ORVAND_CALL alpha_SK42(void) ORVAND_NOEXCEPT;
/** Flattening f of SK-95 (Krassovsky, 1/298.3). */
ORVAND_API FLOAT ORVAND_CALL alpha_SK95(void) ORVAND_NOEXCEPT;
/** Flattening f of GRS-80 (1/298.257222101). */
ORVAND_API FLOAT ORVAND_CALL alpha_GRS80(void) ORVAND_NOEXCEPT;

/** First eccentricity squared e2 = 2f - f*f of PZ-90. */
ORVAND_API FLOAT ORVAND_CALL e2_PZ90(void) ORVAND_NOEXCEPT;
/** First eccentricity squared e2 = 2f - f*f of WGS-84. */
ORVAND_API FLOAT ORVAND_CALL e2_WGS84(void) ORVAND_NOEXCEPT;
/** First eccentricity squared e2 = 2f - f*f of SK-42 (Krassovsky). */
ORVAND_API FLOAT ORVAND_CALL e2_SK42(void) ORVAND_NOEXCEPT;
/** First eccentricity squared e2 = 2f - f*f of SK-95 (Krassovsky). */
ORVAND_API FLOAT ORVAND_CALL e2_SK95(void) ORVAND_NOEXCEPT;
/** First eccentricity squared e2 = 2f - f*f of GRS-80. */
ORVAND_API FLOAT ORVAND_CALL e2_GRS80(void) ORVAND_NOEXCEPT;

/* Radius of curvature in the prime vertical N = a / sqrt(1 - e2 sin^2 B),
 * metres, at latitude_rad. The latitude is in RADIANS here (with N_xxx, the
 * only radian arguments of the library). N equals a at the equator and
 * a / sqrt(1 - e2) at the poles. */
#if defined(ORVAND_WINDOWS_NAMES)
/** N of PZ-90 at latitude_rad (radians), metres. */
ORVAND_API FLOAT ORVAND_CALL n_PZ90(FLOAT latitude_rad) ORVAND_NOEXCEPT;
/** N of WGS-84 at latitude_rad (radians), metres. */
ORVAND_API FLOAT ORVAND_CALL n_WGS84(FLOAT latitude_rad) ORVAND_NOEXCEPT;
/** N of SK-42 (Krassovsky) at latitude_rad (radians), metres. */
ORVAND_API FLOAT ORVAND_CALL n_SK42(FLOAT latitude_rad) ORVAND_NOEXCEPT;
/** N of SK-95 (Krassovsky) at latitude_rad (radians), metres. */
ORVAND_API FLOAT ORVAND_CALL n_SK95(FLOAT latitude_rad) ORVAND_NOEXCEPT;
#  define ORVAND_N_PZ90 n_PZ90
#  define ORVAND_N_WGS84 n_WGS84
#  define ORVAND_N_SK42 n_SK42
#  define ORVAND_N_SK95 n_SK95
#else
/** N of PZ-90 at latitude_rad (radians), metres. */
ORVAND_API FLOAT ORVAND_CALL N_PZ90(FLOAT latitude_rad) ORVAND_NOEXCEPT;
/** N of WGS-84 at latitude_rad (radians), metres. */
ORVAND_API FLOAT ORVAND_CALL N_WGS84(FLOAT latitude_rad) ORVAND_NOEXCEPT;
/** N of SK-42 (Krassovsky) at latitude_rad (radians), metres. */
ORVAND_API FLOAT ORVAND_CALL N_SK42(FLOAT latitude_rad) ORVAND_NOEXCEPT;
/** N of SK-95 (Krassovsky) at latitude_rad (radians), metres. */
ORVAND_API FLOAT ORVAND_CALL N_SK95(FLOAT latitude_rad) ORVAND_NOEXCEPT;
#  define ORVAND_N_PZ90 N_PZ90
#  define ORVAND_N_WGS84 N_WGS84
#  define ORVAND_N_SK42 N_SK42
#  define ORVAND_N_SK95 N_SK95
#endif
/** N of GRS-80 at latitude_rad (radians), metres; the same name everywhere. */
ORVAND_API FLOAT ORVAND_CALL N_GRS80(FLOAT latitude_rad) ORVAND_NOEXCEPT;

/* The indexed family reads any row of the table: only the low 8 bits of
 * ellipsoid_index count, and an index whose low 8 bits are above 23 gives
 * 0.0. */
#if defined(ORVAND_WINDOWS_NAMES)
/** Semi-major axis a of table row ellipsoid_index, metres; 0.0 out of range. */
ORVAND_API FLOAT ORVAND_CALL ellipse_xxx(int32_t ellipsoid_index) ORVAND_NOEXCEPT;
/** Flattening f of table row ellipsoid_index; 0.0 out of range. */
ORVAND_API FLOAT ORVAND_CALL alpha_xxx(int32_t ellipsoid_index) ORVAND_NOEXCEPT;
#  define ORVAND_ELLIPSE_XXX ellipse_xxx
#  define ORVAND_ALPHA_XXX alpha_xxx
#else
/** Semi-major axis a of table row ellipsoid_index, metres; 0.0 out of range. */
ORVAND_API FLOAT ORVAND_CALL Ellipse_XXX(int32_t ellipsoid_index) ORVAND_NOEXCEPT;
/** Flattening f of table row ellipsoid_index; 0.0 out of range. */
ORVAND_API FLOAT ORVAND_CALL alpha_XXX(int32_t ellipsoid_index) ORVAND_NOEXCEPT;
#  define ORVAND_ELLIPSE_XXX Ellipse_XXX
#  define ORVAND_ALPHA_XXX alpha_XXX
#endif
/** First eccentricity squared of table row ellipsoid_index; 0.0 out of range. */
ORVAND_API FLOAT ORVAND_CALL e2_xxx(int32_t ellipsoid_index) ORVAND_NOEXCEPT;
/** N of table row ellipsoid_index at latitude_rad (RADIANS), metres; 0.0 out
 *  of range, whatever the latitude. */
ORVAND_API FLOAT ORVAND_CALL N_xxx(int32_t ellipsoid_index, FLOAT latitude_rad) ORVAND_NOEXCEPT;

/* ---------------------------------------------------------------------------
 * Angle utilities
 * ------------------------------------------------------------------------- */

/** Splits value (decimal degrees) into whole degrees, whole minutes and
 *  seconds (with their fraction) by truncation toward zero; all three carry
 *  the sign of value, so -0.5 gives 0 (a negative zero), -30 and 0. Nothing
 *  is rounded. The three results are written in that order; the same variable
 *  may be passed more than once. NaN gives NaN in all three; an infinity
 *  gives itself as degrees and NaN minutes and seconds. */
ORVAND_API void ORVAND_CALL FloatToDegMinSec(FLOAT value, FLOAT *degrees, FLOAT *minutes,
                                             FLOAT *seconds) ORVAND_NOEXCEPT;

/** Truncating remainder value - trunc(value / divisor) * divisor: it has the
 *  sign of value (RemainderFloat(-7, 3) = -1), unlike a floored modulo.
 *  A divisor of 0, or a non-finite operand, gives NaN. */
ORVAND_API FLOAT ORVAND_CALL RemainderFloat(FLOAT value, FLOAT divisor) ORVAND_NOEXCEPT;

/* ---------------------------------------------------------------------------
 * Spherical distances and the initial bearing
 *
 * Great circles on a sphere: latitudes and longitudes in degrees, radius and
 * distances in metres. The datum forms use the sphere of the datum's
 * semi-major axis: 6378245 m for SK42 and SK95, 6378136 m for PZ90,
 * 6378137 m for WGS84. None of these functions iterates. A NaN or infinite
 * latitude or longitude gives NaN; with finite coordinates and a finite
 * radius the result is finite.
 * ------------------------------------------------------------------------- */

/** Great-circle distance by the haversine formula, metres, in [0, pi radius].
 *  Coincident points give 0. Near the antipode the haversine loses accuracy
 *  (a few tenths of a metre on the Earth's sphere; the arctangent form does
 *  not); an arcsine argument that rounding puts above 1 is taken as 1, so
 *  the result stays finite (pi radius). */
ORVAND_API FLOAT ORVAND_CALL calc_distance_gaversinus(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                      FLOAT longitude2, FLOAT radius) ORVAND_NOEXCEPT;
/** Great-circle distance by the two-argument arctangent form, metres, in
 *  [0, pi radius]: accurate to rounding for every separation, antipodal
 *  points included. */
ORVAND_API FLOAT ORVAND_CALL calc_distance_gaversinus_large(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                            FLOAT longitude2, FLOAT radius) ORVAND_NOEXCEPT;
/** calc_distance_gaversinus on the SK-42 sphere, radius 6378245 m. */
ORVAND_API FLOAT ORVAND_CALL calc_distance_gaversinus_SK42(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                           FLOAT longitude2) ORVAND_NOEXCEPT;
/** calc_distance_gaversinus on the PZ-90 sphere, radius 6378136 m. */
ORVAND_API FLOAT ORVAND_CALL calc_distance_gaversinus_PZ90(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                           FLOAT longitude2) ORVAND_NOEXCEPT;
/** calc_distance_gaversinus on the WGS-84 sphere, radius 6378137 m. */
ORVAND_API FLOAT ORVAND_CALL calc_distance_gaversinus_WGS84(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                            FLOAT longitude2) ORVAND_NOEXCEPT;
/** calc_distance_gaversinus on the SK-95 sphere, radius 6378245 m. */
ORVAND_API FLOAT ORVAND_CALL calc_distance_gaversinus_SK95(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                           FLOAT longitude2) ORVAND_NOEXCEPT;
/** calc_distance_gaversinus_large on the SK-42 sphere, radius 6378245 m. */
ORVAND_API FLOAT ORVAND_CALL calc_distance_gaversinus_large_SK42(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                                 FLOAT longitude2) ORVAND_NOEXCEPT;
/** calc_distance_gaversinus_large on the PZ-90 sphere, radius 6378136 m. */
ORVAND_API FLOAT ORVAND_CALL calc_distance_gaversinus_large_PZ90(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                                 FLOAT longitude2) ORVAND_NOEXCEPT;
/** calc_distance_gaversinus_large on the WGS-84 sphere, radius 6378137 m. */
ORVAND_API FLOAT ORVAND_CALL calc_distance_gaversinus_large_WGS84(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                                  FLOAT longitude2) ORVAND_NOEXCEPT;
/** calc_distance_gaversinus_large on the SK-95 sphere, radius 6378245 m. */
ORVAND_API FLOAT ORVAND_CALL calc_distance_gaversinus_large_SK95(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                                 FLOAT longitude2) ORVAND_NOEXCEPT;
/** Initial bearing of the great circle from point 1 to point 2, degrees from
 *  north through east, in (-180, 180]: 0 due north, 90 due east, 180 due
 *  south, negative towards the west (-90 due west); it is not brought into
 *  0..360. Coincident points give 0. */
ORVAND_API FLOAT ORVAND_CALL calc_initial_bearing(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                  FLOAT longitude2) ORVAND_NOEXCEPT;

/* ---------------------------------------------------------------------------
 * Ellipsoidal distance: the haversine central angle of the two geodetic
 * latitudes times Euler's radius of curvature R = M N / (M sin^2 A +
 * N cos^2 A) in the line's azimuth A at point 1, with the meridian radius M
 * and the prime-vertical radius N at the mean latitude. An approximation for
 * short lines; it depends on the order of the points when their latitudes
 * differ (the azimuth is taken at point 1).
 *
 * Latitudes and longitudes in degrees, result in metres. Coincident points
 * give 0; two points on the equator give the arc of the equator (radius a).
 * No iteration; a NaN or infinite argument gives NaN, finite arguments give
 * a finite result.
 * SK95 gives the same results as sk42 (the Krassovsky ellipsoid).
 * ------------------------------------------------------------------------- */

/** Distance on the Krassovsky ellipsoid of SK-42, metres. */
ORVAND_API FLOAT ORVAND_CALL geo_distance_sk42(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                               FLOAT longitude2) ORVAND_NOEXCEPT;
/** Distance on the PZ-90 ellipsoid, metres. */
ORVAND_API FLOAT ORVAND_CALL geo_distance_PZ90(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                               FLOAT longitude2) ORVAND_NOEXCEPT;
/** Distance on the WGS-84 ellipsoid, metres. */
ORVAND_API FLOAT ORVAND_CALL geo_distance_WGS84(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                FLOAT longitude2) ORVAND_NOEXCEPT;
/** Distance on the Krassovsky ellipsoid of SK-95 (equal to geo_distance_sk42), metres. */
ORVAND_API FLOAT ORVAND_CALL geo_distance_SK95(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                               FLOAT longitude2) ORVAND_NOEXCEPT;

/* ---------------------------------------------------------------------------
 * Gauss-Kruger projection on SK-42 (Krassovsky ellipsoid), six-degree zones,
 * fixed-coefficient series of GOST R 51794-2001.
 *
 * Zone n spans longitudes 6(n-1) <= L < 6n with central meridian 6n - 3; the
 * zone number is (6 + L) / 6 truncated toward zero, so every L in (-12, 0)
 * lies in zone 0. The easting y carries the zone number in its millions:
 * y = n * 1000000 + 500000 + (plane easting).
 *
 * Inputs that no longitude reaches: NaN gives zone 0; a zone number beyond the
 * 32-bit range (|L| above about 1.29e10 degrees, infinities included)
 * saturates to INT32_MIN or INT32_MAX. Integer steps that overflow 32 bits
 * (10n + 5, 6(n - 1) + 3) wrap around as two's-complement arithmetic does.
 * A NaN or infinite latitude gives NaN coordinates, a NaN or infinite
 * longitude non-finite ones (NaN or an infinity).
 * ------------------------------------------------------------------------- */

/** Zone number of a longitude (degrees). */
ORVAND_API int32_t ORVAND_CALL gauss_kruger_zone(FLOAT longitude) ORVAND_NOEXCEPT;
/** Longitude difference from the zone's central meridian, RADIANS, positive
 *  east of it. */
ORVAND_API FLOAT ORVAND_CALL gauss_kruger_distance0(FLOAT longitude) ORVAND_NOEXCEPT;
/** Northing x, metres from the equator (negative in the south). */
ORVAND_API FLOAT ORVAND_CALL gauss_kruger_x(FLOAT latitude, FLOAT longitude) ORVAND_NOEXCEPT;
/** Easting y, metres, with the zone number as its millions prefix. */
ORVAND_API FLOAT ORVAND_CALL gauss_kruger_y(FLOAT latitude, FLOAT longitude) ORVAND_NOEXCEPT;

/** Inverse projection: latitude (degrees) of the plane point x (northing,
 *  metres) and y (easting, metres, with its zone prefix); the inverse of
 *  gauss_kruger_x / gauss_kruger_y, within 0.5 mm on the ground for every
 *  latitude up to 85 degrees and every longitude within 3 degrees of its
 *  zone's central meridian.
 *
 *  The zone is read from y alone: n = y * 1e-6 truncated toward zero, so every
 *  |y| below 1000000 is read in zone 0 (central meridian -3) and a y at or
 *  below -1000000 in a negative zone. Near the poles (|x| near 10001 km) the
 *  results are meaningless. A NaN x or y gives NaN; an infinite one a
 *  non-finite result. A |y| beyond about 9e23 m makes 10n + 5 wrap around
 *  64 bits: defined, but meaningless. */
ORVAND_API FLOAT ORVAND_CALL gauss_kruger_latitude(FLOAT x, FLOAT y) ORVAND_NOEXCEPT;
/** Longitude (degrees, not reduced) of the plane point x, y (metres); as
 *  gauss_kruger_latitude. */
ORVAND_API FLOAT ORVAND_CALL gauss_kruger_longitude(FLOAT x, FLOAT y) ORVAND_NOEXCEPT;

/* ---------------------------------------------------------------------------
 * Datum transformations by the seven-parameter differential formulas of
 * GOST R 51794-2001.
 * ------------------------------------------------------------------------- */

/** Carries a point (latitude, longitude in degrees, height in metres) from a
 *  source to a target datum by the differential formulas of GOST R 51794-2001.
 *  a1, a2: semi-major axes (metres); e2_1, e2_2: first eccentricities squared
 *  (used only for their mean); f1, f2: flattenings (source first in every
 *  pair); dx, dy, dz: translations (metres); wx, wy, wz: rotations (SECONDS
 *  OF ARC); m: scale difference (pure number, -0.12e-6 is -0.12 ppm).
 *  Writes the target latitude, longitude (degrees, not reduced) and height
 *  (metres); a null pointer skips that result.
 *
 *  The formulas linearise the rigorous transformation
 *  X' = (1 + m) R X + (dx, dy, dz) with R = [1 wz -wy; -wz 1 wx; wy -wx 1]
 *  (rotations of the coordinate frame: a positive wz lowers longitudes by
 *  wz); with the library's sets they stay within 12 mm of it horizontally and
 *  2.5 mm in height for latitudes up to 80 degrees near the surface.
 *  Nothing is tested: at the poles the longitude is finite but meaningless,
 *  and a height that makes M + H or N + H vanish gives an infinite or NaN
 *  latitude or longitude (the height stays finite). */
ORVAND_API void ORVAND_CALL transform_coo(FLOAT a1, FLOAT a2, FLOAT e2_1, FLOAT e2_2, FLOAT f1, FLOAT f2,
                                          FLOAT latitude, FLOAT longitude, FLOAT height, FLOAT dx, FLOAT dy, FLOAT dz,
                                          FLOAT wx, FLOAT wy, FLOAT wz, FLOAT m, FLOAT *out_latitude,
                                          FLOAT *out_longitude, FLOAT *out_height) ORVAND_NOEXCEPT;

/* Each direction is three exports with the same arguments (latitude,
 * longitude in degrees, height in metres, in the source datum), returning
 * the target latitude (degrees), longitude (degrees, not reduced) or height
 * (metres); each runs the whole transformation. The reverse of a direction
 * negates all seven parameters. Edges as transform_coo. */

/* SK-42 to PZ-90: one stage, the GOST R 51794-2001 set SK-42 -> PZ-90. */
/** Latitude in PZ-90, degrees, of a point given in SK-42. */
ORVAND_API FLOAT ORVAND_CALL SK42_to_PZ90_latitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Longitude in PZ-90, degrees, of a point given in SK-42. */
ORVAND_API FLOAT ORVAND_CALL SK42_to_PZ90_longitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Height in PZ-90, metres, of a point given in SK-42. */
ORVAND_API FLOAT ORVAND_CALL SK42_to_PZ90_height(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;

/* PZ-90 to SK-42: one stage, the reverse of SK42_to_PZ90. */
/** Latitude in SK-42, degrees, of a point given in PZ-90. */
ORVAND_API FLOAT ORVAND_CALL PZ90_to_SK42_latitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Longitude in SK-42, degrees, of a point given in PZ-90. */
ORVAND_API FLOAT ORVAND_CALL PZ90_to_SK42_longitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Height in SK-42, metres, of a point given in PZ-90. */
ORVAND_API FLOAT ORVAND_CALL PZ90_to_SK42_height(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;

/* SK-95 to PZ-90: one stage, the GOST R 51794-2001 set SK-95 -> PZ-90. */
/** Latitude in PZ-90, degrees, of a point given in SK-95. */
ORVAND_API FLOAT ORVAND_CALL SK95_to_PZ90_latitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Longitude in PZ-90, degrees, of a point given in SK-95. */
ORVAND_API FLOAT ORVAND_CALL SK95_to_PZ90_longitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Height in PZ-90, metres, of a point given in SK-95. */
ORVAND_API FLOAT ORVAND_CALL SK95_to_PZ90_height(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;

/* SK-42 to SK-95: one stage on the Krassovsky ellipsoid. */
/** Latitude in SK-95, degrees, of a point given in SK-42. */
ORVAND_API FLOAT ORVAND_CALL SK42_to_SK95_latitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Longitude in SK-95, degrees, of a point given in SK-42. */
ORVAND_API FLOAT ORVAND_CALL SK42_to_SK95_longitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Height in SK-95, metres, of a point given in SK-42. */
ORVAND_API FLOAT ORVAND_CALL SK42_to_SK95_height(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;

/* SK-42 to WGS-84: two stages, SK-42 -> PZ-90 -> WGS-84. */
/** Latitude in WGS-84, degrees, of a point given in SK-42. */
ORVAND_API FLOAT ORVAND_CALL SK42_to_WGS84_latitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Longitude in WGS-84, degrees, of a point given in SK-42. */
ORVAND_API FLOAT ORVAND_CALL SK42_to_WGS84_longitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Height in WGS-84, metres, of a point given in SK-42. */
ORVAND_API FLOAT ORVAND_CALL SK42_to_WGS84_height(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;

/* WGS-84 to SK-42: two stages, WGS-84 -> PZ-90 -> SK-42. */
/** Latitude in SK-42, degrees, of a point given in WGS-84. */
ORVAND_API FLOAT ORVAND_CALL WGS84_to_SK42_latitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Longitude in SK-42, degrees, of a point given in WGS-84. */
ORVAND_API FLOAT ORVAND_CALL WGS84_to_SK42_longitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Height in SK-42, metres, of a point given in WGS-84. */
ORVAND_API FLOAT ORVAND_CALL WGS84_to_SK42_height(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;

/* SK-95 to WGS-84: one stage. */
/** Latitude in WGS-84, degrees, of a point given in SK-95. */
ORVAND_API FLOAT ORVAND_CALL SK95_to_WGS84_latitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Longitude in WGS-84, degrees, of a point given in SK-95. */
ORVAND_API FLOAT ORVAND_CALL SK95_to_WGS84_longitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Height in WGS-84, metres, of a point given in SK-95. */
ORVAND_API FLOAT ORVAND_CALL SK95_to_WGS84_height(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;

/* WGS-84 to ITRF-93: one stage, the reverse of ITRF93_to_WGS84. */
/** Latitude in ITRF-93, degrees, of a point given in WGS-84. */
ORVAND_API FLOAT ORVAND_CALL WGS84_to_ITRF93_latitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Longitude in ITRF-93, degrees, of a point given in WGS-84. */
ORVAND_API FLOAT ORVAND_CALL WGS84_to_ITRF93_longitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Height in ITRF-93, metres, of a point given in WGS-84. */
ORVAND_API FLOAT ORVAND_CALL WGS84_to_ITRF93_height(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;

/* ITRF-93 to WGS-84: one stage; translations +0.074, -0.5, +0.238 m. */
/** Latitude in WGS-84, degrees, of a point given in ITRF-93. */
ORVAND_API FLOAT ORVAND_CALL ITRF93_to_WGS84_latitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Longitude in WGS-84, degrees, of a point given in ITRF-93. */
ORVAND_API FLOAT ORVAND_CALL ITRF93_to_WGS84_longitude(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Height in WGS-84, metres, of a point given in ITRF-93. */
ORVAND_API FLOAT ORVAND_CALL ITRF93_to_WGS84_height(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;

/* ---------------------------------------------------------------------------
 * Geocentric (spatial) coordinates: X towards longitude 0 on the equator,
 * Y towards longitude 90 east, Z towards the north pole, metres.
 * ------------------------------------------------------------------------- */

/** X of a point, from latitude and longitude (degrees), height (metres) and
 *  the prime-vertical radius N at that latitude (metres). Defined for every
 *  finite input; on the axes the zero coordinates come out as about 1e-9 m
 *  (cos 90 degrees is about 6e-17 in floating point). */
ORVAND_API FLOAT ORVAND_CALL spatial_value_x(FLOAT latitude, FLOAT longitude, FLOAT height,
                                             FLOAT prime_vertical_radius) ORVAND_NOEXCEPT;
/** Y of a point; arguments as spatial_value_x. */
ORVAND_API FLOAT ORVAND_CALL spatial_value_y(FLOAT latitude, FLOAT longitude, FLOAT height,
                                             FLOAT prime_vertical_radius) ORVAND_NOEXCEPT;
/** Z of a point: note the order latitude, height, N, e2 (no longitude). */
ORVAND_API FLOAT ORVAND_CALL spatial_value_z(FLOAT latitude, FLOAT height, FLOAT prime_vertical_radius,
                                             FLOAT e2) ORVAND_NOEXCEPT;

/* X, Y or Z (metres) of a point given by latitude, longitude (degrees) and
 * height (metres) on the datum, with N computed from the datum's ellipsoid;
 * the Z functions take the longitude too and ignore it. */
/** X of a point on SK-42 (Krassovsky), metres. */
ORVAND_API FLOAT ORVAND_CALL spatial_value_x_sk42(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Y of a point on SK-42 (Krassovsky), metres. */
ORVAND_API FLOAT ORVAND_CALL spatial_value_y_sk42(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Z of a point on SK-42 (Krassovsky), metres. */
ORVAND_API FLOAT ORVAND_CALL spatial_value_z_sk42(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** X of a point on PZ-90, metres. */
ORVAND_API FLOAT ORVAND_CALL spatial_value_x_pz90(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Y of a point on PZ-90, metres. */
ORVAND_API FLOAT ORVAND_CALL spatial_value_y_pz90(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Z of a point on PZ-90, metres. */
ORVAND_API FLOAT ORVAND_CALL spatial_value_z_pz90(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** X of a point on WGS-84, metres. */
ORVAND_API FLOAT ORVAND_CALL spatial_value_x_wgs84(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Y of a point on WGS-84, metres. */
ORVAND_API FLOAT ORVAND_CALL spatial_value_y_wgs84(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;
/** Z of a point on WGS-84, metres. */
ORVAND_API FLOAT ORVAND_CALL spatial_value_z_wgs84(FLOAT latitude, FLOAT longitude, FLOAT height) ORVAND_NOEXCEPT;

/** Geodetic coordinates of the geocentric point X, Y, Z (metres) on the
 *  ellipsoid of e2 and semi_major_axis (metres), by the iteration of
 *  GOST R 51794-2001. Writes latitude in RADIANS in [-pi/2, pi/2], longitude
 *  in RADIANS in [0, 2 pi) and height in metres; a null pointer skips that
 *  result. The iteration stops when successive corrections differ by at most
 *  0.0001 seconds of arc, so the latitude is exact to about that (3 mm on the
 *  ground).
 *
 *  Edges: Z = 0 gives latitude 0 and height sqrt(X^2 + Y^2) - a; the polar
 *  axis gives +-pi/2 and |Z| - a sqrt(1 - e2); the origin gives 0, 0, -a. Points on the
 *  axes take their geometric longitudes (0, pi/2, pi, 3 pi/2). The iteration
 *  makes at most 100 passes (3 to 6 at the Earth's surface); where it does not
 *  settle, or cannot go on (points within about 45 km of the centre), the
 *  latitude and height are NaN and the longitude is still given. A NaN
 *  coordinate gives NaN in all three. */
ORVAND_API void ORVAND_CALL geodesy_from_spatial(FLOAT spatial_x, FLOAT spatial_y, FLOAT spatial_z, FLOAT e2,
                                                 FLOAT semi_major_axis, FLOAT *latitude, FLOAT *longitude,
                                                 FLOAT *height) ORVAND_NOEXCEPT;

/* Latitude (degrees), longitude (degrees, 0 up to 360) or height (metres) of
 * the geocentric point X, Y, Z (metres) on the datum; edges as
 * geodesy_from_spatial (NaN latitude and height near the centre). */
/** Latitude on SK-42 (Krassovsky) of the geocentric point, degrees. */
ORVAND_API FLOAT ORVAND_CALL geodesy_from_spatial_latitude_sk42(FLOAT spatial_x, FLOAT spatial_y,
                                                                FLOAT spatial_z) ORVAND_NOEXCEPT;
/** Longitude on SK-42 (Krassovsky) of the geocentric point, degrees, in [0, 360). */
ORVAND_API FLOAT ORVAND_CALL geodesy_from_spatial_longitude_sk42(FLOAT spatial_x, FLOAT spatial_y,
                                                                 FLOAT spatial_z) ORVAND_NOEXCEPT;
/** Height on SK-42 (Krassovsky) of the geocentric point, metres. */
ORVAND_API FLOAT ORVAND_CALL geodesy_from_spatial_height_sk42(FLOAT spatial_x, FLOAT spatial_y,
                                                              FLOAT spatial_z) ORVAND_NOEXCEPT;
#if defined(ORVAND_WINDOWS_NAMES)
/** Latitude on WGS-84 of the geocentric point, degrees. */
ORVAND_API FLOAT ORVAND_CALL geodesy_from_spatial_latitude_WGS84(FLOAT spatial_x, FLOAT spatial_y,
                                                                 FLOAT spatial_z) ORVAND_NOEXCEPT;
/** Longitude on WGS-84 of the geocentric point, degrees, in [0, 360). */
ORVAND_API FLOAT ORVAND_CALL geodesy_from_spatial_longitude_WGS84(FLOAT spatial_x, FLOAT spatial_y,
                                                                  FLOAT spatial_z) ORVAND_NOEXCEPT;
/** Height on WGS-84 of the geocentric point, metres. */
ORVAND_API FLOAT ORVAND_CALL geodesy_from_spatial_height_WGS84(FLOAT spatial_x, FLOAT spatial_y,
                                                               FLOAT spatial_z) ORVAND_NOEXCEPT;
/** Latitude on PZ-90 of the geocentric point, degrees. */
ORVAND_API FLOAT ORVAND_CALL geodesy_from_spatial_latitude_PZ90(FLOAT spatial_x, FLOAT spatial_y,
                                                                FLOAT spatial_z) ORVAND_NOEXCEPT;
/** Longitude on PZ-90 of the geocentric point, degrees, in [0, 360). */
ORVAND_API FLOAT ORVAND_CALL geodesy_from_spatial_longitude_PZ90(FLOAT spatial_x, FLOAT spatial_y,
                                                                 FLOAT spatial_z) ORVAND_NOEXCEPT;
/** Height on PZ-90 of the geocentric point, metres. */
ORVAND_API FLOAT ORVAND_CALL geodesy_from_spatial_height_PZ90(FLOAT spatial_x, FLOAT spatial_y,
                                                              FLOAT spatial_z) ORVAND_NOEXCEPT;
#  define ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_WGS84 geodesy_from_spatial_latitude_WGS84
#  define ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_PZ90 geodesy_from_spatial_latitude_PZ90
#  define ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_WGS84 geodesy_from_spatial_longitude_WGS84
#  define ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_PZ90 geodesy_from_spatial_longitude_PZ90
#  define ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_WGS84 geodesy_from_spatial_height_WGS84
#  define ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_PZ90 geodesy_from_spatial_height_PZ90
#else
/** Latitude on WGS-84 of the geocentric point, degrees. */
ORVAND_API FLOAT ORVAND_CALL geodesy_from_spatial_latitude_wgs84(FLOAT spatial_x, FLOAT spatial_y,
                                                                 FLOAT spatial_z) ORVAND_NOEXCEPT;
/** Longitude on WGS-84 of the geocentric point, degrees, in [0, 360). */
ORVAND_API FLOAT ORVAND_CALL geodesy_from_spatial_longitude_wgs84(FLOAT spatial_x, FLOAT spatial_y,
                                                                  FLOAT spatial_z) ORVAND_NOEXCEPT;
/** Height on WGS-84 of the geocentric point, metres. */
ORVAND_API FLOAT ORVAND_CALL geodesy_from_spatial_height_wgs84(FLOAT spatial_x, FLOAT spatial_y,
                                                               FLOAT spatial_z) ORVAND_NOEXCEPT;
/** Latitude on PZ-90 of the geocentric point, degrees. */
ORVAND_API FLOAT ORVAND_CALL geodesy_from_spatial_latitude_pz90(FLOAT spatial_x, FLOAT spatial_y,
                                                                FLOAT spatial_z) ORVAND_NOEXCEPT;
/** Longitude on PZ-90 of the geocentric point, degrees, in [0, 360). */
ORVAND_API FLOAT ORVAND_CALL geodesy_from_spatial_longitude_pz90(FLOAT spatial_x, FLOAT spatial_y,
                                                                 FLOAT spatial_z) ORVAND_NOEXCEPT;
/** Height on PZ-90 of the geocentric point, metres. */
ORVAND_API FLOAT ORVAND_CALL geodesy_from_spatial_height_pz90(FLOAT spatial_x, FLOAT spatial_y,
                                                              FLOAT spatial_z) ORVAND_NOEXCEPT;
#  define ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_WGS84 geodesy_from_spatial_latitude_wgs84
#  define ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_PZ90 geodesy_from_spatial_latitude_pz90
#  define ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_WGS84 geodesy_from_spatial_longitude_wgs84
#  define ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_PZ90 geodesy_from_spatial_longitude_pz90
#  define ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_WGS84 geodesy_from_spatial_height_wgs84
#  define ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_PZ90 geodesy_from_spatial_height_pz90
#endif

/* ---------------------------------------------------------------------------
 * Vincenty geodesics (Vincenty 1975) on table row ellipsoid_index, with that
 * row's a, f and b (the table's own semi-minor axis). Latitudes, longitudes
 * and azimuths in degrees, azimuths clockwise from north; distances in
 * metres. Longitudes are neither reduced on input nor on output.
 *
 * NaN results, and only these:
 *  - every function below returns NaN when the low 8 bits of ellipsoid_index
 *    are above 23 (no row is read);
 *  - every function below returns NaN for a NaN or infinite argument,
 *    except longitude1 of the direct problem, which enters only the end
 *    longitude: a NaN or infinite longitude1 gives a NaN or that infinite
 *    end longitude and leaves the end latitude and azimuth as they are;
 *  - calc_vincent_distance returns NaN for nearly antipodal points (within
 *    about a degree of the antipode) whose longitude iteration has not
 *    settled after 10000 passes, e.g. (0, 0) and (0.5, 179.7);
 *  - the three calc_vincent_reverse_* functions return NaN when their
 *    iteration has not settled after 50 passes. It settles within 4 passes
 *    for every |distance| up to 1e14 m; beyond that the rounding of the
 *    angular distance may keep it from settling.
 * ------------------------------------------------------------------------- */

/** Length of the geodesic between two points, metres; 0 exactly for
 *  coincident points. Exchanging the points gives the same distance. */
ORVAND_API FLOAT ORVAND_CALL calc_vincent_distance(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2, FLOAT longitude2,
                                                   int32_t ellipsoid_index) ORVAND_NOEXCEPT;
/** Azimuth of the geodesic at point 1, degrees in [0, 360): 0 for a line due
 *  north and for coincident points. It comes from a single correction pass
 *  of the longitude on the auxiliary sphere, not from the converged
 *  iteration: off by up to about 4e-4 degree for lines up to 10000 km, and
 *  more towards the antipode; never NaN for finite arguments and a valid
 *  index. */
ORVAND_API FLOAT ORVAND_CALL calc_vincent_inial_bearing(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                        FLOAT longitude2, int32_t ellipsoid_index) ORVAND_NOEXCEPT;
/** Reverse azimuth at point 2 (the azimuth there plus 180), degrees in
 *  (0, 360]: 360 for a line arriving due south, 180 for one arriving due
 *  north and for coincident points. Single correction pass, as
 *  calc_vincent_inial_bearing. */
ORVAND_API FLOAT ORVAND_CALL calc_vincent_reverse_bearing(FLOAT latitude1, FLOAT longitude1, FLOAT latitude2,
                                                          FLOAT longitude2, int32_t ellipsoid_index) ORVAND_NOEXCEPT;
/** Latitude (degrees) of the end of a geodesic of the given length (metres,
 *  negative runs backwards) leaving point 1 with the given azimuth (degrees,
 *  any value). Each of the three direct functions solves the whole problem. */
ORVAND_API FLOAT ORVAND_CALL calc_vincent_reverse_latitude(FLOAT latitude1, FLOAT longitude1, FLOAT azimuth,
                                                           FLOAT distance, int32_t ellipsoid_index) ORVAND_NOEXCEPT;
/** Longitude (degrees) of that end point, not reduced: a line across the
 *  180th meridian ends above 180 or below -180. */
ORVAND_API FLOAT ORVAND_CALL calc_vincent_reverse_longitude(FLOAT latitude1, FLOAT longitude1, FLOAT azimuth,
                                                            FLOAT distance, int32_t ellipsoid_index) ORVAND_NOEXCEPT;
/** Reverse azimuth at that end point (the azimuth there plus 180), degrees in
 *  (0, 360]. A zero distance gives 180 plus the initial azimuth brought into
 *  (-180, 180]. */
ORVAND_API FLOAT ORVAND_CALL calc_vincent_reverse_azimuth(FLOAT latitude1, FLOAT longitude1, FLOAT azimuth,
                                                          FLOAT distance, int32_t ellipsoid_index) ORVAND_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ORVAND_H */
