// Geoid models without GDAL: the ISG reader and the grid's interpolation,
// the correction plane, and GeographicLib's PGM geoids against GeoidEval.
#include "heights/geoid_model.h"
#include "heights/isg.h"
#include "heights/pgm.h"
#include "tests/geodesy_test_support.h"
#include "tests/heights_test_support.h"
#include "tests/run_process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using orvand::heights::CorrectionPlane;
using orvand::heights::GeoidModel;
using orvand::heights::HeightStatus;
using orvand::heights::Interpolation;
using orvand::heights::ModelError;
using orvand_test::IsgGrid;

// Reading from a string stream named "test.isg" makes every parse error begin "test.isg:N:", the
// prefix the malformed-file cases look for. A malformed text throws ModelError rather than
// returning a model.
std::unique_ptr<GeoidModel> isg_model(const std::string &text, Interpolation interpolation) {
    std::istringstream in(text);
    return orvand::heights::read_isg_model(in, "test.isg", interpolation);
}

// A bilinear function of latitude and longitude, not symmetric in either, so
// that a grid read upside down or mirrored gives other values.
double bilinear_f(double lat, double lon) { return 12.5 + 0.75 * (lat - 50) - 1.5 * (lon - 30) + 0.25 * (lat - 50) * (lon - 30); }
// A quadratic, which Keys' cubic convolution reproduces exactly, edges too.
double quadratic_f(double lat, double lon) {
    // The offsets put the origin at the grid's south-west node (50, 30), so the coefficients act
    // about that corner.
    const double y = lat - 50, x = lon - 30;
    return 20 + 0.5 * y - 0.75 * x + 0.375 * y * y - 0.25 * x * y + 0.625 * x * x;
}

// 4 rows from 50 to 51.5, 5 columns from 30 to 32 (every value exact in
// binary).
IsgGrid local_grid(double (*f)(double, double)) { return IsgGrid{50, 30, 0.5, 0.5, 4, 5, f}; }

TEST(HeightsIsg, NodesExactAndCellsBilinear) {
    // The same grid text serves every test. Nodes at 0.5-degree steps and the chosen coefficients
    // keep each node value exact in binary, so text and value agree bit for bit.
    const auto model = isg_model(local_grid(bilinear_f).text(), Interpolation::bilinear);
    EXPECT_EQ(model->info().format, "ISG");
    EXPECT_EQ(model->info().kind, orvand::heights::SurfaceKind::quasigeoid);
    // Bilinear interpolation reproduces a bilinear function: at the nodes
    // (the corners among them) and anywhere in a cell.
    const struct {
        double lat, lon;
    } points[] = {
        {50, 30},     {51.5, 32},   {50, 32},      {51.5, 30},     {50.5, 31},  // nodes, corners first
        {50.25, 30.25}, {51.4, 31.9}, {50.1, 31.75}, {51.5, 30.3}, {50.77, 32},  // in cells and on edges
    };
    for (const auto &p : points) {
        const auto h = model->height(p.lat, p.lon);
        ASSERT_EQ(h.status, HeightStatus::ok) << p.lat << " " << p.lon;
        // Between nodes the weights are computed in floating point, so only closeness is asked
        // there; exact equality is asked at nodes only.
        EXPECT_NEAR(h.value, bilinear_f(p.lat, p.lon), 1e-12) << p.lat << " " << p.lon;
    }
    // A node's value is the file's, bit for bit, by either interpolation.
    const auto cubic = isg_model(local_grid(bilinear_f).text(), Interpolation::cubic);
    // (51, 31.5) is row 2, column 3: 12.5 + 0.75 * 1 - 1.5 * 1.5 + 0.25 * 1 * 1.5 = 11.375, exact.
    // At a node the other weights vanish, so both interpolations return it unchanged.
    EXPECT_EQ(model->height(51, 31.5).value, bilinear_f(51, 31.5));
    EXPECT_EQ(cubic->height(51, 31.5).value, bilinear_f(51, 31.5));
    // (50, 32) is the south-east corner, where the cubic stencil has no nodes beyond the grid; the
    // node value must still come out exact.
    EXPECT_EQ(cubic->height(50, 32).value, bilinear_f(50, 32));
}

