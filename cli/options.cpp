/*
 * Turns the command line into Settings and writes the help, both from two tables. In options, each
 * row carries a bit mask of the subcommands that take it and an apply function that checks the
 * value and stores it; commands names each subcommand with its synopsis and description. parse
 * requires the subcommand first (or --help, -h, --version), reads options and operands in any
 * order after it, and finally checks the combinations each subcommand needs. Options are looked up
 * only among the current subcommand's rows, so one long name may have a row per subcommand with
 * its own meaning and help.
 */
#include "cli/options.h"

#include "catalogue/lookup.h"
#include "catalogue/spelling.h"
#include "catalogue/systems.h"
#include "catalogue/user_systems.h"

#include "door/lines.h"

#include <algorithm>
#include <charconv>

namespace orvand::cli {

using catalogue::DatumMethodName, catalogue::DistanceMethodName, catalogue::EditionInfo, catalogue::GeodesicMethodName,
    catalogue::datum_method_names, catalogue::edition_names, catalogue::find_datum_method,
    catalogue::find_distance_method, catalogue::find_edition, catalogue::find_ellipsoid,
    catalogue::find_geodesic_method, catalogue::geodesic_method_names, catalogue::geodesic_methods, catalogue::joined,
    catalogue::non_geodesic_distance_method_names, catalogue::resolve_or_register_system;

namespace {

// Every subcommand that reads records from text takes the same reader
// options, with the same meaning: `line` (several output lines a record)
// and `area` (a record of several lines) as well as the one-line records.
// The rows of those options name this one set, so the subcommands cannot
// drift apart.
constexpr unsigned reader_commands = cmd_convert | cmd_inverse | cmd_direct | cmd_distance | cmd_line | cmd_area;

// One row of the options table; lookups match name or short_name only where commands shares a bit
// with the current subcommand.
struct Option {
    const char *name;   // long name, without "--"
    char short_name;    // 0 if none
    const char *value;  // the value's name in the help, nullptr for a flag
    unsigned commands;  // the subcommands that take it
    std::string help;
    // Checks the value and stores it in Settings, throwing UsageError for a value it refuses; a
    // flag's apply gets an empty view.
    void (*apply)(Settings &, std::string_view value);
};

// Parses the whole of text as a decimal int within [lo, hi]: from_chars must consume every
// character, so "12a" and an empty text fail, an overflowing number fails, and a leading '+' is
// refused because from_chars does not take it. For --zone, "-1" parses but lies below 0, giving:
// --zone must be a whole number 0 to 120, not "-1".
int read_int(std::string_view text, const char *what, int lo, int hi) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || v < lo || v > hi)
        throw UsageError(std::string(what) + " must be a whole number " + std::to_string(lo) + " to " +
                         std::to_string(hi) + ", not \"" + std::string(text) + "\"");
    return v;
}

// The choices of the options that name the catalogue's methods, as the
// catalogue spells them.
const std::string datum_method_choices = joined(datum_method_names(), "|", "|");
// These strings are defined before options[], whose rows keep their c_str() pointers as value
// names in the help; namespace-scope variables of one file are initialized in the order of
// definition, so the pointers come from strings already built.
const std::string distance_method_choices = joined(non_geodesic_distance_method_names(), "|", "|");
const std::string geodesic_method_choices = joined(geodesic_method_names(), "|", "|");
// Each geodesic method with its measured accuracy, the default first.
std::string geodesic_methods_text() {
    // The first method gets " (the default): " after its name and no separator; each later one is
    // joined by ". " and a plain ": ", giving "A (the default): x. B: y" before the closing note.
    std::string t;
    for (const GeodesicMethodName &m : geodesic_methods())
        t += std::string(t.empty() ? "" : ". ") + m.name + (t.empty() ? " (the default): " : ": ") + m.explanation;
    return t + " (see docs/performance.md)";
}
// Held in a variable so the inverse and direct --method row can point at it through c_str().
const std::string geodesic_method_help = geodesic_methods_text();
// The bound on the waypoints of one line is the door's.
const std::string count_help =
    std::string("N waypoints equally spaced along the line, both ends included (2 to ") + door::max_waypoints_text + ")";
const std::string step_help = std::string("a waypoint every METRES along the line from point 1, and point 2 after them "
                                          "(at most ") +
                              door::max_waypoints_text + " waypoints a line)";

