// The catalogue of coordinate systems, the path finder over the library's
// datum-transformation sets, and prepared conversions.

#include "catalogue.h"
#include "names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace orvand {
namespace {

constexpr std::array<SystemInfo, 18> system_table = {{
    {"SK42", SystemKind::geodetic, "SK42", row_krassovsky,
     "SK-42 latitude, longitude (degrees), height (m); Krassovsky 1940"},
    {"SK95", SystemKind::geodetic, "SK95", row_krassovsky,
     "SK-95 latitude, longitude (degrees), height (m); Krassovsky 1940"},
    {"PZ90", SystemKind::geodetic, "PZ90", row_pz90,
     "PZ-90 latitude, longitude (degrees), height (m); PZ-90 ellipsoid"},
    {"WGS84", SystemKind::geodetic, "WGS84", row_wgs84,
     "WGS-84 latitude, longitude (degrees), height (m); WGS-84 ellipsoid"},
    {"ITRF93", SystemKind::geodetic, "ITRF93", row_grs80, "ITRF-93 latitude, longitude (degrees), height (m); GRS-80"},
    {"PZ90.02", SystemKind::geodetic, "PZ90.02", row_pz90,
     "PZ-90.02 latitude, longitude (degrees), height (m); PZ-90 ellipsoid"},
    {"PZ90.11", SystemKind::geodetic, "PZ90.11", row_pz90,
     "PZ-90.11 latitude, longitude (degrees), height (m); PZ-90 ellipsoid"},
    {"GSK2011", SystemKind::geodetic, "GSK2011", row_gsk2011,
     "GSK-2011 latitude, longitude (degrees), height (m); GSK-2011 ellipsoid"},
    {"ITRF2008", SystemKind::geodetic, "ITRF2008", row_grs80,
     "ITRF2008 latitude, longitude (degrees), height (m); GRS-80"},
    {"SK42-GK", SystemKind::gauss_kruger, "SK42", row_krassovsky,
     "SK-42 Gauss-Kruger x northing, y easting with zone prefix, height (m); six-degree zones"},
    {"SK95-GK", SystemKind::gauss_kruger, "SK95", row_krassovsky,
     "SK-95 Gauss-Kruger x northing, y easting with zone prefix, height (m); six-degree zones"},
    {"SK42-XYZ", SystemKind::geocentric, "SK42", row_krassovsky, "SK-42 geocentric X, Y, Z (m); Krassovsky 1940"},
    {"PZ90-XYZ", SystemKind::geocentric, "PZ90", row_pz90, "PZ-90 geocentric X, Y, Z (m); PZ-90 ellipsoid"},
    {"WGS84-XYZ", SystemKind::geocentric, "WGS84", row_wgs84, "WGS-84 geocentric X, Y, Z (m); WGS-84 ellipsoid"},
    {"PZ90.02-XYZ", SystemKind::geocentric, "PZ90.02", row_pz90, "PZ-90.02 geocentric X, Y, Z (m); PZ-90 ellipsoid"},
    {"PZ90.11-XYZ", SystemKind::geocentric, "PZ90.11", row_pz90, "PZ-90.11 geocentric X, Y, Z (m); PZ-90 ellipsoid"},
    {"GSK2011-XYZ", SystemKind::geocentric, "GSK2011", row_gsk2011,
     "GSK-2011 geocentric X, Y, Z (m); GSK-2011 ellipsoid"},
    {"ITRF2008-XYZ", SystemKind::geocentric, "ITRF2008", row_grs80, "ITRF2008 geocentric X, Y, Z (m); GRS-80"},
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
// set once, no datum twice. The graph is a dozen datums, so the search is
// small; the order of discovery follows the table of sets.
void extend(const char *here, const char *target, std::vector<PathStep> &chain, std::vector<Path> &found) {
    if (same_datum(here, target)) {
        found.push_back({chain});
        return;
    }
    for (const ParameterSet &set : parameter_sets()) {
        for (const bool reverse : {false, true}) {
            const char *from = reverse ? set.target_datum : set.source_datum;
            const char *to = reverse ? set.source_datum : set.target_datum;
            if (!same_datum(from, here)) continue;
            const bool visited = std::any_of(chain.begin(), chain.end(),
                                             [&](const PathStep &s) { return same_datum(s.from_datum, to); });
            if (visited) continue;
            chain.push_back({&set, reverse, from, to, set.reference});
            extend(to, target, chain, found);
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

}  // namespace

std::span<const SystemInfo> systems() noexcept { return system_table; }

const SystemInfo *find_system(std::string_view name) noexcept {
    for (const SystemInfo &s : system_table) {
        if (equal_ignoring_case(s.name, name)) return &s;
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
    extend(from.datum, to.datum, chain, found);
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

Conversion::Conversion(const SystemInfo &from, const SystemInfo &to, const ConversionOptions &options)
    : from_(&from), to_(&to), method_(options.method), zone_(options.zone) {
    if (zone_) {
        if (to.kind != SystemKind::gauss_kruger)
            throw std::invalid_argument(std::string("a zone applies only to a Gauss-Kruger target, not to ") + to.name);
        if (*zone_ < 1 || *zone_ > 60) throw std::invalid_argument("the zone must be 1 to 60");
    }
    std::vector<Path> candidates = paths(from, to, options.edition);
    if (options.path >= candidates.size())
        throw std::invalid_argument("there are only " + std::to_string(candidates.size()) + " paths from " + from.name +
                                    " to " + to.name);
    path_ = std::move(candidates[options.path]);
    for (const PathStep &s : path_.steps)
        similarities_.push_back({similarity_of(s.set->params, s.set->convention), s.reverse});
}

Triple Conversion::apply(const Triple &in) const noexcept {
    if (from_ == to_ && !zone_) return finite_or_nan(in);
    // Without a datum step and without geocentric coordinates at either end
    // (a Gauss-Kruger form and its geodetic system) the two methods are one:
    // the point need not go through X, Y, Z and back.
    const bool geocentric = from_->kind == SystemKind::geocentric || to_->kind == SystemKind::geocentric;
    if (method_ == Method::rigorous && (geocentric || !similarities_.empty())) return apply_rigorous(in);
    return apply_differential(in);
}

// Geocentric coordinates are the rigorous transformation's own: a point
// enters as X, Y, Z on the source datum, each step is one similarity, and
// only a geodetic or Gauss-Kruger target needs the closed-form conversion
// back. A longitude keeps the turn of the one given (geodetic or
// Gauss-Kruger input); from X, Y, Z it is in (-180, 180].
Triple Conversion::apply_rigorous(const Triple &in) const noexcept {
    const Ellipsoid &source = datum_row(from_->ellipsoid_row);
    Cartesian c{};
    std::optional<real> given_lon;
    switch (from_->kind) {
        case SystemKind::geodetic:
            c = spatial_on(source, {in.a, in.b, in.c});
            given_lon = in.b;
            break;
        case SystemKind::gauss_kruger: {
            const LatLon g = gauss_kruger_inverse(in.a, in.b);
            c = spatial_on(source, {g.lat, g.lon, in.c});
            given_lon = g.lon;
            break;
        }
        case SystemKind::geocentric: c = {in.a, in.b, in.c}; break;
    }
    c = apply_similarities(similarities_, c);
    if (to_->kind == SystemKind::geocentric) return finite_or_nan({c.x, c.y, c.z});
    Geodetic p = geodetic_exact(datum_row(to_->ellipsoid_row), c);
    if (given_lon) p.lon = longitude_near(p.lon, *given_lon);
    if (to_->kind == SystemKind::gauss_kruger) {
        return projected(p);
    }
    return finite_or_nan({p.lat, p.lon, p.h});
}

// A geodetic point on the target's datum in its Gauss-Kruger zone, or in
// the zone forced.
Triple Conversion::projected(const Geodetic &p) const noexcept {
    const PlanePoint g = zone_ ? gauss_kruger_forward_in(p.lat, p.lon, *zone_) : gauss_kruger_forward(p.lat, p.lon);
    return finite_or_nan({g.x, g.y, p.h});
}

// The exports' way: geodetic coordinates throughout, the differential
// formulas for each step, the GOST iteration from geocentric coordinates.
Triple Conversion::apply_differential(const Triple &in) const noexcept {
    Geodetic p{};
    switch (from_->kind) {
        case SystemKind::geodetic: p = {in.a, in.b, in.c}; break;
        case SystemKind::gauss_kruger: {
            const LatLon g = gauss_kruger_inverse(in.a, in.b);
            p = {g.lat, g.lon, in.c};
            break;
        }
        case SystemKind::geocentric: p = geodetic_on(from_->ellipsoid_row, {in.a, in.b, in.c}); break;
    }
    for (const PathStep &s : path_.steps) p = apply_set(*s.set, s.reverse, p);
    switch (to_->kind) {
        case SystemKind::geodetic: return finite_or_nan({p.lat, p.lon, p.h});
        case SystemKind::gauss_kruger: {
            return projected(p);
        }
        case SystemKind::geocentric: {
            const Cartesian c = spatial_on(to_->ellipsoid_row, p);
            return finite_or_nan({c.x, c.y, c.z});
        }
    }
    return finite_or_nan({p.lat, p.lon, p.h});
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

}  // namespace orvand
