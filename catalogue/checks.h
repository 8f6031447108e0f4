// The checks a point must pass before it is computed, and the verdict on
// its answer: one set for every front end, so that a point the command-line
// tool refuses is refused by the Python package for the same reason, in the
// same words. A latitude lies within 90 degrees of the equator; a
// Gauss-Kruger easting carries its zone, 1 to 60, in its millions figure; a
// coordinate is a finite number. An answer is whole when every one of its
// values is finite; a part of an answer (the azimuths of a geodesic whose
// length did not converge) is not given on its own.
#pragma once

#include "catalogue.h"

#include <cstddef>
#include <cstdint>

namespace orvand {

// Why a point has no answer; ok when it has one. The numbers are stable:
// the Python package reports them.
enum class Verdict : unsigned char {
    ok = 0,
    not_finite = 1,      // an input that is NaN or infinite
    latitude_range = 2,  // a latitude beyond 90 degrees north or south
    no_zone = 3,         // an easting without a zone prefix 1 to 60
    no_result = 4,       // the formulas give no finite answer for this point
};

// The reason as the messages put it after the value ("latitude 95 is beyond
// 90 degrees"); the text of no_result is general, a front end may say more.
const char *verdict_reason(Verdict v) noexcept;

// The Gauss-Kruger zones: 1 (0 to 6 degrees east) to 60.
inline constexpr std::int32_t first_zone = 1;
inline constexpr std::int32_t last_zone = 60;
constexpr bool zone_in_range(std::int32_t zone) noexcept { return zone >= first_zone && zone <= last_zone; }

// |lat| <= 90 degrees; false for NaN.
bool latitude_in_range(double lat) noexcept;
// The easting's millions figure is a zone 1 to 60; false for NaN.
bool easting_has_zone(double y) noexcept;

// The verdict on the first coordinates of a point, as the tool reads them:
// a latitude and a longitude (degrees); any finite value.
Verdict check_latitude_longitude(double lat, double lon) noexcept;
Verdict check_finite(double v) noexcept;
// The verdict on a whole point in a system of the kind.
Verdict check_point(SystemKind kind, const Triple &p) noexcept;

// The verdict on an answer of n values: ok if all are finite; else every
// value is set to NaN and the verdict is no_result.
Verdict whole_answer(double *values, std::size_t n) noexcept;

}  // namespace orvand
