// Datum transformations: the differential seven-parameter engine
// transform_coo and the catalogue of fixed directions, against hand-derived
// exact cases and against the rigorous seven-parameter similarity
// transformation carried out on geocentric coordinates with GeographicLib.

#include "orvand.h"
#include "tests/geodesy_test_support.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using orvand_test::pi;
using orvand_test::rho;

struct Point {
    FLOAT lat, lon, h;  // degrees, metres; FLOAT keeps an x87 extended build's results whole
};

// Published ellipsoids (semi-major axis, inverse flattening).
struct Published {
    double a, inverse_f;
};
constexpr Published krassovsky{6378245.0, 298.3};
constexpr Published pz90{6378136.0, 298.25784};
constexpr Published wgs84{6378137.0, 298.257223563};
constexpr Published grs80{6378137.0, 298.257222101};

// Seven parameters: translations (m), rotations (seconds of arc), scale.
struct Seven {
    double dx, dy, dz, wx, wy, wz, m;
};

Seven negated(const Seven &s) { return {-s.dx, -s.dy, -s.dz, -s.wx, -s.wy, -s.wz, -s.m}; }

// The published forward sets: GOST R 51794-2001 (SK-42 -> PZ-90, SK-95 ->
// PZ-90, PZ-90 -> WGS-84) and the catalogue's SK-95 -> WGS-84, SK-42 ->
// SK-95 and ITRF-93 -> WGS-84 (translations with the signs as listed, the
// library's choice for this direction).
constexpr Seven sk42_pz90{25, -141, -80, 0, -0.35, -0.66, 0};
constexpr Seven sk95_pz90{25.9, -130.94, -81.76, 0, 0, 0, 0};
constexpr Seven pz90_wgs84{-1.08, -0.27, -0.9, 0, 0, -0.16, -0.12e-6};
constexpr Seven sk95_wgs84{24.8, -131.24, -82.66, 0, 0, -0.16, -0.12e-6};
constexpr Seven sk42_sk95{-0.9, -10.6, 1.76, 0, -0.35, -0.66, 0};
constexpr Seven itrf93_wgs84{0.074, -0.5, 0.238, 0.01869, -0.0011, 0.00796, 0.0105e-6};

// One stage of a direction: the two ellipsoids and the set.
struct Stage {
    Published from, to;
    Seven set;
};

using Export = FLOAT (*)(FLOAT, FLOAT, FLOAT);

struct Direction {
    const char *name;
    Export lat, lon, h;
    std::vector<Stage> stages;
};

Point call(const Direction &d, const Point &p) {
    return {d.lat(p.lat, p.lon, p.h), d.lon(p.lat, p.lon, p.h), d.h(p.lat, p.lon, p.h)};
}

const std::vector<Direction> &directions() {
    static const std::vector<Direction> all = {
        {"SK42_to_PZ90",
         SK42_to_PZ90_latitude,
         SK42_to_PZ90_longitude,
         SK42_to_PZ90_height,
         {{krassovsky, pz90, sk42_pz90}}},
        {"PZ90_to_SK42",
         PZ90_to_SK42_latitude,
         PZ90_to_SK42_longitude,
         PZ90_to_SK42_height,
         {{pz90, krassovsky, negated(sk42_pz90)}}},
        {"SK95_to_PZ90",
         SK95_to_PZ90_latitude,
         SK95_to_PZ90_longitude,
         SK95_to_PZ90_height,
         {{krassovsky, pz90, sk95_pz90}}},
        {"SK42_to_SK95",
         SK42_to_SK95_latitude,
         SK42_to_SK95_longitude,
         SK42_to_SK95_height,
         {{krassovsky, krassovsky, sk42_sk95}}},
        {"SK42_to_WGS84",
         SK42_to_WGS84_latitude,
         SK42_to_WGS84_longitude,
         SK42_to_WGS84_height,
         {{krassovsky, pz90, sk42_pz90}, {pz90, wgs84, pz90_wgs84}}},
        {"WGS84_to_SK42",
         WGS84_to_SK42_latitude,
         WGS84_to_SK42_longitude,
         WGS84_to_SK42_height,
         {{wgs84, pz90, negated(pz90_wgs84)}, {pz90, krassovsky, negated(sk42_pz90)}}},
        {"SK95_to_WGS84",
         SK95_to_WGS84_latitude,
         SK95_to_WGS84_longitude,
         SK95_to_WGS84_height,
         {{krassovsky, wgs84, sk95_wgs84}}},
        {"ITRF93_to_WGS84",
         ITRF93_to_WGS84_latitude,
         ITRF93_to_WGS84_longitude,
         ITRF93_to_WGS84_height,
         {{grs80, wgs84, itrf93_wgs84}}},
        {"WGS84_to_ITRF93",
         WGS84_to_ITRF93_latitude,
         WGS84_to_ITRF93_longitude,
         WGS84_to_ITRF93_height,
         {{wgs84, grs80, negated(itrf93_wgs84)}}},
    };
    return all;
}

