#include "cli/vector_srs.h"

#include "cli/vector_messages.h"

#include "catalogue/system_srs.h"
#include "catalogue/systems.h"
#include "catalogue/user_systems.h"
#include "catalogue/zones.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace orvand::cli {

using catalogue::resolve_or_register_system, catalogue::system_ellipsoid, catalogue::SystemAndZone,
    catalogue::SystemKind, catalogue::SystemSrs, catalogue::srs_for, catalogue::system_for_epsg, catalogue::systems;
using orvand::TransverseMercatorParameters;
namespace {

// The shortest decimal text that reads back as the same double.
std::string text(double v) {
    char out[32];
    return std::string(out, std::to_chars(out, out + sizeof out, v).ptr);
}

std::string describe(const OGRSpatialReference &srs) {
    std::string text = srs.GetName() ? srs.GetName() : "an unnamed system";
    const char *authority = srs.GetAuthorityName(nullptr);
    const char *code = srs.GetAuthorityCode(nullptr);
    if (authority && code) return text + " (" + authority + ":" + code + ")";
    char *proj = nullptr;
    {
        Quiet quiet;
        srs.exportToProj4(&proj);
    }
    if (proj && *proj) text += " (" + std::string(proj) + ")";
    CPLFree(proj);
    return text;
}

// A declaration by its parameters, as a file may hold a system that EPSG
// has no code for (a local MSK, a CS63 zone) or one whose code no reader
// recovers (MapInfo's CoordSys): the kind, the ellipsoid, the transverse
// Mercator's parameters and the datum's tie to WGS 84.
struct Parameters {
    SystemKind kind;  // geodetic, geocentric, or projected for any transverse Mercator
    double a, rf;
    TransverseMercatorParameters tm;
    std::optional<std::array<double, 7>> tie;  // position vector, as TOWGS84
    std::string datum;                         // the catalogue datum the declaration's own datum names, if any
};

// The catalogue datum of a declaration without a tie: the datum of the EPSG
// geographic system PROJ finds for its geographic part (MapInfo's datum
// 1001 reads as Pulkovo 1942, which PROJ matches to EPSG:4284 at 70).
std::string datum_named(const OGRSpatialReference &declared) {
    std::unique_ptr<OGRSpatialReference> geographic(declared.CloneGeogCS());
    if (!geographic) return {};
    int count = 0;
    int *confidence = nullptr;
    OGRSpatialReferenceH *matches = geographic->FindMatches(nullptr, &count, &confidence);
    // 70: equivalent but for the name. A bare ellipsoid gets 60 for every
    // datum on it (Pulkovo 1942 and 1995 alike) and names none; two
    // catalogue datums at 70 name none either.
    std::string datum;
    bool ambiguous = false;
    for (int i = 0; i < count; ++i) {
        const OGRSpatialReference *m = OGRSpatialReference::FromHandle(matches[i]);
        const char *authority = m->GetAuthorityName(nullptr);
        const char *code = m->GetAuthorityCode(nullptr);
        if (confidence[i] < 70 || !authority || !code || !EQUAL(authority, "EPSG")) continue;
        if (const std::optional<SystemAndZone> s = system_for_epsg(std::atoi(code)))
            if (s->system->kind == SystemKind::geodetic) {
                if (!datum.empty() && datum != s->system->datum) ambiguous = true;
                datum = s->system->datum;
            }
    }
    if (ambiguous) datum.clear();
    OSRFreeSRSArray(matches);
    CPLFree(confidence);
    return datum;
}

std::optional<Parameters> parameters_of(const OGRSpatialReference &declared) {
    Parameters p{};
    OGRErr e = OGRERR_NONE;
    p.a = declared.GetSemiMajor(&e);
    if (e != OGRERR_NONE) return std::nullopt;
    p.rf = declared.GetInvFlattening(&e);
    if (e != OGRERR_NONE) return std::nullopt;
    if (declared.IsGeocentric()) {
        p.kind = SystemKind::geocentric;
    } else if (declared.IsGeographic()) {
        p.kind = SystemKind::geodetic;
    } else if (declared.IsProjected()) {
        const char *method = declared.GetAttrValue("PROJECTION");
        if (!method || (!EQUAL(method, SRS_PT_TRANSVERSE_MERCATOR) && !EQUAL(method, "Gauss_Kruger")))
            return std::nullopt;
        if (std::abs(declared.GetLinearUnits() - 1) > 1e-12) return std::nullopt;
        p.kind = SystemKind::projected;
        p.tm.lat0 = declared.GetNormProjParm(SRS_PP_LATITUDE_OF_ORIGIN, 0);
        p.tm.lon0 = declared.GetNormProjParm(SRS_PP_CENTRAL_MERIDIAN, 0);
        p.tm.k0 = declared.GetNormProjParm(SRS_PP_SCALE_FACTOR, 1);
        p.tm.false_easting = declared.GetNormProjParm(SRS_PP_FALSE_EASTING, 0);
        p.tm.false_northing = declared.GetNormProjParm(SRS_PP_FALSE_NORTHING, 0);
    } else {
        return std::nullopt;
    }
    std::array<double, 7> tie{};
    if (declared.GetTOWGS84(tie.data(), 7) == OGRERR_NONE) {
        // GDAL 3.6 writes MapInfo's custom datum (9999) with the rotations
        // and the scale difference negated, and reads it back with the
        // rotations negated again but the scale difference as written: the
        // scale comes back with its sign turned. The datum's name, which
        // GDAL makes "MIF 9999,...", tells such a declaration.
        const char *datum = declared.GetAttrValue("DATUM");
        if (datum && std::strncmp(datum, "MIF 9999,", 9) == 0) tie[6] = -tie[6];
        p.tie = tie;
    } else {
        p.datum = datum_named(declared);
    }
    return p;
}

// How far a catalogue system (a zone of it) is from a declaration, in
// metres at the Earth's surface, summed over what differs: the projection's
// parameters (degrees as 111 km, the scale factor as the Earth's radius),
// the datum tie (translations in m, rotations in seconds of arc as 31 m,
// the scale difference in ppm as 6.4 m), another datum named as 1 km.
// Infinite for another kind of system or another ellipsoid; under 1e-6 m
// where the system is the one declared, to the round-off of the file's text.
struct Distance {
    double metres;
    std::string what;  // what differs most, for the message
};

Distance distance(const Parameters &d, const SystemInfo &system, std::optional<int> zone) {
    constexpr double infinite = std::numeric_limits<double>::infinity();
    const SystemKind kind = system.kind == SystemKind::gauss_kruger ? SystemKind::projected : system.kind;
    if (kind != d.kind) return {infinite, "kind"};
    const catalogue::EllipsoidInfo &e = catalogue::ellipsoid_of(system);
    if (std::abs(e.a - d.a) > 1e-3 || std::abs(1 / e.f - d.rf) > 1e-5) return {infinite, "ellipsoid"};
    double metres = 0, worst = 0;
    std::string what;
    const auto add = [&](double m, const char *name) {
        metres += m;
        if (m > worst) worst = m, what = name;
    };
    if (kind == SystemKind::projected) {
        const TransverseMercatorParameters p =
            catalogue::zone_parameters(*system.zones, system_ellipsoid(system), *zone);
        add(111e3 * std::abs(std::remainder(p.lon0 - d.tm.lon0, 360.0)), "the central meridian");
        add(111e3 * std::abs(p.lat0 - d.tm.lat0), "the latitude of origin");
        add(6.4e6 * std::abs(p.k0 - d.tm.k0), "the scale factor");
        add(std::abs(p.false_easting - d.tm.false_easting), "the false easting");
        add(std::abs(p.false_northing - d.tm.false_northing), "the false northing");
    }
    const std::optional<std::array<double, 7>> tie = srs_for(system, zone).towgs84;
    constexpr std::array<double, 7> zero{};
    if (d.tie) {
        // A tie of zeros is WGS 84's own datum.
        const std::array<double, 7> &b = tie ? *tie : zero;
        for (std::size_t i = 0; i < 7; ++i)
            add(std::abs((*d.tie)[i] - b[i]) * (i < 3 ? 1 : i < 6 ? 31 : 6.4), "the datum's tie to WGS 84");
    } else if (d.datum != system.datum) {
        // No tie: the datum PROJ names, or none (a bare ellipsoid, as MapInfo's
        // "CoordSys Earth Projection 1, 104" is WGS 84).
        const bool wgs84 = std::strcmp(system.datum, "WGS84") == 0;
        if (!(d.datum.empty() && wgs84)) add(1e3, "the datum");
    }
    return {metres, what};
}

std::string metres_text(double m) {
    char out[32];
    std::snprintf(out, sizeof out, m < 1 ? "%.2g m" : "%.1f m", m);
    return out;
}

// Every system of the catalogue and every registered one, each zone.
template <class F>
void each_system(F &&visit) {
    const auto zones_of = [&](const SystemInfo &system) {
        if (system.kind == SystemKind::geodetic || system.kind == SystemKind::geocentric)
            return visit(system, std::optional<int>());
        for (int zone = system.zones->first_zone; zone <= system.zones->last_zone; ++zone)
            visit(system, std::optional<int>(zone));
    };
    for (const SystemInfo &system : systems()) zones_of(system);
    for (const SystemInfo *system : catalogue::user_systems()) zones_of(*system);
}

// The system of the catalogue with the declaration's parameters, within
// 1e-6 m in all (the file's text rounds them); else nullopt, and the
// nearest one of the same kind and ellipsoid in `nearest`.
std::optional<SystemChoice> system_of_parameters(const Parameters &d, std::string &nearest) {
    std::optional<SystemChoice> found;
    double best = std::numeric_limits<double>::infinity();
    each_system([&](const SystemInfo &system, std::optional<int> zone) {
        if (found) return;
        const Distance far = distance(d, system, zone);
        // A family whose eastings carry the zone takes it from each easting;
        // a projection of one zone needs none.
        const bool single = system.zones && system.zones->first_zone == system.zones->last_zone;
        const bool prefix = system.zones && system.zones->prefix;
        if (far.metres <= 1e-6) {
            found = SystemChoice{&system, single || prefix ? std::nullopt : zone, 0};
            return;
        }
        if (far.metres < best) {
            best = far.metres;
            nearest = std::string(system.name) + (zone && !single ? " zone " + std::to_string(*zone) : "") +
                      " (of the same ellipsoid and kind of projection, the closest in its parameters: " + far.what +
                      " differs, " + metres_text(far.metres) + " in all at the Earth's surface)";
        }
    });
    return found;
}

// The catalogue system a file's definition names: its EPSG code, the code
// GDAL finds for it, a system of the catalogue (or a registered one) with
// the same parameters and datum, or else the system the parameters define,
// registered as their PROJ string is where a user names it, when they tie
// the datum to WGS 84. Otherwise nullopt, with the nearest system of the
// same ellipsoid and projection in `nearest` (empty if there is none).
std::optional<SystemChoice> system_declared(const OGRSpatialReference &declared, std::string &nearest) {
    Quiet quiet;
    // With the zone where the code names one (a UTM zone, a zone of a family
    // whose eastings carry no zone number).
    auto by_code = [](const OGRSpatialReference &srs) -> std::optional<SystemChoice> {
        const char *authority = srs.GetAuthorityName(nullptr);
        const char *code = srs.GetAuthorityCode(nullptr);
        if (!authority || !code || !EQUAL(authority, "EPSG")) return {};
        const int epsg = std::atoi(code);
        const std::optional<SystemAndZone> match = system_for_epsg(epsg);
        if (!match) return {};
        return SystemChoice{match->system, match->zone, epsg};
    };
    if (const std::optional<SystemChoice> s = by_code(declared)) return s;
    // The EPSG systems PROJ finds equivalent; 70 is its confidence for one
    // equivalent but for its name, as MapInfo's "unnamed" system on the
    // Pulkovo 1942 datum. One catalogue system among them is the match.
    int count = 0;
    int *confidence = nullptr;
    OGRSpatialReferenceH *matches = declared.FindMatches(nullptr, &count, &confidence);
    std::optional<SystemChoice> found;
    bool ambiguous = false;
    for (int i = 0; i < count; ++i) {
        if (confidence[i] < 70) continue;
        const std::optional<SystemChoice> s = by_code(*OGRSpatialReference::FromHandle(matches[i]));
        if (s && found && (s->system != found->system || s->zone != found->zone)) ambiguous = true;
        if (s) found = s;
    }
    OSRFreeSRSArray(matches);
    CPLFree(confidence);
    if (found && !ambiguous) return found;
    const std::optional<Parameters> d = parameters_of(declared);
    if (!d) return {};
    if (std::optional<SystemChoice> s = system_of_parameters(*d, nearest)) return s;
    if (!d->tie) return {};
    // The system the declaration defines, in the PROJ subset the catalogue
    // reads, with the tie as read (the MapInfo scale turned right).
    std::string proj = d->kind == SystemKind::geodetic ? "+proj=longlat"
                       : d->kind == SystemKind::geocentric
                           ? "+proj=geocent"
                           : "+proj=tmerc +lat_0=" + text(d->tm.lat0) + " +lon_0=" + text(d->tm.lon0) +
                                 " +k=" + text(d->tm.k0) + " +x_0=" + text(d->tm.false_easting) +
                                 " +y_0=" + text(d->tm.false_northing);
    proj += " +a=" + text(d->a) + " +rf=" + text(d->rf) + " +towgs84=";
    for (std::size_t i = 0; i < 7; ++i) {
        if (i) proj += ',';
        proj += text((*d->tie)[i]);
    }
    proj += d->kind == SystemKind::geodetic ? " +no_defs" : " +units=m +no_defs";
    try {
        return resolve_or_register_system(proj);
    } catch (const std::invalid_argument &) {  // beyond the subset (a sphere, a longitude out of range)
    }
    return {};
}

// The definition without its EPSG codes, so that a reader takes the
// parameters and the tie as they are written: PROJ, given a code, prefers
// the transformations its database has for it to a TOWGS84 beside it. The
// axes go too: GDAL's GeoPackage writer finds the code again for a
// definition that has EPSG's axes, and stores the code's own definition.
// And the datum is renamed: GDAL's GeoPackage and Shapefile readers drop
// the TOWGS84 of a datum whose name EPSG knows.
std::unique_ptr<OGRSpatialReference> without_codes(const OGRSpatialReference &srs) {
    char *wkt = nullptr;
    const char *options[] = {"FORMAT=WKT1_GDAL", nullptr};
    if (srs.exportToWkt(&wkt, options) != OGRERR_NONE) {
        CPLFree(wkt);
        return nullptr;
    }
    std::string text = wkt;
    CPLFree(wkt);
    // WKT 1's AUTHORITY["name","code"] and AXIS["name",DIRECTION] nodes
    // hold no brackets of their own: each ends at the first ']'.
    for (const char *node : {",AUTHORITY[", ",AXIS["})
        for (std::size_t at = text.find(node); at != std::string::npos; at = text.find(node, at)) {
            const std::size_t end = text.find(']', at);
            if (end == std::string::npos) return nullptr;
            text.erase(at, end + 1 - at);
        }
    const std::size_t datum = text.find("DATUM[\"");
    const std::size_t name_end = datum == std::string::npos ? datum : text.find('"', datum + 7);
    if (name_end == std::string::npos) return nullptr;
    text.insert(name_end, " tied to WGS 84");
    auto out = std::make_unique<OGRSpatialReference>();
    if (out->importFromWkt(text.c_str()) != OGRERR_NONE) return nullptr;
    return out;
}

}  // namespace

