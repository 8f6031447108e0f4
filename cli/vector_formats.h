// The vector formats the tool writes: GDAL's driver for an output's
// extension (or --format), and the options that keep in each format what
// the tool writes.
#pragma once

#include "catalogue/model.h"
#include "cli/options.h"

#include <string>

class GDALDriver;
class OGRLayer;

namespace orvand::cli {

using catalogue::SystemInfo, catalogue::SystemKind;

class ConversionTransform;

// The formats chosen by an output's extension, with the options that keep
// what the tool writes: every digit of a coordinate in GeoJSON, UTF-8
// attributes in a Shapefile, the geometry as WKT in a CSV file.
struct VectorFormat {
    const char *extension;  // lower case, with the dot
    const char *driver;     // GDAL's name
    const char *dataset_option;
    const char *layer_option;
};

// An extension that only a vector file has: .csv is text's as well.
bool vector_extension(const std::string &path);

// The format of the output: --format, or the output's extension.
struct OutputFormat {
    GDALDriver *driver;
    const VectorFormat *known;  // nullptr for a driver named by --format without a row of the table
};

OutputFormat output_format(const Settings &s);

// A MapInfo TAB file stores each coordinate as a 32-bit integer on a grid
// over the layer's bounds; GDAL's default bounds for longitude and latitude
// make that grid 1e-6 degrees (up to 5 cm off). The bounds of the converted
// data instead, from the input's extent: its edges sampled (a rectangle
// need not stay one from system to system), then widened by a tenth and a
// margin, so that a degree-sized layer keeps its coordinates to a fraction
// of a millimetre. Empty when the extent cannot be had.
std::string tab_bounds(OGRLayer &in, ConversionTransform &transform, const SystemInfo &to);

}  // namespace orvand::cli
