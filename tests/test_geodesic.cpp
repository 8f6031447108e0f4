// Karney's geodesics of the core against GeographicLib's Geodesic and
// PolygonArea, computed here by the library for every case: a random sample
// of lines on several ellipsoids, a table of hard cases, the direct problem
// and lines, and polygon areas from a cadastral parcel to a continent.
//
// Tolerances: distances 15 nm, azimuths 1e-12 degree, positions 15 nm
// (as latitude and longitude differences turned into metres), reduced
// lengths 15 nm, scales 1e-14, areas 0.1 m^2 + 1e-12 of the area.

#include "orvand/geodesic.h"

#include "tests/geodesy_test_support.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using orvand::Geodesic;
using orvand_test::direction_difference;
using orvand_test::Uniform;

constexpr double distance_tol = 15e-9;  // metres
constexpr double azimuth_tol = 1e-12;   // degrees

// The bound on an azimuth of a line of length s12 against GeographicLib.
// Debian builds GeographicLib for ARM with GCC's default there,
// -ffp-contract=fast, so its multiply-adds are fused and its last bits
// differ from an unfused evaluation (this library's, which gives the same
// bits on every target). An azimuth moves by about one rounding of the
// coordinates (1e-15 of the radius) over the line's length, which on a line
// of 40 m is 1e-8 degree; nearly antipodal lines are ill-conditioned as
// well (up to 8.7e-12 degree seen on ARM). On ARM the bound is that
// conditioning on top of 1e-10 degree. On x86-64 both evaluations are
// unfused and agree within 1e-12 degree.
// The bound on the area under a geodesic: 0.1 m^2 and 1e-12 of it; on ARM
// (the reference's fused operations, as above) 1e-10 of it, which nearly
// antipodal lines need there (1.8 m^2 of 1.3e11 seen).
double area_tolerance(double s12_area) {
#if defined(__aarch64__) || defined(__arm__)
    return 0.1 + 1e-10 * std::fabs(s12_area);
#else
    return 0.1 + 1e-12 * std::fabs(s12_area);
#endif
}

double azimuth_tolerance(double s12) {
#if defined(__aarch64__) || defined(__arm__)
    constexpr double radius = 6.4e6, rounding = 1e-15, degree = 3.141592653589793 / 180;
    return 100 * azimuth_tol + rounding * radius / std::fabs(s12) / degree;
#else
    (void)s12;
    return azimuth_tol;
#endif
}
constexpr double scale_tol = 1e-14;

struct EllipsoidCase {
    const char *name;
    double a, f;
};

// WGS-84, Krassovsky (SK-42, SK-95), PZ-90.11 and GSK-2011, from the
// library's own table.
std::vector<EllipsoidCase> ellipsoids() {
    const orvand::Ellipsoid &wgs = orvand::datum_row(orvand::row_wgs84);
    const orvand::Ellipsoid &kr = orvand::datum_row(orvand::row_krassovsky);
    const orvand::Ellipsoid &pz = orvand::datum_row(orvand::row_pz90);
    const orvand::Ellipsoid &gsk = orvand::datum_row(orvand::row_gsk2011);
    return {{"WGS-84", wgs.a, wgs.f}, {"Krassovsky", kr.a, kr.f}, {"PZ-90", pz.a, pz.f}, {"GSK-2011", gsk.a, gsk.f}};
}

// Metres per degree of longitude difference at a latitude (for comparing
// positions as lengths; a is enough for a bound).
double lon_metres(double a, double lat, double dlon_deg) {
    return std::fabs(std::remainder(dlon_deg, 360.0)) * orvand_test::pi / 180 * a *
           std::cos(lat * orvand_test::pi / 180);
}

struct Reference {
    double s12, azi1, azi2, m12, M12, M21, S12, a12;
};

Reference reference_inverse(const GeographicLib::Geodesic &g, double lat1, double lon1, double lat2, double lon2) {
    Reference r{};
    r.a12 = g.Inverse(lat1, lon1, lat2, lon2, r.s12, r.azi1, r.azi2, r.m12, r.M12, r.M21, r.S12);
    return r;
}

