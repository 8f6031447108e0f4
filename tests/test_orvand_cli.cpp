// The `orvand` tool as a user meets it: command lines with their standard
// input, what they print on standard output and standard error, and the exit
// status; its results against GeographicLib; round trips through the tool.
//
// Expected numbers come from the library's exports (checked against
// references in their own tests) written with printf, which is independent
// of the tool's own number formatting.

#include "catalogue/conversion.h"
#include "catalogue/epsg.h"
#include "catalogue/lookup.h"
#include "catalogue/systems.h"
#include "catalogue/user_systems.h"
#include "orvand.h"
#include "orvand/core.h"
#include "tests/run_process.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/TransverseMercatorExact.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace catalogue = orvand::catalogue;
using orvand::testing::ProcessResult;
using orvand::testing::run_process;

// The tool's path comes from the build as the macro ORVAND_EXE. Every run in this file spawns that
// executable, directly or through bash, so each test exercises the program's argument handling,
// its streams and its exit status, not only the library beneath it.
const std::string exe = ORVAND_EXE;

// Starts the tool with args after the program name, writes input to its standard input and returns
// what it printed on each stream with its exit status. The locale string goes to run_process
// unchanged; the rows that need one pass ru_RU.UTF-8.
ProcessResult orvand_run(const std::vector<std::string> &args, const std::string &input = "",
                         const std::string &locale = "") {
    // run_process takes the locale before the input, the reverse of this wrapper's parameter
    // order. A call that swaps them would send the input text as a locale name and give the tool
    // nothing to read.
    return run_process(exe, args, locale, input);
}

// A shell command line, with "$0" standing for the tool.
ProcessResult shell(const std::string &command) { return run_process("/bin/bash", {"-c", command, exe}); }

// Reads the whole file in binary mode, so CR LF pairs and Windows-1251 bytes come back exactly as
// stored. That lets the office fixture test compare passthrough fields byte for byte. A file that
// cannot be opened gives an empty string, not an error.
std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this a string constructed from an
    // iterator range and not a function declaration.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Formats expected values with printf, so they do not depend on the tool's own number writer. For
// example, fixed(55.75, 9) gives "55.750000000" and fixed(-37.5, 7) gives "-37.5000000".
std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}
// Four decimals, the tool's default for metres and heights: m4(150) is "150.0000" and m4(0) is
// "0.0000", the third field the tool adds when a line has no height.
std::string m4(double v) { return fixed(v, 4); }
// Nine decimals, the tool's default for degrees: deg9(-55.75) is "-55.750000000".
std::string deg9(double v) { return fixed(v, 9); }

// The Krassovsky semi-axis in metres and its flattening. They build the exact transverse Mercator
// used as the reference wherever a point lies outside its own Gauss-Kruger zone.
const double krassovsky_a = 6378245, krassovsky_f = 1 / 298.3;

// The Moscow point in SK-42 Gauss-Kruger, as the tool writes it by default.
std::string moscow_gk(const std::string &d = "\t", double h = 0) {
    // Expected output line for the point 55.75, 37.62 on the SK-42 grid, without its line end. The
    // delimiter d sits between the three fields, and the height is written with four decimals. For
    // example, moscow_gk(";", 150) gives x;y;150.0000, and the default gives x, tab, y, tab,
    // 0.0000.
    return m4(gauss_kruger_x(55.75, 37.62)) + d + m4(gauss_kruger_y(55.75, 37.62)) + d + m4(h);
}

// One row of a table test: the arguments, the text on standard input, and the exact standard
// output, standard error and exit status expected. The what text only labels a failing row.
struct Case {
    const char *what;
    std::vector<std::string> args;
    std::string input;
    std::string out;  // exact standard output
    std::string err;  // exact standard error
    int status;
};

// The base command line shared by most rows: SK-42 geodetic coordinates to the SK-42 Gauss-Kruger
// grid, with the zone taken from each point's longitude unless --zone is given.
const std::vector<std::string> to_gk = {"convert", "--from", "SK42", "--to", "SK42-GK"};

// Takes args by value, so the shared base such as to_gk is never changed. The extra options go
// after the base ones: with(to_gk, {"-d", ","}) gives a seven-element command line.
std::vector<std::string> with(std::vector<std::string> args, std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
    return args;
}

// Each case starts a separate process, so no state passes from row to row. EXPECT is used rather
// than ASSERT, so one failing row still lets the later rows run, and c.what names the row in each
// message.
void run_table(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        const ProcessResult r = orvand_run(c.args, c.input);
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
    }
}

// Every spelling of one point must give the same grid numbers, and every field that is not a
// coordinate must come through unchanged.
TEST(OrvandCli, ConvertReadsEveryAngleFormAndPassesFieldsThrough) {
    // Computed once and reused as the expected line for every row whose input is the Moscow point
    // with no height, whatever the notation.
    const std::string moscow = moscow_gk();
    // Projected into a zone not its own, a point takes the exact transverse
    // Mercator (Krueger's series, nanometres from it).
    double e8 = 0, n8 = 0;
    // Zone 8's central meridian is 6 × 8 − 3 = 45 E, while 41.9 E falls in zone 7 (41.9 / 6 =
    // 6.98, plus 1). The forced --zone 8 row therefore needs the exact projection centred on 45
    // degrees, scale 1, on the Krassovsky ellipsoid.
    GeographicLib::TransverseMercatorExact(krassovsky_a, krassovsky_f, 1.0).Forward(45, 55.75, 41.9, e8, n8);
    // The grid swaps GeographicLib's order: x is the northing, and y is the easting with the zone
    // in its millions plus 500 km of false easting. In zone 8 that is 8,500,000 plus e8, and e8 is
    // negative here because 41.9 lies west of 45.
    const double x_zone8 = n8, y_zone8 = 8500000 + e8;
    // Every row exits 0 with an empty standard error. The degree-minute-second forms all equal
    // 55.75, 37.62, since 45' is 0.75 degree and 37'12" is 37.2' or 0.62 degree. The CR, CRLF and
    // byte-order-mark rows show that line ends and the mark are written back as they were read. In
    // the mixed row, the first line's end sets the output's line end for every line.
    run_table({
        {"decimal degrees", to_gk, "55.75 37.62\n", moscow + "\n", "", 0},
        {"height and passthrough fields, spacing kept", to_gk, "55.75 37.62 150 Moscow  centre\n",
         moscow_gk("\t", 150) + "\tMoscow  centre\n", "", 0},
        {"a third field that is not a number is passed through", to_gk, "55.75 37.62 Moscow\n", moscow + "\tMoscow\n",
         "", 0},
        {"d ' \" with suffix letters", to_gk, "55d45'00\"N 37d37'12\"E\n", moscow + "\n", "", 0},
        {"Unicode degree, prime, double prime", to_gk, "55\u00B045\u203200\u2033N 37\u00B037\u203212\u2033E\n",
         moscow + "\n", "", 0},
        {"degree sign with ASCII marks", to_gk, "55\u00B045'00\"N 37\u00B037'12\"E\n", moscow + "\n", "", 0},
        {"colons, prefix letters", to_gk, "N55:45:00 E37:37:12\n", moscow + "\n", "", 0},
        {"degrees and minutes only", to_gk, "55:45 37d37.2'\n", moscow + "\n", "", 0},
        {"blank lines and comments pass through", to_gk, "# x y\n\n   \n55.75 37.62\n",
         "# x y\n\n   \n" + moscow + "\n", "", 0},
        // An empty height stays empty (it was written 0.0000, a height
        // the input never had).
        {"comma delimiter, CRLF, byte-order mark, empty height: the mark and CRLF written back, the height empty",
         with(to_gk, {"-d", ","}),
         "\xEF\xBB\xBF"
         "55.75,37.62,,id 1,x\r\n55.75,37.62\r\n",
         "\xEF\xBB\xBF" + m4(gauss_kruger_x(55.75, 37.62)) + "," + m4(gauss_kruger_y(55.75, 37.62)) +
             ",,id 1,x\r\n" + moscow_gk(",") + "\r\n",
         "", 0},
        {"CR line ends are read and written back", to_gk, "55.75 37.62 a\r\r# c\r55.75 37.62\r",
         moscow + "\ta\r\r# c\r" + moscow + "\r", "", 0},
        {"CR line ends with a header", with(to_gk, {"-d", ";", "--header"}), "lat;lon;n\r55.75;37.62;a\r55.75;37.62",
         "x;y;h;n\r" + moscow_gk(";") + ";a\r" + moscow_gk(";") + "\r", "", 0},
        {"the first line end is the output's; every kind is read", to_gk, "55.75 37.62\n55.75 37.62\r\n55.75 37.62\r",
         moscow + "\n" + moscow + "\n" + moscow + "\n", "", 0},
        {"tab delimiter", with(to_gk, {"--delimiter=tab"}), "55.75\t37.62\t0\tA\n", moscow + "\tA\n", "", 0},
        {"last line without a line end", to_gk, "55.75 37.62", moscow + "\n", "", 0},
        {"forced zone: a point of zone 7 on the grid of zone 8", with(to_gk, {"--zone", "8"}), "55.75 41.9\n",
         m4(x_zone8) + "\t" + m4(y_zone8) + "\t0.0000\n", "", 0},
        {"a system to itself keeps the numbers",
         {"convert", "--from", "SK42-GK", "--to", "sk42-gk"},
         "6000000.5 7500000.25\n",
         "6000000.5000\t7500000.2500\t0.0000\n",
         "",
         0},
    });
}

// A line that cannot be converted is marked with stars in its result fields, named on standard
// error with its line number, and counted in the exit status, while the lines after it still
// convert.
TEST(OrvandCli, BadLinesAreMarkedNamedAndCounted) {
    // The expected line for the good rows that follow a bad one, so each case checks that a
    // failure does not disturb the next line.
    const std::string moscow = moscow_gk();
    run_table({
        {"not a number: stars, passthrough, message, carry on", to_gk, "55,7x 37.62 id7\n55.75 37.62\n",
         "*\t*\t*\tid7\n" + moscow + "\n", "orvand: line 1: \"55,7x\" is not a number\n", 1},
        {"too few fields", to_gk, "55.75\n", "*\t*\t*\n", "orvand: line 1: too few fields: 2 needed, 1 found\n", 1},
        {"latitude beyond 90", to_gk, "# c\n91 37\n", "# c\n*\t*\t*\n",
         "orvand: line 2: latitude \"91\" is beyond 90 degrees\n", 1},
        {"60 minutes", to_gk, "55d60' 37\n", "*\t*\t*\n", "orvand: line 1: \"55d60'\" has 60 or more minutes\n", 1},
        {"60 seconds", to_gk, "55:45:60 37\n", "*\t*\t*\n", "orvand: line 1: \"55:45:60\" has 60 or more seconds\n", 1},
        {"fraction before minutes", to_gk, "55.5d30' 37\n", "*\t*\t*\n",
         "orvand: line 1: \"55.5d30'\" has a fraction before its minutes or seconds\n", 1},
        {"swapped hemispheres", to_gk, "37E 55N\n", "*\t*\t*\n",
         "orvand: line 1: \"37E\" has a hemisphere letter that does not fit a latitude\n", 1},
        {"sign and letter", to_gk, "-55S 37\n", "*\t*\t*\n",
         "orvand: line 1: \"-55S\" has both a sign and a hemisphere letter\n", 1},
        {"a bad height is not taken for a name", to_gk, "55.75 37.62 15O\n", "*\t*\t*\n",
         "orvand: line 1: \"15O\" is not a number\n", 1},
        {"easting without its zone",
         {"convert", "--from", "SK42-GK", "--to", "SK42"},
         "6181699 413344 p\n",
         "*\t*\t*\tp\n",
         "orvand: line 1: easting \"413344\" has no zone prefix (the zone 1 to 60 in its millions)\n",
         1},
        {"--strict stops at the first bad line", with(to_gk, {"--strict"}), "55.75 37.62\nx 1\n55.75 37.62\n",
         moscow + "\n*\t*\t*\n", "orvand: line 2: \"x\" is not a number\n", 1},
        // Regression: Vincenty's failed distance came with the azimuths of its
        // single pass ("nan 270 90"); a line without a result has none.
        {"not finite: Vincenty near the antipode gives no field at all",
         {"inverse", "--method", "vincenty"},
         "0 0 0.5 179.9 id\n0 0 0 179.5\n",
         "nan\tnan\tnan\tid\nnan\tnan\tnan\n",
         "orvand: line 1: Vincenty's inverse problem does not converge (nearly antipodal points; Karney's method, "
         "the default, solves it)\n"
         "orvand: line 2: Vincenty's inverse problem does not converge (nearly antipodal points; Karney's method, "
         "the default, solves it)\n",
         1},
    });
}

// The height field: ellipsoidal by default, so an empty one is not
// invented; kept byte for byte with --height keep.
TEST(OrvandCli, TheHeightFieldIsNeverInvented) {
    // The Moscow grid numbers with decimal points; the rows below add their own delimiters and
    // heights.
    const std::string x = m4(gauss_kruger_x(55.75, 37.62)), y = m4(gauss_kruger_y(55.75, 37.62));
    // Turns every '.' into ','. comma() does the same but is defined after this test, so it is not
    // yet visible here.
    auto comma_of = [](std::string t) {
        std::replace(t.begin(), t.end(), '.', ',');
        return t;
    };
    // Decimal-comma forms of the grid numbers, the form a semicolon row written with commas gets
    // back.
    const std::string xc = comma_of(x), yc = comma_of(y);
    // A cadastral row layout: columns 2, 3 and 4 are latitude, longitude and height, and field 1
    // with everything after column 4 passes through in place.
    const auto cadastre = with(to_gk, {"-d", ";", "--columns", "2,3,4"});
    // --height keep copies the third field's text instead of carrying a height through the
    // conversion.
    const auto keep = with(to_gk, {"--height", "keep"});
    // By default an empty height stays empty and is not written as 0.0000. With keep, the field's
    // bytes are copied, so "150.1200", "+7e1" and a quoted "150.5" come out as written. A height
    // that is not a number still fails its line with stars and exit status 1.
    run_table({
        {"a cadastral row, the H empty: it stays empty, the name stays in place", cadastre,
         "2;55,75;37,62;;\xD0\xBA\xD0\xBE\xD0\xBB\n", "2;" + xc + ";" + yc + ";;\xD0\xBA\xD0\xBE\xD0\xBB\n", "", 0},
        {"a cadastral row with its H: converted", cadastre, "2;55,75;37,62;150;a\n",
         "2;" + xc + ";" + yc + ";" + comma_of(m4(150)) + ";a\n", "", 0},
        {"an empty height in front, with a name after it", with(to_gk, {"-d", ";"}), "55,75;37,62;;a\n",
         xc + ";" + yc + ";;a\n", "", 0},
        {"keep: the height's bytes, not the number re-written", keep, "55.75 37.62 150.1200 a\n55.75 37.62 +7e1\n",
         x + "\t" + y + "\t150.1200\ta\n" + x + "\t" + y + "\t+7e1\n", "", 0},
        {"keep: a quoted height stays quoted", with(keep, {"-d", ","}), "55.75,37.62,\"150.5\",a\n",
         x + "," + y + ",\"150.5\",a\n", "", 0},
        {"keep: no height field gives none, an empty one stays empty", with(keep, {"-d", ";"}),
         "55.75;37.62\n55.75;37.62;;n\n", x + ";" + y + "\n" + x + ";" + y + ";;n\n", "", 0},
        {"keep with --columns: no height named, none added", with(keep, {"-d", ";", "--columns", "2,3"}),
         "p;55.75;37.62;n\n", "p;" + x + ";" + y + ";n\n", "", 0},
        {"keep: a bad height is still an error", keep, "55.75 37.62 15O\n", "*\t*\t*\n",
         "orvand: line 1: \"15O\" is not a number\n", 1},
    });
}

// --height keep across a datum shift: the horizontal result is the
// ellipsoidal one's (the height still enters the transformation), the
// height field is the input's.
TEST(OrvandCli, KeptHeightsCrossADatum) {
    // A datum shift, SK-42 to WGS-84, where the ellipsoidal height does change, so a kept height
    // can be told apart from a converted one.
    const std::vector<std::string> args = {"convert", "--from", "SK42", "--to", "WGS84", "-d", ";"};
    // Two rows with heights written in forms the tool would not write back (150.0 and -12.25) and
    // a name after each.
    const std::string input = "55.75;37.62;150.0;a\n59.93;30.34;-12.25;b\n";
    // The same input is run twice, once with ellipsoidal heights and once with kept ones, so the
    // two outputs can be compared field by field.
    const ProcessResult ellipsoidal = orvand_run(args, input);
    const ProcessResult kept = orvand_run(with(args, {"--height", "keep"}), input);
    // Stops here if either run failed, since comparing fields of an error output would only add
    // noise.
    ASSERT_EQ(ellipsoidal.status, 0);
    ASSERT_EQ(kept.status, 0);
    // The two outputs and the input are read in step, one line from each per pass.
    std::istringstream e(ellipsoidal.out), k(kept.out), in(input);
    std::string el, kl, il;
    int rows = 0;
    // Returns the n-th field, counting from 0, by skipping n semicolons. In "a;b;c", field 1
    // starts after the ';' at index 1 and runs to the next ';', giving "b". The last field runs to
    // the end of the line.
    auto field = [](const std::string &line, int n) {
        std::size_t b = 0;
        for (int i = 0; i < n; ++i) b = line.find(';', b) + 1;
        return line.substr(b, line.find(';', b) - b);
    };
    // The loop ends at the shortest of the three streams; the row count below catches an output
    // that ended early.
    while (std::getline(e, el) && std::getline(k, kl) && std::getline(in, il)) {
        // The horizontal result under keep must be identical to the ellipsoidal run's, since the
        // input height still enters the transformation.
        EXPECT_EQ(field(kl, 0), field(el, 0)) << kl;
        EXPECT_EQ(field(kl, 1), field(el, 1)) << kl;
        // The kept height is the input's own text, "150.0" and not "150.0000".
        EXPECT_EQ(field(kl, 2), field(il, 2)) << kl;
        EXPECT_NE(field(el, 2), field(il, 2)) << el;  // the ellipsoidal height does change
        // The name after the height passes through in both runs.
        EXPECT_EQ(field(kl, 3), field(il, 3)) << kl;
        ++rows;
    }
    // Two rows must have been compared; otherwise an empty output would pass the loop without any
    // check.
    EXPECT_EQ(rows, 2);
}

