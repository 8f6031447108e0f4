// The geodesics of the front ends (geodesics/): what the adapter adds to
// GeographicLib, whose own answers are not checked again here. Its guards
// (no partial answers), its conventions (longitudes in (-180, 180], the
// azimuths as the tool writes them), the line it builds for waypoints, and
// one accumulator carrying polygon after polygon.

#include "geodesics/geodesics.h"

#include "tests/geodesy_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace {

using orvand::azimuth_full_turn;
using orvand::real;
using orvand::geodesics::Geodesic;
using orvand::geodesics::GeodesicInverse;
using orvand::geodesics::GeodesicLine;
using orvand::geodesics::GeodesicPosition;
using orvand::geodesics::PolygonAccumulator;
using orvand::geodesics::PolygonArea;
using orvand_test::inf;
using orvand_test::nan;

const Geodesic &wgs84() {
    static const Geodesic g(orvand::datum_row(orvand::row_wgs84));
    return g;
}

bool all_nan(const GeodesicPosition &p) { return std::isnan(p.lat2) && std::isnan(p.lon2) && std::isnan(p.azi2); }
bool all_finite(const GeodesicPosition &p) {
    return std::isfinite(p.lat2) && std::isfinite(p.lon2) && std::isfinite(p.azi2);
}

// ---- No partial answers ------------------------------------------------------

// Four numbers, read as two points (inverse problem, line) and as a point,
// an azimuth and a distance (direct problem). GeographicLib alone would give
// the direct problem from an infinite longitude a finite latitude and
// azimuth.
TEST(Geodesics, InputWithoutAnAnswerGivesNanInEveryField) {
    const struct {
        const char *what;
        double a, b, c, d;
    } cases[] = {
        {"NaN latitude", nan, 0, 0, 0},
        {"infinite longitude", 0, inf, 0, 0},
        {"infinite longitude, azimuth 90", 10, -inf, 90, 1000},
        {"latitude 91", 91, 0, 0, 0},
        {"latitude just beyond -90", -90.00000000000001, 0, 0, 0},
        {"third number infinite", 0, 0, -inf, 100},
        {"fourth number NaN", 0, 0, 45, nan},
        {"fourth number infinite", 0, 0, 45, inf},
    };
    const Geodesic &g = wgs84();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const GeodesicPosition p = g.direct(c.a, c.b, c.c, c.d);
        EXPECT_TRUE(all_nan(p)) << p.lat2 << " " << p.lon2 << " " << p.azi2;
        // Nor are they two points.
        const GeodesicInverse r = g.inverse(c.a, c.b, c.c, c.d);
        EXPECT_TRUE(std::isnan(r.s12) && std::isnan(r.azi1) && std::isnan(r.azi2))
            << r.s12 << " " << r.azi1 << " " << r.azi2;
        const GeodesicLine l = g.line_between(c.a, c.b, c.c, c.d);
        EXPECT_TRUE(std::isnan(l.distance()));
        for (const real s : {0.0, 1000.0}) EXPECT_TRUE(all_nan(l.position(s))) << s;
    }
    // A line between good points has no point at a distance that is not
    // finite.
    const GeodesicLine l = g.line_between(55.75, 37.62, 43.12, 131.9);
    for (const real s : {nan, inf, -inf}) EXPECT_TRUE(all_nan(l.position(s))) << s;
}

// The guards let through every finite input with latitudes in [-90, 90]:
// the poles, signed zeros, subnormals, huge longitudes, azimuths and
// distances.
TEST(Geodesics, TheEdgesOfTheDomainHaveAnswers) {
    const Geodesic &g = wgs84();
    const double lats[] = {90, -90, -0.0, 5e-324, 89.99999999999999};
    const double lons[] = {-180, 180, 1e15, -1e300};
    for (const double lat : lats)
        for (const double lon : lons) {
            SCOPED_TRACE(std::to_string(lat) + " " + std::to_string(lon));
            const GeodesicInverse r = g.inverse(lat, lon, -lat / 2, 0);
            EXPECT_TRUE(std::isfinite(r.s12) && std::isfinite(r.azi1) && std::isfinite(r.azi2));
            EXPECT_TRUE(std::isfinite(g.line_between(lat, lon, -lat / 2, 0).distance()));
            for (const double azi : {-180.0, 1e10})
                for (const double s : {0.0, -1e7, 1e300}) EXPECT_TRUE(all_finite(g.direct(lat, lon, azi, s)));
        }
}