// Table order is help order. A long name appears in several rows (from, systems, from-zone,
// format, method) only with masks that do not overlap: find_long returns the first row that
// matches, so a later row overlapping an earlier one would never be reached.
const Option options[] = {
    {"from", 0, "SYSTEM", cmd_convert | cmd_list, "the system of the input points (see `orvand list systems`)",
     [](Settings &s, std::string_view v) { s.from = v; }},
    {"to", 0, "SYSTEM", cmd_convert | cmd_list, "the system of the results",
     [](Settings &s, std::string_view v) { s.to = v; }},
    {"systems", 0, "FILE", cmd_convert | cmd_list,
     "read user systems from FILE (one a line: NAME and its definition; see orvand(1)), after the default "
     "file $XDG_CONFIG_HOME/orvand/systems",
     [](Settings &s, std::string_view v) { s.systems_files.emplace_back(v); }},
    {"zone", 0, "N", cmd_convert,
     "the zone of a projected target: project into zone N instead of each point's own zone (needed where the "
     "easting carries no zone: the CM systems, UTM); for a projected source with a geodetic or geocentric target, "
     "the source's zone, its eastings read without the zone prefix",
     [](Settings &s, std::string_view v) { s.zone = read_int(v, "--zone", 0, 120); }},
    {"from-zone", 0, "N", cmd_convert,
     "the zone of a projected source: its eastings are read without the zone prefix (needed where the easting "
     "carries no zone)",
     [](Settings &s, std::string_view v) { s.from_zone = read_int(v, "--from-zone", 0, 120); }},
    {"method", 0, datum_method_choices.c_str(), cmd_convert | cmd_list,
     "the datum transformation: rigorous (through geocentric coordinates, exact; the default) or the "
     "differential formulas of GOST R 51794 (within 1 to 2 cm of it; with --set gost2001 bit for bit the "
     "library's fixed-transformation exports)",
     [](Settings &s, std::string_view v) {
         // find_datum_method gives nullptr for a name it does not know; the message then lists
         // every datum method name.
         const DatumMethodName *m = find_datum_method(v);
         if (!m) throw UsageError("unknown method \"" + std::string(v) + "\": " + joined(datum_method_names()));
         s.datum_method = m->method;
     }},
    {"set", 0, "NAME", cmd_convert | cmd_list,
     "prefer the parameter sets of NAME: " + joined(edition_names()) +
         " (see `orvand list sets`); default: the most recent sources",
     [](Settings &s, std::string_view v) {
         const EditionInfo *e = find_edition(v);
         if (!e) throw UsageError("unknown set \"" + std::string(v) + "\": " + joined(edition_names()));
         // The catalogue's name of the edition is stored, not the text as typed.
         s.edition = e->name;
     }},
    {"path", 0, "N", cmd_convert,
     "take path N of those `orvand list --from SYSTEM --to SYSTEM` shows (default 0, the first)",
     [](Settings &s, std::string_view v) { s.path = static_cast<std::size_t>(read_int(v, "--path", 0, 999)); }},
    {"verbose", 'v', nullptr, cmd_convert, "write the method and the datum path taken to standard error, once",
     [](Settings &s, std::string_view) { s.verbose = true; }},
    {"height", 0, "ellipsoidal|keep", cmd_convert,
     "the third field: an ellipsoidal height, which changes with the datum (the default; an empty one stays "
     "empty), or keep it byte for byte (a normal height, for 2D work) while the horizontal coordinates are "
     "converted",
     [](Settings &s, std::string_view v) {
         // Only these two exact spellings are taken; case matters.
         if (v != "ellipsoidal" && v != "keep")
             throw UsageError("--height must be ellipsoidal or keep, not \"" + std::string(v) + "\"");
         s.run.keep_height = v == "keep";
     }},
    {"format", 0, "NAME", cmd_convert,
     "write a vector file in GDAL's format NAME (GPKG, \"ESRI Shapefile\", GeoJSON, KML, \"MapInfo File\", DXF, "
     "CSV, ...); default: by the output's extension",
     [](Settings &s, std::string_view v) { s.format = v; }},
    {"from", 0, "SYSTEM", cmd_area,
     "a vector file's layers are in SYSTEM, whatever they declare (see `orvand list systems`)",
     [](Settings &s, std::string_view v) { s.from = v; }},
    {"from-zone", 0, "N", cmd_area,
     "the zone of a vector file's projected layers whose eastings carry no zone number (UTM, the CM systems)",
     [](Settings &s, std::string_view v) { s.from_zone = read_int(v, "--from-zone", 0, 120); }},
    {"systems", 0, "FILE", cmd_area,
     "read user systems from FILE, after the default file $XDG_CONFIG_HOME/orvand/systems (for a vector file)",
     [](Settings &s, std::string_view v) { s.systems_files.emplace_back(v); }},
    {"format", 0, "NAME", cmd_area,
     "write the vector file's features with their areas in GDAL's format NAME (GPKG, \"ESRI Shapefile\", "
     "GeoJSON, ...); default: by the extension of -o, text for any other",
     [](Settings &s, std::string_view v) { s.format = v; }},
    {"layer", 0, "NAME", cmd_convert,
     "convert only the layer NAME of a vector file (repeatable; default: every layer); needed where a file "
     "of several layers goes into a format of one layer (a Shapefile, GeoJSON, CSV, MapInfo or DXF file)",
     [](Settings &s, std::string_view v) {
         // --layer may be repeated; a name already given is not added again, and the order of
         // first mention is kept.
         if (std::find(s.layers.begin(), s.layers.end(), v) == s.layers.end()) s.layers.emplace_back(v);
     }},
    {"ellipsoid", 'e', "NAME|ROW", cmd_inverse | cmd_direct | cmd_distance | cmd_line | cmd_area,
     "the ellipsoid by name (also PROJ's: krass, intl; Russian: Красовский) or row 0 to 23 (see `orvand list "
     "ellipsoids`); default wgs84",
     [](Settings &s, std::string_view v) {
         // find_ellipsoid takes a name or a row number as text and gives the row, or nothing; only
         // then are the nearest names looked up for the message.
         const std::optional<int> row = find_ellipsoid(v);
         if (!row) {
             std::string message = "unknown ellipsoid \"";
             message += v;
             message += '"';
             const std::vector<std::string> near = catalogue::nearest_ellipsoid_names(v);
             if (!near.empty()) message += "; did you mean " + joined(near) + "?";
             throw UsageError(message + " (see `orvand list ellipsoids`)");
         }
         s.ellipsoid_row = *row;
         // ellipsoid_given records that the option was present, which the row value alone cannot
         // show when it equals the default.
         s.ellipsoid_given = true;
     }},
    {"method", 0, distance_method_choices.c_str(), cmd_distance,
     "haversine or arctangent formula on the sphere of radius a, or Euler's radius of curvature on the "
     "ellipsoid; default haversine (`orvand inverse` solves the geodesic on the ellipsoid)",
     [](Settings &s, std::string_view v) {
         const DistanceMethodName *m = find_distance_method(v);
         // The distance method lookup also finds the geodesic methods, flagged by geodesic; those
         // are refused here as unknown, and the message lists only the others, as the help does.
         if (!m || m->geodesic)
             throw UsageError("unknown distance method \"" + std::string(v) +
                              "\": " + joined(non_geodesic_distance_method_names()));
         s.distance_method = m->method;
     }},
    {"method", 0, geodesic_method_choices.c_str(), cmd_inverse | cmd_direct, geodesic_method_help.c_str(),
     [](Settings &s, std::string_view v) {
         const GeodesicMethodName *m = find_geodesic_method(v);
         if (!m)
             throw UsageError("unknown geodesic method \"" + std::string(v) + "\": " + joined(geodesic_method_names()));
         s.geodesic_method = m->method;
     }},
    {"count", 'n', "N", cmd_line, count_help.c_str(),
     [](Settings &s, std::string_view v) {
         // The upper bound is the door's waypoint limit, cast to int for read_int; the lower bound
         // of 2 keeps both ends of the line.
         s.waypoint_count =
             static_cast<std::size_t>(read_int(v, "--count", 2, static_cast<int>(door::max_waypoints)));
     }},
    {"step", 0, "METRES", cmd_line, step_help.c_str(),
     [](Settings &s, std::string_view v) {
         const ReadResult r = read_number(v);
         // The test !(value > 0) refuses zero and negative steps, and NaN as well, since every
         // comparison with NaN is false; a step of 0 would in any case count as no step in parse's
         // line check.
         if (!r.ok() || !(r.value > 0))
             throw UsageError("--step must be a positive number of metres, not \"" + std::string(v) + "\"");
         s.waypoint_step = r.value;
     }},
    {"delimiter", 'd', "CHAR", reader_commands,
     "fields are separated by CHAR: , ; | or tab (default: runs of blanks); results are written with the same "
     "delimiter, or tab",
     [](Settings &s, std::string_view v) {
         // Both "tab" and the two characters backslash and t become the tab character; v then
         // views a string literal, which outlives the call.
         if (v == "tab" || v == "\\t") v = "\t";
         if (v != "," && v != ";" && v != "|" && v != "\t")
             throw UsageError("the delimiter must be , ; | or tab, not \"" + std::string(v) + "\"");
         // Every accepted value is now one character, so v[0] is the whole delimiter.
         s.run.delimiter = v[0];
     }},
    {"decimal", 0, ", or .", reader_commands,
     "the decimal separator of the input, used for the results too (default: the point, and the comma as "
     "well unless the delimiter is a comma; the results take the one the input's numbers have)",
     [](Settings &s, std::string_view v) {
         if (v != "," && v != ".")
             throw UsageError("the decimal separator must be , or ., not \"" + std::string(v) + "\"");
         // A decimal comma together with a comma delimiter is refused later, in process, once both
         // options are known.
         s.run.decimal = v[0];
     }},
    {"header", 0, nullptr, reader_commands,
     "the first line of each file names the fields: the first file's is passed through with the names of the "
     "results, the others' are dropped",
     [](Settings &s, std::string_view) { s.run.header = true; }},
    {"columns", 0, "N,N[,N]...", reader_commands,
     "the fields (from 1) that hold the coordinates, in their order (a split angle: its first field); the "
     "results take their places and every other field stays where it is, results the input has no field for "
     "(a height) are added at the end; area writes a polygon's results first, then the other fields of its first "
     "vertex line",
     [](Settings &s, std::string_view v) {
         // Cleared first so a repeated --columns replaces the earlier list instead of adding to
         // it. Each piece up to a comma is one column: "3,4,7" gives 3, 4 and 7, while an empty
         // piece ("3,,4" or a trailing comma) fails read_int as an empty number.
         s.run.columns.clear();
         while (true) {
             const std::size_t comma = v.find(',');
             // For the last piece comma is npos, and substr(0, npos) takes the rest of v.
             s.run.columns.push_back(read_int(v.substr(0, comma), "a column of --columns", 1, 9999));
             if (comma == std::string_view::npos) break;
             v.remove_prefix(comma + 1);
         }
     }},
    {"angle-fields", 0, "1|2|3", reader_commands,
     "each angle is spread over 2 fields (degrees, minutes) or 3 (degrees, minutes, seconds); default 1",
     [](Settings &s, std::string_view v) { s.run.angle_fields = read_int(v, "--angle-fields", 1, 3); }},
    {"encoding", 0, "utf-8|cp1251", reader_commands,
     "the input's encoding: UTF-8 (the default; a byte-order mark is skipped) or Windows-1251, whose "
     "passthrough bytes are written unchanged; UTF-16 files with a byte-order mark are read whatever this "
     "says, and written as UTF-8. For a vector output (MapInfo, Shapefile, CSV): the charset of its text, "
     "instead of the input's",
     [](Settings &s, std::string_view v) {
         std::string name(v);
         // Lower-cases ASCII letters only, so "UTF-8" and "CP1251" match; other bytes are compared
         // unchanged.
         for (char &c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
         if (name == "utf-8" || name == "utf8")
             s.run.encoding = Encoding::utf8;
         else if (name == "cp1251" || name == "windows-1251")
             s.run.encoding = Encoding::cp1251;
         else
             throw UsageError("unknown encoding \"" + std::string(v) +
                              "\": utf-8 or cp1251 (UTF-16 with a byte-order mark is found by itself)");
         // encoding_given marks that the option was present, since the default UTF-8 cannot be
         // told apart by value from one that was given.
         s.encoding_given = true;
     }},
    {"precision", 'p', "N|shortest", reader_commands,
     "N decimals for metres, N+5 for degrees, N+2 for seconds of arc (default 4: 0.1 mm); shortest: the "
     "fewest digits that read back as the same binary64 value",
     [](Settings &s, std::string_view v) {
         // shortest only sets its flag and keeps the decimals already chosen.
         if (v == "shortest") {
             s.run.format.shortest = true;
             return;
         }
         const int n = read_int(v, "--precision", 0, 12);
         // N decimals for metres, N+5 for degrees and N+2 for seconds: -p 3 gives 3, 8 and 5. The
         // format is rebuilt with shortest false and the current dms kept, so --dms holds on
         // either side of -p, and of -p N and -p shortest the later one wins.
         s.run.format = {n, n + 5, n + 2, false, s.run.format.dms};
     }},
    {"dms", 0, nullptr, reader_commands,
     "write angles as degrees:minutes:seconds with a hemisphere letter (55:45:30.500000N)",
     [](Settings &s, std::string_view) { s.run.format.dms = true; }},
    {"strict", 0, nullptr, reader_commands,
     "stop at the first line that fails (exit status 1; a file of -o keeps its earlier contents)",
     [](Settings &s, std::string_view) { s.run.strict = true; }},
    {"output", 'o', "FILE", reader_commands,
     "write to FILE instead of standard output, through a temporary file that replaces FILE when the run ends; FILE "
     "may not be an input",
     [](Settings &s, std::string_view v) { s.output = v; }},
    {"help", 'h', nullptr, ~0u, "show this help", [](Settings &s, std::string_view) { s.help = true; }},
};

// One subcommand: the word matched against the first argument, the usage line of its help and the
// text shown under it.
struct CommandInfo {
    Command command;
    const char *name;
    const char *synopsis;
    const char *description;
};

// Order is the order of the synopses in the general help.
const CommandInfo commands[] = {
    {cmd_convert, "convert", "orvand convert --from SYSTEM --to SYSTEM [OPTION]... [FILE]...",
     "Converts points from one coordinate system to another. Input fields by the source system:\n"
     "  geodetic      latitude longitude [height]   (degrees, metres)\n"
     "  Gauss-Kruger  x y [height]                  (northing, easting with the zone prefix, metres)\n"
     "  geocentric    X Y Z                         (metres)\n"
     "and the results in the target's order. The datum transformation follows the first path (or\n"
     "--path N) that `orvand list --from SYSTEM --to SYSTEM` shows, rigorously through geocentric\n"
     "coordinates unless --method differential is given.\n"
     "A vector file (GeoPackage, Shapefile, GeoJSON, KML, MapInfo, DXF, CSV with WKT: through GDAL)\n"
     "is converted feature by feature into -o FILE, in the format of its extension or --format;\n"
     "without --from, the system the file declares. See VECTOR FILES in orvand(1).\n"},
    {cmd_inverse, "inverse", "orvand inverse [--method karney|vincenty] [OPTION]... [FILE]...",
     "The inverse geodesic problem: reads lat1 lon1 lat2 lon2 (degrees) and writes the distance (metres)\n"
     "and two azimuths (degrees clockwise from north, in [0, 360)): by Karney's method the azimuth at\n"
     "point 1 and the azimuth at point 2 (the direction of travel there, as GeodSolve gives it); with\n"
     "--method vincenty the azimuth at point 1 and the reverse azimuth (azimuth at point 2 plus 180),\n"
     "as the library's exports give them. A line a method cannot solve gives nan in every field.\n"},
    {cmd_direct, "direct", "orvand direct [--method karney|vincenty] [OPTION]... [FILE]...",
     "The direct geodesic problem: reads lat1 lon1 azimuth distance (degrees, metres) and writes the\n"
     "latitude and longitude of the end point and the azimuth there (degrees): by Karney's method the\n"
     "longitude in [-180, 180] and the direction of travel in [0, 360); with --method vincenty the\n"
     "exports' numbers (the longitude not reduced, the azimuth plus 180).\n"},
    {cmd_line, "line", "orvand line --count N | --step METRES [OPTION]... [FILE]...",
     "Waypoints of the shortest geodesic (Karney's method): reads lat1 lon1 lat2 lon2 (degrees) and\n"
     "writes one line per waypoint: latitude, longitude, azimuth of the line there (degrees, [0, 360))\n"
     "and distance from point 1 (metres), each followed by the input line's further fields.\n"},
    {cmd_area, "area", "orvand area [OPTION]... [FILE]...",
     "Area and perimeter of geodesic polygons (Karney's method, as GeographicLib's Planimeter): reads\n"
     "vertices lat lon (degrees) one per line, a blank line or the end of the input ending a polygon,\n"
     "and writes one line per polygon: the number of vertices, the perimeter (metres) and the area\n"
     "(square metres; positive counter-clockwise, negative clockwise; a polygon round a pole is the\n"
     "area on its left), followed by the further fields of the polygon's first vertex line (a name).\n"
     "Areas agree with GeographicLib within 0.1 m^2 + 1e-12 of the area, from a parcel to a continent.\n"
     "A vector file (GeoPackage, Shapefile, GeoJSON, MapInfo, CSV with WKT: through GDAL) has each\n"
     "feature of its polygon layers measured on the ellipsoid of the layer's system (or --ellipsoid):\n"
     "exterior rings added, holes subtracted, the parts of a multi-polygon summed. Into a vector -o\n"
     "FILE its features are copied unchanged with the fields area_m2 and perim_m; otherwise one text\n"
     "line a feature: layer, FID, perimeter, area. See VECTOR FILES in orvand(1).\n"},
    {cmd_distance, "distance", "orvand distance [--method METHOD] [OPTION]... [FILE]...",
     "Distance between two points: reads lat1 lon1 lat2 lon2 (degrees) and writes metres.\n"},
    {cmd_list, "list",
     "orvand list [systems|ellipsoids|sets] | orvand list --from SYSTEM --to SYSTEM [--set NAME] [--method M]",
     "Lists the coordinate systems, the ellipsoids, the datum parameter sets with their sources, or\n"
     "every candidate datum path between two systems with the source, EPSG code and stated accuracy\n"
     "of each step, the first being the one convert takes.\n"},
};

// Text wrapped at word boundaries to end by column `width`, continuation
// lines indented to `indent`.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width) {
    // The caller has already filled the line up to indent, so column starts there and the first
    // word is written without a leading space.
    std::string out;
    std::size_t column = indent;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        // Columns in characters: a Cyrillic letter is two bytes.
        const std::size_t length = catalogue::character_count(word);
        // A word that would be first on its line (column == indent) is never moved, so a word
        // longer than the room is written whole. With indent 30 and width 79, at column 75 a
        // 4-character word needs 75 + 1 + 4 = 80 and goes to a new line, while a 3-character one
        // ends exactly at 79 and stays.
        if (column > indent && column + 1 + length > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            ++column;
        }
        out += word;
        column += length;
        // After the last word text becomes empty and the loop ends; words are split at single
        // spaces.
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    return out;
}

