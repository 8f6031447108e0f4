// The general transverse Mercator (Krueger's series to sixth order in n)
// against GeographicLib's exact transverse Mercator (Lee's elliptic-function
// form, TransverseMercatorExact) on every ellipsoid of the table and on
// GSK-2011's, over a grid of points within 3,900 km of the central meridian:
// coordinates, convergence and point scale, forward and inverse; the
// parameters of PROJ's tmerc (k0, origin, false offsets); round trips over
// the whole domain; and the domain's edge.

#include "orvand/transverse_mercator.h"

#include <GeographicLib/TransverseMercatorExact.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using orvand::LatLon;
using orvand::LatLonScale;
using orvand::PlanePoint;
using orvand::PlanePointScale;
using orvand::TransverseMercator;
using orvand::TransverseMercatorParameters;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double pi = 3.141592653589793;

std::vector<int> every_row() {
    std::vector<int> rows;
    for (int row = 0; row < orvand::ellipsoid_count; ++row) rows.push_back(row);
    rows.push_back(orvand::row_gsk2011);
    return rows;
}

TransverseMercatorParameters on_row(int row) {
    const orvand::Ellipsoid &e = orvand::datum_row(row);
    TransverseMercatorParameters p;
    p.a = e.a;
    p.f = e.f;
    return p;
}

// The tolerance of a comparison with the exact projection: 6 nm for the
// series truncated after n^6, plus four units in the last place of the
// coordinate for the rounding of both computations in binary64. Karney
// gives 5 nm within 3,900 km as the truncation error; evaluated in x87
// extended precision the series differ from TransverseMercatorExact by up to
// 5.6 nm in an easting (PZ-90, 3,478 km from the central meridian at
// 59.5 S), and by up to 9.7 nm in northings near 10,000 km, also 3.5
// degrees from the central meridian where the truncation error is far below
// 0.01 nm: there it is the binary64 reference's own rounding (5 ulps).
double tolerance(double coordinate) {
    const double ulp = std::nextafter(std::abs(coordinate), 1e300) - std::abs(coordinate);
    return 6e-9 + 4 * ulp;
}

// Metres of the difference of two geographic points (latitude and longitude
// differences on a sphere of the ellipsoid's size: for nanometres the
// approximation is exact enough).
double metres_apart(double a, double lat1, double lon1, double lat2, double lon2) {
    const double dlat = (lat1 - lat2) * pi / 180;
    const double dlon = std::remainder(lon1 - lon2, 360.0) * pi / 180 * std::cos(lat1 * pi / 180);
    return a * std::hypot(dlat, dlon);
}

// The grid: latitudes -89.5 to 89.5 by 2 degrees, longitudes from the
// central meridian -89 to 89 by 1.25 degrees, the points whose exact easting
// is within 3,900 km.
TEST(TransverseMercator, AgreesWithTheExactProjectionWithin3900Km) {
    for (const int row : every_row()) {
        const TransverseMercatorParameters p = on_row(row);
        const TransverseMercator tm(p);
        const GeographicLib::TransverseMercatorExact exact(p.a, p.f, 1.0);
        double worst_forward = 0, worst_inverse = 0, worst_gamma = 0, worst_k = 0;
        int points = 0;
        for (double lat = -89.5; lat <= 90; lat += 2) {
            for (double lon = -89; lon <= 89; lon += 1.25) {
                double easting = 0, northing = 0, gamma = 0, k = 0;
                exact.Forward(0, lat, lon, easting, northing, gamma, k);
                if (!(std::abs(easting) <= 3900e3)) continue;
                ++points;
                const std::string where =
                    "row " + std::to_string(row) + " at " + std::to_string(lat) + ", " + std::to_string(lon);

                const PlanePointScale f = tm.forward_with_scale(lat, lon);
                EXPECT_NEAR(f.x, northing, tolerance(northing)) << where;
                EXPECT_NEAR(f.y, easting, tolerance(easting)) << where;
                EXPECT_NEAR(f.gamma, gamma, 1e-10) << where;
                EXPECT_NEAR(f.k, k, 1e-13) << where;
                const PlanePoint plain = tm.forward(lat, lon);
                EXPECT_EQ(plain.x, f.x) << where << ": the plain call gives the same coordinates";
                EXPECT_EQ(plain.y, f.y) << where;
                worst_forward = std::max(worst_forward, static_cast<double>(std::hypot(f.x - northing, f.y - easting)));
                worst_gamma = std::max(worst_gamma, static_cast<double>(std::abs(f.gamma - gamma)));
                worst_k = std::max(worst_k, static_cast<double>(std::abs(f.k - k)));

                // The inverse from the exact coordinates.
                const LatLonScale r = tm.inverse_with_scale(northing, easting);
                const double apart = metres_apart(p.a, r.lat, r.lon, lat, lon);
                EXPECT_LE(apart, tolerance(std::max(std::abs(northing), std::abs(easting)))) << where;
                EXPECT_NEAR(r.gamma, gamma, 1e-10) << where;
                EXPECT_NEAR(r.k, k, 1e-13) << where;
                const LatLon plain_inverse = tm.inverse(northing, easting);
                EXPECT_EQ(plain_inverse.lat, r.lat) << where;
                EXPECT_EQ(plain_inverse.lon, r.lon) << where;
                worst_inverse = std::max(worst_inverse, apart);
            }
        }
        EXPECT_GT(points, 3000) << "row " << row;
        // The worst cases, for the record (a failure above names its point).
        RecordProperty("row" + std::to_string(row) + "_forward_nm", std::to_string(worst_forward * 1e9));
        RecordProperty("row" + std::to_string(row) + "_inverse_nm", std::to_string(worst_inverse * 1e9));
    }
}