TEST(HeightsIsg, CubicReproducesAQuadraticUpToTheEdges) {
    const auto model = isg_model(local_grid(quadratic_f).text(), Interpolation::cubic);
    orvand_test::Uniform uniform(32);
    // Points are drawn over the whole extent, including the border cells where the cubic stencil
    // reaches past the grid.
    for (int i = 0; i < 500; ++i) {
        const double lat = uniform(50, 51.5), lon = uniform(30, 32);
        const auto h = model->height(lat, lon);
        ASSERT_EQ(h.status, HeightStatus::ok);
        EXPECT_NEAR(h.value, quadratic_f(lat, lon), 1e-11) << lat << " " << lon;
    }
    // Bilinear does not (a check that the two are told apart).
    const auto bilinear = isg_model(local_grid(quadratic_f).text(), Interpolation::bilinear);
    // At the centre of the south-west cell, bilinear averages the four corners. The quadratic
    // terms then add 0.375 * (0.125 - 0.0625) + 0.625 * (0.125 - 0.0625) = 0.0625 to the true
    // value, well above 1e-3.
    EXPECT_GT(std::fabs(bilinear->height(50.25, 30.25).value - quadratic_f(50.25, 30.25)), 1e-3);
}

TEST(HeightsIsg, OutsideTheGridIsAnErrorAtEveryEdge) {
    // Both interpolations must draw the same boundary: the extent of the nodes, edges included.
    for (const auto interpolation : {Interpolation::bilinear, Interpolation::cubic}) {
        const auto model = isg_model(local_grid(bilinear_f).text(), interpolation);
        const struct {
            double lat, lon;
            HeightStatus status;
        } rows[] = {
            {51.5, 31, HeightStatus::ok},          {51.5000001, 31, HeightStatus::outside},  // north
            {50, 31, HeightStatus::ok},            {49.9999999, 31, HeightStatus::outside},  // south
            {50.7, 30, HeightStatus::ok},          {50.7, 29.9999999, HeightStatus::outside},  // west
            {50.7, 32, HeightStatus::ok},          {50.7, 32.0000001, HeightStatus::outside},  // east
            {50.7, 390, HeightStatus::ok},         {50.7, -330, HeightStatus::ok},  // the same longitude, 360 away
            {52, 33, HeightStatus::outside},       {-50.7, 31, HeightStatus::outside},
            {50.7, 211, HeightStatus::outside},    // the antimeridian of the grid
            {90.5, 31, HeightStatus::bad_input},   {orvand_test::nan, 31, HeightStatus::bad_input},
            {50.7, orvand_test::inf, HeightStatus::bad_input},
        };
        for (const auto &r : rows) {
            const auto h = model->height(r.lat, r.lon);
            EXPECT_EQ(h.status, r.status) << r.lat << " " << r.lon;
            // A height that is not ok carries NaN, and an ok height is never NaN, whatever the
            // status.
            EXPECT_EQ(std::isnan(h.value), r.status != HeightStatus::ok) << r.lat << " " << r.lon;
        }
    }
}

TEST(HeightsIsg, NodataNodesGiveNoHeightWhereTheyAreNeeded) {
    // The node (51, 31) holds the nodata value.
    IsgGrid grid = local_grid(bilinear_f);
    // Only the node (51, 31) changes; every other node keeps bilinear_f's value.
    grid.f = [](double lat, double lon) { return lat == 51 && lon == 31 ? -9999 : bilinear_f(lat, lon); };
    const auto bilinear = isg_model(grid.text(), Interpolation::bilinear);
    const auto cubic = isg_model(grid.text(), Interpolation::cubic);
    EXPECT_EQ(bilinear->height(51, 31).status, HeightStatus::no_data);
    // (50.75, 31.25) lies in the cell whose north-west corner is (51, 31), and (51.25, 30.75) in
    // the cell whose south-east corner it is. Each needs that node with a nonzero weight.
    EXPECT_EQ(bilinear->height(50.75, 31.25).status, HeightStatus::no_data);
    EXPECT_EQ(bilinear->height(51.25, 30.75).status, HeightStatus::no_data);
    // The cubic stencil of the south-west cell spans one node beyond each side of the cell, out to
    // row 51 and column 31, so it takes in the nodata node.
    EXPECT_EQ(cubic->height(50.25, 30.25).status, HeightStatus::no_data);  // within its 4 x 4 nodes
    // A cell without the node, and a node on the edge of a cell with it
    // (its weight there is zero).
    EXPECT_EQ(bilinear->height(50.25, 30.25).value, bilinear_f(50.25, 30.25));
    // (51, 30.5) and (50.5, 31.5) are nodes adjacent to (51, 31), and a node's own value needs no
    // neighbour. A nodata node with zero weight must not spoil the answer.
    EXPECT_EQ(bilinear->height(51, 30.5).value, bilinear_f(51, 30.5));
    EXPECT_EQ(bilinear->height(50.5, 31.5).value, bilinear_f(50.5, 31.5));
}