// The text as a spreadsheet in a Russian locale writes it: decimal commas.
std::string comma(std::string s) {
    // Every '.' becomes ',', names included, so it is applied only to strings of numbers and
    // delimiters: comma("0.0000") is "0,0000".
    for (char &c : s)
        if (c == '.') c = ',';
    return s;
}

// The files a Russian office has, one row for each way the tool once failed
// them: decimal commas, a header, coordinates in the middle of the line,
// quoted fields, Windows-1251 and UTF-16, office signs in angles, angles
// split over fields. The data-loss and several-file rows are in
// TheInputIsNeverHarmed.
TEST(OrvandCli, ReadsTheFilesOfficesHave) {
    // The Moscow line in three layouts: blank-separated, semicolon-separated, and tab-separated
    // with decimal commas.
    const std::string moscow = moscow_gk(), semi = moscow_gk(";"), tab_comma = comma(moscow_gk());
    const std::string semi_comma = comma(semi);
    // The Moscow line with height 150 in decimal-comma form, ending "150,0000".
    const std::string h150 = comma(moscow_gk(";", 150));
    // The semicolon layout, where a decimal comma can be told apart from the delimiter.
    const auto semicolons = with(to_gk, {"-d", ";"});
    // UTF-16 with a byte-order mark of the text s (ASCII and the Cyrillic
    // letters used here, all in the Basic Multilingual Plane).
    auto utf16le = [](const std::u16string &s) {
        // UTF-16 little endian: the byte-order mark FF FE, then each code unit with its low byte
        // first. Only single code units are handled, which is enough for ASCII and Cyrillic.
        std::string b = "\xFF\xFE";
        // Each char16_t is split into two bytes, low byte first, and both are appended.
        for (const char16_t u : s) b += static_cast<char>(u & 0xFF), b += static_cast<char>(u >> 8);
        return b;
    };
    auto utf16be = [](const std::u16string &s) {
        // The big-endian mark FE FF, after which each code unit is written high byte first.
        std::string b = "\xFE\xFF";
        for (const char16_t u : s) b += static_cast<char>(u >> 8), b += static_cast<char>(u & 0xFF);
        return b;
    };
    // Two points, the Moscow one and a second at 59.93, 30.34, for the inverse problem in the
    // --columns row.
    const double a = 55.75, b = 37.62, c = 59.93, d = 30.34;
    // The expected inverse result from the library's functions on ellipsoid row 22, the row `list
    // ellipsoids` shows for wgs84. It uses metres to four decimals, bearings to nine and
    // semicolons, as the --columns row writes it.
    const std::string inverse = m4(calc_vincent_distance(a, b, c, d, 22)) + ";" +
                                deg9(calc_vincent_inial_bearing(a, b, c, d, 22)) + ";" +
                                deg9(calc_vincent_reverse_bearing(a, b, c, d, 22));
    run_table({
        // Decimal commas.
        {"semicolons and decimal commas: results in decimal commas", semicolons, "55,75;37,62\n", semi_comma + "\n", "",
         0},
        {"tab and decimal commas", with(to_gk, {"-d", "tab"}), "55,75\t37,62\n", tab_comma + "\n", "", 0},
        {"blanks and decimal commas", to_gk, "55,75 37,62 \xD0\x9C\n", tab_comma + "\t\xD0\x9C\n", "", 0},
        {"a decimal point in a semicolon file stays a point", semicolons, "55.75;37.62\n", semi + "\n", "", 0},
        {"each line's results take its separator", semicolons, "55,75;37,62\n55.75;37.62\n55;37,62\n",
         semi_comma + "\n" + semi + "\n" +
             comma(m4(gauss_kruger_x(55, 37.62)) + ";" + m4(gauss_kruger_y(55, 37.62)) + ";" + m4(0)) + "\n",
         "", 0},
        {"a comma delimiter has no decimal comma", with(to_gk, {"-d", ","}), "\"55,75\",37.62\n", "*,*,*\n",
         "orvand: line 1: \"55,75\" is not a number\n", 1},
        {"--decimal , reads and writes commas only", with(semicolons, {"--decimal", ","}), "55,75;37,62\n55.75;37\n",
         semi_comma + "\n*;*;*\n", "orvand: line 2: \"55.75\" is not a number\n", 1},
        {"--decimal . refuses the comma", with(to_gk, {"--decimal", "."}), "55,75 37,62\n", "*\t*\t*\n",
         "orvand: line 1: \"55,75\" is not a number\n", 1},
        {"--decimal , with a comma delimiter", with(to_gk, {"--decimal", ",", "-d", ","}), "", "",
         "orvand: a decimal comma needs a delimiter other than the comma (-d ';' or -d tab)\n"
         "Try `orvand convert --help`.\n",
         2},
        // A header line.
        {"--header: the results' names in place of the coordinates' names", with(semicolons, {"--header"}),
         "lat;lon;name\n# note\n55,75;37,62;Moscow\n", "x;y;h;name\n# note\n" + semi_comma + ";Moscow\n", "", 0},
        {"--header with a height column", with(semicolons, {"--header"}), "lat;lon;h;name\n55,75;37,62;150;Moscow\n",
         "x;y;h;name\n" + h150 + ";Moscow\n", "", 0},
        {"a quoted cell with line breaks is one cell; later lines keep their numbers", semicolons,
         "55,75;37,62;\"Red\r\nSquare\n\";a\n55,75;x\n", semi_comma + ";\"Red\r\nSquare\n\";a\n*;*;*\n",
         "orvand: line 4: \"x\" is not a number\n", 1},
        {"a seconds mark opens no quote", semicolons, "55\u00B045'00\";37\u00B037'12\"\n55,75;37,62;\"a\"\n",
         semi + "\n" + semi_comma + ";\"a\"\n", "", 0},
        {"rows of empty fields below the data are blank lines", semicolons, "55,75;37,62;a\n;;;;\n ; ;\n",
         semi_comma + ";a\n;;;;\n ; ;\n", "", 0},
        {"--header: a file of a header only", with(to_gk, {"--header"}), "lat lon\n", "x\ty\th\n", "", 0},
        {"no --header: the header fails and says so", semicolons, "lat;lon;name\n55,75;37,62;Moscow\n",
         "*;*;*;name\n" + semi_comma + ";Moscow\n",
         "orvand: line 1: \"lat\" is not a number (a header line? see --header)\n", 1},
        // Coordinates not in the first columns.
        {"--columns with a height: results in place", with(semicolons, {"--header", "--columns", "3,4,5"}),
         "id;name;x;y;h\n7;Moscow;55,75;37,62;150\n", "id;name;x;y;h\n7;Moscow;" + h150 + "\n", "", 0},
        {"--columns without a height: it is added at the end, and to the header",
         with(semicolons, {"--header", "--columns", "4,2"}), "name;lon;id;lat\nMoscow;37,62;7;55,75\n",
         "name;lon;id;lat;h\nMoscow;" + comma(m4(gauss_kruger_y(55.75, 37.62))) + ";7;" +
             comma(m4(gauss_kruger_x(55.75, 37.62))) + ";0,0000\n",
         "", 0},
        {"--columns on blanks keeps the spacing", with(to_gk, {"--columns", "2,3"}), "p1   55.75  37.62 x\n",
         "p1   " + m4(gauss_kruger_x(55.75, 37.62)) + "  " + m4(gauss_kruger_y(55.75, 37.62)) + " x\t0.0000\n", "", 0},
        {"--columns: fewer results than coordinates leave fields empty",
         {"inverse", "-d", ";", "--columns", "2,3,4,5", "--method", "vincenty"},
         "a;55.75;37.62;59.93;30.34;b\n",
         "a;" + inverse + ";;b\n",
         "",
         0},
        {"--columns: a line too short", with(semicolons, {"--columns", "3,4"}), "1;2;55,75\n", "1;2;*;*\n",
         "orvand: line 1: too few fields: column 4 needed, 3 found\n", 1},
        {"--columns: one column for two coordinates", with(to_gk, {"--columns", "3"}), "", "",
         "orvand: --columns names 1 field, not 2 or 3 (one for each coordinate)\nTry `orvand convert --help`.\n", 2},
        {"--columns: a field taken twice", with(to_gk, {"--columns", "1,2", "--angle-fields", "2"}), "", "",
         "orvand: --columns: field 2 is taken twice\nTry `orvand convert --help`.\n", 2},
        // Quoted CSV fields.
        {"quoted numbers are read, quoted passthrough comes out byte for byte", with(to_gk, {"-d", ","}),
         "\"55.75\",\"37.62\",\"Moscow, Red Square\",\"a \"\"b\"\"\"\n",
         moscow_gk(",") + ",\"Moscow, Red Square\",\"a \"\"b\"\"\"\n", "", 0},
        {"quoted fields with semicolons and decimal commas", semicolons, "\"55,75\" ; \"37,62\";\"x;y\"\n",
         semi_comma + ";\"x;y\"\n", "", 0},
        {"a quoted name in the height's place passes through", with(to_gk, {"-d", ","}),
         "55.75,37.62,\"Moscow, centre\"\n", moscow_gk(",") + ",\"Moscow, centre\"\n", "", 0},
        {"text after the closing quote, or a quote left open to the end of the input", with(to_gk, {"-d", ","}),
         "\"55.75\"x,37.62\n\"55.75,37.62\n", "*,*,*\n*,*,*\n",
         "orvand: line 1: \"\"55.75\"x\" is not a number\norvand: line 2: too few fields: 2 needed, 1 found\n", 1},
        // Encodings and the signs offices write.
        {"Windows-1251: degree sign 0xB0, Cyrillic letters, no-break space; names unchanged",
         with(semicolons, {"--encoding", "cp1251"}),
         "55\xB0\xA0"
         "45'00\"\xD1;37\xB0 37'12\"\xC2;\xCC\xEE\xF1\xEA\xE2\xE0\n",
         semi + ";\xCC\xEE\xF1\xEA\xE2\xE0\n", "", 0},
        {"Windows-1251: a bad field is quoted in UTF-8", with(semicolons, {"--encoding=CP1251"}), "55\xB0\xD1\xD1;37\n",
         "*;*;*\n", "orvand: line 1: \"55\xC2\xB0\xD0\xA1\xD0\xA1\" is not a number\n", 1},
        {"UTF-8: Cyrillic letters, thin and no-break spaces, U+2212",
         {"convert", "--from", "WGS84", "--to", "WGS84", "-p", "2"},
         "55\xC2\xB0\xE2\x80\x89"
         "45\xE2\x80\xB2\xC2\xA0"
         "30\xE2\x80\xB3\xD0\xAE \xD0\x97\xC2\xA0"
         "37\xC2\xB0"
         "30\xE2\x80\xB2 \xE2\x88\x92"
         "1,5\n",
         comma(fixed(-(55 + 45 / 60.0 + 30 / 3600.0), 7) + "\t" + fixed(-37.5, 7) + "\t-1.50\n"),
         "",
         0},
        {"a Cyrillic letter that does not fit", to_gk, "37\xC2\xB0\xD0\x92 55\n", "*\t*\t*\n",
         "orvand: line 1: \"37\xC2\xB0\xD0\x92\" has a hemisphere letter that does not fit a latitude\n", 1},
        {"a hemisphere letter on an azimuth", {"direct"}, "55 37 45N 1000\n", "*\t*\t*\n",
         "orvand: line 1: \"45N\" has a hemisphere letter that does not fit an azimuth\n", 1},
        {"UTF-16LE with a mark: decoded, written as UTF-8, with a note", with(to_gk, {"-d", "tab", "--header"}),
         utf16le(u"lat\tlon\tname\r\n55,75\t37,62\t\u041C\u043E\u0441\u043A\u0432\u0430\r\n"),
         "x\ty\th\tname\r\n" + tab_comma + "\t\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\r\n",
         "orvand: standard input: UTF-16LE (byte-order mark) read; its lines are written as UTF-8\n", 0},
        {"UTF-16BE with a mark; messages in UTF-8", to_gk, utf16be(u"\u0421\u0421 37\n"), "*\t*\t*\n",
         "orvand: standard input: UTF-16BE (byte-order mark) read; its lines are written as UTF-8\n"
         "orvand: line 1: \"\xD0\xA1\xD0\xA1\" is not a number\n",
         1},
        {"Windows-1251 without --encoding: named", to_gk, "55.75 37.62 \xCC\xEE\xF1\xEA\xE2\xE0\n", "",
         "orvand: standard input is not UTF-8: it seems to be Windows-1251 (give --encoding cp1251)\n", 3},
        {"KOI8-R: named", to_gk, "55.75 37.62 \xED\xCF\xD3\xCB\xD7\xC1\n", "",
         "orvand: standard input is not UTF-8: it seems to be KOI8-R, which orvand does not read (`iconv -f KOI8-R "
         "-t UTF-8` converts it)\n",
         3},
        {"UTF-16 without a mark: named", to_gk, utf16le(u"55.75 37.62\n").substr(2), "",
         "orvand: standard input is not UTF-8: it seems to be UTF-16LE without a byte-order mark, which orvand does "
         "not read (`iconv -f UTF-16LE -t UTF-8` converts it)\n",
         3},
        {"an unknown encoding", with(to_gk, {"--encoding", "koi8-r"}), "", "",
         "orvand: unknown encoding \"koi8-r\": utf-8 or cp1251 (UTF-16 with a byte-order mark is found by itself)\n"
         "Try `orvand convert --help`.\n",
         2},
        // Angles split over fields.
        {"--angle-fields 3", with(to_gk, {"--angle-fields", "3"}), "55 45 00 37 37 12 150 name\n",
         moscow_gk("\t", 150) + "\tname\n", "", 0},
        {"--angle-fields 2 with decimal comma minutes and a hemisphere letter",
         with(semicolons, {"--angle-fields", "2"}), "55;45N;37;37,2;x\n", semi_comma + ";x\n", "", 0},
        {"--angle-fields 3 with --columns", with(semicolons, {"--angle-fields", "3", "--columns", "2,5"}),
         "p;55;45;0;37;37;12;q\n",
         "p;" + m4(gauss_kruger_x(55.75, 37.62)) + ";;;" + m4(gauss_kruger_y(55.75, 37.62)) + ";;;q;0.0000\n", "", 0},
        {"without --angle-fields the extra numbers pass through, as documented", to_gk, "55 45 00 37 37 12\n",
         m4(gauss_kruger_x(55, 45)) + "\t" + m4(gauss_kruger_y(55, 45)) + "\t0.0000\t37 37 12\n", "", 0},
    });

    // The locale does not decide: a decimal comma reads alike without one.
    const ProcessResult ru = orvand_run(semicolons, "55,75;37,62\n", "ru_RU.UTF-8");
    // The locale does not decide the decimal separator: under ru_RU.UTF-8 the same input gives the
    // same output as without it.
    EXPECT_EQ(ru.out, semi_comma + "\n");
}

// Angles as Russian surveyors and ru.wikipedia write them, and numbers as
// Russian Excel groups them. Between blanks, the parts of one angle are one
// field only when each carries its mark; a bare number stays a field.
TEST(OrvandCli, ReadsRussianAnglesAndGroupedNumbers) {
    // The blank-separated and decimal-comma forms of the Moscow line, as most rows of this table
    // expect them.
    const std::string moscow = moscow_gk(), tab_comma = comma(moscow_gk());
    const std::string semi_comma = comma(moscow_gk(";"));
    const auto semicolons = with(to_gk, {"-d", ";"});
    // A grid system converted to itself changes no number, so the digit-group rows test only how
    // numbers are read.
    const std::vector<std::string> gk_semicolons = {"convert", "--from", "SK42-GK", "--to", "SK42-GK", "-d", ";"};
    // UTF-8 bytes of the no-break space, the narrow no-break space and the byte-order mark,
    // characters that look like nothing or like a plain space.
    const std::string nbsp = "\xC2\xA0", narrow_nbsp = "\xE2\x80\xAF", bom = "\xEF\xBB\xBF";
    // Hemisphere words before or after an angle, and unit words with or without full stops, are
    // read between blanks. A bare number after an angle stays the next field, so "55°45' 37.62" is
    // two coordinates. Digit groups are accepted only with a decimal comma and only in threes: "6
    // 178 573,1234" reads as 6178573.1234 and is written back without groups.
    run_table({
        // Hemispheres written out, between blanks.
        {"С.Ш. and В.Д. after the angles", to_gk, "55°45'00,0\" С.Ш. 37°37'12\" В.Д.\n", tab_comma + "\n", "", 0},
        {"lower case, spaced abbreviations, prime marks, a name after", to_gk,
         "55°45′00″ с. ш. 37°37′12″ в. д. Moscow\n", moscow + "\tMoscow\n", "", 0},
        {"ю.ш. and з.д.", {"convert", "--from", "WGS84", "--to", "WGS84"}, "55°45'00\" ю.ш. 37°37'12\" з.д.\n",
         deg9(-55.75) + "\t" + deg9(-37.62) + "\t0.0000\n", "", 0},
        {"a hemisphere letter after a blank", to_gk, "55°45'00\" N 37°37'12\" E\n", moscow + "\n", "", 0},
        {"lower-case Russian letters before the angles", to_gk, "с 55°45'00\" в 37°37'12\"\n", moscow + "\n", "", 0},
        {"spaced abbreviations before the angles", to_gk, "с. ш. 55°45' в. д. 37°37,2'\n", tab_comma + "\n", "", 0},
        {"blanks between degrees, minutes and seconds", to_gk, "55° 45' 00\" 37° 37' 12\"\n", moscow + "\n", "", 0},
        {"град, мин, сек", to_gk, "55 град 45 мин 0 сек 37 град 37 мин 12 сек\n", moscow + "\n", "", 0},
        {"ГРАД. and МИН. in capitals with full stops", to_gk, "55 ГРАД. 45 МИН. 37 ГРАД. 37,2 МИН.\n",
         tab_comma + "\n", "", 0},
        {"the same in one field each", semicolons, "55°45'00,0\" С.Ш.;37°37'12\" В.Д.\n", semi_comma + "\n", "", 0},
        {"a Russian line in Windows-1251", with(semicolons, {"--encoding", "cp1251"}),
         "55\xB0" "45'00\" \xF1. \xF8.;37 \xE3\xF0\xE0\xE4 37 \xEC\xE8\xED 12 \xF1\xE5\xEA\n", moscow_gk(";") + "\n", "",
         0},
        {"Windows-1251 between blanks", with(to_gk, {"--encoding", "cp1251"}),
         "55\xB0" "45'00\" \xF1. \xF8. 37\xB0" "37'12\" \xE2.\xE4.\n", moscow + "\n", "", 0},
        // What must stay as it was.
        {"a bare number after an angle in minutes is the next field", to_gk, "55°45' 37.62\n", moscow + "\n", "", 0},
        {"a letter after decimal degrees passes through", to_gk, "55.75 37.62 N\n", moscow + "\tN\n", "", 0},
        {"a latitude marked В.Д. is named", to_gk, "55°45' В.Д. 37°37,2' С.Ш.\n", "*\t*\t*\n",
         "orvand: line 1: \"55°45' В.Д.\" has a hemisphere letter that does not fit a latitude\n", 1},
        {"a word that is no hemisphere", semicolons, "55 север;37\n", "*;*;*\n",
         "orvand: line 1: \"55 север\" is not a number\n", 1},
        // Excel's digit groups with a decimal comma.
        {"digit groups: space, no-break space, narrow no-break space", gk_semicolons,
         "6 178 573,1234;7" + nbsp + "396" + nbsp + "284,78;1" + narrow_nbsp + "000,5\n",
         "6178573,1234;7396284,7800;1000,5000\n", "", 0},
        {"digit groups between blanks: no-break spaces only",
         {"convert", "--from", "SK42-GK", "--to", "SK42-GK"}, "6" + nbsp + "178" + nbsp + "573,1234 7396284,78\n",
         "6178573,1234\t7396284,7800\t0,0000\n", "", 0},
        {"no digit groups with a decimal point", gk_semicolons, "6 178 573.12;7396284\n", "*;*;*\n",
         "orvand: line 1: \"6 178 573.12\" is not a number\n", 1},
        {"no digit groups but of three", gk_semicolons, "61 78 573,12;7396284\n", "*;*;*\n",
         "orvand: line 1: \"61 78 573,12\" is not a number\n", 1},
        // An invisible character is named.
        {"a byte-order mark inside a field", semicolons, "55,75;" + bom + "37,62\n", "*;*;*\n",
         "orvand: line 1: \"" + bom +
             "37,62\" is not a number: it holds a byte-order mark (U+FEFF), which does not show\n",
         1},
    });
}

