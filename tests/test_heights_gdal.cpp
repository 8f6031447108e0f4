// Geoid grids read through GDAL: PROJ's egm96_15.gtx and GeoTIFF grids
// written here, against PROJ's vgridshift (cct), and the same grid as ISG.
#include "heights/gdal_grid.h"
#include "heights/isg.h"
#include "tests/geodesy_test_support.h"
#include "tests/heights_test_support.h"
#include "tests/run_process.h"

#include <gdal.h>
#include <ogr_srs_api.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orvand::heights::GeoidModel;
using orvand::heights::HeightStatus;
using orvand::heights::Interpolation;
using orvand::heights::ModelError;

// A latitude and longitude in degrees. The field order is latitude first, the reverse of the order
// cct reads.
struct Point {
    double lat, lon;
};

// PROJ's vgridshift with multiplier 1 at height 0 gives the grid's value:
// one cct run for all the points (longitude first), the third column read
// back. Points cct cannot shift come back as "inf" (parsed as such).
std::vector<double> vgridshift(const std::string &cct, const std::string &grid, const std::vector<Point> &points) {
    std::string input;
    for (const Point &p : points) {
        std::ostringstream line;
        // Seventeen significant digits print any double so it reads back as the same value. cct
        // therefore shifts exactly the coordinates the model is later asked about.
        line.precision(17);
        line << p.lon << " " << p.lat << " 0\n";
        input += line.str();
    }
    // "-d 4" makes cct print four decimals, a tenth of a millimetre, finer than the millimetre
    // tolerance the callers use.
    const auto result = orvand::testing::run_process(
        cct, {"-d", "4", "+proj=vgridshift", "+grids=" + grid, "+multiplier=1"}, "", input);
    // An EXPECT rather than an ASSERT, because gtest's ASSERT macros cannot be used in a function
    // that returns a value. After a failed run, whatever was parsed is still returned, and the
    // callers' size check catches a short result.
    EXPECT_EQ(result.status, 0) << result.err;
    std::istringstream out(result.out);
    std::vector<double> n;
    std::string line;
    while (std::getline(out, line)) {
        std::istringstream fields(line);
        std::array<std::string, 3> f;
        // A line with fewer than three fields, such as a blank one, is skipped. Because results
        // are matched to points by position, the callers compare the counts before indexing.
        if (!(fields >> f[0] >> f[1] >> f[2])) continue;
        n.push_back(f[2] == "inf" ? orvand_test::inf : std::stod(f[2]));
    }
    return n;
}

TEST(HeightsGdal, Egm96GtxAgreesWithVgridshiftWithinAMillimetre) {
    // A null pointer means the name is not in the built-in table. ASSERT stops the test there,
    // before the pointer is dereferenced.
    const orvand::heights::BuiltInModel *egm96 = orvand::heights::find_built_in_model("egm96");
    ASSERT_NE(egm96, nullptr);
    if (access(egm96->path, R_OK) != 0) GTEST_SKIP() << egm96->path << " is missing (Debian's proj-data)";
    const std::string cct = orvand_test::program_on_path("cct");
    if (cct.empty()) GTEST_SKIP() << "cct (Debian's proj-bin) is not on PATH";
    const auto model = orvand::heights::open_geoid_model("egm96", Interpolation::bilinear);
    EXPECT_EQ(model->info().format, "GTX");
    // 1,000 points over Russia and 1,000 over the world, the antimeridian
    // and the poles among them.
    orvand_test::Uniform uniform(2026);
    std::vector<Point> points = {{90, 0}, {-90, 0}, {55.75, 180}, {55.75, -180}, {64.9, 179.9}, {-12.3, -179.875}};
    for (int i = 0; i < 1000; ++i) points.push_back({uniform(41, 82), uniform(19, 180)});
    while (points.size() < 2000) points.push_back({uniform(-90, 90), uniform(-180, 180)});
    const std::vector<double> reference = vgridshift(cct, egm96->path, points);
    // An ASSERT, because the loop below indexes reference by the points' positions.
    ASSERT_EQ(reference.size(), points.size());
    double worst = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto h = model->height(points[i].lat, points[i].lon);
        ASSERT_EQ(h.status, HeightStatus::ok) << points[i].lat << " " << points[i].lon;
        EXPECT_NEAR(h.value, reference[i], 1e-3) << points[i].lat << " " << points[i].lon;
        worst = std::fmax(worst, std::fabs(h.value - reference[i]));
    }
    // Stores the largest difference in gtest's XML report, so the margin under the tolerance can
    // be seen even when the test passes.
    RecordProperty("worst_difference_m", std::to_string(worst));
    // Cubic differs from bilinear by centimetres to decimetres on a 15' grid,
    // and agrees at a node.
    const auto cubic = orvand::heights::open_geoid_model("egm96", Interpolation::cubic);
    // 55.75 and 37.5 are both multiples of 0.25, so the point falls on a node of the 15' grid.
    // Both interpolations must then give the same value exactly.
    EXPECT_EQ(cubic->height(55.75, 37.5).value, model->height(55.75, 37.5).value);
    // An off-node point, where the two methods may differ, held to 0.2 m.
    EXPECT_NEAR(cubic->height(55.7, 37.6).value, model->height(55.7, 37.6).value, 0.2);
}

