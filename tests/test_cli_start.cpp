// The start of the tool: bin/orvand links no GDAL, so that --version and a
// text conversion start small, and hands a command that meets a vector file
// to orvand-vector by exec. The decision is read from names and first bytes
// only (cli/vector_dispatch.h); these tests hold it to the files users have.
#include "cli/options.h"
#include "cli/vector_dispatch.h"
#include "tests/run_process.h"
#include "tests/vector_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orvand::cli::Handoff;
using orvand::testing::exists;
using orvand::testing::run_process;
using orvand::testing::Scratch;

const std::string orvand_exe = ORVAND_EXE;
const std::string vector_exe = ORVAND_VECTOR_EXE;

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// One run of a program with its own resource usage (wait4: this child's
// peak resident set, not the largest of every child so far).
struct Measured {
    int status = -1;
    std::string out, err;
    long max_rss_kib = 0;
};

Measured run_measured(const std::string &program, const std::vector<std::string> &args, const std::string &input,
                      const Scratch &scratch) {
    const std::string in = scratch / "measured.in", out = scratch / "measured.out", err = scratch / "measured.err";
    write_file(in, input);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int i = ::open(in.c_str(), O_RDONLY), o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                  e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (i < 0 || o < 0 || e < 0 || ::dup2(i, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    Measured m;
    int wstatus = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &wstatus, 0, &usage) != pid) return m;
    m.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    m.max_rss_kib = usage.ru_maxrss;
    m.out = read_file(out);
    m.err = read_file(err);
    return m;
}

// The shared libraries a program names in its dynamic section.
std::string needed_libraries(const std::string &program) {
    const auto p = run_process("/bin/sh", {"-c", "readelf -d \"$0\" | grep NEEDED", program});
    EXPECT_EQ(p.status, 0) << p.err;
    return p.out;
}

TEST(ToolStart, OrvandLinksNoGdal) {
    const std::string ours = needed_libraries(orvand_exe);
    // The check reads the right thing: every program needs the C library,
    // and orvand-vector needs GDAL.
    EXPECT_NE(ours.find("libc.so"), std::string::npos) << ours;
    EXPECT_EQ(ours.find("libgdal"), std::string::npos) << "bin/orvand links GDAL:\n" << ours;
    const std::string vector = needed_libraries(vector_exe);
    EXPECT_NE(vector.find("libgdal"), std::string::npos) << vector;
}

// The goal for a start: 16 MiB of resident memory at most, as the tool had
// before GDAL. Memory, not time: the machine is shared. Under the sanitizers
// the resident set is mostly theirs, so there only the results are compared.
TEST(ToolStart, TextCommandsStartSmall) {
    Scratch scratch;
    write_file(scratch / "points.txt", "55.75 37.62 0\n56.1 38.2 150\n");
    write_file(scratch / "points.csv", "latitude,longitude,height\n55.75,37.62,0\n");
    write_file(scratch / "triangle.txt", "55.75 37.62\n55.80 37.70\n55.70 37.75\n");
    struct Row {
        const char *what;
        std::vector<std::string> args;
        std::string input;
    };
    const Row rows[] = {
        {"--version", {"--version"}, ""},
        {"one point from standard input", {"convert", "--from", "SK42", "--to", "WGS84"}, "55.75 37.62 0\n"},
        {"a text file", {"convert", "--from", "SK42", "--to", "WGS84", scratch / "points.txt"}, ""},
        {"a CSV file without a geometry column",
         {"convert", "--from", "SK42", "--to", "WGS84", "--header", "-d", ",", scratch / "points.csv"}, ""},
        {"area of a text file", {"area", scratch / "triangle.txt"}, ""},
        {"a text file into a .txt output",
         {"convert", "--from", "SK42", "--to", "SK42-GK", scratch / "points.txt", "-o", scratch / "gk.txt"}, ""},
    };
    for (const Row &r : rows) {
        const Measured m = run_measured(orvand_exe, r.args, r.input, scratch);
        EXPECT_EQ(m.status, 0) << r.what << ": " << m.err;
        EXPECT_GT(m.max_rss_kib, 0) << r.what;
        if (ORVAND_MEMORY_MEASURED) {
            EXPECT_LE(m.max_rss_kib, 16 * 1024) << r.what << ": peak RSS " << m.max_rss_kib << " KiB";
        }
        // The text path's results are those of the tool with GDAL, which
        // takes the same path for these files.
        const Measured full = run_measured(vector_exe, r.args, r.input, scratch);
        EXPECT_EQ(m.out, full.out) << r.what;
        EXPECT_EQ(m.err, full.err) << r.what;
        EXPECT_EQ(m.status, full.status) << r.what;
        const bool to_file = r.args.size() > 2 && r.args[r.args.size() - 2] == "-o";
        EXPECT_NE(to_file ? read_file(r.args.back()) : m.out, "") << r.what;
    }
}

