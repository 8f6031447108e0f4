// The checks a point must pass before it is computed, and the verdict on
// its answer: one set for every front end, so that a point the command-line
// tool refuses is refused by the Python package for the same reason, in the
// same words. A latitude lies within 90 degrees of the equator; a
// Gauss-Kruger easting carries its zone, 1 to 60, in its millions figure; a
// coordinate is a finite number. An answer is whole when every one of its
// values is finite; a part of an answer (the azimuths of a geodesic whose
// length did not converge) is not given on its own.
#pragma once

#include "catalogue/model.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace orvand::catalogue {

// Why a point has no answer; ok when it has one. The numbers are stable:
// the Python package reports them.
enum class Verdict : unsigned char {
    ok = 0,
    not_finite = 1,      // an input that is NaN or infinite
    latitude_range = 2,  // a latitude beyond 90 degrees north or south
    no_zone = 3,         // an easting without a zone prefix 1 to 60
    no_result = 4,       // the formulas give no finite answer for this point
    // The conversion's own reasons (PointFault), one verdict each.
    longitude_range = 5,     // a geodetic longitude beyond 10 radians
    easting_zone = 6,        // an easting whose millions are no zone of the source's family
    longitude_zone = 7,      // a longitude in none of the target family's zones
    beyond_projection = 8,   // beyond the transverse Mercator projection's domain
    beyond_zone_prefix = 9,  // an easting that would leave its zone's million
};
inline constexpr int verdict_count = 10;

// The verdict of a conversion's fault: none is ok, not_finite no_result.
Verdict verdict_of(PointFault fault) noexcept;

// The reason as the messages put it after the value ("latitude 95 is beyond
// 90 degrees"; for not_finite, no_zone and no_result likewise a predicate of
// the point or its value); the conversion's reasons are whole sentences
// ("the easting's millions are no zone of the source system"), which the
// messages put after the point's place.
const char *verdict_reason(Verdict v) noexcept;
// The verdict's name, for programs (the Python package's PointError.why):
// "ok", "latitude_range", ...
const char *verdict_name(Verdict v) noexcept;
// A conversion's reason, a whole sentence rather than a predicate.
constexpr bool verdict_is_sentence(Verdict v) noexcept { return static_cast<int>(v) > static_cast<int>(Verdict::no_result); }

// The Gauss-Kruger zones: 1 (0 to 6 degrees east) to 60.
inline constexpr std::int32_t first_zone = 1;
inline constexpr std::int32_t last_zone = 60;
constexpr bool zone_in_range(std::int32_t zone) noexcept { return zone >= first_zone && zone <= last_zone; }

// The predicates below are inline: they run for every point of a large
// array, where a call into another unit costs as much as the check.

// |lat| <= 90 degrees; false for NaN.
inline bool latitude_in_range(double lat) noexcept { return std::fabs(lat) <= 90; }

// The easting's millions figure is a zone 1 to 60; false for NaN. The
// figure is truncated toward zero, as the tool has always read it: 1e6 to
// 60999999.9... metres.
inline bool easting_has_zone(double y) noexcept {
    const double zone = std::trunc(y / 1e6);
    return zone >= first_zone && zone <= last_zone;
}

inline Verdict check_finite(double v) noexcept { return std::isfinite(v) ? Verdict::ok : Verdict::not_finite; }

// The verdict on the first coordinates of a point, as the tool reads them:
// a latitude and a longitude (degrees).
inline Verdict check_latitude_longitude(double lat, double lon) noexcept {
    if (!std::isfinite(lat) || !std::isfinite(lon)) return Verdict::not_finite;
    return latitude_in_range(lat) ? Verdict::ok : Verdict::latitude_range;
}

// The verdict on the two ends of a geodesic (the inverse problem, a
// distance), each a latitude and a longitude.
inline Verdict check_two_points(double lat1, double lon1, double lat2, double lon2) noexcept {
    const Verdict v = check_latitude_longitude(lat1, lon1);
    return v != Verdict::ok ? v : check_latitude_longitude(lat2, lon2);
}

// The verdict on the start of a geodesic of the direct problem: a point, an
// azimuth and a distance.
inline Verdict check_start_azimuth_distance(double lat, double lon, double azi, double s) noexcept {
    Verdict v = check_latitude_longitude(lat, lon);
    if (v == Verdict::ok) v = check_finite(azi);
    if (v == Verdict::ok) v = check_finite(s);
    return v;
}

// The verdict on a whole point in a system of the kind.
inline Verdict check_point(SystemKind kind, const Triple &p) noexcept {
    if (!std::isfinite(p.a) || !std::isfinite(p.b) || !std::isfinite(p.c)) return Verdict::not_finite;
    switch (kind) {
        case SystemKind::geodetic: return latitude_in_range(p.a) ? Verdict::ok : Verdict::latitude_range;
        case SystemKind::gauss_kruger: return easting_has_zone(p.b) ? Verdict::ok : Verdict::no_zone;
        // The other families' zones (prefixed or given) are checked by the
        // conversion, which knows the zone given for a point.
        case SystemKind::projected:
        case SystemKind::geocentric: return Verdict::ok;
    }
    return Verdict::ok;
}

// What check_point checks of each coordinate beyond its being finite, as a
// message names the coordinate: "latitude" for a geodetic point's first,
// "easting" for a Gauss-Kruger point's second (with its zone prefix); ""
// for the others.
constexpr const char *checked_quantity(SystemKind kind, int coordinate) noexcept {
    if (kind == SystemKind::geodetic && coordinate == 0) return "latitude";
    if (kind == SystemKind::gauss_kruger && coordinate == 1) return "easting";
    return "";
}

// The verdict on an answer of n values: ok if all are finite; else every
// value is set to NaN and the verdict is no_result.
inline Verdict whole_answer(double *values, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(values[i])) {
            for (std::size_t j = 0; j < n; ++j) values[j] = std::numeric_limits<double>::quiet_NaN();
            return Verdict::no_result;
        }
    }
    return Verdict::ok;
}

}  // namespace orvand::catalogue
