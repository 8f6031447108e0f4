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
// How many layers an output of the format holds: any number; one; or one in
// a file of the format's extension and any number in a directory of such
// files (a Shapefile, a MapInfo table, a CSV file).
enum class LayerRoom { many, one, one_a_file };

// How the format keeps the charset of its text: UTF-8 always; the MapInfo
// Charset clause and a Shapefile's .cpg (each through GDAL's ENCODING
// option of the layer); a CSV file's bytes, which declare nothing.
enum class TextCharset { utf8, mapinfo, shapefile, bytes };

struct VectorFormat {
    const char *extension;  // lower case, with the dot
    const char *driver;     // GDAL's name
    const char *dataset_option;
    const char *layer_option;
    LayerRoom layers;
    TextCharset charset;
};

// An extension that only a vector file has: .csv is text's as well.
bool vector_extension(const std::string &path);

// The format of the output: --format, or the output's extension.
struct OutputFormat {
    GDALDriver *driver;
    const VectorFormat *known;  // nullptr for a driver named by --format without a row of the table
};

OutputFormat output_format(const Settings &s);

// Whether the output holds one layer only: by the format's row, or for a
// driver without one by what GDAL says it writes.
bool one_layer_output(const OutputFormat &format, const std::string &output);

// Formats that hold WGS-84 longitudes and latitudes only (KML, GPX): GDAL
// would move anything else there by PROJ.
bool wgs84_only(const OutputFormat &format);

// How the format keeps a charset (utf8 for a driver without a row).
TextCharset text_charset(const OutputFormat &format);

// A MapInfo TAB file stores each coordinate as a 32-bit integer on a grid
// over the layer's bounds; GDAL's default bounds for longitude and latitude
// make that grid 1e-6 degrees (up to 5 cm off). The bounds of the converted
// data instead, from the input's extent: its edges sampled (a rectangle
// need not stay one from system to system), then widened by a tenth and a
// margin, so that a degree-sized layer keeps its coordinates to a fraction
// of a millimetre. Empty when the extent cannot be had.
std::string tab_bounds(OGRLayer &in, ConversionTransform &transform, const SystemInfo &to);

}  // namespace orvand::cli