// Splits at every delimiter and keeps empty fields, without any quote handling: "a;;b" gives {"a",
// "", "b"}, a trailing delimiter gives a trailing empty field, and an empty string gives {""}.
std::vector<std::string> split_at(const std::string &line, char delimiter) {
    std::vector<std::string> fields;
    std::size_t begin = 0;
    for (;;) {
        // When no delimiter remains, end is npos, and substr then takes the rest of the line as
        // the last field.
        const std::size_t end = line.find(delimiter, begin);
        fields.push_back(line.substr(begin, end - begin));
        if (end == std::string::npos) return fields;
        begin = end + 1;
    }
}

// Splits text into lines at '\n' and drops the one empty piece a final newline leaves, so "a\nb\n"
// gives two lines. Carriage returns stay in the lines.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines = split_at(text, '\n');
    // Only the last piece is dropped, so blank lines inside the text are kept and still count
    // toward the line totals.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// The fixtures of tests/fixtures/office: a spreadsheet's exports in
// Windows-1251 and UTF-16 and a file of Cyrillic degrees, minutes and
// seconds give, text for text, the numbers of the plain file; names and
// notes come out byte for byte (Windows-1251 stays Windows-1251).
TEST(OrvandCli, OfficeFilesGiveThePlainFilesNumbers) {
    // The fixtures' directory comes from the build as ORVAND_OFFICE_FIXTURES.
    const std::string dir = ORVAND_OFFICE_FIXTURES;
    // Every fixture is converted from SK-42 to WGS-84, and the plain file's output is the
    // reference for the rest.
    const std::vector<std::string> to_wgs = {"convert", "--from", "SK42", "--to", "WGS84"};
    // The plain text file, read with default options, whose four points every office fixture must
    // reproduce.
    const ProcessResult plain = orvand_run(with(to_wgs, {dir + "/points.txt"}));
    // Without the reference output, none of the comparisons below would mean anything.
    ASSERT_EQ(plain.status, 0) << plain.err;
    std::vector<std::vector<std::string>> want;
    // Comment lines are skipped, so want holds only the four points' tab-separated result fields.
    for (const std::string &line : lines_of(plain.out))
        if (line[0] != '#') want.push_back(split_at(line, '\t'));
    // Four points, one for each name in names below.
    ASSERT_EQ(want.size(), 4u);

    // How each fixture is read: its options, the delimiter of its output, the index of its first
    // result field, and the exact standard error expected.
    struct Fixture {
        const char *file;
        std::vector<std::string> options;
        char delimiter;
        int first;  // the field of the first result
        std::string note;
    };
    // Each fixture gives the same points in another form: Windows-1251 with a header and columns 2
    // to 4, UTF-16 with a byte-order mark, which draws a note on standard error, and Cyrillic
    // degrees, minutes and seconds.
    const Fixture fixtures[] = {
        {"spreadsheet_cp1251.csv", {"--encoding", "cp1251", "-d", ";", "--header", "--columns", "2,3,4"}, ';', 1, ""},
        {"spreadsheet_utf16.txt",
         {"-d", "tab", "--header", "--columns", "2,3,4"},
         '\t',
         1,
         "orvand: " + dir +
             "/spreadsheet_utf16.txt: UTF-16LE (byte-order mark) read; its lines are written as UTF-8\n"},
        {"dms_cyrillic.txt", {}, '\t', 0, ""},
    };
    // The point names, in the order of the fixtures' rows. They are looked for in the UTF-8 output
    // of the fixtures not written with semicolons.
    const char *const names[] = {"Москва", "Санкт-Петербург", "Владивосток", "Уэлен"};
    for (const Fixture &f : fixtures) {
        // The options go after the base command and before the file, which is read in place of
        // standard input.
        std::vector<std::string> args = to_wgs;
        args.insert(args.end(), f.options.begin(), f.options.end());
        args.push_back(dir + "/" + f.file);
        const ProcessResult r = orvand_run(args);
        EXPECT_EQ(r.status, 0) << f.file;
        EXPECT_EQ(r.err, f.note) << f.file;
        const std::vector<std::string> lines = lines_of(r.out);
        // One line before the points, a header or a comment, then the four points.
        ASSERT_EQ(lines.size(), 5u) << f.file;
        // lines[i + 1] skips that first line, so point i lines up with want[i].
        for (std::size_t i = 0; i < 4; ++i) {
            const std::vector<std::string> got = split_at(lines[i + 1], f.delimiter);
            // A row shorter than its three result fields would make the indexing below run past
            // the end.
            ASSERT_GE(got.size(), static_cast<std::size_t>(f.first + 3)) << f.file << " line " << i + 2;
            // Both sides go through comma(), so "55,1" from a decimal-comma spreadsheet equals
            // "55.1" from the plain file.
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_EQ(comma(got[static_cast<std::size_t>(f.first) + k]), comma(want[i][k]))
                    << f.file << " point " << i << " result " << k;
        }
        // The passthrough: every byte of each line but the numbers.
        if (f.delimiter == ';') {
            // The Windows-1251 fixture is compared with its raw bytes, since its names and notes
            // are written back in Windows-1251.
            const std::vector<std::string> in = lines_of(read_file(dir + "/" + f.file));
            // Same count of lines in and out, header included.
            ASSERT_EQ(in.size(), lines.size());
            // The header line comes out byte for byte.
            EXPECT_EQ(lines[0], in[0]);
            for (std::size_t i = 1; i < in.size(); ++i) {
                // Removes fields 1 to 3 (0-based), the three result columns, from both lines. For
                // example, "7;lat;lon;h;note" keeps "7" and "note", which must then match the
                // input exactly.
                std::vector<std::string> a = split_at(lines[i], ';'), b = split_at(in[i], ';');
                a.erase(a.begin() + 1, a.begin() + 4);
                b.erase(b.begin() + 1, b.begin() + 4);
                EXPECT_EQ(a, b) << f.file << " line " << i + 1;
            }
        } else {
            // For the UTF-8 outputs, a row only has to contain its point's name somewhere.
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_NE(lines[i + 1].find(names[i]), std::string::npos) << f.file << " line " << i + 2;
        }
    }
}

// The faults of the one projection the tool had, each a row: western
// longitudes, longitudes beyond a turn and beyond 10 radians, a zone forced
// far from the point, eastings read without the prefix; and the new
// families, whose zone is given where the easting carries none. Expected
// numbers: the exports' GOST series inside a point's own zone, GeographicLib's
// exact transverse Mercator elsewhere.
TEST(OrvandCli, ProjectionsWriteOnlyWhatReadsBack) {
    // Reference projections: Gauss-Kruger as an exact transverse Mercator on Krassovsky with scale
    // 1, and UTM on WGS-84 with scale 0.9996.
    const GeographicLib::TransverseMercatorExact krassovsky(krassovsky_a, krassovsky_f, 1.0);
    const GeographicLib::TransverseMercatorExact utm(6378137, 1 / 298.257223563, 0.9996);
    // Builds an expected line from GeographicLib: the northing plus the false northing first, then
    // the easting plus the false easting, then 0.0000. lon0 is the zone's central meridian.
    const auto exact = [](const GeographicLib::TransverseMercatorExact &tm, double lon0, double lat, double lon,
                          double false_easting, double false_northing = 0) {
        double e = 0, n = 0;
        tm.Forward(lon0, lat, lon, e, n);
        return m4(false_northing + n) + "\t" + m4(false_easting + e) + "\t0.0000\n";
    };
    // An expected line inside the point's own zone, from the library's GOST series.
    const auto gost = [](double lat, double lon) {
        return m4(gauss_kruger_x(lat, lon)) + "\t" + m4(gauss_kruger_y(lat, lon)) + "\t0.0000\n";
    };
    // Reading the grid back: SK-42 Gauss-Kruger to SK-42 geodetic coordinates.
    const std::vector<std::string> from_gk = {"convert", "--from", "SK42-GK", "--to", "SK42"};
    // The Moscow point on the zone 7 grid, reused by the rows that give eastings without the zone
    // prefix.
    const double x7 = gauss_kruger_x(55.75, 37.62), y7 = gauss_kruger_y(55.75, 37.62);
    // The message shared by every row whose point is too far from the central meridian for the
    // projection.
    const std::string beyond =
        "orvand: line 1: the point is too far from the zone's central meridian for the transverse Mercator "
        "projection\n";
    // Longitudes are wrapped before zoning: -10 becomes 350, zone 59 (350 / 6 = 58.3, plus 1), and
    // both -180 and 540 become 180, zone 31. Zone 8's meridian is 7.38 degrees from 37.62. Zone
    // 9's meridian, 51 E, is 13.38 degrees away, about 838 km at this latitude, which would push
    // the easting below the zone's 500 km and into zone 8's million. Zones 36 and 37 lie about 175
    // and 179 degrees away.
    run_table({
        {"a western longitude falls into its zone, 59 (was zone 0)", to_gk, "55 -10 0\n", gost(55, 350), "", 0},
        {"and is read back from that zone", from_gk,
         m4(gauss_kruger_x(55, 350)) + " " + m4(gauss_kruger_y(55, 350)) + "\n",
         deg9(gauss_kruger_latitude(std::stod(m4(gauss_kruger_x(55, 350))), std::stod(m4(gauss_kruger_y(55, 350))))) +
             "\t" +
             deg9(gauss_kruger_longitude(std::stod(m4(gauss_kruger_x(55, 350))),
                                         std::stod(m4(gauss_kruger_y(55, 350))))) +
             "\t0.0000\n",
         "", 0},
        {"longitude -180 is zone 31 (was a negative easting)", to_gk, "55 -180\n", gost(55, 180), "", 0},
        {"longitude 540 is zone 31 (was zone 91)", to_gk, "55 540\n", gost(55, 180), "", 0},
        {"a longitude beyond 10 radians is an error for its line", to_gk, "55 1e300\n55.75 37.62\n",
         "nan\tnan\tnan\n" + moscow_gk() + "\n",
         "orvand: line 1: the longitude is beyond 10 radians (572.96 degrees)\n", 1},
        {"a zone 7.4 degrees away: the exact projection (the GOST series were 0.4 mm off)",
         with(to_gk, {"--zone", "8"}), "55.75 37.62\n", exact(krassovsky, 45, 55.75, 37.62, 8500000), "", 0},
        {"--zone 37 for 37.62 E, half a world away, is an error (was a northing past the pole, exit 0)",
         with(to_gk, {"--zone", "37"}), "55.75 37.62\n", "nan\tnan\tnan\n", beyond, 1},
        {"--zone 36 for 37.62 E: 175 degrees away, an error as well", with(to_gk, {"--zone", "36"}), "55.75 37.62\n",
         "nan\tnan\tnan\n", beyond, 1},
        {"a northing past the pole is not read back as latitude 124.25", from_gk,
         "13822575.9065 37586655.3801\n", "nan\tnan\tnan\n", beyond, 1},
        {"nor with the zone given for eastings without the prefix", with(from_gk, {"--zone", "37"}),
         "13822575.9065 586655.3801\n", "nan\tnan\tnan\n", beyond, 1},
        {"a UTM zone across the globe is an error too", {"convert", "--from", "WGS84", "--to", "WGS84-UTM-N", "--zone", "7"},
         "60 30\n", "nan\tnan\tnan\n", beyond, 1},
        {"a zone whose easting would leave its million is an error", with(to_gk, {"--zone", "9"}), "55.75 37.62\n",
         "nan\tnan\tnan\n",
         "orvand: line 1: the easting would leave its zone's million and read back as another zone\n", 1},
        {"a zone beyond the projection's reach is an error", with(to_gk, {"--zone", "17"}), "0 37.62\n",
         "nan\tnan\tnan\n",
         "orvand: line 1: the point is too far from the zone's central meridian for the transverse Mercator "
         "projection\n",
         1},
        {"--zone for a Gauss-Kruger source: eastings without the prefix", with(from_gk, {"--zone", "7"}),
         m4(x7) + " " + m4(y7 - 7000000) + "\n",
         deg9(gauss_kruger_latitude(std::stod(m4(x7)), std::stod(m4(y7)))) + "\t" +
             deg9(gauss_kruger_longitude(std::stod(m4(x7)), std::stod(m4(y7)))) + "\t0.0000\n",
         "", 0},
        {"an easting whose millions are no zone of a three-degree family",
         {"convert", "--from", "SK42-GK3", "--to", "SK42"},
         "6181699 413344\n",
         "nan\tnan\tnan\n",
         "orvand: line 1: the easting's millions are no zone of the source system\n",
         1},
        {"UTM north, zone given",
         {"convert", "--from", "WGS84", "--to", "WGS84-UTM-N", "--zone", "37"},
         "55.75 37.62\n",
         exact(utm, 39, 55.75, 37.62, 500000),
         "",
         0},
        {"UTM south, zone given",
         {"convert", "--from", "WGS84", "--to", "WGS84-UTM-S", "--zone", "19"},
         "-33.45 -70.66\n",
         exact(utm, -69, -33.45, -70.66, 500000, 10000000),
         "",
         0},
        {"a CS63 district: a longitude in none of its zones",
         {"convert", "--from", "SK42", "--to", "SK42-CS63-K"},
         "45 37.62\n",
         "nan\tnan\tnan\n",
         "orvand: line 1: the longitude lies in none of the target system's zones\n",
         1},
    });

    // Everything written reads back: points round the globe, through the
    // six- and three-degree families, to the point given within 5e-9 degree
    // (0.5 mm: the GOST series of SK42-GK read back within 0.21 mm, the
    // others within nanometres).
    const std::string points = "55 -10\n55 -180\n55 540\n-33 -70.5\n0 0\n70 179.99\n";
    // Each family is converted both ways with the six test longitudes, including the wrapped ones
    // and one near the antimeridian.
    for (const char *family : {"SK42-GK", "SK42-GK3", "GSK2011-GK", "GSK2011-GK3"}) {
        // -p 6 writes metres to six decimals, so the written grid adds under a micrometre to the
        // error of the return trip.
        const ProcessResult there = orvand_run({"convert", "--from", "SK42", "--to", family, "-p", "6"}, points);
        ASSERT_EQ(there.status, 0) << family << ": " << there.err;
        // The way back uses the default nine decimals for degrees, a rounding of at most 5e-10
        // degree within the 5e-9 bound.
        const ProcessResult back = orvand_run({"convert", "--from", family, "--to", "SK42"}, there.out);
        ASSERT_EQ(back.status, 0) << family << ": " << back.err;
        // The given points and the read-back results are walked in step.
        std::istringstream given(points), read(back.out);
        double lat = 0, lon = 0, lat2 = 0, lon2 = 0, h = 0;
        // Reads one latitude and longitude per given point.
        while (given >> lat >> lon) {
            // Each output line has three numbers; a line missing from the output ends the family's
            // check.
            ASSERT_TRUE(read >> lat2 >> lon2 >> h) << family;
            EXPECT_NEAR(lat2, lat, 5e-9) << family << " " << lat << " " << lon;
            // std::remainder wraps the longitude difference into half a turn, so 540 given and 180
            // read back count as equal: remainder(180 − 540, 360) is 0.
            EXPECT_NEAR(std::remainder(lon2 - lon, 360.0), 0, 5e-9) << family << " " << lat << " " << lon;
        }
    }
}

