// Spherical distances, the initial bearing and Euler's ellipsoidal distance:
// exact arcs derived by hand, and agreement with GeographicLib (its geodesic
// on a sphere of flattening 0, and its ellipsoid's radii of curvature).

#include "orvand.h"
#include "tests/geodesy_test_support.h"

#include <GeographicLib/Ellipsoid.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using orvand_test::direction_difference;
using orvand_test::inf;
using orvand_test::nan;
using orvand_test::pi;
using orvand_test::Uniform;
constexpr double a_sk42 = 6378245.0;

using PairFunction = FLOAT(ORVAND_CALL *)(FLOAT, FLOAT, FLOAT, FLOAT);

// ---------------------------------------------------------------------------
// Spherical distances

// A line from point 1 to point 2 and the expected value of a function of it
// (metres for distances, degrees for bearings).
struct LineCase {
    double lat1, lon1, lat2, lon2;
    double expected;
    double tolerance;
    const char *source;
};

TEST(SphericalDistance, ExactArcsOfTheKrassovskySphere) {
    const LineCase cases[] = {
        {0, 0, 0, 0, 0, 0, "by hand: coincident points"},
        {55.75, 37.62, 55.75, 37.62, 0, 0, "by hand: coincident points"},
        {0, 0, 1, 0, a_sk42 * pi / 180, 1e-6, "by hand: one degree of a meridian"},
        {0, 0, 0, 90, a_sk42 * pi / 2, 1e-6, "by hand: quarter circumference, cos sigma = 0"},
        {0, 0, 0, 180, a_sk42 * pi, 1e-6, "by hand: half circumference, cos sigma = -1"},
        {90, 0, -90, 0, a_sk42 * pi, 1e-6, "by hand: pole to pole"},
        {0, -170, 0, 170, a_sk42 * 20 * pi / 180, 1e-6, "by hand: 340 degrees apart, not reduced, is 20 degrees"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.lat1 << ", " << c.lon1 << ") to (" << c.lat2 << ", " << c.lon2
                                        << "): " << c.source);
        EXPECT_NEAR(calc_distance_gaversinus_SK42(c.lat1, c.lon1, c.lat2, c.lon2), c.expected, c.tolerance);
        EXPECT_NEAR(calc_distance_gaversinus_large_SK42(c.lat1, c.lon1, c.lat2, c.lon2), c.expected, c.tolerance);
    }
}

// Each datum form is the general function on the sphere of the datum's
// semi-major axis.
struct SphereDatum {
    const char *name;
    PairFunction haversine, arctangent;
    double radius;
};

TEST(SphericalDistance, DatumFormsUseTheDatumsSemiMajorAxis) {
    const SphereDatum datums[] = {
        {"SK42", calc_distance_gaversinus_SK42, calc_distance_gaversinus_large_SK42, 6378245.0},
        {"SK95", calc_distance_gaversinus_SK95, calc_distance_gaversinus_large_SK95, 6378245.0},
        {"PZ90", calc_distance_gaversinus_PZ90, calc_distance_gaversinus_large_PZ90, 6378136.0},
        {"WGS84", calc_distance_gaversinus_WGS84, calc_distance_gaversinus_large_WGS84, 6378137.0},
    };
    Uniform uniform(20240501);
    for (int i = 0; i < 50; ++i) {
        const double lat1 = uniform(-90, 90), lon1 = uniform(-180, 180);
        const double lat2 = uniform(-90, 90), lon2 = uniform(-180, 180);
        for (const auto &d : datums) {
            SCOPED_TRACE(d.name);
            EXPECT_EQ(d.haversine(lat1, lon1, lat2, lon2), calc_distance_gaversinus(lat1, lon1, lat2, lon2, d.radius));
            EXPECT_EQ(d.arctangent(lat1, lon1, lat2, lon2),
                      calc_distance_gaversinus_large(lat1, lon1, lat2, lon2, d.radius));
        }
    }
}