const Direction &direction(const std::string &name) {
    for (const auto &d : directions())
        if (name == d.name) return d;
    throw std::invalid_argument(name);
}

// The rigorous transformation that the differential formulas linearise:
// geodetic to geocentric on the source ellipsoid, then for each stage the
// seven-parameter similarity transformation
//   X' = (1 + m) R X + T,  R = [1 wz -wy; -wz 1 wx; wy -wx 1],
// then geocentric to geodetic on the target ellipsoid. R turns the coordinate
// frame: its sign convention is the one the differential formulas imply
// (their longitude correction is -wz, their latitude correction
// -wx sin L + wy cos L), as the rotation cases below check.
Point rigorous(const std::vector<Stage> &stages, const Point &p) {
    const GeographicLib::Geocentric source(stages.front().from.a, 1 / stages.front().from.inverse_f);
    const GeographicLib::Geocentric target(stages.back().to.a, 1 / stages.back().to.inverse_f);
    double x, y, z;
    source.Forward(p.lat, p.lon, p.h, x, y, z);
    for (const Stage &s : stages) {
        const double wx = s.set.wx / rho, wy = s.set.wy / rho, wz = s.set.wz / rho, k = 1 + s.set.m;
        const double x2 = k * (x + wz * y - wy * z) + s.set.dx;
        const double y2 = k * (-wz * x + y + wx * z) + s.set.dy;
        const double z2 = k * (wy * x - wx * y + z) + s.set.dz;
        x = x2, y = y2, z = z2;
    }
    double lat, lon, h;
    target.Reverse(x, y, z, lat, lon, h);
    return {lat, lon, h};
}

// Horizontal distance between two points, metres (WGS-84 serves every datum
// here to far better than a millimetre).
double ground_distance(const Point &p, const Point &q) {
    double s12;
    GeographicLib::Geodesic::WGS84().Inverse(p.lat, p.lon, q.lat, q.lon, s12);
    return s12;
}

// Points from 80 S to 80 N all round the globe, at and near the surface.
std::vector<Point> grid() {
    std::vector<Point> points;
    for (double lat = -80; lat <= 80; lat += 5)
        for (double lon = -180; lon < 180; lon += 22.5)
            for (double h : {-100.0, 0.0, 1500.0}) points.push_back({lat, lon, h});
    return points;
}

struct Worst {
    double horizontal = 0, height = 0;
    Point at_horizontal{}, at_height{};
    void add(const Point &p, const Point &got, const Point &want) {
        const double d = ground_distance(got, want), dh = std::fabs(got.h - want.h);
        if (!(d <= horizontal)) horizontal = d, at_horizontal = p;
        if (!(dh <= height)) height = dh, at_height = p;
    }
};

std::ostream &operator<<(std::ostream &os, const Worst &w) {
    return os << "horizontal " << w.horizontal << " m at (" << w.at_horizontal.lat << ", " << w.at_horizontal.lon
              << ", " << w.at_horizontal.h << "), height " << w.height << " m at (" << w.at_height.lat << ", "
              << w.at_height.lon << ", " << w.at_height.h << ")";
}

// ---------------------------------------------------------------------------
// The engine, on cases derived by hand
// ---------------------------------------------------------------------------

// transform_coo on two identical (Krassovsky) ellipsoids with one parameter
// at a time: each isolates one column of the correction matrix.
struct EngineCase {
    const char *why;
    Point p;
    Seven set;
    Point expected;
    double tol_deg, tol_m;
};

