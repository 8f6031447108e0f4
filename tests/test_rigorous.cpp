// The rigorous seven-parameter transformation of the core: the closed-form
// geocentric-to-geodetic step against GeographicLib's Geocentric, and every
// parameter set's forward and reverse pair returning the point. (The sets'
// numbers and conventions are checked against the EPSG dataset through PROJ
// in test_rigorous_proj.cpp, on the native build.)

#include "orvand/core.h"
#include "tests/geodesy_test_support.h"

#include <GeographicLib/Geocentric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using orvand::real;
using orvand_test::Uniform;

// Distance between two geodetic points on one ellipsoid, metres, by their
// geocentric positions (GeographicLib's forward).
double apart(const GeographicLib::Geocentric &g, double lat1, double lon1, double h1, double lat2, double lon2,
             double h2) {
    double x1, y1, z1, x2, y2, z2;
    g.Forward(lat1, lon1, h1, x1, y1, z1);
    g.Forward(lat2, lon2, h2, x2, y2, z2);
    return std::hypot(x1 - x2, y1 - y2, z1 - z2);
}

struct NamedRow {
    const char *name;
    int row;
};

const NamedRow rows[] = {
    {"Krassovsky", orvand::row_krassovsky}, {"WGS-84", orvand::row_wgs84},     {"PZ-90", orvand::row_pz90},
    {"GRS-80", orvand::row_grs80},          {"GSK-2011", orvand::row_gsk2011},
};

// ---------------------------------------------------------------------------
// Geocentric to geodetic in closed form
// ---------------------------------------------------------------------------

// Against GeographicLib's Geocentric::Reverse (exact to round-off) from deep
// inside the Earth to beyond the GNSS orbits, including the poles and the
// region inside the evolute where a point has several ellipsoid normals. The
// agreement is measured as the distance between the two answers' positions
// (both mapped forward by GeographicLib) plus their height difference.
TEST(GeodeticExact, AgreesWithGeographicLibToATenthOfAMicrometre) {
    Uniform u(1032);
    for (const NamedRow &r : rows) {
        const orvand::Ellipsoid &e = orvand::datum_row(r.row);
        const GeographicLib::Geocentric g(e.a, e.f);
        double worst = 0;
        std::string at;
        const auto check = [&](double x, double y, double z) {
            double lat, lon, h;
            g.Reverse(x, y, z, lat, lon, h);
            const orvand::Geodetic got = orvand::geodetic_exact(e, {x, y, z});
            const double lat_got = static_cast<double>(got.lat), lon_got = static_cast<double>(got.lon),
                         h_got = static_cast<double>(got.h);
            const double miss = std::fabs(h_got - h) + apart(g, lat_got, lon_got, h, lat, lon, h);
            if (!(miss <= worst)) {
                worst = miss;
                at = std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z);
            }
        };
        // From the surface points of a grid, moved along the normal.
        for (double lat = -90; lat <= 90; lat += 7.5)
            for (double lon = -180; lon < 180; lon += 40)
                for (double h : {-6.3e6, -6e6, -1e6, -1e4, -100.0, 0.0, 1.0, 8848.0, 1e5, 2.02e7, 3.6e7}) {
                    double x, y, z;
                    g.Forward(lat, lon, h, x, y, z);
                    check(x, y, z);
                }
        // Random points in a shell around the surface and, sparser, inside
        // the evolute (about 43 km from the centre) off the equatorial plane.
        for (int i = 0; i < 20000; ++i) {
            double x, y, z;
            g.Forward(u(-90, 90), u(-180, 180), u(-2e4, 4e4), x, y, z);
            check(x, y, z);
        }
        for (int i = 0; i < 2000; ++i) check(u(-4e4, 4e4), u(-4e4, 4e4), u(1, 4e4) * (i % 2 ? 1 : -1));
        EXPECT_LT(worst, 1e-7) << r.name << ": worst " << worst << " m at (" << at << ")";
    }
}