// GeographicLib's geodesic with flattening 0 is a great circle of the sphere.
// Measured maxima on these pairs: below 3e-8 m for both forms up to 170
// degrees of arc; beyond, the haversine loses digits (see the antipodal test).
TEST(SphericalDistance, AgreesWithGeographicLibOnTheSphere) {
    const GeographicLib::Geodesic sphere(a_sk42, 0);
    Uniform uniform(7);
    double worst_haversine = 0, worst_arctangent = 0;
    for (int i = 0; i < 3000; ++i) {
        const double lat1 = uniform(-90, 90), lon1 = uniform(-180, 180);
        const double lat2 = uniform(-90, 90), lon2 = uniform(-180, 180);
        double s12;
        const double a12 = sphere.Inverse(lat1, lon1, lat2, lon2, s12);
        const double arctangent = std::fabs(calc_distance_gaversinus_large_SK42(lat1, lon1, lat2, lon2) - s12);
        worst_arctangent = std::max(worst_arctangent, arctangent);
        EXPECT_LT(arctangent, 1e-6) << "arctangent form, pair " << i;
        if (a12 > 170) continue;
        const double haversine = std::fabs(calc_distance_gaversinus_SK42(lat1, lon1, lat2, lon2) - s12);
        worst_haversine = std::max(worst_haversine, haversine);
        EXPECT_LT(haversine, 1e-6) << "haversine, pair " << i;
    }
    RecordProperty("max_haversine_difference_m", testing::PrintToString(worst_haversine));
    RecordProperty("max_arctangent_difference_m", testing::PrintToString(worst_arctangent));
}

// Regression: for antipodal points the haversine h reaches 1, and rounding
// may carry sqrt(h) above 1, where the arcsine has no value; the argument is
// clamped. (With binary64 no such input was found in 10^8 trials, the largest
// h being 1 + 2^-52 whose root rounds to 1; the extended build rounds
// differently.) The result must be finite and close to pi R: the haversine
// is ill-conditioned there: sqrt(h) one unit in the last place below 1
// already costs 0.19 m on this sphere (measured maximum of this sweep).
TEST(SphericalDistance, AntipodalPointsGiveAFiniteHaversineDistance) {
    double worst = 0;
    for (double lat = -90; lat <= 90; lat += 0.37) {
        for (double lon = -180; lon <= 180; lon += 7.3) {
            const double d = calc_distance_gaversinus_SK42(lat, lon, -lat, lon + 180);
            ASSERT_TRUE(std::isfinite(d)) << "(" << lat << ", " << lon << ")";
            worst = std::max(worst, std::fabs(d - a_sk42 * pi));
            EXPECT_NEAR(calc_distance_gaversinus_large_SK42(lat, lon, -lat, lon + 180), a_sk42 * pi, 1e-6)
                << "(" << lat << ", " << lon << ")";
        }
    }
    EXPECT_LT(worst, 0.5);
    RecordProperty("max_antipodal_haversine_difference_m", testing::PrintToString(worst));
}

TEST(SphericalDistance, NonFiniteCoordinatesGiveNaN) {
    for (double bad : {nan, inf, -inf}) {
        EXPECT_TRUE(std::isnan(calc_distance_gaversinus(bad, 0, 1, 1, a_sk42))) << bad;
        EXPECT_TRUE(std::isnan(calc_distance_gaversinus(0, 0, 1, bad, a_sk42))) << bad;
        EXPECT_TRUE(std::isnan(calc_distance_gaversinus_large(0, bad, 1, 1, a_sk42))) << bad;
        EXPECT_TRUE(std::isnan(calc_distance_gaversinus_large(0, 0, bad, 1, a_sk42))) << bad;
        EXPECT_TRUE(std::isnan(calc_initial_bearing(0, 0, 1, bad))) << bad;
        EXPECT_TRUE(std::isnan(calc_initial_bearing(bad, 0, 1, 1))) << bad;
    }
}

