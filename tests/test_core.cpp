// The internal whole-answer routines that the command-line tool and the
// Python package call: each must give bit for bit what the corresponding
// export gives, and Gauss-Kruger projection into a chosen zone must be as
// accurate as projection into the point's own zone.

#include "orvand.h"
#include "orvand/core.h"
#include "tests/geodesy_test_support.h"

#include <GeographicLib/TransverseMercatorExact.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using orvand::real;
using orvand_test::Uniform;

struct Point {
    real lat, lon, h;
};

std::vector<Point> sample_points() {
    Uniform u(20261214);
    std::vector<Point> points;
    for (int i = 0; i < 2000; ++i) points.push_back({u(-89.9, 89.9), u(-180, 360), u(-500, 9000)});
    // Edges: poles, the equator, zone boundaries, NaN.
    points.push_back({90, 0, 0});
    points.push_back({-90, 37, 10});
    points.push_back({0, 0, 0});
    points.push_back({55.75, 36, 0});
    points.push_back({55.75, -12, 0});
    points.push_back({orvand_test::nan, 37, 0});
    return points;
}

// One routine of the core against the exports that give its parts: the
// exports' results in order, then the routine's, for one point.
struct Family {
    std::string name;
    std::function<std::vector<real>(const Point &)> exports;
    std::function<std::vector<real>(const Point &)> core;
};