TEST(OrvandCli, GeodesicSubcommandsAndFormats) {
    const double a = 55.75, b = 37.62, c = 59.93, d = 30.34;
    // Expected inverse results on ellipsoid row 22 (wgs84) and row 17 (krassovsky), as `list`
    // shows those rows: metres to four decimals, bearings to nine.
    const std::string inverse_wgs = m4(calc_vincent_distance(a, b, c, d, 22)) + "\t" +
                                    deg9(calc_vincent_inial_bearing(a, b, c, d, 22)) + "\t" +
                                    deg9(calc_vincent_reverse_bearing(a, b, c, d, 22)) + "\n";
    const std::string inverse_kr = m4(calc_vincent_distance(a, b, c, d, 17)) + "\t" +
                                   deg9(calc_vincent_inial_bearing(a, b, c, d, 17)) + "\t" +
                                   deg9(calc_vincent_reverse_bearing(a, b, c, d, 17)) + "\n";
    // One inverse pair: the Moscow point and 59.93, 30.34.
    const std::string points = "55.75 37.62 59.93 30.34\n";
    // The value the library's ellipse_WGS84 returns, passed as the last argument of the library's
    // distance functions for the distance rows.
    const double ra = ellipse_WGS84();
    // -e accepts an ellipsoid name or a row number with the same result. -p 2 gives 2 decimals for
    // metres and 7 for degrees. In the --dms row, 10.99999999999 degrees is 59.999999964 seconds
    // past 10°59', which rounds to 60.00 and carries into 11:00:00.00N, while -0.5 gives
    // 0:30:00.00W. shortest writes 1e-3 as 0.001.
    run_table({
        {"Vincenty's inverse on WGS-84 by default", {"inverse", "--method", "vincenty"}, points, inverse_wgs, "", 0},
        {"Vincenty's inverse on an ellipsoid by name",
         {"inverse", "--method=vincenty", "--ellipsoid", "krassovsky"},
         points,
         inverse_kr,
         "",
         0},
        {"Vincenty's inverse on an ellipsoid by row",
         {"inverse", "-e", "17", "--method", "vincenty"},
         points,
         inverse_kr,
         "",
         0},
        {"Vincenty's direct",
         {"direct", "--method", "vincenty"},
         "55.75 37.62 45 100000 p\n",
         deg9(calc_vincent_reverse_latitude(a, b, 45, 100000, 22)) + "\t" +
             deg9(calc_vincent_reverse_longitude(a, b, 45, 100000, 22)) + "\t" +
             deg9(calc_vincent_reverse_azimuth(a, b, 45, 100000, 22)) + "\tp\n",
         "",
         0},
        {"distance, haversine by default",
         {"distance"},
         points,
         m4(calc_distance_gaversinus(a, b, c, d, ra)) + "\n",
         "",
         0},
        {"distance, arctangent form",
         {"distance", "--method", "atan"},
         points,
         m4(calc_distance_gaversinus_large(a, b, c, d, ra)) + "\n",
         "",
         0},
        {"distance, Euler's radius on SK-42",
         {"distance", "--method=euler", "-e", "krassovsky"},
         points,
         m4(geo_distance_sk42(a, b, c, d)) + "\n",
         "",
         0},
        {"--precision 2: 2 decimals for metres, 7 for degrees",
         {"inverse", "-p", "2", "--method", "vincenty"},
         points,
         fixed(calc_vincent_distance(a, b, c, d, 22), 2) + "\t" + fixed(calc_vincent_inial_bearing(a, b, c, d, 22), 7) +
             "\t" + fixed(calc_vincent_reverse_bearing(a, b, c, d, 22), 7) + "\n",
         "",
         0},
        {"--dms: hemisphere letters; rounded seconds carry into minutes and degrees",
         {"convert", "--from", "WGS84", "--to", "WGS84", "--dms", "-p", "0"},
         "10.99999999999 -0.5 0\n-33.5 70.25 1\n",
         "11:00:00.00N\t0:30:00.00W\t0\n33:30:00.00S\t70:15:00.00E\t1\n",
         "",
         0},
        {"--precision shortest",
         {"convert", "--from", "WGS84", "--to", "WGS84", "-p", "shortest"},
         "55.1234567890123 -0.1 1e-3\n",
         "55.1234567890123\t-0.1\t0.001\n",
         "",
         0},
    });
}

// Systems by the names people write (case ignored, Cyrillic too) and by
// EPSG code; an EPSG code of one zone fixes the target's zone.
TEST(OrvandCli, SystemsByNamesPeopleWriteAndByEpsgCode) {
    // The expected zone-7 line for the plain SK-42 to Gauss-Kruger rows.
    const std::string moscow = moscow_gk();
    // The point at 55.75, 41.9 lies in zone 8, but EPSG 28407 fixes zone 7, so the expected result
    // is computed in zone 7 by the library's gauss_kruger_forward_in.
    const orvand::PlanePoint in7 = orvand::gauss_kruger_forward_in(55.75, 41.9, 7);
    // The usage hint that follows each refused command line.
    const std::string usage = "Try `orvand convert --help`.\n";
    // The catalogue's own result for UTM zone 37 north, formatted as the tool writes it, to
    // compare with the EPSG and short-name rows.
    catalogue::ConversionOptions zone37;
    zone37.zone = 37;
    const catalogue::Triple u =
        catalogue::Conversion(*catalogue::find_system("WGS84"), *catalogue::find_system("WGS84-UTM-N"), zone37)
            .apply({55.75, 37.62, 0});
    const std::string utm37 = m4(u.a) + "\t" + m4(u.b) + "\t0.0000";
    // from_zone gives the source's zone when plane coordinates are read back.
    catalogue::ConversionOptions from37;
    from37.from_zone = 37;
    // The way back starts from the four-decimal text, as the tool reads it, so the expected
    // degrees match what the tool computes from its own rounded output.
    const catalogue::Triple back =
        catalogue::Conversion(*catalogue::find_system("WGS84-UTM-N"), *catalogue::find_system("WGS84"), from37)
            .apply({std::stod(m4(u.a)), std::stod(m4(u.b)), 0});
    // Names are matched regardless of case and in Cyrillic, with or without the EPSG: prefix. An
    // EPSG code or EPSG name of a single zone fixes the zone. An easting of another zone is then
    // an error rather than a point of that zone, and a conflicting --zone or --from-zone is
    // refused with exit status 2. Unknown names get the nearest catalogue names as suggestions, or
    // a pointer to systems files for MSK names.
    run_table({
        {"EPSG codes in every spelling", {"convert", "--from", "EPSG:4284", "--to", "epsg:28407"}, "55.75 37.62\n",
         moscow + "\n", "", 0},
        {"a bare code", {"convert", "--from", "4284", "--to", "28407"}, "55.75 37.62\n", moscow + "\n", "", 0},
        {"Cyrillic, upper and lower case", {"convert", "--from", "\u0421\u041A-42", "--to", "\u0441\u043A-42-\u0433\u043A"},
         "55.75 37.62\n", moscow + "\n", "", 0},
        {"the dataset's name and the prose spelling", {"convert", "--from", "Pulkovo 1942", "--to", "sk-42-gk"},
         "55.75 37.62\n", moscow + "\n", "", 0},
        {"EPSG 28407 is zone 7 also for a point of zone 8", {"convert", "--from", "SK-42", "--to", "28407"},
         "55.75 41.9\n", m4(in7.x) + "\t" + m4(in7.y) + "\t0.0000\n", "", 0},
        {"--zone may repeat the code's zone", {"convert", "--from", "SK-42", "--to", "28407", "--zone", "7"},
         "55.75 41.9\n", m4(in7.x) + "\t" + m4(in7.y) + "\t0.0000\n", "", 0},
        {"an easting of zone 8 under EPSG 28407 is an error, not a point of zone 8 (was 53.22 43.70)",
         {"convert", "--from", "EPSG:28407", "--to", "SK-42"}, "5900000 8413344\n6181699.0886 7413344.6199\n",
         "nan\tnan\tnan\n" + deg9(gauss_kruger_latitude(6181699.0886, 7413344.6199)) + "\t" +
             deg9(gauss_kruger_longitude(6181699.0886, 7413344.6199)) + "\t0.0000\n",
         "orvand: line 1: the easting's millions are no zone of the source system\n", 1},
        {"--zone against the code's zone", {"convert", "--from", "SK-42", "--to", "28407", "--zone", "8"}, "", "",
         "orvand: --zone 8 contradicts EPSG 28407, zone 7\n" + usage, 2},
        {"a code the table lacks", {"convert", "--from", "EPSG:2000", "--to", "WGS84"}, "", "",
         "orvand: EPSG 2000 is none of the catalogue's codes (geographic, geocentric and transverse Mercator "
         "systems of its datums, EPSG dataset v10.076) (see `orvand list systems`)\n" + usage, 2},
        {"UTM by EPSG code: zone 37 north", {"convert", "--from", "EPSG:4326", "--to", "EPSG:32637"}, "55.75 37.62\n",
         utm37 + "\n", "", 0},
        {"and back: the code gives the source's zone", {"convert", "--from", "32637", "--to", "4326"}, utm37 + "\n",
         deg9(back.a) + "\t" + deg9(back.b) + "\t0.0000\n", "", 0},
        {"--from-zone against the code's zone", {"convert", "--from", "32637", "--to", "4326", "--from-zone", "36"},
         "", "", "orvand: --from-zone 36 contradicts EPSG 32637, zone 37\n" + usage, 2},
        {"did you mean", {"convert", "--from", "PZ-90.12", "--to", "WGS 84"}, "", "",
         "orvand: unknown system \"PZ-90.12\"; did you mean PZ90.02, PZ90.11 or PZ90? (see `orvand list "
         "systems`)\n" + usage, 2},
        {"did you mean, in Cyrillic", {"convert", "--from", "\u0413\u0421\u041A-2012", "--to", "WGS 84"}, "", "",
         "orvand: unknown system \"\u0413\u0421\u041A-2012\"; did you mean \u0413\u0421\u041A-2011? (see `orvand list "
         "systems`)\n" + usage, 2},
        // EPSG's own names, as cs2cs takes them (were unknown systems).
        {"EPSG's name of a Gauss-Kruger zone", {"convert", "--from", "SK-42", "--to", "Pulkovo 1942 / Gauss-Kruger zone 7"},
         "55.75 41.9\n", m4(in7.x) + "\t" + m4(in7.y) + "\t0.0000\n", "", 0},
        {"EPSG's name in any case, as the source", {"convert", "--from", "pulkovo 1942 / GAUSS-KRUGER zone 7", "--to", "SK-42"},
         m4(in7.x) + "\t" + m4(in7.y) + "\n", deg9(gauss_kruger_latitude(std::stod(m4(in7.x)), std::stod(m4(in7.y)))) +
             "\t" + deg9(gauss_kruger_longitude(std::stod(m4(in7.x)), std::stod(m4(in7.y)))) + "\t0.0000\n", "", 0},
        {"EPSG's name of a UTM zone", {"convert", "--from", "EPSG:4326", "--to", "WGS 84 / UTM zone 37N"}, "55.75 37.62\n",
         utm37 + "\n", "", 0},
        {"--zone against the zone of EPSG's name", {"convert", "--from", "WGS84", "--to", "WGS 84 / UTM zone 37N", "--zone", "36"},
         "", "", "orvand: --zone 36 contradicts EPSG 32637, zone 37\n" + usage, 2},
        // UTM's short forms; a zone without its hemisphere is refused, as a
        // southern point read as northern lies 10,000 km off.
        {"UTM 37N", {"convert", "--from", "WGS84", "--to", "UTM 37N"}, "55.75 37.62\n", utm37 + "\n", "", 0},
        {"utm37n, back", {"convert", "--from", "utm37n", "--to", "WGS84"}, utm37 + "\n",
         deg9(back.a) + "\t" + deg9(back.b) + "\t0.0000\n", "", 0},
        {"UTM37 without its hemisphere", {"convert", "--from", "WGS84", "--to", "UTM37"}, "", "",
         "orvand: unknown system \"UTM37\"; did you mean UTM 37N or UTM 37S? (a UTM zone needs its hemisphere) (see "
         "`orvand list systems`)\n" + usage, 2},
        {"GSK is GSK-2011", {"convert", "--from", "GSK", "--to", "GSK2011"}, "55.75 37.62\n",
         "55.750000000\t37.620000000\t0.0000\n", "", 0},
        {"\u0413\u0421\u041A is GSK-2011", {"convert", "--from", "GSK2011", "--to", "\u0413\u0421\u041A"}, "55.75 37.62\n",
         "55.750000000\t37.620000000\t0.0000\n", "", 0},
        {"an MSK name points to systems files", {"convert", "--from", "\u041C\u0421\u041A-50", "--to", "WGS84"}, "", "",
         "orvand: unknown system \"\u041C\u0421\u041A-50\": MSK systems are regional, in no catalogue: define them in "
         "a systems file (--systems FILE; see `orvand list systems`)\n" + usage, 2},
        {"MSK in Latin letters too", {"convert", "--from", "WGS84", "--to", "MSK-50"}, "", "",
         "orvand: unknown system \"MSK-50\": MSK systems are regional, in no catalogue: define them in a systems file "
         "(--systems FILE; see `orvand list systems`)\n" + usage, 2},
    });
}

// EPSG's names as PROJ reads them (projinfo, where PROJ is installed): a
// name the catalogue takes names the code that PROJ's database gives it.
// Names written by hand in other cases, and every 20th projection of the
// table.
TEST(OrvandCli, EpsgNamesAreReadAsProjReadsThem) {
    // The test depends on PROJ's projinfo at this fixed path and skips itself when it is absent.
    const std::string projinfo = "/usr/bin/projinfo";
    if (!std::filesystem::exists(projinfo)) GTEST_SKIP() << "PROJ's projinfo is not installed";
    // Hand-written names in several cases, including one of the three-degree GSK-2011 family.
    std::vector<std::string> names = {"WGS 84 / UTM zone 37N", "wgs 84 / utm zone 37s",
                                      "Pulkovo 1942 / Gauss-Kruger zone 7", "PULKOVO 1942 / GAUSS-KRUGER ZONE 7",
                                      "Pulkovo 1995 / Gauss-Kruger CM 39E", "GSK-2011 / GSK 3GK zone 40"};
    // Every 20th projected entry of the catalogue's EPSG table is added, the first one included,
    // since n++ % 20 is 0 for n = 0, 20, 40 and so on.
    std::size_t n = 0;
    for (const catalogue::EpsgSystem &e : catalogue::epsg_systems())
        if (e.kind == catalogue::EpsgKind::projected && n++ % 20 == 0) names.emplace_back(e.name);
    for (const std::string &name : names) {
        // The catalogue's reading of the name, compared below with the code PROJ's database gives
        // it.
        const std::optional<catalogue::SystemChoice> ours = catalogue::find_system_choice(name);
        // projinfo prints the CRS as WKT2:2019, from which its EPSG code is read.
        const ProcessResult theirs = run_process(projinfo, {"-q", "-o", "WKT2:2019", name});
        ASSERT_EQ(theirs.status, 0) << name << theirs.err;
        // The last EPSG ID in the text is taken as the CRS's own code.
        const std::size_t id = theirs.out.rfind("ID[\"EPSG\",");
        ASSERT_NE(id, std::string::npos) << name << theirs.out;
        // Ten characters, ID["EPSG", up to and including the comma, are skipped; stoi then reads
        // the digits and stops at the closing bracket.
        const int code = std::stoi(theirs.out.substr(id + 10));
        // A projection of no family is registered by its code before it
        // is named; the others name their family's zone at once.
        if (!ours) {
            // A name the catalogue does not resolve must still be a code in its table, and one
            // that belongs to no zone family.
            const catalogue::EpsgSystem *e = catalogue::find_epsg(code);
            ASSERT_NE(e, nullptr) << name;
            EXPECT_FALSE(catalogue::epsg_family_zone(*e)) << name;
            continue;
        }
        // A resolved name must carry exactly the code PROJ gives it.
        EXPECT_EQ(ours->epsg, code) << name;
    }
}

// The ellipsoids by the names PROJ (+ellps=) and Russian give them: each
// gives what the catalogue's own name gives (were unknown ellipsoids).
TEST(OrvandCli, EllipsoidsByTheNamesPeopleWrite) {
    // One inverse problem whose answer differs by ellipsoid.
    const std::string line = "55.75 37.62 59.93 30.31\n";
    // Each alias, from PROJ's +ellps= names, from Russian or from a Cyrillic system name, paired
    // with the catalogue name it must equal.
    const std::pair<const char *, const char *> names[] = {
        {"krass", "krassovsky"},
        {"\u041A\u0440\u0430\u0441\u043E\u0432\u0441\u043A\u0438\u0439", "krassovsky"},            // Красовский
        {"\u043A\u0440\u0430\u0441\u043E\u0432\u0441\u043A\u043E\u0433\u043E", "krassovsky"},     // красовского
        {"intl", "international1924"},
        {"bessel", "bessel1841"},
        {"evrst30", "everest1830"},
        {"fschr60m", "fischer1960-modified"},
        {"\u0413\u0421\u041A-2011", "gsk2011"},
    };
    for (const auto &[alias, own] : names) {
        // The catalogue's own name gives the reference output.
        const ProcessResult want = orvand_run({"inverse", "-e", own}, line);
        const ProcessResult got = orvand_run({"inverse", "-e", alias}, line);
        EXPECT_EQ(want.status, 0) << own << want.err;
        // A non-empty reference keeps two failed runs with empty outputs from comparing equal.
        EXPECT_FALSE(want.out.empty()) << own;
        // The alias must give the same text to the last digit, with nothing on standard error.
        EXPECT_EQ(got.out, want.out) << alias;
        EXPECT_EQ(got.err, "") << alias;
        EXPECT_EQ(got.status, 0) << alias;
    }
    // Different ellipsoids give different answers: the names are not all
    // read as the default.
    EXPECT_NE(orvand_run({"inverse", "-e", "krass"}, line).out, orvand_run({"inverse", "-e", "intl"}, line).out);
}