// ---------------------------------------------------------------------------
// Initial bearing

TEST(InitialBearing, CardinalDirectionsAndCoincidentPoints) {
    const LineCase cases[] = {
        {0, 0, 1, 0, 0, 0, "by hand: due north"},
        {-40, 25, 10, 25, 0, 0, "by hand: due north across the equator"},
        {0, 0, 0, 1, 90, 1e-12, "by hand: due east along the equator"},
        {10, 0, 0, 0, 180, 0, "by hand: due south, +180 and never -180"},
        {-10, 5, -20, 5, 180, 0, "by hand: due south in the southern hemisphere"},
        {0, 1, 0, 0, -90, 1e-12, "by hand: due west along the equator is negative"},
        {30, 0, 30, 180, 0, 1e-12, "by hand: across the north pole"},
        {-30, 0, -30, 180, 180, 1e-12, "by hand: across the south pole"},
        {10, 0, 0, -0.0, 180, 0, "by hand: due south with a longitude difference of -0 is +180, not -180"},
        {0, 0, 0, 0, 0, 0, "by hand: coincident points, both arctangent arguments 0"},
        {0, 0, -0.0, 0, 0, 0, "by hand: coincident points, the cosine side -0 still gives 0"},
        {55.75, 37.62, 55.75, 37.62, 0, 0, "by hand: coincident points"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.lat1 << ", " << c.lon1 << ") to (" << c.lat2 << ", " << c.lon2
                                        << "): " << c.source);
        EXPECT_NEAR(calc_initial_bearing(c.lat1, c.lon1, c.lat2, c.lon2), c.expected, c.tolerance);
    }
}

// The great circle westward along a parallel leaves a few degrees north of
// west: negative and short of -90; the same line eastward is positive. The
// reference azimuths are GeographicLib's on the unit sphere.
TEST(InitialBearing, WestIsNegativeAndMatchesGeographicLib) {
    const GeographicLib::Geodesic sphere(1, 0);
    double s12, azi1, azi2;
    sphere.Inverse(55, 37, 55, 30, s12, azi1, azi2);
    const double west = calc_initial_bearing(55, 37, 55, 30);
    EXPECT_NEAR(west, azi1, 1e-9);
    EXPECT_GT(west, -90);
    EXPECT_LT(west, -80);
    sphere.Inverse(55, 30, 55, 37, s12, azi1, azi2);
    const double east = calc_initial_bearing(55, 30, 55, 37);
    EXPECT_NEAR(east, azi1, 1e-9);
    EXPECT_EQ(east, -west);

    const double north_west = calc_initial_bearing(50, 10, 52, 8);
    EXPECT_GT(north_west, -90) << "not the equivalent value between 270 and 360";
    EXPECT_LT(north_west, 0);
}

// Measured maximum on these pairs: below 2e-12 degree.
TEST(InitialBearing, AgreesWithGeographicLibAndStaysInItsRange) {
    const GeographicLib::Geodesic sphere(1, 0);
    Uniform uniform(11);
    double worst = 0;
    for (int i = 0; i < 3000; ++i) {
        const double lat1 = uniform(-90, 90), lon1 = uniform(-180, 180);
        const double lat2 = uniform(-90, 90), lon2 = uniform(-180, 180);
        double s12, azi1, azi2;
        sphere.Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
        const double bearing = calc_initial_bearing(lat1, lon1, lat2, lon2);
        EXPECT_GT(bearing, -180) << "pair " << i;
        EXPECT_LE(bearing, 180) << "pair " << i;
        const double d = direction_difference(bearing, azi1);
        worst = std::max(worst, d);
        EXPECT_LT(d, 1e-9) << "pair " << i;
    }
    RecordProperty("max_bearing_difference_deg", testing::PrintToString(worst));
}

