// PROJ strings and systems-file entries read into definitions: one table of
// keys that are taken (with the values they must give) and one of keys and
// values that must be refused with a message naming them.

#include "catalogue/definition.h"
#include "catalogue/tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

namespace catalogue = orvand::catalogue;
using orvand::Convention;
using catalogue::DefinitionKind;
using catalogue::DefinitionSyntax;

// A PROJ string used twice: as the first row of the accepted table, and parsed on its own after
// the loop so its seven towgs84 values can be checked one by one. Seven values make the shift
// present with the position-vector convention.
constexpr const char *msk50_1 =
    "+proj=tmerc +lat_0=0 +lon_0=38.48333333333 +k=1 +x_0=2250000 +y_0=-5712900.566 +ellps=krass "
    "+towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22 +units=m +no_defs";

// Each row is parsed with its own syntax against the catalogue's datums and every field it names
// is compared. A throw from any row fails the test.
TEST(Definition, KeysOfTheSubsetGiveTheirValues) {
    struct Row {
        const char *text;
        DefinitionSyntax syntax;
        DefinitionKind kind;
        // rf is checked as 1 / f. A sphere has f exactly 0, so rf 0 selects an exact comparison of
        // f instead of an infinite inverse.
        double a, rf;  // rf 0: a sphere
        // Compared through value_or(-1), so -1 here matches a definition whose ellipsoid matched
        // no catalogue row.
        int row;       // catalogue ellipsoid row, -1 for none
        double lat0, lon0, k0, x0, y0;
        // The loop tests only whether a shift is present (shift != 0), so 3 and 7 both simply mean
        // "present".
        int shift;  // 0 none, 3 or 7 values
        Convention convention;
        // Compared to d.datum as a string, so "" expects the definition to carry no datum name.
        const char *datum;  // catalogue datum, "" for none
        // Handed to SCOPED_TRACE, so a failure names the row that caused it.
        const char *why;
    };
    // Short aliases keep each row to about two lines.
    constexpr auto pv = Convention::position_vector;
    constexpr auto cf = Convention::coordinate_frame;
    constexpr auto tm = DefinitionKind::transverse_mercator;
    constexpr auto geo = DefinitionKind::geographic;
    constexpr auto xyz = DefinitionKind::geocentric;
    constexpr auto proj = DefinitionSyntax::proj_string;
    constexpr auto file = DefinitionSyntax::systems_file;
    // UTM rows derive the central meridian as 6 * zone - 183: zone 37 gives 39 and zone 19 gives
    // -69. The clrk66 row expects rf 294.978698213898, not the 294.9786982 of the published Clarke
    // 1866 row, so no row matches and -1 is expected.
    const Row rows[] = {
        {msk50_1, proj, tm, 6378245, 298.3, 17, 0, 38.48333333333, 1, 2250000, -5712900.566, 7, pv, "",
         "MSK-50 zone 2 as users write it"},
        {"proj=tmerc ellps=bessel lon_0=37.5 k_0=0.9999 x_0=12 y_0=-34 lat_0=55.66", proj, tm, 6377397.155,
         299.1528128, 2, 55.66, 37.5, 0.9999, 12, -34, 0, pv, "", "without '+', k_0, the Bessel row"},
        {"+proj=etmerc +a=6378136.5 +rf=298.2564151 +lon_0=39", proj, tm, 6378136.5, 298.2564151, 24, 0, 39, 1, 0, 0,
         0, pv, "", "etmerc, a and rf matching GSK-2011's own ellipsoid"},
        {"+proj=utm +zone=37 +ellps=WGS84 +towgs84=0,0,0", proj, tm, 6378137, 298.257223563, 22, 0, 39, 0.9996,
         500000, 0, 3, pv, "", "UTM north: zone 37 on 39 E, three values"},
        {"+proj=utm +zone=19 +south +datum=WGS84 +type=crs", proj, tm, 6378137, 298.257223563, 22, 0, -69, 0.9996,
         500000, 10000000, 0, pv, "WGS84", "UTM south: 10,000 km false northing; datum=WGS84"},
        {"+proj=longlat +ellps=clrk66 +no_defs", proj, geo, 6378206.4, 294.978698213898, -1, 0, 0, 1, 0, 0, 0, pv,
         "", "Clarke 1866 by b: no row of the same doubles"},
        {"+proj=latlong +a=6378137 +f=0.0033528106647474805", proj, geo, 6378137, 298.257223563, 22, 0, 0, 1, 0, 0,
         0, pv, "", "a and f"},
        {"+proj=geocent +a=6371000", proj, xyz, 6371000, 0, -1, 0, 0, 1, 0, 0, 0, pv, "", "a alone: a sphere"},
        {"+proj=geocent +a=6378245 +b=6356863.018773047", proj, xyz, 6378245, 298.3, -1, 0, 0, 1, 0, 0, 0, pv, "",
         "a and b"},
        {"proj=tmerc lon_0=37.5 x_0=1250000 datum=SK42", file, tm, 6378245, 298.3, 17, 0, 37.5, 1, 1250000, 0, 0, pv,
         "SK42", "file: a catalogue datum brings its ellipsoid"},
        {"+proj=tmerc +lon_0=37 +ellps=krass +datum=SK42", proj, tm, 6378245, 298.3, 17, 0, 37, 1, 0, 0, 0, pv,
         "SK42", "a PROJ string's +datum= names a catalogue datum as a file's datum= does"},
        {"proj=tmerc ellps=krass coordinate_frame=25,-141,-78.5,0,-0.35,-0.736,0", file, tm, 6378245, 298.3, 17, 0, 0,
         1, 0, 0, 7, cf, "", "file: a coordinate-frame set"},
        {"proj=tmerc ellps=krass position_vector=1,2,3,0.1,0.2,0.3,0.5 to=PZ90.11", file, tm, 6378245, 298.3, 17, 0,
         0, 1, 0, 0, 7, pv, "", "file: a position-vector set to another catalogue datum"},
    };
    // Every row is checked even after an earlier EXPECT fails. Only the ASSERT below stops the
    // test.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        const catalogue::Definition d =
            catalogue::parse_definition(row.text, row.syntax, catalogue::catalogue_datums());
        EXPECT_EQ(d.kind, row.kind);
        EXPECT_EQ(d.ellipsoid.a, row.a);
        if (row.rf == 0) {
            EXPECT_EQ(d.ellipsoid.f, 0);
        } else {
            // A tolerance of 1e-8 lets an ellipsoid given by b or f match, since 1 / f after a
            // round trip need not equal rf bit for bit.
            EXPECT_NEAR(1 / d.ellipsoid.f, row.rf, 1e-8);
        }
        // Rows with no catalogue ellipsoid hold an empty optional. value_or maps that to -1 so
        // both cases compare in one line.
        EXPECT_EQ(d.ellipsoid.row.value_or(-1), row.row);
        EXPECT_EQ(d.lat0, row.lat0);
        EXPECT_EQ(d.lon0, row.lon0);
        EXPECT_EQ(d.k0, row.k0);
        EXPECT_EQ(d.false_easting, row.x0);
        EXPECT_EQ(d.false_northing, row.y0);
        EXPECT_EQ(d.datum, row.datum);
        // An ASSERT, so a mismatch ends the whole test. Only then is the shift dereferenced for
        // its convention.
        ASSERT_EQ(d.shift.has_value(), row.shift != 0);
        // The convention is checked only when a shift exists. Rows without one give pv just to
        // fill the field.
        if (d.shift) {
            EXPECT_EQ(d.shift->convention, row.convention);
        }
    }
    // towgs84 is PROJ's: seconds of arc and ppm, position vector.
    const catalogue::Definition d = catalogue::parse_definition(msk50_1);
    // dx keeps the metres written in the string.
    EXPECT_EQ(d.shift->params.dx, 23.57);
    // The rotations keep the numbers written (0.35 and 0.79), with no conversion to radians at
    // parse time.
    EXPECT_EQ(d.shift->params.wy, 0.35);
    EXPECT_EQ(d.shift->params.wz, 0.79);
    // The scale, -0.22 ppm, becomes a pure factor: -0.22 / 1000000.
    EXPECT_EQ(d.shift->params.m, -0.22 / 1000000);
    EXPECT_EQ(d.shift->target_datum, "WGS84");
    // In a systems-file entry, to= names the shift's target datum, which replaces the WGS84 a
    // towgs84 shift gets.
    EXPECT_EQ(catalogue::parse_definition("proj=tmerc ellps=krass position_vector=1,2,3,0,0,0,0 to=PZ90.11",
                                       DefinitionSyntax::systems_file, catalogue::catalogue_datums())
                  .shift->target_datum,
              "PZ90.11");
    // The UTM zone number is kept on the definition, not only turned into lon_0. Zone 60, the
    // highest accepted, is used here.
    EXPECT_EQ(catalogue::parse_definition("+proj=utm +zone=60 +ellps=GRS80").utm_zone, 60);
}