// ---- The conventions of the front ends -----------------------------------

// A longitude on the antimeridian is 180, never -180, as the core's was.
// GeographicLib gives -180 where point 1 is at -180 and for the points
// beyond the pole of a line over it from meridian -0.
TEST(Geodesics, LongitudesAreWrittenFromAbove180ToMinus180Exclusive) {
    const Geodesic &g = wgs84();
    for (const double lat : {0.0, 45.0, -89.0})
        for (const double azi : {0.0, 90.0, 180.0}) {
            const GeodesicPosition p = g.direct(lat, -180, azi, 0);
            EXPECT_EQ(p.lon2, 180) << lat << " " << azi;
        }
    // From (-0, -0) to (-0, -180): on an oblate ellipsoid the shortest line
    // between antipodes on the equator runs over a pole.
    const GeodesicLine l = g.line_between(-0.0, -0.0, -0.0, -180);
    for (int k = 6; k <= 10; ++k) {
        const GeodesicPosition p = l.position(l.distance() * k / 10);
        EXPECT_EQ(p.lon2, 180) << k;
    }
    // Other longitudes keep their sign.
    EXPECT_EQ(g.direct(0, -179.5, 0, 0).lon2, -179.5);
    EXPECT_EQ(g.direct(0, 540, 0, 0).lon2, 180);
}

// The tool and the Python package write the adapter's azimuths through
// azimuth_full_turn: due north, east, south and west as 0, 90, 180, 270;
// never 360, never -0.
TEST(Geodesics, AzimuthsAreWrittenInAFullTurn) {
    const struct {
        const char *what;
        double lat1, lon1, lat2, lon2;
        double azi1;
    } lines[] = {{"north", 10, 20, 30, 20, 0},   {"east", 0, 20, 0, 30, 90},          {"south", 30, 20, 10, 20, 180},
                 {"west", 0, 30, 0, 20, 270},    {"south from -0", -0.0, -0.0, -10, -0.0, 180},
                 {"north from the south pole", -90, 0, -80, 0, 0}};
    const Geodesic &g = wgs84();
    for (const auto &c : lines) {
        const GeodesicInverse r = g.inverse(c.lat1, c.lon1, c.lat2, c.lon2);
        const real written = azimuth_full_turn(r.azi1);
        EXPECT_EQ(written, c.azi1) << c.what;
        EXPECT_FALSE(std::signbit(written)) << c.what;
    }
    const struct {
        real azi, written;
    } turns[] = {{-0.0, 0}, {-1e-300, 0}, {-90, 270}, {-180, 180}, {180, 180}, {179.5, 179.5}};
    for (const auto &t : turns) {
        EXPECT_EQ(azimuth_full_turn(t.azi), t.written) << t.azi;
        EXPECT_FALSE(std::signbit(azimuth_full_turn(t.azi))) << t.azi;
    }
    EXPECT_TRUE(std::isnan(azimuth_full_turn(nan)));
}

// ---- Waypoints ---------------------------------------------------------------