TEST(TransformCoo, IdenticalEllipsoidsOneParameterAtATime) {
    const double a = krassovsky.a, f = 1 / krassovsky.inverse_f, e2 = 2 * f - f * f;
    const auto radii = [&](double lat, double h) {  // M + H and N + H
        const double s = std::sin(lat * pi / 180), w = 1 - e2 * s * s;
        return std::pair{a * (1 - e2) / std::pow(w, 1.5) + h, a / std::sqrt(w) + h};
    };
    const auto [mh, nh] = radii(55, 0);
    const double s55 = std::sin(55 * pi / 180), c55 = std::cos(55 * pi / 180);
    const double s37 = std::sin(37 * pi / 180), c37 = std::cos(37 * pi / 180);
    const double n40 = radii(40, 0).second;
    const double s40 = std::sin(40 * pi / 180), c40 = std::cos(40 * pi / 180);
    const EngineCase cases[] = {
        {"no parameters: the point itself", {55.75, 37.62, 150}, {}, {55.75, 37.62, 150}, 0, 0},
        {"no parameters, southern hemisphere", {-33.9, 151.2, -20}, {}, {-33.9, 151.2, -20}, 0, 0},
        {"wz = 1 second: longitude 1 second less",
         {55, 37, 100},
         {0, 0, 0, 0, 0, 1, 0},
         {55, 37 - 1.0 / 3600, 100},
         1e-12,
         0},
        {"dx = 100 m: H + 100 cos L cos B, B and L decrease",
         {55, 37, 0},
         {100, 0, 0, 0, 0, 0, 0},
         {55 - 100 * c37 * s55 / mh * 180 / pi, 37 - 100 * s37 / (nh * c55) * 180 / pi, 100 * c37 * c55},
         1e-12,
         1e-9},
        {"m = 1e-6: H + (a^2/N + H) m, L unchanged, B by -m e2 sin B cos B",
         {40, 20, 500},
         {0, 0, 0, 0, 0, 0, 1e-6},
         {40 - 1e-6 * e2 * s40 * c40 * 180 / pi, 20, 500 + (a * a / n40 + 500) * 1e-6},
         1e-14,
         1e-9},
        {"dz = 10 m at the equator: B by dz / M, H unchanged",
         {0, 90, 0},
         {0, 0, 10, 0, 0, 0, 0},
         {10 / radii(0, 0).first * 180 / pi, 90, 0},
         1e-14,
         1e-12},
    };
    for (const auto &c : cases) {
        FLOAT lat = 0, lon = 0, h = 0;
        transform_coo(a, a, e2, e2, f, f, c.p.lat, c.p.lon, c.p.h, c.set.dx, c.set.dy, c.set.dz, c.set.wx, c.set.wy,
                      c.set.wz, c.set.m, &lat, &lon, &h);
        EXPECT_NEAR(lat, c.expected.lat, c.tol_deg) << c.why;
        EXPECT_NEAR(lon, c.expected.lon, c.tol_deg) << c.why;
        EXPECT_NEAR(h, c.expected.h, c.tol_m) << c.why;
    }
}

// At B = L = H = 0 the height reduces to plain sums: the change of the
// semi-major axis (-a/N = -1 there) plus dx (derived by hand).
struct OriginCase {
    const char *direction;
    double height;
    const char *why;
};

TEST(FixedTransformations, HeightAtTheOriginIsThePlainSum) {
    const OriginCase cases[] = {
        {"SK42_to_PZ90", 134, "axes 6378245 - 6378136 = 109 m, plus dx = 25 m"},
        {"PZ90_to_SK42", -134, "the same with every sign reversed"},
        {"SK42_to_SK95", -0.9, "one ellipsoid: only dx = -0.9 m"},
        {"SK95_to_PZ90", 134.9, "109 m plus dx = 25.9 m"},
    };
    for (const auto &c : cases) {
        const Direction &d = direction(c.direction);
        EXPECT_NEAR(d.h(0, 0, 0), c.height, 1e-9) << c.direction << ": " << c.why;
    }
}

// Longitudes are not brought back into -180..180. On the equator at
// L = +-180 only dy and wz act on the longitude: dy cos L / N, with N the
// mean semi-major axis (6378245 + 6378136) / 2, and -wz = 0.66 seconds
// (derived by hand).
TEST(FixedTransformations, LongitudeIsNotReducedAtTheAntimeridian) {
    const double shift = 141 / 6378190.5 * 180 / pi + 0.66 / 3600;
    EXPECT_NEAR(SK42_to_PZ90_longitude(0, 180, 0), 180 + shift, 1e-9);
    EXPECT_NEAR(PZ90_to_SK42_longitude(0, -180, 0), -180 - shift, 1e-9);
}

