// `orvand convert` on vector files whose contents GDAL would lose or change
// without an error: Shapefiles whose files disagree, geometries GDAL cannot
// read, layers that a format of one layer cannot hold, text in a charset
// other than UTF-8. Each case runs the tool as a user would, on a fixture
// made here with GDAL, and reads the output back with GDAL and as bytes.

#include "tests/run_process.h"
#include "tests/vector_test_support.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orvand::testing::Dataset, orvand::testing::Scratch, orvand::testing::exists, orvand::testing::Layer,
    orvand::testing::read_dataset;
using orvand::testing::ProcessResult, orvand::testing::run_process;

const std::string exe = ORVAND_EXE;

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// One feature: a geometry as WKT (empty for none) and a name.
struct Row {
    std::string wkt;
    std::string name;
};

// A one-layer file of SK-42 features with a text field "name", written by
// GDAL's driver with the given options.
void make_layer(const std::string &path, const char *driver, const std::string &layer_name,
                const std::vector<Row> &rows, const std::vector<std::string> &dataset_options = {},
                const std::vector<std::string> &layer_options = {}) {
    char **dco = nullptr, **lco = nullptr;
    for (const std::string &o : dataset_options) dco = CSLAddString(dco, o.c_str());
    for (const std::string &o : layer_options) lco = CSLAddString(lco, o.c_str());
    Dataset ds(GetGDALDriverManager()->GetDriverByName(driver)->Create(path.c_str(), 0, 0, 0, GDT_Unknown, dco));
    CSLDestroy(dco);
    ASSERT_TRUE(ds) << path << ": " << CPLGetLastErrorMsg();
    OGRSpatialReference srs;
    srs.importFromEPSG(4284);
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRLayer *layer = ds->CreateLayer(layer_name.c_str(), &srs, wkbUnknown, lco);
    CSLDestroy(lco);
    ASSERT_NE(layer, nullptr) << CPLGetLastErrorMsg();
    OGRFieldDefn name("name", OFTString);
    ASSERT_EQ(layer->CreateField(&name), OGRERR_NONE);
    for (const Row &row : rows) {
        OGRFeature f(layer->GetLayerDefn());
        f.SetField("name", row.name.c_str());
        if (!row.wkt.empty()) {
            OGRGeometry *g = nullptr;
            ASSERT_EQ(OGRGeometryFactory::createFromWkt(row.wkt.c_str(), nullptr, &g), OGRERR_NONE) << row.wkt;
            f.SetGeometryDirectly(g);
        }
        ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE) << CPLGetLastErrorMsg();
    }
}

std::vector<Row> points(int count) {
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        char wkt[64];
        std::snprintf(wkt, sizeof wkt, "POINT (37.5 %.3f)", 55 + i * 0.001);
        std::string name = "p";
        name += std::to_string(i);
        rows.push_back({wkt, name});
    }
    return rows;
}

std::vector<std::string> convert_args(const std::vector<std::string> &options) {
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

void expect_no_leftovers(const Scratch &dir) {
    for (const std::string &name : dir.names()) EXPECT_NE(name.substr(0, 8), ".orvand-") << "a leftover " << name;
}

class VectorInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GDALAllRegister(); }
};