TEST(Core, EveryWholeAnswerIsBitIdenticalToItsExports) {
    using namespace orvand;
    using FT = FixedTransformation;
    struct Direction {
        const char *name;
        FT t;
        FLOAT (*lat)(FLOAT, FLOAT, FLOAT);
        FLOAT (*lon)(FLOAT, FLOAT, FLOAT);
        FLOAT (*h)(FLOAT, FLOAT, FLOAT);
    };
    const Direction directions[] = {
        {"SK42_to_PZ90", FT::sk42_to_pz90, SK42_to_PZ90_latitude, SK42_to_PZ90_longitude, SK42_to_PZ90_height},
        {"PZ90_to_SK42", FT::pz90_to_sk42, PZ90_to_SK42_latitude, PZ90_to_SK42_longitude, PZ90_to_SK42_height},
        {"SK95_to_PZ90", FT::sk95_to_pz90, SK95_to_PZ90_latitude, SK95_to_PZ90_longitude, SK95_to_PZ90_height},
        {"SK42_to_SK95", FT::sk42_to_sk95, SK42_to_SK95_latitude, SK42_to_SK95_longitude, SK42_to_SK95_height},
        {"SK42_to_WGS84", FT::sk42_to_wgs84, SK42_to_WGS84_latitude, SK42_to_WGS84_longitude, SK42_to_WGS84_height},
        {"WGS84_to_SK42", FT::wgs84_to_sk42, WGS84_to_SK42_latitude, WGS84_to_SK42_longitude, WGS84_to_SK42_height},
        {"SK95_to_WGS84", FT::sk95_to_wgs84, SK95_to_WGS84_latitude, SK95_to_WGS84_longitude, SK95_to_WGS84_height},
        {"WGS84_to_ITRF93", FT::wgs84_to_itrf93, WGS84_to_ITRF93_latitude, WGS84_to_ITRF93_longitude,
         WGS84_to_ITRF93_height},
        {"ITRF93_to_WGS84", FT::itrf93_to_wgs84, ITRF93_to_WGS84_latitude, ITRF93_to_WGS84_longitude,
         ITRF93_to_WGS84_height},
    };
    std::vector<Family> families = {
        {"Gauss-Kruger forward",
         [](const Point &p) {
             return std::vector<real>{gauss_kruger_x(p.lat, p.lon), gauss_kruger_y(p.lat, p.lon)};
         },
         [](const Point &p) {
             const PlanePoint r = gauss_kruger_forward(p.lat, p.lon);
             return std::vector<real>{r.x, r.y};
         }},
        {"Gauss-Kruger forward in the point's own zone",
         [](const Point &p) {
             return std::vector<real>{gauss_kruger_x(p.lat, p.lon), gauss_kruger_y(p.lat, p.lon)};
         },
         [](const Point &p) {
             const PlanePoint r = gauss_kruger_forward_in(p.lat, p.lon, gauss_kruger_zone(p.lon));
             return std::vector<real>{r.x, r.y};
         }},
        {"Gauss-Kruger inverse",
         [](const Point &p) {
             // x and y spread over the plane: lat as hundreds of km north, lon as the easting's zone and offset.
             const real x = p.lat * 100000, y = p.lon * 100000 + p.h;
             return std::vector<real>{gauss_kruger_latitude(x, y), gauss_kruger_longitude(x, y)};
         },
         [](const Point &p) {
             const LatLon r = gauss_kruger_inverse(p.lat * 100000, p.lon * 100000 + p.h);
             return std::vector<real>{r.lat, r.lon};
         }},
        {"Vincenty inverse",
         [](const Point &p) {
             const std::int32_t row = static_cast<std::int32_t>(std::fabs(p.h)) % 24;
             const real lat2 = p.lat / 2 + 10, lon2 = p.lon + p.lat;
             return std::vector<real>{calc_vincent_distance(p.lat, p.lon, lat2, lon2, row),
                                      calc_vincent_inial_bearing(p.lat, p.lon, lat2, lon2, row),
                                      calc_vincent_reverse_bearing(p.lat, p.lon, lat2, lon2, row)};
         },
         [](const Point &p) {
             const std::int32_t row = static_cast<std::int32_t>(std::fabs(p.h)) % 24;
             const InverseSolution r = vincenty_inverse(p.lat, p.lon, p.lat / 2 + 10, p.lon + p.lat, row);
             return std::vector<real>{r.s12, r.azi1, r.azi2};
         }},
        {"Vincenty direct",
         [](const Point &p) {
             const std::int32_t row = static_cast<std::int32_t>(std::fabs(p.h)) % 24;
             const real azi = p.lon, s = std::fabs(p.h) * 1000;
             return std::vector<real>{calc_vincent_reverse_latitude(p.lat, p.lon, azi, s, row),
                                      calc_vincent_reverse_longitude(p.lat, p.lon, azi, s, row),
                                      calc_vincent_reverse_azimuth(p.lat, p.lon, azi, s, row)};
         },
         [](const Point &p) {
             const std::int32_t row = static_cast<std::int32_t>(std::fabs(p.h)) % 24;
             const DirectSolution r = vincenty_direct(p.lat, p.lon, p.lon, std::fabs(p.h) * 1000, row);
             return std::vector<real>{r.lat2, r.lon2, r.azi2};
         }},
    };
    struct Datum {
        const char *name;
        int row;
        FLOAT (*x)(FLOAT, FLOAT, FLOAT);
        FLOAT (*y)(FLOAT, FLOAT, FLOAT);
        FLOAT (*z)(FLOAT, FLOAT, FLOAT);
        FLOAT (*lat)(FLOAT, FLOAT, FLOAT);
        FLOAT (*lon)(FLOAT, FLOAT, FLOAT);
        FLOAT (*h)(FLOAT, FLOAT, FLOAT);
    };
    const Datum datums[] = {
        {"SK-42", row_krassovsky, spatial_value_x_sk42, spatial_value_y_sk42, spatial_value_z_sk42,
         geodesy_from_spatial_latitude_sk42, geodesy_from_spatial_longitude_sk42, geodesy_from_spatial_height_sk42},
        {"PZ-90", row_pz90, spatial_value_x_pz90, spatial_value_y_pz90, spatial_value_z_pz90,
         ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_PZ90, ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_PZ90,
         ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_PZ90},
        {"WGS-84", row_wgs84, spatial_value_x_wgs84, spatial_value_y_wgs84, spatial_value_z_wgs84,
         ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_WGS84, ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_WGS84,
         ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_WGS84},
    };
    for (const Direction &d : directions) {
        families.push_back(
            {d.name,
             [d](const Point &p) {
                 return std::vector<real>{d.lat(p.lat, p.lon, p.h), d.lon(p.lat, p.lon, p.h), d.h(p.lat, p.lon, p.h)};
             },
             [d](const Point &p) {
                 const Geodetic r = transform_fixed(d.t, {p.lat, p.lon, p.h});
                 return std::vector<real>{r.lat, r.lon, r.h};
             }});
    }
    for (const Datum &d : datums) {
        families.push_back(
            {std::string(d.name) + " geodetic to geocentric",
             [d](const Point &p) {
                 return std::vector<real>{d.x(p.lat, p.lon, p.h), d.y(p.lat, p.lon, p.h), d.z(p.lat, p.lon, p.h)};
             },
             [d](const Point &p) {
                 const Cartesian c = spatial_on(d.row, {p.lat, p.lon, p.h});
                 return std::vector<real>{c.x, c.y, c.z};
             }});
        families.push_back({std::string(d.name) + " geocentric to geodetic",
                            [d](const Point &p) {
                                const real x = d.x(p.lat, p.lon, p.h), y = d.y(p.lat, p.lon, p.h),
                                           z = d.z(p.lat, p.lon, p.h);
                                return std::vector<real>{d.lat(x, y, z), d.lon(x, y, z), d.h(x, y, z)};
                            },
                            [d](const Point &p) {
                                const Geodetic g = geodetic_on(d.row, spatial_on(d.row, {p.lat, p.lon, p.h}));
                                return std::vector<real>{g.lat, g.lon, g.h};
                            }});
    }

    const std::vector<Point> points = sample_points();
    for (const Family &f : families) {
        int differing = 0;
        for (const Point &p : points) {
            const std::vector<real> e = f.exports(p), c = f.core(p);
            ASSERT_EQ(e.size(), c.size());
            for (std::size_t i = 0; i < e.size(); ++i) {
                if (!orvand_test::same_result(e[i], c[i]) && ++differing <= 3)
                    ADD_FAILURE() << f.name << ", result " << i << " at (" << p.lat << ", " << p.lon << ", " << p.h
                                  << "): export " << e[i] << ", core " << c[i];
            }
        }
        EXPECT_EQ(differing, 0) << f.name;
    }
}