// User systems: a PROJ string where a system is named, a systems file by
// --systems and the default one under $XDG_CONFIG_HOME; bad entries named by
// file and line. The PROJ strings' results are those of the catalogue (which
// is compared with PROJ itself in test_proj_systems).
TEST(OrvandCli, UserSystemsByProjStringAndSystemsFile) {
    // An MSK-50 zone 2 definition as a PROJ string, with a towgs84 tie to WGS-84, written with '+'
    // before each key.
    const std::string msk = "+proj=tmerc +lat_0=0 +lon_0=38.48333333333 +k=1 +x_0=2250000 +y_0=-5712900.566 "
                            "+ellps=krass +towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22 +units=m +no_defs";
    // The catalogue reads the same string, and its result is what the tool must print for every
    // way this system is named.
    const catalogue::Conversion c(*catalogue::find_system("WGS84"), catalogue::system_of_proj_string(msk));
    const catalogue::Triple want = c.apply({55.75, 37.62, 0});
    // All three fields to four decimals, as the tool writes a projected result with a height.
    const std::string want_line = m4(want.a) + "\t" + m4(want.b) + "\t" + m4(want.c) + "\n";
    // A scratch XDG_CONFIG_HOME, under which the default systems file sits as orvand/systems.
    const std::string dir = ::testing::TempDir() + "orvand-cli-config";
    const std::string file = ::testing::TempDir() + "orvand-cli-systems.txt";
    std::ofstream(file) << "# MSK-50 zone 2\nMSK-50-2 " << msk << "\n";
    const std::string bad = ::testing::TempDir() + "orvand-cli-bad-systems.txt";
    std::ofstream(bad) << "\nMSK-X proj=tmerc ellps=krass lat_1=3\n";
    std::filesystem::create_directories(dir + "/orvand");
    // The default systems file holds one entry, found only through XDG_CONFIG_HOME in the shell
    // run below.
    std::ofstream(dir + "/orvand/systems") << "HOME-MSK " << msk << "\n";
    const std::string usage = "Try `orvand convert --help`.\n";
    // Never created, for the unreadable-file row.
    const std::string missing = ::testing::TempDir() + "orvand-cli-no-systems.txt";
    const std::string cp1251 = ::testing::TempDir() + "orvand-cli-cp1251-systems.txt";
    // Apart from its encoding, the entry is valid, so the only fault the tool can report is that
    // the file is not UTF-8.
    std::ofstream(cp1251) << "\xCC\xD1\xCA-50-2 " << msk << "\n";  // "МСК-50-2" in Windows-1251
    const std::string lookalike = ::testing::TempDir() + "orvand-cli-lookalike-systems.txt";
    // The first token starts with '+' and holds '=', so it cannot be a name.
    std::ofstream(lookalike) << "+proj=longlat proj=longlat ellps=krass\n";
    // MSK-50's zones 1 and 2 as one family, with zone 1's string; a list
    // of points of both zones converts each in its own zone, where zone 1's
    // string alone put zone 2's points hundreds of kilometres away.
    const std::string msk1 = "+proj=tmerc +lat_0=0 +lon_0=35.48333333333 +k=1 +x_0=1250000 +y_0=-5712900.566 "
                             "+ellps=krass +towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22 +units=m +no_defs";
    // Zone 1's string with zones=1-2 and a width of 3 degrees. Zone 2 is then centred 3 degrees
    // east, 35.48333 + 3 = 38.48333, the lon_0 of msk, and zone 2's easting starts a million
    // higher (2,250,000 against 1,250,000).
    const std::string family = ::testing::TempDir() + "orvand-cli-msk-family.txt";
    std::ofstream(family) << "MSK-50 " << msk1 << " zones=1-2 zone_width=3\n";
    // A system with no towgs84 and no datum, which can reach only systems on its own ellipsoid
    // that are untied as well.
    const std::string untied = ::testing::TempDir() + "orvand-cli-untied.txt";
    std::ofstream(untied) << "LOCAL-37 proj=tmerc lon_0=37 ellps=krass\n";
    const catalogue::SystemInfo &wgs84 = *catalogue::find_system("WGS84");
    const catalogue::SystemInfo &zone1 = catalogue::system_of_proj_string(msk1);
    // The point 55.5, 36.2 lies in zone 1, so the family must convert it with zone 1's string and
    // the Moscow point with zone 2's.
    const catalogue::Triple p1 = catalogue::Conversion(wgs84, zone1).apply({55.5, 36.2, 0});
    // cs2cs +proj=longlat +datum=WGS84 +to each zone's string.
    EXPECT_NEAR(p1.a, 440334.747673, 1e-4);
    // Pinned to PROJ's results for each zone's string, so the catalogue reference itself is
    // checked before the tool is compared with it.
    EXPECT_NEAR(p1.b, 1295409.764209, 1e-4);
    EXPECT_NEAR(want.a, 468267.261029, 1e-4);
    EXPECT_NEAR(want.b, 2195904.515326, 1e-4);
    // Both points as plane coordinates to four decimals, one per line, blank-separated, for the
    // way back.
    const std::string mixed_plane = m4(p1.a) + " " + m4(p1.b) + "\n" + m4(want.a) + " " + m4(want.b) + "\n";
    // The geodetic result of reading the four-decimal text back through a zone, as the tool does
    // with the same text.
    const auto geodetic = [&](const catalogue::SystemInfo &zone, const catalogue::Triple &p) {
        const catalogue::Triple g =
            catalogue::Conversion(zone, wgs84).apply({std::stod(m4(p.a)), std::stod(m4(p.b)), 0});
        return deg9(g.a) + "\t" + deg9(g.b) + "\t" + m4(g.c) + "\n";
    };
    // The Moscow point read back through zone 2, shared by the two rows that read plane
    // coordinates of the family.
    const std::string zone2_back = geodetic(catalogue::system_of_proj_string(msk), want);
    // A transverse Mercator on Krassovsky without a tie, refused toward any tied system.
    const std::string krass_tm = "+proj=tmerc +lon_0=37 +ellps=krass";
    // The full expected message, ending with the usage hint, for both untied rows.
    const std::string no_tie = "orvand: no datum tie: add +towgs84= or datum= to " + krass_tm +
                               " (without one it converts only to systems on its own ellipsoid without a tie "
                               "either)\n" + usage;
    // The family chooses each point's zone by longitude on the way out and by the easting's
    // million on the way back. A million of no zone fails that line alone. An untied system
    // converts to its own geographic system and is refused toward WGS-84 or SK-42. Systems files
    // are reported by file and line. A file that cannot be read, a directory and a device give
    // exit status 3; malformed content gives 2.
    run_table({
        {"a mixed-zone MSK list, by the longitude's zone (was zone 1 for all)",
         {"convert", "--systems", family, "--from", "WGS84", "--to", "MSK-50"}, "55.5 36.2\n55.75 37.62\n",
         m4(p1.a) + "\t" + m4(p1.b) + "\t" + m4(p1.c) + "\n" + want_line, "", 0},
        {"and back, by the easting's million",
         {"convert", "--systems", family, "--from", "MSK-50", "--to", "WGS84"}, mixed_plane,
         geodetic(zone1, p1) + zone2_back, "", 0},
        {"an easting of no zone of the family is an error for its line",
         {"convert", "--systems", family, "--from", "MSK-50", "--to", "WGS84"},
         m4(want.a) + " 3195904.5153\n" + m4(want.a) + " " + m4(want.b) + "\n",
         "nan\tnan\tnan\n" + zone2_back, "orvand: line 1: the easting's millions are no zone of the source system\n", 1},
        // cs2cs +proj=longlat +ellps=krass +to +proj=tmerc +lon_0=37 +ellps=krass: 38933.2267 6181010.5383.
        {"no datum tie: to its own geographic system (was: there are only 0 paths)",
         {"convert", "--from", "+proj=longlat +ellps=krass", "--to", krass_tm}, "55.75 37.62\n",
         "6181010.5383\t38933.2267\t0.0000\n", "", 0},
        {"no datum tie: a systems file's entry",
         {"convert", "--systems", untied, "--from", "LOCAL-37", "--to", "+proj=longlat +ellps=krass"},
         "6181010.5383 38933.2267\n", "55.750000000\t37.620000000\t0.0000\n", "", 0},
        {"no datum tie to WGS 84", {"convert", "--from", "WGS84", "--to", krass_tm}, "", "", no_tie, 2},
        {"no datum tie to SK-42, though on the same ellipsoid", {"convert", "--from", krass_tm, "--to", "SK42"}, "",
         "", no_tie, 2},
        {"a PROJ string as the target", {"convert", "--from", "WGS84", "--to", msk}, "55.75 37.62\n", want_line, "",
         0},
        {"a PROJ string refused by its key", {"convert", "--from", "WGS84", "--to", "+proj=tmerc +ellps=krass +lat_1=3"},
         "", "", "orvand: PROJ string: unknown or unsupported key +lat_1 (see `orvand list systems`)\n" + usage, 2},
        // cs2cs +proj=longlat +ellps=krass +to +proj=tmerc +lon_0=37 +ellps=krass: 38933.2267 6181010.5383.
        {"+datum= names a catalogue datum on the command line (was refused)",
         {"convert", "--from", "SK42", "--to", "+proj=tmerc +lon_0=37 +datum=SK42"}, "55.75 37.62\n",
         "6181010.5383\t38933.2267\t0.0000\n", "", 0},
        {"a datum that is not the catalogue's", {"convert", "--from", "SK42", "--to", "+proj=tmerc +datum=NAD27"}, "", "",
         "orvand: PROJ string: +datum=NAD27 is not supported (SK42, SK95, PZ90, WGS84, ITRF93, PZ90.02, PZ90.11, "
         "GSK2011, ITRF2008; or give +ellps and +towgs84) (see `orvand list systems`)\n" + usage, 2},
        {"a systems file's entry by name, case ignored", {"convert", "--systems", file, "--from", "WGS84", "--to", "msk-50-2"},
         "55.75 37.62\n", want_line, "", 0},
        {"a bad entry: file and line", {"convert", "--systems", bad, "--from", "WGS84", "--to", "MSK-X"}, "", "",
         "orvand: " + bad + ":2: unknown or unsupported key +lat_1\n" + usage, 2},
        // A systems file that cannot be read is a file the tool cannot read.
        {"a missing systems file", {"convert", "--systems", missing, "--from", "WGS84", "--to", "SK42"}, "", "",
         "orvand: systems file " + missing + ": cannot be read (No such file or directory)\n", 3},
        {"a directory as the systems file", {"convert", "--systems", dir, "--from", "WGS84", "--to", "SK42"}, "", "",
         "orvand: systems file " + dir + ": is a directory, not a systems file\n", 3},
        {"a device as the systems file", {"list", "systems", "--systems", "/dev/zero"}, "", "",
         "orvand: systems file /dev/zero: is not a regular file (a device, a pipe or a socket), not a systems file\n",
         3},
        {"a Windows-1251 systems file", {"convert", "--systems", cp1251, "--from", "WGS84", "--to", "SK42"}, "", "",
         "orvand: " + cp1251 + ":1: the file is not UTF-8: it reads as Windows-1251 (cp1251); save it as UTF-8\n" +
             usage,
         2},
        {"a PROJ string's look-alike as a name", {"convert", "--systems", lookalike, "--from", "WGS84", "--to", "SK42"},
         "", "", "orvand: " + lookalike + ":1: \"+proj=longlat\" is no name (a name has no '=' and no leading '+')\n" + usage,
         2},
    });
    // Two zones of one MSK on one set share a datum, which is the set's, not
    // the first zone's (MSK-50-2 was listed on datum "MSK-50-1"); a
    // Cyrillic name takes as many places as a Latin one (was padded by
    // bytes, which shifted its columns).
    const std::string zones = ::testing::TempDir() + "orvand-cli-zones-systems.txt";
    // Two zones and a Cyrillic copy of zone 2, all with the same tie, so all three must land on
    // one set.
    std::ofstream(zones) << "MSK-50-1 +proj=tmerc +lat_0=0 +lon_0=35.48333333333 +k=1 +x_0=1250000 "
                            "+y_0=-5712900.566 +ellps=krass +towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22\n"
                         << "MSK-50-2 " << msk << "\n\u041C\u0421\u041A-50-2 " << msk << "\n";
    const ProcessResult zone_list = orvand_run({"list", "systems", "--systems", zones});
    EXPECT_EQ(zone_list.status, 0) << zone_list.err;
    // Each name must be followed by the same eight spaces. The Cyrillic name has as many
    // characters as the Latin one, so equal padding shows the columns are counted in characters,
    // not bytes. All three share user set 1 on Krassovsky, row 17.
    for (const std::string name : {"MSK-50-1", "MSK-50-2", "\u041C\u0421\u041A-50-2"})
        EXPECT_NE(zone_list.out.find("\n" + name + "        projected     user set 1 krassovsky (17)    user system"),
                  std::string::npos)
            << name << "\n" << zone_list.out;
    const ProcessResult listed = orvand_run({"list", "systems", "--systems", file});
    EXPECT_NE(listed.out.find("MSK-50-2"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("user system (" + file + ":2)"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find(msk), std::string::npos);
    // The default file, found through XDG_CONFIG_HOME.
    const ProcessResult home = shell("echo 55.75 37.62 | XDG_CONFIG_HOME=" + dir +
                                     " \"$0\" convert --from WGS84 --to home-msk");
    // The default file's entry is found by name, case ignored, with nothing on standard error.
    EXPECT_EQ(home.out, want_line);
    EXPECT_EQ(home.err, "");
    EXPECT_EQ(home.status, 0);
}

// Each subcommand's help speaks only of options that subcommand takes:
// every --NAME in its text, given to it, is not refused as unknown.
TEST(OrvandCli, EveryOptionAHelpNamesIsTaken) {
    // Each subcommand's help text is scanned for option names.
    for (const char *command : {"convert", "inverse", "direct", "distance", "line", "area", "list"}) {
        // Only standard output is scanned; help is expected there.
        const std::string help = orvand_run({command, "--help"}).out;
        std::vector<std::string> named;
        // Finds each "--", then takes the lower-case letters and hyphens after it as the option's
        // name.
        for (std::size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
            std::size_t end = at + 2;
            while (end < help.size() && ((help[end] >= 'a' && help[end] <= 'z') || help[end] == '-')) ++end;
            // For example, "--height ellipsoidal|keep" yields "--height".
            const std::string name = help.substr(at, end - at);
            // A bare "--" is skipped, and each name is kept once.
            if (name.size() > 2 && std::find(named.begin(), named.end(), name) == named.end()) named.push_back(name);
        }
        EXPECT_GE(named.size(), 3u) << command;  // --help and more
        for (const std::string &name : named) {
            // Each name is given alone. The run may fail for other reasons, such as a missing
            // value or a missing --from, so only "unknown option" counts as a refusal.
            const ProcessResult r = orvand_run({command, name});
            EXPECT_EQ(r.err.find("unknown option " + name), std::string::npos)
                << command << "'s help names " << name << ", which it refuses: " << r.err;
        }
    }
}

TEST(OrvandCli, HelpVersionListAndUsageErrors) {
    // Output is only searched for a fragment here, since help and listings are long; standard
    // error and the status must match exactly.
    struct Row {
        std::vector<std::string> args;
        std::string out_contains;  // a text that standard output must contain
        std::string err;           // exact standard error
        int status;
    };
    // Rows that succeed check a line of help or of a listing. Usage errors give exit status 2 and
    // end with the hint for the subcommand or for the tool. Files that cannot be opened give 3,
    // with no hint.
    const Row rows[] = {
        {{"--help"}, "Usage: orvand SUBCOMMAND", "", 0},
        {{"--version"}, "orvand 1.0.0\n", "", 0},
        {{"convert", "--help"}, "  --zone N", "", 0},
        {{"convert", "--help"}, "--height ellipsoidal|keep", "", 0},
        {{"list", "--from", "SK42", "--to", "WGS84"},
         "\nHeights: ellipsoidal, changed with the datum; `convert --height keep` keeps the third field as it is",
         "",
         0},
        {{"convert", "--from", "SK42", "--to", "WGS84", "--height", "normal"},
         "",
         "orvand: --height must be ellipsoidal or keep, not \"normal\"\nTry `orvand convert --help`.\n",
         2},
        {{"convert", "--from", "SK42", "--to", "WGS84-XYZ", "--height", "keep"},
         "",
         "orvand: --height keep needs a height field: a geocentric system has none\nTry `orvand convert --help`.\n",
         2},
        {{"inverse", "-h"}, "-e, --ellipsoid NAME|ROW", "", 0},
        {{"direct", "--help"}, "Usage: orvand direct", "", 0},
        {{"distance", "--help"}, "haversine|atan|euler", "", 0},
        {{"list", "--help"}, "Usage: orvand list", "", 0},
        {{"list", "--from", "+proj=tmerc +lon_0=37 +ellps=krass", "--to", "WGS84"},
         "no path: no datum tie: add +towgs84= or datum= to +proj=tmerc +lon_0=37 +ellps=krass", "", 0},
        {{"list", "systems"}, "SK42-GK         Gauss-Kruger  SK42     krassovsky (17)", "", 0},
        {{"list", "systems"}, "GSK2011         geodetic      GSK2011  gsk2011 (24)", "", 0},
        {{"list", "systems"}, "GSK2011-GK3-CM  projected     GSK2011  gsk2011 (24)", "", 0},
        {{"list", "sets"},
         "SK42     WGS84     23.57     -140.95   -79.8     0         -0.35     -0.79     -0.22     "
         "frame       5044   3 m         gost2008  GOST R 51794-2008, SK-42 -> WGS 84\n",
         "",
         0},
        {{"list"}, "  gost2008  GOST R 51794-2008\n", "", 0},
        {{"list", "ellipsoids"}, "22   wgs84                  6378137.000  6356752.31414091 298.257223563", "", 0},
        // GSK-2011's ellipsoid, which -e takes by name (was not listed).
        {{"list", "ellipsoids"}, "-    gsk2011                6378136.500  6356751.758      298.2564151     GSK-2011\n", "", 0},
        {{"list", "--from", "WGS84", "--to", "SK42", "--set", "gost2001", "--method", "differential"},
         "path 0 (the one convert takes): WGS84 -> PZ90 -> SK42  (2 steps, oldest source 2001, accuracy 4.03 m)\n"
         "  WGS84 -> PZ90: GOST R 51794-2001, PZ-90 -> WGS-84, EPSG 1244, accuracy 0.5 m [gost2001], reversed\n",
         "",
         0},
        {{"list", "--from", "WGS84", "--to", "SK42", "--set", "gost2001", "--method", "differential"},
         "Method: differential: the formulas of GOST R 51794 on geodetic coordinates; a reversed set "
         "has its seven parameters negated.\nSets: gost2001 (GOST R 51794-2001, with the library's own sets of its "
         "2001 catalogue) first, then as without --set.\n",
         "",
         0},
        {{"list", "--from", "SK42", "--to", "PZ90.11"},
         "path 0 (the one convert takes): SK42 -> WGS84 -> PZ90.02 -> PZ90.11  (3 steps, oldest source 2008, "
         "accuracy 3.01 m)\n"
         "  SK42 -> WGS84: GOST R 51794-2008, SK-42 -> WGS 84, EPSG 5044, accuracy 3 m [gost2008]\n"
         "  WGS84 -> PZ90.02: MTD-Rus 2014, WGS 84 (G1150) -> PZ-90.02, EPSG 7961, accuracy 0.17 m [pz90.11]\n"
         "  PZ90.02 -> PZ90.11: MTD-Rus 2014, PZ-90.02 -> PZ-90.11, EPSG 7703, accuracy 0.07 m [pz90.11]\n"
         "path 1: ",
         "",
         0},
        {{"list", "--from", "SK42", "--to", "PZ90.11"}, "Method: rigorous: geodetic to geocentric", "", 0},
        {{"list", "--from", "SK42", "--to", "SK42-XYZ"}, "no datum transformation", "", 0},
        {{},
         "",
         "orvand: a subcommand is needed: convert, inverse, direct, distance, line, area or list\nTry `orvand "
         "--help`.\n",
         2},
        {{"project"}, "", "orvand: unknown subcommand \"project\"\nTry `orvand --help`.\n", 2},
        {{"convert", "--from", "SK42"}, "", "orvand: convert needs --from and --to\nTry `orvand convert --help`.\n", 2},
        {{"convert", "--from", "SK42", "--to", "GSK2011-TM"},
         "",
         "orvand: unknown system \"GSK2011-TM\"; did you mean GSK2011, GSK2011-GK or GSK2011-GK-CM? (see "
         "`orvand list systems`)\nTry `orvand convert --help`.\n",
         2},
        {{"convert", "--from", "SK42", "--to", "WGS84", "--method", "exact"},
         "",
         "orvand: unknown method \"exact\": rigorous or differential\nTry `orvand convert --help`.\n",
         2},
        {{"convert", "--from", "SK42", "--to", "WGS84", "--set", "gost1995"},
         "",
         "orvand: unknown set \"gost1995\": gost2001, gost2008 or pz90.11\nTry `orvand convert --help`.\n",
         2},
        {{"convert", "--from", "WGS84", "--to", "ITRF93", "--path", "1"},
         "",
         "orvand: there are only 1 paths from WGS84 to ITRF93\nTry `orvand convert --help`.\n",
         2},
        {{"distance", "--method", "rigorous"},
         "",
         "orvand: unknown distance method \"rigorous\": haversine, atan or euler\nTry `orvand distance --help`.\n",
         2},
        {{"convert", "--from", "SK42", "--to", "WGS84", "--zone", "8"},
         "",
         "orvand: a zone applies only to a projected target, not to WGS84\nTry `orvand convert --help`.\n",
         2},
        {{"convert", "--from", "SK42", "--to", "SK42-GK", "--zone", "61"},
         "",
         "orvand: the zone of SK42-GK must be 1 to 60\nTry `orvand convert --help`.\n",
         2},
        {{"convert", "--from", "SK42", "--to", "SK42-GK", "--zone", "121"},
         "",
         "orvand: --zone must be a whole number 0 to 120, not \"121\"\nTry `orvand convert --help`.\n",
         2},
        {{"convert", "--from", "WGS84", "--to", "WGS84-UTM-N"},
         "",
         "orvand: WGS84-UTM-N needs a zone: its eastings carry no zone number\nTry `orvand convert --help`.\n",
         2},
        {{"inverse", "--zone", "8"},
         "",
         "orvand: unknown option --zone for inverse\nTry `orvand inverse --help`.\n",
         2},
        {{"inverse", "-e", "24"},
         "",
         "orvand: unknown ellipsoid \"24\" (see `orvand list ellipsoids`)\nTry `orvand inverse --help`.\n",
         2},
        {{"inverse", "-e", "krasovski"},
         "",
         "orvand: unknown ellipsoid \"krasovski\"; did you mean Krasovsky, krassovsky or Krassowsky? (see `orvand list "
         "ellipsoids`)\nTry `orvand inverse --help`.\n",
         2},
        {{"convert", "--form", "SK42"},
         "",
         "orvand: unknown option --form for convert; did you mean --from or --format?\nTry `orvand convert --help`.\n",
         2},
        {{"inverse", "--precison", "3"},
         "",
         "orvand: unknown option --precison for inverse; did you mean --precision?\nTry `orvand inverse --help`.\n",
         2},
        {{"distance", "--method", "vincenty"},
         "",
         "orvand: unknown distance method \"vincenty\": haversine, atan or euler\nTry `orvand distance --help`.\n",
         2},
        {{"inverse", "-p", "13"},
         "",
         "orvand: --precision must be a whole number 0 to 12, not \"13\"\nTry `orvand inverse --help`.\n",
         2},
        {{"inverse", "-d", "."},
         "",
         "orvand: the delimiter must be , ; | or tab, not \".\"\nTry `orvand inverse --help`.\n",
         2},
        {{"inverse", "--strict=yes"}, "", "orvand: --strict takes no value\nTry `orvand inverse --help`.\n", 2},
        {{"inverse", "-o"}, "", "orvand: -o needs a value (FILE)\nTry `orvand inverse --help`.\n", 2},
        {{"inverse", "/nonexistent/a.txt", "b.txt"},
         "",
         "orvand: cannot open /nonexistent/a.txt: No such file or directory\n",
         3},
        {{"inverse", "/nonexistent/points.txt"},
         "",
         "orvand: cannot open /nonexistent/points.txt: No such file or directory\n",
         3},
    };
    // Every row is a separate process with no input.
    for (const Row &r : rows) {
        std::string shown;
        // The command line, joined with spaces, for failure messages.
        for (const std::string &a : r.args) shown += a + " ";
        const ProcessResult p = orvand_run(r.args);
        // An empty out_contains is found at position 0 in any output, so error rows check only
        // standard error and status here.
        EXPECT_NE(p.out.find(r.out_contains), std::string::npos) << shown << "\n" << p.out;
        // A refused command line must print nothing on standard output.
        if (r.status != 0) {
            EXPECT_EQ(p.out, "") << shown;
        }
        EXPECT_EQ(p.err, r.err) << shown;
        EXPECT_EQ(p.status, r.status) << shown;
    }
}

// Files, full disks, closed pipes, the locale, very long lines.
// A vector file meets the tool built with GDAL (an unreadable one is an
// error that names it) or a tool built without, which says so; text files
// keep their path either way (the other cases of this file).
TEST(OrvandCli, VectorFilesNeedGdalOrSayWhy) {
    // Converts a nonexistent GeoPackage inside a fresh directory. After the run, ls lists that
    // directory on standard output, so an output file left behind would show there. s keeps the
    // tool's status past ls and rm.
    const ProcessResult p =
        shell("d=$(mktemp -d); \"$0\" convert --to WGS84 $d/parcels.gpkg -o $d/out.gpkg; s=$?; ls $d; rm -rf $d; exit $s");
    // Exit status 3 either way: the file cannot be read, or vector files cannot be read at all.
    EXPECT_EQ(p.status, 3) << p.err;
    EXPECT_EQ(p.out, "") << "no output left behind";
    // ORVAND_HAVE_GDAL comes from the build and selects which of the two messages is expected.
    if (ORVAND_HAVE_GDAL) {
        // rfind at position 0 is a prefix test: the message must begin with this text.
        EXPECT_EQ(p.err.rfind("orvand: cannot read ", 0), 0u) << p.err;
        EXPECT_NE(p.err.find("parcels.gpkg as a vector file"), std::string::npos) << p.err;
    } else {
        EXPECT_EQ(p.err, "orvand: vector files (GeoPackage, Shapefile, GeoJSON, KML, MapInfo, DXF) are read and "
                         "written through GDAL, and this orvand was built without GDAL\n");
    }
}

TEST(OrvandCli, StreamsAndFiles) {
    const std::string moscow = moscow_gk();
    // "$0" is the tool's path, as the shell wrapper passes it.
    const std::string gk = "\"$0\" convert --from SK42 --to SK42-GK";
    struct Row {
        const char *what;
        std::string command;
        std::string out, err;
        int status;
    };
    // Writing to /dev/full must fail with ENOSPC and status 3, whether through -o or through
    // redirection. A named pipe is read once, as text. Several files with --header give one
    // header. A closed pipe after head -n 1 ends the tool quietly with status 0, read from
    // PIPESTATUS[2], the third command's status.
    const Row rows[] = {
        {"a file in, -o a file out",
         "f=$(mktemp); o=$(mktemp); echo '55.75 37.62' > $f; " + gk + " $f -o $o; s=$?; cat $o; rm -f $f $o; exit $s",
         moscow + "\n", "", 0},
        {"a full disk by -o", "echo '55.75 37.62' | " + gk + " -o /dev/full", "",
         "orvand: cannot write /dev/full: No space left on device\n", 3},
        {"a full disk by redirection", "echo '55.75 37.62' | " + gk + " > /dev/full", "",
         "orvand: cannot write standard output: No space left on device\n", 3},
        // Regression: the check whether an input is a vector file read a
        // named pipe through GDAL, and the text path then waited for data
        // that was gone.
        {"a named pipe as the input file",
         "d=$(mktemp -d); mkfifo $d/in; echo '55.75 37.62' > $d/in & " + gk + " $d/in; s=$?; rm -rf $d; exit $s",
         moscow + "\n", "", 0},
        {"--header and several files: one header",
         "f=$(mktemp); printf 'lat lon\\n55.75 37.62\\n' > $f; " + gk + " --header $f $f; s=$?; rm -f $f; exit $s",
         "x\ty\th\n" + moscow + "\n" + moscow + "\n", "", 0},
        {"--header, --columns and several files: one header",
         "f=$(mktemp); printf 'n;lat;lon\\nA;55.75;37.62\\n' > $f; " + gk +
             " -d ';' --columns 2,3 --header $f $f; s=$?; rm -f $f; exit $s",
         "n;lat;lon;h\nA;" + moscow_gk(";", 0).substr(0, moscow_gk(";", 0).rfind(';')) + ";0.0000\nA;" +
             moscow_gk(";", 0).substr(0, moscow_gk(";", 0).rfind(';')) + ";0.0000\n",
         "", 0},
        {"a long label the temporary directory refuses: exit 3, no output file left",
         "d=$(mktemp -d); { printf '55.75 37.62 '; head -c 3000000 /dev/zero | tr '\\0' a; "
         "printf '\\n55.7505 37.62\\n55.7505 37.6208\\n'; } | TMPDIR=/nonexistent \"$0\" area -o $d/out; s=$?; "
         "ls $d; rm -rf $d; exit $s",
         "", "orvand: cannot make a temporary file in /nonexistent: No such file or directory\n", 3},
        {"a closed pipe ends quietly",
         "yes '55.75 37.62' | head -n 300000 | " + gk + " | head -n 1; exit ${PIPESTATUS[2]}", moscow + "\n", "", 0},
    };
    // Each row runs in bash, with its own temporary files.
    for (const Row &r : rows) {
        const ProcessResult p = shell(r.command);
        EXPECT_EQ(p.out, r.out) << r.what;
        EXPECT_EQ(p.err, r.err) << r.what;
        EXPECT_EQ(p.status, r.status) << r.what;
    }

    // A locale with a decimal comma changes nothing.
    const ProcessResult ru = orvand_run(to_gk, "55.75 37.62\n", "ru_RU.UTF-8");
    // A locale with a decimal comma does not change the decimal points written.
    EXPECT_EQ(ru.out, moscow + "\n");

    // Lines longer than the reader's buffer (1 MiB): a 3 MiB passthrough
    // field comes through whole; coordinates that do not end within the
    // first MiB make the line fail, and the next line is read normally.
    const std::string big(3 << 20, 'a');
    // 2 MiB of blanks before the coordinates, so they begin after the first 1,048,576 bytes of the
    // line.
    const std::string blanks(2 << 20, ' ');
    const ProcessResult p = orvand_run(to_gk, "55.75 37.62 " + big + "\r\n" + blanks + "55.75 37.62\n55.75 37.62\n");
    // EXPECT_TRUE rather than EXPECT_EQ, so a failure prints the size and the first 80 bytes
    // instead of several megabytes.
    EXPECT_TRUE(p.out == moscow + "\t" + big + "\n*\t*\t*\n" + moscow + "\n")
        << p.out.size() << " bytes out, starting " << p.out.substr(0, 80);
    EXPECT_EQ(p.err, "orvand: line 2: the coordinates do not end within the first 1048576 bytes of the line\n");
    EXPECT_EQ(p.status, 1);
}

// The input is never harmed, and an output file is either the whole result
// or what it was before. Each row runs in a scratch directory holding
// same.txt (one good line) and its copy orig.txt; the rows print the exit
// status and compare the files themselves, byte for byte.
TEST(OrvandCli, TheInputIsNeverHarmed) {
    // SK-42 to WGS-84, for the rows where only the files matter.
    const std::string wgs = "\"$0\" convert --from SK42 --to WGS84";
    const std::string moscow = moscow_gk();
    struct Row {
        const char *what;
        std::string script;
        std::string out, err;
    };
    // Appended to a row's script. It prints the tool's status, then "unchanged" only when cmp
    // finds same.txt identical to its copy.
    const std::string unchanged = "; echo status $?; cmp same.txt orig.txt && echo unchanged";
    // An output that is the input through a path, a link or a redirection is refused with status
    // 2, and nothing is written. A run that stops early leaves the old output and no .out
    // temporary file. Status 143 is 128 + 15, the SIGTERM number. The kill waits until the
    // temporary file appears, up to 3000 × 0.01 s. A finished run keeps the output's mode 640 and
    // replaces a link's target, leaving the link.
    const Row rows[] = {
        {"-o naming the input", wgs + " same.txt -o same.txt" + unchanged, "status 2\nunchanged\n",
         "orvand: the output same.txt is the input same.txt (the same file): nothing was written\n"},
        {"-o naming the input through a symbolic link",
         "ln -s same.txt link.txt; " + wgs + " same.txt -o link.txt" + unchanged, "status 2\nunchanged\n",
         "orvand: the output link.txt is the input same.txt (the same file): nothing was written\n"},
        {"-o naming the input through a hard link, another spelling",
         "ln same.txt hard.txt; " + wgs + " ./hard.txt -o ../$(basename $PWD)/same.txt" + unchanged,
         "status 2\nunchanged\n", ""},
        {"standard input redirected from the output", wgs + " -o same.txt < same.txt" + unchanged,
         "status 2\nunchanged\n",
         "orvand: the output same.txt is the input standard input (the same file): nothing was written\n"},
        {"standard output appending to the input", wgs + " same.txt >> same.txt" + unchanged, "status 2\nunchanged\n",
         "orvand: standard output is the input same.txt (the same file): nothing was written\n"},
        {"--strict stopping keeps the earlier output file",
         "printf 'good\\n' > out.txt; printf '55.75 37.62\\nx 1\\n' > bad.txt; \"$0\" convert --from SK42 --to "
         "SK42-GK --strict bad.txt -o out.txt; echo status $?; cat out.txt; ls -A | grep -c '^\\.out' ",
         "status 1\ngood\n0\n", "orvand: bad.txt:2: \"x\" is not a number\n"},
        {"a missing second input: nothing is written",
         "printf 'good\\n' > out.txt; " + wgs + " same.txt none.txt -o out.txt; echo status $?; cat out.txt",
         "status 3\ngood\n", "orvand: cannot open none.txt: No such file or directory\n"},
        {"a run killed by SIGTERM: the output keeps its contents, no temporary file is left",
         "mkfifo in.fifo; printf 'good\\n' > out.txt; \"$0\" convert --from SK42 --to SK42-GK in.fifo -o out.txt & "
         "p=$!; exec 3> in.fifo; echo '55.75 37.62' >&3; i=0; until ls -A | grep -q '^\\.out\\..*\\.txt$'; do "
         "i=$((i+1)); [ $i -gt 3000 ] && break; sleep 0.01; done; kill -TERM $p; wait $p; echo status $?; "
         "exec 3>&-; cat out.txt; ls -A | grep -c '^\\.out' ",
         "status 143\ngood\n0\n", ""},
        {"a finished run replaces the output and keeps its permissions",
         "printf 'old\\n' > out.txt; chmod 640 out.txt; \"$0\" convert --from SK42 --to SK42-GK same.txt -o out.txt; "
         "echo status $?; cat out.txt; stat -c %a out.txt; ls -A | grep -c '^\\.out' ",
         "status 0\n" + moscow + "\n640\n0\n", ""},
        {"an output through a symbolic link replaces the file, the link stays",
         "printf 'old\\n' > real.txt; ln -s real.txt out.txt; \"$0\" convert --from SK42 --to SK42-GK same.txt -o "
         "out.txt; echo status $?; cat real.txt; readlink out.txt",
         "status 0\n" + moscow + "\nreal.txt\n", ""},
        {"several inputs in order, messages naming file and line, one exit status",
         "printf '55.75 37.62 a\\n' > a.txt; printf '# b\\n55.75 x b\\n55.75 37.62 b\\n' > b.txt; \"$0\" convert "
         "--from SK42 --to SK42-GK a.txt - b.txt < same.txt; echo status $?",
         moscow + "\ta\n" + moscow + "\n# b\n*\t*\t*\tb\n" + moscow + "\tb\nstatus 1\n",
         "orvand: b.txt:2: \"x\" is not a number\n"},
    };
    // Each row gets its own directory, holding only same.txt and orig.txt.
    for (const Row &r : rows) {
        // The setup is chained with && so a failed step skips the row's script. The braces group
        // the script, s keeps its last status through the cleanup, and the scratch directory is
        // removed even when the row fails.
        const ProcessResult p =
            shell("d=$(mktemp -d) && cd \"$d\" && printf '55.75 37.62\\n' > same.txt && cp same.txt orig.txt && { " +
                  r.script + "; }; s=$?; cd / && rm -rf \"$d\"; exit $s");
        EXPECT_EQ(p.out, r.out) << r.what;
        // An empty err leaves standard error unchecked. The hard-link row needs this because its
        // message names the path as spelled.
        if (!r.err.empty()) {
            EXPECT_EQ(p.err, r.err) << r.what;
        }
    }
}

// ---- Results against GeographicLib, one case per kind of path -------------

std::vector<std::vector<double>> numbers_of(const std::string &text) {
    // Each line becomes the numbers read from its start until the first text that does not parse.
    // Comments, stars and names stop it, so such a line gives an empty or short row, and "55,75"
    // reads as 55.
    std::vector<std::vector<double>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<double> row;
        double v;
        while (fields >> v) row.push_back(v);
        // Every line gets a row, even an empty one, so row indices match output lines.
        rows.push_back(row);
    }
    return rows;
}

// A geodetic point: degrees and a height in metres.
struct Geo {
    double lat, lon, h;
};

// Built once on first use. The points lie in zones 6, 7, 8 and 22 (30.34 and 33.1 both fall in
// zone 6), with heights from -20 to 2500 m.
const std::vector<Geo> &sample() {
    static const std::vector<Geo> points = {
        {55.75, 37.62, 150}, {59.93, 30.34, 10}, {43.1, 131.9, 500}, {69.0, 33.1, -20}, {51.5, 46.0, 2500},
    };
    return points;
}

// Each point written with 12 decimals of degrees and 6 of height, one point per line, as the
// tool's input.
std::string as_input(const std::vector<Geo> &points) {
    std::string text;
    for (const Geo &p : points) text += fixed(p.lat, 12) + " " + fixed(p.lon, 12) + " " + fixed(p.h, 6) + "\n";
    return text;
}

// Seven-parameter similarity transformation on geocentric coordinates, the
// rigorous form that the differential formulas linearise; rotations in
// seconds of arc turning the coordinate frame.
struct Seven {
    // Shifts in metres, rotations in arc seconds, and m as the scale difference, so -0.12e-6 is a
    // scale of 1 − 1.2e-7.
    double dx, dy, dz, wx, wy, wz, m;
};
// Applies one set to geocentric coordinates, with the rotation matrix in its small-angle form.
void helmert(const Seven &s, double &x, double &y, double &z) {
    // Arc seconds per radian, about 206264.8, to turn the rotations into radians.
    const double rho = 180 / orvand::pi * 3600;
    const double wx = s.wx / rho, wy = s.wy / rho, wz = s.wz / rho, k = 1 + s.m;
    // All three results are computed from the old x, y and z before any is stored, since each
    // formula reads all three.
    const double x2 = k * (x + wz * y - wy * z) + s.dx, y2 = k * (-wz * x + y + wx * z) + s.dy,
                 z2 = k * (wy * x - wx * y + z) + s.dz;
    x = x2, y = y2, z = z2;
}

// Published sets and ellipsoids (GOST R 51794-2001).
constexpr Seven sk42_pz90{25, -141, -80, 0, -0.35, -0.66, 0};
// The second set of the chain, PZ-90 to WGS-84.
constexpr Seven pz90_wgs84{-1.08, -0.27, -0.9, 0, 0, -0.16, -0.12e-6};
const GeographicLib::Geocentric krassovsky(6378245, 1 / 298.3);
// PZ-90's ellipsoid, on which the direct set's result is read back as geodetic coordinates.
const GeographicLib::Geocentric pz90(6378136, 1 / 298.25784);

// Geodetic on Krassovsky to geocentric, each set in the order given, then geodetic on the target
// ellipsoid. For WGS-84, the two sets run SK-42 to PZ-90, then PZ-90 to WGS-84.
Geo rigorous(const std::vector<Seven> &sets, const GeographicLib::Geocentric &to, const Geo &p) {
    double x, y, z;
    krassovsky.Forward(p.lat, p.lon, p.h, x, y, z);
    for (const Seven &s : sets) helmert(s, x, y, z);
    Geo r{};
    to.Reverse(x, y, z, r.lat, r.lon, r.h);
    return r;
}

TEST(OrvandCli, ResultsAgreeWithGeographicLib) {
    const std::string input = as_input(sample());
    // A rough metre-per-degree factor used only to turn metre tolerances into degrees.
    const double m_per_deg = 111320;  // a degree of latitude in metres, ample for a tolerance
    // A direct set (SK-42 -> PZ-90) and a chain through PZ-90 (SK-42 -> WGS-84):
    // the differential formulas stay within 15 mm horizontally and 3 mm in
    // height of the rigorous transformation (see the datum tests).
    struct DatumCase {
        const char *to;
        std::vector<Seven> sets;
        const GeographicLib::Geocentric &target;
    };
    // A single set to PZ-90, and the two-set chain to WGS-84 through PZ-90.
    const DatumCase datum_cases[] = {
        {"PZ90", {sk42_pz90}, pz90},
        {"WGS84", {sk42_pz90, pz90_wgs84}, GeographicLib::Geocentric::WGS84()},
    };
    for (const DatumCase &c : datum_cases) {
        // The differential formulas with the 2001 sets, written in shortest form so no rounding
        // adds to the difference.
        const ProcessResult r = orvand_run({"convert", "--from", "SK42", "--to", c.to, "--method", "differential",
                                            "--set", "gost2001", "-p", "shortest"},
                                           input);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = numbers_of(r.out);
        ASSERT_EQ(rows.size(), sample().size());
        // Each result is compared with the rigorous reference for the same point.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Geo want = rigorous(c.sets, c.target, sample()[i]);
            ASSERT_EQ(rows[i].size(), 3u);
            EXPECT_NEAR(rows[i][0], want.lat, 0.015 / m_per_deg) << c.to << " point " << i;
            // The longitude tolerance grows with 1 / cos(latitude): 0.015 m at 69 degrees is about
            // 3.8e-7 degree, against 1.35e-7 in latitude.
            EXPECT_NEAR(rows[i][1], want.lon, 0.015 / m_per_deg / std::cos(want.lat * orvand::deg)) << c.to;
            EXPECT_NEAR(rows[i][2], want.h, 0.003) << c.to << " point " << i;
        }
        // The rigorous method with the same sets is that transformation to
        // round-off.
        const ProcessResult exact =
            orvand_run({"convert", "--from", "SK42", "--to", c.to, "--set", "gost2001", "-p", "shortest"}, input);
        // Without --method, the rigorous transformation with the same sets must match to a
        // micrometre.
        const auto exact_rows = numbers_of(exact.out);
        ASSERT_EQ(exact_rows.size(), sample().size());
        for (std::size_t i = 0; i < exact_rows.size(); ++i) {
            const Geo want = rigorous(c.sets, c.target, sample()[i]);
            EXPECT_NEAR(exact_rows[i][0], want.lat, 1e-6 / m_per_deg) << c.to << " point " << i;
            EXPECT_NEAR(exact_rows[i][1], want.lon, 1e-6 / m_per_deg / std::cos(want.lat * orvand::deg)) << c.to;
            EXPECT_NEAR(exact_rows[i][2], want.h, 1e-6) << c.to << " point " << i;
        }
    }

    // Gauss-Kruger: the exact transverse Mercator on Krassovsky, scale 1 on
    // the central meridian, false easting 500 km plus the zone in millions.
    {
        // Converted in each point's own zone, so each is compared with the exact projection on
        // that zone's meridian.
        const ProcessResult r = orvand_run({"convert", "--from", "SK42", "--to", "SK42-GK", "-p", "shortest"}, input);
        const auto rows = numbers_of(r.out);
        const GeographicLib::TransverseMercatorExact tm(6378245, 1 / 298.3, 1);
        ASSERT_EQ(rows.size(), sample().size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Geo &p = sample()[i];
            // The zone from the longitude: 37.62 / 6 = 6.27, so zone 7; 131.9 gives zone 22.
            const int zone = static_cast<int>(p.lon / 6) + 1;
            double e, n;
            // Central meridian 6 × zone − 3, which is 39 for zone 7.
            tm.Forward(6 * zone - 3, p.lat, p.lon, e, n);
            EXPECT_NEAR(rows[i][0], n, 0.001) << "point " << i;
            // Zone 7's easting is 7,000,000 + 500,000 + e.
            EXPECT_NEAR(rows[i][1], zone * 1e6 + 500000 + e, 0.001) << "point " << i;
            // Within one datum the height passes through unchanged, so it is compared exactly.
            EXPECT_EQ(rows[i][2], p.h);
        }
    }

    // Geocentric on WGS-84.
    {
        const ProcessResult r =
            orvand_run({"convert", "--from", "WGS84", "--to", "WGS84-XYZ", "-p", "shortest"}, input);
        const auto rows = numbers_of(r.out);
        ASSERT_EQ(rows.size(), sample().size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            double x, y, z;
            // Each sample point on WGS-84, converted to geocentric X, Y, Z for reference.
            GeographicLib::Geocentric::WGS84().Forward(sample()[i].lat, sample()[i].lon, sample()[i].h, x, y, z);
            EXPECT_NEAR(rows[i][0], x, 0.001);
            EXPECT_NEAR(rows[i][1], y, 0.001);
            EXPECT_NEAR(rows[i][2], z, 0.001);
        }
    }

    // Vincenty's inverse against the exact geodesic on WGS-84: 0.1 mm; the
    // azimuths come from a single correction pass, within 4e-4 degree for
    // lines up to 10000 km (see the Vincenty tests).
    {
        // Four inverse problems, one for each pair of neighbouring sample points.
        std::string pairs;
        for (std::size_t i = 0; i + 1 < sample().size(); ++i)
            pairs += fixed(sample()[i].lat, 9) + " " + fixed(sample()[i].lon, 9) + " " + fixed(sample()[i + 1].lat, 9) +
                     " " + fixed(sample()[i + 1].lon, 9) + "\n";
        // Vincenty's method, on WGS-84 by default and on GSK-2011's
        // ellipsoid by the name that `list systems` shows (which -e once
        // refused).
        const GeographicLib::Geodesic gsk2011(6378136.5, 1 / 298.2564151);
        // Each run is paired with the geodesic it is checked against; GSK2011 is named as `list
        // systems` shows it.
        const std::pair<std::vector<std::string>, const GeographicLib::Geodesic *> runs[] = {
            {{"inverse", "-p", "shortest", "--method", "vincenty"}, &GeographicLib::Geodesic::WGS84()},
            {{"inverse", "-p", "shortest", "--method", "vincenty", "-e", "GSK2011"}, &gsk2011},
        };
        for (const auto &[args, geodesic] : runs) {
            const ProcessResult r = orvand_run(args, pairs);
            const auto rows = numbers_of(r.out);
            // One result line for each pair.
            ASSERT_EQ(rows.size(), sample().size() - 1) << r.err;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                double s12, azi1, azi2;
                geodesic->Inverse(sample()[i].lat, sample()[i].lon, sample()[i + 1].lat, sample()[i + 1].lon, s12,
                                  azi1, azi2);
                EXPECT_NEAR(rows[i][0], s12, 1e-4) << args.back();
                // Azimuths are compared modulo 360, so 359.9999 and -0.0001 count as equal.
                EXPECT_NEAR(std::remainder(rows[i][1] - azi1, 360.0), 0, 4e-4);
                // The tool's third field is the back azimuth at the second point, which is
                // GeographicLib's forward azimuth there plus 180: an azi2 of 10 degrees is 190.
                EXPECT_NEAR(std::remainder(rows[i][2] - (azi2 + 180), 360.0), 0, 4e-4);
            }
        }
    }
}