// Cases with exact answers: the poles, the equator, and the points where the
// nearest foot point is not unique.
TEST(GeodeticExact, ExactCasesAndItsDomain) {
    const orvand::Ellipsoid &e = orvand::datum_row(orvand::row_wgs84);
    const double b = e.a * (1 - e.f);
    struct Case {
        const char *why;
        orvand::Cartesian c;
        double lat, lon, h;  // NaN: NaN expected
        double tol_m;
    };
    const Case cases[] = {
        {"north pole, 1 km above", {0, 0, b + 1000}, 90, 0, 1000, 1e-8},
        {"south pole, on the ellipsoid", {0, 0, -b}, -90, 0, 0, 1e-8},
        {"on the axis 10 km from the centre: the pole is nearest", {0, 0, 1e4}, 90, 0, 1e4 - b, 1e-8},
        {"equator, longitude 90 W", {0, -e.a - 50, 0}, 0, -90, 50, 1e-8},
        {"equator, longitude 180", {-e.a, 0, 0}, 0, 180, 0, 1e-8},
        {"the centre: two nearest foot points", {0, 0, 0}, orvand_test::nan, 0, orvand_test::nan, 0},
        {"equatorial plane 20 km from the axis: two nearest foot points",
         {2e4, 0, 0},
         orvand_test::nan,
         0,
         orvand_test::nan,
         0},
        {"NaN in, NaN out", {orvand_test::nan, 0, 6e6}, orvand_test::nan, orvand_test::nan, orvand_test::nan, 0},
    };
    for (const Case &c : cases) {
        const orvand::Geodetic g = orvand::geodetic_exact(e, c.c);
        const auto expect = [&](double got, double want, double tol, const char *what) {
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got)) << c.why << ": " << what << " " << got;
            else
                EXPECT_NEAR(got, want, tol) << c.why << ": " << what;
        };
        expect(static_cast<double>(g.lat), c.lat, c.tol_m / 6.4e6 * 57.3, "latitude");
        expect(static_cast<double>(g.lon), c.lon, 1e-12, "longitude");
        expect(static_cast<double>(g.h), c.h, c.tol_m, "height");
    }
}

// ---------------------------------------------------------------------------
// Every set, forward and back
// ---------------------------------------------------------------------------

// The reverse is the exact inverse of the forward similarity, so a round trip
// returns the point to round-off; negating the seven instead would leave
// about 0.5 mm with the SK-42 sets. Points from 80 S to 80 N, below and above
// the surface.
TEST(RigorousSets, ForwardThenReverseReturnsThePoint) {
    Uniform u(1033);
    for (const orvand::ParameterSet &set : orvand::parameter_sets()) {
        const orvand::Ellipsoid &source = orvand::datum_row(set.source_row);
        const GeographicLib::Geocentric g(source.a, source.f);
        double worst = 0;
        for (int i = 0; i < 500; ++i) {
            const orvand::Geodetic p{u(-80, 80), u(-180, 180), u(-500, 9000)};
            const orvand::Geodetic there = orvand::apply_set_rigorous(set, false, p);
            const orvand::Geodetic back = orvand::apply_set_rigorous(set, true, there);
            const double miss =
                apart(g, static_cast<double>(back.lat), static_cast<double>(back.lon), static_cast<double>(back.h),
                      static_cast<double>(p.lat), static_cast<double>(p.lon), static_cast<double>(p.h));
            worst = std::fmax(worst, miss);
        }
        EXPECT_LT(worst, 1e-8) << set.reference;
    }
}

// A chain of similarities and its steps taken one at a time on the
// intermediate datums' ellipsoids give the same point (the geodetic step in
// between is exact): SK-42 -> WGS 84 (2008) -> PZ-90.02 -> PZ-90.11.
TEST(RigorousSets, AChainEqualsItsStepsOneAtATime) {
    const auto sets = orvand::parameter_sets();
    const auto set_of = [&](int epsg) -> const orvand::ParameterSet & {
        for (const orvand::ParameterSet &s : sets)
            if (s.epsg == epsg) return s;
        throw std::runtime_error("no EPSG " + std::to_string(epsg));
    };
    const orvand::ParameterSet *chain[] = {&set_of(5044), &set_of(7961), &set_of(7703)};
    std::vector<orvand::SimilarityStep> steps;
    for (const auto *s : chain) steps.push_back({orvand::similarity_of(s->params, s->convention), false});
    const orvand::Ellipsoid &pz90 = orvand::datum_row(orvand::row_pz90);
    const GeographicLib::Geocentric g(pz90.a, pz90.f);
    Uniform u(7703);
    for (int i = 0; i < 200; ++i) {
        const orvand::Geodetic p{u(40, 80), u(20, 180), u(-100, 5000)};
        orvand::Geodetic stepwise = p;
        for (const auto *s : chain) stepwise = orvand::apply_set_rigorous(*s, false, stepwise);
        const orvand::Geodetic whole =
            orvand::transform_rigorous(orvand::datum_row(orvand::row_krassovsky), pz90, steps, p);
        EXPECT_LT(apart(g, static_cast<double>(whole.lat), static_cast<double>(whole.lon), static_cast<double>(whole.h),
                        static_cast<double>(stepwise.lat), static_cast<double>(stepwise.lon),
                        static_cast<double>(stepwise.h)),
                  1e-8)
            << p.lat << ", " << p.lon << ", " << p.h;
    }
}

// The longitude keeps the input's turn: a point given at 200 E comes out near
// 200, not near -160, and one at -170 near -170.
TEST(RigorousSets, LongitudeKeepsTheInputsTurn) {
    const orvand::ParameterSet &set = orvand::parameter_sets()[0];
    for (const double lon : {200.0, -170.0, 359.999999, -0.000001, 37.0}) {
        const orvand::Geodetic r = orvand::apply_set_rigorous(set, false, {55, lon, 0});
        EXPECT_NEAR(static_cast<double>(r.lon), lon, 0.01) << lon;
    }
}

}  // namespace
