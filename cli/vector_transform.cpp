#include "vector_transform.h"

#include <cmath>

namespace orvand::cli {

int ConversionTransform::Transform(int count, double *x, double *y, double *z, double *, int *success) {
    const SystemKind from = conversion_.from().kind, to = conversion_.to().kind;
    int good = 0;
    for (int i = 0; i < count; ++i) {
        const double h = z ? z[i] : 0.0;
        const Triple in = from == SystemKind::geocentric ? Triple{x[i], y[i], h} : Triple{y[i], x[i], h};
        // What a line of text could not hold is refused as there: a
        // latitude beyond 90 degrees, an easting without its zone.
        const char *refused = nullptr;
        if (from == SystemKind::geodetic && !(std::fabs(in.a) <= 90))
            refused = "a latitude beyond 90 degrees";
        else if (from == SystemKind::gauss_kruger && !(std::trunc(in.b / 1e6) >= 1 && std::trunc(in.b / 1e6) <= 60))
            refused = "an easting without a zone prefix (the zone 1 to 60 in its millions)";
        const Triple out = refused ? Triple{NAN, NAN, NAN} : conversion_.apply(in);
        const bool finite = std::isfinite(out.a) && std::isfinite(out.b) && std::isfinite(out.c);
        if (success) success[i] = finite;
        if (!finite) {
            if (why_.empty())
                why_ = refused ? std::string("a vertex has ") + refused
                               : "a vertex has no finite result from " + std::string(conversion_.from().name) + " to " +
                                     conversion_.to().name + " (a point outside the domain of the formulas)";
            continue;
        }
        ++good;
        if (to == SystemKind::geocentric) {
            x[i] = static_cast<double>(out.a);
            y[i] = static_cast<double>(out.b);
        } else {
            x[i] = static_cast<double>(out.b);
            y[i] = static_cast<double>(out.a);
        }
        if (z) z[i] = static_cast<double>(out.c);
    }
    return good > 0 || count == 0;
}

}  // namespace orvand::cli
