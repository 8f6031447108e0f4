// Geocentric (spatial) coordinates: geodetic to X, Y, Z and back, against
// GeographicLib's Geocentric and on the exact cases of the axes and poles;
// the iteration's limits (near the centre, NaN) return promptly.

#include "orvand.h"
#include "tests/geodesy_test_support.h"

#include <GeographicLib/Geocentric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using orvand_test::inf;
using orvand_test::nan;
using orvand_test::pi;

using Forward = FLOAT (*)(FLOAT, FLOAT, FLOAT);
using Reverse = FLOAT (*)(FLOAT, FLOAT, FLOAT);

// One datum's exports, with its published ellipsoid for GeographicLib.
struct Datum {
    const char *name;
    double a, inverse_f;
    Forward x, y, z;
    Reverse lat, lon, h;
};

const Datum datums[] = {
    {"SK-42", 6378245.0, 298.3, spatial_value_x_sk42, spatial_value_y_sk42, spatial_value_z_sk42,
     geodesy_from_spatial_latitude_sk42, geodesy_from_spatial_longitude_sk42, geodesy_from_spatial_height_sk42},
    {"PZ-90", 6378136.0, 298.25784, spatial_value_x_pz90, spatial_value_y_pz90, spatial_value_z_pz90,
     ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_PZ90, ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_PZ90,
     ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_PZ90},
    {"WGS-84", 6378137.0, 298.257223563, spatial_value_x_wgs84, spatial_value_y_wgs84, spatial_value_z_wgs84,
     ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_WGS84, ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_WGS84,
     ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_WGS84},
};

double e2_of(const Datum &d) {
    const double f = 1 / d.inverse_f;
    return 2 * f - f * f;
}

struct Geodetic {
    FLOAT lat, lon, h;  // FLOAT keeps an x87 extended build's results whole
};

Geodetic reverse(const Datum &d, double x, double y, double z) {
    return {d.lat(x, y, z), d.lon(x, y, z), d.h(x, y, z)};
}

// ---------------------------------------------------------------------------
// Geodetic to spatial
// ---------------------------------------------------------------------------

TEST(SpatialValue, AgreesWithGeographicLibWithinATenthOfAMillimetre) {
    for (const Datum &d : datums) {
        const GeographicLib::Geocentric reference(d.a, 1 / d.inverse_f);
        double worst = 0;
        for (double lat = -90; lat <= 90; lat += 7.5)
            for (double lon = -180; lon <= 360; lon += 15)
                for (double h : {-1000.0, 0.0, 8848.0, 400e3, 20200e3}) {
                    double x, y, z;
                    reference.Forward(lat, lon, h, x, y, z);
                    const double d3 = std::hypot(d.x(lat, lon, h) - x, d.y(lat, lon, h) - y, d.z(lat, lon, h) - z);
                    worst = std::max(worst, d3);
                }
        EXPECT_LT(worst, 1e-4) << d.name;
        RecordProperty(std::string(d.name) + "_forward_m", testing::PrintToString(worst));
    }
}

// The per-datum exports pass the datum's N at the latitude to the general
// ones; Z takes its own argument order (B, H, N, e2) and no longitude.
TEST(SpatialValue, PerDatumExportsAreTheGeneralOnesWithTheDatumsRadius) {
    const struct {
        const Datum &datum;
        FLOAT (*n)(FLOAT);
        FLOAT (*e2)();
    } rows[] = {{datums[0], ORVAND_N_SK42, e2_SK42},
                {datums[1], ORVAND_N_PZ90, e2_PZ90},
                {datums[2], ORVAND_N_WGS84, e2_WGS84}};
    for (const auto &r : rows) {
        for (double lat : {-89.0, -33.3, 0.0, 55.75, 90.0}) {
            SCOPED_TRACE(testing::Message() << r.datum.name << " at B = " << lat);
            // The latitude in radians as the library forms it, in FLOAT.
            const FLOAT n = r.n(lat * (static_cast<FLOAT>(pi) / 180));
            EXPECT_EQ(r.datum.x(lat, 37.62, 150), spatial_value_x(lat, 37.62, 150, n));
            EXPECT_EQ(r.datum.y(lat, 37.62, 150), spatial_value_y(lat, 37.62, 150, n));
            EXPECT_EQ(r.datum.z(lat, 37.62, 150), spatial_value_z(lat, 150, n, r.e2()));
            EXPECT_EQ(r.datum.z(lat, 37.62, 150), r.datum.z(lat, -100, 150)) << "Z does not depend on L";
        }
    }
}

TEST(SpatialValue, EquatorAndPoleGiveTheAxes) {
    for (const Datum &d : datums) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(d.x(0, 0, 0), d.a);
        EXPECT_EQ(d.y(0, 0, 0), 0.0);
        EXPECT_EQ(d.z(0, 0, 0), 0.0);
        EXPECT_NEAR(d.z(90, 0, 0), d.a * std::sqrt(1 - e2_of(d)), 1e-8) << "semi-minor axis";
        EXPECT_NEAR(d.x(90, 0, 0), 0, 1e-8);
        EXPECT_NEAR(d.x(0, 90, 100), 0, 1e-8);
        EXPECT_EQ(d.y(0, 90, 100), d.a + 100);
    }
}

