#include "cli/vector_input.h"

#include "cli/vector_messages.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>

namespace orvand::cli {
namespace {

bool is_directory(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::uint64_t> file_size(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::string lower(std::string text) {
    for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string upper(std::string text) {
    for (char &c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A sibling of a file by its extension, in either case as the format's
// writers spell it (roads.shp beside ROADS.SHX is not one dataset).
std::optional<std::string> sibling(const std::string &base, const char *extension) {
    for (const std::string &e : {lower(extension), upper(extension)})
        if (file_size(base + e)) return base + e;
    return std::nullopt;
}

// The path of a layer's own files without their extension: the file the
// user named, or the layer's file in a directory of them.
std::string layer_base(GDALDataset &in, OGRLayer &layer) {
    const std::string path = in.GetDescription();
    if (is_directory(path)) return path + "/" + layer.GetName();
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
}

// A little-endian or big-endian 32-bit word of a file's header.
std::optional<std::uint32_t> header_word(const std::string &path, std::uint64_t offset, bool big_endian) {
    std::ifstream f(path, std::ios::binary);
    unsigned char b[4];
    if (!f.seekg(static_cast<std::streamoff>(offset)) || !f.read(reinterpret_cast<char *>(b), 4)) return std::nullopt;
    return big_endian ? std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3]
                      : std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[1]} << 8 | b[0];
}

// A Shapefile's three files against each other, by their headers (ESRI's
// technical description, 1998): the .shx has a 100-byte header and 8 bytes
// per record (the record's offset and length in 16-bit words, big-endian),
// so its size gives the number of shapes, and its last entry where the last
// record of the .shp ends; the .dbf's header holds its number of records in
// bytes 4 to 7, little-endian.
void check_shapefile(const std::string &file, const std::string &base) {
    const std::optional<std::string> shp = sibling(base, ".shp");
    if (!shp) return;  // a .dbf alone is a table without geometries
    const std::optional<std::string> shx = sibling(base, ".shx"), dbf = sibling(base, ".dbf");
    const std::string name = *shp;
    if (!dbf)
        throw Failure{io_failed, "cannot read " + file + ": " + name +
                                     " has no .dbf, which holds its features' attributes (a Shapefile is its .shp, "
                                     ".shx and .dbf together)"};
    if (!shx) return;  // GDAL refuses it itself
    const std::uint64_t shx_bytes = *file_size(*shx), shp_bytes = *file_size(name);
    if (shx_bytes < 100 || (shx_bytes - 100) % 8 != 0)
        throw Failure{io_failed, "cannot read " + file + ": " + *shx + " is not a Shapefile index (" +
                                     std::to_string(shx_bytes) + " bytes)"};
    const std::uint64_t shapes = (shx_bytes - 100) / 8;
    const std::optional<std::uint32_t> records = header_word(*dbf, 4, false);
    if (!records) throw Failure{io_failed, "cannot read " + file + ": " + *dbf + " has no dBASE header"};
    if (shapes != *records)
        throw Failure{io_failed, "cannot read " + file + ": its records disagree: " + name + " holds " +
                                     std::to_string(shapes) + " shapes (by " + *shx + ") and " + *dbf + " " +
                                     std::to_string(*records) +
                                     " attribute records; GDAL would convert the fewer and lose the rest"};
    if (shapes == 0) return;
    const std::optional<std::uint32_t> offset = header_word(*shx, 100 + (shapes - 1) * 8, true),
                                       length = header_word(*shx, 104 + (shapes - 1) * 8, true);
    if (!offset || !length) return;
    const std::uint64_t end = (std::uint64_t{*offset} + *length) * 2 + 8;
    if (end > shp_bytes)
        throw Failure{io_failed, "cannot read " + file + ": " + name + " ends inside its record " +
                                     std::to_string(shapes) + " (" + std::to_string(shp_bytes) + " bytes, " +
                                     std::to_string(end) + " by " + *shx + ")"};
    if (end < shp_bytes)
        throw Failure{io_failed, "cannot read " + file + ": " + name + " holds more than the " +
                                     std::to_string(shapes) + " records that " + *shx + " indexes (" +
                                     std::to_string(shp_bytes - end) + " bytes after them)"};
}

// The first kilobytes of a MapInfo table's .tab or .mif: its header.
std::string head_of(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::string text(8192, '\0');
    f.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(f.gcount()));
    return text;
}

// MapInfo's charset names (MapInfo Professional's reference, the Charset
// clause) and the names iconv gives the same code pages.
struct MapInfoCharset {
    const char *mapinfo;
    const char *iconv;
};
constexpr MapInfoCharset mapinfo_charsets[] = {
    {"WindowsCyrillic", "CP1251"},
    {"WindowsLatin1", "CP1252"},
    {"WindowsLatin2", "CP1250"},
    {"WindowsGreek", "CP1253"},
    {"WindowsTurkish", "CP1254"},
    {"WindowsHebrew", "CP1255"},
    {"WindowsArabic", "CP1256"},
    {"WindowsBalticRim", "CP1257"},
    {"CodePage437", "CP437"},
    {"CodePage850", "CP850"},
    {"CodePage852", "CP852"},
    {"CodePage855", "CP855"},
    {"CodePage866", "CP866"},
    {"ISO8859_1", "ISO-8859-1"},
    {"ISO8859_2", "ISO-8859-2"},
    {"ISO8859_5", "ISO-8859-5"},
    {"UTF-8", "UTF-8"},
};

// The word after "Charset" in a MapInfo header (quoted in the definition
// table and the MIF, bare after "!charset" in a .tab).
std::string mapinfo_charset(const std::string &head) {
    const std::string folded = lower(head);
    for (std::size_t at = folded.find("charset"); at != std::string::npos; at = folded.find("charset", at + 1)) {
        std::size_t i = at + 7;
        while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '"')) ++i;
        std::size_t end = i;
        while (end < head.size() && head[end] != '"' && !std::isspace(static_cast<unsigned char>(head[end]))) ++end;
        if (end > i) return head.substr(i, end - i);
    }
    return {};
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

void check_parts(GDALDataset &in, const std::string &file) {
    const std::string driver = in.GetDriver()->GetDescription();
    if (driver == "ESRI Shapefile") {
        for (OGRLayer *layer : in.GetLayers()) check_shapefile(file, layer_base(in, *layer));
    } else if (driver == "MapInfo File" && !is_directory(in.GetDescription())) {
        const std::string path = in.GetDescription();
        if (lower(path.substr(path.size() > 4 ? path.size() - 4 : 0)) != ".tab") return;
        // A native table's geometries are in its .map; GDAL reads a table
        // without one as features without geometry. (A view or a seamless
        // table names other tables, which GDAL opens itself.)
        const std::string head = lower(head_of(path));
        if (head.find("type native") == std::string::npos && head.find("type dbf") == std::string::npos) return;
        const std::string base = path.substr(0, path.size() - 4);
        if (!sibling(base, ".map"))
            throw Failure{io_failed, "cannot read " + file + ": its .map file, which holds the geometries, is missing"};
    }
}

std::string layer_list(GDALDataset &in) {
    std::string list;
    for (OGRLayer *layer : in.GetLayers()) {
        const GIntBig count = layer->GetFeatureCount(TRUE);
        list += std::string(list.empty() ? "" : ", ") + layer->GetName();
        if (count >= 0) list += " (" + std::to_string(count) + (count == 1 ? " feature)" : " features)");
    }
    return list;
}

std::vector<OGRLayer *> chosen_layers(const Settings &s, const std::string &file, GDALDataset &in) {
    std::vector<OGRLayer *> layers;
    std::vector<OGRLayer *> all;
    for (OGRLayer *layer : in.GetLayers()) all.push_back(layer);
    for (const std::string &name : s.layers)
        if (std::none_of(all.begin(), all.end(), [&name](OGRLayer *l) { return name == l->GetName(); }))
            throw Failure{usage, file + " has no layer \"" + name + "\"; its layers: " + layer_list(in)};
    for (OGRLayer *layer : all)
        if (s.layers.empty() || std::find(s.layers.begin(), s.layers.end(), layer->GetName()) != s.layers.end())
            layers.push_back(layer);
    return layers;
}

std::string layer_charset(GDALDataset &in, OGRLayer &layer) {
    const std::string driver = in.GetDriver()->GetDescription();
    if (driver == "ESRI Shapefile") {
        const char *e = layer.GetMetadataItem("SOURCE_ENCODING", "SHAPEFILE");
        return e && *e ? e : "";
    }
    if (driver == "MapInfo File") {
        const std::string base = layer_base(in, layer);
        std::optional<std::string> path = sibling(base, ".tab");
        if (!path) path = sibling(base, ".mif");
        if (!path) return {};
        const std::string charset = mapinfo_charset(head_of(*path));
        for (const MapInfoCharset &c : mapinfo_charsets)
            if (same_name(charset, c.mapinfo)) return c.iconv;
        return {};  // Neutral, or a charset GDAL passes on as bytes
    }
    if (driver == "CSV" || driver == "DXF") return {};
    return layer.TestCapability(OLCStringsAsUTF8) ? "UTF-8" : "";
}

std::string unread_geometry(GDALDataset &in, OGRLayer &layer, OGRFeature &feature, int field) {
    if (!EQUAL(in.GetDriver()->GetDescription(), "CSV")) return {};
    // GDAL's CSV reader names a geometry from a column "WKT" with no name,
    // one from a column "_WKTname" "geom_" and the column's name, and one
    // from a column it was told of by that column's name; the column stays
    // a field.
    const std::string geometry = layer.GetLayerDefn()->GetGeomFieldDefn(field)->GetNameRef();
    int column = feature.GetFieldIndex(geometry.empty() ? "WKT" : geometry.c_str());
    if (column < 0 && geometry.rfind("geom_", 0) == 0) column = feature.GetFieldIndex(geometry.substr(5).c_str());
    if (column < 0 || !feature.IsFieldSetAndNotNull(column)) return {};
    std::string text = feature.GetFieldAsString(column);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return {};
    return text;
}

}  // namespace orvand::cli
