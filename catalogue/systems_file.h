// The user's systems file: systems of their own (MSK-50-1, MSK-77, ...),
// each registered for the rest of the process (user_systems.h) as a
// geodetic, geocentric or projected (one-zone transverse Mercator) system
// on its ellipsoid, on a catalogue datum or on a datum node of its own
// whose one seven-parameter set leads to a catalogue datum.
//
// The systems file is plain text, one system a line:
//
//   # Moscow region, zone 1 (a comment: '#' to the end of the line)
//   MSK-50-1  proj=tmerc lat_0=0 lon_0=35.48333333333 k=1 x_0=1250000 y_0=-5712900.566
//             ellps=krass position_vector=23.57,-140.95,-79.8,0,0.35,0.79,-0.22
//
// (written on one line). The first word is the name (no '=' and no
// leading '+'); the rest is a PROJ string of the subset parse_definition
// reads, with keys of the file's own: datum=<catalogue datum>
// (SK42, SK95, PZ90, PZ90.02, PZ90.11, GSK2011, WGS84, ITRF93, ITRF2008)
// for a system on a datum of the catalogue; position_vector=dx,dy,dz,rx,
// ry,rz,ds or coordinate_frame=... (metres, seconds of arc, ppm) for a set
// to WGS 84 whose rotation convention is written out, never assumed; and
// to=<catalogue datum> for a set to another datum than WGS 84. A PROJ
// towgs84 is taken in PROJ's meaning (position vector).
//
// A region's MSK zones are one system: zones=FIRST-LAST and
// zone_width=DEGREES added to the first zone's string make a family whose
// zone n has lon_0 + width (n - FIRST) and x_0 + (n - FIRST) 10^6, so
// that an easting names its zone by its million, as a Gauss-Kruger one
// does, and a point goes into the zone of its longitude:
//
//   MSK-50  proj=tmerc lon_0=35.48333333333 x_0=1250000 y_0=-5712900.566
//           ellps=krass towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22 zones=1-2 zone_width=3
//
// An entry with neither datum nor set has no datum tie: it converts only
// to the systems on its ellipsoid that have none either.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvand::catalogue {

// The largest systems file read (64 MiB: some 400,000 entries), so that a
// device or a runaway file is refused instead of filling the memory.
inline constexpr std::size_t systems_file_limit = std::size_t{64} * 1024 * 1024;

// A systems file that cannot be read as a whole: missing, unreadable, a
// directory or anything else not a regular file, or larger than the limit.
// Front ends report it as a file they cannot read, not as a bad entry.
struct SystemsFileUnreadable : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// Reads a systems file and registers each entry; the number of systems.
// The file must be UTF-8 text (a byte-order mark is skipped). Throws
// std::invalid_argument "FILE:LINE: message" for the first bad line, and
// SystemsFileUnreadable "FILE: message" for a file that cannot be read.
// The entries before a bad line stay registered. The time taken grows with
// the file's length only.
std::size_t load_systems_file(const std::string &path);

// The default systems file: $XDG_CONFIG_HOME/orvand/systems, or
// $HOME/.config/orvand/systems where XDG_CONFIG_HOME is unset, empty or
// not absolute; nothing when neither variable gives a path.
std::optional<std::string> default_systems_file();

}  // namespace orvand::catalogue