std::string prj_with_tie(const OGRSpatialReference &srs) {
    double tie[7];
    if (srs.GetTOWGS84(tie, 7) != OGRERR_NONE || srs.GetAuthorityCode(nullptr)) return {};
    char *wkt = nullptr;
    const char *options[] = {"FORMAT=WKT1_GDAL", nullptr};
    std::string text;
    if (srs.exportToWkt(&wkt, options) == OGRERR_NONE && wkt) text = wkt;
    CPLFree(wkt);
    return text;
}

std::unique_ptr<OGRSpatialReference> srs_of(const SystemInfo &system, std::optional<int> zone) {
    const SystemSrs def = srs_for(system, zone);
    auto srs = std::make_unique<OGRSpatialReference>();
    // The EPSG code where there is one, with the datum's tie bound to it:
    // ogr2ogr then moves the points as orvand does, whichever of EPSG's
    // transformations it would pick for the bare code. Where PROJ would
    // pick another for the code alone (the catalogue knows which), the codes
    // go: a reader that trusts the code over the definition (a GeoPackage's)
    // would move the points by that other transformation.
    OGRErr e = def.epsg != 0 ? srs->importFromEPSG(def.epsg) : srs->importFromProj4(def.proj.c_str());
    if (e == OGRERR_NONE && def.epsg != 0 && def.towgs84) {
        const std::array<double, 7> &t = *def.towgs84;
        e = srs->SetTOWGS84(t[0], t[1], t[2], t[3], t[4], t[5], t[6]);
        if (e == OGRERR_NONE && !def.code_carries_tie) {
            srs = without_codes(*srs);
            if (!srs) e = OGRERR_FAILURE;
        }
    }
    if (e != OGRERR_NONE)
        throw std::runtime_error(std::string("GDAL cannot describe ") + system.name +
                                 (def.epsg != 0 ? " as EPSG:" + std::to_string(def.epsg) : " as " + def.proj));
    srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

// The options' own reading of a system's name, its usage error a Failure of
// the vector path.
SystemChoice named(const std::string &name) {
    try {
        return system_named(name);
    } catch (const UsageError &e) {
        throw Failure{usage, e.what()};
    }
}

SystemChoice source_system(const Settings &s, const std::string &file, OGRLayer &layer, int field) {
    if (!s.from.empty()) return named(s.from);
    // Some drivers (MapInfo) give the system of the layer only.
    const OGRSpatialReference *declared = layer.GetLayerDefn()->GetGeomFieldDefn(field)->GetSpatialRef();
    if (!declared && field == 0) declared = layer.GetSpatialRef();
    if (!declared)
        throw Failure{usage, quoted_layer(file, layer) +
                                 " declares no coordinate system: give --from SYSTEM (see "
                                 "`orvand list systems`)"};
    std::string nearest;
    const std::optional<SystemChoice> system = system_declared(*declared, nearest);
    if (!system)
        throw Failure{usage, quoted_layer(file, layer) + " declares " + describe(*declared) +
                                 ", which is no system of the catalogue: give --from SYSTEM (see `orvand list "
                                 "systems`); " +
                                 (nearest.empty() ? std::string("none has its ellipsoid and kind of projection")
                                                  : "the nearest is " + nearest)};
    return *system;
}

}  // namespace orvand::cli
