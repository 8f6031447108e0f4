// Which executable does the work. `orvand` links no GDAL, so that a text
// conversion starts in milliseconds; a command that meets a vector file is
// handed, with the same arguments, to `orvand-vector`, the same tool linked
// with GDAL and the vector path. The decision here reads names, options and
// at most the first bytes of the input; it never loads GDAL, and it never
// reads standard input or a pipe (what it read would be lost to the text
// path). It may hand over a file that is text after all: orvand-vector asks
// GDAL and runs the text path itself then.
#pragma once

#include "cli/options.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace orvand::cli {

// The file name of the vector executable, looked for beside `orvand` (the
// build tree's bin/) and then in the install tree's libexec directory.
inline constexpr const char *vector_tool_name = "orvand-vector";

// Whether the command's first input is a named file (not "-", standard
// input).
bool has_input_file(const Settings &s);

// The part of the vector decision that names alone settle, in both
// executables: --format, an output's extension of a vector format (other
// than .csv, which text keeps), or an input's.
bool vector_named(const Settings &s);

// What `orvand` does with a command line.
enum class Handoff {
    text,                 // `orvand` runs it itself
    vector_tool,          // exec orvand-vector
    vector_from_a_stream  // a vector output asked for, read from standard input or a pipe: a usage error
};

// convert and area: the vector executable for --format, a vector extension
// of the output or the input (.gpx among them), a directory (a folder of
// Shapefiles), an input that does not exist under a vector name, and a
// regular file whose first bytes may be a vector file's (see
// may_be_vector_content). Standard input, pipes and devices never.
Handoff handoff_of(const Settings &s);

// The sniff of a regular file's first bytes (`head`, up to a few KiB) and of
// its name (a CSV file with a .csvt sidecar): binary content (a NUL or a
// control character no text of coordinates has) or a known signature
// (SQLite, Shapefile, FlatGeobuf, ZIP), a JSON object or an XML document,
// the text signatures of E00, OGR GMT, MapInfo and DXF, or a first line that
// names a WKT or geometry column.
bool may_be_vector_content(std::string_view head, const std::string &path);

// Execs orvand-vector with argv as it is: its exit status and the signals
// that end it are the tool's. Returns only when it cannot: then it has said
// why (a build without GDAL, or the executable missing) and the status is
// 3.
int exec_vector_tool(char **argv);

}  // namespace orvand::cli
