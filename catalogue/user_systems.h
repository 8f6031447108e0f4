// Registering the systems that users define, each by an explicit call:
// PROJ strings named where a system is named, the entries of systems files
// (systems_file.h reads them), and the EPSG projections that no zone family
// holds. Each becomes a system of the catalogue for the rest of the process
// (registry.h), which the lookup of names then finds like any other.
//
// The front ends name systems through resolve_or_register_system, so that
// a PROJ string given as --from or --to, in a file or in Python, is a
// system from then on, as one from a systems file is.
#pragma once

#include "catalogue/definition.h"
#include "catalogue/epsg.h"
#include "catalogue/model.h"

#include <string_view>

namespace orvand::catalogue {

// The system a user names (lookup.h's resolve_system), where a text that
// defines a system of its own is registered first: a PROJ string (read by
// parse_definition, registered under the string itself) and the EPSG code
// of a transverse Mercator that no zone family holds (registered as
// "EPSG:<code>"), each once. Throws std::invalid_argument as resolve_system
// does, and "PROJ string: ..." for a PROJ string that the reader refuses.
SystemChoice resolve_or_register_system(std::string_view text);

// Registers a system that a user named; the catalogue keeps it until the
// process ends. The origin says where it was defined ("file:line", "PROJ
// string"), for listings and paths. Throws std::invalid_argument for a name
// that a system of the catalogue, an alias or an earlier user system has
// already, a name that reads as an EPSG code, holds '=' or a control
// character (a NUL among them) or begins with '+', and an empty name. The text is the definition as written, for
// listings.
const SystemInfo &add_user_system(std::string_view name, const Definition &definition, std::string_view origin,
                                  std::string_view text = {});

// The system of a PROJ string: read by parse_definition and registered
// under the string itself (once: the same text again gives the same
// system). Throws std::invalid_argument from the reader.
const SystemInfo &system_of_proj_string(std::string_view text);

// The system of an EPSG transverse Mercator whose projection is none of
// the families' (WGS 84 / TM 36 SE, ...): a one-zone projection on the
// datum, named "EPSG:<code>", registered once.
const SystemInfo &epsg_projection_system(const EpsgSystem &e);

}  // namespace orvand::catalogue
