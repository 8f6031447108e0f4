// Scaffolding for the front ends' move from the core's geodesics
// (orvand/geodesic.h) to the adapter over GeographicLib (geodesics/): on
// the cases of test_geodesic.cpp, every number the tool writes for
// `inverse`, `direct`, `line` and `area` is the same text from either,
// written as the tool writes it. Goes with orvand/geodesic.h.
//
// The tool writes 4 decimals of metres and 9 of degrees by default (0.1 mm,
// and 1e-9 degree, 0.1 mm of latitude); with --precision N it writes N and
// N + 5, up to 12 and 17, which is beyond what binary64 holds (a distance
// of 2e7 m holds 9 decimals, a longitude of 100 degrees 14) and beyond the
// accuracy of either implementation, so no two implementations agree in
// those digits. Agreement to the last printed digit is therefore asked at
// the default format: the same text, except where the two values lie on
// either side of a rounding boundary of that digit (or of the sign of a
// value that rounds to zero). Such values differ by round-off only, far
// less than the digit: here by at most a hundredth of it or, where the digit
// lies below binary64's resolution of the value (the square metres of a
// continent), by a few units in the last place. Those boundary cases must
// stay rare, or the two differ by more than round-off after all.

#include "geodesic.h"
#include "geodesics.h"

#include "geodesic_cases.h"
#include "geodesy_test_support.h"
#include "text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using orvand::azimuth_full_turn;
using orvand::real;
using orvand::cli::Quantity;
using orvand_test::EllipsoidCase;
using orvand_test::HardCase;
using orvand_test::Uniform;

// The numbers one test compares, and how many of them differed only across
// a rounding boundary.
class Written {
public:
    // The text the tool writes for v by default.
    static std::string text(double v, Quantity q) {
        char buf[orvand::cli::max_field_chars];
        return std::string(buf, orvand::cli::write_field(buf, v, q, orvand::cli::NumberFormat{}));
    }

    void expect_same(real core, real adapter, Quantity q, const std::string &what) {
        const double a = static_cast<double>(core), b = static_cast<double>(adapter);
        ++values_;
        const std::string ta = text(a, q), tb = text(b, q);
        if (ta == tb) return;
        const orvand::cli::NumberFormat format;
        const double digit = std::pow(10.0, -(orvand::cli::is_angle(q) ? format.degrees : format.metres));
        const double ulp = std::nextafter(std::fmax(std::fabs(a), std::fabs(b)), HUGE_VAL) -
                           std::fmax(std::fabs(a), std::fabs(b));
        EXPECT_LE(std::fabs(a - b), std::fmax(digit / 100, 8 * ulp))
            << what << ": the core writes " << ta << ", the adapter " << tb;
        // A value that rounds to zero is written with its sign: both are
        // round-off of a zero, frequent on the lines along meridian 0 and
        // the equator among the hard cases.
        if (std::fabs(a) < digit / 2 && std::fabs(b) < digit / 2)
            ++zero_signs_;
        else
            ++boundaries_;
    }

    void expect_same_count(std::size_t core, std::size_t adapter, const std::string &what) {
        ++values_;
        EXPECT_EQ(core, adapter) << what;
    }

    // Round-off puts a value on the other side of a boundary of the last
    // digit about once in 10^6 values here (distances differ by a few
    // nanometres in 0.1 mm); a systematic difference of a fraction of the
    // digit would do so far more often.
    ~Written() {
        EXPECT_GT(values_, 0u);
        EXPECT_LE(boundaries_, 1 + values_ / 10000) << boundaries_ << " of " << values_ << " values written differently";
        std::printf("%zu values: %zu written differently across a rounding boundary, %zu zeros with another sign\n",
                    values_, boundaries_, zero_signs_);
    }

private:
    std::size_t values_ = 0, boundaries_ = 0, zero_signs_ = 0;
};

struct Pair {
    orvand::Geodesic core;
    orvand::geodesics::Geodesic adapter;
    explicit Pair(const EllipsoidCase &e) : core(e.a, e.f), adapter(e.a, e.f) {}
};

std::string line_name(const std::string &what, double lat1, double lon1, double lat2, double lon2) {
    return what + " (" + Written::text(lat1, Quantity::latitude) + " " + Written::text(lon1, Quantity::longitude) +
           " " + Written::text(lat2, Quantity::latitude) + " " + Written::text(lon2, Quantity::longitude) + ")";
}