// Checks one inverse problem against GeographicLib; the message names the
// line.
void expect_inverse(const Geodesic &mine, const GeographicLib::Geodesic &ref, double lat1, double lon1, double lat2,
                    double lon2, const std::string &what) {
    const orvand::GeodesicInverse r = mine.inverse(lat1, lon1, lat2, lon2);
    const Reference e = reference_inverse(ref, lat1, lon1, lat2, lon2);
    SCOPED_TRACE(what + ": " + std::to_string(lat1) + " " + std::to_string(lon1) + " " + std::to_string(lat2) + " " +
                 std::to_string(lon2));
    ASSERT_FALSE(std::isnan(r.s12) || std::isnan(r.azi1) || std::isnan(r.azi2) || std::isnan(r.m12) ||
                 std::isnan(r.M12) || std::isnan(r.M21) || std::isnan(r.S12));
    EXPECT_NEAR(r.s12, e.s12, distance_tol);
    EXPECT_LE(direction_difference(r.azi1, e.azi1), azimuth_tolerance(e.s12)) << r.azi1 << " vs " << e.azi1;
    EXPECT_LE(direction_difference(r.azi2, e.azi2), azimuth_tolerance(e.s12)) << r.azi2 << " vs " << e.azi2;
    EXPECT_NEAR(r.m12, e.m12, distance_tol);
    EXPECT_NEAR(r.M12, e.M12, scale_tol);
    EXPECT_NEAR(r.M21, e.M21, scale_tol);
    EXPECT_NEAR(r.S12, e.S12, area_tolerance(e.S12));
    EXPECT_NEAR(r.a12, e.a12, 1e-13);
}

void expect_direct(const Geodesic &mine, const GeographicLib::Geodesic &ref, double lat1, double lon1, double azi1,
                   double s12, const std::string &what) {
    const orvand::GeodesicPosition p = mine.direct(lat1, lon1, azi1, s12);
    double lat2, lon2, azi2, m12, M12, M21, S12;
    const double a12 = ref.Direct(lat1, lon1, azi1, s12, lat2, lon2, azi2, m12, M12, M21, S12);
    SCOPED_TRACE(what + ": " + std::to_string(lat1) + " " + std::to_string(lon1) + " " + std::to_string(azi1) + " " +
                 std::to_string(s12));
    const double a = ref.EquatorialRadius();
    EXPECT_LE(std::fabs(p.lat2 - lat2) * orvand_test::pi / 180 * a, distance_tol) << p.lat2 << " vs " << lat2;
    EXPECT_LE(lon_metres(a, lat2, p.lon2 - lon2), distance_tol) << p.lon2 << " vs " << lon2;
    // Near a pole the azimuth turns with the longitude: compare it only
    // where the position's tolerance does not allow it to turn by more.
    if (std::fabs(lat2) < 89.9) {
        EXPECT_LE(direction_difference(p.azi2, azi2), azimuth_tol) << p.azi2 << " vs " << azi2;
    }
    EXPECT_NEAR(p.m12, m12, distance_tol);
    EXPECT_NEAR(p.M12, M12, scale_tol);
    EXPECT_NEAR(p.M21, M21, scale_tol);
    EXPECT_NEAR(p.S12, S12, 0.1 + 1e-12 * std::fabs(S12));
    EXPECT_NEAR(p.a12, a12, 1e-13);
}

// ---- A random sample of lines --------------------------------------------

// 20,000 lines on each ellipsoid: 5,000 between any two points, 5,000
// under 100 km, 5,000 within a degree of the antipode, 5,000 with one end at
// or near a pole or on the equator. (The benchmark program runs 1,000,000.)
TEST(Geodesic, RandomLinesAgreeWithGeographicLib) {
    for (const EllipsoidCase &ec : ellipsoids()) {
        SCOPED_TRACE(ec.name);
        const Geodesic mine(ec.a, ec.f);
        const GeographicLib::Geodesic ref(ec.a, ec.f);
        Uniform u(20261214);
        for (int i = 0; i < 20000; ++i) {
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
            expect_inverse(mine, ref, lat1, lon1, lat2, lon2, "random line " + std::to_string(i));
            if (HasFatalFailure() || HasNonfatalFailure()) return;
        }
    }
}