// The two-stage directions are, bit for bit, the one-stage PZ-90 -> target
// transformation applied to the three results of source -> PZ-90.
TEST(FixedTransformations, TwoStageDirectionsChainThroughPz90) {
    const FLOAT a_pz = ellipse_PZ90(), e2_pz = e2_PZ90(), f_pz = alpha_PZ90();
    for (const Point &p : grid()) {
        SCOPED_TRACE(testing::Message() << "at (" << p.lat << ", " << p.lon << ", " << p.h << ")");
        FLOAT lat, lon, h;
        const Point via = call(direction("SK42_to_PZ90"), p);
        const Seven &s = pz90_wgs84;
        transform_coo(a_pz, ellipse_WGS84(), e2_pz, e2_WGS84(), f_pz, alpha_WGS84(), via.lat, via.lon, via.h, s.dx,
                      s.dy, s.dz, s.wx, s.wy, s.wz, s.m, &lat, &lon, &h);
        const Point to_wgs = call(direction("SK42_to_WGS84"), p);
        EXPECT_EQ(to_wgs.lat, lat);
        EXPECT_EQ(to_wgs.lon, lon);
        EXPECT_EQ(to_wgs.h, h);

        const Seven r = negated(pz90_wgs84);
        transform_coo(ellipse_WGS84(), a_pz, e2_WGS84(), e2_pz, alpha_WGS84(), f_pz, p.lat, p.lon, p.h, r.dx, r.dy,
                      r.dz, r.wx, r.wy, r.wz, r.m, &lat, &lon, &h);
        const Point back = call(direction("PZ90_to_SK42"), {lat, lon, h});
        const Point to_sk = call(direction("WGS84_to_SK42"), p);
        EXPECT_EQ(to_sk.lat, back.lat);
        EXPECT_EQ(to_sk.lon, back.lon);
        EXPECT_EQ(to_sk.h, back.h);
    }
}

// ---------------------------------------------------------------------------
// Against the rigorous transformation
// ---------------------------------------------------------------------------

// Every direction against the rigorous similarity transformation of the
// published sets, chained through PZ-90 where the direction is. The bounds
// are those of the differential formula itself, which drops terms of the
// second order in the parameters (translations of some 160 m on SK-42 and
// SK-95): measured worst 12 mm horizontally and 2.5 mm in height, both for
// SK-42 at 80 degrees of latitude.
struct Bound {
    const char *direction;
    double horizontal_m, height_m;
};

TEST(FixedTransformations, AgreeWithTheRigorousSevenParameterTransformation) {
    const Bound bounds[] = {
        {"SK42_to_PZ90", 0.015, 0.003},  {"PZ90_to_SK42", 0.015, 0.003},    {"SK95_to_PZ90", 0.015, 0.003},
        {"SK42_to_SK95", 0.001, 0.0002}, {"SK42_to_WGS84", 0.015, 0.003},   {"WGS84_to_SK42", 0.015, 0.003},
        {"SK95_to_WGS84", 0.015, 0.003}, {"ITRF93_to_WGS84", 0.0001, 1e-5}, {"WGS84_to_ITRF93", 0.0001, 1e-5},
    };
    for (const auto &b : bounds) {
        const Direction &d = direction(b.direction);
        Worst worst;
        for (const Point &p : grid()) worst.add(p, call(d, p), rigorous(d.stages, p));
        EXPECT_LT(worst.horizontal, b.horizontal_m) << b.direction << ": " << worst;
        EXPECT_LT(worst.height, b.height_m) << b.direction << ": " << worst;
        RecordProperty(std::string(b.direction) + "_horizontal_m", testing::PrintToString(worst.horizontal));
        RecordProperty(std::string(b.direction) + "_height_m", testing::PrintToString(worst.height));
    }
}

// Carrying a point there and back returns it up to the approximation of the
// differential formula, about twice its one-way error: measured worst 24 mm
// horizontally (0.0045 seconds of arc of longitude at 80 degrees) and 4.5 mm
// in height for the directions through SK-42 and SK-95. The three one-way
// directions go back by transform_coo with the ellipsoids swapped and the set
// negated.
struct RoundTrip {
    const char *there;
    const char *back;  // nullptr: back by transform_coo with the negated set
    double horizontal_m, height_m;
};

