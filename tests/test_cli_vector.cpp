// `orvand convert` on vector files, as a user runs it. The fixtures are made
// here with GDAL itself, in every format the tool names: each with points,
// lines, a polygon with a hole, multi-part features, a 3D feature and
// Cyrillic attributes where the format holds them. Every vertex the tool
// writes is compared with what the text path of the same tool gives for the
// same input (--precision shortest reads back bit for bit), so both doors
// are held to one Conversion. GDAL reads the files back as an independent
// reader: the feature counts, the attributes and the declared system.

#include "tests/run_process.h"
#include "tests/vector_test_support.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orvand::testing::ProcessResult;
using orvand::testing::run_process;
using orvand::testing::Dataset, orvand::testing::Scratch, orvand::testing::exists, orvand::testing::shortest,
    orvand::testing::Vertex, orvand::testing::collect, orvand::testing::Feature, orvand::testing::Layer,
    orvand::testing::read_dataset;

const std::string exe = ORVAND_EXE;

// One feature of a fixture: its geometry and its attributes.
struct FixtureFeature {
    const char *wkt;
    const char *name;  // Cyrillic text
    int number;
    double area;
};

// SK-42 longitudes and latitudes around Moscow, with every binary digit in
// use, so that a coordinate cut to fewer digits anywhere on the way shows.
const std::vector<FixtureFeature> all_kinds = {
    {"POINT (37.617634912345678 55.755831234567891)", "Пункт триангуляции", 1, 0},
    {"LINESTRING (37.6012345678901 55.7012345678901,37.7098765432109 55.8098765432109,37.8123456789012 "
     "55.7456789012345)",
     "Граница участка", 2, 0},
    {"POLYGON ((37.0000000001 55.0000000001,38.0987654321 55.0123456789,38.0543210987 56.0123456789,37.0123456789 "
     "56.0987654321,37.0000000001 55.0000000001),(37.2123456789 55.2123456789,37.4123456789 55.2123456789,"
     "37.4123456789 55.4123456789,37.2123456789 55.2123456789))",
     "Участок с отверстием", 3, 1234.5678},
    {"MULTIPOLYGON (((30.1 60.1,30.3 60.1,30.3 60.3,30.1 60.1)),((31.1 61.1,31.4 61.1,31.4 61.4,31.1 61.1)))",
     "Два контура", 4, 99.25},
    {"LINESTRING Z (37.6123456789 55.7123456789 150.123456789,37.7123456789 55.8123456789 160.987654321)",
     "Трасса с высотами", 5, 0},
};

// One geometry type per layer, for the Shapefile.
struct ShapeLayer {
    const char *name;
    OGRwkbGeometryType type;
    std::vector<std::size_t> features;  // rows of all_kinds
};
const std::vector<ShapeLayer> shape_layers = {
    {"points", wkbPoint, {0}},
    {"lines", wkbLineString, {1}},
    {"polygons", wkbPolygon, {2, 3}},  // a Shapefile polygon holds several parts
    {"lines3d", wkbLineString25D, {4}},
};

void add_features(OGRLayer &layer, const std::vector<std::size_t> &rows, bool attributes) {
    for (const std::size_t row : rows) {
        const FixtureFeature &f = all_kinds[row];
        OGRFeature feature(layer.GetLayerDefn());
        if (attributes) {
            feature.SetField("name", f.name);
            feature.SetField("number", f.number);
            feature.SetField("area", f.area);
        }
        OGRGeometry *g = nullptr;
        ASSERT_EQ(OGRGeometryFactory::createFromWkt(f.wkt, nullptr, &g), OGRERR_NONE) << f.wkt;
        feature.SetGeometryDirectly(g);
        ASSERT_EQ(layer.CreateFeature(&feature), OGRERR_NONE) << f.wkt << ": " << CPLGetLastErrorMsg();
    }
}

