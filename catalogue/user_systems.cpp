// The registry of user systems, their datum nodes and ellipsoids, and the
// reading of systems files.

#include "catalogue/user_systems.h"
#include "catalogue/epsg.h"
#include "catalogue/lookup.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace orvand::catalogue {
namespace {

// User ellipsoids have rows from here on, far from the table's and from
// GSK-2011's (no index of the exports reaches them).
constexpr int first_user_row = 1000;

struct UserSystem {
    std::string name;
    std::string description;
    std::string text;  // the definition as written
    std::string datum;
    ZoneFamily zones{};
    SystemInfo info{};
};

struct UserDatum {
    std::string name;
    std::string target;
    std::string reference;
    Definition definition;  // the ellipsoid and the set it was made for
    ParameterSet set{};
};

// Elements of a deque stay where they are when others are added: the
// catalogue hands out pointers to them (and to their strings).
struct Registry {
    std::mutex mutex;
    std::deque<UserSystem> systems;
    std::deque<UserDatum> datums;
    std::deque<Ellipsoid> ellipsoids;
    std::deque<EllipsoidInfo> ellipsoid_infos;
};

Registry &registry() {
    static Registry r;
    return r;
}

// The row of the catalogue's system on a catalogue datum (its ellipsoid).
int row_of_datum(std::string_view datum) {
    for (const SystemInfo &s : systems())
        if (datum == s.datum) return s.ellipsoid_row;
    throw std::invalid_argument("no catalogue datum " + std::string(datum));
}

bool same_set(const Definition &x, const Definition &y) noexcept {
    const Helmert &p = x.shift->params, &q = y.shift->params;
    return x.ellipsoid.a == y.ellipsoid.a && x.ellipsoid.f == y.ellipsoid.f &&
           x.shift->convention == y.shift->convention && x.shift->target_datum == y.shift->target_datum &&
           p.dx == q.dx && p.dy == q.dy && p.dz == q.dz && p.wx == q.wx && p.wy == q.wy && p.wz == q.wz && p.m == q.m;
}

int ellipsoid_row_for(Registry &r, const Definition &d) {
    if (d.ellipsoid.row) return *d.ellipsoid.row;
    for (std::size_t i = 0; i < r.ellipsoids.size(); ++i)
        if (r.ellipsoids[i].a == d.ellipsoid.a && r.ellipsoids[i].f == d.ellipsoid.f)
            return first_user_row + static_cast<int>(i);
    r.ellipsoids.push_back({d.ellipsoid.a, d.ellipsoid.a * (1 - d.ellipsoid.f), d.ellipsoid.f});
    const int row = first_user_row + static_cast<int>(r.ellipsoids.size() - 1);
    r.ellipsoid_infos.push_back({"user", "an ellipsoid of a user system", row, d.ellipsoid.a,
                                 d.ellipsoid.a * (1 - d.ellipsoid.f), d.ellipsoid.f});
    return row;
}

// The datum of a definition: a catalogue datum by name, the node of an
// identical set registered before, or a new node with its set.
const char *datum_for(Registry &r, const Definition &d, const std::string &system_name, std::string_view origin,
                      int ellipsoid_row) {
    if (!d.datum.empty()) {
        for (const SystemInfo &s : systems())
            if (d.datum == s.datum) return s.datum;
    }
    for (const UserDatum &u : r.datums)
        if (d.shift && u.definition.shift && same_set(u.definition, d)) return u.name.c_str();
    UserDatum &u = r.datums.emplace_back();
    u.name = system_name;
    u.definition = d;
    if (!d.shift) return u.name.c_str();  // a datum of its own, without a set
    u.target = d.shift->target_datum;
    u.reference = "user set (" + std::string(origin) + ")";
    // The engine's rows: a user ellipsoid has none that the differential
    // formulas could take, and the conversion refuses them there.
    u.set = ParameterSet{u.name.c_str(),       u.target.c_str(), ellipsoid_row, row_of_datum(u.target),
                         d.shift->params,      u.reference.c_str(), d.shift->convention, 0,
                         std::numeric_limits<double>::quiet_NaN(), "user", 9999};
    return u.name.c_str();
}

SystemKind kind_of(DefinitionKind k) noexcept {
    switch (k) {
        case DefinitionKind::geographic: return SystemKind::geodetic;
        case DefinitionKind::geocentric: return SystemKind::geocentric;
        case DefinitionKind::transverse_mercator: return SystemKind::projected;
    }
    return SystemKind::geodetic;
}

std::string trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
    return std::string(t);
}

}  // namespace