// A point projected into a neighbouring zone: the northing and easting of
// that zone's grid, as GeographicLib's exact transverse Mercator on the
// Krassovsky ellipsoid gives them (scale 1 on the central meridian, false
// easting 500 km plus the zone prefix).
TEST(Core, ProjectionIntoANeighbouringZoneMatchesTheExactTransverseMercator) {
    const GeographicLib::TransverseMercatorExact tm(6378245.0, 1 / 298.3, 1.0);
    struct Case {
        double lat, lon;
        std::int32_t zone;
    };
    // The series hold 0.1 mm well beyond the zone's own three degrees: 0.04 mm
    // was the largest difference seen in this table.
    constexpr double tolerance_m = 1e-4;
    const Case cases[] = {
        {55.75, 36.1, 6},  // 3.1 degrees east of zone 6's meridian (33)
        {55.75, 35.9, 7},  // 3.1 degrees west of zone 7's meridian (39)
        {60.0, 41.5, 7},   // 2.5 degrees inside zone 7 but a point of zone 7 anyway
        {50.0, 43.5, 7},   // 4.5 degrees east of 39
        {-33.5, 19.0, 3},  // southern hemisphere, 4 degrees east of zone 3's meridian (15)
        {0.5, 4.2, 2},     // near the equator, 4.8 degrees west of zone 2's meridian (9)
    };
    for (const Case &c : cases) {
        const double lon0 = 6.0 * c.zone - 3;
        double x = 0, y = 0;
        tm.Forward(lon0, c.lat, c.lon, y, x);
        y += (10.0 * c.zone + 5) * 100000;
        const orvand::PlanePoint p = orvand::gauss_kruger_forward_in(c.lat, c.lon, c.zone);
        EXPECT_NEAR(static_cast<double>(p.x), x, tolerance_m) << c.lat << ", " << c.lon << " in zone " << c.zone;
        EXPECT_NEAR(static_cast<double>(p.y), y, tolerance_m) << c.lat << ", " << c.lon << " in zone " << c.zone;
    }
}

}  // namespace