// A fixture in one format, made by GDAL's driver of that name.
struct Format {
    const char *what;
    const char *driver;
    const char *file;  // a directory for the Shapefile dataset of several layers
    int epsg;          // the system the fixture declares; 0: none (the format holds none)
    bool from_needed;  // what the file declares names no single system of the catalogue
    bool attributes;   // whether the format holds arbitrary attributes
    const char *layer_option;
};

const std::vector<Format> formats = {
    {"GeoPackage", "GPKG", "in.gpkg", 4284, false, true, nullptr},
    {"Shapefile", "ESRI Shapefile", "shapes", 4284, false, true, "ENCODING=UTF-8"},
    {"GeoJSON", "GeoJSON", "in.geojson", 4284, false, true, nullptr},
    {"KML", "KML", "in.kml", 4326, false, true, nullptr},
    {"MapInfo TAB", "MapInfo File", "in.tab", 4284, false, true, nullptr},
    {"MapInfo MIF", "MapInfo File", "in.mif", 4284, false, true, nullptr},
    {"DXF", "DXF", "in.dxf", 0, true, false, nullptr},
    {"CSV with WKT", "CSV", "in.csv", 0, true, true, "GEOMETRY=AS_WKT"},
};

std::string make_fixture(const Scratch &dir, const Format &f) {
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName(f.driver);
    if (!driver) ADD_FAILURE() << "GDAL has no driver " << f.driver;
    const std::string path = dir / f.file;
    char **options = nullptr;
    if (std::strcmp(f.file, "in.mif") == 0) options = CSLAddString(options, "FORMAT=MIF");
    Dataset ds(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, options));
    CSLDestroy(options);
    if (!ds) {
        ADD_FAILURE() << "cannot create " << path << ": " << CPLGetLastErrorMsg();
        return path;
    }
    OGRSpatialReference srs;
    if (f.epsg) {
        srs.importFromEPSG(f.epsg);
        srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    }
    char **layer_options = f.layer_option ? CSLAddString(nullptr, f.layer_option) : nullptr;
    const bool shapes = std::strcmp(f.driver, "ESRI Shapefile") == 0;
    const std::vector<ShapeLayer> one = {{"parcels", wkbUnknown, {0, 1, 2, 3, 4}}};
    for (const ShapeLayer &l : shapes ? shape_layers : one) {
        OGRLayer *layer = ds->CreateLayer(l.name, f.epsg ? &srs : nullptr, l.type, layer_options);
        if (!layer) {
            ADD_FAILURE() << "cannot create a layer in " << path << ": " << CPLGetLastErrorMsg();
            break;
        }
        if (f.attributes) {
            OGRFieldDefn name("name", OFTString), number("number", OFTInteger), area("area", OFTReal);
            layer->CreateField(&name);
            layer->CreateField(&number);
            layer->CreateField(&area);
        }
        add_features(*layer, l.features, f.attributes);
    }
    CSLDestroy(layer_options);
    return path;
}

// The text path's results for every vertex of `layers`, in order: the tool
// reads "latitude longitude height" and writes latitude, longitude and
// height of the target with the fewest digits that read back bit for bit.
std::vector<Vertex> through_text(const std::vector<Layer> &layers, const std::string &from, const std::string &to) {
    std::string input;
    for (const Layer &l : layers)
        for (const Feature &f : l.features)
            for (const Vertex &v : f.vertices)
                input += shortest(v.y) + " " + shortest(v.x) + " " + shortest(v.has_z ? v.z : 0.0) + "\n";
    const ProcessResult r = run_process(exe, {"convert", "--from", from, "--to", to, "-p", "shortest"}, "", input);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Vertex> out;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        double lat = 0, lon = 0, h = 0;
        std::istringstream fields(line);
        fields >> lat >> lon >> h;
        out.push_back({lon, lat, h, true});
    }
    return out;
}

std::size_t vertex_count(const std::vector<Layer> &layers) {
    std::size_t n = 0;
    for (const Layer &l : layers)
        for (const Feature &f : l.features) n += f.vertices.size();
    return n;
}

