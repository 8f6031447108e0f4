/*
 * Gives each verdict its message text and its program name, and maps a conversion's PointFault
 * onto a verdict. The three functions are independent switches with no shared state. Each fault
 * has exactly one verdict. A value cast to an enum that names no enumerator falls through to the
 * return after the switch.
 */
#include "catalogue/checks.h"

namespace orvand::catalogue {

const char *verdict_reason(Verdict v) noexcept {
    switch (v) {
        case Verdict::ok: return "is accepted";
        case Verdict::not_finite: return "is not a finite number";
        case Verdict::latitude_range: return "is beyond 90 degrees";
        case Verdict::no_zone: return "has no zone prefix (the zone 1 to 60 in its millions)";
        case Verdict::no_result: return "has no finite result (a point outside the domain of the formulas)";
        case Verdict::longitude_range: return "the longitude is beyond 10 radians (572.96 degrees)";
        case Verdict::easting_zone: return "the easting's millions are no zone of the source system";
        case Verdict::longitude_zone: return "the longitude lies in none of the target system's zones";
        case Verdict::beyond_projection:
            return "the point is too far from the zone's central meridian for the transverse Mercator projection";
        case Verdict::beyond_zone_prefix: return "the easting would leave its zone's million and read back as another zone";
    }
    // Reached only for a value that names no Verdict. The switch has no default, so a compiler can
    // warn when a new verdict lacks its case.
    return "cannot be computed";
}

const char *verdict_name(Verdict v) noexcept {
    switch (v) {
        case Verdict::ok: return "ok";
        case Verdict::not_finite: return "not_finite";
        case Verdict::latitude_range: return "latitude_range";
        case Verdict::no_zone: return "no_zone";
        case Verdict::no_result: return "no_result";
        case Verdict::longitude_range: return "longitude_range";
        case Verdict::easting_zone: return "easting_zone";
        case Verdict::longitude_zone: return "longitude_zone";
        case Verdict::beyond_projection: return "beyond_projection";
        case Verdict::beyond_zone_prefix: return "beyond_zone_prefix";
    }
    // An unknown value reports the name of no_result, in line with verdict_reason's fallback of
    // "cannot be computed".
    return "no_result";
}

Verdict verdict_of(PointFault fault) noexcept {
    switch (fault) {
        case PointFault::none: return Verdict::ok;
        case PointFault::longitude_beyond_10_radians: return Verdict::longitude_range;
        case PointFault::no_zone_in_easting: return Verdict::easting_zone;
        case PointFault::no_zone_for_longitude: return Verdict::longitude_zone;
        case PointFault::beyond_projection: return Verdict::beyond_projection;
        case PointFault::beyond_zone_prefix: return Verdict::beyond_zone_prefix;
        // A non-finite result is not the same as a non-finite input. It maps to no_result, verdict
        // 4, rather than to not_finite, verdict 1, which check_point gives for the input itself.
        case PointFault::not_finite: return Verdict::no_result;
    }
    return Verdict::no_result;
}

}  // namespace orvand::catalogue
