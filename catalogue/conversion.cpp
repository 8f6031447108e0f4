// Prepared conversions: the path's sets made into similarities once, the
// zones of both ends prepared, and each point carried through either the
// rigorous transformation on geocentric coordinates or the differential
// formulas on geodetic ones.

#include "catalogue/conversion.h"
#include "catalogue/paths.h"
#include "catalogue/registry.h"
#include "catalogue/systems.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace orvand::catalogue {
namespace {

// A non-finite coordinate makes the whole point unknown.
Triple finite_or_nan(const Triple &t) noexcept {
    if (std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c)) return t;
    return {nan, nan, nan};
}

ConversionOutcome finished(const Triple &t) noexcept {
    const Triple r = finite_or_nan(t);
    return {r, std::isnan(r.a) ? PointFault::not_finite : PointFault::none};
}

ConversionOutcome failed(PointFault fault) noexcept { return {{nan, nan, nan}, fault}; }

}  // namespace

Conversion::Conversion(const SystemInfo &from, const SystemInfo &to, const ConversionOptions &options)
    : from_(&from), to_(&to), method_(options.method), zones_given_(options.zone || options.from_zone) {
    check_zone(to, options.zone, "target");
    check_zone(from, options.from_zone, "source");
    std::vector<Path> candidates = paths(from, to, options.edition);
    // A definition without a datum tie reaches only the untied systems of
    // its own ellipsoid: say what it lacks rather than count no paths.
    if (candidates.empty())
        if (const std::optional<std::string> why = no_datum_tie(from, to)) throw std::invalid_argument(*why);
    if (options.path >= candidates.size())
        throw std::invalid_argument("there are only " + std::to_string(candidates.size()) + " paths from " + from.name +
                                    " to " + to.name);
    path_ = std::move(candidates[options.path]);
    for (const PathStep &s : path_.steps)
        similarities_.push_back({similarity_of(s.set->params, s.set->convention), s.reverse});
    // The differential formulas work on rows of the ellipsoid table; a user
    // system on an ellipsoid of its own goes the rigorous way only.
    if (method_ == Method::differential) {
        bool user = is_user_ellipsoid_row(from.ellipsoid_row) || is_user_ellipsoid_row(to.ellipsoid_row);
        for (const PathStep &s : path_.steps)
            user = user || is_user_ellipsoid_row(s.set->source_row) || is_user_ellipsoid_row(s.set->target_row);
        if (user)
            throw std::invalid_argument(std::string("the differential formulas need ellipsoids of the table; ") +
                                        from.name + " -> " + to.name + " has a user's own: take the rigorous method");
    }
    if (from.zones) source_zones_.emplace(from, options.from_zone, options.from_declared_zone);
    if (to.zones) target_zones_.emplace(to, options.zone);
}

ConversionOutcome Conversion::apply_checked(const Triple &in) const noexcept {
    // PROJ's limit: a longitude beyond 10 radians is no longitude.
    if (from_->kind == SystemKind::geodetic && std::abs(in.b) * deg > 10)
        return failed(PointFault::longitude_beyond_10_radians);
    if (from_ == to_ && !zones_given_) return finished(in);
    // Without a datum step and without geocentric coordinates at either end
    // (a projection and its geodetic system) the two methods are one: the
    // point need not go through X, Y, Z and back.
    const bool geocentric = from_->kind == SystemKind::geocentric || to_->kind == SystemKind::geocentric;
    if (method_ == Method::rigorous && (geocentric || !similarities_.empty())) return apply_rigorous(in);
    return apply_differential(in);
}

PointFault Conversion::read_plane(const Triple &in, LatLon &out) const noexcept {
    return source_zones_->inverse(in.a, in.b, out);
}

ConversionOutcome Conversion::write_plane(const Geodetic &p) const noexcept {
    PlanePoint g{};
    const PointFault fault = target_zones_->forward(p.lat, p.lon, g);
    if (fault != PointFault::none) return failed(fault);
    return finished({g.x, g.y, p.h});
}

// Geocentric coordinates are the rigorous transformation's own: a point
// enters as X, Y, Z on the source datum, each step is one similarity, and
// only a geodetic or projected target needs the closed-form conversion
// back. A longitude keeps the turn of the one given (geodetic or projected
// input); from X, Y, Z it is in (-180, 180].
ConversionOutcome Conversion::apply_rigorous(const Triple &in) const noexcept {
    const Ellipsoid &source = system_ellipsoid(*from_);
    Cartesian c{};
    std::optional<real> given_lon;
    switch (from_->kind) {
        case SystemKind::geodetic:
            c = spatial_on(source, {in.a, in.b, in.c});
            given_lon = in.b;
            break;
        case SystemKind::gauss_kruger:
        case SystemKind::projected: {
            LatLon g{};
            const PointFault fault = read_plane(in, g);
            if (fault != PointFault::none) return failed(fault);
            c = spatial_on(source, {g.lat, g.lon, in.c});
            given_lon = g.lon;
            break;
        }
        case SystemKind::geocentric: c = {in.a, in.b, in.c}; break;
    }
    c = apply_similarities(similarities_, c);
    if (to_->kind == SystemKind::geocentric) return finished({c.x, c.y, c.z});
    Geodetic p = geodetic_exact(system_ellipsoid(*to_), c);
    if (given_lon) p.lon = longitude_near(p.lon, *given_lon);
    if (to_->zones) return write_plane(p);
    return finished({p.lat, p.lon, p.h});
}

// The exports' way: geodetic coordinates throughout, the differential
// formulas for each step, the GOST iteration from geocentric coordinates.
ConversionOutcome Conversion::apply_differential(const Triple &in) const noexcept {
    Geodetic p{};
    switch (from_->kind) {
        case SystemKind::geodetic: p = {in.a, in.b, in.c}; break;
        case SystemKind::gauss_kruger:
        case SystemKind::projected: {
            LatLon g{};
            const PointFault fault = read_plane(in, g);
            if (fault != PointFault::none) return failed(fault);
            p = {g.lat, g.lon, in.c};
            break;
        }
        case SystemKind::geocentric: p = geodetic_on(from_->ellipsoid_row, {in.a, in.b, in.c}); break;
    }
    for (const PathStep &s : path_.steps) p = apply_set(*s.set, s.reverse, p);
    switch (to_->kind) {
        case SystemKind::geodetic: return finished({p.lat, p.lon, p.h});
        case SystemKind::gauss_kruger:
        case SystemKind::projected: return write_plane(p);
        case SystemKind::geocentric: {
            const Cartesian c = spatial_on(to_->ellipsoid_row, p);
            return finished({c.x, c.y, c.z});
        }
    }
    return finished({p.lat, p.lon, p.h});
}

}  // namespace orvand::catalogue