// A GeoTIFF of Float32 heights on a node-registered grid of 0.25 degrees,
// rows north to south as GDAL writes them, with one nodata node. Returns
// the file's path.
struct TiffGrid {
    // With 5 rows, 6 columns and a 0.25 step, the nodes span latitudes 54 to 55 and longitudes 36
    // to 37.25.
    double lat_south = 54, lon_west = 36;  // the south-west node
    int rows = 5, cols = 6;
    double step = 0.25;
    // GTX's nodata value, which a Float32 band holds only rounded to float.
    double nodata = -88.8888;
    // Row (55 - 54) / 0.25 = 4, the northern row, and column (37 - 36) / 0.25 = 4.
    Point hole{55, 37};  // the node without data
    const char *srs = "EPSG:4326";
    int bands = 1;

    // Exact comparison with the hole works because multiples of 0.25 added to whole degrees are
    // exact in binary.
    float value(int row, int col) const {  // row 0 the southern
        const double lat = lat_south + row * step, lon = lon_west + col * step;
        if (lat == hole.lat && lon == hole.lon) return static_cast<float>(nodata);
        // Every term is a multiple of 1/16 with a small magnitude, so the float holds the value
        // exactly, and node checks can use equality. For row 1, column 2: 14.25 + 0.5 - 0.75 +
        // 0.125 + 0.125 × ((3 + 2) % 4 = 1) = 14.25.
        return static_cast<float>(14.25 + 0.5 * row - 0.375 * col + 0.0625 * row * col + 0.125 * ((row * 3 + col) % 4));
    }

    std::string write(const std::filesystem::path &path) const {
        // Drivers must be registered before GDALGetDriverByName can find "GTiff".
        GDALAllRegister();
        GDALDriverH driver = GDALGetDriverByName("GTiff");
        EXPECT_NE(driver, nullptr);
        GDALDatasetH ds = GDALCreate(driver, path.c_str(), cols, rows, bands, GDT_Float32, nullptr);
        EXPECT_NE(ds, nullptr);
        // GDAL's geotransform is to the corner of the north-west pixel.
        double gt[6] = {lon_west - step / 2, step, 0, lat_south + (rows - 1) * step + step / 2, 0, -step};
        GDALSetGeoTransform(ds, gt);
        OGRSpatialReferenceH system = OSRNewSpatialReference(nullptr);
        EXPECT_EQ(OSRSetFromUserInput(system, srs), OGRERR_NONE);
        GDALSetSpatialRef(ds, system);
        OSRDestroySpatialReference(system);
        GDALRasterBandH band = GDALGetRasterBand(ds, 1);
        GDALSetRasterNoDataValue(band, nodata);
        std::vector<float> data;
        // value() counts rows from the south, but raster row 0 is the northern one, so rows are
        // emitted from rows - 1 down to 0.
        for (int r = rows - 1; r >= 0; --r)
            for (int c = 0; c < cols; ++c) data.push_back(value(r, c));
        // Zero pixel and line spacing tell GDAL the buffer is packed, one row after another,
        // matching the order built above.
        EXPECT_EQ(GDALRasterIO(band, GF_Write, 0, 0, cols, rows, data.data(), cols, rows, GDT_Float32, 0, 0), CE_None);
        GDALClose(ds);
        return path.string();
    }

