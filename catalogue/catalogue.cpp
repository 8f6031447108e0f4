// The catalogue of coordinate systems, the path finder over the library's
// datum-transformation sets, and prepared conversions.

#include "catalogue/catalogue.h"
#include "catalogue/names.h"
#include "catalogue/user_systems.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace orvand::catalogue {
namespace {

// The zone families. Gauss-Kruger: six-degree zone n on the central
// meridian 6n - 3, three-degree zone n on 3n, scale 1, false easting 500 km,
// with the zone in the easting's millions, or without it in the "CM"
// variants (EPSG's "Gauss-Kruger CM" systems, one per central meridian).
// GSK-2011's three-degree zones (EPSG's "GSK 3GK", 21207-21264 and
// 21307-21364) have a false easting of 250 km. UTM: zone n on 6n - 183,
// scale 0.9996, false northing 10,000 km in the south. CS63 (EPSG 2935-2941, 3350-3352, 7825-7831): four districts of
// three-degree zones, each with its own origin latitude, the zone in the
// easting's millions and 300 km (250 km in district C) more; the central
// meridians and origins in degrees and minutes as EPSG gives them.
constexpr ZoneFamily gk6_gost_zones{1, 60, 3, 6, 0, 1, 500000, 0, true, true, true};
constexpr ZoneFamily gk6_zones{1, 60, 3, 6, 0, 1, 500000, 0, true, true, false};
constexpr ZoneFamily gk6_cm_zones{1, 60, 3, 6, 0, 1, 500000, 0, false, true, false};
constexpr ZoneFamily gk3_zones{1, 120, 3, 3, 0, 1, 500000, 0, true, true, false};
constexpr ZoneFamily gk3_cm_zones{1, 120, 3, 3, 0, 1, 500000, 0, false, true, false};
constexpr ZoneFamily gsk_gk3_zones{1, 120, 3, 3, 0, 1, 250000, 0, true, true, false};
constexpr ZoneFamily gsk_gk3_cm_zones{1, 120, 3, 3, 0, 1, 250000, 0, false, true, false};
constexpr ZoneFamily utm_north_zones{1, 60, -177, 6, 0, 0.9996, 500000, 0, false, true, false};
constexpr ZoneFamily utm_south_zones{1, 60, -177, 6, 0, 0.9996, 500000, 10000000, false, true, false};
constexpr ZoneFamily cs63_a_zones{1, 4, 41 + 32.0 / 60, 3, 7.0 / 60, 1, 300000, 0, true, false, false};
constexpr ZoneFamily cs63_c_zones{0, 2, 21 + 57.0 / 60, 3, 6.0 / 60, 1, 250000, 0, true, false, false};
constexpr ZoneFamily cs63_k_zones{2, 4, 50 + 46.0 / 60, 3, 8.0 / 60, 1, 300000, 0, true, false, false};
constexpr ZoneFamily cs63_x_zones{1, 7, 23.5, 3, 5.0 / 60, 1, 300000, 0, true, false, false};

constexpr std::array<SystemInfo, 35> system_table = {{
    {"SK42", SystemKind::geodetic, "SK42", row_krassovsky,
     "SK-42 latitude, longitude (degrees), height (m); Krassovsky 1940", nullptr},
    {"SK95", SystemKind::geodetic, "SK95", row_krassovsky,
     "SK-95 latitude, longitude (degrees), height (m); Krassovsky 1940", nullptr},
    {"PZ90", SystemKind::geodetic, "PZ90", row_pz90, "PZ-90 latitude, longitude (degrees), height (m); PZ-90 ellipsoid",
     nullptr},
    {"WGS84", SystemKind::geodetic, "WGS84", row_wgs84,
     "WGS-84 latitude, longitude (degrees), height (m); WGS-84 ellipsoid", nullptr},
    {"ITRF93", SystemKind::geodetic, "ITRF93", row_grs80, "ITRF-93 latitude, longitude (degrees), height (m); GRS-80",
     nullptr},
    {"PZ90.02", SystemKind::geodetic, "PZ90.02", row_pz90,
     "PZ-90.02 latitude, longitude (degrees), height (m); PZ-90 ellipsoid", nullptr},
    {"PZ90.11", SystemKind::geodetic, "PZ90.11", row_pz90,
     "PZ-90.11 latitude, longitude (degrees), height (m); PZ-90 ellipsoid", nullptr},
    {"GSK2011", SystemKind::geodetic, "GSK2011", row_gsk2011,
     "GSK-2011 latitude, longitude (degrees), height (m); GSK-2011 ellipsoid", nullptr},
    {"ITRF2008", SystemKind::geodetic, "ITRF2008", row_grs80,
     "ITRF2008 latitude, longitude (degrees), height (m); GRS-80", nullptr},
    {"SK42-GK", SystemKind::gauss_kruger, "SK42", row_krassovsky,
     "SK-42 Gauss-Kruger x northing, y easting with zone prefix, height (m); six-degree zones", &gk6_gost_zones},
    {"SK95-GK", SystemKind::gauss_kruger, "SK95", row_krassovsky,
     "SK-95 Gauss-Kruger x northing, y easting with zone prefix, height (m); six-degree zones", &gk6_gost_zones},
    {"SK42-GK-CM", SystemKind::projected, "SK42", row_krassovsky,
     "SK-42 Gauss-Kruger six-degree zone given by --zone, easting without zone prefix", &gk6_cm_zones},
    {"SK95-GK-CM", SystemKind::projected, "SK95", row_krassovsky,
     "SK-95 Gauss-Kruger six-degree zone given by --zone, easting without zone prefix", &gk6_cm_zones},
    {"SK42-GK3", SystemKind::projected, "SK42", row_krassovsky,
     "SK-42 Gauss-Kruger three-degree zones, easting with zone prefix", &gk3_zones},
    {"SK42-GK3-CM", SystemKind::projected, "SK42", row_krassovsky,
     "SK-42 Gauss-Kruger three-degree zone given by --zone, easting without zone prefix", &gk3_cm_zones},
    {"SK95-GK3", SystemKind::projected, "SK95", row_krassovsky,
     "SK-95 Gauss-Kruger three-degree zones, easting with zone prefix", &gk3_zones},
    {"SK95-GK3-CM", SystemKind::projected, "SK95", row_krassovsky,
     "SK-95 Gauss-Kruger three-degree zone given by --zone, easting without zone prefix", &gk3_cm_zones},
    {"GSK2011-GK", SystemKind::projected, "GSK2011", row_gsk2011,
     "GSK-2011 Gauss-Kruger six-degree zones, easting with zone prefix", &gk6_zones},
    {"GSK2011-GK-CM", SystemKind::projected, "GSK2011", row_gsk2011,
     "GSK-2011 Gauss-Kruger six-degree zone given by --zone, easting without zone prefix", &gk6_cm_zones},
    {"GSK2011-GK3", SystemKind::projected, "GSK2011", row_gsk2011,
     "GSK-2011 Gauss-Kruger three-degree zones, easting with zone prefix (false easting 250 km)", &gsk_gk3_zones},
    {"GSK2011-GK3-CM", SystemKind::projected, "GSK2011", row_gsk2011,
     "GSK-2011 Gauss-Kruger three-degree zone given by --zone, easting without zone prefix (false easting 250 km)",
     &gsk_gk3_cm_zones},
    {"WGS84-UTM-N", SystemKind::projected, "WGS84", row_wgs84, "WGS-84 UTM zone given by --zone, northern hemisphere",
     &utm_north_zones},
    {"WGS84-UTM-S", SystemKind::projected, "WGS84", row_wgs84,
     "WGS-84 UTM zone given by --zone, southern hemisphere (false northing 10,000 km)", &utm_south_zones},
    {"SK42-CS63-A", SystemKind::projected, "SK42", row_krassovsky,
     "SK-63 (CS63) district A, zones 1 to 4, easting with zone prefix", &cs63_a_zones},
    {"SK42-CS63-C", SystemKind::projected, "SK42", row_krassovsky,
     "SK-63 (CS63) district C, zones 0 to 2, easting with zone prefix", &cs63_c_zones},
    {"SK42-CS63-K", SystemKind::projected, "SK42", row_krassovsky,
     "SK-63 (CS63) district K, zones 2 to 4, easting with zone prefix", &cs63_k_zones},
    {"SK42-CS63-X", SystemKind::projected, "SK42", row_krassovsky,
     "SK-63 (CS63) district X, zones 1 to 7, easting with zone prefix", &cs63_x_zones},
    {"SK42-XYZ", SystemKind::geocentric, "SK42", row_krassovsky, "SK-42 geocentric X, Y, Z (m); Krassovsky 1940",
     nullptr},
    {"PZ90-XYZ", SystemKind::geocentric, "PZ90", row_pz90, "PZ-90 geocentric X, Y, Z (m); PZ-90 ellipsoid", nullptr},
    {"WGS84-XYZ", SystemKind::geocentric, "WGS84", row_wgs84, "WGS-84 geocentric X, Y, Z (m); WGS-84 ellipsoid",
     nullptr},
    {"PZ90.02-XYZ", SystemKind::geocentric, "PZ90.02", row_pz90, "PZ-90.02 geocentric X, Y, Z (m); PZ-90 ellipsoid",
     nullptr},
    {"PZ90.11-XYZ", SystemKind::geocentric, "PZ90.11", row_pz90, "PZ-90.11 geocentric X, Y, Z (m); PZ-90 ellipsoid",
     nullptr},
    {"GSK2011-XYZ", SystemKind::geocentric, "GSK2011", row_gsk2011,
     "GSK-2011 geocentric X, Y, Z (m); GSK-2011 ellipsoid", nullptr},
    {"ITRF93-XYZ", SystemKind::geocentric, "ITRF93", row_grs80, "ITRF-93 geocentric X, Y, Z (m); GRS-80", nullptr},
    {"ITRF2008-XYZ", SystemKind::geocentric, "ITRF2008", row_grs80, "ITRF2008 geocentric X, Y, Z (m); GRS-80", nullptr},
}};

// The publications of the sets, by the names a user picks them by. The
// library's own sets of its 2001 catalogue (SK-95 -> WGS-84 in one stage,
// SK-42 -> SK-95, ITRF-93 -> WGS-84) go with GOST R 51794-2001, as the
// fixed-transformation exports use them.
constexpr std::array<EditionInfo, 3> edition_table = {{
    {"gost2001", "GOST R 51794", "GOST R 51794-2001, with the library's own sets of its 2001 catalogue"},
    {"gost2008", "GOST R 51794", "GOST R 51794-2008"},
    {"pz90.11", "PZ-90.11",
     "the PZ-90.11 reference document (Military Topographic Directorate, 2014): PZ-90.02, PZ-90.11, GSK-2011, "
     "ITRF2008"},
}};

// Short names for command lines, row by row. Rows 3 and 20 repeat the values
// of rows 2 and 1; they get names of their own so that every row can be
// chosen by name.
struct EllipsoidName {
    const char *name;
    const char *description;
};

constexpr std::array<EllipsoidName, ellipsoid_count> ellipsoid_names = {{
    {"airy1830", "Airy 1830"},
    {"australian-national", "Australian National / South American 1969"},
    {"bessel1841", "Bessel 1841"},
    {"bessel1841-b", "Bessel 1841 (the values of row 2)"},
    {"clarke1866", "Clarke 1866"},
    {"clarke1880", "Clarke 1880"},
    {"everest-sabah-sarawak", "Everest (Sabah and Sarawak)"},
    {"everest1830", "Everest 1830 (India)"},
    {"everest1956", "Everest 1956 (India)"},
    {"everest-pakistan", "Everest (Pakistan)"},
    {"everest1948", "Everest 1948 (West Malaysia and Singapore)"},
    {"everest1969", "Everest 1969 (West Malaysia)"},
    {"grs80", "GRS-80"},
    {"helmert1906", "Helmert 1906"},
    {"hough1960", "Hough 1960"},
    {"indonesian1974", "Indonesian 1974"},
    {"international1924", "International 1924"},
    {"krassovsky", "Krassovsky 1940"},
    {"airy-modified", "Modified Airy"},
    {"fischer1960-modified", "Modified Fischer 1960"},
    {"south-american1969", "Australian National / South American 1969 (the values of row 1)"},
    {"wgs72", "WGS-72"},
    {"wgs84", "WGS-84"},
    {"pz90", "PZ-90"},
}};

bool equal_ignoring_case(std::string_view x, std::string_view y) noexcept {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(x[i])) != std::tolower(static_cast<unsigned char>(y[i])))
            return false;
    }
    return true;
}