// Files that GDAL reads with features lost and no error: each is refused
// (exit 3) before anything is written, or the feature is named and left out
// (exit 1) where the rest of the file is sound.
TEST_F(VectorInput, NothingIsLostSilently) {
    Scratch dir;
    // A .shp of 300 records whose .dbf holds 100: GDAL converts 100.
    make_layer(dir / "p300.shp", "ESRI Shapefile", "p300", points(300));
    make_layer(dir / "p100.shp", "ESRI Shapefile", "p100", points(100));
    write_file(dir / "p300.dbf", read_file(dir / "p100.dbf"));
    // The .shx (and .shp) of 100 records beside a .dbf of 300.
    make_layer(dir / "q100.shp", "ESRI Shapefile", "q100", points(100));
    make_layer(dir / "q300.shp", "ESRI Shapefile", "q300", points(300));
    write_file(dir / "q100.dbf", read_file(dir / "q300.dbf"));
    // A .shp with records past the last its .shx indexes.
    make_layer(dir / "r.shp", "ESRI Shapefile", "r", points(100));
    write_file(dir / "r.shp", read_file(dir / "r.shp") + read_file(dir / "p300.shp").substr(100, 280));
    // A Shapefile without its .dbf: GDAL reads the shapes without attributes.
    make_layer(dir / "nodbf.shp", "ESRI Shapefile", "nodbf", points(3));
    std::remove((dir / "nodbf.dbf").c_str());
    // A MapInfo table without its .map: GDAL reads features without geometry.
    make_layer(dir / "nomap.tab", "MapInfo File", "nomap", points(3));
    std::remove((dir / "nomap.map").c_str());
    // A CSV file with a WKT that GDAL cannot read, between good ones, and an
    // empty one (a feature without geometry, which is no loss).
    write_file(dir / "bad.csv",
               "WKT,name\n\"POINT (37 55)\",a\n\"POINT (37 55\",b\n\"\",c\n\"LINESTRING (38 56,38.5 56.5)\",d\n"
               "\"POLYGON ((1 2,3 4))\",e\n");
    // The same for a geometry column GDAL finds by its _WKT prefix.
    write_file(dir / "named.csv", "_WKTshape,name\n\"POINT (37 55)\",a\n\"POINTZ 37 55\",b\n");

    struct Case {
        const char *what;
        std::vector<std::string> args;
        int status;
        std::string err;         // a part of standard error
        const char *output;      // the output, which must exist or not afterwards
        std::size_t features;    // in the output when it exists
    };
    const Case cases[] = {
        {"a .shp of 300 records and a .dbf of 100",
         {"--to", "WGS84", dir / "p300.shp", "-o", dir / "o1.gpkg"},
         3,
         "p300.shp holds 300 shapes (by " + (dir / "p300.shx") + ") and " + (dir / "p300.dbf") + " 100 attribute",
         "o1.gpkg",
         0},
        {"a .shp of 100 records and a .dbf of 300",
         {"--to", "WGS84", dir / "q100.shp", "-o", dir / "o2.gpkg"},
         3,
         "q100.shp holds 100 shapes",
         "o2.gpkg",
         0},
        {"a .shp with records its .shx does not index",
         {"--to", "WGS84", dir / "r.shp", "-o", dir / "o3.gpkg"},
         3,
         "holds more than the 100 records that",
         "o3.gpkg",
         0},
        {"a Shapefile without its .dbf",
         {"--to", "WGS84", dir / "nodbf.shp", "-o", dir / "o4.gpkg"},
         3,
         "has no .dbf",
         "o4.gpkg",
         0},
        {"a TAB without its .map",
         {"--to", "WGS84", dir / "nomap.tab", "-o", dir / "o5.gpkg"},
         3,
         "nomap.tab: its .map file, which holds the geometries, is missing",
         "o5.gpkg",
         0},
        {"a TAB without its .map, with --from",
         {"--from", "SK42", "--to", "WGS84", dir / "nomap.tab", "-o", dir / "o6.gpkg"},
         3,
         "its .map file",
         "o6.gpkg",
         0},
        {"a CSV file with a WKT GDAL cannot read",
         {"--from", "SK42", "--to", "WGS84", dir / "bad.csv", "-o", dir / "o7.gpkg"},
         1,
         "bad.csv, layer \"bad\", feature FID 2: left out: its geometry cannot be read: \"POINT (37 55\"",
         "o7.gpkg",
         4},
        {"the same, found by its _WKT column",
         {"--from", "SK42", "--to", "WGS84", dir / "named.csv", "-o", dir / "o8.gpkg"},
         1,
         "feature FID 2: left out: its geometry cannot be read: \"POINTZ 37 55\"",
         "o8.gpkg",
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessResult r = run_process(exe, convert_args(c.args));
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(contains(r.err, "orvand: " + std::string(c.status == 3 ? "cannot read " : ""))) << r.err;
        EXPECT_TRUE(contains(r.err, c.err)) << r.err;
        EXPECT_EQ(exists(dir / c.output), c.features > 0);
        if (c.features > 0) {
            const std::vector<Layer> out = read_dataset(dir / c.output);
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].features.size(), c.features);
        }
        expect_no_leftovers(dir);
    }
    // Only the unreadable WKT is named in bad.csv: the empty one is a
    // feature without geometry, and the bad polygon is GDAL's to refuse in
    // its own words.
    const ProcessResult r = run_process(exe, convert_args(cases[6].args));
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
}

