// Zones of the transverse Mercator families: their parameters, the zone of
// a point, the zones of a conversion, and the projections of a family.

#include "catalogue/zones.h"
#include "catalogue/systems.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace orvand::catalogue {
namespace {

// A longitude brought round the globe into [0, 360); one in that range
// stays as it is, bit for bit.
real around_the_globe(real lon) noexcept {
    if (lon >= 0 && lon < 360) return lon;
    const real r = lon - 360 * std::floor(lon / 360);
    return r >= 360 ? 0 : r;
}

// The zone in an easting's millions, truncated toward zero (as the GOST
// inverse reads it), or -1 for an easting below zero or beyond any zone.
std::int64_t millions_of(real y) noexcept { return y >= 0 && y < 1e9 ? trunc_to_int64(y / 1000000) : -1; }

// Within this distance of its zone's central meridian (400 km: 3 degrees are
// at most 334 km) an easting of a Gauss-Kruger system with the GOST series
// may be read by their inverse; that series' error grows fast beyond its
// zone, so a point found outside the zone is read by Krueger's instead.
constexpr real gost_inverse_reach = 400000;

// The point lies in the hemisphere centred on the zone's central meridian
// (and on this side of the pole): the part of the globe the zone's
// transverse Mercator serves. The far hemisphere maps to northings beyond
// the quarter meridian, which read back as latitudes past the pole.
bool in_zone_hemisphere(real lat, real lon, real lon0) noexcept {
    if (!(std::abs(lat) <= 90)) return false;
    const real d = std::abs(lon - lon0);
    return std::abs(d - 360 * std::floor(d / 360 + real(0.5))) <= 90;
}

}  // namespace

TransverseMercatorParameters zone_parameters(const ZoneFamily &family, const Ellipsoid &ellipsoid, int zone) noexcept {
    TransverseMercatorParameters p;
    p.a = ellipsoid.a;
    p.f = ellipsoid.f;
    p.k0 = family.k0;
    p.lat0 = family.lat0;
    p.lon0 = family.first_lon0 + family.width * (zone - family.first_zone);
    p.false_easting = family.false_easting + (family.prefix ? 1000000.0 * zone : 0.0);
    p.false_northing = family.false_northing;
    return p;
}

std::optional<int> zone_of_longitude(const ZoneFamily &family, real lon) noexcept {
    if (!std::isfinite(lon)) return std::nullopt;
    if (family.first_zone == family.last_zone) return family.first_zone;
    real d = lon - (family.first_lon0 - family.width / 2);  // from the western edge of the first zone
    if (family.global) {
        d -= 360 * std::floor(d / 360);
        if (d >= 360) d = 0;
    }
    if (d < 0) return std::nullopt;
    const real n = family.first_zone + std::floor(d / family.width);
    if (n > family.last_zone) return std::nullopt;
    return static_cast<int>(n);
}

std::optional<int> zone_of_easting(const ZoneFamily &family, real y) noexcept {
    if (!family.prefix) return std::nullopt;
    const std::int64_t n = millions_of(y);
    if (n < family.first_zone || n > family.last_zone) return std::nullopt;
    return static_cast<int>(n);
}

void check_zone(const SystemInfo &system, std::optional<std::int32_t> zone, const char *end,
                const char *zone_option) {
    const ZoneFamily *f = system.zones;
    if (!zone) {
        if (f && !f->prefix && f->first_zone != f->last_zone) {
            std::string message = std::string(system.name) + " needs a zone: its eastings carry no zone number";
            if (zone_option) message.append(" (").append(zone_option).append("N)");
            throw std::invalid_argument(message);
        }
        return;
    }
    if (!f)
        throw std::invalid_argument(std::string("a zone applies only to a projected ") + end + ", not to " +
                                    system.name);
    if (*zone < f->first_zone || *zone > f->last_zone)
        throw std::invalid_argument(std::string("the zone of ") + system.name + " must be " +
                                    std::to_string(f->first_zone) + " to " + std::to_string(f->last_zone));
}

