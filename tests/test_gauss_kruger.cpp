// Gauss-Kruger projection: zones, exact cases, the forward and the inverse
// series against GeographicLib's exact transverse Mercator on the Krassovsky
// ellipsoid, and the round trip through both.

#include "orvand.h"
#include "tests/geodesy_test_support.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/TransverseMercatorExact.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using orvand_test::inf;
using orvand_test::nan;
using orvand_test::pi;

struct ZoneCase {
    double longitude;
    std::int32_t zone;
};

TEST(GaussKrugerZone, TruncatesTowardZero) {
    const ZoneCase cases[] = {
        {0, 1},  {5.9999999, 1}, {6, 2},    {37.62, 7},  {180, 31},   {359.9, 60}, {365, 61},  {-0.5, 0},
        {-9, 0}, {-11.999, 0},   {-12, -1}, {-12.5, -1}, {-17.9, -1}, {-18, -2},   {720, 121},
    };
    for (const auto &c : cases) EXPECT_EQ(gauss_kruger_zone(c.longitude), c.zone) << "L = " << c.longitude;
}

TEST(GaussKrugerZone, InputsBeyondAnyLongitudeAreDefined) {
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(gauss_kruger_zone(nan), 0);
    EXPECT_EQ(gauss_kruger_zone(inf), max);
    EXPECT_EQ(gauss_kruger_zone(-inf), min);
    EXPECT_EQ(gauss_kruger_zone(1e300), max);
    EXPECT_EQ(gauss_kruger_zone(-1e300), min);
    EXPECT_EQ(gauss_kruger_zone(6.0 * max), max) << "zone just above the 32-bit range saturates";
    EXPECT_EQ(gauss_kruger_zone(6.0 * max - 6), max) << "largest zone that fits";
}

TEST(GaussKrugerZone, NonFiniteInputsGiveNonFiniteCoordinates) {
    for (double bad : {nan, inf, -inf}) {
        EXPECT_TRUE(std::isnan(gauss_kruger_x(bad, 37))) << bad;
        EXPECT_TRUE(std::isnan(gauss_kruger_y(bad, 37))) << bad;
        EXPECT_FALSE(std::isfinite(gauss_kruger_x(55, bad))) << bad;
        EXPECT_FALSE(std::isfinite(gauss_kruger_y(55, bad))) << bad;
    }
}

struct OffsetCase {
    double longitude;
    double offset_degrees;  // expected difference from the central meridian
};