// The converted file against the input and the text path: the same layers,
// features, geometry types and attributes, and every vertex within `digits`
// significant digits of the text path's result (17: bit for bit).
// All features of each layer as one, for a format that splits features
// (DXF writes each part of a multi-polygon as a hatch of its own).
std::vector<Layer> merged(std::vector<Layer> layers) {
    for (Layer &l : layers) {
        Feature all{{}, {}, wkbUnknown};
        for (const Feature &f : l.features)
            all.vertices.insert(all.vertices.end(), f.vertices.begin(), f.vertices.end());
        l.features = {all};
    }
    return layers;
}

void expect_converted(const std::string &what, const std::vector<Layer> &in, const std::vector<Layer> &out,
                      const std::vector<Vertex> &expected, int digits, bool attributes, bool keeps_z = true) {
    ASSERT_EQ(in.size(), out.size()) << what << ": layers";
    std::size_t k = 0;
    for (std::size_t l = 0; l < in.size(); ++l) {
        ASSERT_EQ(in[l].features.size(), out[l].features.size()) << what << ": features of layer " << in[l].name;
        for (std::size_t i = 0; i < in[l].features.size(); ++i) {
            const Feature &a = in[l].features[i], &b = out[l].features[i];
            const std::string where = what + ", layer " + in[l].name + ", feature " + std::to_string(i);
            EXPECT_EQ(a.type, b.type) << where;
            // Every attribute of the input, by name (KML spells "name" as
            // "Name" and adds fields of its own).
            for (const auto &[name, value] : attributes ? a.attributes : decltype(a.attributes){}) {
                const char *key = name.c_str();  // clang before 16 cannot capture a structured binding
                const auto found = std::find_if(b.attributes.begin(), b.attributes.end(),
                                                [key](const auto &o) { return EQUAL(o.first.c_str(), key); });
                if (found == b.attributes.end())
                    ADD_FAILURE() << where << ": no attribute " << name;
                else
                    EXPECT_EQ(found->second, value) << where << ", " << name;
            }
            ASSERT_EQ(a.vertices.size(), b.vertices.size()) << where;
            for (std::size_t j = 0; j < a.vertices.size(); ++j, ++k) {
                const Vertex &e = expected[k], &v = b.vertices[j];
                const double tolerance = digits >= 17 ? 0 : std::pow(10.0, 1 - digits);
                EXPECT_LE(std::fabs(v.x - e.x), tolerance * std::fabs(e.x)) << where << ", vertex " << j << " x";
                EXPECT_LE(std::fabs(v.y - e.y), tolerance * std::fabs(e.y)) << where << ", vertex " << j << " y";
                EXPECT_EQ(v.has_z, keeps_z && a.vertices[j].has_z) << where << ", vertex " << j;
                if (v.has_z) {
                    EXPECT_LE(std::fabs(v.z - e.z), tolerance * std::fabs(e.z)) << where << ", vertex " << j;
                }
            }
        }
    }
}

class Vector : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GDALAllRegister(); }
};

