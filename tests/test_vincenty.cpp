// Vincenty's inverse and direct problems: exact edge cases, agreement with
// GeographicLib's exact geodesic solver on the Krassovsky (row 17) and
// WGS-84 (row 22) ellipsoids, and the faults the iteration must survive.

#include "orvand.h"
#include "tests/geodesy_test_support.h"

#include <GeographicLib/GeodesicExact.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

namespace {

using orvand_test::direction_difference;
using orvand_test::inf;
using orvand_test::nan;
using orvand_test::pi;
using orvand_test::Uniform;

// The two rows compared with GeographicLib, with the published semi-minor
// axis that the table holds. b is rounded (to the millimetre for row 17):
// it lies 0.23 mm above a (1 - f) for Krassovsky and 0.10 mm below for
// WGS-84, and Vincenty's distance scales with b, so against GeographicLib on
// (a, f) the distance carries a relative offset of up to |b - a(1 - f)| / b
// (3.6e-11 and 1.6e-11): 0.72 mm and 0.33 mm at 20000 km.
struct Row {
    std::int32_t index;
    double a, inverse_flattening, b;
    const char *name;
};

constexpr Row krassovsky{17, 6378245.0, 298.3, 6356863.019, "Krassovsky 1940"};
constexpr Row wgs84{22, 6378137.0, 298.257223563, 6356752.31414091, "WGS-84"};
constexpr Row compared_rows[] = {krassovsky, wgs84};

double flattening(const Row &row) { return 1 / row.inverse_flattening; }

// Relative offset of the distance that the table's rounded b causes.
double b_scale_offset(const Row &row) { return std::fabs(row.b - row.a * (1 - flattening(row))) / row.b; }

// CPU seconds this thread has used since start.
double cpu_seconds_since(double start) { return orvand_test::thread_cpu_seconds() - start; }

// ---------------------------------------------------------------------------
// Inverse problem: edge cases

struct InverseCase {
    double lat1, lon1, lat2, lon2;
    const Row *row;
    double distance_m, distance_tolerance_m;
    double initial_deg, reverse_deg;  // exact
    const char *source;
};

TEST(VincentyInverse, MeridianEquatorPoleAndCoincidentPoints) {
    const GeographicLib::GeodesicExact geod(wgs84.a, flattening(wgs84));
    auto exact = [&](double lat1, double lon1, double lat2, double lon2) {
        double s12;
        geod.Inverse(lat1, lon1, lat2, lon2, s12);
        return s12;
    };
    const double equator_10 = krassovsky.a * 10 * pi / 180;
    const InverseCase cases[] = {
        {10, 0, 0, 0, &wgs84, exact(10, 0, 0, 0), 1e-4, 180, 360,
         "GeographicLib distance; by hand: leaves and arrives due south"},
        {0, 0, 10, 0, &wgs84, exact(0, 0, 10, 0), 1e-4, 0, 180, "GeographicLib; by hand: due north"},
        {10, 0, 0, -0.0, &wgs84, exact(10, 0, 0, 0), 1e-4, 180, 360,
         "GeographicLib; by hand: a longitude difference of -0 still arrives at 360, not 0"},
        {-35, 140, -75, 140, &wgs84, exact(-35, 140, -75, 140), 1e-4, 180, 360, "GeographicLib; by hand"},
        {90, 0, 0, 0, &wgs84, exact(90, 0, 0, 0), 1e-4, 180, 360,
         "GeographicLib: the meridian quadrant, no special case for the pole"},
        {0, 0, 0, 10, &krassovsky, equator_10, 1e-4, 90, 270,
         "by hand: an arc of the equator (b offset 0.04 mm); bearing denominators 0"},
        {0, 20, 0, 10, &krassovsky, equator_10, 1e-4, 270, 90, "by hand: westwards along the equator"},
        {55.75, 37.62, 55.75, 37.62, &wgs84, 0, 0, 0, 180, "by hand: coincident points"},
        {90, 0, 90, 0, &wgs84, 0, 0, 0, 180, "by hand: coincident points at the pole"},
        {0, 0, -0.0, 0, &wgs84, 0, 0, 0, 180, "by hand: coincident, one latitude written -0"},
        {-12.5, 1000, -12.5, 1000, &krassovsky, 0, 0, 0, 180, "by hand: coincident, longitude not reduced"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.lat1 << ", " << c.lon1 << ") to (" << c.lat2 << ", " << c.lon2
                                        << ") on row " << c.row->index << ": " << c.source);
        const std::int32_t i = c.row->index;
        EXPECT_NEAR(calc_vincent_distance(c.lat1, c.lon1, c.lat2, c.lon2, i), c.distance_m, c.distance_tolerance_m);
        EXPECT_NEAR(calc_vincent_inial_bearing(c.lat1, c.lon1, c.lat2, c.lon2, i), c.initial_deg, 1e-12);
        EXPECT_NEAR(calc_vincent_reverse_bearing(c.lat1, c.lon1, c.lat2, c.lon2, i), c.reverse_deg, 1e-12);
    }
}

// Regression: coincident points made the pass divide 0 by 0 (sin alpha =
// 0 / sin sigma). With sin alpha = 0 the distance is exactly 0 and the
// bearings are those of a line due north, on every row.
TEST(VincentyInverse, CoincidentPointsGiveZeroOnEveryRow) {
    for (std::int32_t row = 0; row < 24; ++row) {
        for (auto [lat, lon] : {std::pair{0.0, 0.0}, std::pair{-33.9, 18.4}, std::pair{-90.0, 45.0}}) {
            SCOPED_TRACE(testing::Message() << "row " << row << " at (" << lat << ", " << lon << ")");
            EXPECT_EQ(calc_vincent_distance(lat, lon, lat, lon, row), 0.0);
            EXPECT_EQ(calc_vincent_inial_bearing(lat, lon, lat, lon, row), 0.0);
            EXPECT_EQ(calc_vincent_reverse_bearing(lat, lon, lat, lon, row), 180.0);
        }
    }
}

// Longitudes are not reduced: -170 and 170 (340 degrees apart) is the same
// line as 10 and -10 (20 degrees apart).
TEST(VincentyInverse, LongitudesThreeHundredFortyApartAreTwentyApart) {
    for (auto [lat1, lat2] : {std::pair{0.0, 0.0}, std::pair{20.0, -30.0}, std::pair{60.0, 61.0}}) {
        SCOPED_TRACE(testing::Message() << "latitudes " << lat1 << ", " << lat2);
        EXPECT_NEAR(calc_vincent_distance(lat1, -170, lat2, 170, 22), calc_vincent_distance(lat1, 10, lat2, -10, 22),
                    1e-6);
        EXPECT_NEAR(calc_vincent_inial_bearing(lat1, -170, lat2, 170, 22),
                    calc_vincent_inial_bearing(lat1, 10, lat2, -10, 22), 1e-9);
        EXPECT_NEAR(calc_vincent_reverse_bearing(lat1, -170, lat2, 170, 22),
                    calc_vincent_reverse_bearing(lat1, 10, lat2, -10, 22), 1e-9);
    }
}

// Exchanging the points keeps the distance and swaps the roles of the two
// single-pass bearings: the initial bearing of one order is the reverse
// bearing of the other.
TEST(VincentyInverse, ExchangingThePointsSwapsTheBearings) {
    Uniform uniform(29);
    for (int i = 0; i < 500; ++i) {
        const double lat1 = uniform(-89, 89), lon1 = uniform(-180, 180);
        const double lat2 = uniform(-89, 89), lon2 = lon1 + uniform(-150, 150);
        SCOPED_TRACE(testing::Message() << "pair " << i);
        EXPECT_NEAR(calc_vincent_distance(lat2, lon2, lat1, lon1, 17),
                    calc_vincent_distance(lat1, lon1, lat2, lon2, 17), 1e-6);
        EXPECT_LT(direction_difference(calc_vincent_inial_bearing(lat1, lon1, lat2, lon2, 17),
                                       calc_vincent_reverse_bearing(lat2, lon2, lat1, lon1, 17)),
                  1e-9);
    }
}

// ---------------------------------------------------------------------------
// Inverse problem against GeographicLib's exact solver
//
// Pairs drawn uniformly in latitude and longitude, keeping those less than
// 179 degrees of arc apart (the iteration slows and may fail within a degree
// of the antipode; the regression tests below cover that region).
//
// Distance: measured maximum difference 0.72 mm on row 17 and 0.30 mm on row
// 22, growing linearly with the length: this is the scale of the table's b
// (see Row). Taken out, what remains of the method is at most 0.018 mm (on
// 300000 pairs), so each pair must lie within 0.05 mm plus that scale. The
// bound stays below 0.5 mm for every line on row 22 and for lines up to
// 12000 km on row 17.
//
// Bearings: a single correction pass of lambda leaves the azimuths off by up
// to about f^2 / 2 radian, independently of the length of the line: measured
// 3.2e-4 degree for lines up to 5000 km and 3.8e-4 degree up to 10000 km on
// both rows; towards the antipode the single pass errs more (1.7e-3 degree at
// 15000 km, degrees within a few degrees of the antipode), so the bound of
// 4e-4 degree applies to lines up to 10000 km.
constexpr double method_tolerance_m = 0.05e-3;
constexpr double single_pass_bound_deg = 4e-4;
constexpr double single_pass_bound_length_m = 10e6;

TEST(VincentyInverse, AgreesWithGeographicLibsExactGeodesic) {
    for (const Row &row : compared_rows) {
        SCOPED_TRACE(row.name);
        const GeographicLib::GeodesicExact geod(row.a, flattening(row));
        Uniform uniform(1975 + row.index);
        double worst_distance = 0, worst_method = 0, worst_bearing = 0;
        int compared = 0;
        for (int i = 0; i < 3000; ++i) {
            const double lat1 = uniform(-90, 90), lon1 = uniform(-180, 180);
            const double lat2 = uniform(-90, 90), lon2 = uniform(-180, 180);
            double s12, azi1, azi2;
            const double a12 = geod.Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
            if (a12 > 179) continue;
            ++compared;
            const double diff = std::fabs(calc_vincent_distance(lat1, lon1, lat2, lon2, row.index) - s12);
            worst_distance = std::max(worst_distance, diff);
            worst_method = std::max(worst_method, diff - s12 * b_scale_offset(row));
            EXPECT_LE(diff, method_tolerance_m + s12 * b_scale_offset(row)) << "pair " << i << ", " << s12 << " m";
            if (s12 > single_pass_bound_length_m) continue;
            const double initial =
                direction_difference(calc_vincent_inial_bearing(lat1, lon1, lat2, lon2, row.index), azi1);
            const double reverse =
                direction_difference(calc_vincent_reverse_bearing(lat1, lon1, lat2, lon2, row.index), azi2 + 180);
            worst_bearing = std::max({worst_bearing, initial, reverse});
            EXPECT_LT(initial, single_pass_bound_deg) << "pair " << i << ", " << s12 << " m";
            EXPECT_LT(reverse, single_pass_bound_deg) << "pair " << i << ", " << s12 << " m";
        }
        EXPECT_GT(compared, 2900);
        const std::string key = "row" + std::to_string(row.index);
        RecordProperty(key + "_max_distance_difference_m", testing::PrintToString(worst_distance));
        RecordProperty(key + "_max_method_difference_m", testing::PrintToString(worst_method));
        RecordProperty(key + "_max_bearing_difference_deg", testing::PrintToString(worst_bearing));
    }
}

// The bearings are deliberately those of one correction pass. Near the
// equator that pass leaves them 1e-4 to 4e-4 degree from the converged
// azimuth (GeographicLib's); bearings iterated to the end would come within
// 1e-9 degree and fail here.
TEST(VincentyInverse, BearingsAreThoseOfASingleCorrectionPass) {
    const GeographicLib::GeodesicExact geod(wgs84.a, flattening(wgs84));
    const std::tuple<double, double, double, double> lines[] = {
        {0, 0, 3, 3}, {0.5, 0, 1, 1}, {10, 0, 12, 3}, {40, 0, 41, 1}};
    for (auto [lat1, lon1, lat2, lon2] : lines) {
        SCOPED_TRACE(testing::Message() << "(" << lat1 << ", " << lon1 << ") to (" << lat2 << ", " << lon2 << ")");
        double s12, azi1, azi2;
        geod.Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
        const double initial =
            direction_difference(calc_vincent_inial_bearing(lat1, lon1, lat2, lon2, wgs84.index), azi1);
        const double reverse =
            direction_difference(calc_vincent_reverse_bearing(lat1, lon1, lat2, lon2, wgs84.index), azi2 + 180);
        EXPECT_GT(initial, 1e-4);
        EXPECT_LT(initial, single_pass_bound_deg);
        EXPECT_GT(reverse, 1e-4);
        EXPECT_LT(reverse, single_pass_bound_deg);
    }
}

// ---------------------------------------------------------------------------
// Inverse problem: faults

// Regression: near the antipode the longitude iteration does not settle and
// ran for ever. It now stops after its pass limit and the distance is NaN;
// the single-pass bearings stay defined.
TEST(VincentyInverse, NearlyAntipodalPointsThatNeverSettleGiveNaNPromptly) {
    for (const Row &row : compared_rows) {
        SCOPED_TRACE(row.name);
        const double start = orvand_test::thread_cpu_seconds();
        EXPECT_TRUE(std::isnan(calc_vincent_distance(0, 0, 0.5, 179.7, row.index)));
        EXPECT_TRUE(std::isnan(calc_vincent_distance(0.5, 179.7, 0, 0, row.index)));
        EXPECT_LT(cpu_seconds_since(start), 5.0);  // about 10 ms natively
        EXPECT_TRUE(std::isfinite(calc_vincent_inial_bearing(0, 0, 0.5, 179.7, row.index)));
        EXPECT_TRUE(std::isfinite(calc_vincent_reverse_bearing(0, 0, 0.5, 179.7, row.index)));
    }
}

// The pass limit must not cut off pairs that settle slowly: these two need
// about 1100 and 3800 passes (10 and 40 times what lines away from the
// antipode need) and are then as accurate as any other line.
TEST(VincentyInverse, NearlyAntipodalPointsThatSettleSlowlyStillAnswer) {
    const GeographicLib::GeodesicExact geod(wgs84.a, flattening(wgs84));
    for (auto [lat1, lat2, lon2] : {std::tuple{24.5, -24.6, 179.4}, std::tuple{-0.7, 0.4, 179.4}}) {
        double s12;
        geod.Inverse(lat1, 0, lat2, lon2, s12);
        EXPECT_NEAR(calc_vincent_distance(lat1, 0, lat2, lon2, wgs84.index), s12, 0.5e-3)
            << "(" << lat1 << ", 0) to (" << lat2 << ", " << lon2 << ")";
    }
}

// ---------------------------------------------------------------------------
// Direct problem

struct DirectCase {
    double lat1, lon1, azimuth, distance;
    double latitude, longitude, reverse_azimuth;
    double position_tolerance_deg;
    const char *source;
};

TEST(VincentyDirect, ZeroDistanceEquatorAndThePole) {
    const GeographicLib::GeodesicExact geod(wgs84.a, flattening(wgs84));
    double across_pole;  // from (80, 0) over the north pole down to (85, 180)
    geod.Inverse(80, 0, 85, 180, across_pole);
    const double equator_deg = 1e6 / wgs84.a * 180 / pi;
    const DirectCase cases[] = {
        {60, 30, 0, 0, 60, 30, 180, 1e-12, "by hand: zero distance, azimuth 0"},
        {60, 30, 90, 0, 60, 30, 270, 1e-12, "by hand: zero distance, azimuth 90"},
        {60, 30, 270, 0, 60, 30, 90, 1e-12, "by hand: zero distance, azimuth 270 comes back as -90"},
        {-45, -100, 180, 0, -45, -100, 360, 1e-12, "by hand: zero distance, azimuth 180"},
        {0, 10, 90, 1e6, 0, 10 + equator_deg, 270, 1e-9,
         "by hand: along the equator, an arc of radius a (b offset 0.02 mm)"},
        {0, 10, 270, 1e6, 0, 10 - equator_deg, 90, 1e-9, "by hand: westwards along the equator"},
        {80, 0, 0, across_pole, 85, 180, 360, 5e-9,
         "GeographicLib distance; by hand: over the pole, arriving heading due south"},
        {0, 170, 90, 2.5e6, 0, 170 + 2.5e6 / wgs84.a * 180 / pi, 270, 1e-9,
         "by hand: across the 180th meridian, not reduced"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "from (" << c.lat1 << ", " << c.lon1 << ") azimuth " << c.azimuth << ", "
                                        << c.distance << " m: " << c.source);
        const std::int32_t i = wgs84.index;
        EXPECT_NEAR(calc_vincent_reverse_latitude(c.lat1, c.lon1, c.azimuth, c.distance, i), c.latitude,
                    c.position_tolerance_deg);
        EXPECT_NEAR(calc_vincent_reverse_longitude(c.lat1, c.lon1, c.azimuth, c.distance, i), c.longitude,
                    c.position_tolerance_deg);
        EXPECT_NEAR(calc_vincent_reverse_azimuth(c.lat1, c.lon1, c.azimuth, c.distance, i), c.reverse_azimuth, 1e-9);
    }
}

// Start points, azimuths and distances drawn uniformly (distances up to
// 20000 km). The end points of the converged iteration: measured maximum
// 0.72 mm on row 17 and 0.32 mm on row 22, again the scale of the table's
// b; the method itself, with that scale taken out, within 0.013 mm. Reverse
// azimuths: measured within 5e-8 degree for lines up to 10000 km and
// 1.2e-6 degree up to 20000 km, where the end lies near the antipode of the
// start and its azimuth turns fast with its position.
TEST(VincentyDirect, AgreesWithGeographicLibsExactGeodesic) {
    for (const Row &row : compared_rows) {
        SCOPED_TRACE(row.name);
        const GeographicLib::GeodesicExact geod(row.a, flattening(row));
        Uniform uniform(2001 + row.index);
        double worst_offset = 0, worst_method = 0, worst_azimuth = 0;
        for (int i = 0; i < 3000; ++i) {
            const double lat1 = uniform(-90, 90), lon1 = uniform(-180, 180);
            const double azimuth = uniform(0, 360), distance = uniform(0, 20e6);
            double lat2, lon2, azi2;
            geod.Direct(lat1, lon1, azimuth, distance, lat2, lon2, azi2);
            const double lat = calc_vincent_reverse_latitude(lat1, lon1, azimuth, distance, row.index);
            const double lon = calc_vincent_reverse_longitude(lat1, lon1, azimuth, distance, row.index);
            const double az = calc_vincent_reverse_azimuth(lat1, lon1, azimuth, distance, row.index);
            double offset;
            geod.Inverse(lat, lon, lat2, lon2, offset);
            worst_offset = std::max(worst_offset, offset);
            worst_method = std::max(worst_method, offset - distance * b_scale_offset(row));
            EXPECT_LE(offset, method_tolerance_m + distance * b_scale_offset(row))
                << "pair " << i << ", " << distance << " m";
            EXPECT_GT(az, 0) << "pair " << i;
            EXPECT_LE(az, 360) << "pair " << i;
            const double az_diff = direction_difference(az, azi2 + 180);
            worst_azimuth = std::max(worst_azimuth, az_diff);
            EXPECT_LT(az_diff, distance <= 10e6 ? 1e-7 : 2e-6) << "pair " << i << ", " << distance << " m";
        }
        const std::string key = "row" + std::to_string(row.index);
        RecordProperty(key + "_max_end_point_offset_m", testing::PrintToString(worst_offset));
        RecordProperty(key + "_max_method_offset_m", testing::PrintToString(worst_method));
        RecordProperty(key + "_max_reverse_azimuth_difference_deg", testing::PrintToString(worst_azimuth));
    }
}

// ---------------------------------------------------------------------------
// Faults shared by all six exports

// Regression: an index whose low 8 bits are above 23 read b outside the
// table. Now nothing is read and every Vincenty export gives NaN; only the
// low 8 bits count, so 256 and 279 are rows 0 and 23.
TEST(Vincenty, IndexOutsideTheTableGivesNaN) {
    for (std::int32_t index : {24, 25, 200, 255, -1, 1000, std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(testing::Message() << "index " << index);
        EXPECT_TRUE(std::isnan(calc_vincent_distance(55, 37, 50, 30, index)));
        EXPECT_TRUE(std::isnan(calc_vincent_inial_bearing(55, 37, 50, 30, index)));
        EXPECT_TRUE(std::isnan(calc_vincent_reverse_bearing(55, 37, 50, 30, index)));
        EXPECT_TRUE(std::isnan(calc_vincent_reverse_latitude(55, 37, 45, 1e5, index)));
        EXPECT_TRUE(std::isnan(calc_vincent_reverse_longitude(55, 37, 45, 1e5, index)));
        EXPECT_TRUE(std::isnan(calc_vincent_reverse_azimuth(55, 37, 45, 1e5, index)));
    }
    for (auto [index, row] : {std::pair{256, 0}, std::pair{279, 23}, std::pair{-239, 17}}) {
        SCOPED_TRACE(testing::Message() << "index " << index << " is row " << row);
        EXPECT_EQ(calc_vincent_distance(55, 37, 50, 30, index), calc_vincent_distance(55, 37, 50, 30, row));
        EXPECT_EQ(calc_vincent_inial_bearing(55, 37, 50, 30, index), calc_vincent_inial_bearing(55, 37, 50, 30, row));
        EXPECT_EQ(calc_vincent_reverse_latitude(55, 37, 45, 1e5, index),
                  calc_vincent_reverse_latitude(55, 37, 45, 1e5, row));
    }
}

// Regression: a NaN or infinite argument makes the change between two passes
// NaN, which a stop test that truncates the scaled change to an integer
// cannot handle (the conversion is undefined, and NaN never compares as
// settled); both iterations now end on it at once. Every export gives NaN,
// except that the start longitude of the direct problem enters only the end
// longitude: NaN or an infinity there gives that end longitude and leaves
// the end latitude and azimuth as they are.
TEST(Vincenty, NonFiniteArgumentsGiveNaNPromptly) {
    const double start = orvand_test::thread_cpu_seconds();
    for (double bad : {nan, inf, -inf}) {
        for (int position = 0; position < 4; ++position) {
            SCOPED_TRACE(testing::Message() << bad << " as argument " << position + 1);
            double arg[4] = {55, 37, 50, 30};
            arg[position] = bad;
            EXPECT_TRUE(std::isnan(calc_vincent_distance(arg[0], arg[1], arg[2], arg[3], 22)));
            EXPECT_TRUE(std::isnan(calc_vincent_inial_bearing(arg[0], arg[1], arg[2], arg[3], 22)));
            EXPECT_TRUE(std::isnan(calc_vincent_reverse_bearing(arg[0], arg[1], arg[2], arg[3], 22)));

            double direct[4] = {55, 37, 45, 1e6};
            direct[position] = bad;
            // FLOAT, so that an x87 extended build compares whole results.
            const FLOAT lat = calc_vincent_reverse_latitude(direct[0], direct[1], direct[2], direct[3], 22);
            const FLOAT lon = calc_vincent_reverse_longitude(direct[0], direct[1], direct[2], direct[3], 22);
            const FLOAT az = calc_vincent_reverse_azimuth(direct[0], direct[1], direct[2], direct[3], 22);
            if (position == 1) {
                EXPECT_TRUE(std::isnan(bad) ? std::isnan(lon) : lon == bad);
                EXPECT_EQ(lat, calc_vincent_reverse_latitude(55, 0, 45, 1e6, 22));
                EXPECT_EQ(az, calc_vincent_reverse_azimuth(55, 0, 45, 1e6, 22));
            } else {
                EXPECT_TRUE(std::isnan(lat));
                EXPECT_TRUE(std::isnan(lon));
                EXPECT_TRUE(std::isnan(az));
            }
        }
    }
    EXPECT_LT(cpu_seconds_since(start), 5.0);  // about 10 ms natively
}

}  // namespace
