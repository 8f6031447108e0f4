#include "cli/vector_dispatch.h"

#include "cli/io.h"
#include "cli/vector_formats.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

// Whether this build has the vector executable at all (GDAL found), and the
// install tree's way from bin/ to it.
#ifndef ORVAND_VECTOR_BUILT
#  define ORVAND_VECTOR_BUILT 0
#endif
#ifndef ORVAND_LIBEXEC_FROM_BIN
#  define ORVAND_LIBEXEC_FROM_BIN "../libexec/orvand"
#endif

namespace orvand::cli {
namespace {

std::string lower(std::string_view s) {
    std::string l(s);
    for (char &c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l;
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Vector files that GDAL reads and the tool does not write: their input
// goes to the vector executable by name, as the formats it writes do
// (vector_extension). ".gpx" is written too, through GDAL's driver.
constexpr std::array<std::string_view, 16> read_extensions{".gpx",    ".mid", ".dbf",      ".shx",     ".shz", ".kmz",
                                                           ".sqlite", ".gdb", ".osm",      ".pbf",     ".e00", ".dgn",
                                                           ".gmt",    ".vrt", ".topojson", ".geojsonl"};

bool read_extension(const std::string &path) {
    const std::string l = lower(path);
    for (std::string_view e : read_extensions)
        if (ends_with(l, e)) return true;
    return ends_with(l, ".shp.zip");
}

// The output side: the formats of vector_extension, and GPX.
bool output_named(const std::string &path) { return vector_extension(path) || ends_with(lower(path), ".gpx"); }

bool starts_with(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// A byte that no text of coordinates holds: NUL and the C0 controls other
// than the white space of a text file (and the DOS end-of-file mark).
bool binary_byte(unsigned char c) {
    if (c >= 0x20 || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') return false;
    return c != 0x1a;
}

// UTF-16 text, which the text path reads (with its byte-order mark) or
// names (without one): a byte-order mark, or NUL bytes at every even or
// every odd position, and text between them.
bool utf16_text(std::string_view head) {
    if (starts_with(head, "\xff\xfe") || starts_with(head, "\xfe\xff")) return true;
    if (head.size() < 4) return false;
    for (std::size_t zero = 0; zero < 2; ++zero) {
        bool text = true;
        for (std::size_t i = 0; i + 1 < head.size() && text; i += 2) {
            const auto z = static_cast<unsigned char>(head[i + zero]),
                       c = static_cast<unsigned char>(head[i + 1 - zero]);
            text = z == 0 && c != 0 && !binary_byte(c);
        }
        if (text) return true;
    }
    return false;
}

// The first line of a text, without its end.
std::string_view first_line(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    return end == std::string_view::npos ? text : text.substr(0, end);
}

std::string_view skip_space(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

// The group code 0 and the SECTION of a DXF file's first two lines.
bool dxf_start(std::string_view text) {
    std::string_view line = skip_space(first_line(text));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    if (line != "0") return false;
    const std::size_t end = text.find('\n');
    return end != std::string_view::npos && starts_with(skip_space(text.substr(end + 1)), "SECTION");
}

std::vector<char> head_of(const std::string &path) {
    std::vector<char> buffer(4096);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    buffer.resize(got);
    return buffer;
}

}  // namespace

bool has_input_file(const Settings &s) { return !s.positional.empty() && s.positional[0] != "-"; }

bool vector_named(const Settings &s) {
    return !s.format.empty() || vector_extension(s.output) || (has_input_file(s) && vector_extension(s.positional[0]));
}

bool may_be_vector_content(std::string_view head, const std::string &path) {
    if (head.empty()) return false;
    // Binary signatures: a GeoPackage or SpatiaLite file, a Shapefile's .shp
    // or .shx (file code 9994, big-endian), FlatGeobuf, a ZIP archive (KMZ,
    // zipped Shapefiles).
    static constexpr std::string_view sqlite("SQLite format 3\0", 16), shape("\x00\x00\x27\x0a", 4);
    for (std::string_view magic : {sqlite, shape, std::string_view("fgb\x03"), std::string_view("PK\x03\x04")})
        if (starts_with(head, magic)) return true;
    if (utf16_text(head)) return false;
    for (char c : head)
        if (binary_byte(static_cast<unsigned char>(c))) return true;
    std::string_view text = head;
    if (starts_with(text, "\xef\xbb\xbf")) text.remove_prefix(3);  // UTF-8's byte-order mark
    const std::string_view start = skip_space(text);
    if (starts_with(start, "{") || starts_with(start, "<")) return true;      // GeoJSON, ESRI JSON; GML, KML, GPX, OSM
    for (std::string_view magic : {"EXP ", "# @VGMT", "!table", "Version "})  // E00, OGR GMT, MapInfo TAB and MIF
        if (starts_with(start, magic)) return true;
    if (dxf_start(text)) return true;
    // A CSV table whose header names its geometry; or any type the .csvt
    // sidecar gives a column.
    const std::string header = lower(first_line(text));
    if (header.find("wkt") != std::string::npos || header.find("geom") != std::string::npos) return true;
    const std::string l = lower(path);
    if (ends_with(l, ".csv") || ends_with(l, ".tsv") || ends_with(l, ".psv")) {
        struct stat st {};
        const std::string csvt = path.substr(0, path.size() - 4) + ".csvt";
        if (::stat(csvt.c_str(), &st) == 0 || ::stat((path.substr(0, path.size() - 4) + ".CSVT").c_str(), &st) == 0)
            return true;
    }
    return false;
}

Handoff handoff_of(const Settings &s) {
    if (s.command != cmd_convert && s.command != cmd_area) return Handoff::text;
    // A build without GDAL: the names alone decide, and exec_vector_tool
    // says what this orvand cannot do.
    if (!ORVAND_VECTOR_BUILT) return s.command == cmd_convert && vector_named(s) ? Handoff::vector_tool : Handoff::text;
    const bool named = vector_named(s) || output_named(s.output);
    if (!has_input_file(s)) {
        // The vector path reads a file; standard input stays with text.
        return s.command == cmd_convert && vector_named(s) ? Handoff::vector_from_a_stream : Handoff::text;
    }
    const std::string &input = s.positional[0];
    struct stat st {};
    if (::stat(input.c_str(), &st) != 0)
        // orvand-vector names a missing vector file as such; text says it
        // cannot open the rest.
        return named || read_extension(input) ? Handoff::vector_tool : Handoff::text;
    if (S_ISDIR(st.st_mode)) return Handoff::vector_tool;
    if (!S_ISREG(st.st_mode))
        return s.command == cmd_convert && vector_named(s) ? Handoff::vector_from_a_stream : Handoff::text;
    if (named || read_extension(input)) return Handoff::vector_tool;
    const std::vector<char> head = head_of(input);
    return may_be_vector_content(std::string_view(head.data(), head.size()), input) ? Handoff::vector_tool
                                                                                    : Handoff::text;
}

int exec_vector_tool(char **argv) {
    if (!ORVAND_VECTOR_BUILT) {
        say("orvand: vector files (GeoPackage, Shapefile, GeoJSON, KML, MapInfo, DXF) are read and written through "
            "GDAL, and this orvand was built without GDAL\n");
        return io_failed;
    }
    // This executable's directory: the build tree's bin/, or the install
    // tree's bin/ with orvand-vector in its libexec directory.
    std::vector<char> self(4096);
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    std::string dir = n > 0 ? std::string(self.data(), static_cast<std::size_t>(n)) : std::string();
    dir = dir.substr(0, dir.find_last_of('/') + 1);
    if (dir.empty()) {
        say(std::string("orvand: cannot find ") + vector_tool_name +
            " for the vector file: /proc/self/exe does not say where this orvand is\n");
        return io_failed;
    }
    const std::string candidates[] = {dir + vector_tool_name, dir + ORVAND_LIBEXEC_FROM_BIN + "/" + vector_tool_name};
    for (const std::string &path : candidates) {
        ::execv(path.c_str(), argv);
        if (errno != ENOENT && errno != ENOTDIR) {
            say("orvand: cannot run " + path + " for the vector file: " + std::strerror(errno) + "\n");
            return io_failed;
        }
    }
    say("orvand: vector files (GeoPackage, Shapefile, GeoJSON, KML, MapInfo, DXF) are read and written by " +
        std::string(vector_tool_name) + " through GDAL, and it is not installed beside this orvand (neither " +
        candidates[0] + " nor " + candidates[1] + " exists)\n");
    return io_failed;
}

}  // namespace orvand::cli