bool same_datum(const char *x, const char *y) noexcept { return std::strcmp(x, y) == 0; }

constexpr const char *hub_datum = "PZ90";

// Depth-first search for every chain of sets from a datum to another: each
// set once, no datum twice. The graph is a dozen datums (and the user's
// nodes, each with one set), so the search is small; the order of discovery
// follows the table of sets, then the user's sets.
void extend(const char *here, const char *target, const std::vector<const ParameterSet *> &sets,
            std::vector<PathStep> &chain, std::vector<Path> &found) {
    if (same_datum(here, target)) {
        found.push_back({chain});
        return;
    }
    for (const ParameterSet *each : sets) {
        const ParameterSet &set = *each;
        for (const bool reverse : {false, true}) {
            const char *from = reverse ? set.target_datum : set.source_datum;
            const char *to = reverse ? set.source_datum : set.target_datum;
            if (!same_datum(from, here)) continue;
            const bool visited = std::any_of(chain.begin(), chain.end(),
                                             [&](const PathStep &s) { return same_datum(s.from_datum, to); });
            if (visited) continue;
            chain.push_back({&set, reverse, from, to, set.reference});
            extend(to, target, sets, chain, found);
            chain.pop_back();
        }
    }
}

bool through_hub(const Path &p) noexcept {
    return std::any_of(p.steps.begin(), p.steps.end(),
                       [](const PathStep &s) { return same_datum(s.to_datum, hub_datum); });
}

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

}  // namespace