// Reading: each format's fixture converted into a GeoPackage, which holds
// binary64 coordinates, so every vertex must equal the text path's bit for
// bit; the attributes and features as they were; the output declares WGS 84.
TEST_F(Vector, EveryFormatReadsAndEveryVertexMatchesTheTextPath) {
    for (const Format &f : formats) {
        SCOPED_TRACE(f.what);
        Scratch dir;
        const std::string fixture = make_fixture(dir, f);
        const std::string from = f.epsg == 4326 ? "WGS84" : "SK42";
        const std::string to = f.epsg == 4326 ? "SK42" : "WGS84";
        std::vector<std::string> args = {"convert", "--to", to, fixture, "-o", dir / "out.gpkg"};
        if (f.from_needed) args.insert(args.begin() + 1, {"--from", from});
        const ProcessResult r = run_process(exe, args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::vector<Layer> in = read_dataset(fixture), out = read_dataset(dir / "out.gpkg");
        ASSERT_FALSE(in.empty());
        EXPECT_GE(vertex_count(in), 20u);
        for (const Layer &l : out) EXPECT_EQ(l.declared, to == "WGS84" ? "EPSG:4326" : "EPSG:4284") << l.name;
        expect_converted(f.what, in, out, through_text(in, from, to), 17, f.attributes);
    }
}

// Writing: the GeoPackage (and, for one geometry type per layer, the
// Shapefile) fixture converted into each format. Formats that store binary64
// or write 17 digits give the text path's result bit for bit; MIF and DXF
// write 15 significant digits; TAB stores 32-bit integers on a grid over the
// layer's bounds, which the tool sets from the converted extent (7e-9
// degrees, under 1 mm, seen here for this 8-degree layer; GDAL's default
// bounds would give 5e-7 degrees).
TEST_F(Vector, EveryFormatWritesTheTextPathsResults) {
    struct Row {
        const char *what;
        const char *output;
        const char *format;  // --format, or nullptr for the extension
        bool from_shapes;    // one geometry type per layer
        int digits;
        const char *declares;  // what the output declares; nullptr: the format holds no system
        bool attributes;
        bool keeps_z;         // MapInfo has no heights
        bool keeps_features;  // DXF splits multi-part features
    };
    const Row rows[] = {
        {"GeoPackage", "out.gpkg", nullptr, false, 17, "EPSG:4326", true, true, true},
        {"Shapefile", "out_shapes", "ESRI Shapefile", true, 17, "EPSG:4326", true, true, true},
        {"GeoJSON", "out.geojson", nullptr, false, 17, "EPSG:4326", true, true, true},
        {"KML", "out.kml", nullptr, false, 17, "EPSG:4326", true, true, true},
        {"CSV with WKT", "out.csv", nullptr, false, 17, nullptr, true, true, true},
        {"MapInfo MIF", "out.mif", nullptr, false, 15, "~EPSG:4326", true, false, true},
        {"MapInfo TAB", "out.tab", nullptr, false, 10, "~EPSG:4326", true, false, true},
        {"DXF", "out.dxf", nullptr, false, 15, nullptr, false, true, false},
    };
    Scratch dir;
    const std::string gpkg = make_fixture(dir, formats[0]);
    const std::string shapes = make_fixture(dir, formats[1]);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const std::string input = row.from_shapes ? shapes : gpkg;
        std::vector<std::string> args = {"convert", "--to", "WGS84", input, "-o", dir / row.output};
        if (row.format) args.insert(args.end(), {"--format", row.format});
        const ProcessResult r = run_process(exe, args);
        // DXF holds no attributes of its own: the tool names each it leaves out.
        if (row.attributes) {
            EXPECT_EQ(r.err, "");
        }
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<Layer> in = read_dataset(input), out = read_dataset(dir / row.output);
        const std::vector<Vertex> expected = through_text(in, "SK42", "WGS84");
        if (!row.keeps_features) {
            in = merged(in);
            out = merged(out);
        }
        for (const Layer &l : out)
            if (row.declares) {
                EXPECT_EQ(l.declared, row.declares) << l.name;
            }
        expect_converted(row.what, in, out, expected, row.digits, row.attributes, row.keeps_z);
    }
}

