// The catalogue's only mutable state: the systems registered while the
// process runs (a user's systems, from PROJ strings and systems files, and
// the EPSG projections that no zone family holds), the datum nodes of their
// seven-parameter sets and the ellipsoids that the table lacks. A datum
// node's one set leads to a catalogue datum, so that the path finder chains
// it through the catalogue's datums like any other.
//
// What is registered stays until the process ends, where it is (the
// catalogue hands out pointers to it); every function takes the registry's
// lock. The registry decides nothing about names beyond their uniqueness:
// which text defines a system, and whether a user's name is free, are the
// layers above (user_systems.h, systems_file.h), which register by an
// explicit call.
#pragma once

#include "catalogue/definition.h"
#include "catalogue/model.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvand::catalogue {

// A system to register.
struct Registration {
    std::string_view name;  // as the system is named from now on (trimmed)
    const Definition &definition;
    std::string_view origin;       // where it was defined ("file:line", "PROJ string"), for its set's reference
    std::string_view description;  // one line for listings
    std::string_view text;         // the definition as written, for listings; empty for none
    // A name of the user's choosing: refused with std::invalid_argument when
    // a registered system's name folds to the same (folded_name). Any other
    // name registered before gives the system registered then.
    bool unique_name;
};

// Registers a system: a geodetic, geocentric or projected (a one-zone
// transverse Mercator, or a family of zones whose eastings carry their
// number) system on its ellipsoid, on a catalogue datum
// (definition.datum) or on the datum node of its set (a node registered
// before for the same set and ellipsoid, or a new one named after the
// system), or, without either, on the untied node of its ellipsoid (shared
// by every definition without a tie on that ellipsoid). Throws
// std::invalid_argument as above.
const SystemInfo &register_system(const Registration &registration);

// The system registered under exactly this name, or nullptr.
const SystemInfo *registered_system(std::string_view name);
// The first system registered under a name that is no PROJ string and
// folds to this (folded_name), or nullptr.
const SystemInfo *registered_system_folded(const std::u32string &folded);

// Every registered system in the order registered.
std::vector<const SystemInfo *> user_systems();
// Whether a system is a registered one, and what defines it (the entry's
// text).
bool is_user_system(const SystemInfo &system) noexcept;
std::string user_definition_text(const SystemInfo &system);

// Whether a datum is the node of the definitions without a datum tie on one
// ellipsoid (neither a catalogue datum nor a seven-parameter set).
bool is_untied_datum(std::string_view datum);

// The seven-parameter sets of the datum nodes, each to a catalogue datum.
std::vector<const ParameterSet *> user_parameter_sets();

// An ellipsoid row that names a registered ellipsoid (none of the table's),
// the ellipsoid, and its description for listings.
bool is_user_ellipsoid_row(int row) noexcept;
const Ellipsoid &user_ellipsoid(int row) noexcept;
const EllipsoidInfo &user_ellipsoid_info(int row) noexcept;

}  // namespace orvand::catalogue