std::span<const SystemInfo> systems() noexcept { return system_table; }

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

const char *describe(PointFault fault) noexcept {
    switch (fault) {
        case PointFault::none: return "";
        case PointFault::longitude_beyond_10_radians: return "the longitude is beyond 10 radians (572.96 degrees)";
        case PointFault::no_zone_in_easting: return "the easting's millions are no zone of the source system";
        case PointFault::no_zone_for_longitude: return "the longitude lies in none of the target system's zones";
        case PointFault::beyond_projection:
            return "the point is too far from the zone's central meridian for the transverse Mercator projection";
        case PointFault::beyond_zone_prefix:
            return "the easting would leave its zone's million and read back as another zone";
        case PointFault::not_finite: return "no finite result (a point outside the domain of the formulas)";
    }
    return "";
}

Conversion::Zones::Zones(const SystemInfo &system, std::optional<std::int32_t> zone)
    : family_(system.zones), zone_(zone) {
    const Ellipsoid &e = system_ellipsoid(system);
    for (int n = family_->first_zone; n <= family_->last_zone; ++n)
        projections_.emplace_back(zone_parameters(*family_, e, n));
}

PointFault Conversion::Zones::forward(real lat, real lon, PlanePoint &out) const noexcept {
    const ZoneFamily &f = *family_;
    if (!std::isfinite(lat) || !std::isfinite(lon)) return PointFault::not_finite;
    int n = 0;
    if (f.gost_in_zone) {
        // The exports' zone of the longitude in [0, 360): zones 1 to 60 (61
        // only where 6 + lon rounds up to 366 just below 360).
        const real lon360 = around_the_globe(lon);
        const int own = std::min(gauss_kruger_zone_of(lon360), 60);
        n = zone_ ? *zone_ : own;
        out = n == own ? gauss_kruger_forward_in(lat, lon360, own) : zone(n).forward(lat, lon);
    } else {
        const std::optional<int> own = zone_of_longitude(f, lon);
        if (!zone_ && !own) return PointFault::no_zone_for_longitude;
        n = zone_ ? *zone_ : *own;
        out = zone(n).forward(lat, lon);
    }
    if (std::isnan(out.x) || std::isnan(out.y)) return PointFault::beyond_projection;
    if (f.prefix && millions_of(out.y) != n) return PointFault::beyond_zone_prefix;
    return PointFault::none;
}