// ---------------------------------------------------------------------------
// Spatial to geodetic
// ---------------------------------------------------------------------------

// Forward then back returns the point in every octant, with the longitude in
// [0, 360).
TEST(GeodesyFromSpatial, UndoesSpatialValueInEveryOctant) {
    const Geodetic points[] = {
        {55.75, 37.62, 150}, {-55.75, 37.62, 150},  // +X +Y
        {45, 135, -100},     {-45, 135, -100},      // -X +Y
        {-60, 225, 0},       {60, 225, 0},          // -X -Y
        {20, 300, 0},        {-20, 300, 0},         // +X -Y
        {89.9, 10, 5000},    {-0.001, 179.999, 0},
    };
    for (const Datum &d : datums) {
        for (const Geodetic &p : points) {
            SCOPED_TRACE(testing::Message() << d.name << " at (" << p.lat << ", " << p.lon << ", " << p.h << ")");
            const Geodetic g = reverse(d, d.x(p.lat, p.lon, p.h), d.y(p.lat, p.lon, p.h), d.z(p.lat, p.lon, p.h));
            EXPECT_NEAR(g.lat, p.lat, 1e-7);
            EXPECT_NEAR(g.lon, p.lon, 1e-7);
            EXPECT_NEAR(g.h, p.h, 0.001);
        }
    }
}

// Points on the axes and the poles, derived by hand. A point is given in
// units of the semi-major axis a (X, Y) and the semi-minor axis
// b = a sqrt(1 - e2) (Z) plus metres, and so is its expected height.
// Regression: points on an axis other than +X used to keep longitude 0
// instead of 90, 180 or 270 degrees.
struct AxisCase {
    double x_a, y_a, z_b, x_m, y_m, z_m;
    double lat, lon, h_a, h_b, h_m;
    const char *why;
};

TEST(GeodesyFromSpatial, AxesAndPolesHaveTheirGeometricCoordinates) {
    const AxisCase cases[] = {
        {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "+X: longitude 0"},
        {0, 1, 0, 0, 0, 0, 0, 90, 0, 0, 0, "+Y: longitude 90 (was 0)"},
        {-1, 0, 0, 0, 0, 0, 0, 180, 0, 0, 0, "-X: longitude 180 (was 0)"},
        {0, -1, 0, 0, 0, 0, 0, 270, 0, 0, 0, "-Y: longitude 270 (was 0)"},
        {0, -1, 0, 0, -250, 0, 0, 270, 0, 0, 250, "-Y, 250 m up"},
        {0, 0, 1, 0, 0, 0, 90, 0, 0, 0, 0, "north pole"},
        {0, 0, -1, 0, 0, -100, -90, 0, 0, 0, 100, "100 m above the south pole"},
        {0, 0, 0, 0, 0, 1, 90, 0, 0, -1, 1, "polar axis 1 m from the centre"},
        {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, "the origin: B = 0, L = 0, H = -a"},
    };
    for (const Datum &d : datums) {
        const double b = d.a * std::sqrt(1 - e2_of(d));
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << d.name << ": " << c.why);
            const Geodetic g = reverse(d, c.x_a * d.a + c.x_m, c.y_a * d.a + c.y_m, c.z_b * b + c.z_m);
            EXPECT_NEAR(g.lat, c.lat, 1e-12);
            EXPECT_NEAR(g.lon, c.lon, 1e-12);
            EXPECT_NEAR(g.h, c.h_a * d.a + c.h_b * b + c.h_m, 1e-6);
        }
    }
}

