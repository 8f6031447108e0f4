// Systems by the names people write, by EPSG code, and by the PROJ strings
// and EPSG projections registered before.

#include "catalogue/lookup.h"
#include "catalogue/definition.h"
#include "catalogue/names.h"
#include "catalogue/spelling.h"
#include "catalogue/systems.h"
#include "catalogue/zones.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace orvand::catalogue {
namespace {

// Levenshtein's edit distance (insertions, deletions and substitutions of
// one code point each), by the two-row dynamic programme.
std::size_t edit_distance(const std::u32string &x, const std::u32string &y) {
    std::vector<std::size_t> previous(y.size() + 1), current(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t substitution = previous[j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[y.size()];
}

// Every name a user may write for a catalogue system, with the system.
std::vector<std::pair<std::string, const SystemInfo *>> known_names() {
    std::vector<std::pair<std::string, const SystemInfo *>> out;
    for (const SystemInfo &s : systems()) out.emplace_back(s.name, &s);
    for (const SystemAlias &a : system_aliases()) out.emplace_back(a.alias, find_system(a.system));
    for (const SystemInfo *u : user_systems())
        if (!looks_like_proj_string(u->name)) out.emplace_back(u->name, u);
    return out;
}

// The catalogue's own names and aliases, folded once: they never change.
const std::vector<std::pair<std::u32string, const SystemInfo *>> &fixed_names_folded() {
    static const std::vector<std::pair<std::u32string, const SystemInfo *>> names = [] {
        std::vector<std::pair<std::u32string, const SystemInfo *>> out;
        for (const SystemInfo &s : systems()) out.emplace_back(folded_name(s.name), &s);
        for (const SystemAlias &a : system_aliases())
            if (const SystemInfo *s = find_system(a.system)) out.emplace_back(folded_name(a.alias), s);
        return out;
    }();
    return names;
}

const SystemInfo *system_of_datum(const char *datum, SystemKind kind) noexcept {
    for (const SystemInfo &s : systems())
        if (s.kind == kind && std::string_view(s.datum) == datum) return &s;
    return nullptr;
}

std::optional<SystemChoice> epsg_choice(const EpsgSystem &e) {
    switch (e.kind) {
        case EpsgKind::geographic_2d:
        case EpsgKind::geographic_3d:
            if (const SystemInfo *s = system_of_datum(e.datum, SystemKind::geodetic)) return SystemChoice{s, {}, e.code};
            return std::nullopt;
        case EpsgKind::geocentric:
            if (const SystemInfo *s = system_of_datum(e.datum, SystemKind::geocentric)) return SystemChoice{s, {}, e.code};
            return std::nullopt;
        case EpsgKind::projected:
            if (std::optional<SystemChoice> c = epsg_family_zone(e)) return c;
            // A projection of its own, once registered under its code.
            if (const SystemInfo *s = registered_system(epsg_system_name(e))) return SystemChoice{s, {}, e.code};
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// The catalogue's system and zone of an EPSG projected system: the zone of
// a family on the datum whose projection is the same (the parameters equal
// to 1e-9 degree and 1 um; central meridians compared round the globe, as
// EPSG writes zone 32's as -171 degrees). The six- and three-degree "CM" families share
// central meridians and false eastings; EPSG names its three-degree systems
// "3-degree" (or "3GK" for GSK-2011), so the width follows the name.
std::optional<SystemChoice> epsg_family_zone(const EpsgSystem &e) {
    const std::string_view name = e.name;
    const bool three_degree = name.find("3-degree") != name.npos || name.find("3GK") != name.npos;
    for (const SystemInfo &s : systems()) {
        if (!s.zones || std::string_view(s.datum) != e.datum) continue;
        const ZoneFamily &f = *s.zones;
        if (f.global && (f.width == 3) != three_degree) continue;
        for (int n = f.first_zone; n <= f.last_zone; ++n) {
            const TransverseMercatorParameters p = zone_parameters(f, system_ellipsoid(s), n);
            if (std::abs(p.lat0 - e.lat0) < 1e-9 && std::abs(std::remainder(p.lon0 - e.lon0, 360.0)) < 1e-9 && p.k0 == e.k0 &&
                std::abs(p.false_easting - e.false_easting) < 1e-6 &&
                std::abs(p.false_northing - e.false_northing) < 1e-6)
                return SystemChoice{&s, n, e.code};
        }
    }
    return std::nullopt;
}

std::string epsg_system_name(const EpsgSystem &e) { return "EPSG:" + std::to_string(e.code); }

std::optional<SystemChoice> find_system_choice(std::string_view text) {
    if (looks_like_proj_string(text)) {
        if (const SystemInfo *s = registered_system(trimmed(text))) return SystemChoice{s, {}, 0};
        return std::nullopt;
    }
    // A code before the names: no name of a system reads as a code, but a
    // projection registered under its code is also a name.
    if (const std::optional<int> code = epsg_code_in(text)) {
        if (const EpsgSystem *e = find_epsg(*code)) return epsg_choice(*e);
    }
    const std::u32string key = folded_name(text);
    if (!key.empty()) {
        // The catalogue's names and aliases, then the registered names by
        // their index (a file of many systems asks once for each).
        for (const auto &[folded, system] : fixed_names_folded())
            if (folded == key) return SystemChoice{system, {}, 0};
        if (const SystemInfo *s = registered_system_folded(key)) return SystemChoice{s, {}, 0};
    }
    return std::nullopt;
}

SystemChoice resolve_system(std::string_view text) {
    if (std::optional<SystemChoice> c = find_system_choice(text)) return *c;
    if (looks_like_proj_string(text))
        throw std::invalid_argument("the PROJ string \"" + trimmed(text) + "\" names no registered system");
    if (const std::optional<int> code = epsg_code_in(text)) {
        const EpsgSystem *e = find_epsg(*code);
        if (!e)
            throw std::invalid_argument("EPSG " + std::to_string(*code) +
                                        " is none of the catalogue's codes (geographic, geocentric and transverse "
                                        "Mercator systems of its datums, EPSG dataset " +
                                        epsg_dataset_version() + ")");
        if (e->kind == EpsgKind::projected)
            throw std::invalid_argument("EPSG " + std::to_string(*code) + " (" + e->name +
                                        ") is a projection of none of the catalogue's families and names no "
                                        "registered system");
        throw std::invalid_argument("EPSG " + std::to_string(*code) + " (" + e->name +
                                    ") has no system of the catalogue's");
    }
    std::string message = "unknown system \"" + std::string(text) + "\"";
    const std::vector<std::string> near = nearest_system_names(text);
    if (!near.empty()) message += "; did you mean " + joined(near) + "?";
    throw std::invalid_argument(message);
}

std::vector<std::string> nearest_system_names(std::string_view text, std::size_t count) {
    const std::u32string key = folded_name(text);
    std::vector<std::pair<std::size_t, std::string>> scored;
    for (const auto &[name, system] : known_names()) {
        const std::size_t d = edit_distance(key, folded_name(name));
        if (d <= std::max<std::size_t>(1, key.size() / 2)) scored.emplace_back(d, name);
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<std::string> out;
    for (const auto &[d, name] : scored) {
        if (out.size() == count) break;
        out.push_back(name);
    }
    return out;
}

}  // namespace orvand::catalogue
