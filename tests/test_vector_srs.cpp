// The system a vector file declares, as other programs read it and as the
// tool reads it back. A file written by the tool must bring its points to
// WGS 84 through GDAL and PROJ (what ogr2ogr does with it) within 1 mm of
// the tool's own conversion of the same file, for every kind of system:
// geographic, the zone families, and the systems a user defines (a PROJ
// string with towgs84, a systems file's datum=, coordinate_frame=,
// position_vector= and to=, an EPSG code registered as a system of its
// own), in a GeoPackage, a Shapefile and a MapInfo TAB. Where GDAL or PROJ
// cannot bring points back whatever the file says (a geocentric system, a
// MapInfo custom datum), the file must still declare the tie. And the tool
// must read back what it wrote in
// MapInfo's CoordSys, which holds datums its own way, and name the nearest
// system when a declaration is none of its own.

#include "tests/run_process.h"
#include "tests/vector_test_support.h"

#include "catalogue/system_srs.h"
#include "catalogue/systems.h"
#include "catalogue/systems_file.h"
#include "catalogue/user_systems.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using orvand::testing::Dataset, orvand::testing::Scratch, orvand::testing::Vertex, orvand::testing::collect,
    orvand::testing::read_dataset, orvand::testing::run_process, orvand::testing::ProcessResult;

const std::string exe = ORVAND_EXE;

// User systems as a cadastral engineer has them: MSK-50 zones with their
// published set in both conventions (the rotations' signs differ), a local
// system on a catalogue datum, a set to another catalogue datum, and the
// PROJ string of a whole system.
const char *const systems_file =
    "MSK-50-1 proj=tmerc lon_0=35.48333333333 x_0=1250000 y_0=-5712900.566 ellps=krass "
    "coordinate_frame=23.57,-140.95,-79.8,0,-0.35,-0.79,-0.22\n"
    "MSK-50-2 +proj=tmerc +lon_0=38.48333333333 +x_0=2250000 +y_0=-5712900.566 +ellps=krass "
    "+towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22\n"
    "MSK-PV proj=tmerc lon_0=38.48333333333 x_0=2250000 y_0=-5712900.566 ellps=krass "
    "position_vector=24,-141,-80,0.1,0.35,0.8,-0.5\n"
    "LOCAL-1 proj=tmerc lat_0=55.66666666667 lon_0=37.5 datum=SK42\n"
    "LOCAL-95 proj=tmerc lat_0=55.66666666667 lon_0=37.5 k=0.9999 datum=SK95\n"
    "LOCAL-PZ proj=tmerc lon_0=38.5 x_0=300000 ellps=krass coordinate_frame=25,-141,-80,0,-0.35,-0.66,0 to=PZ90\n"
    "GEO-MSK proj=longlat ellps=krass towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22\n";

// A system by the arguments that name it, and where its points lie.
struct Case {
    const char *label;
    std::vector<std::string> to;  // --to and --zone
    double lon, lat;
};