PointFault Conversion::Zones::inverse(real x, real y, LatLon &out) const noexcept {
    const ZoneFamily &f = *family_;
    int n = f.first_zone;
    if (zone_) {
        n = *zone_;
        if (f.prefix) y += 1000000.0 * n;
    } else if (f.prefix) {
        const std::optional<int> z = zone_of_easting(f, y);
        if (!z) return PointFault::no_zone_in_easting;
        n = *z;
    }
    const TransverseMercatorParameters &p = zone(n).parameters();
    if (f.gost_in_zone && std::abs(y - p.false_easting) <= gost_inverse_reach) {
        // The GOST inverse reads the zone from the prefix; its result is
        // taken where it falls inside the zone, 6n - 6 to 6n degrees.
        const LatLon g = gauss_kruger_inverse(x, y);
        if (std::abs(g.lon - (6.0 * n - 3)) <= 3) {
            out = g;
            return std::isfinite(g.lat) && std::isfinite(g.lon) ? PointFault::none : PointFault::not_finite;
        }
    }
    out = zone(n).inverse(x, y);
    return std::isnan(out.lat) ? PointFault::beyond_projection : PointFault::none;
}

const SystemInfo *find_system(std::string_view name) noexcept {
    for (const SystemInfo &s : system_table) {
        if (equal_ignoring_case(s.name, name)) return &s;
    }
    try {
        for (const SystemInfo *s : user_systems())
            if (equal_ignoring_case(s->name, name)) return s;
    } catch (const std::exception &) {  // no memory for the list, or the registry's lock failed
    }
    return nullptr;
}

