// What `orvand convert` publishes when it writes a vector file, and what it
// never touches. A full disk (a file size limit in the tool's process: its
// writes past it fail with EFBIG) must not replace a valid older output with
// a truncated one; no file of the input is ever written, whatever the case
// of the output's name or the sidecars its format adds; a driver that makes
// a file of its own for another layer publishes nothing; the sidecars of an
// older output go with it; a signal that comes while the output is closed
// still stops the run. Each case compares every byte of the directory
// before and after.

#include "tests/run_process.h"
#include "tests/vector_test_support.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orvand::testing::Dataset, orvand::testing::Scratch, orvand::testing::exists, orvand::testing::read_dataset,
    orvand::testing::Layer;
using orvand::testing::ProcessResult;
using orvand::testing::run_process;

const std::string exe = ORVAND_EXE;
const std::string shim = PUBLISH_SHIM;

class Publish : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GDALAllRegister(); }
};

// Every file of a directory, one level down, with its bytes.
using Snapshot = std::map<std::string, std::string>;

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

Snapshot snapshot(const std::string &dir) {
    Snapshot files;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (const dirent *e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            const std::string path = dir + "/" + name;
            struct stat st {};
            ::lstat(path.c_str(), &st);
            if (S_ISDIR(st.st_mode)) {
                for (const auto &[inner, bytes] : snapshot(path)) files[name + "/" + inner] = bytes;
                files[name + "/"] = "";
            } else {
                files[name] = read_file(path);
            }
        }
        ::closedir(d);
    }
    return files;
}

// Names in a snapshot that are a staging directory's.
std::vector<std::string> leftovers(const Snapshot &s) {
    std::vector<std::string> out;
    for (const auto &[name, bytes] : s)
        if (name.find(".orvand-") != std::string::npos) out.push_back(name);
    return out;
}

std::string names_of(const Snapshot &s) {
    std::string out;
    for (const auto &[name, bytes] : s) out += name + " ";
    return out;
}

// Lines in WGS 84 around Moscow, each with a name, all through one common
// vertex (so that a small window there meets every feature); `count` of
// them in each layer named.
void make_lines(const std::string &path, const char *driver, const std::vector<std::string> &layers, int count) {
    GDALDriver *d = GetGDALDriverManager()->GetDriverByName(driver);
    ASSERT_NE(d, nullptr) << driver;
    Dataset ds(d->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(ds) << path << ": " << CPLGetLastErrorMsg();
    OGRSpatialReference srs;
    srs.importFromEPSG(4326);
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    for (const std::string &name : layers) {
        OGRLayer *layer = ds->CreateLayer(name.c_str(), &srs, wkbLineString, nullptr);
        ASSERT_NE(layer, nullptr) << CPLGetLastErrorMsg();
        OGRFieldDefn field("name", OFTString);
        ASSERT_EQ(layer->CreateField(&field), OGRERR_NONE);
        ASSERT_EQ(layer->StartTransaction(), OGRERR_NONE);
        for (int i = 0; i < count; ++i) {
            OGRFeature f(layer->GetLayerDefn());
            f.SetField("name", (name + " " + std::to_string(i)).c_str());
            OGRLineString line;
            line.addPoint(37.0 + i * 1e-4, 55.1 + i * 1e-5);
            line.addPoint(37.2, 55.3);
            line.addPoint(37.4 - i * 1e-5, 55.5);
            f.SetGeometry(&line);
            ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE) << CPLGetLastErrorMsg();
        }
        ASSERT_EQ(layer->CommitTransaction(), OGRERR_NONE);
    }
}

// The tool with its file size limited: every write past `bytes` fails with
// EFBIG (SIGXFSZ ignored, as a shell's `trap '' XFSZ` leaves it across
// exec), as on a full disk, without root and without a small file system.
ProcessResult run_limited(long bytes, const std::vector<std::string> &args) {
    std::vector<std::string> sh = {"-c", "ulimit -f " + std::to_string(bytes / 512) + " && trap '' XFSZ && exec \"$0\" \"$@\"",
                                   exe};
    sh.insert(sh.end(), args.begin(), args.end());
    return run_process("/bin/sh", sh);
}

// The tool with the shim preloaded: SIGTERM right after the output is closed.
ProcessResult run_with_late_signal(const std::vector<std::string> &args) {
    // A sanitizer build wants its runtime first; the shim comes before it.
    const char *asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> env = {"LD_PRELOAD=" + shim,
                                    "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0", exe};
    env.insert(env.end(), args.begin(), args.end());
    return run_process("/usr/bin/env", env);
}

constexpr long size_limit = 64 * 1024;

