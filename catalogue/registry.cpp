// The registry of the systems registered while the process runs, their
// datum nodes and ellipsoids.

#include "catalogue/registry.h"
#include "catalogue/spelling.h"
#include "catalogue/tables.h"

#include <cstdio>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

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

// What identifies a seven-parameter set for its node: the ellipsoid, the
// convention, the target and the parameters, each compared by value (all
// are finite, so the order below agrees with ==, and -0 is 0).
using SetKey = std::tuple<double, double, int, std::string, double, double, double, double, double, double, double>;

SetKey set_key(const Definition &d) {
    const Helmert &p = d.shift->params;
    return {d.ellipsoid.a, d.ellipsoid.f, static_cast<int>(d.shift->convention), d.shift->target_datum,
            p.dx, p.dy, p.dz, p.wx, p.wy, p.wz, p.m};
}

// Elements of a deque stay where they are when others are added: the
// catalogue hands out pointers to them (and to their strings). The maps
// index them so that registering and finding stay of constant or
// logarithmic cost however many systems a file brings: each keeps the
// first registered of its key, as a search from the front would find.
struct Registry {
    std::mutex mutex;
    std::deque<UserSystem> systems;
    std::deque<UserDatum> datums;
    std::deque<Ellipsoid> ellipsoids;
    std::deque<EllipsoidInfo> ellipsoid_infos;
    std::unordered_map<std::string, std::size_t> by_name;           // exact names
    std::unordered_map<std::u32string, std::size_t> by_folded;      // every name, folded
    std::unordered_map<std::u32string, std::size_t> names_folded;   // the names that are no PROJ string, folded
    std::unordered_map<const SystemInfo *, std::size_t> by_info;
    std::map<SetKey, std::size_t> sets;                              // the nodes with a set
    std::map<std::pair<double, double>, int> ellipsoid_rows;         // a and f of the user ellipsoids
    std::map<std::pair<double, double>, std::size_t> untied;         // the nodes without a tie, by a and f
    std::unordered_map<std::string, std::size_t> untied_names;       // the same, by name
};

Registry &registry() {
    static Registry r;
    return r;
}

// The row of the catalogue's systems on a catalogue datum (their ellipsoid).
int row_of_datum(std::string_view datum) {
    if (const CatalogueDatum *c = find_catalogue_datum(datum)) return c->ellipsoid_row;
    throw std::invalid_argument("no catalogue datum " + std::string(datum));
}

int ellipsoid_row_for(Registry &r, const Definition &d) {
    if (d.ellipsoid.row) return *d.ellipsoid.row;
    const std::pair<double, double> key{d.ellipsoid.a, d.ellipsoid.f};
    if (const auto found = r.ellipsoid_rows.find(key); found != r.ellipsoid_rows.end()) return found->second;
    r.ellipsoids.push_back({d.ellipsoid.a, d.ellipsoid.a * (1 - d.ellipsoid.f), d.ellipsoid.f});
    const int row = first_user_row + static_cast<int>(r.ellipsoids.size() - 1);
    r.ellipsoid_rows.emplace(key, row);
    r.ellipsoid_infos.push_back({"user", "an ellipsoid of a user system", row, d.ellipsoid.a,
                                 d.ellipsoid.a * (1 - d.ellipsoid.f), d.ellipsoid.f});
    return row;
}

// The name of the node of the definitions without a datum tie on one
// ellipsoid: its semi-major axis and inverse flattening.
std::string untied_name(const Definition &d) {
    char text[96];
    const double rf = d.ellipsoid.f == 0 ? 0 : 1 / d.ellipsoid.f;
    std::snprintf(text, sizeof text, "untied a=%.10g 1/f=%.10g", d.ellipsoid.a, rf);
    return text;
}

