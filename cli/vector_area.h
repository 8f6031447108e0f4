// `orvand area` on vector files: the polygon layers of any vector file GDAL
// reads, each feature's area and perimeter by Karney's method on the
// ellipsoid of the layer's own system, written as two more attributes of a
// vector output or as one line of text per feature.
#pragma once

#include "cli/options.h"

namespace orvand::cli {

// The names of the fields a vector output gains: the area in square metres
// and the perimeter in metres (ten characters at most, for a Shapefile).
inline constexpr char area_field[] = "area_m2";
inline constexpr char perimeter_field[] = "perim_m";

// Measures the polygon layers of Settings::positional[0] into
// Settings::output (a vector file by --format or its extension; otherwise
// text, to standard output without -o). Returns the exit status: 0 every
// feature measured, 1 some feature without its area, 2 a usage error (a
// file without polygon layers among them), 3 a file that cannot be read or
// written (or a build without GDAL). Messages go to standard error.
int area_vector(const Settings &s);

}  // namespace orvand::cli
