/*
 * Opens geoid grids by name or by path, and for GDAL rasters turns the first band into GridNodes
 * for make_grid_model. open_geoid_model turns a built-in name into its installed file, or sends a
 * path by its case-insensitive suffix to the PGM or ISG reader, and gives anything else to
 * open_gdal_grid_model. That function opens the raster with GDAL's messages silenced and checks
 * its band count, angular unit, north-up geotransform and height unit. It then reads the band
 * whole as doubles, reorders it south row first, and sets nodata and non-finite pixels to NaN
 * before it scales them.
 */
#include "heights/gdal_grid.h"

#include "heights/grid.h"
#include "heights/isg.h"
#include "heights/pgm.h"

#include <cpl_error.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <limits>
#include <mutex>
#include <string>
#include <utility>

namespace orvand::heights {

namespace {

// Lets the unique_ptr close the dataset on every path out of open_gdal_grid_model, the throws
// included.
struct DatasetCloser {
    void operator()(GDALDatasetH dataset) const { GDALClose(dataset); }
};

// The suffix must be given in lower case, because only the characters of s are folded (ASCII A-Z):
// "geoid.PGM" matches ".pgm".
bool ends_with(const std::string &s, const char *suffix) {
    const std::size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char a = s[s.size() - n + i];
        if ((a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) != suffix[i]) return false;
    }
    return true;
}

constexpr std::array<BuiltInModel, 1> built_in_models{{
    {"egm96", "/usr/share/proj/egm96_15.gtx"},
}};

}  // namespace

// A linear search by exact, case-sensitive name; it gives nullptr when no entry matches.
const BuiltInModel *find_built_in_model(const std::string &name) noexcept {
    for (const BuiltInModel &m : built_in_models)
        if (name == m.name) return &m;
    return nullptr;
}