// The first row whose name matches and whose mask includes the subcommand, or nullptr, which parse
// reports as an unknown option.
const Option *find_long(std::string_view name, Command command) noexcept {
    for (const Option &o : options)
        if (name == o.name && (o.commands & command)) return &o;
    return nullptr;
}

// Looked up the same way; a row whose short_name is 0 never matches, because arg[1] of an option
// argument is never the terminating zero.
const Option *find_short(char c, Command command) noexcept {
    for (const Option &o : options)
        if (c == o.short_name && (o.commands & command)) return &o;
    return nullptr;
}

}  // namespace

// Each long name once, in table order, across every subcommand: a name with several rows, such as
// from or method, is listed once.
std::vector<std::string> option_names() {
    std::vector<std::string> names;
    for (const Option &o : options)
        if (std::find(names.begin(), names.end(), o.name) == names.end()) names.emplace_back(o.name);
    return names;
}

// A std::invalid_argument from resolve_or_register_system becomes a usage error carrying its
// message and a hint on where the name can come from.
SystemChoice system_named(const std::string &name) {
    try {
        return resolve_or_register_system(name);
    } catch (const std::invalid_argument &e) {
        // A regional system's name is for a systems file; any other, the
        // listing.
        throw UsageError(std::string(e.what()) + (catalogue::is_regional_system_name(name) && !catalogue::find_system_choice(name)
                                                      ? " (--systems FILE; see `orvand list systems`)"
                                                      : " (see `orvand list systems`)"));
    }
}

