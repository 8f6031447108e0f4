/*
 * Maps an output's extension or --format to a GDAL driver and its row in the format table, then
 * answers questions about that pairing: whether the output holds one layer, whether it takes
 * WGS-84 only, and how it keeps its charset. lower_extension and format_by_extension find a row by
 * the path's last extension, and output_format pairs the driver with a row. The GDAL-dependent
 * functions exist only when ORVAND_HAVE_GDAL is set; vector_extension is built either way.
 * tab_bounds computes a MapInfo bounds string from a layer's extent mapped through the conversion.
 */
#include "cli/vector_formats.h"

#if ORVAND_HAVE_GDAL
#  include "cli/vector_messages.h"
#  include "cli/vector_transform.h"

#  include <cpl_string.h>
#  include <gdal_priv.h>
#  include <ogrsf_frmts.h>

#  include <algorithm>
#  include <cstdio>
#  include <vector>
#endif

#include <cctype>
#include <string_view>

namespace orvand::cli {
namespace {

// Order matters: when the output's extension names another driver, output_format takes the first
// row of the driver, so GeoJSON gets the .geojson row and MapInfo File the .tab one rather than
// .mif.
constexpr VectorFormat formats[] = {
    {".gpkg", "GPKG", nullptr, nullptr, LayerRoom::many, TextCharset::utf8},
    {".shp", "ESRI Shapefile", nullptr, nullptr, LayerRoom::one_a_file, TextCharset::shapefile},
    {".geojson", "GeoJSON", nullptr, "SIGNIFICANT_FIGURES=17", LayerRoom::one, TextCharset::utf8},
    {".json", "GeoJSON", nullptr, "SIGNIFICANT_FIGURES=17", LayerRoom::one, TextCharset::utf8},
    {".kml", "KML", nullptr, nullptr, LayerRoom::many, TextCharset::utf8},
    {".gpx", "GPX", nullptr, nullptr, LayerRoom::many, TextCharset::utf8},
    {".tab", "MapInfo File", nullptr, nullptr, LayerRoom::one_a_file, TextCharset::mapinfo},
    {".mif", "MapInfo File", "FORMAT=MIF", nullptr, LayerRoom::one_a_file, TextCharset::mapinfo},
    // GDAL's DXF writer has one layer of entities.
    {".dxf", "DXF", nullptr, nullptr, LayerRoom::one, TextCharset::utf8},
    {".fgb", "FlatGeobuf", nullptr, nullptr, LayerRoom::one_a_file, TextCharset::utf8},
    {".gml", "GML", nullptr, nullptr, LayerRoom::many, TextCharset::utf8},
    {".csv", "CSV", nullptr, "GEOMETRY=AS_WKT", LayerRoom::one_a_file, TextCharset::bytes},
};

// Only a dot after the last slash counts: "Roads.SHP" gives ".shp", while "a.d/roads" has its dot
// at 1, before the slash at 3, and gives "".
std::string lower_extension(const std::string &path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string e = path.substr(dot);
    for (char &c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

const VectorFormat *format_by_extension(const std::string &path) noexcept {
    const std::string e = lower_extension(path);
    for (const VectorFormat &f : formats)
        if (e == f.extension) return &f;
    return nullptr;
}

}  // namespace

bool vector_extension(const std::string &path) {
    const VectorFormat *f = format_by_extension(path);
    // .csv is also text's, so it alone does not send a command to the vector tool.
    return f && std::string_view(f->extension) != ".csv";
}

#if ORVAND_HAVE_GDAL

OutputFormat output_format(const Settings &s) {
    const VectorFormat *by_extension = format_by_extension(s.output);
    // --format wins: "out.gpkg" with --format GeoJSON is written by GeoJSON.
    const std::string name = !s.format.empty() ? s.format : by_extension ? by_extension->driver : "";
    if (name.empty())
        throw Failure{usage, "cannot tell the format of " + s.output +
                                 " by its extension: give --format NAME "
                                 "(GDAL's driver name, such as GPKG)"};
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName(name.c_str());
    // The driver must both handle vector data and be able to create a dataset.
    if (!driver || !driver->GetMetadataItem(GDAL_DCAP_VECTOR) || !driver->GetMetadataItem(GDAL_DCAP_CREATE))
        throw Failure{usage, "GDAL has no driver \"" + name + "\" that writes vector files"};
    // The row of the extension when it names this driver (.mif: MapInfo's
    // text form), otherwise the driver's first row.
    if (by_extension && EQUAL(by_extension->driver, driver->GetDescription())) return {driver, by_extension};
    for (const VectorFormat &f : formats)
        if (EQUAL(f.driver, driver->GetDescription())) return {driver, &f};
    return {driver, nullptr};
}

bool one_layer_output(const OutputFormat &format, const std::string &output) {
    if (!format.known) {
        const char *many = format.driver->GetMetadataItem(GDAL_DCAP_MULTIPLE_VECTOR_LAYERS);
        return !(many && EQUAL(many, "YES"));
    }
    // many gives false and one gives true; only one_a_file depends on the output's name.
    if (format.known->layers != LayerRoom::one_a_file) return format.known->layers == LayerRoom::one;
    // A file of one of the driver's extensions (roads.shp, roads.dbf), or a
    // directory of such files.
    const std::string e = lower_extension(output);
    if (e.empty()) return false;
    const char *listed = format.driver->GetMetadataItem(GDAL_DMD_EXTENSIONS);
    // GDAL's extension list is space-separated words without dots, such as "shp dbf", compared
    // below case-insensitively with the extension minus its dot; without a list, the row's own
    // extension stands in. An output with no extension is a directory of such files, which holds
    // many layers.
    const CPLStringList extensions(CSLTokenizeString(listed ? listed : format.known->extension + 1));
    for (int i = 0; i < extensions.size(); ++i)
        if (EQUAL(extensions[i], e.c_str() + 1)) return true;
    // The row's own extension counts even when the driver's list leaves it out.
    return EQUAL(format.known->extension, e.c_str());
}

bool wgs84_only(const OutputFormat &format) {
    const std::string driver = format.driver->GetDescription();
    return driver == "KML" || driver == "LIBKML" || driver == "GPX";
}

TextCharset text_charset(const OutputFormat &format) {
    return format.known ? format.known->charset : TextCharset::utf8;
}

std::string tab_bounds(OGRLayer &in, ConversionTransform &transform, const SystemInfo &to) {
    OGREnvelope e;
    {
        // Quiet keeps GDAL's messages about a failed extent off the screen; the empty result says
        // it instead.
        Quiet quiet;
        if (in.GetExtent(&e, TRUE) != OGRERR_NONE) return {};
    }
    constexpr int per_edge = 21;
    std::vector<double> x, y;
    // t runs 0, 0.05, ..., 1: each step adds a point on the bottom and top edges at x = ex and on
    // the left and right edges at y = ey, 84 points in all, the corners among them.
    for (int i = 0; i < per_edge; ++i) {
        const double t = static_cast<double>(i) / (per_edge - 1);
        const double ex = e.MinX + (e.MaxX - e.MinX) * t, ey = e.MinY + (e.MaxY - e.MinY) * t;
        x.insert(x.end(), {ex, ex, e.MinX, e.MaxX});
        y.insert(y.end(), {e.MinY, e.MaxY, ey, ey});
    }
    // Reset before and after so that failed() covers these points only and no failure is left for
    // the features transformed later.
    transform.reset();
    transform.Transform(static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr, nullptr);
    const bool failed = transform.failed();
    transform.reset();
    if (failed) return {};
    const auto [x0, x1] = std::minmax_element(x.begin(), x.end());
    const auto [y0, y1] = std::minmax_element(y.begin(), y.end());
    const double margin = to.kind == SystemKind::geodetic ? 1e-3 : 100;  // degrees or metres
    // A layer one degree wide in a geodetic system gets wx = 0.1 + 0.001 = 0.101, so the bounds
    // run from -0.101 to 1.101; 1000 m in a projected one gives 100 + 100 = 200 m each side.
    const double wx = (*x1 - *x0) / 10 + margin, wy = (*y1 - *y0) / 10 + margin;
    char text[160];
    // %.17g keeps each double to its last digit; four such numbers fit well within the 160 bytes.
    std::snprintf(text, sizeof text, "%.17g,%.17g,%.17g,%.17g", *x0 - wx, *y0 - wy, *x1 + wx, *y1 + wy);
    return text;
}

#endif

}  // namespace orvand::cli
