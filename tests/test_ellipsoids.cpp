// Reference ellipsoids and the angle utilities.

#include "orvand.h"
#include "tests/geodesy_test_support.h"

#include <GeographicLib/Geocentric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using orvand_test::pi;

// The published ellipsoids: semi-major axis and inverse flattening. The
// library's flattening must be the binary64 value of 1 / (1/f).
struct PublishedEllipsoid {
    // The index passed to the ORVAND_*_XXX, e2_xxx and N_xxx functions.
    int row;
    double a;
    double inverse_flattening;
    const char *name;
};

// Rows 2 and 3 hold the same values, as do rows 1 and 20. Those pairs are checked for identical
// results below.
constexpr PublishedEllipsoid published[] = {
    {0, 6377563.396, 299.3249646, "Airy 1830"},
    {1, 6378160.0, 298.25, "Australian National"},
    {2, 6377397.155, 299.1528128, "Bessel 1841"},
    {3, 6377397.155, 299.1528128, "Bessel 1841"},
    {4, 6378206.4, 294.9786982, "Clarke 1866"},
    {5, 6378249.145, 293.465, "Clarke 1880"},
    {6, 6377298.556, 300.8017, "Everest (Sabah and Sarawak)"},
    {7, 6377276.345, 300.8017, "Everest 1830"},
    {8, 6377301.243, 300.8017, "Everest 1956"},
    {9, 6377309.613, 300.8017, "Everest (Pakistan)"},
    {10, 6377304.063, 300.8017, "Everest 1948"},
    {11, 6377295.664, 300.8017, "Everest 1969"},
    {12, 6378137.0, 298.257222101, "GRS-80"},
    {13, 6378200.0, 298.3, "Helmert 1906"},
    {14, 6378270.0, 297, "Hough 1960"},
    {15, 6378160.0, 298.247, "Indonesian 1974"},
    {16, 6378388.0, 297, "International 1924"},
    {17, 6378245.0, 298.3, "Krassovsky 1940"},
    {18, 6377340.189, 299.3249646, "Modified Airy"},
    {19, 6378155.0, 298.3, "Modified Fischer 1960"},
    {20, 6378160.0, 298.25, "South American 1969"},
    {21, 6378135.0, 298.26, "WGS-72"},
    {22, 6378137.0, 298.257223563, "WGS-84"},
    {23, 6378136.0, 298.25784, "PZ-90"},
};

TEST(Ellipsoids, EveryRowHoldsThePublishedAxisAndFlattening) {
    for (const auto &e : published) {
        SCOPED_TRACE(testing::Message() << "row " << e.row << " (" << e.name << ")");
        // Exact equality: the library must hold the same binary64 value as this literal.
        EXPECT_EQ(ORVAND_ELLIPSE_XXX(e.row), e.a);
        // 1.0 / inverse_flattening is evaluated in double here, and the library's flattening must
        // equal it bit for bit.
        EXPECT_EQ(ORVAND_ALPHA_XXX(e.row), 1.0 / e.inverse_flattening);
        // e2 = 2f - f*f evaluated in FLOAT, as the library does (x87
        // extended precision on 32-bit x86).
        const FLOAT f = 1.0 / e.inverse_flattening;
        EXPECT_EQ(e2_xxx(e.row), 2 * f - f * f);
    }
}

// Only the low 8 bits of an index count; rows 24..255 do not exist.
struct IndexCase {
    int index;
    // -1 means every function must return 0.0 for this index.
    int row;  // -1: out of range
};

// Worked rows: 256 and INT_MIN have low byte 0, giving row 0. 279 = 256 + 23 gives row 23. -239 =
// -256 + 17 gives row 17 in two's complement. -1 and INT_MAX have low byte 255, which is out of
// range, as is 280 with 24.
TEST(Ellipsoids, IndexUsesItsLowEightBits) {
    constexpr IndexCase cases[] = {
        {23, 23},
        {24, -1},
        {25, -1},
        {255, -1},
        {-1, -1},
        {256, 0},
        {279, 23},
        {280, -1},
        {512 + 17, 17},
        {-239, 17},
        {std::numeric_limits<int>::min(), 0},
        {std::numeric_limits<int>::max(), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index);
        if (c.row < 0) {
            // Out-of-range indices give 0.0 from all four functions, and N_xxx gives 0.0 even for
            // a NaN latitude, not NaN.
            EXPECT_EQ(ORVAND_ELLIPSE_XXX(c.index), 0.0);
            EXPECT_EQ(ORVAND_ALPHA_XXX(c.index), 0.0);
            EXPECT_EQ(e2_xxx(c.index), 0.0);
            EXPECT_EQ(N_xxx(c.index, 0.5), 0.0);
            EXPECT_EQ(N_xxx(c.index, std::numeric_limits<double>::quiet_NaN()), 0.0);
        } else {
            // In-range indices are compared with their reduced row, not with the published table,
            // so this checks only the reduction.
            EXPECT_EQ(ORVAND_ELLIPSE_XXX(c.index), ORVAND_ELLIPSE_XXX(c.row));
            EXPECT_EQ(ORVAND_ALPHA_XXX(c.index), ORVAND_ALPHA_XXX(c.row));
            EXPECT_EQ(e2_xxx(c.index), e2_xxx(c.row));
            EXPECT_EQ(N_xxx(c.index, 0.7), N_xxx(c.row, 0.7));
        }
    }
}

