// The vector path of `convert`: GeoPackage, Shapefile, GeoJSON, KML, MapInfo
// TAB and MIF, DXF, CSV with geometries and every other vector format GDAL
// reads, converted feature by feature. GDAL reads and writes the files and
// describes their coordinate systems; each vertex goes through the same
// Conversion as a line of text, so a vertex gives the same result bit for
// bit by either path.
#pragma once

#include "cli/options.h"

namespace orvand::cli {

// Whether a command line takes the vector path: --format is given, the
// output's extension is that of a vector format (other than .csv, which text
// keeps), or the input is a file that GDAL opens as a vector dataset with at
// least one geometry field. Both are in orvand-vector only, which links
// GDAL; `orvand` hands vector files to it (cli/vector_dispatch.h).
bool vector_requested(const Settings &s);

// Converts a vector file (Settings::positional[0]) into Settings::output;
// returns the exit status: 0 every feature converted, 1 some feature left
// out, 2 a usage error, 3 a file that cannot be read or written. Messages
// go to standard error.
int convert_vector(const Settings &s);

// GDAL's drivers, registered once for the process, with geometries written
// as text keeping every digit of a binary64 coordinate (a build with GDAL).
void register_drivers();

}  // namespace orvand::cli