// The tool writes what the catalogue computes, bit for bit (-p shortest reads
// back as the same binary64): the rigorous conversions to and from the new
// systems by default (their agreement with PROJ is checked on the catalogue),
// and with --method differential --set gost2001 what the exports give.
// --verbose names the method and path once on standard error.
TEST(OrvandCli, ConvertGivesTheCataloguesAndTheExportsResults) {
    const std::string input = as_input(sample());
    // Each row carries the tool's options and the same choice in the catalogue's terms.
    struct Row {
        const char *from, *to;
        std::vector<std::string> options;
        catalogue::ConversionOptions catalogue;
    };
    // --method differential --set gost2001, expressed as catalogue options.
    catalogue::ConversionOptions differential_2001;
    differential_2001.method = catalogue::Method::differential;
    differential_2001.edition = "gost2001";
    // --path 1 picks the second path, the one after the default.
    catalogue::ConversionOptions second_path;
    second_path.path = 1;
    // The rows pass through the newer frames and a geocentric target. They use the default path,
    // the second path, and the differential method on the 2001 sets.
    const Row rows[] = {
        {"SK42", "PZ90.11", {}, {}},
        {"GSK2011", "WGS84", {}, {}},
        {"SK42", "PZ90.11", {"--path", "1"}, second_path},
        {"SK42", "ITRF2008-XYZ", {}, {}},
        {"SK42", "WGS84", {"--method", "differential", "--set", "gost2001"}, differential_2001},
    };
    for (const Row &r : rows) {
        std::vector<std::string> args = {"convert", "--from", r.from, "--to", r.to, "-p", "shortest"};
        args.insert(args.end(), r.options.begin(), r.options.end());
        const ProcessResult p = orvand_run(args, input);
        ASSERT_EQ(p.status, 0) << p.err;
        // The catalogue's conversion with the same choices gives the reference.
        const catalogue::Conversion c(*catalogue::find_system(r.from), *catalogue::find_system(r.to), r.catalogue);
        const auto got = numbers_of(p.out);
        ASSERT_EQ(got.size(), sample().size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            const catalogue::Triple want = c.apply({sample()[i].lat, sample()[i].lon, sample()[i].h});
            // Exact equality holds because -p shortest writes each value so that it reads back as
            // the same binary64.
            EXPECT_EQ(got[i][0], want.a) << r.from << " -> " << r.to << " point " << i;
            EXPECT_EQ(got[i][1], want.b) << r.from << " -> " << r.to << " point " << i;
            EXPECT_EQ(got[i][2], want.c) << r.from << " -> " << r.to << " point " << i;
        }
    }
    // The exports themselves.
    const ProcessResult p = orvand_run({"convert", "--from", "SK42", "--to", "WGS84", "--method", "differential",
                                        "--set", "gost2001", "-p", "shortest"},
                                       input);
    const auto got = numbers_of(p.out);
    ASSERT_EQ(got.size(), sample().size());
    // The differential 2001 path must equal the library's SK42_to_WGS84 functions bit for bit as
    // well.
    for (std::size_t i = 0; i < got.size(); ++i) {
        const Geo &g = sample()[i];
        EXPECT_EQ(got[i][0], SK42_to_WGS84_latitude(g.lat, g.lon, g.h)) << i;
        EXPECT_EQ(got[i][1], SK42_to_WGS84_longitude(g.lat, g.lon, g.h)) << i;
        EXPECT_EQ(got[i][2], SK42_to_WGS84_height(g.lat, g.lon, g.h)) << i;
    }

    // -v names the conversion's method and each step of its path on standard error.
    const ProcessResult verbose = orvand_run({"convert", "--from", "GSK2011", "--to", "WGS84", "-v"}, input);
    EXPECT_EQ(verbose.err,
              "orvand: GSK2011 to WGS84, rigorous, path 0: GSK2011 -> PZ90.11 [MTD-Rus 2014, GSK-2011 -> PZ-90.11; "
              "EPSG 7705, 0.03 m] -> PZ90.02 [reverse of MTD-Rus 2014, PZ-90.02 -> PZ-90.11; EPSG 7703, 0.07 m] -> "
              "WGS84 [reverse of MTD-Rus 2014, WGS 84 (G1150) -> PZ-90.02; EPSG 7961, 0.17 m]\n"
              "orvand: heights: ellipsoidal, changed with the datum (--height keep keeps them)\n");
    // Verbose output is a note, not a failure.
    EXPECT_EQ(verbose.status, 0);
}