TEST(Geodesic, RandomDirectProblemsAgreeWithGeographicLib) {
    for (const EllipsoidCase &ec : ellipsoids()) {
        SCOPED_TRACE(ec.name);
        const Geodesic mine(ec.a, ec.f);
        const GeographicLib::Geodesic ref(ec.a, ec.f);
        Uniform u(1213);
        for (int i = 0; i < 5000; ++i) {
            const double s12 = i % 2 ? u(-2e7, 2e7) : u(0, 1e5);
            expect_direct(mine, ref, u(-90, 90), u(-180, 180), u(-180, 180), s12, "random direct " + std::to_string(i));
            if (HasFailure()) return;
        }
    }
}

// ---- The hard cases ------------------------------------------------------

struct HardCase {
    const char *what;
    double lat1, lon1, lat2, lon2;
};

// Antipodal and nearly antipodal pairs (where Vincenty's iteration does not
// settle), coincident points, meridians, the equator, the poles, lines under
// a millimetre, and pairs from GeographicLib's tests of its tools.
const HardCase hard_cases[] = {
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

TEST(Geodesic, HardCasesAgreeWithGeographicLib) {
    for (const EllipsoidCase &ec : ellipsoids()) {
        SCOPED_TRACE(ec.name);
        const Geodesic mine(ec.a, ec.f);
        const GeographicLib::Geodesic ref(ec.a, ec.f);
        for (const HardCase &c : hard_cases) {
            expect_inverse(mine, ref, c.lat1, c.lon1, c.lat2, c.lon2, c.what);
            // And the same pair swapped, and mirrored.
            expect_inverse(mine, ref, c.lat2, c.lon2, c.lat1, c.lon1, std::string(c.what) + " (swapped)");
            expect_inverse(mine, ref, -c.lat1, -c.lon1, -c.lat2, -c.lon2, std::string(c.what) + " (mirrored)");
        }
    }
}

// GeodSolve's documented example, and the azimuths the issue quotes.
TEST(Geodesic, PublishedValues) {
    const Geodesic wgs84(orvand::datum_row(orvand::row_wgs84));
    const orvand::GeodesicInverse r = wgs84.inverse(-(41 + 19.0 / 60), 174 + 49.0 / 60, 40 + 58.0 / 60, -5.5);
    EXPECT_NEAR(r.azi1, 160.39137649664, 1e-9);  // GeodSolve: 160.39137649664 -- 19.50042925176 s 19960543.857
    EXPECT_NEAR(r.azi2, 19.50042925176, 1e-9);
    EXPECT_NEAR(r.s12, 19960543.857, 1e-3);
    const orvand::GeodesicInverse e = wgs84.inverse(0, 0, 0, 179.5);
    EXPECT_NEAR(e.azi1, 55.9665, 1e-4);  // the values of the issue
    EXPECT_NEAR(e.azi2, 124.0335, 1e-4);
}

// Every hard case through the direct problem: from point 1 along the
// inverse's azimuth for its distance lands on point 2.
TEST(Geodesic, DirectReturnsToTheInverse) {
    for (const EllipsoidCase &ec : ellipsoids()) {
        SCOPED_TRACE(ec.name);
        const Geodesic mine(ec.a, ec.f);
        for (const HardCase &c : hard_cases) {
            SCOPED_TRACE(c.what);
            const orvand::GeodesicInverse r = mine.inverse(c.lat1, c.lon1, c.lat2, c.lon2);
            const orvand::GeodesicPosition p = mine.direct(c.lat1, c.lon1, r.azi1, r.s12);
            const orvand::GeodesicPosition q = mine.direct_arc(c.lat1, c.lon1, r.azi1, r.a12);
            for (const orvand::GeodesicPosition &x : {p, q}) {
                EXPECT_LE(std::fabs(x.lat2 - c.lat2) * orvand_test::pi / 180 * ec.a, distance_tol);
                if (std::fabs(c.lat2) < 90) {
                    EXPECT_LE(lon_metres(ec.a, c.lat2, x.lon2 - c.lon2), distance_tol);
                }
            }
            EXPECT_NEAR(q.s12, r.s12, distance_tol);
        }
    }
}

// ---- Lines and waypoints -----------------------------------------------

TEST(Geodesic, LineWaypointsAgreeWithGeographicLib) {
    const orvand::Ellipsoid &e = orvand::datum_row(orvand::row_krassovsky);
    const Geodesic mine(e);
    const GeographicLib::Geodesic ref(e.a, e.f);
    const HardCase lines[] = {{"Moscow to Vladivostok", 55.75, 37.62, 43.12, 131.9},
                              {"nearly antipodal", 0.5, 0, -0.5, 179.7},
                              {"over the pole", 60, 30, 70, -150}};
    for (const HardCase &c : lines) {
        SCOPED_TRACE(c.what);
        const orvand::GeodesicLine l = mine.line_between(c.lat1, c.lon1, c.lat2, c.lon2);
        const GeographicLib::GeodesicLine rl = ref.InverseLine(c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_NEAR(l.distance(), rl.Distance(), distance_tol);
        for (int i = 0; i <= 10; ++i) {
            const double s = l.distance() * i / 10;
            const orvand::GeodesicPosition p = l.position(s, true);
            double lat, lon, azi;
            rl.Position(s, lat, lon, azi);
            EXPECT_LE(std::fabs(p.lat2 - lat) * orvand_test::pi / 180 * e.a, distance_tol) << i;
            EXPECT_LE(lon_metres(e.a, lat, p.lon2 - lon), distance_tol) << i;
            EXPECT_LE(direction_difference(p.azi2, azi), azimuth_tol) << i;
        }
        // The last waypoint is point 2.
        const orvand::GeodesicPosition end = l.position(l.distance());
        EXPECT_NEAR(end.lat2, c.lat2, 1e-12);
        EXPECT_LE(direction_difference(end.lon2, c.lon2), 1e-12);
    }
    // Steps: points at 0, S, 2S ... and the end.
    EXPECT_EQ(orvand::waypoint_count_for_step(1000, 300), 5u);
    EXPECT_EQ(orvand::waypoint_count_for_step(900, 300), 4u);
    EXPECT_EQ(orvand::waypoint_count_for_step(0, 300), 1u);
    EXPECT_EQ(orvand::waypoint_count_for_step(1000, 0), 0u);
    EXPECT_EQ(orvand::waypoint_count_for_step(1000, orvand_test::nan), 0u);
}

// A line that goes round the globe keeps its turns when asked.
TEST(Geodesic, LineKeepsItsTurns) {
    const Geodesic mine(orvand::datum_row(orvand::row_wgs84));
    const GeographicLib::Geodesic ref = GeographicLib::Geodesic::WGS84();
    const orvand::GeodesicLine l = mine.line(10, 170, 80);
    const GeographicLib::GeodesicLine rl = ref.Line(10, 170, 80);
    for (const double s : {1e6, 3e7, 1e8}) {
        double lat, lon, azi, unused;
        rl.GenPosition(false, s,
                       GeographicLib::GeodesicLine::LATITUDE | GeographicLib::GeodesicLine::LONGITUDE |
                           GeographicLib::GeodesicLine::AZIMUTH | GeographicLib::GeodesicLine::LONG_UNROLL,
                       lat, lon, azi, unused, unused, unused, unused, unused);
        const orvand::GeodesicPosition p = l.position(s, true);
        EXPECT_NEAR(p.lon2, lon, 1e-9) << s;
        EXPECT_NEAR(p.lat2, lat, 1e-9) << s;
    }
}

// ---- No NaN for finite input, NaN for the rest ---------------------------

TEST(Geodesic, FiniteInputGivesFiniteResults) {
    const Geodesic mine(orvand::datum_row(orvand::row_wgs84));
    Uniform u(99);
    // Extreme but finite: huge longitudes, denormal latitudes, huge distances.
    const double lats[] = {0, -0.0, 5e-324, -5e-324, 1e-300, 90, -90, 89.999999999999, 45};
    const double lons[] = {0, 1e-300, 180, -180, 1e15, -1e300, 359.99999999999994};
    for (const double lat1 : lats)
        for (const double lat2 : lats)
            for (const double lon : lons) {
                const orvand::GeodesicInverse r = mine.inverse(lat1, 0, lat2, lon);
                EXPECT_TRUE(std::isfinite(r.s12) && std::isfinite(r.azi1) && std::isfinite(r.azi2) &&
                            std::isfinite(r.S12) && std::isfinite(r.m12))
                    << lat1 << " " << lat2 << " " << lon;
            }
    for (const double s : {0.0, -1e7, 1e300, -1e300, 5e-324})
        for (const double azi : {0.0, 90.0, -180.0, 1e10}) {
            const orvand::GeodesicPosition p = mine.direct(89.9, 10, azi, s);
            EXPECT_TRUE(std::isfinite(p.lat2) && std::isfinite(p.lon2) && std::isfinite(p.azi2)) << s << " " << azi;
        }
}

TEST(Geodesic, InvalidInputGivesNanInEveryField) {
    const Geodesic mine(orvand::datum_row(orvand::row_wgs84));
    const double bad[][4] = {{orvand_test::nan, 0, 0, 0},
                             {0, orvand_test::inf, 0, 0},
                             {91, 0, 0, 0},
                             {-90.5, 0, -90.5, 0},
                             {0, 0, orvand_test::nan, -orvand_test::inf}};
    for (const auto &b : bad) {
        const orvand::GeodesicInverse r = mine.inverse(b[0], b[1], b[2], b[3]);
        EXPECT_TRUE(std::isnan(r.s12) && std::isnan(r.azi1) && std::isnan(r.azi2) && std::isnan(r.m12) &&
                    std::isnan(r.S12))
            << b[0] << " " << b[1] << " " << b[2] << " " << b[3];
        // The same four numbers as latitude, longitude, azimuth, distance.
        const orvand::GeodesicPosition p = mine.direct(b[0], b[1], b[2], b[3]);
        EXPECT_TRUE(std::isnan(p.lat2) && std::isnan(p.lon2) && std::isnan(p.azi2) && std::isnan(p.s12) &&
                    std::isnan(p.m12) && std::isnan(p.S12))
            << b[0] << " " << b[1] << " " << b[2] << " " << b[3];
    }
}

// ---- Polygon areas ---------------------------------------------------------

struct PolygonCase {
    const char *what;
    std::vector<orvand::real> lat, lon;  // the core's type: long double on 32-bit x86
};

std::vector<PolygonCase> polygons() {
    std::vector<PolygonCase> p;
    // A 10 m x 10 m cadastral parcel near Moscow (about 100 m^2).
    const double dlat = 10 / 111320.0, dlon = 10 / (111320.0 * std::cos(55.75 * orvand_test::pi / 180));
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

TEST(Geodesic, PolygonAreasAgreeWithGeographicLib) {
    for (const EllipsoidCase &ec : ellipsoids()) {
        SCOPED_TRACE(ec.name);
        const Geodesic mine(ec.a, ec.f);
        const GeographicLib::Geodesic ref(ec.a, ec.f);
        for (const PolygonCase &c : polygons()) {
            SCOPED_TRACE(c.what);
            GeographicLib::PolygonArea pa(ref);
            for (std::size_t i = 0; i < c.lat.size(); ++i) pa.AddPoint(c.lat[i], c.lon[i]);
            double perimeter, area;
            const unsigned n = pa.Compute(false, true, perimeter, area);
            const orvand::PolygonArea r = orvand::polygon_area(mine, c.lat, c.lon);
            EXPECT_EQ(r.count, n);
            EXPECT_NEAR(r.perimeter, perimeter, distance_tol * static_cast<double>(n));
            EXPECT_NEAR(r.area, area, 0.1 + 1e-12 * std::fabs(area)) << r.area << " vs " << area;
        }
    }
}

// Reversing the vertices changes the sign of the area and nothing else.
TEST(Geodesic, ReversedPolygonHasTheOppositeArea) {
    const Geodesic mine(orvand::datum_row(orvand::row_gsk2011));
    for (PolygonCase c : polygons()) {
        SCOPED_TRACE(c.what);
        const orvand::PolygonArea forward = orvand::polygon_area(mine, c.lat, c.lon);
        std::reverse(c.lat.begin(), c.lat.end());
        std::reverse(c.lon.begin(), c.lon.end());
        const orvand::PolygonArea backward = orvand::polygon_area(mine, c.lat, c.lon);
        EXPECT_NEAR(forward.perimeter, backward.perimeter, 1e-6);
        // +-half the ellipsoid is one area with two signs.
        if (std::fabs(std::fabs(forward.area) - mine.ellipsoid_area() / 2) > 1) {
            EXPECT_NEAR(forward.area, -backward.area, 0.1 + 1e-12 * std::fabs(forward.area));
        }
    }
}

}  // namespace