// A GPX file has five layers (waypoints, routes, tracks and the points of
// each); --layer picks those to convert, and a format that holds one layer
// takes only one, told which exist before anything is written.
TEST_F(VectorInput, LayersArePickedAndAOneLayerFormatTakesOne) {
    Scratch dir;
    const std::string gpx = dir / "walk.gpx";
    write_file(gpx,
               "<?xml version=\"1.0\"?>\n"
               "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
               "<wpt lat=\"55.751234567\" lon=\"37.618765432\"><name>Кремль</name></wpt>\n"
               "<wpt lat=\"55.7\" lon=\"37.5\"><name>B</name></wpt>\n"
               "<trk><name>T</name><trkseg><trkpt lat=\"55.1\" lon=\"37.1\"/><trkpt lat=\"55.2\" lon=\"37.2\"/>"
               "<trkpt lat=\"55.3\" lon=\"37.3\"/></trkseg></trk>\n"
               "</gpx>\n");
    make_layer(dir / "two.gpkg", "GPKG", "first", points(2));
    {
        Dataset ds(GDALDataset::Open((dir / "two.gpkg").c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
        ASSERT_TRUE(ds);
        OGRSpatialReference srs;
        srs.importFromEPSG(4284);
        ASSERT_NE(ds->CreateLayer("second", &srs, wkbPoint), nullptr);
    }
    const std::string gpx_layers =
        "waypoints (2 features), routes (0 features), tracks (1 feature), route_points (0 features), "
        "track_points (3 features)";
    struct Case {
        const char *what;
        std::vector<std::string> args;
        int status;
        std::string err;  // a part of standard error; "" for none at all
        const char *output;
        std::vector<std::pair<std::string, std::size_t>> layers;  // of the output: names and feature counts
    };
    const Case cases[] = {
        {"a GPX into a Shapefile file",
         {"--to", "SK42", gpx, "-o", dir / "a.shp"},
         2,
         "a.shp holds one layer, and " + gpx + " has 5: " + gpx_layers + ". Choose one with --layer NAME",
         "a.shp",
         {}},
        {"into GeoJSON", {"--to", "WGS84", gpx, "-o", dir / "b.geojson"}, 2, gpx_layers, "b.geojson", {}},
        {"into a CSV file", {"--to", "SK42", gpx, "-o", dir / "c.csv"}, 2, gpx_layers, "c.csv", {}},
        {"into a MapInfo MIF", {"--to", "SK42", gpx, "-o", dir / "d.mif"}, 2, gpx_layers, "d.mif", {}},
        {"into DXF", {"--to", "SK42", gpx, "-o", dir / "e.dxf"}, 2, gpx_layers, "e.dxf", {}},
        {"a GeoPackage of two layers into a TAB",
         {"--to", "WGS84", dir / "two.gpkg", "-o", dir / "f.tab"},
         2,
         "has 2: first (2 features), second (0 features)",
         "f.tab",
         {}},
        {"two layers named for a Shapefile file",
         {"--to", "SK42", "--layer", "waypoints", "--layer", "tracks", gpx, "-o", dir / "g.shp"},
         2,
         "has 2 of those --layer names",
         "g.shp",
         {}},
        {"a layer the file does not have",
         {"--to", "SK42", "--layer", "Waypoints", gpx, "-o", dir / "h.gpkg"},
         2,
         gpx + " has no layer \"Waypoints\"; its layers: " + gpx_layers,
         "h.gpkg",
         {}},
        // GDAL's warnings reach the user: a Shapefile keeps no time of day.
        {"one layer into a Shapefile file",
         {"--to", "SK42", "--layer", "waypoints", gpx, "-o", dir / "i.shp"},
         0,
         "orvand: GDAL: Field time create as date field, though DateTime requested.",
         "i.shp",
         {{"i", 2}}},
        {"two layers into a GeoPackage, in the file's order",
         {"--to", "SK42", "--layer", "track_points", "--layer", "waypoints", gpx, "-o", dir / "j.gpkg"},
         0,
         "",
         "j.gpkg",
         {{"waypoints", 2}, {"track_points", 3}}},
        // The points of the tracks and routes are GDAL's view of them, which
        // a GPX output would write as further tracks and routes.
        {"a GPX written: every layer once",
         {"--to", "WGS84", "--from", "WGS84", gpx, "-o", dir / "k.gpx"},
         0,
         "layer \"track_points\" is the points of \"tracks\", which the output holds already: not written twice",
         "k.gpx",
         {{"waypoints", 2}, {"routes", 0}, {"tracks", 1}, {"route_points", 0}, {"track_points", 3}}},
        {"a GPX from a layer of any geometry type",
         {"--to", "WGS84", "--layer", "first", dir / "two.gpkg", "-o", dir / "l.gpx"},
         3,
         "Cannot create GPX layer first with unknown geometry type",
         "l.gpx",
         {}},
        {"a GPX in another system", {"--to", "SK42", gpx, "-o", dir / "m.gpx"}, 2,
         "GPX holds WGS-84 longitudes and latitudes only: --to WGS84", "m.gpx", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessResult r = run_process(exe, convert_args(c.args));
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_TRUE(contains(r.err, "orvand: ") && contains(r.err, c.err)) << r.err;
        }
        EXPECT_EQ(exists(dir / c.output), c.status == 0);
        if (c.status == 0) {
            const std::vector<Layer> out = read_dataset(dir / c.output);
            ASSERT_EQ(out.size(), c.layers.size());
            for (std::size_t i = 0; i < out.size(); ++i) {
                EXPECT_EQ(out[i].name, c.layers[i].first);
                EXPECT_EQ(out[i].features.size(), c.layers[i].second) << out[i].name;
            }
        }
        expect_no_leftovers(dir);
    }
    // The waypoints went through the conversion, with their names.
    const std::vector<Layer> waypoints = read_dataset(dir / "i.shp");
    ASSERT_EQ(waypoints.size(), 1u);
    ASSERT_EQ(waypoints[0].features.size(), 2u);
    ASSERT_EQ(waypoints[0].features[0].vertices.size(), 1u);
    EXPECT_NE(waypoints[0].features[0].vertices[0].x, 37.618765432);
    EXPECT_NEAR(waypoints[0].features[0].vertices[0].x, 37.618765432, 0.01);
    const auto &attributes = waypoints[0].features[0].attributes;
    EXPECT_NE(std::find(attributes.begin(), attributes.end(), std::make_pair(std::string("name"), std::string("Кремль"))),
              attributes.end());
}

// Windows-1251 bytes of "Пункт №1" and its UTF-8 bytes.
const std::string cyrillic = "Пункт №1";
const std::string cp1251_bytes = "\xCF\xF3\xED\xEA\xF2 \xB9" "1";

// Text keeps the input's charset in the formats that declare one (MapInfo
// TAB and MIF, a Shapefile's .dbf and .cpg) and in a CSV file, unless
// --encoding names another; GDAL reads it back as the same text. A
// character the charset cannot hold is refused, not written as "?".
TEST_F(VectorInput, TextKeepsItsCharset) {
    Scratch dir;
    const std::vector<Row> rows = {{"POINT (37.5 55.5)", cyrillic}, {"POINT (37.6 55.6)", "Граница"}};
    make_layer(dir / "cyr.tab", "MapInfo File", "cyr", rows, {}, {"ENCODING=CP1251"});
    make_layer(dir / "cyr.mif", "MapInfo File", "cyr", rows, {"FORMAT=MIF"}, {"ENCODING=CP1251"});
    make_layer(dir / "cyr.shp", "ESRI Shapefile", "cyr", rows, {}, {"ENCODING=CP1251"});
    make_layer(dir / "utf.gpkg", "GPKG", "utf", {{"POINT (37.5 55.5)", cyrillic}, {"POINT (37.6 55.6)", "漢字"}});
    ASSERT_TRUE(contains(read_file(dir / "cyr.tab"), "WindowsCyrillic"));
    ASSERT_TRUE(contains(read_file(dir / "cyr.dat"), cp1251_bytes));
    ASSERT_EQ(read_file(dir / "cyr.cpg"), "CP1251");

    struct Case {
        const char *what;
        std::string input;
        const char *output;
        std::vector<std::string> options;
        const char *text_file;  // the output's file of text
        std::string bytes;      // what it holds of the first name
        const char *declares_file;
        const char *declares;   // what declares the charset, nullptr: nothing to check
    };
    const std::string utf8 = cyrillic;
    const Case cases[] = {
        {"TAB to TAB", dir / "cyr.tab", "a.tab", {}, "a.dat", cp1251_bytes, "a.tab", "Charset \"WindowsCyrillic\""},
        {"MIF to MIF", dir / "cyr.mif", "b.mif", {}, "b.mid", cp1251_bytes, "b.mif", "Charset \"WindowsCyrillic\""},
        {"TAB to MIF", dir / "cyr.tab", "c.mif", {}, "c.mid", cp1251_bytes, "c.mif", "Charset \"WindowsCyrillic\""},
        {"DBF to DBF", dir / "cyr.shp", "d.shp", {}, "d.dbf", cp1251_bytes, "d.cpg", "CP1251"},
        {"TAB to Shapefile", dir / "cyr.tab", "e.shp", {}, "e.dbf", cp1251_bytes, "e.cpg", "CP1251"},
        {"TAB to CSV", dir / "cyr.tab", "f.csv", {}, "f.csv", cp1251_bytes, nullptr, nullptr},
        {"TAB to TAB in UTF-8", dir / "cyr.tab", "g.tab", {"--encoding", "utf-8"}, "g.dat", utf8, "g.tab",
         "Charset \"Neutral\""},
        {"DBF to DBF in UTF-8", dir / "cyr.shp", "h.shp", {"--encoding", "UTF-8"}, "h.dbf", utf8, "h.cpg", "UTF-8"},
        {"GeoPackage to TAB in Windows-1251", dir / "utf.gpkg", "i.tab", {"--encoding", "cp1251", "--layer", "utf"},
         "i.dat", cp1251_bytes, "i.tab", "Charset \"WindowsCyrillic\""},
        {"GeoPackage to Shapefile", dir / "utf.gpkg", "j.shp", {}, "j.dbf", utf8, "j.cpg", "UTF-8"},
        {"GeoPackage to CSV in Windows-1251", dir / "utf.gpkg", "k.csv", {"--encoding", "cp1251"}, "k.csv",
         cp1251_bytes, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"convert", "--to", "WGS84", c.input, "-o", dir / c.output};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProcessResult r = run_process(exe, args);
        const bool from_gpkg = contains(c.input, "utf.gpkg");
        // 漢字 has no place in Windows-1251: that feature is named and left out.
        EXPECT_EQ(r.status, from_gpkg && !c.options.empty() ? 1 : 0) << r.err;
        if (r.status == 1) {
            EXPECT_TRUE(contains(r.err, "feature FID 2: left out: its attribute \"name\" has characters that CP1251 "
                                        "cannot hold"))
                << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
        const std::string text = read_file(dir / c.text_file);
        EXPECT_TRUE(contains(text, c.bytes)) << text;
        if (c.declares) {
            EXPECT_TRUE(contains(read_file(dir / c.declares_file), c.declares)) << read_file(dir / c.declares_file);
        }
        // Read back by GDAL as the same text (a CSV file declares nothing:
        // its bytes are checked above).
        if (std::string(c.text_file).find(".csv") == std::string::npos) {
            const std::vector<Layer> out = read_dataset(dir / c.output);
            ASSERT_EQ(out.size(), 1u);
            ASSERT_FALSE(out[0].features.empty());
            const auto &a = out[0].features[0].attributes;
            EXPECT_NE(std::find(a.begin(), a.end(), std::make_pair(std::string("name"), cyrillic)), a.end());
            EXPECT_EQ(out[0].features.size(), r.status == 1 ? 1u : 2u);
        }
    }
    // A format whose text is UTF-8 only takes no other charset.
    const ProcessResult r =
        run_process(exe, {"convert", "--to", "WGS84", "--encoding", "cp1251", dir / "cyr.tab", "-o", dir / "z.gpkg"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(contains(r.err, "orvand: GPKG holds its text in UTF-8 only")) << r.err;
    EXPECT_FALSE(exists(dir / "z.gpkg"));
}

// A vertex that cannot be converted is named with the reason the text path
// gives for the same point, and GDAL's warnings reach the user.
TEST_F(VectorInput, ReasonsAndWarningsReachTheUser) {
    Scratch dir;
    make_layer(dir / "far.gpkg", "GPKG", "far",
               {{"POINT (39 55)", "in zone 7"}, {"POINT (60 55)", "zone 10"}, {"POINT (39 95)", "beyond the pole"},
                {"POINT (39 55)", std::string(300, 'x')}});
    struct Case {
        const char *what;
        std::vector<std::string> args;
        const char *point;  // the same point as a line of text for the text path: "" for none
        std::vector<std::string> text_args;
        std::string err;  // a part of the vector path's standard error, after the text path's reason
        int status;
    };
    const Case cases[] = {
        {"a vertex past the zone",
         {"--to", "SK42-GK", "--zone", "7", dir / "far.gpkg", "-o", dir / "a.gpkg"},
         "55 60\n",
         {"convert", "--from", "SK42", "--to", "SK42-GK", "--zone", "7"},
         "far.gpkg, layer \"far\", feature FID 2: left out: a vertex cannot be converted: ",
         1},
        {"a vertex past the zone of a CM system",
         {"--to", "SK42-CS63-X", "--zone", "7", dir / "far.gpkg", "-o", dir / "b.gpkg"},
         "55 60\n",
         {"convert", "--from", "SK42", "--to", "SK42-CS63-X", "--zone", "7"},
         "feature FID 2: left out: a vertex cannot be converted: ",
         1},
        {"a Shapefile's field of 254 characters at most",
         {"--to", "WGS84", dir / "far.gpkg", "-o", dir / "c.shp"},
         "",
         {},
         "orvand: GDAL: Value '" + std::string(50, 'x'),
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected = c.err;
        if (*c.point) {
            const ProcessResult t = run_process(exe, c.text_args, "", c.point);
            const std::string prefix = "orvand: line 1: ";
            ASSERT_TRUE(contains(t.err, prefix)) << t.err;
            std::string reason = t.err.substr(t.err.find(prefix) + prefix.size());
            reason = reason.substr(0, reason.find('\n'));
            ASSERT_FALSE(reason.empty());
            expected += reason;
        }
        const ProcessResult r = run_process(exe, convert_args(c.args));
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(contains(r.err, expected)) << r.err << "\nexpected: " << expected;
        EXPECT_FALSE(contains(r.err, "domain of the formulas")) << r.err;
    }
}

}  // namespace