TEST(Ellipsoids, DuplicateRowsGiveIdenticalResults) {
    // Both pairs come from the published table: Bessel 1841 appears twice, and Australian National
    // and South American 1969 share a and 1/f.
    for (auto [r1, r2] : {std::pair{2, 3}, std::pair{1, 20}}) {
        EXPECT_EQ(ORVAND_ELLIPSE_XXX(r1), ORVAND_ELLIPSE_XXX(r2));
        EXPECT_EQ(e2_xxx(r1), e2_xxx(r2));
        EXPECT_EQ(N_xxx(r1, 1.1), N_xxx(r2, 1.1));
    }
}

// Per-datum functions against the indexed family of their row.
struct Datum {
    const char *name;
    int row;
    // Per-datum accessors take no index. n takes the latitude in radians.
    FLOAT (*ellipse)();
    FLOAT (*alpha)();
    FLOAT (*e2)();
    FLOAT (*n)(FLOAT);
};

// SK42 and SK95 both map to row 17, so their functions must agree with each other too.
const Datum datums[] = {
    {"PZ90", 23, ellipse_PZ90, alpha_PZ90, e2_PZ90, ORVAND_N_PZ90},
    {"WGS84", 22, ellipse_WGS84, alpha_WGS84, e2_WGS84, ORVAND_N_WGS84},
    {"SK42", 17, ellipse_SK42, alpha_SK42, e2_SK42, ORVAND_N_SK42},
    {"SK95", 17, ellipse_SK95, alpha_SK95, e2_SK95, ORVAND_N_SK95},
    {"GRS80", 12, ellipse_GRS80, alpha_GRS80, e2_GRS80, N_GRS80},
};

TEST(Ellipsoids, PerDatumFunctionsEqualTheirRow) {
    for (const Datum &d : datums) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(d.ellipse(), ORVAND_ELLIPSE_XXX(d.row));
        EXPECT_EQ(d.alpha(), ORVAND_ALPHA_XXX(d.row));
        EXPECT_EQ(d.e2(), e2_xxx(d.row));
        // Radians from near the south pole to exactly pi / 2, compared bit for bit against the
        // indexed N.
        for (double phi : {-1.5, -0.3, 0.0, 0.9731, pi / 2})
            EXPECT_EQ(d.n(phi), N_xxx(d.row, phi)) << "latitude " << phi << " rad";
    }
}

TEST(Ellipsoids, PrimeVerticalRadiusAtEquatorAndPoleAndItsSymmetry) {
    for (const Datum &d : datums) {
        SCOPED_TRACE(d.name);
        // N must equal a exactly at the equator, with no tolerance.
        EXPECT_EQ(d.n(0.0), d.ellipse()) << "N = a on the equator, exactly";
        // The expected polar radius is computed in double from the library's own e2, hence the
        // 1e-9 tolerance.
        const double polar = d.ellipse() / std::sqrt(1 - d.e2());
        EXPECT_NEAR(d.n(pi / 2), polar, 1e-9) << "N = a / sqrt(1 - e2) at the pole";
        // Exact equality for +phi and -phi.
        for (double phi : {0.1, 0.7, 1.2}) EXPECT_EQ(d.n(-phi), d.n(phi));
    }
}

// GeographicLib's geocentric converter holds its own N; at longitude 0 and
// height 0 the X coordinate is N cos(phi).
TEST(Ellipsoids, PrimeVerticalRadiusAgreesWithGeographicLib) {
    for (const Datum &d : datums) {
        SCOPED_TRACE(d.name);
        // alpha is the flattening (1 / inverse flattening, as the row test shows), matching what
        // the Geocentric constructor takes.
        const GeographicLib::Geocentric reference(d.ellipse(), d.alpha());
        // Steps of 5 degrees stop at ±85, short of the poles where cos phi and X approach 0.
        for (double lat = -85; lat <= 85; lat += 5) {
            double X, Y, Z;
            reference.Forward(lat, 0, 0, X, Y, Z);
            const double phi = lat * pi / 180;
            // At longitude 0 and height 0, X is N cos phi, so N is compared indirectly to 1e-6 m.
            EXPECT_NEAR(d.n(phi) * std::cos(phi), X, 1e-6) << "latitude " << lat;
        }
    }
}

// FloatToDegMinSec: truncation toward zero, the sign in every part.
struct DmsCase {
    // The input in decimal degrees.
    double value;
    double degrees, minutes, seconds;
    // Seconds carry binary rounding of the fraction, so some rows need a tolerance. Degrees and
    // minutes are compared exactly.
    double seconds_tolerance;
    const char *source;
};