door::ConversionRequest conversion_request(const Settings &s, const SystemChoice &from, const SystemChoice &to) {
    // The zone pair is {--zone, --from-zone}: the target's zone first, then the source's.
    return {from, to, s.datum_method, s.edition, s.path, {s.zone, s.from_zone}};
}

// An empty name for a command not in the table, such as no_command, so messages can always include
// it.
const char *command_name(Command command) noexcept {
    for (const CommandInfo &c : commands)
        if (c.command == command) return c.name;
    return "";
}

namespace {

// An option the subcommand does not take; a long name that is no option
// of any subcommand gets the subcommand's nearest ones ("--form": did you
// mean --from?).
std::string unknown_option(const std::string &shown, Command command) {
    std::string message = "unknown option " + shown + " for " + command_name(command);
    // Short options and a bare "--" get no suggestion: only a long name with at least one
    // character after the dashes is compared.
    if (shown.size() < 3 || shown[1] != '-') return message;
    const std::string_view name = std::string_view(shown).substr(2);
    std::vector<std::string> taken;
    for (const Option &o : options) {
        // A name that some subcommand does take is a real option in the wrong place, where
        // suggestions would mislead, so the plain message is returned.
        if (o.name == name) return message;  // another subcommand's option
        if (o.commands & command) taken.emplace_back(o.name);
    }
    // Candidates are only the current subcommand's names, so any suggestion is usable there; each
    // one gets its "--" back for the message.
    std::vector<std::string> near = catalogue::nearest_names(name, taken);
    if (near.empty()) return message;
    for (std::string &n : near) n.insert(0, "--");
    return message + "; did you mean " + joined(near) + "?";
}

// Fills s, owned by the caller, rather than a local, so that parse_command_line can still read
// s.command when a usage error is thrown midway.
Settings parse(int argc, const char *const *argv, Settings &s) {
    if (argc < 2) throw UsageError("a subcommand is needed: convert, inverse, direct, distance, line, area or list");
    const std::string_view first = argv[1];
    // Help and version are recognized here only in first place; after a subcommand, --help is an
    // option row with mask ~0u, and --version has no row.
    if (first == "--help" || first == "-h") {
        s.help = true;
        return s;
    }
    if (first == "--version") {
        s.version = true;
        return s;
    }
    for (const CommandInfo &c : commands)
        if (first == c.name) s.command = c.command;
    if (s.command == no_command) throw UsageError("unknown subcommand \"" + std::string(first) + "\"");

    bool options_end = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An operand is anything after "--", a lone "-" (standard input), an empty argument, or
        // one not starting with '-'.
        if (options_end || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            s.positional.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        const Option *o = nullptr;
        std::optional<std::string_view> value;
        std::string shown;  // the option as the user typed it, for messages
        if (arg.substr(0, 2) == "--") {
            std::string_view name = arg.substr(2);
            // --name=value splits at the first '=': "--columns=2,3" gives the value "2,3", and
            // "--zone=" gives an empty value, which read_int refuses.
            if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
            o = find_long(name, s.command);
            shown = "--" + std::string(name);
        } else {
            o = find_short(arg[1], s.command);
            // A short option's value may be joined to it: "-p4" is -p with 4. Short flags cannot
            // be bundled: "-vh" is -v with the value "h" and fails as taking no value.
            if (arg.size() > 2) value = arg.substr(2);
            shown = std::string(arg.substr(0, 2));
        }
        if (!o) throw UsageError(unknown_option(shown, s.command));
        if (!o->value) {
            if (value) throw UsageError(shown + " takes no value");
            o->apply(s, {});
            continue;
        }
        if (!value) {
            if (i + 1 >= argc) throw UsageError(shown + " needs a value (" + o->value + ")");
            // The next argument is taken as the value whatever it looks like: in "--zone -1" the
            // -1 is the value, which read_int then refuses.
            value = argv[++i];
        }
        o->apply(s, *value);
    }
    // With help requested the combination checks are skipped, so "orvand line --help" needs
    // neither --count nor --step.
    if (s.help) return s;
    if (s.command == cmd_list) {
        // list takes at most one operand, one of three words; the other subcommands take any
        // number of operands as input files.
        if (s.positional.size() > 1 || (s.positional.size() == 1 && s.positional[0] != "systems" &&
                                        s.positional[0] != "ellipsoids" && s.positional[0] != "sets"))
            throw UsageError("list takes systems, ellipsoids, sets, or --from and --to");
        // For list, --from and --to go together: either both (the paths between them) or neither.
        if (s.from.empty() != s.to.empty()) throw UsageError("list needs both --from and --to for a path");
        return s;
    }
    // --from may be left out for a vector file, which declares its system.
    if (s.command == cmd_convert && s.to.empty()) throw UsageError("convert needs --from and --to");
    // A count of 0 and a step of 0 both mean not given, and the two sides are equal exactly when
    // both or neither were given: -n 5 --step 100 fails, and so does a line with neither.
    if (s.command == cmd_line && (s.waypoint_count != 0) == (s.waypoint_step != 0))
        throw UsageError("line needs either --count N or --step METRES");
    return s;
}

}  // namespace

