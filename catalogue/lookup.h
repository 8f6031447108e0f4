// Finding a system by what a user writes: the catalogue's own names, the
// names people write in prose and in Russian (SK-42, СК-42, Pulkovo 1942,
// WGS 84, ПЗ-90.11, ГСК-2011), and EPSG codes. An unknown name gets the
// nearest names in the message.
#pragma once

#include "catalogue/catalogue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvand::catalogue {

// A system as a user named it: the catalogue's system and, where an EPSG
// code names one zone of a family, that zone.
struct SystemChoice {
    const SystemInfo *system = nullptr;
    std::optional<std::int32_t> zone;
    int epsg = 0;  // the EPSG code it was named by, 0 if by name
};

// A name folded for comparison: letters to lower case (Latin and
// Cyrillic, read as UTF-8), spaces, hyphens and underscores left out. A
// byte that is not valid UTF-8 is kept as it is.
std::u32string folded_name(std::string_view name);

// The system named (see above; a catalogue name, an alias, an EPSG code, a
// user system's name, or a PROJ string, which becomes a user system), or
// nothing. A PROJ string that the reader refuses throws its
// std::invalid_argument.
std::optional<SystemChoice> find_system_choice(std::string_view text);

// The same, or std::invalid_argument: for an EPSG code that the table lacks
// (naming its datum when the catalogue does not have it), for an EPSG code
// whose projection is none of the catalogue's families, and for an unknown
// name with "did you mean ..." and up to three nearest names.
SystemChoice resolve_system(std::string_view text);

// The catalogue's names and aliases nearest to a text by edit distance on
// the folded names, nearest first, at most `count`, and none farther than
// half the text's length.
std::vector<std::string> nearest_system_names(std::string_view text, std::size_t count = 3);

// The zones of a conversion: the target's (a forced zone of a family whose
// easting carries it, the zone of one without) and the source's (its
// eastings are then read without the zone prefix).
struct ZoneChoice {
    std::optional<std::int32_t> zone, from_zone;
};

// How a front end spells its zone options in messages: "--zone " and
// "--from-zone ", or "zone=" and "from_zone=".
struct ZoneSpelling {
    const char *zone, *from_zone;
};

// The zones of a conversion between two systems as named, from the zones
// the user gave. `zone` is the target's where the target has zones, else
// the source's (a plane source's zone to a geodetic or geocentric target);
// `from_zone` is the source's. An EPSG code of one zone gives its end that
// zone, and a zone given for that end may only repeat it: otherwise
// std::invalid_argument, naming the option as spelled. (A prefixed family's
// code names no source zone: its eastings carry their own.)
ZoneChoice choose_zones(const SystemChoice &from, const SystemChoice &to, ZoneChoice given,
                        const ZoneSpelling &spelling);

// The zones of the way back, from `to` to `from`, that undo a conversion
// made with `chosen` (as choose_zones gives them): the target's zone is the
// source's on the way back where the target's eastings carry no zone (a
// prefixed easting names its own), and the source's zone, given, is the
// target's. Without it the way back puts each point into its own zone.
ZoneChoice reversed_zones(const SystemInfo &to, const ZoneChoice &chosen);

}  // namespace orvand::catalogue