// Against GeographicLib's Geocentric over the globe, from deep below the
// surface to GNSS orbits, for the three datums and, through the general
// export, two more ellipsoids. The longitude (on the ground) and the height
// agree within 0.1 mm. The latitude agrees within the iteration's own stop
// test of GOST R 51794-2001: it ends when two successive corrections differ
// by at most 0.0001 seconds of arc and keeps the latitude of that pass, which
// may therefore lag the exact one by up to 0.0001 seconds, 3 mm on the
// ground (measured: 0.0000999 seconds).
TEST(GeodesyFromSpatial, AgreesWithGeographicLib) {
    struct Row {
        const char *name;
        double a, inverse_f;
        const Datum *datum;  // nullptr: the general export
    };
    const Row rows[] = {
        {"SK-42", datums[0].a, datums[0].inverse_f, &datums[0]},
        {"PZ-90", datums[1].a, datums[1].inverse_f, &datums[1]},
        {"WGS-84", datums[2].a, datums[2].inverse_f, &datums[2]},
        {"GRS-80, general export", 6378137.0, 298.257222101, nullptr},
        {"Airy 1830, general export", 6377563.396, 299.3249646, nullptr},
    };
    constexpr double stop_test_arcsec = 0.0001;
    for (const Row &r : rows) {
        const double f = 1 / r.inverse_f, e2 = 2 * f - f * f;
        const GeographicLib::Geocentric reference(r.a, f);
        double worst_lat_arcsec = 0, worst_lon_m = 0, worst_h_m = 0;
        for (double lat = -89.5; lat <= 89.5; lat += 1.25)
            for (double lon = -177; lon < 180; lon += 11)
                for (double h : {-100e3, -1000.0, 0.0, 8848.0, 400e3, 20200e3}) {
                    double x, y, z;
                    reference.Forward(lat, lon, h, x, y, z);
                    Geodetic g;
                    if (r.datum) {
                        g = reverse(*r.datum, x, y, z);
                    } else {
                        FLOAT phi, lam, height;
                        geodesy_from_spatial(x, y, z, e2, r.a, &phi, &lam, &height);
                        g = {phi * 180 / pi, lam * 180 / pi, height};
                    }
                    ASSERT_TRUE(g.lon >= 0 && g.lon < 360) << r.name << ": longitude " << g.lon;
                    const double dlon = std::remainder(g.lon - lon, 360.0) * pi / 180;
                    worst_lat_arcsec = std::max<double>(worst_lat_arcsec, std::fabs(g.lat - lat) * 3600);
                    worst_lon_m = std::max(worst_lon_m, std::fabs(dlon) * r.a * std::cos(lat * pi / 180));
                    worst_h_m = std::max<double>(worst_h_m, std::fabs(g.h - h));
                }
        EXPECT_LT(worst_lat_arcsec, 1.01 * stop_test_arcsec) << r.name;
        EXPECT_LT(worst_lon_m, 1e-4) << r.name;
        EXPECT_LT(worst_h_m, 1e-4) << r.name;
        RecordProperty(std::string(r.name) + "_latitude_arcsec", testing::PrintToString(worst_lat_arcsec));
        RecordProperty(std::string(r.name) + "_longitude_m", testing::PrintToString(worst_lon_m));
        RecordProperty(std::string(r.name) + "_height_m", testing::PrintToString(worst_h_m));
    }
}

// Regression: the latitude iteration had no bound. Within about 21 km of the
// centre its arcsine argument exceeds 1, between about 21 and 45 km it need
// not settle, and a NaN coordinate kept it running for ever. Now each call
// returns after at most 100 passes: NaN latitude and height where the
// iteration cannot answer (the longitude is still known), NaN in all three
// for a NaN input.
struct UnresolvedCase {
    double x, y, z;
    double lon;  // expected longitude, degrees; NaN: NaN
    const char *why;
};

TEST(GeodesyFromSpatial, UnresolvablePointsGiveNanPromptly) {
    const UnresolvedCase cases[] = {
        {1000, 1000, 1000, 45, "1.7 km from the centre: arcsine argument beyond 1"},
        {-15000, 0, 8000, 180, "17 km from the centre"},
        {0, 20000, 20000, 90, "28 km from the centre: does not settle"},
        {15000, 0, 26000, 0, "30 km from the centre, 60 degrees: does not settle"},
        {nan, 0, 3e6, nan, "NaN X"},
        {4e6, nan, 3e6, nan, "NaN Y"},
        {4e6, 0, nan, nan, "NaN Z"},
        {0, 0, nan, nan, "NaN Z on the polar axis"},
        {inf, 0, inf, 0, "X and Z infinite"},
    };
    const double start = orvand_test::thread_cpu_seconds();
    for (const Datum &d : datums) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << d.name << ": " << c.why);
            const Geodetic g = reverse(d, c.x, c.y, c.z);
            EXPECT_TRUE(std::isnan(g.lat)) << g.lat;
            EXPECT_TRUE(std::isnan(g.h)) << g.h;
            if (std::isnan(c.lon))
                EXPECT_TRUE(std::isnan(g.lon)) << g.lon;
            else
                EXPECT_NEAR(g.lon, c.lon, 1e-12);
        }
    }
    // A sweep through the region where the iteration is slowest: every call
    // stops at its pass limit or earlier.
    int unresolved = 0;
    for (double r = 1e3; r < 60e3; r += 500)
        for (double lat = 1; lat < 90; lat += 4) {
            const double phi = lat * pi / 180;
            unresolved += std::isnan(datums[0].lat(r * std::cos(phi), 0, r * std::sin(phi)));
        }
    const double seconds = orvand_test::thread_cpu_seconds() - start;
    EXPECT_GT(unresolved, 1000);
    EXPECT_LT(seconds, 30.0);  // about 60 ms natively
}

TEST(GeodesyFromSpatial, NullResultPointersAreSkipped) {
    FLOAT lon = -1;
    geodesy_from_spatial(0, 6378245, 0, e2_SK42(), ellipse_SK42(), nullptr, &lon, nullptr);
    EXPECT_NEAR(lon, pi / 2, 1e-15);
}

}  // namespace