// The datum of a definition: a catalogue datum by name, the node of an
// identical set registered before, or a new node with its set. A
// definition without a tie (neither datum nor set) is on the node of its
// ellipsoid's untied datum, as PROJ takes two such definitions on one
// ellipsoid to share their datum: a projection converts to its own
// geographic system, and to any other untied system on that ellipsoid,
// without a datum step, and to nothing else.
const char *datum_for(Registry &r, const Definition &d, std::string_view origin,
                      int ellipsoid_row) {
    if (!d.datum.empty()) {
        if (const CatalogueDatum *c = find_catalogue_datum(d.datum)) return c->name;
    }
    if (!d.shift) {
        const std::pair<double, double> key{d.ellipsoid.a, d.ellipsoid.f};
        if (const auto found = r.untied.find(key); found != r.untied.end()) return r.datums[found->second].name.c_str();
        r.untied.emplace(key, r.datums.size());
        UserDatum &u = r.datums.emplace_back();
        u.name = untied_name(d);
        u.definition = d;
        r.untied_names.emplace(u.name, r.datums.size() - 1);
        return u.name.c_str();
    }
    if (const auto found = r.sets.find(set_key(d)); found != r.sets.end()) return r.datums[found->second].name.c_str();
    // The set's target first: a node is made only when it is whole.
    const int target_row = row_of_datum(d.shift->target_datum);
    // A node with a set is shared by every later system of the same set, so
    // it is named for the set ("user set 1", "user set 2", ... in the order
    // the sets came), not for the first system: that name would be shown as
    // the datum of its siblings, as if they lay on the first system's datum.
    // The space keeps it apart from every system's name (a name in a
    // systems file ends at its first blank).
    const std::size_t set_number = r.sets.size() + 1;
    r.sets.emplace(set_key(d), r.datums.size());
    UserDatum &u = r.datums.emplace_back();
    u.name = "user set ";
    u.name += std::to_string(set_number);
    u.definition = d;
    u.target = d.shift->target_datum;
    u.reference = "user set (" + std::string(origin) + ")";
    // The engine's rows: a user ellipsoid has none that the differential
    // formulas could take, and the conversion refuses them there.
    u.set = ParameterSet{u.name.c_str(),       u.target.c_str(), ellipsoid_row, target_row,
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

}  // namespace

const SystemInfo &register_system(const Registration &g) {
    const Definition &d = g.definition;
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    const std::u32string folded = folded_name(g.name);
    if (g.unique_name) {
        if (r.by_folded.count(folded))
            throw std::invalid_argument("\"" + std::string(g.name) + "\" is already the name of a user system");
    } else if (const auto found = r.by_name.find(std::string(g.name)); found != r.by_name.end()) {
        return r.systems[found->second].info;
    }
    const int row = ellipsoid_row_for(r, d);
    const char *datum = datum_for(r, d, g.origin, row);
    UserSystem &u = r.systems.emplace_back();
    u.name = g.name;
    u.text = g.text;
    u.datum = datum;
    u.description = g.description;
    if (d.zones) {
        // The first zone's false easting less its million: the prefix adds
        // each zone's own.
        u.zones = ZoneFamily{d.zones->first, d.zones->last, d.lon0, d.zones->width, d.lat0, d.k0,
                             d.false_easting - 1000000.0 * d.zones->first, d.false_northing, true, false, false};
    } else {
        u.zones = ZoneFamily{1, 1, d.lon0, 0, d.lat0, d.k0, d.false_easting, d.false_northing, false, false, false};
    }
    u.info = SystemInfo{u.name.c_str(), kind_of(d.kind), u.datum.c_str(), row, u.description.c_str(),
                        d.kind == DefinitionKind::transverse_mercator ? &u.zones : nullptr};
    const std::size_t index = r.systems.size() - 1;
    r.by_name.emplace(u.name, index);
    r.by_folded.emplace(folded, index);
    if (!looks_like_proj_string(u.name)) r.names_folded.emplace(folded, index);
    r.by_info.emplace(&u.info, index);
    return u.info;
}

const SystemInfo *registered_system(std::string_view name) {
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    if (const auto found = r.by_name.find(std::string(name)); found != r.by_name.end())
        return &r.systems[found->second].info;
    return nullptr;
}

const SystemInfo *registered_system_folded(const std::u32string &folded) {
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    if (const auto found = r.names_folded.find(folded); found != r.names_folded.end())
        return &r.systems[found->second].info;
    return nullptr;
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
    return r.by_info.count(&system) > 0;
}

std::string user_definition_text(const SystemInfo &system) {
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    if (const auto found = r.by_info.find(&system); found != r.by_info.end()) return r.systems[found->second].text;
    return {};
}

bool is_untied_datum(std::string_view datum) {
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    return r.untied_names.count(std::string(datum)) > 0;
}

bool is_user_ellipsoid_row(int row) noexcept { return row >= first_user_row; }

const Ellipsoid &user_ellipsoid(int row) noexcept {
    Registry &r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    return r.ellipsoids[static_cast<std::size_t>(row - first_user_row)];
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