// One format on a full disk: see the test below.
void full_disk(const std::string &output) {
    Scratch dir;
    make_lines(dir / "small.gpkg", "GPKG", {"parcels"}, 1);
    make_lines(dir / "big.gpkg", "GPKG", {"parcels"}, 3000);

    // The same conversion without the limit writes more than the limit
    // allows: the limit, not something else, is what fails below.
    Scratch unlimited;
    ProcessResult r = run_process(exe, {"convert", "--to", "WGS84", dir / "big.gpkg", "-o", unlimited / output});
    ASSERT_EQ(r.status, 0) << r.err;
    std::size_t total = 0;
    for (const auto &[name, bytes] : snapshot(unlimited / "")) total += bytes.size();
    ASSERT_GT(total, static_cast<std::size_t>(size_limit));

    r = run_process(exe, {"convert", "--to", "WGS84", dir / "small.gpkg", "-o", dir / output});
    ASSERT_EQ(r.status, 0) << r.err;
    const Snapshot before = snapshot(dir / "");

    r = run_limited(size_limit, {"convert", "--to", "WGS84", dir / "big.gpkg", "-o", dir / output});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err.rfind("orvand: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(dir / output), std::string::npos) << "the message names the output: " << r.err;
    // GDAL's own words name the file the user asked for, not the hidden
    // directory it was written in before publishing.
    EXPECT_EQ(r.err.find(".orvand-"), std::string::npos) << r.err;
    // A failed write is the disk's, not a feature's: no feature is named as
    // left out (CSV's driver fails each later feature without a reason).
    EXPECT_EQ(r.err.find("left out"), std::string::npos) << r.err;
    const Snapshot after = snapshot(dir / "");
    EXPECT_TRUE(leftovers(after).empty()) << names_of(after);
    EXPECT_TRUE(after == before) << "the older output changed: " << names_of(before) << "-> " << names_of(after);
    const std::vector<Layer> old = read_dataset(dir / output);
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0].features.size(), 1u) << "the older output, whole";
}

TEST_F(Publish, AFullDiskKeepsTheOlderOutputAndPublishesNothing) {
    // Every format a full disk was seen to truncate or cut short, and the
    // ones whose drivers say so themselves: the older output survives byte
    // for byte, the status says the file cannot be written, and no staging
    // directory is left.
    const std::vector<std::string> outputs = {"out.geojson", "out.kml", "out.mif", "out.tab",
                                              "out.gml",     "out.csv", "out.gpkg", "out.shp"};
    for (const std::string &output : outputs) {
        SCOPED_TRACE(output);
        full_disk(output);
    }
}

// The input's folder, and files beside the output that are not its own.
struct Overwrite {
    const char *what;
    std::function<void(const Scratch &)> make;
    std::vector<std::string> args;  // a path relative to the scratch directory
    std::vector<int> statuses;      // refused before writing (2) or when publishing (3)
    const char *named;              // what the message names
};

