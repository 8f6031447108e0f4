// Finding a system by what a user writes: the catalogue's own names, the
// names people write in prose and in Russian (SK-42, СК-42, Pulkovo 1942,
// WGS 84, ПЗ-90.11, ГСК-2011), and EPSG codes. An unknown name gets the
// nearest names in the message.
#pragma once

#include "catalogue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvand {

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

}  // namespace orvand
