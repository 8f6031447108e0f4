// The EPSG codes of the catalogue's systems, each checked against the EPSG
// dataset that PROJ ships (proj.db): the code's datum is the system's datum,
// and for the Gauss-Kruger codes the zone's central meridian and a false
// easting with the zone number in the millions, as the catalogue writes
// eastings. Geodetic systems take the 2D geographic code, which is what GIS
// files carry; their heights are ellipsoidal heights of the same datum.

#include "catalogue/system_srs.h"
#include "catalogue/epsg.h"
#include "catalogue/systems.h"
#include "catalogue/user_systems.h"
#include "catalogue/zones.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace orvand::catalogue {
namespace {

// The shortest decimal text that reads back as the same double.
std::string shortest(double v) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// The ellipsoid in PROJ's terms, from the library's table: semi-major axis
// and inverse flattening.
std::string ellipsoid_parameters(const SystemInfo &system) {
    const EllipsoidInfo &e = ellipsoid_of(system);
    return "+a=" + shortest(e.a) + " +rf=" + shortest(1 / e.f);
}

}  // namespace

SystemSrs srs_for(const SystemInfo &system, std::optional<int> zone) {
    if (system.kind == SystemKind::gauss_kruger && (!zone || *zone < 1 || *zone > 60))
        throw std::invalid_argument(std::string("a Gauss-Kruger zone 1 to 60 is needed for ") + system.name);
    if (system.kind == SystemKind::projected) {
        const ZoneFamily &f = *system.zones;
        if (!zone && f.first_zone == f.last_zone) zone = f.first_zone;
        if (!zone || *zone < f.first_zone || *zone > f.last_zone)
            throw std::invalid_argument("a zone " + std::to_string(f.first_zone) + " to " +
                                        std::to_string(f.last_zone) + " is needed for " + system.name);
    }
    // The code from the EPSG table: the geographic 2D or geocentric system of
    // the datum, or the projected system of the zone's parameters.
    const EpsgKind wanted = system.kind == SystemKind::geodetic     ? EpsgKind::geographic_2d
                            : system.kind == SystemKind::geocentric ? EpsgKind::geocentric
                                                                    : EpsgKind::projected;
    const bool projection = wanted == EpsgKind::projected;
    const TransverseMercatorParameters p =
        projection ? zone_parameters(*system.zones, system_ellipsoid(system), *zone) : TransverseMercatorParameters{};
    for (const EpsgSystem &e : epsg_systems()) {
        if (e.kind != wanted || std::strcmp(e.datum, system.datum) != 0) continue;
        if (!projection ||
            (std::abs(p.lat0 - e.lat0) < 1e-9 && std::abs(std::remainder(p.lon0 - e.lon0, 360.0)) < 1e-9 &&
             p.k0 == e.k0 && std::abs(p.false_easting - e.false_easting) < 1e-6 &&
             std::abs(p.false_northing - e.false_northing) < 1e-6))
            return {e.code, {}};
    }
    const std::string ellipsoid = ellipsoid_parameters(system);
    switch (system.kind) {
        case SystemKind::geodetic: return {0, "+proj=longlat " + ellipsoid + " +no_defs"};
        case SystemKind::geocentric: return {0, "+proj=geocent " + ellipsoid + " +units=m +no_defs"};
        case SystemKind::gauss_kruger: {
            // Zone n spans 6(n-1) to 6n degrees east; zones 31 to 60 lie past
            // 180 degrees, written as west longitudes.
            const int lon0 = *zone <= 30 ? 6 * *zone - 3 : 6 * *zone - 3 - 360;
            return {0, "+proj=tmerc +lat_0=0 +lon_0=" + std::to_string(lon0) + " +k=1 +x_0=" + std::to_string(*zone) +
                           "500000 +y_0=0 " + ellipsoid + " +units=m +no_defs"};
        }
        case SystemKind::projected: {
            // No EPSG code: the parameters, the central meridian in [-180, 180].
            const auto text = [](real v) { return shortest(static_cast<double>(v)); };
            const real lon0 = p.lon0 > 180 ? p.lon0 - 360 : p.lon0;
            return {0, "+proj=tmerc +lat_0=" + text(p.lat0) + " +lon_0=" + text(lon0) + " +k=" + text(p.k0) +
                           " +x_0=" + text(p.false_easting) + " +y_0=" + text(p.false_northing) + " " + ellipsoid +
                           " +units=m +no_defs"};
        }
    }
    return {};
}

std::optional<SystemAndZone> system_for_epsg(int code) noexcept {
    // The catalogue resolves every code of the EPSG table: the geodetic and
    // geocentric systems of its datums and the zones of its families; a
    // projection of no family becomes a system of its own, as where a user
    // names the code.
    try {
        const SystemChoice c = resolve_or_register_system("EPSG:" + std::to_string(code));
        return SystemAndZone{c.system, c.zone};
    } catch (const std::exception &) {  // a code that the table lacks
    }
    return std::nullopt;
}

}  // namespace orvand::catalogue