std::string Path::describe() const {
    if (steps.empty()) return "no datum transformation";
    std::string text = steps.front().from_datum;
    for (const PathStep &s : steps) {
        text += " -> ";
        text += s.to_datum;
        text += s.reverse ? " [reverse of " : " [";
        text += s.reference;
        if (s.set->epsg != 0) text += "; EPSG " + std::to_string(s.set->epsg);
        if (!std::isnan(s.set->accuracy)) text += ", " + accuracy_text(s.set->accuracy);
        text += "]";
    }
    return text;
}

int Path::year() const noexcept {
    int oldest = 9999;
    for (const PathStep &s : steps) oldest = std::min(oldest, s.set->year);
    return oldest;
}

double Path::accuracy() const noexcept {
    double sum = 0;
    for (const PathStep &s : steps) {
        if (std::isnan(s.set->accuracy)) return std::numeric_limits<double>::infinity();
        sum += s.set->accuracy * s.set->accuracy;
    }
    return std::sqrt(sum);
}

std::span<const EditionInfo> editions() noexcept { return edition_table; }

const EditionInfo *find_edition(std::string_view name) noexcept {
    for (const EditionInfo &e : edition_table) {
        if (equal_ignoring_case(e.name, name)) return &e;
    }
    return nullptr;
}

std::vector<Path> paths(const SystemInfo &from, const SystemInfo &to, std::string_view edition) {
    const EditionInfo *chosen = nullptr;
    if (!edition.empty()) {
        chosen = find_edition(edition);
        if (!chosen) throw std::invalid_argument("no set named " + std::string(edition));
    }
    // Steps whose set is of another revision of the chosen edition's
    // standard, and steps whose set is of any other edition (none without a
    // chosen one).
    const auto count = [chosen](const Path &p, bool of_rival_revisions) {
        if (!chosen) return std::ptrdiff_t{0};
        return std::count_if(p.steps.begin(), p.steps.end(), [&](const PathStep &s) {
            if (std::strcmp(s.set->edition, chosen->name) == 0) return false;
            const EditionInfo *own = find_edition(s.set->edition);
            return !of_rival_revisions || (own && std::strcmp(own->standard, chosen->standard) == 0);
        });
    };
    const auto rival = [&](const Path &p) { return count(p, true); };
    const auto foreign = [&](const Path &p) { return count(p, false); };
    std::vector<Path> found;
    std::vector<PathStep> chain;
    std::vector<const ParameterSet *> sets;
    for (const ParameterSet &set : parameter_sets()) sets.push_back(&set);
    for (const ParameterSet *set : user_parameter_sets()) sets.push_back(set);
    extend(from.datum, to.datum, sets, chain, found);
    std::stable_sort(found.begin(), found.end(), [&](const Path &x, const Path &y) {
        if (rival(x) != rival(y)) return rival(x) < rival(y);
        if (foreign(x) != foreign(y)) return foreign(x) < foreign(y);
        if (x.year() != y.year()) return x.year() > y.year();
        if (x.steps.size() != y.steps.size()) return x.steps.size() < y.steps.size();
        if (x.accuracy() != y.accuracy()) return x.accuracy() < y.accuracy();
        return through_hub(x) && !through_hub(y);
    });
    return found;
}