// Mirroring the second point across the first point's meridian keeps both
// distances and negates the bearing; a bearing of 180 stays 180.
TEST(InitialBearing, MirroredPointsNegateTheBearingAndKeepTheDistances) {
    Uniform uniform(3);
    for (int i = 0; i < 500; ++i) {
        const double lat1 = uniform(-89, 89), lon1 = uniform(-180, 180);
        const double lat2 = uniform(-89, 89), lon2 = lon1 + uniform(-170, 170);
        const double mirrored = 2 * lon1 - lon2;
        SCOPED_TRACE(testing::Message() << "pair " << i);
        EXPECT_NEAR(calc_initial_bearing(lat1, lon1, lat2, mirrored), -calc_initial_bearing(lat1, lon1, lat2, lon2),
                    1e-9);
        EXPECT_NEAR(calc_distance_gaversinus_SK42(lat1, lon1, lat2, mirrored),
                    calc_distance_gaversinus_SK42(lat1, lon1, lat2, lon2), 1e-6);
        EXPECT_NEAR(calc_distance_gaversinus_large_SK42(lat1, lon1, lat2, mirrored),
                    calc_distance_gaversinus_large_SK42(lat1, lon1, lat2, lon2), 1e-6);
    }
    EXPECT_EQ(calc_initial_bearing(10, 5, 0, 2 * 5 - 5), 180);
}

// ---------------------------------------------------------------------------
// Euler's ellipsoidal distance

struct EulerDatum {
    const char *name;
    PairFunction distance;
    double a, inverse_flattening;
};

const EulerDatum euler_datums[] = {
    {"sk42", geo_distance_sk42, 6378245.0, 298.3},
    {"SK95", geo_distance_SK95, 6378245.0, 298.3},
    {"PZ90", geo_distance_PZ90, 6378136.0, 298.25784},
    {"WGS84", geo_distance_WGS84, 6378137.0, 298.257223563},
};

// Exact lines: along a meridian the radius is M at the mean latitude (taken
// from GeographicLib's ellipsoid), along the equator N = a.
TEST(EulerDistance, MeridianAndEquatorUseTheirRadiusOfCurvature) {
    for (const EulerDatum &d : euler_datums) {
        SCOPED_TRACE(d.name);
        const GeographicLib::Ellipsoid ellipsoid(d.a, 1 / d.inverse_flattening);
        const LineCase cases[] = {
            {0, 0, 0, 0, 0, 0, "by hand: coincident points"},
            {48.2, -3.5, 48.2, -3.5, 0, 0, "by hand: coincident points"},
            {0, 0, 1, 0, ellipsoid.MeridionalCurvatureRadius(0.5) * pi / 180, 1e-6,
             "GeographicLib: one degree of meridian is M(0.5) pi/180"},
            {1, 0, 0, 0, ellipsoid.MeridionalCurvatureRadius(0.5) * pi / 180, 1e-6,
             "GeographicLib: the same degree southwards"},
            {60, 30, 61, 30, ellipsoid.MeridionalCurvatureRadius(60.5) * pi / 180, 1e-6,
             "GeographicLib: M(60.5) pi/180"},
            {0, 0, 0, 10, d.a * 10 * pi / 180, 1e-6, "by hand: ten degrees of the equator"},
            {0, 100, 0, 90, d.a * 10 * pi / 180, 1e-6, "by hand: westwards along the equator"},
            {0, -170, 0, 170, d.a * 20 * pi / 180, 1e-6, "by hand: 340 degrees apart, not reduced"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "(" << c.lat1 << ", " << c.lon1 << ") to (" << c.lat2 << ", " << c.lon2
                                            << "): " << c.source);
            EXPECT_NEAR(d.distance(c.lat1, c.lon1, c.lat2, c.lon2), c.expected, c.tolerance);
        }
    }
}