    // The same grid as ISG text (the float values written exactly).
    std::string isg() const {
        // nodata is passed through float, so the ISG twin's nodata marker equals the value the
        // Float32 band actually stores.
        orvand_test::IsgGrid grid{lat_south, lon_west, step, step, rows, cols, nullptr,
                                  static_cast<double>(static_cast<float>(nodata))};
        grid.f = [this](double lat, double lon) {
            // lround turns a node's coordinates back into row and column, so a tiny error in the
            // division cannot truncate to the neighbouring index.
            return static_cast<double>(value(static_cast<int>(std::lround((lat - lat_south) / step)),
                                             static_cast<int>(std::lround((lon - lon_west) / step))));
        };
        return grid.text();
    }
};

TEST(HeightsGdal, GeoTiffAgreesWithVgridshiftAndItsIsgTwin) {
    const auto dir = orvand_test::scratch_directory("gtiff");
    const TiffGrid grid;
    const std::string path = grid.write(dir / "local.tif");
    const auto model = orvand::heights::open_geoid_model(path, Interpolation::bilinear);
    EXPECT_EQ(model->info().format, "GTiff");
    std::istringstream isg_text(grid.isg());
    const auto twin = orvand::heights::read_isg_model(isg_text, "twin.isg", Interpolation::bilinear);
    const auto cubic = orvand::heights::open_geoid_model(path, Interpolation::cubic);
    // A stream is consumed by reading, so the cubic twin gets its own fresh istringstream from a
    // lambda called at once.
    const auto cubic_twin = [&] {
        std::istringstream again(grid.isg());
        return orvand::heights::read_isg_model(again, "twin.isg", Interpolation::cubic);
    }();
    // The nodes are the file's values.
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c) {
            const double lat = grid.lat_south + r * grid.step, lon = grid.lon_west + c * grid.step;
            const auto h = model->height(lat, lon);
            // The hole node reports no_data rather than a value.
            if (lat == grid.hole.lat && lon == grid.hole.lon) {
                EXPECT_EQ(h.status, HeightStatus::no_data);
                continue;
            }
            ASSERT_EQ(h.status, HeightStatus::ok) << lat << " " << lon;
            EXPECT_EQ(h.value, static_cast<double>(grid.value(r, c))) << lat << " " << lon;
        }
    // Points in the cells that do not touch the hole: the same as the ISG
    // twin's, bit for bit, and within a millimetre of vgridshift.
    orvand_test::Uniform uniform(7);
    std::vector<Point> points;
    while (points.size() < 300) {
        const Point p{uniform(54, 55), uniform(36, 37.25)};
        // Rejects points within one step of the hole in both coordinates, which is the four cells
        // that have the nodata node as a corner.
        if (std::fabs(p.lat - grid.hole.lat) < grid.step && std::fabs(p.lon - grid.hole.lon) < grid.step) continue;
        points.push_back(p);
    }
    const std::string cct = orvand_test::program_on_path("cct");
    // cct is optional here: an empty reference leaves only the comparisons with the ISG twin.
    const std::vector<double> reference = cct.empty() ? std::vector<double>{} : vgridshift(cct, path, points);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto h = model->height(points[i].lat, points[i].lon);
        ASSERT_EQ(h.status, HeightStatus::ok) << points[i].lat << " " << points[i].lon;
        EXPECT_EQ(h.value, twin->height(points[i].lat, points[i].lon).value);
        const auto hc = cubic->height(points[i].lat, points[i].lon);
        const auto hc_twin = cubic_twin->height(points[i].lat, points[i].lon);
        // For cubic interpolation only agreement with the twin is required, not an ok status. The
        // values are compared only when the status is ok.
        EXPECT_EQ(hc.status, hc_twin.status);
        if (hc.status == HeightStatus::ok) {
            EXPECT_EQ(hc.value, hc_twin.value);
        }
        if (!reference.empty()) {
            EXPECT_NEAR(h.value, reference[i], 1e-3) << points[i].lat << " " << points[i].lon;
        }
    }
    if (reference.empty()) GTEST_SKIP() << "cct (Debian's proj-bin) is not on PATH: checked against the ISG twin only";
    ASSERT_EQ(reference.size(), points.size());
    std::filesystem::remove_all(dir);
}