Settings parse_command_line(int argc, const char *const *argv) {
    Settings s;
    try {
        return parse(argc, argv, s);
    } catch (UsageError &e) {
        e.command = s.command;
        throw;
    }
}

std::string help_text(Command command) {
    // Without a subcommand: the general usage with every synopsis and the exit statuses.
    if (command == no_command) {
        std::string h =
            "Usage: orvand SUBCOMMAND [OPTION]... [FILE]...\n"
            "Converts coordinates and solves geodesic problems for whole files, one point per line,\n"
            "from FILE or standard input to standard output.\n\nSubcommands:\n";
        for (const CommandInfo &c : commands) h += "  " + std::string(c.synopsis) + "\n";
        h += "\n`orvand SUBCOMMAND --help` describes each; `orvand --version` prints the version.\n"
             "Exit status: 0 every line done, 1 some line failed, 2 a usage error, 3 a file that cannot be\n"
             "opened, read or written.\n";
        return h;
    }
    std::string h;
    for (const CommandInfo &c : commands) {
        if (c.command != command) continue;
        // Only one row matches, so h holds that subcommand's synopsis and description.
        h = "Usage: " + std::string(c.synopsis) + "\n" + c.description;
    }
    // list reads no records, so the text on fields, angles and lines is left out of its help.
    if (command != cmd_list) {
        h += "Fields are separated by blanks or by --delimiter (with , or ; quoted as in CSV); angles are\n"
             "decimal degrees or degrees, minutes and seconds (55d45'30.5\", 55\u00B045\u203230,5\u2033, 55:45:30.5,\n"
             "55 \u0433\u0440\u0430\u0434 45 \u043C\u0438\u043D 30,5 \u0441\u0435\u043A) with N S E W (or \u0421 \u042E \u0412 \u0417, \u0441. \u0448., \u0432. \u0434.) before or after.\n"
             "A decimal comma is read unless the delimiter is a comma; with it, digits may be grouped by\n"
             "threes (7 396 284,78). Further fields pass through unchanged: so do the extra numbers of a line\n"
             "whose angles are split over fields, unless --angle-fields says so. Blank lines, rows of empty\n"
             "fields (;;;) and # comments pass through. A line that cannot be read gives * for each result\n"
             "(area: for its polygon) and a message on standard error. Lines may end in LF, CRLF or CR: the\n"
             "output takes the first file's line end and its UTF-8 byte-order mark. Several files are read\n"
             "one after the other; -o FILE is replaced only by a whole run.\n";
    }
    h += "\nOptions:\n";
    for (const Option &o : options) {
        // Only this subcommand's options are shown; --help, whose mask is ~0u, shows under every
        // subcommand.
        if (!(o.commands & command)) continue;
        std::string left = "  ";
        left += o.short_name ? std::string("-") + o.short_name + ", " : std::string("    ");
        left += "--" + std::string(o.name);
        if (o.value) left += " " + std::string(o.value);
        // The left column is 30 characters wide: shorter text is padded to it, while longer text
        // ends its line and the help starts on the next line at column 30. Two blanks, four blanks
        // and "--height ellipsoidal|keep" make 31 characters, so --height's help starts on a line
        // of its own.
        if (left.size() < 30)
            left.resize(30, ' ');
        else
            left += "\n" + std::string(30, ' ');
        // wrapped continues each further line at the same column 30 and keeps every line within
        // 79.
        h += left + wrapped(o.help, 30, 79) + "\n";
    }
    return h;
}

}  // namespace orvand::cli