// The line of line_between is the inverse problem's: its length is the
// inverse problem's distance to the bit (`line` and `inverse` write the
// same distance), it leaves point 1 in the inverse problem's azimuth, and
// its points lie on the shortest geodesic to point 2: the waypoint at half
// the distance is half the distance from either end.
TEST(Geodesics, WaypointsLieOnTheShortestLine) {
    const struct {
        const char *what;
        double lat1, lon1, lat2, lon2;
    } lines[] = {{"Moscow to Vladivostok", 55.75, 37.62, 43.12, 131.9},
                 {"nearly antipodal", 0.5, 0, -0.5, 179.7},
                 {"over the pole", 60, 30, 70, -150},
                 {"40 m", 55.75, 37.62, 55.75036, 37.6201},
                 {"westward over the antimeridian", -20, -179, -25, 170}};
    const Geodesic &g = wgs84();
    for (const auto &c : lines) {
        SCOPED_TRACE(c.what);
        const GeodesicInverse r = g.inverse(c.lat1, c.lon1, c.lat2, c.lon2);
        const GeodesicLine l = g.line_between(c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_EQ(l.distance(), r.s12);
        const GeodesicPosition start = l.position(0);
        EXPECT_NEAR(start.lat2, c.lat1, 1e-13);
        EXPECT_NEAR(start.lon2, c.lon1, 1e-13);
        EXPECT_NEAR(start.azi2, r.azi1, 1e-13);
        const GeodesicPosition end = l.position(l.distance());
        EXPECT_NEAR(end.lat2, c.lat2, 1e-12);
        EXPECT_LE(orvand_test::direction_difference(end.lon2, c.lon2), 1e-12);
        EXPECT_LE(orvand_test::direction_difference(end.azi2, r.azi2), 1e-11);
        const GeodesicPosition mid = l.position(l.distance() / 2);
        EXPECT_NEAR(g.inverse(c.lat1, c.lon1, mid.lat2, mid.lon2).s12, r.s12 / 2, 1e-8);
        EXPECT_NEAR(g.inverse(mid.lat2, mid.lon2, c.lat2, c.lon2).s12, r.s12 / 2, 1e-8);
    }
}

// One waypoint every `step` metres from point 1 and point 2 after them.
TEST(Geodesics, WaypointCountForAStep) {
    const struct {
        real s13, step;
        std::size_t count;
    } cases[] = {{1000, 300, 5},  {900, 300, 4},       {0, 300, 1},   {-1000, 300, 5}, {1000, 0, 0},
                 {1000, -1, 0},   {1000, nan, 0},      {nan, 300, 0}, {inf, 300, 0},   {1000, inf, 0},
                 {2e7, 1e-3, 0},  {999999999, 1, 1000000000}};
    for (const auto &c : cases)
        EXPECT_EQ(orvand::waypoint_count_for_step(c.s13, c.step), c.count) << c.s13 << " every " << c.step;
}

// ---- Polygons ------------------------------------------------------------------

// The area of the whole ellipsoid (a surface of revolution of an ellipse of
// eccentricity e): 2 pi a^2 + pi b^2 / e ln((1 + e) / (1 - e)).
double ellipsoid_area(double a, double f) {
    const double e = std::sqrt(f * (2 - f)), b = a * (1 - f);
    return 2 * orvand_test::pi * a * a + orvand_test::pi * b * b / e * std::log((1 + e) / (1 - e));
}

struct Polygon {
    std::vector<double> lat, lon;
};

PolygonArea area_of(PolygonAccumulator &acc, const Polygon &p) {
    for (std::size_t i = 0; i < p.lat.size(); ++i) acc.add(p.lat[i], p.lon[i]);
    return acc.result();
}

// One accumulator, cleared between polygons, gives each polygon what a new
// one gives, whatever came before: a continent, a polygon that went round a
// pole, a vertex without an answer. The area is signed, counter-clockwise
// positive: a quarter of the northern hemisphere is +1/8 of the ellipsoid.
TEST(Geodesics, OneAccumulatorCarriesPolygonAfterPolygon) {
    const orvand::Ellipsoid &e = orvand::datum_row(orvand::row_krassovsky);
    const Geodesic g(e);
    const double eighth = ellipsoid_area(e.a, e.f) / 8;
    const struct {
        const char *what;
        Polygon p;
        std::size_t count;
        double area;  // 0: not checked here; NaN: no area
    } polygons[] = {
        {"a quarter of the northern hemisphere", {{0, 0, 90}, {0, 90, 0}}, 3, eighth},
        {"the same, clockwise", {{90, 0, 0}, {0, 90, 0}}, 3, -eighth},
        {"round the north pole at 80 N", {{80, 80, 80, 80}, {0, 90, 180, 270}}, 4, 0},
        {"a vertex beyond 90 degrees", {{10, 95, 20}, {0, 10, 20}}, 3, nan},
        {"a 10 m parcel", {{55.75, 55.75, 55.75009, 55.75009}, {37.62, 37.62016, 37.62016, 37.62}}, 4, 0},
        {"an infinite longitude", {{10, 20, 20}, {0, inf, 10}}, 3, nan},
        {"one vertex", {{10}, {20}}, 1, 0},
        {"no vertex", {{}, {}}, 0, 0},
    };
    PolygonAccumulator carried(g);
    for (const auto &c : polygons) {
        SCOPED_TRACE(c.what);
        PolygonAccumulator fresh(g);
        const PolygonArea expected = area_of(fresh, c.p);
        const PolygonArea r = area_of(carried, c.p);
        carried.clear();
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(expected.count, c.count);
        if (std::isnan(c.area)) {
            EXPECT_TRUE(std::isnan(r.area) && std::isnan(r.perimeter)) << r.area << " " << r.perimeter;
            continue;
        }
        EXPECT_EQ(r.area, expected.area);
        EXPECT_EQ(r.perimeter, expected.perimeter);
        if (c.area != 0) {
            EXPECT_NEAR(r.area, c.area, 1.0);
        }
        if (c.count < 2) {
            EXPECT_TRUE(r.area == 0 && r.perimeter == 0);
        }
    }
}

// result() closes the polygon for the answer only: asked again it gives the
// same, and a vertex added after it extends the same polygon.
TEST(Geodesics, ResultLeavesThePolygonOpen) {
    const Geodesic &g = wgs84();
    PolygonAccumulator acc(g), whole(g);
    const double vertices[][2] = {{54.1, 36.2}, {54.1012, 36.1991}, {54.1021, 36.2033}};
    for (const auto &v : vertices) {
        acc.add(v[0], v[1]);
        whole.add(v[0], v[1]);
    }
    const PolygonArea first = acc.result();
    const PolygonArea again = acc.result();
    EXPECT_EQ(first.area, again.area);
    EXPECT_EQ(first.perimeter, again.perimeter);
    acc.add(54.1003, 36.2049);
    whole.add(54.1003, 36.2049);
    const PolygonArea extended = acc.result();
    EXPECT_EQ(extended.count, 4u);
    EXPECT_EQ(extended.area, whole.result().area);
    EXPECT_NE(extended.area, first.area);
}

// ---- Threads ---------------------------------------------------------------------

// One Geodesic and one line shared by several threads answer each thread as
// they answer one alone (and give ThreadSanitizer's build every access to
// check).
TEST(Geodesics, ThreadsShareOneGeodesicAndOneLine) {
    const Geodesic &g = wgs84();
    const GeodesicLine line = g.line_between(55.75, 37.62, 43.12, 131.9);
    constexpr int n = 2000;
    const auto work = [&g, &line](std::vector<double> &out) {
        orvand_test::Uniform u(7);
        for (int i = 0; i < n; ++i) {
            const double lat1 = u(-90, 90), lon1 = u(-180, 180), lat2 = u(-90, 90), lon2 = u(-180, 180);
            const double azi1 = u(-180, 180), s12 = u(-2e7, 2e7);
            out.push_back(static_cast<double>(g.inverse(lat1, lon1, lat2, lon2).s12));
            out.push_back(static_cast<double>(g.direct(lat1, lon1, azi1, s12).lat2));
            out.push_back(static_cast<double>(line.position(line.distance() * i / n).lon2));
        }
    };
    std::vector<double> alone;
    work(alone);
    std::vector<std::vector<double>> shared(4);
    std::vector<std::thread> threads;
    for (std::vector<double> &out : shared) threads.emplace_back(work, std::ref(out));
    for (std::thread &t : threads) t.join();
    for (const std::vector<double> &out : shared) EXPECT_EQ(out, alone);
}

}  // namespace
