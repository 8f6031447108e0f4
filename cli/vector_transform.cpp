/*
 * Implements GDAL's per-batch Transform by sending each vertex through door::convert, the same
 * check and conversion a line of text gets. File order (x = longitude or easting, y = latitude or
 * northing) is swapped into the Conversion's latitude-first order on the way in and back on the
 * way out; geocentric X, Y, Z keep their order.
 */
#include "cli/vector_transform.h"

#include "door/conversions.h"

namespace orvand::cli {

using catalogue::SystemKind, catalogue::Triple, catalogue::Verdict;

int ConversionTransform::Transform(int count, double *x, double *y, double *z, double *, int *success) {
    const SystemKind from = conversion_.from().kind, to = conversion_.to().kind;
    int good = 0;
    for (int i = 0; i < count; ++i) {
        const double h = z ? z[i] : 0.0;
        // Geocentric triples go in as X, Y, Z; every other kind takes latitude or northing first,
        // so y fills a and x fills b.
        const Triple in = from == SystemKind::geocentric ? Triple{x[i], y[i], h} : Triple{y[i], x[i], h};
        // Checked and converted as a line of text is: a latitude beyond 90
        // degrees or an easting without its zone is refused as there.
        const door::ConvertedPoint converted = door::convert(conversion_, in);
        const Triple &out = converted.point;
        const bool finite = converted.verdict == Verdict::ok;
        if (success) success[i] = finite;
        if (!finite) {
            // Only the first failure's reason is kept until reset(), so why() names the earliest
            // refused vertex.
            if (why_.empty()) why_ = door::vertex_reason(converted.verdict);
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
    // Nonzero when at least one vertex converted or the batch was empty; three vertices all
    // refused return 0, each also marked 0 in success.
    return good > 0 || count == 0;
}

}  // namespace orvand::cli