TEST(HeightsGdal, OutsideTheRasterIsAnErrorAtEveryEdge) {
    const auto dir = orvand_test::scratch_directory("gtiff_edges");
    const TiffGrid grid;
    const auto model = orvand::heights::open_geoid_model(grid.write(dir / "edges.tif"), Interpolation::bilinear);
    // north = 54 + 4 × 0.25 = 55 and east = 36 + 5 × 0.25 = 37.25.
    const double north = grid.lat_south + (grid.rows - 1) * grid.step, east = grid.lon_west + (grid.cols - 1) * grid.step;
    // Each edge is tested exactly on its outer nodes and 1e-7 degrees beyond. 36.6 - 360 must wrap
    // back inside the grid, while 36.6 + 180 and the mirrored latitude -54.3 must not.
    const struct {
        double lat, lon;
        HeightStatus status;
    } rows[] = {
        {north, 36.6, HeightStatus::ok},        {north + 1e-7, 36.6, HeightStatus::outside},
        {54, 36.6, HeightStatus::ok},           {54 - 1e-7, 36.6, HeightStatus::outside},
        {54.3, 36, HeightStatus::ok},           {54.3, 36 - 1e-7, HeightStatus::outside},
        {54.3, east, HeightStatus::ok},         {54.3, east + 1e-7, HeightStatus::outside},
        {54.3, 36.6 - 360, HeightStatus::ok},   {-54.3, 36.6, HeightStatus::outside},
        {54.3, 36.6 + 180, HeightStatus::outside},
    };
    for (const auto &r : rows) EXPECT_EQ(model->height(r.lat, r.lon).status, r.status) << r.lat << " " << r.lon;
    std::filesystem::remove_all(dir);
}

TEST(HeightsGdal, UnreadableRastersAreErrors) {
    const auto dir = orvand_test::scratch_directory("gtiff_bad");
    orvand_test::write_file(dir / "not_a_raster.tif", "this is text\n");
    TiffGrid projected, two_bands;
    // Only the spatial reference differs from a valid grid, so the error must come from the
    // geographic check.
    projected.srs = "EPSG:32637";  // UTM metres read as degrees would be nonsense
    two_bands.bands = 2;
    projected.write(dir / "projected.tif");
    two_bands.write(dir / "two_bands.tif");
    // Each message is matched as a substring of what(). A missing .gtx and a text .tif both go to
    // GDAL, the .isg to its own reader, and the .pgm message need only contain the file name.
    const struct {
        std::string path;
        const char *message;
    } rows[] = {
        {(dir / "missing.gtx").string(), "GDAL cannot read it as a raster"},
        {(dir / "not_a_raster.tif").string(), "GDAL cannot read it as a raster"},
        {(dir / "missing.isg").string(), "cannot be opened"},
        {(dir / "missing.pgm").string(), "missing.pgm"},
        {(dir / "projected.tif").string(), "the raster's system is not geographic"},
        {(dir / "two_bands.tif").string(), "the raster has 2 bands; a geoid grid has one"},
    };
    // An open that returns normally adds a failure. An exception of another type escapes the try
    // and fails the test as well.
    for (const auto &r : rows) {
        try {
            orvand::heights::open_geoid_model(r.path, Interpolation::bilinear);
            ADD_FAILURE() << r.path << ": no error";
        } catch (const ModelError &e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
