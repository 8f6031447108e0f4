// `orvand area` on vector files, as a user runs it. The fixtures are made
// here with GDAL: parcels with holes, multi-polygons and rings wound either
// way, in geographic and projected layers (the projected vertices by PROJ,
// through GDAL). Each feature's area and perimeter are compared with
// GeographicLib's PolygonArea over the latitudes and longitudes the fixture
// was made from, on the ellipsoid of the layer's system: the exterior ring's
// area (the smaller side, whatever its sense) less its holes', the parts
// summed, every ring's length in the perimeter.

#include "tests/run_process.h"
#include "tests/vector_test_support.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orvand::testing::Dataset, orvand::testing::Scratch, orvand::testing::exists, orvand::testing::Layer,
    orvand::testing::read_dataset, orvand::testing::run_process, orvand::testing::ProcessResult,
    orvand::testing::Vertex;

const std::string exe = ORVAND_EXE;

// Longitudes and latitudes (x y) near Moscow, in zone 7 of the six-degree
// zones and zone 37 of UTM.
struct Parcel {
    const char *name;
    const char *wkt;
};
const std::vector<Parcel> parcels = {
    {"hole",
     "POLYGON ((37.5 55.7,37.6 55.7,37.6 55.8,37.5 55.8,37.5 55.7),"
     "(37.52 55.72,37.52 55.75,37.55 55.75,37.55 55.72,37.52 55.72))"},
    // The hole turns the same way as the exterior: it is still subtracted.
    {"hole same sense",
     "POLYGON ((37.61 55.61,37.71 55.61,37.71 55.69,37.61 55.69,37.61 55.61),"
     "(37.63 55.63,37.66 55.63,37.66 55.66,37.63 55.66,37.63 55.63))"},
    {"clockwise", "POLYGON ((37.3 55.9,37.3 55.95,37.41 55.97,37.42 55.9,37.3 55.9))"},
    {"two parts",
     "MULTIPOLYGON (((37.8 55.5,37.9 55.5,37.9 55.6,37.8 55.5)),"
     "((37.95 55.5,38.05 55.52,38.0 55.6,37.95 55.5),(37.99 55.53,38.01 55.54,38.0 55.55,37.99 55.53)))"},
};

struct Ellipsoid {
    double a, f;
};
const Ellipsoid wgs84{6378137, 1 / 298.257223563};
const Ellipsoid krassovsky{6378245, 1 / 298.3};

// GeographicLib's area and perimeter of a geometry in longitudes and
// latitudes: each ring the smaller region it bounds, holes subtracted.
struct Measure {
    double area = 0, perimeter = 0;
};
Measure reference(const OGRGeometry &g, const Ellipsoid &e) {
    const GeographicLib::Geodesic earth(e.a, e.f);
    Measure m;
    auto ring = [&](const OGRLinearRing &r, bool hole) {
        GeographicLib::PolygonArea p(earth);
        for (int i = 0; i + 1 < r.getNumPoints(); ++i) p.AddPoint(r.getY(i), r.getX(i));
        double perimeter = 0, area = 0;
        p.Compute(false, true, perimeter, area);
        m.area += hole ? -std::fabs(area) : std::fabs(area);
        m.perimeter += perimeter;
    };
    auto polygon = [&](const OGRPolygon &p) {
        ring(*p.getExteriorRing(), false);
        for (int i = 0; i < p.getNumInteriorRings(); ++i) ring(*p.getInteriorRing(i), true);
    };
    if (wkbFlatten(g.getGeometryType()) == wkbPolygon)
        polygon(*g.toPolygon());
    else
        for (const OGRPolygon *p : *g.toMultiPolygon()) polygon(*p);
    return m;
}

std::unique_ptr<OGRGeometry> geometry(const char *wkt) {
    OGRGeometry *g = nullptr;
    if (OGRGeometryFactory::createFromWkt(wkt, nullptr, &g) != OGRERR_NONE) std::abort();
    return std::unique_ptr<OGRGeometry>(g);
}