TEST(HeightsIsg, GlobalGridsWrapAroundTheMeridian) {
    // A global grid of 10 degrees written twice: once with 36 columns, which
    // wrap from 350 to 360, and once with a 37th that repeats the first.
    const auto f = [](double lat, double lon) {
        return 30 * std::sin(lat * orvand_test::pi / 180) + 10 * std::cos(lon * orvand_test::pi / 180) +
               lat * 0.01;
    };
    // Both grids have 19 rows from -90 to 90. The open one has columns 0 to 350; the closed one
    // adds column 360, equal to column 0 because f is periodic in longitude.
    IsgGrid open{-90, 0, 10, 10, 19, 36, f};
    IsgGrid closed{-90, 0, 10, 10, 19, 37, f};
    for (const auto interpolation : {Interpolation::bilinear, Interpolation::cubic}) {
        const auto wrapping = isg_model(open.text(), interpolation);
        const auto repeating = isg_model(closed.text(), interpolation);
        orvand_test::Uniform uniform(96);
        for (int i = 0; i < 300; ++i) {
            // Longitudes up to 1.5 turns either way check that wrapping holds over several turns,
            // not just one.
            const double lat = uniform(-90, 90), lon = uniform(-540, 540);
            const auto a = wrapping->height(lat, lon);
            ASSERT_EQ(a.status, HeightStatus::ok) << lat << " " << lon;
            // A shift of a whole turn must give the identical value, not merely a close one.
            EXPECT_EQ(a.value, wrapping->height(lat, lon + 360).value);
            if (interpolation == Interpolation::bilinear) {
                const auto b = repeating->height(lat, lon);
                ASSERT_EQ(b.status, HeightStatus::ok);
                EXPECT_NEAR(a.value, b.value, 1e-12) << lat << " " << lon;
            }
        }
    }
    // In the cell from 350 to 360, halfway: the mean of its two columns.
    const auto wrapping = isg_model(open.text(), Interpolation::bilinear);
    // 355 is halfway through the cell that wraps from column 350 to column 0. Bilinear weights of
    // 1/2 give the mean of the two columns. -5 is the same meridian.
    EXPECT_NEAR(wrapping->height(20, 355).value, (f(20, 350) + f(20, 0)) / 2, 1e-12);
    EXPECT_NEAR(wrapping->height(20, -5).value, (f(20, 350) + f(20, 0)) / 2, 1e-12);
    // The rows reach both poles, so a pole has a height at any longitude.
    EXPECT_EQ(wrapping->height(90, 123).status, HeightStatus::ok);
    EXPECT_EQ(wrapping->height(-90, -123).status, HeightStatus::ok);
}