std::unique_ptr<GeoidModel> open_gdal_grid_model(const std::string &path, Interpolation interpolation) {
    static std::once_flag registered;
    // Registers GDAL's drivers once per process, even when several threads open models at the same
    // time.
    std::call_once(registered, [] { GDALAllRegister(); });
    // GDAL's messages go into the ModelError, not to the standard error.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // The reset keeps an older message from being taken for this open's message, and the message
    // is read before the handler is popped.
    CPLErrorReset();
    std::unique_ptr<void, DatasetCloser> dataset(
        GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    const std::string why = CPLGetLastErrorMsg();
    CPLPopErrorHandler();
    if (!dataset) throw ModelError(path + ": GDAL cannot read it as a raster" + (why.empty() ? "" : ": " + why));
    GDALDatasetH ds = dataset.get();
    if (GDALGetRasterCount(ds) != 1)
        throw ModelError(path + ": the raster has " + std::to_string(GDALGetRasterCount(ds)) +
                         " bands; a geoid grid has one");
    // The grid's axes must be latitude and longitude in degrees. A raster
    // that names no system (GTX names WGS 84 itself) is taken as degrees,
    // and its extent must fit the globe.
    if (OGRSpatialReferenceH srs = GDALGetSpatialRef(ds)) {
        if (!OSRIsGeographic(srs))
            throw ModelError(path + ": the raster's system is not geographic (latitude and longitude)");
        char *unit_name = nullptr;
        const double radians = OSRGetAngularUnits(srs, &unit_name);
        // OSRGetAngularUnits gives the size of the unit in radians, and a degree is pi/180 of one,
        // allowed within 1e-12.
        if (std::fabs(radians - 3.14159265358979323846 / 180) > 1e-12)
            throw ModelError(path + ": the raster's angles are in " + (unit_name ? unit_name : "an unknown unit") +
                             ", not degrees");
    }
    std::array<double, 6> gt{};
    if (GDALGetGeoTransform(ds, gt.data()) != CE_None) throw ModelError(path + ": the raster has no georeferencing");
    if (gt[2] != 0 || gt[4] != 0) throw ModelError(path + ": the raster is rotated (not north-up)");
    // The test is written negated so that a NaN pixel width is refused as well. The pixel height
    // may have either sign, and its sign gives the row order below.
    if (!(gt[1] > 0) || gt[5] == 0) throw ModelError(path + ": the raster's pixel size is not usable");
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    const std::string unit = GDALGetRasterUnitType(band);
    if (!unit.empty() && unit != "m" && unit != "metre" && unit != "meter" && unit != "metres" && unit != "meters")
        throw ModelError(path + ": the heights are in \"" + unit + "\", not metres");
    const int width = GDALGetRasterXSize(ds), height = GDALGetRasterYSize(ds);
    if (width < 1 || height < 1) throw ModelError(path + ": the raster is empty");

    GridNodes nodes;
    nodes.rows = static_cast<std::size_t>(height);
    nodes.cols = static_cast<std::size_t>(width);
    nodes.dlon = gt[1];
    nodes.dlat = std::fabs(gt[5]);
    // GDAL's origin is the outer corner of the first pixel, so the first node lies half a pixel
    // in: an origin of -180.125 with 0.25-degree pixels gives -180.
    nodes.lon_west = gt[0] + 0.5 * gt[1];
    // GDAL's row 0 is the north one when the pixel height is negative.
    const bool north_first = gt[5] < 0;
    const double first_lat = gt[3] + 0.5 * gt[5];
    // With a negative pixel height the first row is the northernmost and the last row is the south
    // one: an origin of 90.125, pixels of -0.25 and 721 rows give a first latitude of 90 and a
    // south latitude of 90 - 720 * 0.25 = -90.
    nodes.lat_south = north_first ? first_lat + static_cast<double>(height - 1) * gt[5] : first_lat;
    std::vector<double> raster(nodes.rows * nodes.cols);
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
    // Whatever the band's data type, GDAL converts it to doubles, packed row after row (the
    // spacings of 0).
    const CPLErr read = GDALRasterIO(band, GF_Read, 0, 0, width, height, raster.data(), width, height, GDT_Float64, 0, 0);
    const std::string read_error = CPLGetLastErrorMsg();
    CPLPopErrorHandler();
    if (read != CE_None) throw ModelError(path + ": GDAL cannot read the band: " + read_error);
    int has_nodata = 0, has_scale = 0, has_offset = 0;
    const double nodata = GDALGetRasterNoDataValue(band, &has_nodata);
    const double scale = GDALGetRasterScale(band, &has_scale);
    const double offset = GDALGetRasterOffset(band, &has_offset);
    const bool float_band = GDALGetRasterDataType(band) == GDT_Float32;
    nodes.values.resize(raster.size());
    for (std::size_t r = 0; r < nodes.rows; ++r) {
        // nodes.values is stored south row first, so a north-first raster is written in reverse
        // row order.
        const std::size_t row = north_first ? nodes.rows - 1 - r : r;
        for (std::size_t c = 0; c < nodes.cols; ++c) {
            double v = raster[r * nodes.cols + c];
            // The nodata value is a raw value, compared before the scale and
            // offset; a Float32 band's as a float, since its pixels hold the
            // nodata value only rounded to float (GTX writes -88.8888).
            const bool is_nodata = has_nodata && (float_band ? static_cast<float>(v) == static_cast<float>(nodata)
                                                             : v == nodata || (std::isnan(nodata) && std::isnan(v)));
            if (is_nodata || !std::isfinite(v)) {
                v = std::numeric_limits<double>::quiet_NaN();
            } else {
                // The scale is applied before the offset, so the stored height is raw * scale +
                // offset.
                if (has_scale && scale != 1) v = v * scale;
                if (has_offset && offset != 0) v = v + offset;
            }
            nodes.values[row * nodes.cols + c] = v;
        }
    }
    // The surface kind is left unknown, because nothing here reads whether the raster holds a
    // geoid or a quasigeoid.
    ModelInfo info{path, GDALGetDriverShortName(GDALGetDatasetDriver(ds)), SurfaceKind::unknown, interpolation};
    return make_grid_model(std::move(nodes), std::move(info));
}

std::unique_ptr<GeoidModel> open_geoid_model(const std::string &name_or_path, Interpolation interpolation) {
    // A built-in name is tried before any path, so a name that matches one is never opened as a
    // file.
    if (const BuiltInModel *built_in = find_built_in_model(name_or_path)) {
        std::error_code error;
        // The error_code overload makes a failed check give false instead of throwing
        // filesystem_error.
        if (!std::filesystem::is_regular_file(built_in->path, error))
            throw ModelError(name_or_path + ": its grid " + built_in->path +
                             " is not installed (Debian's package proj-data)");
        return open_gdal_grid_model(built_in->path, interpolation);
    }
    // The reader is chosen by the suffix alone, in any case; the file's contents are not looked at
    // here.
    if (ends_with(name_or_path, ".pgm")) return open_pgm_model(name_or_path, interpolation);
    if (ends_with(name_or_path, ".isg")) return open_isg_model(name_or_path, interpolation);
    return open_gdal_grid_model(name_or_path, interpolation);
}

}  // namespace orvand::heights