Point back_by_engine(const Direction &there, const Point &p) {
    const Stage &s = there.stages.front();
    const Seven r = negated(s.set);
    const double fa = 1 / s.from.inverse_f, fb = 1 / s.to.inverse_f;
    FLOAT lat, lon, h;
    transform_coo(s.to.a, s.from.a, 2 * fb - fb * fb, 2 * fa - fa * fa, fb, fa, p.lat, p.lon, p.h, r.dx, r.dy, r.dz,
                  r.wx, r.wy, r.wz, r.m, &lat, &lon, &h);
    return {lat, lon, h};
}

TEST(FixedTransformations, EveryDirectionIsUndoneByItsReverse) {
    const RoundTrip trips[] = {
        {"SK42_to_PZ90", "PZ90_to_SK42", 0.03, 0.006},
        {"PZ90_to_SK42", "SK42_to_PZ90", 0.03, 0.006},
        {"SK42_to_WGS84", "WGS84_to_SK42", 0.03, 0.006},
        {"WGS84_to_SK42", "SK42_to_WGS84", 0.03, 0.006},
        {"ITRF93_to_WGS84", "WGS84_to_ITRF93", 5e-6, 5e-7},
        {"WGS84_to_ITRF93", "ITRF93_to_WGS84", 5e-6, 5e-7},
        {"SK95_to_PZ90", nullptr, 0.03, 0.006},
        {"SK42_to_SK95", nullptr, 0.0005, 0.0001},
        {"SK95_to_WGS84", nullptr, 0.03, 0.006},
    };
    for (const auto &t : trips) {
        const Direction &there = direction(t.there);
        Worst worst;
        for (const Point &p : grid()) {
            const Point q = call(there, p);
            worst.add(p, t.back ? call(direction(t.back), q) : back_by_engine(there, q), p);
        }
        EXPECT_LT(worst.horizontal, t.horizontal_m) << t.there << ": " << worst;
        EXPECT_LT(worst.height, t.height_m) << t.there << ": " << worst;
        RecordProperty(std::string(t.there) + "_round_trip_horizontal_m", testing::PrintToString(worst.horizontal));
        RecordProperty(std::string(t.there) + "_round_trip_height_m", testing::PrintToString(worst.height));
    }
}

// ---------------------------------------------------------------------------
// Outside the formulas' domain: defined results, no crash, no hang
// ---------------------------------------------------------------------------

// At the poles cos B is about 6e-17 instead of 0, and a height of -M or -N
// makes a divisor vanish (exactly, on the equator of one ellipsoid, where
// M = a (1 - e2) and N = a). The formulas are left as they are; the call
// still returns, writes all three results and keeps the height finite (the
// height correction divides by neither).
TEST(TransformCoo, PolesAndVanishingRadiiReturnWithAFiniteHeight) {
    const double a = ellipse_SK42(), e2 = e2_SK42(), f = alpha_SK42();
    const Point cases[] = {
        {90, 37, 0}, {-90, 37, 0}, {90, 0, -a / std::sqrt(1 - e2)}, {0, 0, -a * (1 - e2)}, {0, 0, -a}, {45, 10, -1e300},
    };
    for (const Point &p : cases) {
        constexpr double unset = -12345.0;
        FLOAT lat = unset, lon = unset, h = unset;
        const Seven &s = sk42_sk95;
        transform_coo(a, a, e2, e2, f, f, p.lat, p.lon, p.h, s.dx, s.dy, s.dz, s.wx, s.wy, s.wz, s.m, &lat, &lon, &h);
        SCOPED_TRACE(testing::Message() << "at (" << p.lat << ", " << p.lon << ", " << p.h << ")");
        EXPECT_NE(lat, unset);
        EXPECT_NE(lon, unset);
        EXPECT_TRUE(std::isfinite(h));
    }
}

TEST(TransformCoo, NullResultPointersAreSkipped) {
    FLOAT h = 0;
    transform_coo(6378245, 6378136, e2_SK42(), e2_PZ90(), alpha_SK42(), alpha_PZ90(), 0, 0, 0, 25, -141, -80, 0, -0.35,
                  -0.66, 0, nullptr, nullptr, &h);
    EXPECT_NEAR(h, 134, 1e-9);
}

}  // namespace