// Files as users name them, and bytes as they begin, against the decision.
TEST(ToolStart, HandoffOfFiles) {
    Scratch scratch;
    const std::string sqlite("SQLite format 3\0\x10\x00\x01\x01", 20);
    const std::string shp = std::string("\x00\x00\x27\x0a", 4) + std::string(20, '\0') + "\x00\x00\x00\x32";
    struct Row {
        const char *what;
        const char *name;
        std::string bytes;
        bool vector;
    };
    const Row rows[] = {
        {"coordinates", "points.txt", "55.75 37.62 0\n56.1 38.2 150\n", false},
        {"a spreadsheet's export", "points.txt", "55,75;37,62\n56,1;38,2\n", false},
        {"Windows-1251 names", "named.txt", "55.75 37.62 \xcc\xee\xf1\xea\xe2\xe0\n", false},
        {"a header of coordinates", "points.csv", "lat,lon,h\n55.75,37.62,0\n", false},
        {"DMS with a tab", "dms", "55\xc2\xb0" "45'00\"\t37\xc2\xb0" "37'12\"\n", false},
        {"an empty file", "empty.txt", "", false},
        {"UTF-16LE with its byte-order mark", "utf16.txt", std::string("\xff\xfe" "5\0" "5\0" " \0" "3\0" "7\0" "\n\0", 14),
         false},
        {"UTF-16BE without one", "utf16.txt", std::string("\0" "5\0" "5\0" " \0" "3\0" "7\0" "\n", 12), false},
        {"a GeoPackage named .txt", "parcels.txt", sqlite + std::string(100, '\0'), true},
        {"a Shapefile without extension", "roads", shp + std::string(72, '\0'), true},
        {"a FlatGeobuf named .dat", "f.dat", std::string("fgb\x03\x66gb\x00", 8), true},
        {"a zipped Shapefile", "f.zip", std::string("PK\x03\x04\x14\x00", 6), true},
        {"GeoJSON named .txt", "f.txt", "{\"type\": \"FeatureCollection\", \"features\": []}", true},
        {"GeoJSON after a byte-order mark and blank lines", "f.txt", "\xef\xbb\xbf\n  {\"type\":\"Feature\"}", true},
        {"GPX named .xml", "track.xml", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">", true},
        {"a CSV table with WKT", "parcels.csv", "id,WKT\n1,\"POINT (37 55)\"\n", true},
        {"a CSV table with a geometry column", "parcels.csv", "id;Geometry\n1;POINT (37 55)\n", true},
        {"DXF named .txt", "plan.txt", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n", true},
        {"E00", "cover.txt", "EXP  0 /COVER.E00\n", true},
        {"binary content", "data.bin", std::string("\x01\x02\x03", 3), true},
    };
    for (const Row &r : rows) {
        const std::string path = scratch / r.name;
        write_file(path, r.bytes);
        EXPECT_EQ(orvand::cli::may_be_vector_content(r.bytes, path), r.vector) << r.what;
        const char *argv[] = {"orvand", "convert", "--to", "WGS84", path.c_str()};
        const orvand::cli::Settings s = orvand::cli::parse_command_line(5, argv);
        EXPECT_EQ(orvand::cli::handoff_of(s), r.vector ? Handoff::vector_tool : Handoff::text) << r.what;
        ::unlink(path.c_str());
    }
    // A CSV file whose .csvt sidecar types its columns (WKT among them).
    write_file(scratch / "typed.csv", "id,shape\n1,POINT (37 55)\n");
    EXPECT_FALSE(orvand::cli::may_be_vector_content("id,shape\n", scratch / "typed.csv"));
    write_file(scratch / "typed.csvt", "Integer,WKT\n");
    EXPECT_TRUE(orvand::cli::may_be_vector_content("id,shape\n", scratch / "typed.csv"));
}

// Command lines against the decision: names, kinds of input, commands.
TEST(ToolStart, HandoffOfCommandLines) {
    Scratch scratch;
    write_file(scratch / "points.txt", "55.75 37.62 0\n");
    ASSERT_EQ(::mkdir((scratch / "shapes").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((scratch / "pipe").c_str(), 0644), 0);
    const std::string points = scratch / "points.txt", dir = scratch / "shapes", pipe = scratch / "pipe";
    struct Row {
        const char *what;
        std::vector<std::string> args;
        Handoff expected;
    };
    const Row rows[] = {
        {"standard input", {"convert", "--from", "SK42", "--to", "WGS84"}, Handoff::text},
        {"standard input by -", {"convert", "--from", "SK42", "--to", "WGS84", "-"}, Handoff::text},
        {"standard input into a GeoPackage", {"convert", "--to", "WGS84", "-o", "x.gpkg"}, Handoff::vector_from_a_stream},
        {"standard input with --format", {"convert", "--to", "WGS84", "--format", "GPKG", "-o", "x"},
         Handoff::vector_from_a_stream},
        {"a text file", {"convert", "--from", "SK42", "--to", "WGS84", points}, Handoff::text},
        {"a text file with --format", {"convert", "--to", "WGS84", "--format", "GPKG", points, "-o", "x"},
         Handoff::vector_tool},
        {"a text file into .gpkg", {"convert", "--to", "WGS84", points, "-o", "x.gpkg"}, Handoff::vector_tool},
        {"a text file into .GPX", {"convert", "--to", "WGS84", points, "-o", "x.GPX"}, Handoff::vector_tool},
        {"a text file into .csv", {"convert", "--from", "SK42", "--to", "WGS84", points, "-o", "x.csv"}, Handoff::text},
        {"a missing GeoPackage", {"convert", "--to", "WGS84", scratch / "no.gpkg", "-o", "x.txt"}, Handoff::vector_tool},
        {"a missing GPX", {"convert", "--to", "WGS84", scratch / "no.gpx"}, Handoff::vector_tool},
        {"a missing text file", {"convert", "--from", "SK42", "--to", "WGS84", scratch / "no.txt"}, Handoff::text},
        {"a folder of Shapefiles", {"convert", "--to", "WGS84", dir, "-o", "out.txt"}, Handoff::vector_tool},
        {"a named pipe", {"convert", "--from", "SK42", "--to", "WGS84", pipe}, Handoff::text},
        {"a named pipe into a GeoPackage", {"convert", "--to", "WGS84", pipe, "-o", "x.gpkg"},
         Handoff::vector_from_a_stream},
        {"a device", {"convert", "--from", "SK42", "--to", "WGS84", "/dev/null"}, Handoff::text},
        {"area of a GeoPackage", {"area", scratch / "no.gpkg"}, Handoff::vector_tool},
        {"area of a text file", {"area", points}, Handoff::text},
        {"area into a GeoPackage", {"area", points, "-o", "areas.gpkg"}, Handoff::vector_tool},
        {"area of standard input", {"area"}, Handoff::text},
        {"inverse of a GeoPackage's name", {"inverse", scratch / "no.gpkg"}, Handoff::text},
        {"list", {"list", "systems"}, Handoff::text},
    };
    for (const Row &r : rows) {
        std::vector<const char *> argv{"orvand"};
        for (const std::string &a : r.args) argv.push_back(a.c_str());
        const orvand::cli::Settings s = orvand::cli::parse_command_line(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(orvand::cli::handoff_of(s), r.expected) << r.what;
    }
}

// The hand-over as a user meets it: orvand-vector beside orvand (the build
// tree), in ../libexec/orvand (the install tree), or missing; its exit
// status is the tool's.
TEST(ToolStart, HandoffFindsTheVectorTool) {
    Scratch scratch;
    const std::string geojson =
        "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":{\"name\":\"a\"},"
        "\"geometry\":{\"type\":\"Point\",\"coordinates\":[37.62,55.75]}}]}";
    write_file(scratch / "in.geojson", geojson);
    write_file(scratch / "in.txt", geojson);  // GeoJSON under a text name
    // "alone" has no libexec beside it (the scratch directory's is for bin/).
    ASSERT_EQ(::mkdir((scratch / "alone").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((scratch / "alone/bin").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((scratch / "bin").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((scratch / "libexec").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((scratch / "libexec/orvand").c_str(), 0755), 0);
    const auto copy = [](const std::string &from, const std::string &to) {
        const auto p = run_process("/bin/cp", {from, to});
        ASSERT_EQ(p.status, 0) << p.err;
    };
    copy(orvand_exe, scratch / "alone/bin/orvand");
    copy(orvand_exe, scratch / "bin/orvand");
    copy(vector_exe, scratch / "libexec/orvand/orvand-vector");

    // The reference: the vector executable run directly.
    const auto reference =
        run_process(vector_exe, {"convert", "--to", "SK42", scratch / "in.geojson", "-o", scratch / "ref.geojson"});
    ASSERT_EQ(reference.status, 0) << reference.err;
    const std::string expected = read_file(scratch / "ref.geojson");
    ASSERT_NE(expected.find("\"coordinates\""), std::string::npos) << expected;

    struct Row {
        const char *what;
        std::string program, input, output;
    };
    const Row rows[] = {
        {"build tree", orvand_exe, scratch / "in.geojson", scratch / "a.geojson"},
        {"install tree", scratch / "bin/orvand", scratch / "in.geojson", scratch / "b.geojson"},
        {"GeoJSON named .txt", orvand_exe, scratch / "in.txt", scratch / "c.geojson"},
    };
    for (const Row &r : rows) {
        const auto p = run_process(r.program, {"convert", "--to", "SK42", r.input, "-o", r.output});
        EXPECT_EQ(p.status, 0) << r.what << ": " << p.err;
        // The same file, the layer named after the input's base name.
        EXPECT_EQ(read_file(r.output), expected) << r.what;
    }

    // A usage error of the vector path keeps its status through the exec.
    const auto zone = run_process(orvand_exe, {"convert", "--to", "SK42-GK", scratch / "in.geojson", "-o",
                                               scratch / "gk.geojson"});
    EXPECT_EQ(zone.status, 2) << zone.err;
    EXPECT_EQ(zone.err.rfind("orvand: a vector file holds one Gauss-Kruger zone", 0), 0u) << zone.err;

    // orvand alone says what it cannot do, exit 3, and writes nothing.
    const auto alone =
        run_process(scratch / "alone/bin/orvand", {"convert", "--to", "SK42", scratch / "in.geojson", "-o",
                                               scratch / "alone/out.geojson"});
    EXPECT_EQ(alone.status, 3);
    EXPECT_EQ(alone.err.rfind("orvand: vector files (GeoPackage, Shapefile, GeoJSON, KML, MapInfo, DXF) are read "
                              "and written by orvand-vector through GDAL, and it is not installed beside this orvand",
                              0),
              0u)
        << alone.err;
    EXPECT_FALSE(exists(scratch / "alone/out.geojson"));
    // Text needs no orvand-vector.
    const auto text = run_process(scratch / "alone/bin/orvand", {"convert", "--from", "SK42", "--to", "WGS84"}, "",
                                  "55.75 37.62 0\n");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out, "");
}

}  // namespace
