// The spellings of the catalogue's names and the texts made from them.

#include "catalogue/names.h"
#include "catalogue/paths.h"
#include "catalogue/tables.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace orvand::catalogue {
namespace {

// A kind's identifier, its label for people and the names of its three coordinates in Triple's
// order a, b, c.
struct KindName {
    SystemKind kind;
    const char *id;
    const char *label;
    std::array<const char *, 3> coordinates;
};

// Each lookup below scans this table, so a kind missing from it would get empty strings rather
// than an error.
constexpr std::array<KindName, 4> kind_names = {{
    {SystemKind::geodetic, "geodetic", "geodetic", {"lat", "lon", "h"}},
    {SystemKind::gauss_kruger, "gauss_kruger", "Gauss-Kruger", {"x", "y", "h"}},
    {SystemKind::geocentric, "geocentric", "geocentric", {"X", "Y", "Z"}},
    {SystemKind::projected, "projected", "projected", {"x", "y", "h"}},
}};

constexpr std::array<DatumMethodName, 2> datum_method_table = {{
    {Method::rigorous, "rigorous",
     "geodetic to geocentric, the seven-parameter similarity of each set (EPSG methods 1032/1033, as the set's "
     "rotation convention says), geocentric to geodetic in closed form; a reversed set is applied by its exact "
     "inverse."},
    {Method::differential, "differential",
     "the formulas of GOST R 51794 on geodetic coordinates; a reversed set has its seven parameters negated."},
}};

// The last field says whether the method works on the ellipsoid's geodesic;
// non_geodesic_distance_method_names keeps the rows where it is false, here haversine, atan and
// euler.
constexpr std::array<DistanceMethodName, 4> distance_method_table = {{
    {DistanceMethod::vincenty, "vincenty", "Vincenty's inverse problem on the ellipsoid", true},
    {DistanceMethod::haversine, "haversine", "the great circle by the haversine formula, on a sphere of radius a",
     false},
    {DistanceMethod::atan, "atan",
     "the great circle by the two-argument arctangent, on a sphere of radius a, accurate also near antipodes", false},
    {DistanceMethod::euler, "euler",
     "the haversine angle times Euler's radius of curvature in the line's azimuth on the ellipsoid", false},
}};

// Each alias maps to a catalogue system name, and the count in the type matches the rows listed,
// so adding a row without raising it fails to compile; lookup.cpp folds these and drops an alias
// whose system find_system does not find.
constexpr std::array<SystemAlias, 22> system_alias_table = {{
    {"СК-42", "SK42"},
    {"Pulkovo 1942", "SK42"},
    {"СК-95", "SK95"},
    {"Pulkovo 1995", "SK95"},
    {"ПЗ-90", "PZ90"},
    {"Parametry Zemli 1990", "PZ90"},
    {"ПЗ-90.02", "PZ90.02"},
    {"Parametry Zemli 1990.02", "PZ90.02"},
    {"ПЗ-90.11", "PZ90.11"},
    {"Parametry Zemli 1990.11", "PZ90.11"},
    {"ГСК-2011", "GSK2011"},
    {"ГСК", "GSK2011"},
    {"GSK", "GSK2011"},
    {"Geodezicheskaya Sistema Koordinat 2011", "GSK2011"},
    {"WGS 1984", "WGS84"},
    {"World Geodetic System 1984", "WGS84"},
    {"ITRF 1993", "ITRF93"},
    {"СК-42-ГК", "SK42-GK"},
    {"СК-95-ГК", "SK95-GK"},
    {"СК-42 XYZ", "SK42-XYZ"},
    {"ПЗ-90.11 XYZ", "PZ90.11-XYZ"},
    {"ГСК-2011 XYZ", "GSK2011-XYZ"},
}};

// Works for any table whose rows have a name member, and keeps the table's order; it serves the
// methods, editions and systems.
template <class Table>
std::vector<std::string> names_of(const Table &table) {
    std::vector<std::string> out;
    for (const auto &row : table) out.emplace_back(row.name);
    return out;
}

// One step of a path for the listing: its source, EPSG code, accuracy and
// publication.
std::string step_text(const PathStep &step) {
    // Produces two spaces, the from and to datums, the reference, ", EPSG n" only when the set has
    // a code, then the accuracy and edition in brackets, and ", reversed" for a reversed step.
    const ParameterSet &set = *step.set;
    std::string t = "  " + std::string(step.from_datum) + " -> " + step.to_datum + ": " + set.reference;
    if (set.epsg != 0) t += ", EPSG " + std::to_string(set.epsg);
    t += ", accuracy " + accuracy_text(set.accuracy) + " [" + set.edition + "]";
    return t + (step.reverse ? ", reversed\n" : "\n");
}

}  // namespace

// Like coordinate_names and kind_label, this scans kind_names and returns empty text, never null,
// for an unlisted kind.
const char *kind_id(SystemKind kind) noexcept {
    for (const KindName &k : kind_names)
        if (k.kind == kind) return k.id;
    return "";
}

std::array<const char *, 3> coordinate_names(SystemKind kind) noexcept {
    for (const KindName &k : kind_names)
        if (k.kind == kind) return k.coordinates;
    return {"", "", ""};
}

const char *kind_label(SystemKind kind) noexcept {
    for (const KindName &k : kind_names)
        if (k.kind == kind) return k.label;
    return "";
}

std::span<const DatumMethodName> datum_methods() noexcept { return datum_method_table; }

const DatumMethodName *find_datum_method(std::string_view name) noexcept {
    for (const DatumMethodName &m : datum_method_table)
        if (name == m.name) return &m;
    return nullptr;
}