// There and back through the tool, reading its own output: in the default
// format, in shortest form and in degrees, minutes and seconds. The bounds
// are those of the steps (differential formulas forward and back 17 mm,
// geocentric iteration 3 mm, Gauss-Kruger series 0.23 mm) plus the
// written precision.
TEST(OrvandCli, RoundTripsThroughTheTool) {
    // The tolerance is in metres, a bound on the 3D distance between the start and the round-trip
    // result.
    struct Trip {
        const char *from, *to;
        std::vector<std::string> options;
        double tolerance_m;
    };
    // The bounds follow the steps. A Gauss-Kruger round trip stays under 0.4 mm. DMS through SK-42
    // stays under 25 mm. Geocentric stays under 4 mm. A grid through PZ-90 geocentric stays under
    // 30 mm.
    const Trip trips[] = {
        {"SK42", "SK42-GK", {}, 0.0004},
        {"SK42", "SK42-GK", {"-p", "shortest"}, 0.0003},
        {"WGS84", "SK42", {"--dms"}, 0.025},
        {"WGS84", "WGS84-XYZ", {}, 0.004},
        {"SK42-GK", "PZ90-XYZ", {"-p", "shortest"}, 0.030},
    };
    for (const Trip &t : trips) {
        // The sample written in the source system by the tool itself.
        const ProcessResult start =
            orvand_run({"convert", "--from", "SK42", "--to", t.from, "-p", "shortest"}, as_input(sample()));
        // Only the trip out takes the row's options; the trip back is always written in shortest
        // form.
        std::vector<std::string> there = {"convert", "--from", t.from, "--to", t.to};
        std::vector<std::string> back = {"convert", "--from", t.to, "--to", t.from, "-p", "shortest"};
        there.insert(there.end(), t.options.begin(), t.options.end());
        // The middle run reads the tool's own output for the source system, and the last run reads
        // the middle one's.
        const ProcessResult mid = orvand_run(there, start.out);
        const ProcessResult end = orvand_run(back, mid.out);
        // Both runs' standard errors are shown, since a failure may start in either.
        ASSERT_EQ(end.status, 0) << t.from << " -> " << t.to << ": " << mid.err << end.err;
        const auto a = numbers_of(start.out), b = numbers_of(end.out);
        ASSERT_EQ(a.size(), b.size());
        // Only geodetic sources hold degrees; grid and geocentric sources hold metres.
        const bool degrees = std::string(t.from) == "SK42" || std::string(t.from) == "WGS84";
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Degrees become metres: 111320 m per degree of latitude, and that times cos(latitude)
            // per degree of longitude.
            const double k = degrees ? 111320 : 1;
            const double k_lon = degrees ? 111320 * std::cos(a[i][0] * orvand::deg) : 1;
            // The three-argument std::hypot gives the 3D distance between the start and the
            // round-trip result.
            const double d = std::hypot((a[i][0] - b[i][0]) * k, (a[i][1] - b[i][1]) * k_lon, a[i][2] - b[i][2]);
            EXPECT_LE(d, t.tolerance_m) << t.from << " -> " << t.to << " -> " << t.from << ", point " << i;
        }
    }
}

// ---- Karney's geodesics through the tool ------------------------------------

// GeographicLib's azimuth (-180, 180] as the tool writes it, in [0, 360).
double azimuth_360(double azi) { return azi < 0 ? azi + 360 : azi + 0.0; }