OGRSpatialReference epsg(int code) {
    OGRSpatialReference srs;
    if (srs.importFromEPSG(code) != OGRERR_NONE) std::abort();
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

// A vector file of one layer "parcels" in the system of the EPSG code, with
// the parcels above projected there by PROJ where the system is projected,
// and a text field "name".
void write_parcels(const std::string &path, const char *driver, int code) {
    GDALAllRegister();
    OGRSpatialReference target = epsg(code), geographic = epsg(code == 28407 ? 4284 : code == 32637 ? 4326 : code);
    std::unique_ptr<OGRCoordinateTransformation> project(
        target.IsProjected() ? OGRCreateCoordinateTransformation(&geographic, &target) : nullptr);
    Dataset ds(GetGDALDriverManager()->GetDriverByName(driver)->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(ds) << CPLGetLastErrorMsg();
    OGRLayer *layer = ds->CreateLayer("parcels", &target, wkbUnknown, nullptr);
    ASSERT_TRUE(layer);
    OGRFieldDefn name("name", OFTString);
    ASSERT_EQ(layer->CreateField(&name), OGRERR_NONE);
    for (const Parcel &p : parcels) {
        OGRFeature f(layer->GetLayerDefn());
        f.SetField("name", p.name);
        std::unique_ptr<OGRGeometry> g = geometry(p.wkt);
        if (project) {
            ASSERT_EQ(g->transform(project.get()), OGRERR_NONE);
        }
        f.SetGeometry(g.get());
        ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
    }
}

std::map<std::string, std::string> attributes(const orvand::testing::Feature &f) {
    std::map<std::string, std::string> out;
    for (const auto &[name, value] : f.attributes) out[name] = value;
    return out;
}

// One row: a file format and a system, and how far the tool's vertices may
// lie from the ones the reference measures (PROJ's projection and the tool's
// inverse agree within a millimetre; a geographic layer's are the same
// numbers). An area may then differ by the perimeter times that distance.
struct Case {
    const char *what;
    const char *extension, *driver;
    int epsg;
    Ellipsoid ellipsoid;
    double vertex_tolerance;  // metres
    std::vector<std::string> options;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.what; }

class VectorArea : public ::testing::TestWithParam<Case> {};

// The table: geographic and projected layers, several formats.
const Case cases[] = {
    {"GeoPackage in WGS 84", ".gpkg", "GPKG", 4326, wgs84, 1e-9, {}},
    {"GeoJSON in WGS 84", ".geojson", "GeoJSON", 4326, wgs84, 1e-9, {}},
    // A Shapefile turns exterior rings clockwise, holes counter-clockwise.
    {"Shapefile on SK-42", ".shp", "ESRI Shapefile", 4284, krassovsky, 1e-9, {}},
    {"Gauss-Kruger zone 7 on SK-42", ".gpkg", "GPKG", 28407, krassovsky, 1e-3, {}},
    {"UTM zone 37N", ".gpkg", "GPKG", 32637, wgs84, 1e-3, {}},
    // The text command's --ellipsoid is the ellipsoid measured on.
    {"WGS 84 layer measured on Krassovsky's ellipsoid", ".gpkg", "GPKG", 4326, krassovsky, 1e-9,
     {"--ellipsoid", "krassovsky"}},
    // --from for a file that declares nothing fit (here: its own system).
    {"--from over the declaration", ".gpkg", "GPKG", 4284, krassovsky, 1e-9, {"--from", "SK42"}},
};

void expect_near_reference(const Measure &got, const Measure &want, double vertex_tolerance, const std::string &what) {
    EXPECT_NEAR(got.area, want.area, want.perimeter * vertex_tolerance + 1e-9 * want.area) << what;
    EXPECT_NEAR(got.perimeter, want.perimeter, 4 * 30 * vertex_tolerance + 1e-9 * want.perimeter) << what;
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string> &more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Written as attributes: every feature with its name and its geometry as
// they were, and the two fields matching GeographicLib.
TEST_P(VectorArea, AttributesOfAVectorOutputMatchGeographicLib) {
    const Case &c = GetParam();
    Scratch dir;
    const std::string in = dir / (std::string("in") + c.extension), out = dir / "out.gpkg";
    write_parcels(in, c.driver, c.epsg);
    const ProcessResult r = run_process(exe, with({"area", in, "-o", out}, c.options));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<Layer> before = read_dataset(in), after = read_dataset(out);
    ASSERT_EQ(after.size(), 1u);
    ASSERT_EQ(after[0].features.size(), parcels.size());
    EXPECT_EQ(after[0].declared, before[0].declared);
    for (std::size_t i = 0; i < parcels.size(); ++i) {
        const orvand::testing::Feature &f = after[0].features[i];
        std::map<std::string, std::string> a = attributes(f);
        EXPECT_EQ(a["name"], parcels[i].name);
        ASSERT_TRUE(a.count("area_m2") && a.count("perim_m")) << parcels[i].name;
        const Measure got{std::strtod(a["area_m2"].c_str(), nullptr), std::strtod(a["perim_m"].c_str(), nullptr)};
        expect_near_reference(got, reference(*geometry(parcels[i].wkt), c.ellipsoid), c.vertex_tolerance,
                              std::string(c.what) + ": " + parcels[i].name);
        // The geometry as the input holds it, bit for bit.
        const std::vector<Vertex> &v0 = before[0].features[i].vertices, &v1 = f.vertices;
        ASSERT_EQ(v0.size(), v1.size()) << parcels[i].name;
        for (std::size_t k = 0; k < v0.size(); ++k) {
            EXPECT_EQ(v0[k].x, v1[k].x);
            EXPECT_EQ(v0[k].y, v1[k].y);
        }
    }
}

// Written as text: layer, FID, perimeter and area, every digit kept with
// --precision shortest.
TEST_P(VectorArea, TextLinesMatchGeographicLib) {
    const Case &c = GetParam();
    Scratch dir;
    const std::string in = dir / (std::string("in") + c.extension);
    write_parcels(in, c.driver, c.epsg);
    const ProcessResult r = run_process(exe, with({"area", "--precision", "shortest", in}, c.options));
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::size_t i = 0;
    const std::vector<Layer> before = read_dataset(in);
    for (; std::getline(lines, line); ++i) {
        ASSERT_LT(i, parcels.size()) << line;
        std::istringstream fields(line);
        std::string layer, fid, perimeter, area;
        ASSERT_TRUE(std::getline(fields, layer, '\t') && std::getline(fields, fid, '\t') &&
                    std::getline(fields, perimeter, '\t') && std::getline(fields, area))
            << line;
        EXPECT_EQ(layer, before[0].name);
        const Measure got{std::strtod(area.c_str(), nullptr), std::strtod(perimeter.c_str(), nullptr)};
        expect_near_reference(got, reference(*geometry(parcels[i].wkt), c.ellipsoid), c.vertex_tolerance,
                              std::string(c.what) + ": " + parcels[i].name);
    }
    EXPECT_EQ(i, parcels.size());
}

INSTANTIATE_TEST_SUITE_P(Files, VectorArea, ::testing::ValuesIn(cases));

// A small fixture for the cases that must not pass silently.
void write_layer(GDALDataset &ds, const char *name, OGRwkbGeometryType type, int code,
                 const std::vector<const char *> &wkts, const char *extra_field = nullptr) {
    OGRSpatialReference srs = epsg(code);
    OGRLayer *layer = ds.CreateLayer(name, &srs, type, nullptr);
    ASSERT_TRUE(layer);
    if (extra_field) {
        OGRFieldDefn f(extra_field, OFTReal);
        ASSERT_EQ(layer->CreateField(&f), OGRERR_NONE);
    }
    for (const char *wkt : wkts) {
        OGRFeature f(layer->GetLayerDefn());
        if (wkt) {
            std::unique_ptr<OGRGeometry> g = geometry(wkt);
            f.SetGeometry(g.get());
        }
        ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
    }
}

Dataset gpkg(const std::string &path) {
    GDALAllRegister();
    return Dataset(GetGDALDriverManager()->GetDriverByName("GPKG")->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
}

struct Refusal {
    const char *what;
    void (*make)(GDALDataset &);
    std::vector<std::string> options;
    int status;
    std::vector<std::string> said;    // each in standard error
    std::vector<std::string> output;  // each in standard output
};

const char *square = "POLYGON ((37 55,37.01 55,37.01 55.01,37 55.01,37 55))";

const Refusal refusals[] = {
    {"points and lines only: nothing to measure",
     [](GDALDataset &d) {
         write_layer(d, "wells", wkbPoint, 4326, {"POINT (37 55)"});
         write_layer(d, "roads", wkbLineString, 4326, {"LINESTRING (37 55,38 56)"});
     },
     {},
     2,
     {"layer \"wells\" holds Point geometries, which have no area: left out",
      "layer \"roads\" holds Line String geometries, which have no area: left out", "has no layer of polygons"},
     {}},
    {"a line layer beside a polygon layer is named and left out",
     [](GDALDataset &d) {
         write_layer(d, "roads", wkbLineString, 4326, {"LINESTRING (37 55,38 56)"});
         write_layer(d, "parcels", wkbPolygon, 4326, {square});
     },
     {},
     0,
     {"layer \"roads\" holds Line String geometries, which have no area: left out"},
     {"parcels\t1\t"}},
    {"a vertex beyond 90 degrees: the feature named by layer and FID",
     [](GDALDataset &d) {
         write_layer(d, "parcels", wkbPolygon, 4326,
                     {square, "POLYGON ((37 89,38 95,39 89,37 89))", square});
     },
     {},
     1,
     {"layer \"parcels\", feature FID 2: no area: a vertex has a latitude beyond 90 degrees"},
     {"parcels\t2\t*\t*\n", "parcels\t3\t"}},
    {"a feature without a geometry",
     [](GDALDataset &d) { write_layer(d, "parcels", wkbPolygon, 4326, {square, nullptr}); },
     {},
     1,
     {"layer \"parcels\", feature FID 2: no area: it has no geometry"},
     {"parcels\t2\t*\t*\n"}},
    {"a point in a layer of any type",
     [](GDALDataset &d) { write_layer(d, "mixed", wkbUnknown, 4326, {square, "POINT (37 55)"}); },
     {},
     1,
     {"layer \"mixed\", feature FID 2: no area: its geometry is a Point, which has no area"},
     {"mixed\t1\t", "mixed\t2\t*\t*\n"}},
    {"--strict stops at the first feature without an area",
     [](GDALDataset &d) { write_layer(d, "parcels", wkbPolygon, 4326, {square, nullptr, square}); },
     {"--strict", "-o"},
     1,
     {"feature FID 2: no area"},
     {}},
    {"--from a UTM system without its zone",
     [](GDALDataset &d) { write_layer(d, "parcels", wkbPolygon, 32637, {square}); },
     {"--from", "WGS84-UTM-N"},
     2,
     {"WGS84-UTM-N needs a zone"},
     {}},
    {"--from-zone that contradicts the layer's EPSG code",
     [](GDALDataset &d) { write_layer(d, "parcels", wkbPolygon, 32637, {square}); },
     {"--from-zone", "36"},
     2,
     {"--from-zone 36 contradicts EPSG 32637, zone 37"},
     {}},
};

void PrintTo(const Refusal &c, std::ostream *os) { *os << c.what; }

class AreaRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(AreaRefusal, IsNamedWithItsStatus) {
    const Refusal &c = GetParam();
    Scratch dir;
    const std::string in = dir / "in.gpkg";
    {
        Dataset d = gpkg(in);
        ASSERT_TRUE(d);
        c.make(*d);
    }
    std::vector<std::string> args = {"area", in};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const bool to_file = !c.options.empty() && c.options.back() == "-o";
    if (to_file) args.push_back(dir / "out.txt");
    const ProcessResult r = run_process(exe, args);
    EXPECT_EQ(r.status, c.status) << r.err;
    for (const std::string &s : c.said) EXPECT_NE(r.err.find(s), std::string::npos) << r.err;
    for (const std::string &s : c.output) EXPECT_NE(r.out.find(s), std::string::npos) << r.out;
    if (to_file) {
        EXPECT_FALSE(exists(dir / "out.txt"));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AreaRefusal, ::testing::ValuesIn(refusals));

// A layer measured before has the fields already: their values are not
// replaced, and no output is made.
TEST(VectorAreaFields, AFieldOfTheSameNameIsNotReplaced) {
    Scratch dir;
    const std::string in = dir / "in.gpkg", out = dir / "out.gpkg";
    {
        Dataset d = gpkg(in);
        ASSERT_TRUE(d);
        write_layer(*d, "parcels", wkbPolygon, 4326, {square}, "AREA_M2");
    }
    const ProcessResult r = run_process(exe, {"area", in, "-o", out});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("has a field \"area_m2\" already"), std::string::npos) << r.err;
    EXPECT_FALSE(exists(out));
}

// A feature without an area stays in a vector output, its fields null.
TEST(VectorAreaFields, AFeatureWithoutAnAreaKeepsItsPlace) {
    Scratch dir;
    const std::string in = dir / "in.gpkg", out = dir / "out.gpkg";
    {
        Dataset d = gpkg(in);
        ASSERT_TRUE(d);
        write_layer(*d, "parcels", wkbPolygon, 4326, {square, "POLYGON ((37 89,38 95,39 89,37 89))"});
    }
    const ProcessResult r = run_process(exe, {"area", in, "-o", out});
    EXPECT_EQ(r.status, 1);
    Dataset d(GDALDataset::Open(out.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    ASSERT_TRUE(d);
    OGRLayer *layer = d->GetLayerByName("parcels");
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->GetFeatureCount(), 2);
    std::unique_ptr<OGRFeature> first(layer->GetNextFeature()), second(layer->GetNextFeature());
    EXPECT_EQ(first->GetFieldAsDouble("area_m2"), reference(*geometry(square), wgs84).area);
    EXPECT_TRUE(second->IsFieldNull(second->GetFieldIndex("area_m2")));
    EXPECT_TRUE(second->IsFieldNull(second->GetFieldIndex("perim_m")));
    EXPECT_TRUE(second->GetGeometryRef() != nullptr);
}

}  // namespace
