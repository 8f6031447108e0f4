#include "catalogue/checks.h"

namespace orvand::catalogue {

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

}  // namespace orvand::catalogue
