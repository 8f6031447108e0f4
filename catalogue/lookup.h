// Finding a system by what a user writes: the catalogue's own names, the
// names people write in prose and in Russian (SK-42, СК-42, Pulkovo 1942,
// WGS 84, ПЗ-90.11, ГСК-2011), EPSG codes, and the names of registered
// systems. An unknown name gets the nearest names in the message.
//
// A pure query: looking a name up registers nothing. A text that defines a
// system of its own (a PROJ string, the EPSG code of a transverse Mercator
// that no zone family holds) names a system here once it has been
// registered, which is an explicit call of the layer above
// (resolve_or_register_system in user_systems.h).
#pragma once

#include "catalogue/epsg.h"
#include "catalogue/model.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvand::catalogue {

// The system named (see above: a catalogue name, an alias, an EPSG code, a
// registered system's name or PROJ string), or nothing.
std::optional<SystemChoice> find_system_choice(std::string_view text);

// The same, or std::invalid_argument: for an EPSG code that the table lacks
// (naming its datum when the catalogue does not have it), for an EPSG code
// whose projection is none of the catalogue's families and has not been
// registered, for a PROJ string that has not been registered, and for an
// unknown name with "did you mean ..." and up to three nearest names.
SystemChoice resolve_system(std::string_view text);

// The row of the EPSG table whose dataset name the text is, compared
// folded ("WGS 84 / UTM zone 37N", "Pulkovo 1942 / Gauss-Kruger zone 7");
// of rows that share a name, the geographic 2D one first. find_system_choice
// takes these names, and UTM's short forms: "UTM 37N", "UTM zone 37S",
// "WGS 84 UTM 37N" (a zone's number without its hemisphere is refused,
// with both readings in the message).
const EpsgSystem *epsg_system_named(std::string_view text);

// Whether a name is of a regional system (MSK, МСК), which no catalogue
// holds: the user defines it in a systems file.
bool is_regional_system_name(std::string_view text);

// The catalogue's names and aliases nearest to a text by edit distance on
// the folded names, nearest first, at most `count`, and none farther than
// half the text's length.
std::vector<std::string> nearest_system_names(std::string_view text, std::size_t count = 3);

// The zone of a catalogue family that an EPSG transverse Mercator is (the
// same projection on the same datum), with its code; nothing for a
// projection that no family holds.
std::optional<SystemChoice> epsg_family_zone(const EpsgSystem &e);

// The name that a projection of no family is registered under: "EPSG:<code>".
std::string epsg_system_name(const EpsgSystem &e);

}  // namespace orvand::catalogue