TEST(HeightsIsg, MalformedFilesAreErrorsWithTheirLine) {
    const IsgGrid grid = local_grid(bilinear_f);
    const std::string good = grid.text();
    // The EXPECT_NE flags a pattern absent from the good text, which would otherwise leave the
    // case testing an unchanged file. The lambda returns a changed copy; good itself is left as it
    // is.
    const auto replace = [&](const std::string &from, const std::string &to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // The good text: line 1 free text, 2 begin_of_head, 3..19 the header
    // (lat min on 10, nrows on 16), 20 end_of_head, 21..24 the rows.
    const std::string last_row = good.substr(good.rfind('\n', good.size() - 2) + 1);
    const struct {
        const char *what;
        std::string text;
        std::string message;
    } rows[] = {
        {"no header", "1 2 3\n", "test.isg:1: no line \"begin_of_head\""},
        {"no end of the header", good.substr(0, good.find("end_of_head")), "has no line \"end_of_head\""},
        {"a key missing", replace("nrows          = 4\n", ""), "test.isg:19: the header gives no \"nrows\""},
        {"a key twice", replace("ncols          = 5\n", "ncols = 5\nncols = 5\n"),
         "test.isg:18: the header gives \"ncols\" again (first at line 17)"},
        {"a line without a key", replace("nodata", "nodata x\nwhat"), "test.isg:18: a header line without"},
        {"not a number", replace("lat min        = 50", "lat min = 50x"), "test.isg:10: \"lat min\" is not a number"},
        {"a count not a count", replace("ncols          = 5", "ncols = 5.0"), "test.isg:17: \"ncols\" is not a count"},
        {"delta disagrees", replace("delta lon      = 0.5", "delta lon = 0.25"),
         "test.isg:15: \"delta lon = 0.25\" disagrees with 5 nodes"},
        {"degrees, minutes, seconds", replace("coord units    : deg", "coord units : dms"),
         "test.isg:9: \"coord units : dms\" is not supported"},
        {"south to north", replace("N-to-S, W-to-E", "S-to-N, W-to-E"), "test.isg:7:"},
        {"a short grid", good.substr(0, good.size() - last_row.size()),
         "test.isg:23: the grid ends after 15 of the header's 4 x 5 values"},
        {"a value missing", replace(last_row, last_row.substr(last_row.find(' ') + 1)),
         "test.isg:24: the grid ends after 19 of"},
        {"a value too many", good + "7\n", "test.isg:25: more values than the header's 4 x 5"},
        {"a bad value", replace(last_row, "1,5 " + last_row.substr(last_row.find(' ') + 1)),
         "test.isg:24: \"1,5\" is not a number"},
    };
    // Each case must throw ModelError with the message fragment in its text. Returning normally is
    // a failure. Another exception type escapes the loop and fails the test.
    for (const auto &r : rows) {
        try {
            isg_model(r.text, Interpolation::bilinear);
            ADD_FAILURE() << r.what << ": no error";
        } catch (const ModelError &e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos)
                << r.what << ": \"" << e.what() << "\" lacks \"" << r.message << "\"";
        }
    }
    EXPECT_THROW(orvand::heights::open_isg_model("/nonexistent/grid.isg", Interpolation::bilinear), ModelError);
    // Two rows make a grid for bilinear interpolation, not for cubic.
    const std::string two_rows = IsgGrid{50, 30, 0.5, 0.5, 2, 5, bilinear_f}.text();
    EXPECT_EQ(isg_model(two_rows, Interpolation::bilinear)->height(50.25, 31).status, HeightStatus::ok);
    try {
        isg_model(two_rows, Interpolation::cubic);
        ADD_FAILURE() << "cubic on two rows: no error";
    } catch (const ModelError &e) {
        EXPECT_NE(std::string(e.what()).find("cubic interpolation needs at least 3 x 3"), std::string::npos) << e.what();
    }
}

TEST(HeightsModel, ArraysAndTheirStatuses) {
    const auto model = isg_model(local_grid(bilinear_f).text(), Interpolation::bilinear);
    const std::vector<double> lat = {50.25, 60, 51, orvand_test::nan, 50};
    const std::vector<double> lon = {30.25, 31, 31, 31, 32};
    std::vector<double> n(lat.size(), 0);
    std::vector<HeightStatus> status(lat.size(), HeightStatus::ok);
    // The count returned is the number of entries not ok: outside at 60 N and bad input for NaN
    // make 2.
    EXPECT_EQ(model->heights(lat, lon, n, status), 2u);
    const HeightStatus expected[] = {HeightStatus::ok, HeightStatus::outside, HeightStatus::ok,
                                     HeightStatus::bad_input, HeightStatus::ok};
    for (std::size_t i = 0; i < lat.size(); ++i) {
        EXPECT_EQ(status[i], expected[i]) << i;
        if (expected[i] == HeightStatus::ok)
            EXPECT_EQ(n[i], model->height(lat[i], lon[i]).value) << i;
        else
            EXPECT_TRUE(std::isnan(n[i])) << i;
    }
    std::vector<double> short_n(2);
    // An output array shorter than the inputs is refused with invalid_argument.
    EXPECT_THROW(model->heights(lat, lon, short_n, status), std::invalid_argument);
}

