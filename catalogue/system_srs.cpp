// The EPSG codes of the catalogue's systems, each checked against the EPSG
// dataset that PROJ ships (proj.db): the code's datum is the system's datum,
// and for the Gauss-Kruger codes the zone's central meridian and a false
// easting with the zone number in the millions, as the catalogue writes
// eastings. Geodetic systems take the 2D geographic code, which is what GIS
// files carry; their heights are ellipsoidal heights of the same datum.

#include "catalogue/system_srs.h"
#include "catalogue/epsg.h"
#include "catalogue/paths.h"
#include "catalogue/systems.h"
#include "catalogue/user_systems.h"
#include "catalogue/zones.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <string_view>
#include <vector>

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

// The datum's default path to WGS 84 as one similarity, in the form of the
// position-vector set (WKT's TOWGS84). The steps are applied as a conversion
// applies them (apply_similarities) to the origin and to three points 10^6 m
// out on the axes: the origin's image is the translation, and the images'
// differences from it, over 10^6, are the columns of the composite matrix
// (10^6 m keeps the rounding of the differences near 10^-16 of a column). A
// single step gives its own seven values back to round-off; a chain of two
// or three (SK-42 through PZ-90, GSK-2011 through PZ-90.11) gives the
// product of its small-angle matrices, whose second-order terms (rotations
// of a few seconds of arc, squared, times the Earth's radius) stay under
// 0.1 mm. The matrix s (I + W) of the coordinate frame is read as
//   s = its trace / 3,
//   rx = (m[1][2] - m[2][1]) / 2s, ry = (m[2][0] - m[0][2]) / 2s,
//   rz = (m[0][1] - m[1][0]) / 2s,
// and the position vector's rotations are those negated.
std::optional<std::array<double, 7>> tie_to_wgs84(const SystemInfo &system) {
    if (std::strcmp(system.datum, "WGS84") == 0) return std::nullopt;
    const SystemInfo *wgs84 = find_system("WGS84");
    if (!wgs84) return std::nullopt;
    const std::vector<Path> ways = paths(system, *wgs84);
    if (ways.empty()) return std::nullopt;
    std::vector<SimilarityStep> steps;
    for (const PathStep &step : ways.front().steps)
        steps.push_back({similarity_of(step.set->params, step.set->convention), step.reverse});
    constexpr real out = 1e6;
    const Cartesian t = apply_similarities(steps, {0, 0, 0});
    const Cartesian cx = apply_similarities(steps, {out, 0, 0});
    const Cartesian cy = apply_similarities(steps, {0, out, 0});
    const Cartesian cz = apply_similarities(steps, {0, 0, out});
    // m[row][column]: column j is the image of axis j.
    const real m[3][3] = {{(cx.x - t.x) / out, (cy.x - t.x) / out, (cz.x - t.x) / out},
                          {(cx.y - t.y) / out, (cy.y - t.y) / out, (cz.y - t.y) / out},
                          {(cx.z - t.z) / out, (cy.z - t.z) / out, (cz.z - t.z) / out}};
    const real scale = (m[0][0] + m[1][1] + m[2][2]) / 3;
    const real rx = (m[1][2] - m[2][1]) / (2 * scale);
    const real ry = (m[2][0] - m[0][2]) / (2 * scale);
    const real rz = (m[0][1] - m[1][0]) / (2 * scale);
    const real arcsec = 180 / std::numbers::pi_v<real> * 3600;
    // To 1e-9 of each unit (a nanometre; 3e-8 mm of rotation at the Earth's
    // radius), so that a published set reads as published rather than with
    // the round-off of the matrix (0.35000000000000037), and without -0.
    const auto clean = [](real v) { return std::round(static_cast<double>(v) * 1e9) / 1e9 + 0.0; };
    return std::array<double, 7>{clean(t.x),          clean(t.y),          clean(t.z),
                                 clean(-rx * arcsec), clean(-ry * arcsec), clean(-rz * arcsec),
                                 clean((scale - 1) * 1e6)};
}

// The tie as PROJ's +towgs84, with a space before it; empty without one.
std::string towgs84_text(const std::optional<std::array<double, 7>> &tie) {
    if (!tie) return {};
    std::string text = " +towgs84=";
    for (std::size_t i = 0; i < tie->size(); ++i) {
        if (i) text += ',';
        text += shortest((*tie)[i]);
    }
    return text;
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
    SystemSrs def;
    for (const EpsgSystem &e : epsg_systems()) {
        if (e.kind != wanted || std::strcmp(e.datum, system.datum) != 0) continue;
        if (!projection ||
            (std::abs(p.lat0 - e.lat0) < 1e-9 && std::abs(std::remainder(p.lon0 - e.lon0, 360.0)) < 1e-9 &&
             p.k0 == e.k0 && std::abs(p.false_easting - e.false_easting) < 1e-6 &&
             std::abs(p.false_northing - e.false_northing) < 1e-6)) {
            def.epsg = e.code;
            break;
        }
    }
    def.towgs84 = tie_to_wgs84(system);
    // SK-42 and SK-95: PROJ takes GOST R 51794-2008's sets (EPSG 5044,
    // 5043) for their codes, as the catalogue does. PROJ has other sets for
    // the PZ-90 family and GSK-2011 (or a null one), and the ITRFs are time-
    // dependent in its database; a test compares PROJ's choice with the tie
    // for every datum that has a code.
    def.code_carries_tie = def.epsg != 0 && (!def.towgs84 || std::strcmp(system.datum, "SK42") == 0 ||
                                             std::strcmp(system.datum, "SK95") == 0);
    const std::string datum = ellipsoid_parameters(system) + towgs84_text(def.towgs84);
    switch (system.kind) {
        case SystemKind::geodetic: def.proj = "+proj=longlat " + datum + " +no_defs"; break;
        case SystemKind::geocentric: def.proj = "+proj=geocent " + datum + " +units=m +no_defs"; break;
        case SystemKind::gauss_kruger: {
            // Zone n spans 6(n-1) to 6n degrees east; zones 31 to 60 lie past
            // 180 degrees, written as west longitudes.
            const int lon0 = *zone <= 30 ? 6 * *zone - 3 : 6 * *zone - 3 - 360;
            def.proj = "+proj=tmerc +lat_0=0 +lon_0=" + std::to_string(lon0) + " +k=1 +x_0=" + std::to_string(*zone) +
                       "500000 +y_0=0 " + datum + " +units=m +no_defs";
            break;
        }
        case SystemKind::projected: {
            // The zone's parameters, the central meridian in [-180, 180].
            const auto text = [](real v) { return shortest(static_cast<double>(v)); };
            const real lon0 = p.lon0 > 180 ? p.lon0 - 360 : p.lon0;
            def.proj = "+proj=tmerc +lat_0=" + text(p.lat0) + " +lon_0=" + text(lon0) + " +k=" + text(p.k0) +
                       " +x_0=" + text(p.false_easting) + " +y_0=" + text(p.false_northing) + " " + datum +
                       " +units=m +no_defs";
            break;
        }
    }
    return def;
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