TEST_F(Publish, NothingButTheOutputIsWritten) {
    auto two_shapefiles = [](const Scratch &dir) {
        ::mkdir((dir / "folder").c_str(), 0755);
        make_lines(dir / "folder", "ESRI Shapefile", {"rivers", "lakes"}, 3);
    };
    auto roads = [](const Scratch &dir) {
        ::mkdir((dir / "f").c_str(), 0755);
        make_lines(dir / "f/roads.shp", "ESRI Shapefile", {"roads"}, 3);
    };
    const std::vector<Overwrite> cases = {
        // A folder of Shapefiles, written into itself: the second layer
        // would be a file of its own, named by its layer.
        {"a Shapefile folder into itself", two_shapefiles, {"folder", "-o", "folder/wgs.shp"}, {2, 3}, "rivers"},
        // GDAL writes roads.shp for roads.SHP.
        {"the input's name in upper case", roads, {"f/roads.shp", "-o", "f/roads.SHP"}, {2}, "roads.shp"},
        // A Shapefile named by its .dbf is roads.shp, .shx and .dbf.
        {"the input's .dbf as a Shapefile",
         roads,
         {"f/roads.shp", "-o", "f/roads.dbf", "--format", "ESRI Shapefile"},
         {2},
         "roads.shp"},
        // The CSV driver writes each further layer as LAYER.csv beside the
        // first: an unrelated notes.csv there is not the output's.
        {"a layer's own file beside a CSV",
         [](const Scratch &dir) {
             ::mkdir((dir / "f5").c_str(), 0755);
             make_lines(dir / "f5/in.gpkg", "GPKG", {"roads", "notes"}, 3);
             write_file(dir / "f5/notes.csv", "a table of someone else's\n");
         },
         {"f5/in.gpkg", "-o", "f5/out.csv"},
         {2, 3},
         "notes"},
    };
    for (const Overwrite &c : cases) {
        SCOPED_TRACE(c.what);
        Scratch dir;
        c.make(dir);
        std::vector<std::string> args = {"convert", "--to", "SK42"};
        for (std::size_t i = 0; i < c.args.size(); ++i)
            args.push_back(c.args[i][0] == '-' || (i > 0 && c.args[i - 1] == "--format") ? c.args[i]
                                                                                           : dir / c.args[i]);
        const Snapshot before = snapshot(dir / "");
        const ProcessResult r = run_process(exe, args);
        const bool expected = std::find(c.statuses.begin(), c.statuses.end(), r.status) != c.statuses.end();
        EXPECT_TRUE(expected) << "status " << r.status << ": " << r.err;
        EXPECT_EQ(r.err.rfind("orvand: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        const Snapshot after = snapshot(dir / "");
        EXPECT_TRUE(after == before) << "files changed: " << names_of(before) << "-> " << names_of(after);
    }
}

TEST_F(Publish, AnOlderOutputsSidecarsGoWithIt) {
    // A first run declares WGS 84 in o.prj, and a .qix index is made over
    // its data; the second run writes geocentric coordinates, which a .prj
    // does not declare. An old .prj would claim WGS 84 for them, and the old
    // index would send spatial queries to the old positions.
    Scratch dir;
    make_lines(dir / "in.gpkg", "GPKG", {"parcels"}, 200);
    ProcessResult r = run_process(exe, {"convert", "--to", "WGS84", dir / "in.gpkg", "-o", dir / "o.shp"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(exists(dir / "o.prj"));
    {
        Dataset ds(GDALDataset::Open((dir / "o.shp").c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
        ASSERT_TRUE(ds);
        ds->ReleaseResultSet(ds->ExecuteSQL("CREATE SPATIAL INDEX ON o", nullptr, nullptr));
    }
    ASSERT_TRUE(exists(dir / "o.qix"));
    const std::string old_prj = read_file(dir / "o.prj");

    r = run_process(exe, {"convert", "--to", "SK42-XYZ", dir / "in.gpkg", "-o", dir / "o.shp"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(leftovers(snapshot(dir / "")).empty());
    EXPECT_FALSE(exists(dir / "o.qix")) << "the old index stays beside other data";
    if (exists(dir / "o.prj")) {
        EXPECT_NE(read_file(dir / "o.prj"), old_prj) << "the old .prj stays";
    }

    Dataset ds(GDALDataset::Open((dir / "o.shp").c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    ASSERT_TRUE(ds);
    OGRLayer *layer = ds->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    if (const OGRSpatialReference *srs = layer->GetSpatialRef()) {
        EXPECT_FALSE(srs->IsGeographic()) << "geocentric data declared as longitudes and latitudes";
    }
    // A window around the vertex every line shares, as converted: each
    // feature meets it.
    std::unique_ptr<OGRFeature> first(layer->GetNextFeature());
    ASSERT_TRUE(first && first->GetGeometryRef());
    const OGRLineString *line = first->GetGeometryRef()->toLineString();
    const double x = line->getX(1), y = line->getY(1);
    layer->SetSpatialFilterRect(x - 1, y - 1, x + 1, y + 1);
    EXPECT_EQ(layer->GetFeatureCount(TRUE), 200) << "a spatial query finds every feature";
}

// One format closed, then SIGTERM: see the test below.
void late_signal(const std::string &output) {
    Scratch dir;
    make_lines(dir / "small.gpkg", "GPKG", {"parcels"}, 1);
    make_lines(dir / "big.gpkg", "GPKG", {"parcels"}, 300);
    ProcessResult r = run_process(exe, {"convert", "--to", "WGS84", dir / "small.gpkg", "-o", dir / output});
    ASSERT_EQ(r.status, 0) << r.err;
    const Snapshot before = snapshot(dir / "");

    r = run_with_late_signal({"convert", "--to", "SK42", dir / "big.gpkg", "-o", dir / output});
    EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
    EXPECT_NE(r.err.find("not written"), std::string::npos) << r.err;
    const Snapshot after = snapshot(dir / "");
    EXPECT_TRUE(leftovers(after).empty()) << names_of(after);
    EXPECT_TRUE(after == before) << "the older output changed: " << names_of(before) << "-> " << names_of(after);
}

TEST_F(Publish, ASignalWhileTheOutputIsClosedStopsTheRun) {
    // The shim raises SIGTERM once the staged output is closed, after the
    // last feature was checked: the tool ends by the signal, and the older
    // output and its directory stay as they were.
    for (const std::string output : {"out.gpkg", "out.shp", "out.geojson"}) {
        SCOPED_TRACE(output);
        late_signal(output);
    }
}

}  // namespace