// `orvand inverse`: s12, azi1, azi2.
void compare_inverse(const Pair &g, Written &w, double lat1, double lon1, double lat2, double lon2,
                     const std::string &what) {
    const orvand::GeodesicInverse c = g.core.inverse(lat1, lon1, lat2, lon2, orvand::geodesic_basic);
    const orvand::geodesics::GeodesicInverse a = g.adapter.inverse(lat1, lon1, lat2, lon2);
    const std::string name = line_name(what, lat1, lon1, lat2, lon2);
    w.expect_same(c.s12, a.s12, Quantity::metres, name + " s12");
    w.expect_same(azimuth_full_turn(c.azi1), azimuth_full_turn(a.azi1), Quantity::azimuth, name + " azi1");
    w.expect_same(azimuth_full_turn(c.azi2), azimuth_full_turn(a.azi2), Quantity::azimuth, name + " azi2");
}

// `orvand direct`: lat2, lon2, azi2.
void compare_direct(const Pair &g, Written &w, double lat1, double lon1, double azi1, double s12,
                    const std::string &what) {
    const orvand::GeodesicPosition c = g.core.direct(lat1, lon1, azi1, s12, orvand::geodesic_basic);
    const orvand::geodesics::GeodesicPosition a = g.adapter.direct(lat1, lon1, azi1, s12);
    const std::string name = what + " (" + std::to_string(lat1) + " " + std::to_string(lon1) + " " +
                             std::to_string(azi1) + " " + std::to_string(s12) + ")";
    w.expect_same(c.lat2, a.lat2, Quantity::latitude, name + " lat2");
    w.expect_same(c.lon2, a.lon2, Quantity::longitude, name + " lon2");
    w.expect_same(azimuth_full_turn(c.azi2), azimuth_full_turn(a.azi2), Quantity::azimuth, name + " azi2");
}

// `orvand line --count n` (step 0) or `--step`: each waypoint's lat, lon,
// azi and s, the distances taken as the tool takes them.
void compare_line(const Pair &g, Written &w, double lat1, double lon1, double lat2, double lon2, std::size_t count,
                  double step, const std::string &what) {
    const orvand::GeodesicLine c = g.core.line_between(lat1, lon1, lat2, lon2, orvand::geodesic_basic);
    const orvand::geodesics::GeodesicLine a = g.adapter.line_between(lat1, lon1, lat2, lon2);
    const std::string name = line_name(what, lat1, lon1, lat2, lon2);
    w.expect_same(c.distance(), a.distance(), Quantity::metres, name + " distance");
    const std::size_t n = count != 0 ? count : orvand::waypoint_count_for_step(c.distance(), step);
    w.expect_same_count(n, count != 0 ? count : orvand::waypoint_count_for_step(a.distance(), step),
                        name + " waypoints");
    for (std::size_t i = 0; i < n; ++i) {
        const auto at = [&](real s13) {
            if (i + 1 == n) return s13;
            return count != 0 ? s13 * static_cast<real>(i) / static_cast<real>(n - 1)
                              : static_cast<real>(step) * static_cast<real>(i);
        };
        const real sc = at(c.distance()), sa = at(a.distance());
        const orvand::GeodesicPosition pc = c.position(sc);
        const orvand::geodesics::GeodesicPosition pa = a.position(sa);
        const std::string point = name + " waypoint " + std::to_string(i);
        w.expect_same(pc.lat2, pa.lat2, Quantity::latitude, point + " lat");
        w.expect_same(pc.lon2, pa.lon2, Quantity::longitude, point + " lon");
        w.expect_same(azimuth_full_turn(pc.azi2), azimuth_full_turn(pa.azi2), Quantity::azimuth, point + " azi");
        w.expect_same(sc, sa, Quantity::metres, point + " s");
    }
}

TEST(GeodesicsSwitch, RandomLinesWriteTheSame) {
    Written w;
    for (const EllipsoidCase &e : orvand_test::ellipsoids()) {
        const Pair g(e);
        Uniform u(20261214);
        for (int i = 0; i < 20000; ++i) {
            const orvand_test::LinePoints l = orvand_test::random_line(u, i);
            const std::string what = std::string(e.name) + " random line " + std::to_string(i);
            compare_inverse(g, w, l.lat1, l.lon1, l.lat2, l.lon2, what);
            compare_line(g, w, l.lat1, l.lon1, l.lat2, l.lon2, 11, 0, what);
        }
    }
}

