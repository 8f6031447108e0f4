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

#if defined(__i386__) || defined(_M_IX86)
typedef long double FLOAT;
#else
typedef double FLOAT;
#endif

#if defined(_WIN32) || defined(_WIN32_WCE)
#define LIBNAME "orvand.dll"
#else
#define LIBNAME "orvand.so"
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
 * only). This is the one place that chooses the spelling: call the ORVAND_*
 * name to be portable, or the platform's own name directly. */
#if defined(_WIN32) || defined(_WIN32_WCE)
#  define ORVAND_ELLIPSE_XXX ellipse_xxx
#  define ORVAND_ALPHA_XXX alpha_xxx
#  define ORVAND_N_PZ90 n_PZ90
#  define ORVAND_N_SK42 n_SK42
#  define ORVAND_N_SK95 n_SK95
#  define ORVAND_N_WGS84 n_WGS84
#  define ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_PZ90 geodesy_from_spatial_latitude_PZ90
#  define ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_PZ90 geodesy_from_spatial_longitude_PZ90
#  define ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_PZ90 geodesy_from_spatial_height_PZ90
#  define ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_WGS84 geodesy_from_spatial_latitude_WGS84
#  define ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_WGS84 geodesy_from_spatial_longitude_WGS84
#  define ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_WGS84 geodesy_from_spatial_height_WGS84
#else
#  define ORVAND_ELLIPSE_XXX Ellipse_XXX
#  define ORVAND_ALPHA_XXX alpha_XXX
#  define ORVAND_N_PZ90 N_PZ90
#  define ORVAND_N_SK42 N_SK42
#  define ORVAND_N_SK95 N_SK95
#  define ORVAND_N_WGS84 N_WGS84
#  define ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_PZ90 geodesy_from_spatial_latitude_pz90
#  define ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_PZ90 geodesy_from_spatial_longitude_pz90
#  define ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_PZ90 geodesy_from_spatial_height_pz90
#  define ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_WGS84 geodesy_from_spatial_latitude_wgs84
#  define ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_WGS84 geodesy_from_spatial_longitude_wgs84
#  define ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_WGS84 geodesy_from_spatial_height_wgs84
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

/** Semi-major axis a of the datum's ellipsoid, metres. */
ORVAND_API FLOAT ORVAND_CALL ellipse_PZ90(void) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL ellipse_WGS84(void) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL ellipse_SK42(void) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL ellipse_SK95(void) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL ellipse_GRS80(void) ORVAND_NOEXCEPT;

/** Flattening f of the datum's ellipsoid. */
ORVAND_API FLOAT ORVAND_CALL alpha_PZ90(void) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL alpha_WGS84(void) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL alpha_SK42(void) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL alpha_SK95(void) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL alpha_GRS80(void) ORVAND_NOEXCEPT;

/** First eccentricity squared e2 = 2f - f*f of the datum's ellipsoid. */
ORVAND_API FLOAT ORVAND_CALL e2_PZ90(void) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL e2_WGS84(void) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL e2_SK42(void) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL e2_SK95(void) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL e2_GRS80(void) ORVAND_NOEXCEPT;

/** Radius of curvature in the prime vertical N = a / sqrt(1 - e2 sin^2 B),
 *  metres. The latitude is in RADIANS here (the only radian argument of the
 *  library). N equals a at the equator and a / sqrt(1 - e2) at the poles. */
ORVAND_API FLOAT ORVAND_CALL ORVAND_N_PZ90(FLOAT latitude_rad) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL ORVAND_N_WGS84(FLOAT latitude_rad) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL ORVAND_N_SK42(FLOAT latitude_rad) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL ORVAND_N_SK95(FLOAT latitude_rad) ORVAND_NOEXCEPT;
ORVAND_API FLOAT ORVAND_CALL N_GRS80(FLOAT latitude_rad) ORVAND_NOEXCEPT;

/** Semi-major axis a of table row ellipsoid_index, metres; 0.0 when the low
 *  8 bits of the index are above 23. */
ORVAND_API FLOAT ORVAND_CALL ORVAND_ELLIPSE_XXX(int32_t ellipsoid_index) ORVAND_NOEXCEPT;
/** Flattening f of table row ellipsoid_index; 0.0 out of range. */
ORVAND_API FLOAT ORVAND_CALL ORVAND_ALPHA_XXX(int32_t ellipsoid_index) ORVAND_NOEXCEPT;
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

#ifdef __cplusplus
}
#endif

#endif /* ORVAND_H */
