/*
 * Turns a user's request into a prepared Conversion, describes it for --verbose, and converts
 * single points with a verdict. prepare and reversed both call choose_zones on the same request,
 * so the forward and backward zones come from one choice. convert checks a point before applying
 * the conversion and reports every outcome as a verdict instead of throwing.
 */
#include "door/conversions.h"

#include "catalogue/names.h"

#include <limits>

namespace orvand::door {

using catalogue::ConversionOptions, catalogue::ConversionOutcome, catalogue::SystemKind, catalogue::check_point,
    catalogue::choose_zones, catalogue::datum_method_info, catalogue::reversed_zones, catalogue::verdict_of,
    catalogue::verdict_reason;

Conversion prepare(const ConversionRequest &request, const ZoneSpelling &spelling) {
    ConversionOptions options;
    options.method = request.method;
    options.edition = request.edition;
    options.path = request.path;
    // choose_zones runs outside the try below, so its zone errors reach the caller as plain
    // std::invalid_argument.
    const ZoneChoice zones = choose_zones(request.from, request.to, request.zones, spelling);
    options.zone = zones.zone;
    options.from_zone = zones.from_zone;
    options.from_declared_zone = zones.from_declared;
    try {
        return Conversion(*request.from.system, *request.to.system, options);
    } catch (const std::invalid_argument &e) {
        // The catalogue's refusals of the pair become ConversionError, so callers can tell them
        // apart from zone errors.
        throw ConversionError(e.what());
    }
}

ZoneChoice reversed(const ConversionRequest &request, const ZoneSpelling &spelling) {
    return reversed_zones(*request.to.system, choose_zones(request.from, request.to, request.zones, spelling));
}

std::string summary(const Conversion &conversion, std::size_t path) {
    return std::string(conversion.from().name) + " to " + conversion.to().name + ", " +
           datum_method_info(conversion.method()).name + ", path " + std::to_string(path) + ": " +
           catalogue::describe(conversion.path());
}

ConvertedPoint convert(const Conversion &conversion, const Triple &in) noexcept {
    // A Gauss-Kruger easting carries its zone, unless the source's zone is
    // given: then it is read without it, as any other family's.
    SystemKind kind = conversion.from().kind;
    // With the source zone given, a Gauss-Kruger point is checked as a plain projected one, so an
    // easting without its zone prefix is not refused as no_zone.
    if (kind == SystemKind::gauss_kruger && conversion.source_zone_given()) kind = SystemKind::projected;
    const Verdict checked = check_point(kind, in);
    if (checked != Verdict::ok) {
        constexpr real nan = std::numeric_limits<real>::quiet_NaN();
        return {{nan, nan, nan}, checked};
    }
    const ConversionOutcome out = conversion.apply_checked(in);
    return {out.point, verdict_of(out.fault)};
}

std::string vertex_reason(Verdict verdict) {
    switch (verdict) {
        case Verdict::ok: return "";
        case Verdict::latitude_range: return "a vertex has a latitude beyond 90 degrees";
        case Verdict::no_zone:
            return "a vertex has an easting without a zone prefix (the zone 1 to 60 in its millions)";
        // not_finite and no_result put the catalogue's reason after a prefix of their own; any
        // other verdict falls through to the general sentence below.
        case Verdict::not_finite: return std::string("a vertex has a coordinate that ") + verdict_reason(verdict);
        case Verdict::no_result: return std::string("a vertex ") + verdict_reason(verdict);
        default: break;
    }
    return std::string("a vertex cannot be converted: ") + verdict_reason(verdict);
}

}  // namespace orvand::door