// The parameters of PROJ's tmerc and utm: scale, origin latitude, central
// meridian and false offsets, against the exact projection shifted and
// scaled by hand.
TEST(TransverseMercator, ParametersOfTheProjection) {
    struct Row {
        const char *name;
        int ellipsoid;
        double k0, lat0, lon0, false_easting, false_northing;
        double lat, lon;  // a point to project
    };
    const Row rows[] = {
        {"UTM 37N (WGS 84)", orvand::row_wgs84, 0.9996, 0, 39, 500000, 0, 55.75, 37.62},
        {"UTM 19S (WGS 84)", orvand::row_wgs84, 0.9996, 0, -69, 500000, 10000000, -33.45, -70.66},
        {"UTM 1N across the antimeridian", orvand::row_wgs84, 0.9996, 0, -177, 500000, 0, 52.0, 179.0},
        {"Gauss-Kruger zone 7 (Krassovsky)", orvand::row_krassovsky, 1, 0, 39, 7500000, 0, 55.75, 37.62},
        {"MSK-50 zone 2 (Krassovsky)", orvand::row_krassovsky, 1, 0, 38.48333333333, 2250000, -5712900.566, 55.75,
         37.62},
        {"origin at 49 N (Airy, British grid)", 0, 0.9996012717, 49, -2, 400000, -100000, 51.5, -0.12},
        {"origin in the south (Bessel)", 2, 1, -35, 20, 0, 0, -33.9, 18.4},
    };
    for (const Row &r : rows) {
        TransverseMercatorParameters p = on_row(r.ellipsoid);
        p.k0 = r.k0;
        p.lat0 = r.lat0;
        p.lon0 = r.lon0;
        p.false_easting = r.false_easting;
        p.false_northing = r.false_northing;
        const TransverseMercator tm(p);
        const GeographicLib::TransverseMercatorExact exact(p.a, p.f, r.k0);
        double x0 = 0, y0 = 0, e = 0, n = 0;
        exact.Forward(r.lon0, r.lat0, r.lon0, x0, y0);
        exact.Forward(r.lon0, r.lat, r.lon, e, n);
        const PlanePoint g = tm.forward(r.lat, r.lon);
        EXPECT_NEAR(g.y, r.false_easting + e, 1e-8) << r.name;
        EXPECT_NEAR(g.x, r.false_northing + (n - y0), 1e-8) << r.name;
        const LatLon back = tm.inverse(g.x, g.y);
        EXPECT_NEAR(back.lat, r.lat, 1e-13) << r.name;
        EXPECT_NEAR(std::remainder(back.lon - r.lon, 360.0), 0, 1e-13) << r.name;
        EXPECT_LE(std::abs(back.lon), 180) << r.name << ": the longitude comes back in [-180, 180]";
        const PlanePoint origin = tm.forward(r.lat0, r.lon0);
        EXPECT_NEAR(origin.x, r.false_northing, 1e-8) << r.name << ": the origin's northing";
        EXPECT_NEAR(origin.y, r.false_easting, 1e-8) << r.name << ": the origin's easting";
    }
}