// A system without an EPSG code is written as the definition GDAL builds
// from its PROJ string, and read back as that system without --from: SK-42
// geocentric coordinates, out and back.
TEST_F(Vector, AProjStringSystemIsWrittenAndRecognised) {
    Scratch dir;
    const std::string gpkg = make_fixture(dir, formats[0]);
    ProcessResult r = run_process(exe, {"convert", "--to", "SK42-XYZ", gpkg, "-o", dir / "xyz.gpkg"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Layer> in = read_dataset(gpkg), xyz = read_dataset(dir / "xyz.gpkg");
    ASSERT_EQ(xyz.size(), 1u);
    EXPECT_EQ(xyz[0].declared.find("EPSG"), std::string::npos) << "no EPSG code: " << xyz[0].declared;
    for (const Feature &f : xyz[0].features)
        for (const Vertex &v : f.vertices) EXPECT_TRUE(v.has_z) << "a geocentric vertex has three coordinates";
    r = run_process(exe, {"convert", "--to", "SK42", dir / "xyz.gpkg", "-o", dir / "back.gpkg", "-v"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("SK42-XYZ to SK42"), std::string::npos) << r.err;
    const std::vector<Layer> back = read_dataset(dir / "back.gpkg");
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].features.size(), in[0].features.size());
    for (std::size_t i = 0; i < in[0].features.size(); ++i) {
        const auto &a = in[0].features[i].vertices, &b = back[0].features[i].vertices;
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t j = 0; j < a.size(); ++j) {
            // Geodetic to geocentric and back in closed form: round-off only.
            EXPECT_NEAR(a[j].x, b[j].x, 1e-12) << i << "," << j;
            EXPECT_NEAR(a[j].y, b[j].y, 1e-12) << i << "," << j;
            EXPECT_TRUE(b[j].has_z) << "the heights from geocentric coordinates are kept";
        }
    }
}

// Gauss-Kruger output carries the zone's EPSG code; the eastings have the
// zone prefix, as the text path writes them.
TEST_F(Vector, GaussKrugerZoneIsDeclaredAndMatchesTheTextPath) {
    Scratch dir;
    const std::string gpkg = make_fixture(dir, formats[0]);
    const ProcessResult r =
        run_process(exe, {"convert", "--to", "SK42-GK", "--zone", "7", gpkg, "-o", dir / "gk.gpkg"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Layer> in = read_dataset(gpkg), out = read_dataset(dir / "gk.gpkg");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].declared, "EPSG:28407");
    std::string input;
    for (const Feature &f : in[0].features)
        for (const Vertex &v : f.vertices)
            input += shortest(v.y) + " " + shortest(v.x) + " " + shortest(v.has_z ? v.z : 0.0) + "\n";
    const ProcessResult t =
        run_process(exe, {"convert", "--from", "SK42", "--to", "SK42-GK", "--zone", "7", "-p", "shortest"}, "", input);
    ASSERT_EQ(t.status, 0) << t.err;
    std::istringstream lines(t.out);
    for (const Feature &f : out[0].features)
        for (const Vertex &v : f.vertices) {
            double x = 0, y = 0, h = 0;
            lines >> x >> y >> h;
            EXPECT_EQ(v.y, x) << "northing";
            EXPECT_EQ(v.x, y) << "easting with the zone prefix";
        }
}

