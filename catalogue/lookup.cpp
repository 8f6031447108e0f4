// Systems by the names people write and by EPSG code.

#include "catalogue/lookup.h"
#include "catalogue/epsg.h"
#include "catalogue/names.h"
#include "catalogue/user_systems.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace orvand::catalogue {
namespace {

// One code point from UTF-8 at text[i], advancing i; an invalid byte is
// returned as itself (so that any text folds to something definite).
char32_t next_code_point(std::string_view text, std::size_t &i) noexcept {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t length = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return b0;
    }
    char32_t c = b0 & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return b0;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return c;
}

// Lower case for the Latin and Cyrillic letters that names are written in.
char32_t lower(char32_t c) noexcept {
    if (c >= U'A' && c <= U'Z') return c + (U'a' - U'A');
    if (c >= 0x0410 && c <= 0x042F) return c + 0x20;    // А..Я -> а..я
    if (c >= 0x0400 && c <= 0x040F) return c + 0x50;    // Ѐ..Џ (Ё among them) -> ѐ..џ
    return c;
}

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

const SystemInfo *system_of_datum(const char *datum, SystemKind kind) noexcept {
    for (const SystemInfo &s : systems())
        if (s.kind == kind && std::string_view(s.datum) == datum) return &s;
    return nullptr;
}

// The catalogue's system and zone of an EPSG projected system: the zone of
// a family on the datum whose projection is the same (the parameters equal
// to 1e-9 degree and 1 um; central meridians compared round the globe, as
// EPSG writes zone 32's as -171 degrees). The six- and three-degree "CM" families share
// central meridians and false eastings; EPSG names its three-degree systems
// "3-degree" (or "3GK" for GSK-2011), so the width follows the name. A
// projection of no family becomes a system of its own, "EPSG:<code>".
SystemChoice projected_choice(const EpsgSystem &e) {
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
    return SystemChoice{&epsg_projection_system(e), std::nullopt, e.code};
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
        case EpsgKind::projected: return projected_choice(e);
    }
    return std::nullopt;
}

}  // namespace

std::u32string folded_name(std::string_view name) {
    std::u32string out;
    std::size_t i = 0;
    while (i < name.size()) {
        const char32_t c = lower(next_code_point(name, i));
        if (c == U' ' || c == U'-' || c == U'_') continue;
        out.push_back(c);
    }
    return out;
}

std::optional<SystemChoice> find_system_choice(std::string_view text) {
    if (looks_like_proj_string(text)) {
        try {
            return SystemChoice{&system_of_proj_string(text), {}, 0};
        } catch (const std::invalid_argument &e) {
            throw std::invalid_argument(std::string("PROJ string: ") + e.what());
        }
    }
    const std::u32string key = folded_name(text);
    if (!key.empty()) {
        for (const auto &[name, system] : known_names())
            if (system && folded_name(name) == key) return SystemChoice{system, {}, 0};
    }
    if (const std::optional<int> code = epsg_code_in(text)) {
        if (const EpsgSystem *e = find_epsg(*code)) return epsg_choice(*e);
    }
    return std::nullopt;
}

SystemChoice resolve_system(std::string_view text) {
    if (std::optional<SystemChoice> c = find_system_choice(text)) return *c;
    if (const std::optional<int> code = epsg_code_in(text)) {
        const EpsgSystem *e = find_epsg(*code);
        if (!e)
            throw std::invalid_argument("EPSG " + std::to_string(*code) +
                                        " is none of the catalogue's codes (geographic, geocentric and transverse "
                                        "Mercator systems of its datums, EPSG dataset " +
                                        epsg_dataset_version() + ")");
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
    return given;
}

ZoneChoice reversed_zones(const SystemInfo &to, const ZoneChoice &chosen) {
    ZoneChoice back;
    back.zone = chosen.from_zone;
    if (to.zones && !to.zones->prefix) back.from_zone = chosen.zone;
    return back;
}

}  // namespace orvand::catalogue