// Each row must throw std::invalid_argument whose message contains the row's named text. Any other
// outcome is a failure.
TEST(Definition, AnythingElseIsRefusedByName) {
    struct Row {
        const char *text;
        DefinitionSyntax syntax;
        // Matched as a substring, so the message may say more around it.
        const char *named;  // the message must hold this
    };
    constexpr auto proj = DefinitionSyntax::proj_string;
    constexpr auto file = DefinitionSyntax::systems_file;
    // Bounds show in pairs: zone 60 parses in the accepted test while zone 61 and 7.5 are refused.
    // "+lon_0=" and a bare "+lon_0" give the same message. "+south" is accepted under utm, but
    // "+south=1" and "+south" under tmerc are not.
    const Row rows[] = {
        {"+proj=lcc +ellps=krass", proj, "+proj=lcc"},
        {"+ellps=krass +lon_0=3", proj, "+proj is missing"},
        {"+proj=tmerc +ellps=krass +lat_1=3", proj, "+lat_1"},
        {"+proj=tmerc +ellps=krass +nadgrids=@null", proj, "+nadgrids"},
        {"+proj=tmerc +ellps=krass +pm=greenwich", proj, "+pm"},
        {"+proj=tmerc +ellps=krass +axis=neu", proj, "+axis"},
        {"+proj=tmerc +ellps=krassowsky", proj, "+ellps=krassowsky"},
        {"+proj=tmerc", proj, "no ellipsoid"},
        {"+proj=tmerc +ellps=krass +a=6378245", proj, "+ellps and +a"},
        {"+proj=tmerc +a=6378245 +rf=298.3 +b=6356863", proj, "one of +rf, +b and +f"},
        {"+proj=tmerc +a=-1 +rf=298.3", proj, "+a must be positive"},
        {"+proj=tmerc +a=6378245 +rf=0.5", proj, "+rf"},
        {"+proj=tmerc +ellps=krass +lon_0=38d29", proj, "+lon_0=38d29"},
        {"+proj=tmerc +ellps=krass +lon_0=", proj, "+lon_0 needs a value"},
        {"+proj=tmerc +ellps=krass +lon_0", proj, "+lon_0 needs a value"},
        {"+proj=tmerc +ellps=krass +x_0=1e400", proj, "+x_0=1e400"},
        {"+proj=tmerc +ellps=krass +x_0=nan", proj, "+x_0=nan"},
        {"+proj=tmerc +ellps=krass +lat_0=91", proj, "+lat_0"},
        {"+proj=tmerc +ellps=krass +k=0", proj, "+k must be positive"},
        {"+proj=tmerc +ellps=krass +k=1 +k_0=1", proj, "+k and +k_0"},
        {"+proj=tmerc +ellps=krass +lon_0=3 +lon_0=3", proj, "+lon_0 is given twice"},
        {"+proj=tmerc +ellps=krass +zone=7", proj, "+zone"},
        {"+proj=tmerc +ellps=krass +south", proj, "+south"},
        {"+proj=utm +ellps=WGS84", proj, "needs +zone"},
        {"+proj=utm +zone=61 +ellps=WGS84", proj, "+zone"},
        {"+proj=utm +zone=7.5 +ellps=WGS84", proj, "+zone"},
        {"+proj=utm +zone=7 +ellps=WGS84 +lon_0=39", proj, "+lon_0"},
        {"+proj=utm +zone=7 +ellps=WGS84 +south=1", proj, "+south takes no value"},
        {"+proj=longlat +ellps=WGS84 +x_0=5", proj, "+x_0"},
        {"+proj=geocent +ellps=WGS84 +lon_0=5", proj, "+lon_0"},
        {"+proj=tmerc +ellps=krass +towgs84=1,2", proj, "+towgs84 takes 3 or 7 values"},
        {"+proj=tmerc +ellps=krass +towgs84=1,2,3,4,5,6,7,8", proj, "+towgs84 takes 3 or 7 values"},
        {"+proj=tmerc +ellps=krass +towgs84=1,,3", proj, "+towgs84="},
        {"+proj=tmerc +datum=WGS84 +towgs84=0,0,0", proj, "+towgs84 and +datum"},
        {"+proj=tmerc +datum=potsdam", proj, "+datum=potsdam"},
        {"+proj=tmerc +datum=SK43", proj, "+datum=SK43 is not supported (SK42, SK95"},
        {"+proj=tmerc +datum=SK42 +ellps=WGS84", proj, "not that of the datum SK42"},
        {"+proj=tmerc +datum=SK42 +towgs84=1,2,3", proj, "+towgs84 and +datum"},
        {"+proj=tmerc +ellps=krass +units=km", proj, "+units=km"},
        {"+proj=tmerc +ellps=krass +type=coordinate_metadata", proj, "+type="},
        {"+proj=tmerc +ellps=krass +no_defs=yes", proj, "+no_defs takes no value"},
        {"+proj=tmerc +ellps=krass position_vector=1,2,3,0,0,0,0", proj, "+position_vector"},
        {"+proj=tmerc =3 +ellps=krass", proj, "a value without a key"},
        {"+proj=tmerc + +ellps=krass", proj, "a '+' without a key"},
        {"proj=tmerc datum=SK43", file, "datum=SK43"},
        {"proj=tmerc datum=SK42 ellps=WGS84", file, "not that of the datum SK42"},
        {"proj=tmerc ellps=krass to=WGS84", file, "to= names the target"},
        {"proj=tmerc ellps=krass position_vector=1,2,3,0,0,0,0 to=NAD27", file, "to=NAD27"},
        {"proj=tmerc ellps=krass position_vector=1,2,3,0,0,0,0 coordinate_frame=1,2,3,0,0,0,0", file,
         "give one of"},
        {"proj=tmerc datum=SK42 towgs84=1,2,3", file, "give one of"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        try {
            catalogue::parse_definition(row.text, row.syntax, catalogue::catalogue_datums());
            // ADD_FAILURE records the failure without leaving the loop, so later rows are still
            // checked. An exception of another type leaves the try and gtest reports it as
            // uncaught.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument &e) {
            // e.what() is streamed on failure so the real message shows next to the expected
            // fragment.
            EXPECT_NE(std::string(e.what()).find(row.named), std::string::npos) << e.what();
        }
    }
}

}  // namespace