const std::vector<Case> cases = {
    // Geographic, every datum of the catalogue.
    {"SK42", {"SK42"}, 38.5, 55.7},
    {"SK95", {"SK95"}, 38.5, 55.7},
    {"PZ90", {"PZ90"}, 38.5, 55.7},
    {"PZ90.02", {"PZ90.02"}, 38.5, 55.7},
    {"PZ90.11", {"PZ90.11"}, 38.5, 55.7},
    {"GSK2011", {"GSK2011"}, 38.5, 55.7},
    {"ITRF93", {"ITRF93"}, 38.5, 55.7},
    {"ITRF2008", {"ITRF2008"}, 38.5, 55.7},
    {"WGS84", {"WGS84"}, 38.5, 55.7},
    // Geocentric.
    {"SK42-XYZ", {"SK42-XYZ"}, 38.5, 55.7},
    {"PZ90.11-XYZ", {"PZ90.11-XYZ"}, 38.5, 55.7},
    // Gauss-Kruger, zones west to east.
    {"SK42-GK 4", {"SK42-GK", "--zone", "4"}, 21.2, 54.7},
    {"SK42-GK 7", {"SK42-GK", "--zone", "7"}, 38.5, 55.7},
    {"SK42-GK 12", {"SK42-GK", "--zone", "12"}, 69.5, 61.0},
    {"SK42-GK 23", {"SK42-GK", "--zone", "23"}, 135.1, 48.5},
    {"SK95-GK 7", {"SK95-GK", "--zone", "7"}, 38.5, 55.7},
    // The other families.
    {"SK42-GK-CM 7", {"SK42-GK-CM", "--zone", "7"}, 38.5, 55.7},
    {"SK42-GK3 13", {"SK42-GK3", "--zone", "13"}, 38.5, 55.7},
    {"SK95-GK3-CM 13", {"SK95-GK3-CM", "--zone", "13"}, 38.5, 55.7},
    {"GSK2011-GK 7", {"GSK2011-GK", "--zone", "7"}, 38.5, 55.7},
    {"GSK2011-GK3 13", {"GSK2011-GK3", "--zone", "13"}, 38.5, 55.7},
    {"WGS84-UTM-N 37", {"WGS84-UTM-N", "--zone", "37"}, 38.5, 55.7},
    {"WGS84-UTM-S 23", {"WGS84-UTM-S", "--zone", "23"}, -45.2, -20.5},
    {"SK42-CS63-A 2", {"SK42-CS63-A", "--zone", "2"}, 44.6, 41.6},
    {"SK42-CS63-X 3", {"SK42-CS63-X", "--zone", "3"}, 29.6, 47.2},
    // User systems.
    {"MSK-50-1 coordinate_frame", {"MSK-50-1"}, 35.6, 55.7},
    {"MSK-50-2 towgs84", {"MSK-50-2"}, 38.5, 55.7},
    {"MSK-PV position_vector", {"MSK-PV"}, 38.5, 55.7},
    {"LOCAL-1 datum=SK42", {"LOCAL-1"}, 37.6, 55.75},
    {"LOCAL-95 datum=SK95", {"LOCAL-95"}, 37.6, 55.75},
    {"LOCAL-PZ to=PZ90", {"LOCAL-PZ"}, 38.6, 55.7},
    {"GEO-MSK longlat towgs84", {"GEO-MSK"}, 38.5, 55.7},
    {"PROJ string",
     {"+proj=tmerc +lat_0=0 +lon_0=44.55 +k=1 +x_0=1300000 +y_0=-4511057.628 +ellps=krass "
      "+towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22 +units=m +no_defs"},
     44.6,
     43.0},
    {"EPSG:32766 registered", {"EPSG:32766"}, 36.2, -10.5},
};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// WGS 84 points around (lon, lat), with heights, in a GeoPackage.
void write_points(const std::string &path, double lon, double lat) {
    GDALAllRegister();
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    Dataset ds(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(ds);
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRLayer *layer = ds->CreateLayer("points", &wgs84, wkbPoint25D, nullptr);
    ASSERT_TRUE(layer);
    OGRFieldDefn name("name", OFTString);  // MIF wants a field
    ASSERT_EQ(layer->CreateField(&name), OGRERR_NONE);
    const double offsets[][3] = {{0, 0, 150.25}, {0.31234567, -0.2123456, 0}, {-0.2712345, 0.2345678, 1234.5}};
    for (const auto &o : offsets) {
        OGRFeature f(layer->GetLayerDefn());
        OGRPoint p(lon + o[0], lat + o[1], o[2]);
        f.SetGeometry(&p);
        f.SetField("name", "пункт");
        ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
    }
}

std::vector<Vertex> vertices(const std::string &path) {
    std::vector<Vertex> out;
    for (const auto &layer : read_dataset(path))
        for (const auto &feature : layer.features)
            out.insert(out.end(), feature.vertices.begin(), feature.vertices.end());
    return out;
}

// The file's vertices moved to WGS 84 by GDAL and PROJ from the system the
// file declares, as ogr2ogr -t_srs EPSG:4326 moves them.
std::vector<Vertex> through_gdal(const std::string &path) {
    std::vector<Vertex> out;
    Dataset ds(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!ds) {
        ADD_FAILURE() << "GDAL cannot open " << path;
        return out;
    }
    OGRLayer *layer = ds->GetLayer(0);
    const OGRSpatialReference *declared = layer->GetSpatialRef();
    if (!declared) {
        ADD_FAILURE() << path << " declares no system";
        return out;
    }
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> ct(OGRCreateCoordinateTransformation(declared, &wgs84));
    if (!ct) {
        ADD_FAILURE() << "no transformation from " << path << "'s system to WGS 84";
        return out;
    }
    for (auto &f : *layer) {
        std::vector<Vertex> v;
        collect(f->GetGeometryRef(), v);
        for (Vertex &p : v) {
            double x = p.x, y = p.y, z = p.z;
            if (!ct->Transform(1, &x, &y, &z)) ADD_FAILURE() << "PROJ cannot move a vertex of " << path;
            out.push_back({x, y, z, p.has_z});
        }
    }
    return out;
}

// The horizontal distance between two WGS 84 longitude-latitude vertices,
// in metres (a sphere is enough at the millimetre).
double metres_apart(const Vertex &a, const Vertex &b) {
    const double deg = 6371000.0 * M_PI / 180;
    return std::hypot((a.x - b.x) * deg * std::cos(a.y * M_PI / 180), (a.y - b.y) * deg);
}

// The tie to WGS 84 that GDAL reads from a file's declaration (TOWGS84, in
// the position-vector convention), if any.
std::optional<std::array<double, 7>> tie_declared(const std::string &path) {
    Dataset ds(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!ds || ds->GetLayerCount() == 0 || !ds->GetLayer(0)->GetSpatialRef()) return std::nullopt;
    std::array<double, 7> tie{};
    if (ds->GetLayer(0)->GetSpatialRef()->GetTOWGS84(tie.data(), 7) != OGRERR_NONE) return std::nullopt;
    return tie;
}

// The tie and the code the catalogue gives a case's system: what a file of
// it must declare.
orvand::catalogue::SystemSrs catalogue_srs(const Case &c, const std::string &systems_path) {
    static bool loaded = false;
    if (!loaded) {
        orvand::catalogue::load_systems_file(systems_path);
        loaded = true;
    }
    const orvand::catalogue::SystemChoice system = orvand::catalogue::resolve_or_register_system(c.to[0]);
    std::optional<int> zone = system.zone;
    if (c.to.size() == 3) zone = std::stoi(c.to[2]);
    return orvand::catalogue::srs_for(*system.system, zone);
}

// The EPSG code a file's system carries, 0 for none.
int declared_code(const std::string &path) {
    Dataset ds(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!ds || ds->GetLayerCount() == 0 || !ds->GetLayer(0)->GetSpatialRef()) return 0;
    const char *code = ds->GetLayer(0)->GetSpatialRef()->GetAuthorityCode(nullptr);
    return code ? std::atoi(code) : 0;
}

// Whether a MapInfo file declares the custom datum 9999, which GDAL names
// "MIF 9999,...".
bool mapinfo_custom_datum(const std::string &path) {
    Dataset ds(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!ds || ds->GetLayerCount() == 0 || !ds->GetLayer(0)->GetSpatialRef()) return false;
    const char *datum = ds->GetLayer(0)->GetSpatialRef()->GetAttrValue("DATUM");
    return datum && std::string(datum).rfind("MIF 9999", 0) == 0;
}

// WGS 84 points around (lon, lat) written by the tool in the system `to`
// (--to and --zone, a user system of systems_file) into `out`; the systems
// file is dir/systems.txt.
ProcessResult write_in(const Scratch &dir, const std::vector<std::string> &to, double lon, double lat,
                       const std::string &out) {
    { std::ofstream(dir / "systems.txt") << systems_file; }
    write_points(dir / "in.gpkg", lon, lat);
    return run_process(
        exe, joined(joined({"convert", "--systems", dir / "systems.txt", "--to"}, to), {dir / "in.gpkg", "-o", out}));
}

class RoundTrip : public ::testing::TestWithParam<std::tuple<Case, std::string>> {};

// orvand writes; GDAL and PROJ bring the file back to WGS 84; the tool's own
// conversion of the same file to WGS 84 is the reference. Two kinds of
// declaration PROJ and GDAL 3.6 cannot bring back, whatever a file says,
// are rows of their own: see below.
TEST_P(RoundTrip, GdalBringsTheFileToWgs84AsOrvandDoes) {
    const auto &[c, extension] = GetParam();
    Scratch dir;
    const std::string out = dir / ("out." + extension);
    const std::vector<std::string> systems = {"--systems", dir / "systems.txt"};
    ProcessResult r = write_in(dir, c.to, c.lon, c.lat, out);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::optional<std::array<double, 7>> declared_tie = tie_declared(out);

    // A geocentric system: PROJ 9.1 makes no datum shift between a
    // geocentric system and a geographic one of another datum (projinfo
    // gives the Cartesian conversion alone, bound or not), so no file can
    // bring such points back through it. What the file must hold is the
    // tie, as the geographic system of the same datum declares it.
    if (std::string(c.label).find("XYZ") != std::string::npos) {
        const orvand::catalogue::SystemSrs expected = catalogue_srs(c, dir / "systems.txt");
        if (!declared_tie) {
            // By the code alone, where PROJ's own transformation for it is
            // the tie (the geographic row of the same datum shows it).
            EXPECT_EQ(declared_code(out), expected.epsg) << c.label << " declares neither its tie nor its code";
            return;
        }
        ASSERT_TRUE(expected.towgs84) << c.label;
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_NEAR((*declared_tie)[i], (*expected.towgs84)[i], 1e-9) << c.label << ", " << i;
        return;
    }
    // MapInfo's custom datum 9999: GDAL 3.6 writes the rotations and the
    // scale of the TOWGS84 negated, as MapInfo's CoordSys holds them, and
    // reads the rotations back negated again but the scale as it stands, so
    // that its own reading turns the scale's sign (9 mm at 0.22 ppm). The
    // tool reads such files right (MapInfoReadBack); here GDAL's reading is
    // pinned against the tie the GeoPackage declares, so that a GDAL that
    // reads the scale right shows, and the tool's own correction with it.
    if (extension == "tab" && mapinfo_custom_datum(out)) {
        const orvand::catalogue::SystemSrs expected = catalogue_srs(c, dir / "systems.txt");
        ASSERT_TRUE(expected.towgs84 && declared_tie) << c.label << ": a tie in the catalogue and in the TAB";
        const std::array<double, 7> &tie = *expected.towgs84;
        for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR((*declared_tie)[i], tie[i], 1e-6) << c.label << ", " << i;
        EXPECT_NE(tie[6], 0) << c.label << ": a row whose scale shows its sign";
        EXPECT_NEAR((*declared_tie)[6], -tie[6], 1e-6) << c.label << ": the scale";
        return;
    }

    r = run_process(exe, joined(joined({"convert"}, systems), {"--to", "WGS84", out, "-o", dir / "back.gpkg"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Vertex> ours = vertices(dir / "back.gpkg");
    const std::vector<Vertex> theirs = through_gdal(out);
    ASSERT_EQ(ours.size(), 3u);
    ASSERT_EQ(theirs.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_LT(metres_apart(ours[i], theirs[i]), 1e-3)
            << c.label << " in ." << extension << ", vertex " << i << ": orvand " << ours[i].x << " " << ours[i].y
            << ", GDAL " << theirs[i].x << " " << theirs[i].y;
}

// Every case in a GeoPackage, a MapInfo TAB (which holds no geocentric
// system) and a Shapefile (whose .prj is ESRI's dialect where that keeps the
// tie, GDAL's WKT with TOWGS84 where it would not).
std::vector<std::tuple<Case, std::string>> round_trips() {
    std::vector<std::tuple<Case, std::string>> out;
    for (const Case &c : cases) {
        out.emplace_back(c, "gpkg");
        if (std::string(c.label).find("XYZ") == std::string::npos) {
            out.emplace_back(c, "tab");
            out.emplace_back(c, "shp");
        }
    }
    return out;
}

// The catalogue declares a datum by its EPSG code alone exactly where PROJ,
// given the code, moves points to WGS 84 as the datum's tie does: compared
// with the tie's own definition at places from the Baltic to the Pacific
// (PROJ picks a transformation by the area it applies to), within 0.1 mm.
TEST(Declarations, AnEpsgCodeStandsAloneExactlyWhereProjTakesTheTie) {
    OGRSpatialReference wgs84;
    ASSERT_EQ(wgs84.importFromEPSG(4326), OGRERR_NONE);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // Longitude, latitude: Kaliningrad, Moscow, Yekaterinburg, Novosibirsk,
    // Irkutsk, Vladivostok, Petropavlovsk-Kamchatsky.
    constexpr double places[][2] = {{20.5, 54.7},  {37.6, 55.8},  {60.6, 56.8}, {82.9, 55.0},
                                    {104.3, 52.3}, {131.9, 43.1}, {158.6, 53.0}};
    int datums = 0;
    for (const orvand::catalogue::SystemInfo &system : orvand::catalogue::systems()) {
        if (system.kind != orvand::catalogue::SystemKind::geodetic) continue;
        const orvand::catalogue::SystemSrs def = orvand::catalogue::srs_for(system);
        if (def.epsg == 0 || !def.towgs84) continue;
        ++datums;
        OGRSpatialReference code, tie;
        ASSERT_EQ(code.importFromEPSG(def.epsg), OGRERR_NONE) << system.name;
        ASSERT_EQ(tie.importFromProj4(def.proj.c_str()), OGRERR_NONE) << def.proj;
        code.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        tie.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        std::unique_ptr<OGRCoordinateTransformation> by_code(OGRCreateCoordinateTransformation(&code, &wgs84));
        std::unique_ptr<OGRCoordinateTransformation> by_tie(OGRCreateCoordinateTransformation(&tie, &wgs84));
        ASSERT_TRUE(by_code && by_tie) << system.name;
        double worst = 0;
        for (const auto &place : places) {
            double x1 = place[0], y1 = place[1], x2 = place[0], y2 = place[1];
            ASSERT_TRUE(by_code->Transform(1, &x1, &y1) && by_tie->Transform(1, &x2, &y2)) << system.name;
            worst = std::max(worst, metres_apart({x1, y1, 0, false}, {x2, y2, 0, false}));
        }
        EXPECT_EQ(def.code_carries_tie, worst < 1e-4)
            << system.name << " (EPSG:" << def.epsg << "): PROJ's transformation for the code is " << worst
            << " m from the tie";
    }
    EXPECT_GE(datums, 7);
}

std::string row_name(const ::testing::TestParamInfo<std::tuple<Case, std::string>> &info) {
    std::string name = std::string(std::get<0>(info.param).label) + "_" + std::get<1>(info.param);
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(EverySystem, RoundTrip, ::testing::ValuesIn(round_trips()), row_name);

}  // namespace

namespace {

// What the tool writes in MapInfo's CoordSys it reads back as the same
// system: SK-42 zones as datum 1001 (which PROJ matches to EPSG:28407 at
// 50% only), SK-95 and GSK-2011 zones and user systems as the custom datum
// 9999 with seven parameters, WGS 84 zones as datum 104. The points the
// declaration gives must be those of the system named outright, within
// 1 mm; a scale difference read with its sign turned (GDAL's reading of
// 9999) moves them by about 9 mm at 0.22 ppm.
struct ReadBack {
    const char *label;
    std::vector<std::string> to;    // --to and --zone for writing
    std::vector<std::string> from;  // --from and --from-zone for reading it back by name
    double lon, lat;
};

const std::vector<ReadBack> read_backs = {
    {"SK42-GK 7", {"SK42-GK", "--zone", "7"}, {"SK42-GK"}, 38.5, 55.7},
    {"SK42-GK 12", {"SK42-GK", "--zone", "12"}, {"SK42-GK"}, 69.5, 61.0},
    {"SK95-GK 7", {"SK95-GK", "--zone", "7"}, {"SK95-GK"}, 38.5, 55.7},
    {"GSK2011-GK 7", {"GSK2011-GK", "--zone", "7"}, {"GSK2011-GK"}, 38.5, 55.7},
    {"WGS84-UTM-N 37", {"WGS84-UTM-N", "--zone", "37"}, {"WGS84-UTM-N", "--from-zone", "37"}, 38.5, 55.7},
    {"SK42", {"SK42"}, {"SK42"}, 38.5, 55.7},
    {"MSK-50-2 scale -0.22 ppm", {"MSK-50-2"}, {"MSK-50-2"}, 38.5, 55.7},
    {"MSK-PV scale -0.5 ppm", {"MSK-PV"}, {"MSK-PV"}, 38.5, 55.7},
};

class MapInfoReadBack : public ::testing::TestWithParam<std::tuple<ReadBack, std::string>> {};

TEST_P(MapInfoReadBack, TheToolReadsItsOwnCoordSys) {
    const auto &[c, extension] = GetParam();
    Scratch dir;
    const std::string out = dir / ("out." + extension);
    const std::vector<std::string> systems = {"--systems", dir / "systems.txt"};
    ProcessResult r = write_in(dir, c.to, c.lon, c.lat, out);
    ASSERT_EQ(r.status, 0) << r.err;
    // Read by its declaration alone: no systems file, as a colleague opens it.
    r = run_process(exe, {"convert", "--to", "WGS84", out, "-o", dir / "declared.gpkg"});
    ASSERT_EQ(r.status, 0) << c.label << " ." << extension << ": " << r.err;
    r = run_process(exe, joined(joined(joined({"convert"}, systems), joined({"--from"}, c.from)),
                                {"--to", "WGS84", out, "-o", dir / "named.gpkg"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Vertex> declared = vertices(dir / "declared.gpkg"), named = vertices(dir / "named.gpkg");
    ASSERT_EQ(declared.size(), 3u);
    ASSERT_EQ(named.size(), declared.size());
    for (std::size_t i = 0; i < declared.size(); ++i)
        EXPECT_LT(metres_apart(declared[i], named[i]), 1e-3) << c.label << " ." << extension << ", vertex " << i;
}

std::vector<std::tuple<ReadBack, std::string>> read_back_rows() {
    std::vector<std::tuple<ReadBack, std::string>> out;
    for (const ReadBack &c : read_backs)
        for (const char *extension : {"tab", "mif"}) out.emplace_back(c, extension);
    return out;
}

std::string read_back_name(const ::testing::TestParamInfo<std::tuple<ReadBack, std::string>> &info) {
    std::string name = std::string(std::get<0>(info.param).label) + "_" + std::get<1>(info.param);
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Families, MapInfoReadBack, ::testing::ValuesIn(read_back_rows()), read_back_name);

// A declaration that is none of the catalogue's is refused (exit 2) with
// its name and the nearest system of the same ellipsoid and projection: a
// Gauss-Kruger zone 7 on the Krassovsky ellipsoid with its central meridian
// moved by half a degree is nearest to SK42-GK zone 7; the same on a sphere
// has no neighbour.
struct Unknown {
    const char *label;
    double central_meridian;
    bool sphere;
    const char *expected;  // in the message
};

class UnknownDeclaration : public ::testing::TestWithParam<Unknown> {};

TEST_P(UnknownDeclaration, TheErrorNamesTheNearestSystem) {
    const Unknown &c = GetParam();
    Scratch dir;
    GDALAllRegister();
    {
        Dataset ds(GetGDALDriverManager()->GetDriverByName("GPKG")->Create((dir / "in.gpkg").c_str(), 0, 0, 0,
                                                                           GDT_Unknown, nullptr));
        ASSERT_TRUE(ds);
        OGRSpatialReference srs;
        const std::string proj = "+proj=tmerc +lat_0=0 +lon_0=" + std::to_string(c.central_meridian) +
                                 " +k=1 +x_0=7500000 +y_0=0 " + (c.sphere ? "+R=6371000" : "+ellps=krass") +
                                 " +units=m +no_defs";
        ASSERT_EQ(srs.importFromProj4(proj.c_str()), OGRERR_NONE);
        srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        OGRLayer *layer = ds->CreateLayer("parcels", &srs, wkbPoint, nullptr);
        ASSERT_TRUE(layer);
        OGRFeature f(layer->GetLayerDefn());
        OGRPoint p(7500000, 6170000);
        f.SetGeometry(&p);
        ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
    }
    const ProcessResult r = run_process(exe, {"convert", "--to", "WGS84", dir / "in.gpkg", "-o", dir / "out.gpkg"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("\"parcels\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    EXPECT_FALSE(orvand::testing::exists(dir / "out.gpkg"));
}

INSTANTIATE_TEST_SUITE_P(
    Declarations, UnknownDeclaration,
    ::testing::Values(Unknown{"moved", 39.5, false, "the nearest is SK42-GK zone 7 (of the same ellipsoid"},
                      Unknown{"sphere", 39, true, "none has its ellipsoid and kind of projection"}),
    [](const ::testing::TestParamInfo<Unknown> &row) { return std::string(row.param.label); });

}  // namespace
