// Systems that users define: PROJ strings named where a system is named,
// and the entries of systems files (MSK-50-1, MSK-77, ...). Each becomes a
// system of the catalogue for the rest of the process: a geodetic,
// geocentric or projected (one-zone transverse Mercator) system on its
// ellipsoid, on a catalogue datum or on a datum node of its own whose one
// seven-parameter set leads to a catalogue datum, so that the path finder
// chains it through the catalogue's datums like any other.
//
// The systems file is plain text, one system a line:
//
//   # Moscow region, zone 1 (a comment: '#' to the end of the line)
//   MSK-50-1  proj=tmerc lat_0=0 lon_0=35.48333333333 k=1 x_0=1250000 y_0=-5712900.566
//             ellps=krass position_vector=23.57,-140.95,-79.8,0,0.35,0.79,-0.22
//
// (written on one line). The first word is the name (no '=' and no
// leading '+'); the rest is a PROJ string of the subset parse_definition
// reads, with three keys of the file's own: datum=<catalogue datum>
// (SK42, SK95, PZ90, PZ90.02, PZ90.11, GSK2011, WGS84, ITRF93, ITRF2008)
// for a system on a datum of the catalogue; position_vector=dx,dy,dz,rx,
// ry,rz,ds or coordinate_frame=... (metres, seconds of arc, ppm) for a set
// to WGS 84 whose rotation convention is written out, never assumed; and
// to=<catalogue datum> for a set to another datum than WGS 84. A PROJ
// towgs84 is taken in PROJ's meaning (position vector).
#pragma once

#include "catalogue/catalogue.h"
#include "catalogue/definition.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvand::catalogue {

// Registers a system; the catalogue keeps it until the process ends. The
// origin says where it was defined ("file:line", "PROJ string"), for
// listings and paths. Throws std::invalid_argument for a name that a
// system of the catalogue, an alias or an earlier user system has already,
// a name that reads as an EPSG code or a PROJ string, and an empty name.
// The text is the definition as written, for listings.
const SystemInfo &add_user_system(std::string_view name, const Definition &definition, std::string_view origin,
                                  std::string_view text = {});

// The system of a PROJ string: read by parse_definition and registered
// under the string itself (once: the same text again gives the same
// system). Throws std::invalid_argument from the reader.
const SystemInfo &system_of_proj_string(std::string_view text);

// The system of an EPSG transverse Mercator whose projection is none of
// the families' (WGS 84 / TM 36 SE, ...): a one-zone projection on the
// datum, named "EPSG:<code>", registered once.
struct EpsgSystem;
const SystemInfo &epsg_projection_system(const EpsgSystem &e);

// Reads a systems file and registers each entry; the number of systems.
// Throws std::invalid_argument "FILE:LINE: message" for the first bad line,
// and "FILE: message" for a file that cannot be read. The entries before
// a bad line stay registered.
std::size_t load_systems_file(const std::string &path);

// The default systems file: $XDG_CONFIG_HOME/orvand/systems, or
// $HOME/.config/orvand/systems where XDG_CONFIG_HOME is unset, empty or
// not absolute; nothing when neither variable gives a path.
std::optional<std::string> default_systems_file();

// Every user system in the order registered.
std::vector<const SystemInfo *> user_systems();
// Whether a system is a user's, and what defines it (the entry's text).
bool is_user_system(const SystemInfo &system) noexcept;
std::string user_definition_text(const SystemInfo &system);

// The ellipsoid of any system: a row of the table, GSK-2011's, or a user
// system's own.
const Ellipsoid &system_ellipsoid(const SystemInfo &system) noexcept;
// The seven-parameter sets of user datums, each to a catalogue datum.
std::vector<const ParameterSet *> user_parameter_sets();
// An ellipsoid row that names a user's ellipsoid (none of the table's),
// and its description for listings.
bool is_user_ellipsoid_row(int row) noexcept;
const EllipsoidInfo &user_ellipsoid_info(int row) noexcept;

}  // namespace orvand::catalogue