namespace {

// Registers a system; a user's name is checked against every name known.
const SystemInfo &add(std::string_view name, const Definition &d, std::string_view origin, std::string_view text,
                      bool check_name) {
    const std::string key = trimmed(name);
    if (key.empty()) throw std::invalid_argument("a system needs a name");
    const bool proj = looks_like_proj_string(key);
    if (check_name && !proj) {
        if (key.find('=') != std::string::npos || key.front() == '+')
            throw std::invalid_argument("\"" + key + "\" is no name (a name has no '=' and no leading '+')");
        if (epsg_code_in(key)) throw std::invalid_argument("\"" + key + "\" reads as an EPSG code: choose another name");
        if (find_system_choice(key))
            throw std::invalid_argument("\"" + key + "\" is already the name of a system");
    }
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    for (const UserSystem &u : r.systems)
        if (check_name && !proj && folded_name(u.name) == folded_name(key))
            throw std::invalid_argument("\"" + key + "\" is already the name of a user system");
    UserSystem &u = r.systems.emplace_back();
    u.name = key;
    u.text = proj ? key : trimmed(text);
    const int row = ellipsoid_row_for(r, d);
    u.datum = datum_for(r, d, key, origin, row);
    u.description = check_name ? "user system (" + std::string(origin) + ")" : std::string(origin);
    u.zones = ZoneFamily{1, 1, d.lon0, 0, d.lat0, d.k0, d.false_easting, d.false_northing, false, false, false};
    u.info = SystemInfo{u.name.c_str(), kind_of(d.kind), u.datum.c_str(), row, u.description.c_str(),
                        d.kind == DefinitionKind::transverse_mercator ? &u.zones : nullptr};
    return u.info;
}

}  // namespace

const SystemInfo &add_user_system(std::string_view name, const Definition &d, std::string_view origin,
                                  std::string_view text) {
    return add(name, d, origin, text, true);
}

const SystemInfo &system_of_proj_string(std::string_view text) {
    const std::string key = trimmed(text);
    {
        Registry &r = registry();
        const std::lock_guard<std::mutex> lock(r.mutex);
        for (const UserSystem &u : r.systems)
            if (u.name == key) return u.info;
    }
    const Definition d = parse_definition(key, DefinitionSyntax::proj_string);
    return add_user_system(key, d, "PROJ string");
}

const SystemInfo &epsg_projection_system(const EpsgSystem &e) {
    const std::string name = "EPSG:" + std::to_string(e.code);
    {
        Registry &r = registry();
        const std::lock_guard<std::mutex> lock(r.mutex);
        for (const UserSystem &u : r.systems)
            if (u.name == name) return u.info;
    }
    Definition d;
    d.kind = DefinitionKind::transverse_mercator;
    d.datum = e.datum;
    const Ellipsoid &ellipsoid = datum_row(row_of_datum(e.datum));
    d.ellipsoid = {ellipsoid.a, ellipsoid.f, row_of_datum(e.datum)};
    d.lat0 = e.lat0;
    d.lon0 = e.lon0;
    d.k0 = e.k0;
    d.false_easting = e.false_easting;
    d.false_northing = e.false_northing;
    return add(name, d, e.name, "", false);
}

std::size_t load_systems_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::invalid_argument(path + ": cannot be read");
    std::string line;
    std::size_t count = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string_view text = line;
        if (number == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
        if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
        const std::string entry = trimmed(text);
        if (entry.empty()) continue;
        const std::size_t gap = entry.find_first_of(" \t");
        const std::string where = path + ":" + std::to_string(number);
        try {
            if (gap == std::string::npos) throw std::invalid_argument("a name without a definition");
            const std::string name = entry.substr(0, gap);
            const Definition d = parse_definition(entry.substr(gap + 1), DefinitionSyntax::systems_file);
            add_user_system(name, d, where, entry.substr(gap + 1));
            ++count;
        } catch (const std::invalid_argument &e) {
            throw std::invalid_argument(where + ": " + e.what());
        }
    }
    return count;
}

std::optional<std::string> default_systems_file() {
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/orvand/systems";
    const char *home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.config/orvand/systems";
    return std::nullopt;
}

std::vector<const SystemInfo *> user_systems() {
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<const SystemInfo *> out;
    for (const UserSystem &u : r.systems) out.push_back(&u.info);
    return out;
}

bool is_user_system(const SystemInfo &system) noexcept {
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    for (const UserSystem &u : r.systems)
        if (&u.info == &system) return true;
    return false;
}

std::string user_definition_text(const SystemInfo &system) {
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    for (const UserSystem &u : r.systems)
        if (&u.info == &system) return u.text;
    return {};
}

bool is_user_ellipsoid_row(int row) noexcept { return row >= first_user_row; }

const Ellipsoid &system_ellipsoid(const SystemInfo &system) noexcept {
    if (!is_user_ellipsoid_row(system.ellipsoid_row)) return datum_row(system.ellipsoid_row);
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    return r.ellipsoids[static_cast<std::size_t>(system.ellipsoid_row - first_user_row)];
}

std::vector<const ParameterSet *> user_parameter_sets() {
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<const ParameterSet *> out;
    for (const UserDatum &u : r.datums)
        if (u.definition.shift) out.push_back(&u.set);
    return out;
}

const EllipsoidInfo &user_ellipsoid_info(int row) noexcept {
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    return r.ellipsoid_infos[static_cast<std::size_t>(row - first_user_row)];
}

}  // namespace orvand::catalogue
