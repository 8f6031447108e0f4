#include "jobs.h"

namespace orvand::cli {
namespace {

using Q = Quantity;

// The fields of a point in a system of each kind. A Gauss-Kruger easting
// read with its zone prefix is checked for it as it is read; the other
// families' zones are checked by the conversion.
std::array<Quantity, 3> fields_of(SystemKind kind, bool prefixed_input) noexcept {
    switch (kind) {
        case SystemKind::geodetic: return {Q::latitude, Q::longitude, Q::metres};
        case SystemKind::gauss_kruger: return {Q::metres, prefixed_input ? Q::easting : Q::metres, Q::metres};
        case SystemKind::geocentric:
        case SystemKind::projected: return {Q::metres, Q::metres, Q::metres};
    }
    return {Q::metres, Q::metres, Q::metres};
}

}  // namespace

ConvertJob::ConvertJob(const Conversion &conversion) : conversion_(conversion) {
    const std::array<Quantity, 3> in = fields_of(conversion.from().kind, !conversion.source_zone_given());
    const bool geocentric = conversion.from().kind == SystemKind::geocentric;
    layout_ = {
        {in[0], in[1], in[2], Q::metres}, geocentric ? 3 : 2, !geocentric, fields_of(conversion.to().kind, false), 3,
        coordinate_names(conversion.to().kind)};
    why_ = std::string("no finite result from ") + conversion.from().name + " to " + conversion.to().name +
           " (a point outside the domain of the formulas)";
}

std::string_view ConvertJob::why_not_finite(const double *in) const noexcept {
    const PointFault fault = conversion_.apply_checked({in[0], in[1], in[2]}).fault;
    if (fault == PointFault::none || fault == PointFault::not_finite) return why_;
    return describe(fault);
}

void ConvertJob::compute(const double *in, double *out) const noexcept {
    const Triple t = conversion_.apply({in[0], in[1], in[2]});
    out[0] = static_cast<double>(t.a);
    out[1] = static_cast<double>(t.b);
    out[2] = static_cast<double>(t.c);
}

const Layout &InverseJob::layout() const noexcept {
    static const Layout layout = {{Q::latitude, Q::longitude, Q::latitude, Q::longitude},
                                  4,
                                  false,
                                  {Q::metres, Q::azimuth, Q::azimuth},
                                  3,
                                  {"s12", "azi1", "azi2"}};
    return layout;
}

void InverseJob::compute(const double *in, double *out) const noexcept {
    const InverseSolution r = vincenty_inverse(in[0], in[1], in[2], in[3], *ellipsoid_);
    out[0] = static_cast<double>(r.s12);
    out[1] = static_cast<double>(r.azi1);
    out[2] = static_cast<double>(r.azi2);
}

std::string_view InverseJob::why_not_finite() const noexcept {
    return "Vincenty's inverse problem does not converge (nearly antipodal points)";
}

const Layout &DirectJob::layout() const noexcept {
    static const Layout layout = {{Q::latitude, Q::longitude, Q::azimuth, Q::metres},
                                  4,
                                  false,
                                  {Q::latitude, Q::longitude, Q::azimuth},
                                  3,
                                  {"lat2", "lon2", "azi2"}};
    return layout;
}

void DirectJob::compute(const double *in, double *out) const noexcept {
    const DirectSolution r = vincenty_direct(in[0], in[1], in[2], in[3], *ellipsoid_);
    out[0] = static_cast<double>(r.lat2);
    out[1] = static_cast<double>(r.lon2);
    out[2] = static_cast<double>(r.azi2);
}

std::string_view DirectJob::why_not_finite() const noexcept {
    return "Vincenty's direct problem has no finite result (a distance beyond the formulas' range)";
}

DistanceJob::DistanceJob(DistanceMethod method, int ellipsoid_row)
    : method_(method), ellipsoid_(&datum_row(ellipsoid_row)) {
    const Ellipsoid &e = *ellipsoid_;
    a_ = e.a;
    e2_ = eccentricity_squared(e.f);
}

const Layout &DistanceJob::layout() const noexcept {
    static const Layout layout = {{Q::latitude, Q::longitude, Q::latitude, Q::longitude},
                                  4,
                                  false,
                                  {Q::metres, Q::metres, Q::metres},
                                  1,
                                  {"s12", "", ""}};
    return layout;
}

void DistanceJob::compute(const double *in, double *out) const noexcept {
    real s = 0;
    switch (method_) {
        case DistanceMethod::vincenty: s = vincenty_distance(in[0], in[1], in[2], in[3], *ellipsoid_); break;
        case DistanceMethod::haversine: s = haversine_distance(in[0], in[1], in[2], in[3], a_); break;
        case DistanceMethod::atan: s = great_circle_distance(in[0], in[1], in[2], in[3], a_); break;
        case DistanceMethod::euler: s = euler_distance(in[0], in[1], in[2], in[3], e2_, a_); break;
    }
    out[0] = static_cast<double>(s);
}

std::string_view DistanceJob::why_not_finite() const noexcept { return "the distance is not finite"; }

}  // namespace orvand::cli