TEST(HeightsModel, CorrectionPlaneAddsWhereTheModelHasAHeight) {
    // A plane about an origin near the antimeridian, on a global grid, so
    // that x is taken across it.
    const auto f = [](double lat, double lon) { return lat * 0.1 + lon * 0.01; };
    // The rows show the fields as origin latitude 60, origin longitude 179, a = 0.125, b = -0.5
    // per degree east and c = 0.25 per degree north. x is in plain degrees of longitude, with no
    // latitude scaling.
    const CorrectionPlane plane{60, 179, 0.125, -0.5, 0.25};
    // A second model from the same text serves as the reference. The one passed to
    // with_correction_plane is consumed there.
    const auto base = isg_model(IsgGrid{-90, 0, 10, 10, 19, 36, f}.text(), Interpolation::bilinear);
    const auto fitted = orvand::heights::with_correction_plane(isg_model(IsgGrid{-90, 0, 10, 10, 19, 36, f}.text(),
                                                                         Interpolation::bilinear),
                                                               plane);
    const struct {
        double lat, lon, plane;
    } rows[] = {
        {60, 179, 0.125},                   // the origin: a
        {61, 179, 0.125 + 0.25},            // a degree north: a + c
        {60, -179, 0.125 - 0.5 * 2},        // two degrees east, across 180: a + 2 b
        {60, 177, 0.125 + 0.5 * 2},         // two degrees west
        {58.5, 180.5, 0.125 - 0.5 * 1.5 - 0.25 * 1.5},
    };
    for (const auto &r : rows) {
        EXPECT_DOUBLE_EQ(plane.at(r.lat, r.lon), r.plane) << r.lat << " " << r.lon;
        const auto h = fitted->height(r.lat, r.lon);
        ASSERT_EQ(h.status, HeightStatus::ok);
        // The fitted height is the base height plus the plane at that point.
        EXPECT_DOUBLE_EQ(h.value, base->height(r.lat, r.lon).value + r.plane) << r.lat << " " << r.lon;
    }
    const auto local = orvand::heights::with_correction_plane(isg_model(local_grid(bilinear_f).text(),
                                                                        Interpolation::bilinear),
                                                              plane);
    // Outside the grid no plane is added: the status stays outside and the value NaN.
    EXPECT_EQ(local->height(70, 31).status, HeightStatus::outside);
    EXPECT_TRUE(std::isnan(local->height(70, 31).value));
    EXPECT_THROW(orvand::heights::with_correction_plane(nullptr, plane), std::invalid_argument);
}

#ifdef ORVAND_HEIGHTS_PGM
// A GeographicLib geoid file in its documented format: a binary PGM image
// (P5) of 16-bit big-endian values v, with the comments "# Offset" and
// "# Scale" giving N = Offset + Scale * v; global, row 0 at latitude 90,
// column 0 at longitude 0.
void write_pgm(const std::filesystem::path &path, int step_degrees) {
    // A step of 5 gives 72 columns, with no repeated column at 360, and 37 rows, both poles
    // included.
    const int width = 360 / step_degrees, height = 180 / step_degrees + 1;
    std::string data = std::string("P5\n# Description orvand test geoid\n# Offset -108\n# Scale 0.003\n") + std::to_string(width) +
                       " " + std::to_string(height) + "\n65535\n";
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const double lat = 90.0 - r * step_degrees, lon = c * step_degrees;
            // n stays within [-40, 55.1], since the cosine term is never negative on [-90, 90]. (n
            // + 108) / 0.003 then lies between about 22667 and 54367, well inside 16 bits. The
            // modular term adds up to 0.096 m of irregularity.
            const double n = 40 * std::sin(lat * orvand_test::pi / 90) * std::cos(lon * orvand_test::pi / 60) +
                             15 * std::cos(lat * orvand_test::pi / 180) + 0.001 * ((r * 7 + c * 13) % 97);
            const auto v = static_cast<std::uint16_t>(std::lround((n + 108) / 0.003));
            // High byte first, as the big-endian format requires.
            data += static_cast<char>(v >> 8);
            data += static_cast<char>(v & 0xff);
        }
    }
    orvand_test::write_file(path, data);
}