// Past the pole: points on the far side of the central meridian
// (|lon - lon0| > 90) near a pole are within 3,900 km of it and project
// beyond the pole's northing, as the exact projection does.
TEST(TransverseMercator, PastThePole) {
    const TransverseMercatorParameters p = on_row(orvand::row_krassovsky);
    const TransverseMercator tm(p);
    const GeographicLib::TransverseMercatorExact exact(p.a, p.f, 1.0);
    for (const auto &[lat, lon] : {std::pair{55.75, 178.62}, {70.0, -120.0}, {-80.0, 135.0}, {89.0, 179.0}}) {
        double easting = 0, northing = 0;
        exact.Forward(0, lat, lon, easting, northing);
        const PlanePoint g = tm.forward(lat, lon);
        EXPECT_NEAR(g.x, northing, tolerance(northing)) << lat << ", " << lon;
        EXPECT_NEAR(g.y, easting, tolerance(easting)) << lat << ", " << lon;
        EXPECT_GT(std::abs(g.x), tm.forward(90, 0).x) << lat << ", " << lon << ": beyond the pole's northing";
        const LatLon back = tm.inverse(g.x, g.y);
        EXPECT_NEAR(back.lat, lat, 1e-12) << lat << ", " << lon;
        EXPECT_NEAR(back.lon, lon, 1e-12) << lat << ", " << lon;
    }
}

// Forward then inverse over the whole domain, up to its edge: the two
// series invert each other to 5 nm within 3,900 km and to 0.3 um beyond,
// where their truncation errors grow apart (0.15 um measured at the edge).
TEST(TransverseMercator, RoundTripsOverTheWholeDomain) {
    for (const int row : {orvand::row_krassovsky, orvand::row_wgs84, 5, orvand::row_gsk2011}) {
        const TransverseMercatorParameters p = on_row(row);
        const TransverseMercator tm(p);
        double worst = 0;
        int points = 0;
        for (double lat = -90; lat <= 90; lat += 1.5) {
            for (double lon = -179; lon <= 180; lon += 2.5) {
                const PlanePoint g = tm.forward(lat, lon);
                if (std::isnan(g.x)) continue;
                ++points;
                const LatLon back = tm.inverse(g.x, g.y);
                ASSERT_FALSE(std::isnan(back.lat))
                    << "row " << row << " at " << lat << ", " << lon << ": a projected point is read back";
                const double apart = std::abs(lat) == 90 ? p.a * std::abs(back.lat - lat) * pi / 180
                                                         : metres_apart(p.a, back.lat, back.lon, lat, lon);
                const double bound = std::abs(g.y) <= 3900e3 ? tolerance(g.x) : 3e-7;
                EXPECT_LE(apart, bound) << "row " << row << " at " << lat << ", " << lon;
                worst = std::max(worst, apart);
            }
        }
        EXPECT_GT(points, 2000) << "row " << row;
        RecordProperty("row" + std::to_string(row) + "_round_trip_nm", std::to_string(worst * 1e9));
    }
}

// The edge of the domain and inputs outside it. Points past the pole (the
// central meridian's far side, |lon - lon0| > 90) near the poles are inside.
TEST(TransverseMercator, DomainEdgeAndBadInputs) {
    const TransverseMercatorParameters p = on_row(orvand::row_wgs84);
    const TransverseMercator tm(p);
    struct Row {
        const char *what;
        double lat, lon;
        bool inside;
    };
    const Row rows[] = {
        {"40 degrees on the equator (eta' 0.85)", 0, 40, true},
        {"50 degrees on the equator (eta' 1.1)", 0, 50, false},
        {"90 degrees on the equator (the singular point)", 0, 90, false},
        {"past the pole, 85 N on the far meridian", 85, 170, true},
        {"the north pole", 90, 123, true},
        {"the south pole", -90, -45, true},
        {"a latitude beyond 90", 90.0000001, 0, false},
        {"a NaN latitude", nan, 0, false},
        {"a NaN longitude", 10, nan, false},
        {"an infinite longitude", 10, HUGE_VAL, false},
    };
    for (const Row &r : rows) {
        const PlanePoint g = tm.forward(r.lat, r.lon);
        EXPECT_EQ(!std::isnan(g.x) && !std::isnan(g.y), r.inside) << r.what;
        EXPECT_EQ(std::isnan(g.x), std::isnan(g.y)) << r.what << ": both or neither";
        EXPECT_EQ(std::isnan(tm.forward_with_scale(r.lat, r.lon).k), !r.inside) << r.what;
    }
    // Eastings: the inverse reads up to eta = max_eta + 0.01.
    const double k0a = tm.forward(90, 0).x / (pi / 2);  // the pole's northing is k0 A pi / 2
    for (const double eta : {0.5, 1.0, 1.009}) EXPECT_FALSE(std::isnan(tm.inverse(0, eta * k0a).lat)) << eta;
    for (const double eta : {1.011, 3.0}) EXPECT_TRUE(std::isnan(tm.inverse(0, eta * k0a).lat)) << eta;
    EXPECT_TRUE(std::isnan(tm.inverse(nan, 0).lat));
    EXPECT_TRUE(std::isnan(tm.inverse(1e6, nan).lon));
    EXPECT_TRUE(std::isnan(tm.inverse(HUGE_VAL, 0).lat));
}

}  // namespace