// A file in one UTM zone (EPSG 32637) is read in the zone its code names:
// no --from-zone is needed, and one that contradicts the code is refused
// before anything is written. A target named by a zone's EPSG code takes
// that zone without --zone. Compared with the text path of the same
// systems and with PROJ's own transformation of the file's code.
TEST_F(Vector, ZonesNamedByEpsgCodesNeedNoZoneOption) {
    Scratch dir;
    const std::string utm = dir / "utm.gpkg";
    {
        Dataset ds(GetGDALDriverManager()->GetDriverByName("GPKG")->Create(utm.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        OGRSpatialReference srs;
        srs.importFromEPSG(32637);
        OGRLayer *l = ds->CreateLayer("survey", &srs, wkbLineString);
        ASSERT_NE(l, nullptr);
        OGRFeature f(l->GetLayerDefn());
        OGRGeometry *g = nullptr;
        OGRGeometryFactory::createFromWkt("LINESTRING (413344.6 6181699.1,500000 6000000,285000.25 7100000.5)",
                                          nullptr, &g);
        f.SetGeometryDirectly(g);
        ASSERT_EQ(l->CreateFeature(&f), OGRERR_NONE);
    }
    const std::vector<Layer> in = read_dataset(utm);
    ASSERT_EQ(in.size(), 1u);
    struct Row {
        const char *to;
        const char *declared;  // the output's code
        const char *output;
    };
    // The third vertex lies in Gauss-Kruger zone 6: EPSG 28407 puts it in 7,
    // in the file and on the text path alike.
    const Row rows[] = {{"WGS84", "EPSG:4326", "4326.gpkg"},
                        {"EPSG:28407", "EPSG:28407", "28407.gpkg"},
                        {"EPSG:32638", "EPSG:32638", "32638.gpkg"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.to);
        const std::string out_file = dir / row.output;
        const ProcessResult r = run_process(exe, {"convert", "--to", row.to, utm, "-o", out_file});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Layer> out = read_dataset(out_file);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].declared, row.declared);
        const std::vector<Vertex> text = through_text(in, "EPSG:32637", row.to);
        ASSERT_EQ(out[0].features.size(), 1u);
        ASSERT_EQ(out[0].features[0].vertices.size(), text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            EXPECT_EQ(out[0].features[0].vertices[i].x, text[i].x) << i;
            EXPECT_EQ(out[0].features[0].vertices[i].y, text[i].y) << i;
        }
    }
    // PROJ's inverse UTM of the same vertices.
    {
        OGRSpatialReference from, to;
        from.importFromEPSG(32637);
        to.importFromEPSG(4326);
        to.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        std::unique_ptr<OGRCoordinateTransformation> proj(OGRCreateCoordinateTransformation(&from, &to));
        ASSERT_NE(proj, nullptr);
        const std::vector<Layer> wgs84 = read_dataset(dir / "4326.gpkg");
        ASSERT_EQ(wgs84.size(), 1u);
        const std::vector<Vertex> &got = wgs84[0].features[0].vertices;
        const std::vector<Vertex> &utm_vertices = in[0].features[0].vertices;
        for (std::size_t i = 0; i < utm_vertices.size() && i < got.size(); ++i) {
            double x = utm_vertices[i].x, y = utm_vertices[i].y;
            ASSERT_TRUE(proj->Transform(1, &x, &y));
            EXPECT_NEAR(got[i].x, x, 1e-9) << "longitude " << i;  // 0.1 mm
            EXPECT_NEAR(got[i].y, y, 1e-9) << "latitude " << i;
        }
    }
    // Zone options that contradict the codes, and a Z that the vector path
    // does not keep as it is.
    struct Refused {
        std::vector<std::string> options;
        const char *message;
    };
    const Refused refused[] = {
        {{"--to", "WGS84", "--from-zone", "38"}, "--from-zone 38 contradicts EPSG 32637, zone 37"},
        {{"--to", "WGS84", "--zone", "38"}, "--zone 38 contradicts EPSG 32637, zone 37"},
        {{"--to", "EPSG:28407", "--zone", "8"}, "--zone 8 contradicts EPSG 28407, zone 7"},
        {{"--to", "WGS84", "--height", "keep"},
         "--height keep is for text input; a vector file's Z is an ellipsoidal height"},
    };
    const std::string refused_output = dir / "refused.gpkg";
    for (const Refused &row : refused) {
        SCOPED_TRACE(row.message);
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        args.insert(args.end(), {utm, "-o", refused_output});
        const ProcessResult r = run_process(exe, args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        EXPECT_FALSE(exists(refused_output));
    }
}

// The errors a user meets: each with its message, its exit status, and no
// output left behind.
TEST_F(Vector, ErrorsNameTheirCauseAndLeaveNoOutput) {
    Scratch dir;
    const std::string gpkg = make_fixture(dir, formats[0]);
    const std::string csv = make_fixture(dir, formats[7]);
    // A GeoPackage declaring a system that is not in the catalogue.
    {
        Dataset ds(GetGDALDriverManager()->GetDriverByName("GPKG")->Create((dir / "mercator.gpkg").c_str(), 0, 0, 0,
                                                                           GDT_Unknown, nullptr));
        OGRSpatialReference srs;
        srs.importFromEPSG(3857);
        ASSERT_NE(ds->CreateLayer("m", &srs, wkbPoint), nullptr);
    }
    // A point whose latitude is beyond 90 degrees, between two good ones.
    {
        Dataset ds(GetGDALDriverManager()->GetDriverByName("GPKG")->Create((dir / "bad.gpkg").c_str(), 0, 0, 0,
                                                                           GDT_Unknown, nullptr));
        OGRSpatialReference srs;
        srs.importFromEPSG(4284);
        srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        OGRLayer *l = ds->CreateLayer("survey", &srs, wkbLineString);
        for (const char *wkt : {"LINESTRING (37 55,38 56)", "LINESTRING (37 55,38 95)", "LINESTRING (30 50,31 51)"}) {
            OGRFeature f(l->GetLayerDefn());
            OGRGeometry *g = nullptr;
            OGRGeometryFactory::createFromWkt(wkt, nullptr, &g);
            f.SetGeometryDirectly(g);
            ASSERT_EQ(l->CreateFeature(&f), OGRERR_NONE);
        }
    }
    struct Row {
        const char *what;
        std::vector<std::string> args;
        std::string err;  // a part of standard error
        int status;
        const char *output;  // the file that must (or must not) exist afterwards
        bool output_made;
    };
    const Row rows[] = {
        {"a file without a system and no --from",
         {"--to", "WGS84", csv, "-o", dir / "a.gpkg"},
         "in.csv, layer \"in\" declares no coordinate system: give --from SYSTEM",
         2,
         "a.gpkg",
         false},
        {"a system the catalogue does not have",
         {"--to", "WGS84", dir / "mercator.gpkg", "-o", dir / "b.gpkg"},
         "declares WGS 84 / Pseudo-Mercator (EPSG:3857), which is no system of the catalogue: give --from SYSTEM",
         2,
         "b.gpkg",
         false},
        {"a vertex that cannot be converted",
         {"--to", "WGS84", dir / "bad.gpkg", "-o", dir / "c.gpkg"},
         "bad.gpkg, layer \"survey\", feature FID 2: left out: a vertex has a latitude beyond 90 degrees",
         1,
         "c.gpkg",
         true},
        {"--strict stops at it",
         {"--to", "WGS84", "--strict", dir / "bad.gpkg", "-o", dir / "d.gpkg"},
         "feature FID 2: left out",
         1,
         "d.gpkg",
         false},
        {"the input as output",
         {"--to", "WGS84", gpkg, "-o", gpkg},
         "(the same file): nothing was written",
         2,
         "in.gpkg",
         true},
        {"KML in another system", {"--to", "SK42", gpkg, "-o", dir / "e.kml"}, "KML holds WGS-84", 2, "e.kml", false},
        {"Gauss-Kruger without a zone",
         {"--to", "SK42-GK", gpkg, "-o", dir / "f.gpkg"},
         "give --zone N",
         2,
         "f.gpkg",
         false},
        {"no output file", {"--to", "WGS84", gpkg}, "give -o FILE", 2, "", false},
        {"an unknown format",
         {"--to", "WGS84", gpkg, "-o", dir / "g.xyz", "--format", "NoSuchDriver"},
         "GDAL has no driver \"NoSuchDriver\"",
         2,
         "g.xyz",
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const ProcessResult r = run_process(exe, args);
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
        if (*row.output) {
            EXPECT_EQ(exists(dir / row.output), row.output_made);
        }
        for (const std::string &name : dir.names()) EXPECT_NE(name.substr(0, 8), ".orvand-") << "a leftover " << name;
    }
    // The good features of bad.gpkg are all there, and nothing else.
    const std::vector<Layer> kept = read_dataset(dir / "c.gpkg");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].features.size(), 2u);
    // The input refused as output is unchanged.
    EXPECT_EQ(read_dataset(gpkg)[0].features.size(), all_kinds.size());
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Truncated and corrupt GeoPackage and Shapefile files: an error (exit
// status 3) with no crash and no output, not even a partial one. The
// sanitizer build runs this too.
TEST_F(Vector, DamagedFilesAreErrorsWithoutOutput) {
    struct Damage {
        const char *what;
        const char *file;  // the part damaged
        std::string (*damage)(std::string);
    };
    const Damage damages[] = {
        {"GeoPackage cut in half", "in.gpkg", [](std::string b) { return b.substr(0, b.size() / 2); }},
        {"GeoPackage with its pages overwritten", "in.gpkg",
         [](std::string b) {
             for (std::size_t i = 4096; i < b.size(); i += 7) b[i] = static_cast<char>(0xA5 ^ (i & 0xFF));
             return b;
         }},
        {"GeoPackage header only", "in.gpkg", [](std::string b) { return b.substr(0, 100); }},
        {"Shapefile .shp cut inside a record", "shapes/polygons.shp",
         [](std::string b) { return b.substr(0, b.size() - 40); }},
        {"Shapefile .shp with a polygon's point count overwritten", "shapes/polygons.shp",
         [](std::string b) {
             // The first record: header (8 bytes), shape type, box (32), parts, then the point count.
             // (little-endian) at byte 148: 0x7FFFFFF0 points.
             b[148] = '\xF0';
             b[149] = b[150] = '\xFF';
             b[151] = '\x7F';
             return b;
         }},
        {"Shapefile .shx pointing past the end of the .shp", "shapes/lines.shx",
         [](std::string b) {
             // The first record's offset (big-endian, 16-bit words) at byte 100.
             b[100] = '\x0F';
             b[101] = b[102] = b[103] = '\xFF';
             return b;
         }},
        {"Shapefile .shp record of no shape type the format has", "shapes/polygons.shp",
         [](std::string b) {
             // The first record's shape type (little-endian) at byte 108: 77 (polygon is 5).
             b[108] = '\x4D';
             return b;
         }},
        {"Shapefile .dbf cut in its records", "shapes/points.dbf",
         [](std::string b) { return b.substr(0, b.size() - 30); }},
    };
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.what);
        Scratch dir;
        const bool shapes = std::string(d.file).find("shapes/") == 0;
        const std::string input = make_fixture(dir, formats[shapes ? 1 : 0]);
        write_file(dir / d.file, d.damage(read_file(dir / d.file)));
        const ProcessResult r = run_process(exe, {"convert", "--to", "WGS84", input, "-o", dir / "out.gpkg"});
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_NE(r.err.find("orvand: cannot read"), std::string::npos) << r.err;
        EXPECT_FALSE(exists(dir / "out.gpkg"));
        for (const std::string &name : dir.names()) EXPECT_NE(name.substr(0, 8), ".orvand-") << "a leftover " << name;
    }
    // A record of the null shape type is no damage: the feature goes
    // through without geometry.
    Scratch dir;
    const std::string shp = dir / "nulls.shp";
    {
        Dataset ds(GetGDALDriverManager()->GetDriverByName("ESRI Shapefile")
                       ->Create(shp.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        OGRSpatialReference srs;
        srs.importFromEPSG(4284);
        OGRLayer *l = ds->CreateLayer("nulls", &srs, wkbPoint);
        ASSERT_NE(l, nullptr);
        for (const char *wkt : {"POINT (37 55)", "", "POINT (39 57)"}) {
            OGRFeature f(l->GetLayerDefn());
            if (*wkt) {
                OGRGeometry *g = nullptr;
                OGRGeometryFactory::createFromWkt(wkt, nullptr, &g);
                f.SetGeometryDirectly(g);
            }
            ASSERT_EQ(l->CreateFeature(&f), OGRERR_NONE);
        }
    }
    const ProcessResult r = run_process(exe, {"convert", "--to", "WGS84", shp, "-o", dir / "out.gpkg"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<Layer> out = read_dataset(dir / "out.gpkg");
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].features.size(), 3u);
    EXPECT_TRUE(out[0].features[1].vertices.empty());
}

}  // namespace
