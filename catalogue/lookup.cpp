// Systems by the names people write, by EPSG code, and by the PROJ strings
// and EPSG projections registered before.

#include "catalogue/lookup.h"
#include "catalogue/definition.h"
#include "catalogue/names.h"
#include "catalogue/epsg.h"
#include "catalogue/spelling.h"
#include "catalogue/systems.h"
#include "catalogue/zones.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace orvand::catalogue {
namespace {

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

// The EPSG dataset's names of the table's rows, folded once, with the
// rows in the order a name shared by several is read: "WGS 84" is the
// geographic 2D system (4326) before the 3D (4979) and the geocentric
// (4978), as cs2cs reads it.
// Indexed, as a systems file asks for each of its names.
const std::unordered_map<std::u32string, const EpsgSystem *> &epsg_names_folded() {
    static const std::unordered_map<std::u32string, const EpsgSystem *> names = [] {
        std::unordered_map<std::u32string, const EpsgSystem *> out;
        for (const EpsgKind kind :
             {EpsgKind::geographic_2d, EpsgKind::geographic_3d, EpsgKind::projected, EpsgKind::geocentric})
            for (const EpsgSystem &e : epsg_systems())
                if (e.kind == kind) out.emplace(folded_name(e.name), &e);  // the first of a name stays
        return out;
    }();
    return names;
}

// UTM's short forms on WGS 84, read from a folded name: "utm37n",
// "utmzone37s", "wgs84utm37n" (zone 1 to 60 and the hemisphere's letter).
// The zone's number alone ("utm37") is no system: its hemisphere is
// unknown. *zone is the zone read, also then.
std::optional<SystemChoice> utm_short_form(std::u32string key, std::optional<int> *zone_without_hemisphere) {
    const auto take = [&key](std::u32string_view prefix) {
        if (key.compare(0, prefix.size(), prefix) != 0) return false;
        key.erase(0, prefix.size());
        return true;
    };
    take(U"wgs84");
    if (!take(U"utm")) return std::nullopt;
    take(U"zone");
    int zone = 0;
    std::size_t digits = 0;
    while (digits < key.size() && digits < 3 && key[digits] >= U'0' && key[digits] <= U'9')
        zone = zone * 10 + static_cast<int>(key[digits++] - U'0');
    if (digits == 0 || digits > 2 || zone < 1 || zone > 60) return std::nullopt;
    key.erase(0, digits);
    if (key.empty()) {
        if (zone_without_hemisphere) *zone_without_hemisphere = zone;
        return std::nullopt;
    }
    if (key != U"n" && key != U"s") return std::nullopt;
    const bool north = key == U"n";
    const SystemInfo *s = find_system(north ? "WGS84-UTM-N" : "WGS84-UTM-S");
    if (!s) return std::nullopt;
    return SystemChoice{s, zone, (north ? 32600 : 32700) + zone};
}

}  // namespace

const EpsgSystem *epsg_system_named(std::string_view text) {
    const std::u32string key = folded_name(text);
    if (key.empty()) return nullptr;
    const auto found = epsg_names_folded().find(key);
    return found != epsg_names_folded().end() ? found->second : nullptr;
}

bool is_regional_system_name(std::string_view text) {
    const std::u32string key = folded_name(text);
    return key.compare(0, 3, U"msk") == 0 || key.compare(0, 3, U"\u043C\u0441\u043A") == 0;  // "мск"
}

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
        // EPSG's own names, as cs2cs takes them, then UTM's short forms.
        if (const EpsgSystem *e = epsg_system_named(text)) return epsg_choice(*e);
        if (std::optional<SystemChoice> c = utm_short_form(key, nullptr)) return c;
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
    if (const EpsgSystem *e = epsg_system_named(text))
        throw std::invalid_argument(message + ": EPSG " + std::to_string(e->code) +
                                    " is a projection of none of the catalogue's families and names no registered "
                                    "system");
    // A zone without its hemisphere: a southern point read as northern
    // would be 10,000 km off with no error, so the reading is the user's.
    std::optional<int> zone;
    utm_short_form(folded_name(text), &zone);
    if (zone) {
        message += "; did you mean UTM ";
        message += std::to_string(*zone);
        message += "N or UTM ";
        message += std::to_string(*zone);
        message += "S? (a UTM zone needs its hemisphere)";
        throw std::invalid_argument(message);
    }
    const std::vector<std::string> near = nearest_system_names(text);
    if (!near.empty()) {
        message += "; did you mean " + joined(near) + "?";
    } else if (is_regional_system_name(text)) {
        message += ": MSK systems are regional, in no catalogue: define them in a systems file";
    }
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