namespace {

// A zone given for one end of a conversion: the system must have zones, and
// the zone must be one of them. A family without the prefix and with more
// than one zone needs its zone.
void check_zone(const SystemInfo &system, std::optional<std::int32_t> zone, const char *end) {
    const ZoneFamily *f = system.zones;
    if (!zone) {
        if (f && !f->prefix && f->first_zone != f->last_zone)
            throw std::invalid_argument(std::string(system.name) + " needs a zone: its eastings carry no zone number");
        return;
    }
    if (!f)
        throw std::invalid_argument(std::string("a zone applies only to a projected ") + end + ", not to " +
                                    system.name);
    if (*zone < f->first_zone || *zone > f->last_zone)
        throw std::invalid_argument(std::string("the zone of ") + system.name + " must be " +
                                    std::to_string(f->first_zone) + " to " + std::to_string(f->last_zone));
}

}  // namespace

Conversion::Conversion(const SystemInfo &from, const SystemInfo &to, const ConversionOptions &options)
    : from_(&from), to_(&to), method_(options.method), zones_given_(options.zone || options.from_zone) {
    check_zone(to, options.zone, "target");
    check_zone(from, options.from_zone, "source");
    std::vector<Path> candidates = paths(from, to, options.edition);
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
    if (from.zones) source_zones_.emplace(from, options.from_zone);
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

std::span<const EllipsoidInfo> ellipsoids() noexcept {
    static const std::array<EllipsoidInfo, ellipsoid_count> table = [] {
        std::array<EllipsoidInfo, ellipsoid_count> t{};
        for (int row = 0; row < ellipsoid_count; ++row) {
            const Ellipsoid &e = datum_row(row);
            const EllipsoidName &n = ellipsoid_names[static_cast<std::size_t>(row)];
            t[static_cast<std::size_t>(row)] = {n.name, n.description, row, e.a, e.b, e.f};
        }
        return t;
    }();
    return table;
}

const EllipsoidInfo &ellipsoid_of(const SystemInfo &system) noexcept {
    if (is_user_ellipsoid_row(system.ellipsoid_row)) return user_ellipsoid_info(system.ellipsoid_row);
    if (system.ellipsoid_row == row_gsk2011) {
        static const EllipsoidInfo gsk2011 = [] {
            const Ellipsoid &e = datum_row(row_gsk2011);
            return EllipsoidInfo{"gsk2011", "GSK-2011", row_gsk2011, e.a, e.b, e.f};
        }();
        return gsk2011;
    }
    return ellipsoids()[static_cast<std::size_t>(system.ellipsoid_row)];
}

std::optional<int> find_ellipsoid(std::string_view name_or_index) noexcept {
    int row = -1;
    const char *first = name_or_index.data();
    const char *last = first + name_or_index.size();
    const auto [end, ec] = std::from_chars(first, last, row);
    if (ec == std::errc() && end == last && !name_or_index.empty()) {
        if (row >= 0 && row < ellipsoid_count) return row;
        return std::nullopt;
    }
    for (const EllipsoidInfo &e : ellipsoids()) {
        if (equal_ignoring_case(e.name, name_or_index)) return e.row;
    }
    // GSK-2011's own ellipsoid, which `orvand list systems` shows with its
    // systems, by its name only (no index of the exports reaches it).
    if (equal_ignoring_case(ellipsoid_of(*find_system("GSK2011")).name, name_or_index)) return row_gsk2011;
    return std::nullopt;
}

}  // namespace orvand::catalogue