TEST(GaussKrugerDistance0, IsTheOffsetFromTheZonesCentralMeridianInRadians) {
    const OffsetCase cases[] = {
        {0, -3}, {6, -3}, {-9, -6}, {3, 0}, {39, 0}, {37.62, -1.38}, {-12, -3}, {-18, -3}, {179.5, 2.5},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(gauss_kruger_distance0(c.longitude), c.offset_degrees * pi / 180, 1e-15) << "L = " << c.longitude;
}

TEST(GaussKruger, EquatorHasZeroNorthingEverywhere) {
    for (double lon : {-11.0, -3.0, 0.0, 3.0, 5.99, 37.62, 180.0, 359.9}) EXPECT_EQ(gauss_kruger_x(0, lon), 0.0);
}

struct ExactCase {
    double latitude, longitude, y;
    const char *why;
};

TEST(GaussKruger, OnACentralMeridianTheEastingIsTheBarePrefix) {
    const ExactCase cases[] = {
        {0, 3, 1500000, "zone 1"},      {45, 39, 7500000, "zone 7"}, {-30, 21, 4500000, "zone 4, southern hemisphere"},
        {80, 177, 30500000, "zone 30"}, {55, -3, 500000, "zone 0"},
    };
    // Exact in binary64. In x87 extended precision L * (pi/180) and
    // L0 / (180/pi) can round an ulp apart, which leaves under a picometre
    // (4.5e-13 m measured for zone 7).
    const FLOAT tolerance = std::numeric_limits<FLOAT>::digits == 53 ? 0 : 1e-9;  // metres
    for (const auto &c : cases) EXPECT_NEAR(gauss_kruger_y(c.latitude, c.longitude), c.y, tolerance) << c.why;
}

TEST(GaussKruger, SouthernHemisphereHasNegativeNorthingAndTheZoneInTheMillions) {
    const double x = gauss_kruger_x(-30, 20);
    const double y = gauss_kruger_y(-30, 20);
    EXPECT_LT(x, 0);
    EXPECT_EQ(std::floor(y / 1e6), 4);
}

TEST(GaussKruger, PointsMirroredAboutTheCentralMeridianAreSymmetric) {
    for (double lat : {-70.0, -10.0, 35.0, 55.75, 79.0}) {
        for (double d : {0.5, 1.7, 2.9}) {
            const double lon_east = 39 + d, lon_west = 39 - d;
            EXPECT_EQ(gauss_kruger_x(lat, lon_east), gauss_kruger_x(lat, lon_west));
            EXPECT_NEAR(gauss_kruger_y(lat, lon_east) - 7500000, 7500000 - gauss_kruger_y(lat, lon_west), 1e-8);
        }
    }
}

// The series against GeographicLib's exact transverse Mercator with scale 1
// on the Krassovsky ellipsoid, at the zone's central meridian and false
// easting, for every point within three degrees of its central meridian.
TEST(GaussKruger, AgreesWithExactTransverseMercatorWithinOneMillimetre) {
    const GeographicLib::TransverseMercatorExact exact(6378245.0, 1 / 298.3, 1.0);
    double worst = 0, worst_lat = 0, worst_lon = 0;
    int compared = 0;
    for (double lon = -5.9; lon < 361; lon += 0.37) {
        const double offset = gauss_kruger_distance0(lon) * 180 / pi;
        if (std::fabs(offset) > 3) continue;  // negative zones reach further from their meridian
        const double lon0 = lon - offset;
        const std::int32_t zone = gauss_kruger_zone(lon);
        for (double lat = -80; lat <= 80; lat += 2.5) {
            double easting, northing;
            exact.Forward(lon0, lat, lon, easting, northing);
            const double expected_y = zone * 1e6 + 500000 + easting;
            const double dx = std::fabs(gauss_kruger_x(lat, lon) - northing);
            const double dy = std::fabs(gauss_kruger_y(lat, lon) - expected_y);
            const double d = std::max(dx, dy);
            if (d > worst) worst = d, worst_lat = lat, worst_lon = lon;
            ++compared;
        }
    }
    EXPECT_GT(compared, 60000);
    EXPECT_LT(worst, 0.001) << "worst difference " << worst << " m at B = " << worst_lat << ", L = " << worst_lon;
    RecordProperty("max_difference_m", testing::PrintToString(worst));
}

// ---------------------------------------------------------------------------
// Inverse projection
// ---------------------------------------------------------------------------

namespace inverse {

constexpr double krassovsky_a = 6378245.0, krassovsky_f = 1 / 298.3;

// Central meridians whose zones the plane tests walk through: zone 0 (-3),
// the first zone, Moscow's zone 7, an eastern zone, the antimeridian's zone
// 30 and the last zone 60.
constexpr double central_meridians[] = {-3, 3, 39, 99, 177, 357};

// Ground distance on the Krassovsky ellipsoid between two points, metres.
double ground_distance(double lat1, double lon1, double lat2, double lon2) {
    static const GeographicLib::Geodesic geodesic(krassovsky_a, krassovsky_f);
    double s12;
    geodesic.Inverse(lat1, lon1, lat2, lon2, s12);
    return s12;
}

// The inverse undoes the forward projection within 0.5 mm on the ground for
// every latitude up to 85 degrees and every longitude within 3 degrees of its
// zone's central meridian. This is what fixes the five coefficients of the
// series that the standard gives for Krassovsky (c1 of the footpoint
// latitude, P2's constant and sin^2 term, P1's sin^4 and sin^6 terms).
TEST(GaussKrugerInverse, UndoesTheForwardProjectionWithinHalfAMillimetre) {
    double worst = 0, worst_lat = 0, worst_lon = 0;
    for (double lon0 : central_meridians) {
        for (double lat = -85; lat <= 85; lat += 2.5) {
            for (double offset = -3; offset <= 3; offset += 0.25) {
                const double lon = lon0 + offset;
                const double x = gauss_kruger_x(lat, lon), y = gauss_kruger_y(lat, lon);
                const double d = ground_distance(lat, lon, gauss_kruger_latitude(x, y), gauss_kruger_longitude(x, y));
                if (!(d <= worst)) worst = d, worst_lat = lat, worst_lon = lon;
            }
        }
    }
    EXPECT_LT(worst, 0.0005) << "worst round trip " << worst << " m at B = " << worst_lat << ", L = " << worst_lon;
    RecordProperty("max_round_trip_m", testing::PrintToString(worst));
}

// The inverse of a plane point against GeographicLib's exact transverse
// Mercator (scale 1, Krassovsky), measured on the ground; the plane points
// come from the exact forward projection, so no part of the library's forward
// series enters.
TEST(GaussKrugerInverse, AgreesWithExactTransverseMercatorWithinHalfAMillimetre) {
    const GeographicLib::TransverseMercatorExact exact(krassovsky_a, krassovsky_f, 1.0);
    double worst = 0, worst_lat = 0, worst_lon = 0;
    for (double lon0 : central_meridians) {
        const double prefix = gauss_kruger_zone(lon0) * 1e6 + 500000;
        for (double lat = -85; lat <= 85; lat += 2.5) {
            for (double offset = -2.95; offset <= 2.95; offset += 0.5) {
                const double lon = lon0 + offset;
                double easting, northing;
                exact.Forward(lon0, lat, lon, easting, northing);
                const double y = prefix + easting;
                const double d =
                    ground_distance(lat, lon, gauss_kruger_latitude(northing, y), gauss_kruger_longitude(northing, y));
                if (!(d <= worst)) worst = d, worst_lat = lat, worst_lon = lon;
            }
        }
    }
    EXPECT_LT(worst, 0.0005) << "worst difference " << worst << " m at B = " << worst_lat << ", L = " << worst_lon;
    RecordProperty("max_difference_m", testing::PrintToString(worst));
}

// The zone is read from the millions figure of y alone, truncated toward
// zero. Expected points: GeographicLib's exact inverse transverse Mercator
// about the central meridian of the zone that y names.
struct PlaneCase {
    double x, y;
    double lon0, easting;  // the zone's central meridian and the plane easting y names
    double tolerance_deg;
    const char *why;
};

TEST(GaussKrugerInverse, ReadsTheZoneFromTheMillionsFigureOfY) {
    const GeographicLib::TransverseMercatorExact exact(krassovsky_a, krassovsky_f, 1.0);
    const PlaneCase cases[] = {
        {0, 7500000, 39, 0, 1e-12, "central meridian of zone 7"},
        {0, 500000, -3, 0, 1e-12, "central meridian of zone 0"},
        {0, 1500000, 3, 0, 1e-12, "central meridian of zone 1"},
        {0, 999999.99, -3, 499999.99, 1e-8, "just below 1000000: still zone 0, 500 km east of -3"},
        {0, 1000000, 3, -500000, 1e-8, "1000000: zone 1, 500 km west of 3"},
        {1000000, -300000, -3, -800000, 1e-8, "n truncated toward zero from -0.3: zone 0, 800 km west of -3"},
        {6000000, 30700000, 177, 200000, 1e-8, "zone 30, at 54 degrees north"},
        {-3000000, 4300000, 21, -200000, 1e-8, "southern hemisphere, zone 4"},
    };
    for (const auto &c : cases) {
        double lat, lon;
        exact.Reverse(c.lon0, c.easting, c.x, lat, lon);
        EXPECT_NEAR(gauss_kruger_latitude(c.x, c.y), lat, c.tolerance_deg) << c.why;
        // GeographicLib reduces longitudes to [-180, 180); the library does not.
        EXPECT_NEAR(std::remainder(gauss_kruger_longitude(c.x, c.y) - lon, 360.0), 0, c.tolerance_deg) << c.why;
    }
}

TEST(GaussKrugerInverse, NonFiniteInputsGiveNonFiniteCoordinates) {
    for (double bad : {nan, inf, -inf}) {
        EXPECT_TRUE(std::isnan(gauss_kruger_latitude(bad, 7500000))) << bad;
        EXPECT_FALSE(std::isfinite(gauss_kruger_longitude(bad, 7500000))) << bad;
        EXPECT_FALSE(std::isfinite(gauss_kruger_latitude(6000000, bad))) << bad;
        EXPECT_FALSE(std::isfinite(gauss_kruger_longitude(6000000, bad))) << bad;
    }
}

}  // namespace inverse

}  // namespace
