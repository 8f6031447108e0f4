// Converting points as every front end does: a request made into a prepared
// Conversion (the zones chosen from the options and the systems' EPSG codes,
// the options checked), the line that --verbose prints, and one point
// through the checks and the conversion, with the verdict when it has no
// result.
#pragma once

#include "catalogue/checks.h"
#include "catalogue/conversion.h"
#include "catalogue/model.h"
#include "catalogue/zones.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace orvand::door {

using catalogue::Conversion, catalogue::Method, catalogue::SystemChoice, catalogue::Triple, catalogue::Verdict,
    catalogue::ZoneChoice, catalogue::ZoneSpelling;

// A conversion as a user asks for it: two systems as the catalogue resolved
// their names, the datum method, the edition of the sets and the path, and
// the zones given (the target's and the source's, as the options say them).
struct ConversionRequest {
    SystemChoice from, to;
    Method method = Method::rigorous;
    std::string edition;
    std::size_t path = 0;
    ZoneChoice zones;
};

// The prepared conversion. std::invalid_argument for zones that contradict
// a system's EPSG code or a zone outside a family (the option named as the
// front end spells it), and ConversionError for what the catalogue refuses
// of the pair (a path index beyond the paths, an unknown edition, a family
// without the zone prefix and no zone).
class ConversionError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};
Conversion prepare(const ConversionRequest &request, const ZoneSpelling &spelling);

// The zones of the way back, from the request's target to its source, that
// undo the conversion the request makes (reversed_zones of the zones it
// chooses); std::invalid_argument as prepare.
ZoneChoice reversed(const ConversionRequest &request, const ZoneSpelling &spelling);

// The conversion as --verbose describes it: "SK42 to WGS84, rigorous, path
// 0: SK42 -> PZ90 [...] -> WGS84 [...]".
std::string summary(const Conversion &conversion, std::size_t path);

// A point converted, or why not: NaN in all three coordinates unless the
// verdict is ok. The point is first checked as every reader checks it
// (check_point: finite, a latitude within 90 degrees, a Gauss-Kruger easting
// with its zone), then converted; the conversion's own reasons (a longitude
// beyond 10 radians, no zone for the point, beyond the projection's domain)
// are verdicts too.
struct ConvertedPoint {
    Triple point;
    Verdict verdict;
};
ConvertedPoint convert(const Conversion &conversion, const Triple &in) noexcept;

// Why a vertex of a vector file or a GeoDataFrame was left out, as one
// sentence: "a vertex has a latitude beyond 90 degrees"; a conversion's
// reason after "a vertex cannot be converted: ". "" for ok.
std::string vertex_reason(Verdict verdict);

}  // namespace orvand::door