TEST(HeightsPgm, AgreesWithGeoidEvalBilinearAndCubic) {
    const std::string geoideval = orvand_test::program_on_path("GeoidEval");
    // Without the reference program the comparison is skipped, not failed.
    if (geoideval.empty()) GTEST_SKIP() << "GeoidEval (Debian's geographiclib-tools) is not on PATH";
    const auto dir = orvand_test::scratch_directory("pgm");
    write_pgm(dir / "orvand-test.pgm", 5);
    orvand_test::Uniform uniform(4326);
    std::vector<double> lat, lon;
    std::string input;
    for (int i = 0; i < 500; ++i) {
        // The first two points are the poles 90 and -90; the other 498 are random.
        lat.push_back(i < 2 ? (i ? -90.0 : 90.0) : uniform(-90, 90));
        lon.push_back(uniform(-180, 180));
        std::ostringstream line;
        // 17 significant digits let GeoidEval read back exactly the doubles the model is given.
        line.precision(17);
        line << lat.back() << " " << lon.back() << "\n";
        input += line.str();
    }
    for (const auto interpolation : {Interpolation::bilinear, Interpolation::cubic}) {
        const auto model = orvand::heights::open_pgm_model((dir / "orvand-test.pgm").string(), interpolation);
        // -n names the geoid file without its extension, and -d gives its directory. -l selects
        // bilinear interpolation in GeoidEval, so both sides use the same method.
        std::vector<std::string> args = {"-n", "orvand-test", "-d", dir.string()};
        if (interpolation == Interpolation::bilinear) args.push_back("-l");
        const auto reference = orvand::testing::run_process(geoideval, args, "", input);
        ASSERT_EQ(reference.status, 0) << reference.err;
        std::istringstream out(reference.out);
        for (std::size_t i = 0; i < lat.size(); ++i) {
            double expected = 0;
            ASSERT_TRUE(out >> expected) << "GeoidEval gave " << i << " lines";
            const auto h = model->height(lat[i], lon[i]);
            ASSERT_EQ(h.status, HeightStatus::ok);
            // GeoidEval prints 4 decimals.
            EXPECT_NEAR(h.value, expected, 0.6e-4) << lat[i] << " " << lon[i];
        }
    }
    std::filesystem::remove_all(dir);
}

// A model is const once opened: threads that share it get what one thread
// gets (GeographicLib's Geoid is asked for its thread-safe mode; the grids
// hold no state beyond their nodes).
TEST(HeightsModel, ThreadsShareAModel) {
    const auto dir = orvand_test::scratch_directory("threads");
    write_pgm(dir / "threads.pgm", 5);
    // One PGM model and one global ISG model, both cubic, cover both readers.
    const std::shared_ptr<GeoidModel> models[] = {
        orvand::heights::open_pgm_model((dir / "threads.pgm").string(), Interpolation::cubic),
        isg_model(IsgGrid{-90, 0, 10, 10, 19, 36, quadratic_f}.text(), Interpolation::cubic),
    };
    orvand_test::Uniform uniform(1942);
    std::vector<double> lat(20000), lon(20000);
    for (std::size_t i = 0; i < lat.size(); ++i) {
        lat[i] = uniform(-90, 90);
        lon[i] = uniform(-180, 180);
    }
    for (const auto &model : models) {
        std::vector<double> alone(lat.size());
        std::vector<HeightStatus> status(lat.size());
        // Zero entries are not ok: every random point has a height in both global models.
        ASSERT_EQ(model->heights(lat, lon, alone, status), 0u);
        std::vector<std::vector<double>> shared(4, std::vector<double>(lat.size()));
        std::vector<std::thread> threads;
        for (auto &out : shared)
            threads.emplace_back([&model, &lat, &lon, &out] {
                std::vector<HeightStatus> s(lat.size());
                model->heights(lat, lon, out, s);
            });
        for (auto &t : threads) t.join();
        for (const auto &out : shared)
            for (std::size_t i = 0; i < lat.size(); ++i) ASSERT_EQ(out[i], alone[i]) << model->info().format << " " << i;
    }
    std::filesystem::remove_all(dir);
}

TEST(HeightsPgm, UnreadableFilesAreErrors) {
    const auto dir = orvand_test::scratch_directory("pgm_bad");
    // The header declares 3 x 3 values but only 2 bytes of data follow.
    orvand_test::write_file(dir / "broken.pgm", "P5\n# Offset -108\n3 3\n65535\n\x01\x02");
    EXPECT_THROW(orvand::heights::open_pgm_model((dir / "broken.pgm").string(), Interpolation::cubic), ModelError);
    EXPECT_THROW(orvand::heights::open_pgm_model((dir / "missing.pgm").string(), Interpolation::cubic), ModelError);
    // broken.txt is never written, so this file is missing as well, under another extension.
    EXPECT_THROW(orvand::heights::open_pgm_model((dir / "broken.txt").string(), Interpolation::cubic), ModelError);
    const auto h = [&] {
        write_pgm(dir / "ok.pgm", 10);
        // Latitude 91 is refused as bad input before any grid lookup, even on a model that opened
        // correctly.
        return orvand::heights::open_pgm_model((dir / "ok.pgm").string(), Interpolation::bilinear)->height(91, 0);
    }();
    EXPECT_EQ(h.status, HeightStatus::bad_input);
    std::filesystem::remove_all(dir);
}
#endif

}  // namespace
