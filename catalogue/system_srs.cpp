// The EPSG codes of the catalogue's systems, each checked against the EPSG
// dataset that PROJ ships (proj.db): the code's datum is the system's datum,
// and for the Gauss-Kruger codes the zone's central meridian and a false
// easting with the zone number in the millions, as the catalogue writes
// eastings. Geodetic systems take the 2D geographic code, which is what GIS
// files carry; their heights are ellipsoidal heights of the same datum.

#include "system_srs.h"
#include "epsg.h"
#include "lookup.h"
#include "user_systems.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace orvand {
namespace {

struct SystemCode {
    const char *system;         // a name of systems()
    int epsg;                   // the code; for a Gauss-Kruger family the code of zone 0
    int first_zone, last_zone;  // the zones EPSG numbers, for a Gauss-Kruger family
};

constexpr std::array<SystemCode, 17> code_table = {{
    {"SK42", 4284, 0, 0},          // Pulkovo 1942
    {"SK95", 4200, 0, 0},          // Pulkovo 1995
    {"PZ90", 4740, 0, 0},          // PZ-90
    {"WGS84", 4326, 0, 0},         // WGS 84
    {"ITRF93", 8993, 0, 0},        // ITRF93
    {"PZ90.02", 9474, 0, 0},       // PZ-90.02
    {"PZ90.11", 9475, 0, 0},       // PZ-90.11
    {"GSK2011", 7683, 0, 0},       // GSK-2011
    {"ITRF2008", 8999, 0, 0},      // ITRF2008
    {"SK42-GK", 28400, 2, 32},     // Pulkovo 1942 / Gauss-Kruger zone 2 to 32: 28402 to 28432
    {"SK95-GK", 20000, 4, 32},     // Pulkovo 1995 / Gauss-Kruger zone 4 to 32: 20004 to 20032
    {"PZ90-XYZ", 4922, 0, 0},      // PZ-90 (geocentric)
    {"WGS84-XYZ", 4978, 0, 0},     // WGS 84 (geocentric)
    {"PZ90.02-XYZ", 7677, 0, 0},   // PZ-90.02 (geocentric)
    {"PZ90.11-XYZ", 7679, 0, 0},   // PZ-90.11 (geocentric)
    {"GSK2011-XYZ", 7681, 0, 0},   // GSK-2011 (geocentric)
    {"ITRF2008-XYZ", 5332, 0, 0},  // ITRF2008 (geocentric)
}};

const SystemCode *code_of(const SystemInfo &system) noexcept {
    for (const SystemCode &c : code_table)
        if (std::strcmp(c.system, system.name) == 0) return &c;
    return nullptr;
}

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
    const SystemCode *c = code_of(system);
    if (c && system.kind != SystemKind::gauss_kruger) return {c->epsg, {}};
    if (c && *zone >= c->first_zone && *zone <= c->last_zone) return {c->epsg + *zone, {}};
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
            // The zone's EPSG code where the table has a system of the same
            // datum and projection; else its parameters, the central
            // meridian in [-180, 180].
            const TransverseMercatorParameters p = zone_parameters(*system.zones, system_ellipsoid(system), *zone);
            for (const EpsgSystem &e : epsg_systems()) {
                if (e.kind == EpsgKind::projected && std::strcmp(e.datum, system.datum) == 0 &&
                    std::abs(p.lat0 - e.lat0) < 1e-9 && std::abs(std::remainder(p.lon0 - e.lon0, 360.0)) < 1e-9 &&
                    p.k0 == e.k0 && std::abs(p.false_easting - e.false_easting) < 1e-6 &&
                    std::abs(p.false_northing - e.false_northing) < 1e-6)
                    return {e.code, {}};
            }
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
    for (const SystemCode &c : code_table) {
        const SystemInfo *s = find_system(c.system);
        if (!s) continue;
        if (s->kind != SystemKind::gauss_kruger) {
            if (code == c.epsg) return SystemAndZone{s, {}};
        } else if (code >= c.epsg + c.first_zone && code <= c.epsg + c.last_zone) {
            return SystemAndZone{s, code - c.epsg};
        }
    }
    // Every other code of the EPSG table: the zone families (UTM, the
    // three-degree and CM zones, GSK-2011's, CS63) and their geodetic systems.
    try {
        if (const std::optional<SystemChoice> c = find_system_choice("EPSG:" + std::to_string(code)))
            return SystemAndZone{c->system, c->zone};
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

}  // namespace orvand