TEST(AngleUtilities, FloatToDegMinSecTruncatesAndKeepsTheSign) {
    // The 11 - 1e-7 row shows truncation: 0.9999999 degree gives 59 minutes and 59.99964 seconds,
    // not 11 degrees 0 minutes.
    const DmsCase cases[] = {
        {55.5, 55, 30, 0, 0, "by hand: half a degree is 30 minutes"},
        {10.25, 10, 15, 0, 0, "by hand: a quarter degree is exact in binary"},
        {-(37 + 30 / 60.0 + 45 / 3600.0), -37, -30, -45, 1e-9, "by hand"},
        {12 + 20 / 60.0 + 44.5 / 3600.0, 12, 20, 44.5, 1e-9, "by hand: seconds keep their fraction"},
        {-(33 + 30 / 60.0 + 36 / 3600.0), -33, -30, -36, 1e-9, "by hand"},
        {11 - 1e-7, 10, 59, 59.99964, 1e-6, "by hand: no rounding into the next minute"},
        {0, 0, 0, 0, 0, "by hand"},
        {359.75, 359, 45, 0, 0, "by hand"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " (" << c.source << ")");
        // Preset to 99 so any part the function failed to write would show.
        FLOAT d = 99, m = 99, s = 99;
        FloatToDegMinSec(c.value, &d, &m, &s);
        EXPECT_EQ(d, c.degrees);
        EXPECT_EQ(m, c.minutes);
        EXPECT_NEAR(s, c.seconds, c.seconds_tolerance);
    }
}

TEST(AngleUtilities, FloatToDegMinSecShowsTheSignOfSmallNegativesOnlyBelowDegrees) {
    FLOAT d = 1, m = 1, s = 1;
    FloatToDegMinSec(-0.5, &d, &m, &s);
    EXPECT_EQ(d, 0.0);
    // EXPECT_EQ treats -0 and +0 as equal, so signbit is what proves the degrees are a negative
    // zero.
    EXPECT_TRUE(std::signbit(d)) << "degrees of -0.5 are a negative zero";
    EXPECT_EQ(m, -30.0);
    EXPECT_EQ(s, 0.0);
}

TEST(AngleUtilities, FloatToDegMinSecWritesEachPartAsSoonAsItIsKnown) {
    // The same variable for all three parts: the last write (seconds) stays,
    // and the parts computed later do not read the variable back.
    FLOAT v = 0;
    // 55.5 writes degrees 55, then minutes 30, then seconds 0 into v. Only the seconds remain.
    FloatToDegMinSec(55.5, &v, &v, &v);
    EXPECT_EQ(v, 0.0);
    FLOAT m = 0;
    // 10.25 writes degrees 10, then minutes 15, into m. A null seconds pointer is accepted.
    FloatToDegMinSec(10.25, &m, &m, nullptr);
    EXPECT_EQ(m, 15.0) << "minutes written after degrees into the same variable";
}

TEST(AngleUtilities, FloatToDegMinSecOfNonFiniteValues) {
    FLOAT d = 0, m = 0, s = 0;
    FloatToDegMinSec(std::numeric_limits<double>::quiet_NaN(), &d, &m, &s);
    EXPECT_TRUE(std::isnan(d) && std::isnan(m) && std::isnan(s));
    // Negative infinity keeps its value in the degrees, while minutes and seconds come out NaN.
    FloatToDegMinSec(-std::numeric_limits<double>::infinity(), &d, &m, &s);
    EXPECT_EQ(d, -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(m) && std::isnan(s));
}

struct RemainderCase {
    double value, divisor, expected, tolerance;
};

// The sign of the result follows the dividend, never the divisor: -7 by 3 gives -1 and 7 by -3
// gives 1. Values already within the divisor, such as ±pi by 2 pi, come back unchanged.
TEST(AngleUtilities, RemainderFloatIsTheTruncatingRemainder) {
    const RemainderCase cases[] = {
        {7, 3, 1, 0},
        {-7, 3, -1, 0},
        {7, -3, 1, 0},
        {-7, -3, -1, 0},
        {6, 3, 0, 0},
        {-pi / 2, 2 * pi, -pi / 2, 0},
        {5 * pi / 2, 2 * pi, pi / 2, 1e-15},
        {pi, 2 * pi, pi, 0},
        {-pi, 2 * pi, -pi, 0},
        {725, 360, 5, 0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(RemainderFloat(c.value, c.divisor), c.expected, c.tolerance)
            << "RemainderFloat(" << c.value << ", " << c.divisor << ")";
}

// A zero divisor, or an infinite or NaN dividend, gives NaN rather than a number or a trap.
TEST(AngleUtilities, RemainderFloatByZeroOrOfInfinityIsNaN) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(RemainderFloat(1, 0)));
    EXPECT_TRUE(std::isnan(RemainderFloat(0, 0)));
    EXPECT_TRUE(std::isnan(RemainderFloat(inf, 3)));
    EXPECT_TRUE(std::isnan(RemainderFloat(std::numeric_limits<double>::quiet_NaN(), 3)));
}

}  // namespace
