// The registration of what users define: the checks on a user's name, PROJ
// strings and the EPSG projections of no family.

#include "catalogue/user_systems.h"
#include "catalogue/lookup.h"
#include "catalogue/registry.h"
#include "catalogue/spelling.h"
#include "catalogue/tables.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace orvand::catalogue {

SystemChoice resolve_or_register_system(std::string_view text) {
    if (looks_like_proj_string(text)) {
        try {
            system_of_proj_string(text);
        } catch (const std::invalid_argument &e) {
            throw std::invalid_argument(std::string("PROJ string: ") + e.what());
        }
    } else if (const std::optional<int> code = epsg_code_in(text)) {
        const EpsgSystem *e = find_epsg(*code);
        if (e && e->kind == EpsgKind::projected && !epsg_family_zone(*e)) epsg_projection_system(*e);
    } else if (!find_system_choice(text)) {
        // EPSG's name of a projection of no family, registered as its code.
        const EpsgSystem *e = epsg_system_named(text);
        if (e && e->kind == EpsgKind::projected && !epsg_family_zone(*e)) epsg_projection_system(*e);
    }
    return resolve_system(text);
}

namespace {

// A system's registration under its key; a PROJ string is its own name.
const SystemInfo &register_user(const std::string &key, const Definition &d, std::string_view origin,
                                std::string_view text, bool proj) {
    const std::string description = "user system (" + std::string(origin) + ")";
    const std::string written = proj ? key : trimmed(text);
    return register_system({key, d, origin, description, written, !proj});
}

}  // namespace

const SystemInfo &add_user_system(std::string_view name, const Definition &d, std::string_view origin,
                                  std::string_view text) {
    const std::string key = trimmed(name);
    if (key.empty()) throw std::invalid_argument("a system needs a name");
    // Every name a user gives is held to the same rules, a PROJ string's
    // look-alike among them: only the reader of PROJ strings names a system
    // by its string.
    if (key.find('=') != std::string::npos || key.front() == '+')
        throw std::invalid_argument("\"" + key + "\" is no name (a name has no '=' and no leading '+')");
    for (const char c : key)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            throw std::invalid_argument("a name holds a control character (a name is printable text)");
    if (epsg_code_in(key)) throw std::invalid_argument("\"" + key + "\" reads as an EPSG code: choose another name");
    if (find_system_choice(key)) throw std::invalid_argument("\"" + key + "\" is already the name of a system");
    return register_user(key, d, origin, text, false);
}

const SystemInfo &system_of_proj_string(std::string_view text) {
    const std::string key = trimmed(text);
    if (const SystemInfo *s = registered_system(key)) return *s;
    const Definition d = parse_definition(key, DefinitionSyntax::proj_string, catalogue_datums());
    return register_user(key, d, "PROJ string", "", true);
}

const SystemInfo &epsg_projection_system(const EpsgSystem &e) {
    const std::string name = epsg_system_name(e);
    if (const SystemInfo *s = registered_system(name)) return *s;
    const CatalogueDatum *datum = find_catalogue_datum(e.datum);
    if (!datum) throw std::invalid_argument("no catalogue datum " + std::string(e.datum));
    Definition d;
    d.kind = DefinitionKind::transverse_mercator;
    d.datum = e.datum;
    const Ellipsoid &ellipsoid = datum_row(datum->ellipsoid_row);
    d.ellipsoid = {ellipsoid.a, ellipsoid.f, datum->ellipsoid_row};
    d.lat0 = e.lat0;
    d.lon0 = e.lon0;
    d.k0 = e.k0;
    d.false_easting = e.false_easting;
    d.false_northing = e.false_northing;
    return register_system({name, d, e.name, e.name, "", false});
}

}  // namespace orvand::catalogue
