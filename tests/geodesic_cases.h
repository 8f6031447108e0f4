// The cases the geodesic tests share: the ellipsoids of the named datums,
// a reproducible sample of lines, a table of hard lines and a table of
// polygons from a cadastral parcel to a continent.
#pragma once

#include "geodesy_test_support.h"
#include "internal.h"

#include <cmath>
#include <vector>

namespace orvand_test {

struct EllipsoidCase {
    const char *name;
    double a, f;
};

// WGS-84, Krassovsky (SK-42, SK-95), PZ-90.11 and GSK-2011, from the
// library's own table.
inline std::vector<EllipsoidCase> ellipsoids() {
    const orvand::Ellipsoid &wgs = orvand::datum_row(orvand::row_wgs84);
    const orvand::Ellipsoid &kr = orvand::datum_row(orvand::row_krassovsky);
    const orvand::Ellipsoid &pz = orvand::datum_row(orvand::row_pz90);
    const orvand::Ellipsoid &gsk = orvand::datum_row(orvand::row_gsk2011);
    return {{"WGS-84", wgs.a, wgs.f}, {"Krassovsky", kr.a, kr.f}, {"PZ-90", pz.a, pz.f}, {"GSK-2011", gsk.a, gsk.f}};
}

// A pair of points: a line of the random sample or of a table.
struct LinePoints {
    double lat1, lon1, lat2, lon2;
};

// The i-th line of a random sample drawn from u, by i mod 4: between any
// two points; under 100 km; within a degree of the antipode; with point 1
// at or near a pole or on the equator.
inline LinePoints random_line(Uniform &u, int i) {
    const int kind = i % 4;
    double lat1 = u(-90, 90), lon1 = u(-180, 180), lat2 = u(-90, 90), lon2 = u(-180, 180);
    if (kind == 1) {
        lat2 = std::fmax(-90.0, std::fmin(90.0, lat1 + u(-0.9, 0.9)));
        lon2 = lon1 + u(-0.9, 0.9);
    } else if (kind == 2) {
        lat2 = -lat1 + u(-1, 1);
        lat2 = std::fmax(-90.0, std::fmin(90.0, lat2));
        lon2 = lon1 + 180 + u(-1, 1);
    } else if (kind == 3) {
        const double pick = u(0, 3);
        lat1 = pick < 1 ? std::copysign(90.0, lat1) : pick < 2 ? std::copysign(90 - u(0, 1e-6), lat1) : 0.0;
    }
    return {lat1, lon1, lat2, lon2};
}

struct HardCase {
    const char *what;
    double lat1, lon1, lat2, lon2;
};

// Antipodal and nearly antipodal pairs (where Vincenty's iteration does not
// settle), coincident points, meridians, the equator, the poles, lines under
// a millimetre, and pairs from GeographicLib's tests of its tools.
inline const HardCase hard_cases[] = {
    {"Wellington to Salamanca (GeodSolve's example)", -41.316666666666667, 174.81666666666667, 40.966666666666667,
     -5.5},
    {"equator, 179.5 apart (Vincenty: nan)", 0, 0, 0, 179.5},
    {"equator, exactly antipodal", 0, 0, 0, 180},
    {"equator, antipodal across the antimeridian", 0, -90, 0, 90},
    {"equator, just below (1 - f) 180", 0, 0, 0, 179.4},
    {"equator, 90 degrees", 0, 0, 0, 90},
    {"equator, short", 0, 10, 0, 10.001},
    {"nearly antipodal 1", 0.5, 0, -0.5, 179.7},
    {"nearly antipodal 2", 30, 0, -30, 179.9},
    {"nearly antipodal 3", 0.07476, 0, -0.07476, 180},
    {"nearly antipodal 4", 0.1, 0, -0.1, 180},
    {"nearly antipodal 5", -1.1e-14, 0, 1.1e-14, 179.99999999999997},
    {"nearly antipodal 6", 5e-324, 0, -5e-324, 179.99999999999997},
    {"nearly antipodal 7", 89.99, 0, -89.99, 179.99},
    {"nearly antipodal 8", 20.001, 0, -20.001, 179.998},
    {"nearly antipodal 9", 0.0001, 0, -0.0001, 179.9999},
    {"nearly antipodal 10", -45, 0, 45, 179.98},
    {"GeographicLib issue: 36.493349428792 0 36.49334942879201 .0000008", 36.493349428792, 0, 36.49334942879201,
     0.0000008},
    {"GeographicLib tests: 0 0 60.0832522871723 89.8492185074635", 0, 0, 60.0832522871723, 89.8492185074635},
    {"GeographicLib tests: -90 0 90 180 (pole to pole)", -90, 0, 90, 180},
    {"GeographicLib tests: 0 0 0.000000000000001 100", 0, 0, 0.000000000000001, 100},
    {"GeographicLib tests: 54.1589 15.3872 54.1591 15.3877", 54.1589, 15.3872, 54.1591, 15.3877},
    {"GeographicLib tests: 20.001 0 20.001 0 (coincident)", 20.001, 0, 20.001, 0},
    {"GeographicLib tests: 40 0 40 180 (across a pole)", 40, 0, 40, 180},
    {"coincident at a pole", 90, 0, 90, 50},
    {"coincident on the equator", 0, 0, 0, 0},
    {"pole to pole", 90, 0, -90, 0},
    {"pole to equator", 90, 0, 0, 37},
    {"meridian, north", 10, 20, 50, 20},
    {"meridian, over the pole", 80, 20, 70, -160},
    {"meridian, southward", 45, -75, -30, -75},
    {"a 40 m line", 55.75, 37.62, 55.75036, 37.6201},
    {"under a millimetre", 55.75, 37.62, 55.750000000005, 37.620000000005},
    {"a micrometre along the equator", 0, 0, 0, 1e-11},
    {"a nanometre at a pole", 89.99999999999999, 0, 89.99999999999999, 1e-3},
    {"longitudes beyond 180", 10, 540, -20, -600},
    {"negative zero", -0.0, -0.0, 0.0, 0.0},
};

struct PolygonCase {
    const char *what;
    std::vector<orvand::real> lat, lon;  // the core's type: long double on 32-bit x86
};

inline std::vector<PolygonCase> polygons() {
    std::vector<PolygonCase> p;
    // A 10 m x 10 m cadastral parcel near Moscow (about 100 m^2).
    const double dlat = 10 / 111320.0, dlon = 10 / (111320.0 * std::cos(55.75 * pi / 180));
    p.push_back(
        {"10 m parcel", {55.75, 55.75, 55.75 + dlat, 55.75 + dlat}, {37.62, 37.62 + dlon, 37.62 + dlon, 37.62}});
    p.push_back({"10 m parcel, clockwise",
                 {55.75, 55.75 + dlat, 55.75 + dlat, 55.75},
                 {37.62, 37.62, 37.62 + dlon, 37.62 + dlon}});
    p.push_back({"a field of a few hectares",
                 {54.1, 54.1012, 54.1021, 54.1003, 54.0998},
                 {36.2, 36.1991, 36.2033, 36.2049, 36.2017}});
    p.push_back({"a triangle over the antimeridian", {60, 62, 61}, {179.5, -179.8, 178.9}});
    p.push_back({"Russia, coarsely (a continent-sized polygon)",
                 {69.7, 77.7, 73.0, 70.5, 69.6, 66.0, 64.3, 59.0, 50.0, 43.2, 49.0,
                  53.5, 50.3, 55.0, 49.0, 43.4, 46.0, 52.0, 56.0, 59.9, 68.9},
                 {30.8,  104.3, 128.0, 160.0, 179.9, -169.7, 176.0, 163.0, 156.7, 131.9, 134.7,
                  124.0, 119.9, 90.0,  87.3,  47.5,  48.6,   40.0,  28.0,  28.0,  28.9}});
    p.push_back({"around the north pole (four points at 80 N)", {80, 80, 80, 80}, {0, 90, 180, 270}});
    p.push_back({"around the south pole, clockwise from above", {-70, -70, -70}, {0, 120, 240}});
    p.push_back({"a band round the equator's south side", {0, 0, 0, -10, -10, -10}, {0, 120, -120, -120, 120, 0}});
    p.push_back({"two points (a degenerate polygon)", {10, 20}, {10, 30}});
    p.push_back({"a quarter of the northern hemisphere", {0, 0, 90}, {0, 90, 0}});
    return p;
}

}  // namespace orvand_test