// Regression: on the equator the azimuth sine cos phi2 sin dL / sin sigma is
// 1 in exact arithmetic and comes out above 1 for about one longitude
// difference in ten (the first at 2.71 degrees in steps of 0.01); the arcsine
// of it was NaN. Clamped, every such line is the arc of the equator: within
// 1e-6 m up to 170 degrees, and within 0.1 mm beyond, where the haversine
// loses digits (measured 0.07 mm at 179.96 degrees).
TEST(EulerDistance, EveryLineAlongTheEquatorIsTheArcOfTheEquator) {
    for (int k = 1; k < 18000; ++k) {
        const double dlon = k * 0.01;
        const double d = geo_distance_sk42(0, 0, 0, dlon);
        ASSERT_TRUE(std::isfinite(d)) << "longitude difference " << dlon;
        EXPECT_NEAR(d, a_sk42 * dlon * pi / 180, dlon < 170 ? 1e-6 : 1e-4) << "longitude difference " << dlon;
    }
}

// Against an independent Euler radius: GeographicLib's normal-section radius
// at the mean latitude in the spherical azimuth of the line, times its
// central angle on the unit sphere. Measured maximum about 3e-8 m.
TEST(EulerDistance, AgreesWithGeographicLibsNormalSectionRadius) {
    const GeographicLib::Geodesic unit_sphere(1, 0);
    Uniform uniform(5);
    double worst = 0;
    for (const EulerDatum &d : euler_datums) {
        SCOPED_TRACE(d.name);
        const GeographicLib::Ellipsoid ellipsoid(d.a, 1 / d.inverse_flattening);
        for (int i = 0; i < 1000; ++i) {
            const double lat1 = uniform(-90, 90), lon1 = uniform(-180, 180);
            const double lat2 = uniform(-90, 90), lon2 = uniform(-180, 180);
            double s12, azi1, azi2;
            const double a12 = unit_sphere.Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
            if (a12 > 170) continue;  // the haversine is ill-conditioned near the antipode
            const double expected = s12 * ellipsoid.NormalCurvatureRadius((lat1 + lat2) / 2, azi1);
            const double diff = std::fabs(d.distance(lat1, lon1, lat2, lon2) - expected);
            worst = std::max(worst, diff);
            EXPECT_LT(diff, 1e-6) << "pair " << i;
        }
    }
    RecordProperty("max_difference_m", testing::PrintToString(worst));
}

// The azimuth is taken at the first point: exchanging points of different
// latitudes changes the result (by 15 m on a line of 258 km, 174 m on one of
// 731 km), while on one parallel the order does not matter at all.
TEST(EulerDistance, OrderOfThePointsMattersUnlessTheyShareALatitude) {
    EXPECT_GT(std::fabs(geo_distance_sk42(55, 37, 53, 35) - geo_distance_sk42(53, 35, 55, 37)), 10);
    EXPECT_GT(std::fabs(geo_distance_sk42(55, 37, 50, 30) - geo_distance_sk42(50, 30, 55, 37)), 100);
    for (double lat : {-62.5, -10.0, 0.0, 33.3, 55.0, 89.0}) {
        EXPECT_EQ(geo_distance_sk42(lat, 30, lat, 37), geo_distance_sk42(lat, 37, lat, 30)) << "latitude " << lat;
        EXPECT_EQ(geo_distance_WGS84(lat, -5, lat, 120), geo_distance_WGS84(lat, 120, lat, -5)) << "latitude " << lat;
    }
}

TEST(EulerDistance, NonFiniteCoordinatesGiveNaN) {
    for (const EulerDatum &d : euler_datums) {
        for (double bad : {nan, inf, -inf}) {
            EXPECT_TRUE(std::isnan(d.distance(bad, 0, 1, 1))) << d.name << " " << bad;
            EXPECT_TRUE(std::isnan(d.distance(0, bad, 1, 1))) << d.name << " " << bad;
            EXPECT_TRUE(std::isnan(d.distance(0, 0, bad, 1))) << d.name << " " << bad;
            EXPECT_TRUE(std::isnan(d.distance(0, 0, 1, bad))) << d.name << " " << bad;
        }
    }
}

}  // namespace