// %.17g gives 17 significant digits, enough to read back as the same binary64: shortest(0.1) is
// "0.10000000000000001".
std::string shortest(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// The faults the issue reported, as a user meets them, with the right
// answers from GeographicLib computed here.
TEST(OrvandCli, GeodesicFaultsOfVincentyAreGone) {
    // GeographicLib's geodesic on WGS-84 gives the expected answers.
    const GeographicLib::Geodesic &g = GeographicLib::Geodesic::WGS84();
    // Builds an expected inverse line, with both azimuths moved into [0, 360) as the tool writes
    // them.
    const auto inverse_line = [&g](double lat1, double lon1, double lat2, double lon2) {
        double s12, azi1, azi2;
        g.Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
        return m4(s12) + "\t" + deg9(azimuth_360(azi1)) + "\t" + deg9(azimuth_360(azi2)) + "\n";
    };
    // The default method must solve each pair. 41:19S is -(41 + 19/60) degrees and 5:30W is -5.5.
    // The equatorial pair 179.5 degrees apart and the nearly antipodal pair give finite distances
    // and azimuths.
    run_table({
        // Vincenty's single pass gave 172.509236905 with exit status 0.
        {"GeodSolve's example: azimuth 160.391376, not 172.5",
         {"inverse"},
         "41:19S 174:49E 40:58N 5:30W\n",
         inverse_line(-(41 + 19.0 / 60), 174 + 49.0 / 60, 40 + 58.0 / 60, -5.5),
         "",
         0},
        // Vincenty wrote "nan 270.000000000 90.000000000".
        {"equatorial, 179.5 apart: 55.9665 and 124.0335",
         {"inverse"},
         "0 0 0 179.5\n",
         inverse_line(0, 0, 0, 179.5),
         "",
         0},
        // Vincenty's iteration never settles on this pair.
        {"nearly antipodal: a result", {"inverse"}, "0 0 0.5 179.7\n", inverse_line(0, 0, 0.5, 179.7), "", 0},
    });
}

// The hard cases through the tool, against GeographicLib: distance 15 nm,
// azimuths 1e-12 degree (-p shortest writes each binary64 exactly).
TEST(OrvandCli, GeodesicHardCasesAgreeWithGeographicLib) {
    // Hard inverse cases: antipodal and nearly antipodal pairs, the poles, meridional and
    // equatorial lines, lengths near zero and a long intercontinental line.
    const double cases[][4] = {
        {0, 0, 0, 180},
        {0, 0, 0, 179.5},
        {0.5, 0, -0.5, 179.7},
        {30, 0, -30, 179.9},
        {0.07476, 0, -0.07476, 180},
        {89.99, 0, -89.99, 179.99},
        {-45, 0, 45, 179.98},
        {0.0001, 0, -0.0001, 179.9999},
        {20.001, 0, 20.001, 0},
        {90, 0, 90, 50},
        {90, 0, -90, 0},
        {-90, 0, 90, 180},
        {10, 20, 50, 20},
        {80, 20, 70, -160},
        {0, 0, 0, 90},
        {55.75, 37.62, 55.75036, 37.6201},
        {55.75, 37.62, 55.750000000005, 37.620000000005},
        {0, 0, 0, 1e-11},
        {40, 0, 40, 180},
        {36.493349428792, 0, 36.49334942879201, 0.0000008},
        {-41.316666666666667, 174.81666666666667, 40.966666666666667, -5.5},
    };
    for (const char *ellipsoid : {"wgs84", "krassovsky"}) {
        const bool wgs = std::string(ellipsoid) == "wgs84";
        // Each ellipsoid gets its own geodesic for the reference.
        const GeographicLib::Geodesic g =
            wgs ? GeographicLib::Geodesic::WGS84() : GeographicLib::Geodesic(6378245, 1 / 298.3);
        std::string input;
        // Inputs are written with shortest() so the tool reads exactly the doubles GeographicLib
        // gets.
        for (const auto &c : cases)
            input += shortest(c[0]) + " " + shortest(c[1]) + " " + shortest(c[2]) + " " + shortest(c[3]) + "\n";
        // Output in shortest form so each result reads back exactly and only the method's error
        // remains.
        const ProcessResult r = orvand_run({"inverse", "-p", "shortest", "-e", ellipsoid}, input);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = numbers_of(r.out);
        // One output line per case, none dropped.
        ASSERT_EQ(rows.size(), std::size(cases));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto &c = cases[i];
            double s12, azi1, azi2;
            g.Inverse(c[0], c[1], c[2], c[3], s12, azi1, azi2);
            SCOPED_TRACE(std::string(ellipsoid) + " case " + std::to_string(i));
            ASSERT_EQ(rows[i].size(), 3u);
            // 15e-9 m is 15 nanometres.
            EXPECT_NEAR(rows[i][0], s12, 15e-9);
            // 1e-12 degree, compared modulo 360.
            EXPECT_NEAR(std::remainder(rows[i][1] - azi1, 360.0), 0, 1e-12);
            EXPECT_NEAR(std::remainder(rows[i][2] - azi2, 360.0), 0, 1e-12);
            // The tool writes the first azimuth in [0, 360), while GeographicLib's lies in (-180,
            // 180].
            EXPECT_GE(rows[i][1], 0);
            EXPECT_LT(rows[i][1], 360);
        }
        // The direct problem from each case's start along GeographicLib's
        // azimuth and distance lands where GeographicLib's does.
        std::string direct_input;
        std::vector<std::array<double, 3>> want;
        // The direct problem starts from each case's first point, with the azimuth and distance
        // from GeographicLib's own inverse, so both sides solve the same problem.
        for (const auto &c : cases) {
            double s12, azi1, azi2, lat2, lon2, a2;
            g.Inverse(c[0], c[1], c[2], c[3], s12, azi1, azi2);
            // The last argument receives the azimuth at the end point.
            g.Direct(c[0], c[1], azi1, s12, lat2, lon2, a2);
            direct_input += shortest(c[0]) + " " + shortest(c[1]) + " " + shortest(azi1) + " " + shortest(s12) + "\n";
            want.push_back({lat2, lon2, a2});
        }
        const ProcessResult d = orvand_run({"direct", "-p", "shortest", "-e", ellipsoid}, direct_input);
        ASSERT_EQ(d.status, 0) << d.err;
        const auto drows = numbers_of(d.out);
        ASSERT_EQ(drows.size(), want.size());
        for (std::size_t i = 0; i < drows.size(); ++i) {
            SCOPED_TRACE(std::string(ellipsoid) + " direct case " + std::to_string(i));
            EXPECT_NEAR(drows[i][0], want[i][0], 1.5e-13);  // 15 nm of latitude
            // Closer than 0.1 degree to a pole, longitude and azimuth change steeply with tiny
            // moves in position, so only latitude is compared there.
            if (std::fabs(want[i][0]) < 89.9) {
                EXPECT_NEAR(std::remainder(drows[i][1] - want[i][1], 360.0), 0, 1e-12);
                EXPECT_NEAR(std::remainder(drows[i][2] - want[i][2], 360.0), 0, 1e-12);
            }
            // The end point's longitude must come out within [-180, 180].
            EXPECT_LE(drows[i][1], 180);
            EXPECT_GE(drows[i][1], -180);
        }
    }
}

TEST(OrvandCli, LineWritesWaypoints) {
    // The geodesic from the Moscow point to 43.12, 131.9, from which every expected waypoint is
    // taken.
    const GeographicLib::GeodesicLine l = GeographicLib::Geodesic::WGS84().InverseLine(55.75, 37.62, 43.12, 131.9);
    // One expected waypoint line: latitude, longitude, azimuth in [0, 360) and the distance along
    // the line, tab-separated.
    const auto waypoint = [&l](double s) {
        double lat, lon, azi;
        l.Position(s, lat, lon, azi);
        return deg9(lat) + "\t" + deg9(lon) + "\t" + deg9(azimuth_360(azi)) + "\t" + m4(s);
    };
    // The line's full length, where the last waypoint lies.
    const double s13 = l.Distance();
    // Changes the waypoint's tabs to semicolons for the rows that use -d ;.
    const auto semicolons = [](std::string t) {
        std::replace(t.begin(), t.end(), '\t', ';');
        return t;
    };
    // --count 3 gives the ends and the midpoint, each followed by the line's other fields, even
    // when those exceed 1 MiB. --step 2500 km gives 0, 2,500 km and 5,000 km, then the end. The
    // expected rows thus show a line between 5,000 and 7,500 km long. A bad line gives one row of
    // stars, not one per waypoint.
    run_table({
        {"--count 3: both ends and the middle, further fields on each",
         {"line", "--count", "3"},
         "55.75 37.62 43.12 131.9 Moscow-Vladivostok\n",
         waypoint(0) + "\tMoscow-Vladivostok\n" + waypoint(s13 / 2) + "\tMoscow-Vladivostok\n" + waypoint(s13) +
             "\tMoscow-Vladivostok\n",
         "",
         0},
        {"--step: every 2500 km, then the end",
         {"line", "--step", "2500000"},
         "# route\n55.75 37.62 43.12 131.9\n",
         "# route\n" + waypoint(0) + "\n" + waypoint(2.5e6) + "\n" + waypoint(5e6) + "\n" + waypoint(s13) + "\n",
         "",
         0},
        {"further fields over 1 MiB come whole after every row",
         {"line", "--count", "3"},
         "55.75 37.62 43.12 131.9 " + std::string(3 << 20, 'b') + "\n55.75 37.62 43.12 131.9 c\n",
         waypoint(0) + "\t" + std::string(3 << 20, 'b') + "\n" + waypoint(s13 / 2) + "\t" + std::string(3 << 20, 'b') +
             "\n" + waypoint(s13) + "\t" + std::string(3 << 20, 'b') + "\n" + waypoint(0) + "\tc\n" +
             waypoint(s13 / 2) + "\tc\n" + waypoint(s13) + "\tc\n",
         "",
         0},
        // The reader options every subcommand takes.
        {"--header: the waypoints' names in place of the points' names",
         {"line", "--count", "3", "--header"},
         "lat1 lon1 lat2 lon2 name\n55.75 37.62 43.12 131.9 M-V\n",
         "lat\tlon\tazi\ts\tname\n" + waypoint(0) + "\tM-V\n" + waypoint(s13 / 2) + "\tM-V\n" + waypoint(s13) +
             "\tM-V\n",
         "",
         0},
        {"--columns: each waypoint in place of the points, the other fields where they are",
         {"line", "--count", "3", "-d", ";", "--columns", "2,3,4,5"},
         "M-V;55.75;37.62;43.12;131.9;x\n",
         "M-V;" + semicolons(waypoint(0)) + ";x\nM-V;" + semicolons(waypoint(s13 / 2)) + ";x\nM-V;" +
             semicolons(waypoint(s13)) + ";x\n",
         "",
         0},
        {"--columns: further fields over 1 MiB come whole after every row",
         {"line", "--count", "3", "-d", ";", "--columns", "1,2,3,4"},
         "55.75;37.62;43.12;131.9;" + std::string(3 << 20, 'b') + "\n55.75;37.62;43.12;131.9;c\n",
         semicolons(waypoint(0)) + ";" + std::string(3 << 20, 'b') + "\n" + semicolons(waypoint(s13 / 2)) + ";" +
             std::string(3 << 20, 'b') + "\n" + semicolons(waypoint(s13)) + ";" + std::string(3 << 20, 'b') + "\n" +
             semicolons(waypoint(0)) + ";c\n" + semicolons(waypoint(s13 / 2)) + ";c\n" + semicolons(waypoint(s13)) +
             ";c\n",
         "",
         0},
        {"--decimal ,: commas read and written",
         {"line", "--count", "3", "-d", ";", "--decimal", ","},
         "55,75;37,62;43,12;131,9;M-V\n",
         comma(semicolons(waypoint(0))) + ";M-V\n" + comma(semicolons(waypoint(s13 / 2))) + ";M-V\n" +
             comma(semicolons(waypoint(s13))) + ";M-V\n",
         "",
         0},
        {"a bad line gives stars once",
         {"line", "-n", "5"},
         "55.75 x 43.12 131.9 a\n",
         "*\t*\t*\t*\ta\n",
         "orvand: line 1: \"x\" is not a number\n",
         1},
        {"neither --count nor --step",
         {"line"},
         "",
         "",
         "orvand: line needs either --count N or --step METRES\nTry `orvand line --help`.\n",
         2},
        {"an unknown geodesic method",
         {"inverse", "--method", "andoyer"},
         "",
         "",
         "orvand: unknown geodesic method \"andoyer\": karney or vincenty\nTry `orvand inverse --help`.\n",
         2},
    });
}

TEST(OrvandCli, AreaOfPolygonsAgreesWithPlanimeter) {
    const GeographicLib::Geodesic &g = GeographicLib::Geodesic::WGS84();
    // The expected polygon line: vertex count, perimeter and area, from GeographicLib's planimeter
    // on WGS-84.
    const auto planimeter = [&g](const std::vector<std::array<double, 2>> &vertices) {
        GeographicLib::PolygonArea p(g);
        for (const auto &v : vertices) p.AddPoint(v[0], v[1]);
        double perimeter, area;
        // With reverse false and sign true, a clockwise ring gets a negative area, so the tool
        // must keep the sign of a ring's direction.
        const unsigned n = p.Compute(false, true, perimeter, area);
        return std::to_string(n) + "\t" + m4(perimeter) + "\t" + m4(area);
    };
    // About 10 m by 10 m: 0.00009 degree of latitude is 10.0 m, and 0.00016 degree of longitude at
    // 55.75 degrees is 0.00016 × 62,650 = 10.0 m.
    const std::vector<std::array<double, 2>> parcel = {
        {55.75, 37.62}, {55.75, 37.62016}, {55.75009, 37.62016}, {55.75009, 37.62}};
    // Going north, then east, then back is a clockwise ring.
    const std::vector<std::array<double, 2>> clockwise = {{10, 10}, {11, 10}, {11, 11}};
    // A ring at latitude 80 around the North Pole, with longitudes written past 180.
    const std::vector<std::array<double, 2>> arctic = {{80, 0}, {80, 90}, {80, 180}, {80, 270}};
    // Lines longer than the reader's buffer (1 MiB), and labels longer than
    // what the tool keeps in memory.
    const std::string big(3 << 20, 'a'), blanks(2 << 20, ' ');
    // Changes tabs to semicolons for the rows read and written with -d ;.
    const auto semicolons = [](std::string t) {
        std::replace(t.begin(), t.end(), '\t', ';');
        return t;
    };
    // The parcel's last three vertices, after the first vertex line that carries the label.
    const std::string parcel_rest = "55.75 37.62016\n55.75009 37.62016\n55.75009 37.62\n";
    // A polygon ends at a blank line, a row of empty fields, or the end of the input. Its result
    // line takes the first vertex line's other fields, and the blank or empty row passes through
    // after it. A bad vertex gives one row of stars for its polygon, and the next polygon is still
    // computed. With --columns and --header, a polygon whose vertex line is too short fails with
    // the column it needed.
    run_table({
        {"a first vertex line over 1 MiB: its whole label, the vertices read right",
         {"area"},
         "55.75 37.62 " + big + "\n" + parcel_rest + "\n10 10 b\n11 10\n11 11\n",
         planimeter(parcel) + "\t" + big + "\n\n" + planimeter(clockwise) + "\tb\n",
         "",
         0},
        {"a later vertex line over 1 MiB",
         {"area"},
         "55.75 37.62 p\n55.75 37.62016 " + big + "\n55.75009 37.62016\n55.75009 37.62\n",
         planimeter(parcel) + "\tp\n",
         "",
         0},
        {"a vertex whose coordinates do not end within the first MiB",
         {"area"},
         "55.75 37.62\n" + blanks + "55.75 37.62016\n55.75009 37.62016\n",
         "*\t*\t*\n",
         "orvand: line 2: the coordinates do not end within the first 1048576 bytes of the line\n",
         1},
        {"decimal commas, and Windows-1251 named in UTF-8; results in commas",
         {"area", "--encoding", "cp1251"},
         "55,75 37,62 p\n55,75 37,62016\n55,75009 37,62016\n55,75009 37,62\n\n10 \xC2\n11 10\n11 11\n",
         comma(planimeter(parcel)) + "\tp\n\n*\t*\t*\n",
         "orvand: line 6: \"\xD0\x92\" is not a number\n",
         1},
        {"rows of empty fields end a polygon and pass through",
         {"area", "-d", ";"},
         "55.75;37.62;p\n55.75;37.62016\n55.75009;37.62016\n55.75009;37.62\n;;;\n10;10\n11;10\n11;11\n;;\n",
         semicolons(planimeter(parcel)) + ";p\n;;;\n" + semicolons(planimeter(clockwise)) + "\n;;\n",
         "",
         0},
        {"CR line ends: polygons apart, written back with CR",
         {"area"},
         "55.75 37.62 p\r55.75 37.62016\r55.75009 37.62016\r55.75009 37.62\r\r10 10\r11 10\r11 11\r",
         planimeter(parcel) + "\tp\r\r" + planimeter(clockwise) + "\r",
         "",
         0},
        {"polygons ended by blank lines and by the end; name of the first vertex passes through",
         {"area"},
         "# parcel 7\n55.75 37.62 parcel-7\n55.75 37.62016\n55.75009 37.62016\n55.75009 37.62\n\n"
         "10 10\n11 10\n11 11\n\n80 0 arctic\n80 90\n80 180\n80 270\n",
         "# parcel 7\n" + planimeter(parcel) + "\tparcel-7\n\n" + planimeter(clockwise) + "\n\n" + planimeter(arctic) +
             "\tarctic\n",
         "",
         0},
        // The reader options every subcommand takes.
        {"--header: the results' names in place of the coordinates' names",
         {"area", "-d", ";", "--header"},
         "lat;lon;name\n55.75;37.62;p\n55.75;37.62016\n55.75009;37.62016\n55.75009;37.62\n",
         "vertices;perimeter;area;name\n" + semicolons(planimeter(parcel)) + ";p\n",
         "",
         0},
        {"--columns: the vertices where they are named, the other fields of the first vertex line after the results",
         {"area", "-d", ";", "--columns", "3,2", "--header"},
         "name;lon;lat;id\np;37.62;55.75;7\n;37.62016;55.75;8\n;37.62016;55.75009\n;37.62;55.75009\n\n"
         "q;10;10\n;10\n",
         "vertices;perimeter;area;name;id\n" + semicolons(planimeter(parcel)) + ";p;7\n\n*;*;*;q\n",
         "orvand: line 8: too few fields: column 3 needed\n",
         1},
        {"--angle-fields 2: degrees and minutes in fields of their own",
         {"area", "--angle-fields", "2"},
         "55 45 37 30 p\n55 45 37 45\n56 15 37 45\n",
         planimeter({{55.75, 37.5}, {55.75, 37.75}, {56.25, 37.75}}) + "\tp\n",
         "",
         0},
        {"--columns names one field for two coordinates",
         {"area", "--columns", "2"},
         "",
         "",
         "orvand: --columns names 1 field, not 2 (one for each coordinate)\nTry `orvand area --help`.\n",
         2},
        {"a bad vertex: stars for its polygon, the next polygon computed",
         {"area"},
         "10 10 a\n1O 11\n11 11\n\n10 10\n11 10\n11 11\n",
         "*\t*\t*\ta\n\n" + planimeter(clockwise) + "\n",
         "orvand: line 2: \"1O\" is not a number\n",
         1},
    });
}

}  // namespace