// A Method missing from the table yields the first row (rigorous), so the returned reference
// always points into the table.
const DatumMethodName &datum_method_info(Method method) noexcept {
    for (const DatumMethodName &m : datum_method_table)
        if (m.method == method) return m;
    return datum_method_table[0];
}

std::span<const DistanceMethodName> distance_methods() noexcept { return distance_method_table; }

const DistanceMethodName *find_distance_method(std::string_view name) noexcept {
    for (const DistanceMethodName &m : distance_method_table)
        if (name == m.name) return &m;
    return nullptr;
}

// Joins with separator, but uses last_joint for the final pair: {"a", "b", "c"} with ", " and " or
// " gives "a, b or c"; a single name comes back alone, and none gives an empty string.
std::string joined(const std::vector<std::string> &names, std::string_view separator, std::string_view last_joint) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? last_joint : separator;
        out += names[i];
    }
    return out;
}

std::vector<std::string> datum_method_names() { return names_of(datum_method_table); }
std::vector<std::string> distance_method_names() { return names_of(distance_method_table); }
std::vector<std::string> non_geodesic_distance_method_names() {
    std::vector<std::string> out;
    for (const DistanceMethodName &m : distance_method_table)
        if (!m.geodesic) out.emplace_back(m.name);
    return out;
}
// Looked up by name as the other tables are; find_geodesic_method returns nullptr for an unknown
// name rather than a default.
constexpr std::array<GeodesicMethodName, 2> geodesic_method_table = {{
    {GeodesicMethod::karney, "karney",
     "Karney's algorithms (J. Geodesy 87, 2013) from GeographicLib, by their author, for every pair of points, "
     "antipodal ones included, accurate to about 15 nm"},
    {GeodesicMethod::vincenty, "vincenty",
     "Vincenty's formulae, the library's exports bit for bit: distances within 0.33 mm, but azimuths from a "
     "single correction pass, off by up to 3.2e-4 degree (1.15 seconds of arc) on lines under 100 km and by up "
     "to 15 degrees on long lines (27 near the antipode), and no result for about one pair in seven within a "
     "degree of the antipode"},
}};

std::span<const GeodesicMethodName> geodesic_methods() noexcept { return geodesic_method_table; }

const GeodesicMethodName *find_geodesic_method(std::string_view name) noexcept {
    for (const GeodesicMethodName &m : geodesic_method_table)
        if (name == m.name) return &m;
    return nullptr;
}

std::vector<std::string> geodesic_method_names() { return names_of(geodesic_method_table); }

std::vector<std::string> edition_names() { return names_of(editions()); }
std::vector<std::string> system_names() { return names_of(systems()); }

std::span<const SystemAlias> system_aliases() noexcept { return system_alias_table; }

// NaN and infinity both read "not stated"; Path::accuracy returns infinity when any step states
// none, so a route with such a step prints this.
std::string accuracy_text(double metres) {
    if (!std::isfinite(metres)) return "not stated";
    char text[32];
    // Three significant digits: 0.0123 gives "0.0123 m", 1.5 gives "1.5 m" and 1234 gives
    // "1.23e+03 m"; the 32-byte buffer holds any such text.
    std::snprintf(text, sizeof text, "%.3g m", metres);
    return text;
}

// Gives datums only, as in "SK42 -> PZ90 -> WGS84": each step's to_datum follows the first step's
// from_datum, so the steps are taken to chain. A path without steps gives empty text.
std::string route_text(const Path &path) {
    if (path.steps.empty()) return "";
    std::string t = path.steps.front().from_datum;
    for (const PathStep &step : path.steps) t += std::string(" -> ") + step.to_datum;
    return t;
}

std::string describe(const Path &path) {
    if (path.steps.empty()) return "no datum transformation";
    std::string text = path.steps.front().from_datum;
    for (const PathStep &s : path.steps) {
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

// Lists every path from paths(), numbered from 0, each with its route, step count, oldest year and
// combined accuracy, then one line per step, and finally the method and the order of sets.
std::string render_paths(const SystemInfo &from, const SystemInfo &to, std::string_view edition, Method method) {
    std::string t;
    const std::vector<Path> all = paths(from, to, edition);
    // With no paths, the reason comes from no_datum_tie; when it gives none, only the Method and
    // Sets lines follow.
    if (all.empty())
        if (const std::optional<std::string> why = no_datum_tie(from, to)) t += "no path: " + *why + "\n";
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Path &p = all[i];
        t += "path " + std::to_string(i) + (i == 0 ? " (the one convert takes)" : "") + ": ";
        // A path without steps means both systems share a datum, so from.datum stands for both.
        if (p.steps.empty()) {
            t += std::string(from.name) + " and " + to.name + " share the datum " + from.datum +
                 ": no datum transformation\n";
            continue;
        }
        // For two steps of 1 m each, this gives "(2 steps, oldest source 2008, accuracy 1.41 m)",
        // since accuracy() adds the steps in quadrature.
        t += route_text(p) + "  (" + std::to_string(p.steps.size()) + (p.steps.size() == 1 ? " step" : " steps") +
             ", oldest source " + std::to_string(p.year()) + ", accuracy " + accuracy_text(p.accuracy()) + ")\n";
        for (const PathStep &step : p.steps) t += step_text(step);
    }
    const DatumMethodName &m = datum_method_info(method);
    t += "Method: " + std::string(m.name) + ": " + m.explanation + "\n";
    if (edition.empty())
        return t + "Sets: every set; paths from the most recent sources first, then the fewest steps.\n";
    const EditionInfo *e = find_edition(edition);
    // The edition's description is read through find_edition's result, so edition must name one of
    // editions().
    return t + "Sets: " + std::string(edition) + " (" + e->description + ") first, then as without --set.\n";
}

}  // namespace orvand::catalogue