ZoneChoice choose_zones(const SystemChoice &from, const SystemChoice &to, ZoneChoice given,
                        const ZoneSpelling &spelling) {
    bool moved = false;
    if (given.zone && !to.system->zones && from.system->zones && !given.from_zone) {
        given.from_zone = std::exchange(given.zone, {});
        moved = true;
    }
    const auto agree = [](std::optional<std::int32_t> &zone, const SystemChoice &c, const char *option) {
        if (zone && *zone != *c.zone)
            throw std::invalid_argument(std::string(option) + std::to_string(*zone) + " contradicts EPSG " +
                                        std::to_string(c.epsg) + ", zone " + std::to_string(*c.zone));
        zone = c.zone;
    };
    if (to.zone) agree(given.zone, to, spelling.zone);
    if (from.zone && !from.system->zones->prefix)
        agree(given.from_zone, from, moved ? spelling.zone : spelling.from_zone);
    if (from.zone && from.system->zones->prefix && !given.from_zone) given.from_declared = from.zone;
    return given;
}

ZoneChoice reversed_zones(const SystemInfo &to, const ZoneChoice &chosen) {
    ZoneChoice back;
    back.zone = chosen.from_zone;
    if (to.zones && !to.zones->prefix) back.from_zone = chosen.zone;
    return back;
}

PreparedZones::PreparedZones(const SystemInfo &system, std::optional<std::int32_t> zone,
                             std::optional<std::int32_t> declared)
    : family_(system.zones), zone_(zone), declared_(zone ? std::nullopt : declared) {
    const Ellipsoid &e = system_ellipsoid(system);
    for (int n = family_->first_zone; n <= family_->last_zone; ++n)
        projections_.emplace_back(zone_parameters(*family_, e, n));
}

PointFault PreparedZones::forward(real lat, real lon, PlanePoint &out) const noexcept {
    const ZoneFamily &f = *family_;
    if (!std::isfinite(lat) || !std::isfinite(lon)) return PointFault::not_finite;
    int n = 0;
    if (f.gost_in_zone) {
        // The exports' zone of the longitude in [0, 360): zones 1 to 60 (61
        // only where 6 + lon rounds up to 366 just below 360).
        const real lon360 = around_the_globe(lon);
        const int own = std::min(gauss_kruger_zone_of(lon360), 60);
        n = zone_ ? *zone_ : own;
        if (!in_zone_hemisphere(lat, lon, zone(n).parameters().lon0)) return PointFault::beyond_projection;
        out = n == own ? gauss_kruger_forward_in(lat, lon360, own) : zone(n).forward(lat, lon);
    } else {
        const std::optional<int> own = zone_of_longitude(f, lon);
        if (!zone_ && !own) return PointFault::no_zone_for_longitude;
        n = zone_ ? *zone_ : *own;
        if (!in_zone_hemisphere(lat, lon, zone(n).parameters().lon0)) return PointFault::beyond_projection;
        out = zone(n).forward(lat, lon);
    }
    if (std::isnan(out.x) || std::isnan(out.y)) return PointFault::beyond_projection;
    if (f.prefix && millions_of(out.y) != n) return PointFault::beyond_zone_prefix;
    return PointFault::none;
}

PointFault PreparedZones::inverse(real x, real y, LatLon &out) const noexcept {
    const ZoneFamily &f = *family_;
    int n = f.first_zone;
    if (zone_) {
        n = *zone_;
        if (f.prefix) y += 1000000.0 * n;
    } else if (f.prefix) {
        const std::optional<int> z = zone_of_easting(f, y);
        if (!z || (declared_ && *z != *declared_)) return PointFault::no_zone_in_easting;
        n = *z;
    }
    const TransverseMercatorParameters &p = zone(n).parameters();
    if (f.gost_in_zone && std::abs(y - p.false_easting) <= gost_inverse_reach) {
        // The GOST inverse reads the zone from the prefix; its result is
        // taken where it falls inside the zone, 6n - 6 to 6n degrees.
        const LatLon g = gauss_kruger_inverse(x, y);
        if (std::abs(g.lon - (6.0 * n - 3)) <= 3) {
            if (!std::isfinite(g.lat) || !std::isfinite(g.lon)) return PointFault::not_finite;
            if (!in_zone_hemisphere(g.lat, g.lon, p.lon0)) return PointFault::beyond_projection;
            out = g;
            return PointFault::none;
        }
    }
    out = zone(n).inverse(x, y);
    if (std::isnan(out.lat)) return PointFault::beyond_projection;
    if (!in_zone_hemisphere(out.lat, out.lon, p.lon0)) {
        out = {nan, nan};
        return PointFault::beyond_projection;
    }
    return PointFault::none;
}

}  // namespace orvand::catalogue