TEST(GeodesicsSwitch, HardLinesWriteTheSame) {
    Written w;
    for (const EllipsoidCase &e : orvand_test::ellipsoids()) {
        const Pair g(e);
        for (const HardCase &c : orvand_test::hard_cases) {
            const std::string what = std::string(e.name) + " " + c.what;
            for (const orvand_test::LinePoints &l : {orvand_test::LinePoints{c.lat1, c.lon1, c.lat2, c.lon2},
                                                     orvand_test::LinePoints{c.lat2, c.lon2, c.lat1, c.lon1},
                                                     orvand_test::LinePoints{-c.lat1, -c.lon1, -c.lat2, -c.lon2}}) {
                compare_inverse(g, w, l.lat1, l.lon1, l.lat2, l.lon2, what);
                compare_line(g, w, l.lat1, l.lon1, l.lat2, l.lon2, 11, 0, what);
                compare_line(g, w, l.lat1, l.lon1, l.lat2, l.lon2, 0, 1e6, what + ", a point every 1000 km");
                // The direct problem along the inverse problem's azimuth.
                const orvand::GeodesicInverse r = g.core.inverse(l.lat1, l.lon1, l.lat2, l.lon2);
                compare_direct(g, w, l.lat1, l.lon1, static_cast<double>(r.azi1), static_cast<double>(r.s12),
                               what + ", direct");
            }
        }
    }
}

TEST(GeodesicsSwitch, RandomDirectProblemsWriteTheSame) {
    Written w;
    for (const EllipsoidCase &e : orvand_test::ellipsoids()) {
        const Pair g(e);
        Uniform u(1213);
        for (int i = 0; i < 5000; ++i) {
            const double s12 = i % 2 ? u(-2e7, 2e7) : u(0, 1e5);
            const double lat1 = u(-90, 90), lon1 = u(-180, 180), azi1 = u(-180, 180);
            compare_direct(g, w, lat1, lon1, azi1, s12, std::string(e.name) + " random direct " + std::to_string(i));
        }
    }
}

// `orvand area`: count, perimeter, area of each polygon.
TEST(GeodesicsSwitch, PolygonsWriteTheSame) {
    Written w;
    for (const EllipsoidCase &e : orvand_test::ellipsoids()) {
        const Pair g(e);
        for (const orvand_test::PolygonCase &p : orvand_test::polygons()) {
            orvand::PolygonAccumulator c(g.core);
            orvand::geodesics::PolygonAccumulator a(g.adapter);
            for (std::size_t i = 0; i < p.lat.size(); ++i) {
                c.add(p.lat[i], p.lon[i]);
                a.add(p.lat[i], p.lon[i]);
            }
            const orvand::PolygonArea rc = c.result();
            const orvand::geodesics::PolygonArea ra = a.result();
            const std::string what = std::string(e.name) + " " + p.what;
            w.expect_same_count(rc.count, ra.count, what + " count");
            w.expect_same(rc.perimeter, ra.perimeter, Quantity::metres, what + " perimeter");
            w.expect_same(rc.area, ra.area, Quantity::metres, what + " area");
        }
    }
}

// Extreme but finite input (huge longitudes, subnormal latitudes, the poles,
// huge distances and azimuths), and input without an answer (every field
// "nan" from both).
TEST(GeodesicsSwitch, ExtremeAndInvalidInputWriteTheSame) {
    Written w;
    const Pair g(orvand_test::ellipsoids()[0]);
    const double lats[] = {0, -0.0, 5e-324, -5e-324, 1e-300, 90, -90, 89.999999999999, 45};
    const double lons[] = {0, 1e-300, 180, -180, 1e15, -1e300, 359.99999999999994};
    for (const double lat1 : lats)
        for (const double lat2 : lats)
            for (const double lon : lons) {
                compare_inverse(g, w, lat1, 0, lat2, lon, "extreme");
                compare_line(g, w, lat1, 0, lat2, lon, 3, 0, "extreme");
            }
    for (const double s : {0.0, -1e7, 1e300, -1e300, 5e-324})
        for (const double azi : {0.0, 90.0, -180.0, 1e10}) compare_direct(g, w, 89.9, 10, azi, s, "extreme");

    constexpr double nan = orvand_test::nan, inf = orvand_test::inf;
    const double bad[][4] = {{nan, 0, 0, 0},   {0, inf, 0, 0},     {91, 0, 0, 0},
                             {-90.5, 0, 0, 0}, {0, 0, -inf, 0},    {0, 0, 0, nan},
                             {0, 0, 90.5, 0},  {0, -inf, 0, -inf}, {90.000000000000014, 0, 0, 0}};
    for (const auto &b : bad) {
        const std::string what = "invalid";
        compare_inverse(g, w, b[0], b[1], b[2], b[3], what);
        compare_line(g, w, b[0], b[1], b[2], b[3], 2, 0, what);
        // The same four numbers as latitude, longitude, azimuth, distance.
        compare_direct(g, w, b[0], b[1], b[2], b[3], what);
    }
}

}  // namespace
