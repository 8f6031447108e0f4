#include "checks.h"

#include <cmath>
#include <limits>

namespace orvand {

const char *verdict_reason(Verdict v) noexcept {
    switch (v) {
        case Verdict::ok: return "is accepted";
        case Verdict::not_finite: return "is not a finite number";
        case Verdict::latitude_range: return "is beyond 90 degrees";
        case Verdict::no_zone: return "has no zone prefix (the zone 1 to 60 in its millions)";
        case Verdict::no_result: return "has no finite result (a point outside the domain of the formulas)";
    }
    return "cannot be computed";
}

bool latitude_in_range(double lat) noexcept { return std::fabs(lat) <= 90; }

bool easting_has_zone(double y) noexcept {
    // The millions figure, truncated toward zero as the tool has always read
    // it: 1e6 to 60999999.9... metres.
    const double zone = std::trunc(y / 1e6);
    return zone >= first_zone && zone <= last_zone;
}

Verdict check_finite(double v) noexcept { return std::isfinite(v) ? Verdict::ok : Verdict::not_finite; }

Verdict check_latitude_longitude(double lat, double lon) noexcept {
    if (!std::isfinite(lat) || !std::isfinite(lon)) return Verdict::not_finite;
    return latitude_in_range(lat) ? Verdict::ok : Verdict::latitude_range;
}

Verdict check_point(SystemKind kind, const Triple &p) noexcept {
    if (!std::isfinite(p.a) || !std::isfinite(p.b) || !std::isfinite(p.c)) return Verdict::not_finite;
    switch (kind) {
        case SystemKind::geodetic: return latitude_in_range(p.a) ? Verdict::ok : Verdict::latitude_range;
        case SystemKind::gauss_kruger: return easting_has_zone(p.b) ? Verdict::ok : Verdict::no_zone;
        case SystemKind::geocentric: return Verdict::ok;
    }
    return Verdict::ok;
}

Verdict whole_answer(double *values, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(values[i])) {
            for (std::size_t j = 0; j < n; ++j) values[j] = std::numeric_limits<double>::quiet_NaN();
            return Verdict::no_result;
        }
    }
    return Verdict::ok;
}

}  // namespace orvand
