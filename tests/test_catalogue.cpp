// The catalogue of coordinate systems: the path chosen for each pair of
// datums, conversions bit for bit equal to the exports they stand for, round
// trips between every pair of systems, the forced Gauss-Kruger zone against
// GeographicLib's exact transverse Mercator, and the ellipsoid names against
// the published axes and flattenings.

#include "catalogue/conversion.h"
#include "catalogue/epsg.h"
#include "catalogue/lookup.h"
#include "catalogue/names.h"
#include "catalogue/paths.h"
#include "catalogue/systems.h"
#include "orvand.h"
#include "tests/geodesy_test_support.h"

#include <GeographicLib/TransverseMercatorExact.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace catalogue = orvand::catalogue;
using orvand::real;
using catalogue::Triple;

const catalogue::SystemInfo &system(const char *name) {
    const catalogue::SystemInfo *s = catalogue::find_system(name);
    if (!s) throw std::invalid_argument(std::string("no system ") + name);
    return *s;
}

// Steps as "FROM>TO#EPSG" (no code for the library's own sets), a reversed
// set marked "(rev)", separated by spaces.
std::string steps_of(const catalogue::Path &p) {
    std::string text;
    for (const catalogue::PathStep &s : p.steps) {
        if (!text.empty()) text += ' ';
        text += std::string(s.from_datum) + ">" + s.to_datum;
        if (s.set->epsg != 0) text += "#" + std::to_string(s.set->epsg);
        if (s.reverse) text += "(rev)";
    }
    return text;
}

catalogue::ConversionOptions options_of(catalogue::Method method, const char *edition = "") {
    catalogue::ConversionOptions o;
    o.method = method;
    o.edition = edition;
    return o;
}

// The exports' sets and formulas.
const catalogue::ConversionOptions exports_way = options_of(catalogue::Method::differential, "gost2001");

// The default path: the most recent sources, then the fewest steps, then the
// best stated accuracy; with --set, first the fewest sets of the rival
// revision, then the fewest of other publications.
TEST(Catalogue, DefaultPathTakesTheMostRecentSetsOrThoseOfTheEditionChosen) {
    struct Row {
        const char *from, *to, *edition, *steps;
    };
    const Row rows[] = {
        // The 2001 catalogue: the paths of the fixed-transformation exports,
        // a direct set where one exists, otherwise through PZ-90.
        {"SK42", "PZ90", "gost2001", "SK42>PZ90#15844"},
        {"PZ90", "SK42", "gost2001", "PZ90>SK42#15844(rev)"},
        {"SK95", "PZ90", "gost2001", "SK95>PZ90#1257"},
        {"PZ90", "SK95", "gost2001", "PZ90>SK95#1257(rev)"},
        {"PZ90", "WGS84", "gost2001", "PZ90>WGS84#1244"},
        {"SK42", "SK95", "gost2001", "SK42>SK95"},
        {"SK95", "SK42", "gost2001", "SK95>SK42(rev)"},
        {"SK95", "WGS84", "gost2001", "SK95>WGS84"},
        {"WGS84", "SK95", "gost2001", "WGS84>SK95(rev)"},
        {"ITRF93", "WGS84", "gost2001", "ITRF93>WGS84"},
        {"WGS84", "ITRF93", "gost2001", "WGS84>ITRF93(rev)"},
        // Through PZ-90 (SK42 -> SK95 -> WGS84 is as short, without a stated
        // accuracy).
        {"SK42", "WGS84", "gost2001", "SK42>PZ90#15844 PZ90>WGS84#1244"},
        {"WGS84", "SK42", "gost2001", "WGS84>PZ90#1244(rev) PZ90>SK42#15844(rev)"},
        {"ITRF93", "PZ90", "gost2001", "ITRF93>WGS84 WGS84>PZ90#1244(rev)"},
        {"ITRF93", "SK42", "gost2001", "ITRF93>WGS84 WGS84>PZ90#1244(rev) PZ90>SK42#15844(rev)"},
        {"SK95", "ITRF93", "gost2001", "SK95>WGS84 WGS84>ITRF93(rev)"},
        {"SK42-GK", "WGS84-XYZ", "gost2001", "SK42>PZ90#15844 PZ90>WGS84#1244"},
        // Sets of other publications complete a 2001 path.
        {"SK42", "PZ90.11", "gost2001", "SK42>PZ90#15844 PZ90>PZ90.11#7704"},
        // By default the most recent sources win over fewer steps.
        {"SK42", "WGS84", "", "SK42>WGS84#5044"},
        {"WGS84", "SK42", "", "WGS84>SK42#5044(rev)"},
        {"SK95", "WGS84", "", "SK95>WGS84#5043"},
        {"SK42", "SK95", "", "SK42>WGS84#5044 WGS84>SK95#5043(rev)"},
        {"PZ90", "WGS84", "", "PZ90>PZ90.02#7702 PZ90.02>WGS84#7961(rev)"},
        {"SK42", "PZ90.11", "", "SK42>WGS84#5044 WGS84>PZ90.02#7961 PZ90.02>PZ90.11#7703"},
        {"GSK2011", "WGS84", "", "GSK2011>PZ90.11#7705 PZ90.11>PZ90.02#7703(rev) PZ90.02>WGS84#7961(rev)"},
        {"PZ90", "PZ90.11", "", "PZ90>PZ90.11#7704"},
        {"PZ90.11-XYZ", "ITRF2008", "", "PZ90.11>ITRF2008#7960"},
        {"ITRF93", "SK42", "", "ITRF93>WGS84 WGS84>SK42#5044(rev)"},
        // The 2008 revision where it reaches, rather than a 2001 set.
        {"SK42", "PZ90", "gost2008", "SK42>WGS84#5044 WGS84>PZ90.02#7961 PZ90.02>PZ90#7702(rev)"},
        {"SK42", "PZ90.11", "pz90.11", "SK42>WGS84#5044 WGS84>PZ90.02#7961 PZ90.02>PZ90.11#7703"},
        // The form of a point does not change the datum path.
        {"SK42", "SK42-GK", "", ""},
        {"SK42-XYZ", "SK42-GK", "", ""},
        {"GSK2011-XYZ", "GSK2011", "gost2008", ""},
    };
    for (const Row &r : rows) {
        const std::vector<catalogue::Path> candidates = catalogue::paths(system(r.from), system(r.to), r.edition);
        ASSERT_FALSE(candidates.empty()) << r.from << " -> " << r.to;
        EXPECT_EQ(steps_of(candidates.front()), r.steps) << r.from << " -> " << r.to << " " << r.edition;
        catalogue::ConversionOptions o;
        o.edition = r.edition;
        EXPECT_EQ(steps_of(catalogue::Conversion(system(r.from), system(r.to), o).path()), r.steps);
    }
}

// Every candidate is a connected chain from the source datum to the target
// datum that visits no datum twice, and none is listed twice.
TEST(Catalogue, EveryCandidatePathIsAChainWithoutRepeats) {
    for (const catalogue::SystemInfo &from : catalogue::systems()) {
        for (const catalogue::SystemInfo &to : catalogue::systems()) {
            const std::vector<catalogue::Path> candidates = catalogue::paths(from, to);
            std::set<std::string> seen;
            for (const catalogue::Path &p : candidates) {
                const std::string name = std::string(from.name) + " -> " + to.name + ": " + steps_of(p);
                EXPECT_TRUE(seen.insert(steps_of(p)).second) << name;
                std::set<std::string> datums{from.datum};
                std::string here = from.datum;
                for (const catalogue::PathStep &s : p.steps) {
                    EXPECT_EQ(here, s.from_datum) << name;
                    EXPECT_STREQ(s.reverse ? s.set->target_datum : s.set->source_datum, s.from_datum) << name;
                    EXPECT_STREQ(s.reverse ? s.set->source_datum : s.set->target_datum, s.to_datum) << name;
                    EXPECT_TRUE(datums.insert(s.to_datum).second) << name;
                    here = s.to_datum;
                }
                EXPECT_EQ(here, to.datum) << name;
            }
            // The graph is connected: every pair has a path.
            EXPECT_FALSE(candidates.empty()) << from.name << " -> " << to.name;
        }
    }
}

TEST(Catalogue, DescriptionNamesEachStepItsSourceAndAccuracy) {
    EXPECT_EQ(catalogue::describe(catalogue::Conversion(system("WGS84"), system("SK42"), exports_way).path()),
              "WGS84 -> PZ90 [reverse of GOST R 51794-2001, PZ-90 -> WGS-84; EPSG 1244, 0.5 m] -> SK42 [reverse of "
              "GOST R 51794-2001, SK-42 -> PZ-90; EPSG 15844, 4 m]");
    EXPECT_EQ(catalogue::describe(catalogue::Conversion(system("SK95"), system("WGS84"), exports_way).path()),
              "SK95 -> WGS84 [orvand 2001 catalogue, SK-95 -> WGS-84 in one stage]");
    EXPECT_EQ(catalogue::describe(catalogue::Conversion(system("SK42"), system("WGS84")).path()),
              "SK42 -> WGS84 [GOST R 51794-2008, SK-42 -> WGS 84; EPSG 5044, 3 m]");
    EXPECT_EQ(catalogue::describe(catalogue::Conversion(system("SK42"), system("SK42-GK")).path()),
              "no datum transformation");
}

// Every set names its source and an edition a user can pick; a set with an
// EPSG code has the dataset's stated accuracy.
TEST(Catalogue, EverySetHasItsSourceAndEdition) {
    for (const orvand::ParameterSet &set : orvand::parameter_sets()) {
        EXPECT_NE(catalogue::find_edition(set.edition), nullptr) << set.reference;
        EXPECT_GT(std::strlen(set.reference), 10u);
        if (set.epsg != 0) {
            EXPECT_GT(set.accuracy, 0) << set.reference;
        }
        EXPECT_NE(catalogue::find_system(set.source_datum), nullptr) << set.reference;
        EXPECT_NE(catalogue::find_system(set.target_datum), nullptr) << set.reference;
    }
}

struct Point {
    real lat, lon, h;
};

// Points over the territory these systems serve, with heights from below sea
// level to high mountains.
std::vector<Point> territory_points() {
    orvand_test::Uniform u(20261214);
    std::vector<Point> points;
    for (int i = 0; i < 500; ++i) points.push_back({u(40, 78), u(19.5, 179.5), u(-100, 5000)});
    points.push_back({55.7522, 37.6156, 150});  // Moscow
    return points;
}

// A conversion of the catalogue against the exports that compute the same
// thing, for a point given as latitude, longitude, height.
struct Identity {
    const char *from, *to;
    std::function<Triple(const Point &)> input;     // the point in the source system
    std::function<Triple(const Point &)> expected;  // the exports' answer
};

Triple geodetic(const Point &p) { return {p.lat, p.lon, p.h}; }
Triple gauss_kruger(const Point &p) { return {gauss_kruger_x(p.lat, p.lon), gauss_kruger_y(p.lat, p.lon), p.h}; }

using Exports3 = FLOAT (*)(FLOAT, FLOAT, FLOAT);
std::function<Triple(const Point &)> by(Exports3 a, Exports3 b, Exports3 c) {
    return [a, b, c](const Point &p) {
        return Triple{a(p.lat, p.lon, p.h), b(p.lat, p.lon, p.h), c(p.lat, p.lon, p.h)};
    };
}

#define ORVAND_DIRECTION(FROM, TO) \
  Identity { #FROM, #TO, geodetic, by(FROM##_to_##TO##_latitude, FROM##_to_##TO##_longitude, FROM##_to_##TO##_height) }

TEST(Catalogue, ConversionsAreBitIdenticalToTheExports) {
    const std::vector<Identity> table = {
        ORVAND_DIRECTION(SK42, PZ90),
        ORVAND_DIRECTION(PZ90, SK42),
        ORVAND_DIRECTION(SK95, PZ90),
        ORVAND_DIRECTION(SK42, SK95),
        ORVAND_DIRECTION(SK42, WGS84),
        ORVAND_DIRECTION(WGS84, SK42),
        ORVAND_DIRECTION(SK95, WGS84),
        ORVAND_DIRECTION(WGS84, ITRF93),
        ORVAND_DIRECTION(ITRF93, WGS84),
        {"SK42", "SK42-GK", geodetic, gauss_kruger},
        {"SK42-GK", "SK42", gauss_kruger,
         [](const Point &p) {
             const Triple g = gauss_kruger(p);
             return Triple{gauss_kruger_latitude(g.a, g.b), gauss_kruger_longitude(g.a, g.b), p.h};
         }},
        // Gauss-Kruger in, a two-stage datum transformation, geodetic out.
        {"SK42-GK", "WGS84", gauss_kruger,
         [](const Point &p) {
             const Triple g = gauss_kruger(p);
             const real lat = gauss_kruger_latitude(g.a, g.b), lon = gauss_kruger_longitude(g.a, g.b);
             return by(SK42_to_WGS84_latitude, SK42_to_WGS84_longitude, SK42_to_WGS84_height)({lat, lon, p.h});
         }},
        {"WGS84", "WGS84-XYZ", geodetic, by(spatial_value_x_wgs84, spatial_value_y_wgs84, spatial_value_z_wgs84)},
        {"SK42", "SK42-XYZ", geodetic, by(spatial_value_x_sk42, spatial_value_y_sk42, spatial_value_z_sk42)},
        {"PZ90-XYZ", "PZ90", by(spatial_value_x_pz90, spatial_value_y_pz90, spatial_value_z_pz90),
         [](const Point &p) {
             const Triple x = by(spatial_value_x_pz90, spatial_value_y_pz90, spatial_value_z_pz90)(p);
             return by(ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_PZ90, ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_PZ90,
                       ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_PZ90)({x.a, x.b, x.c});
         }},
    };
    std::vector<Point> points = territory_points();
    points.push_back({orvand_test::nan, 37, 0});
    for (const Identity &row : table) {
        const catalogue::Conversion c(system(row.from), system(row.to), exports_way);
        int differing = 0;
        for (const Point &p : points) {
            // A point with any coordinate unknown is unknown in all three.
            Triple want = row.expected(p);
            if (!std::isfinite(want.a) || !std::isfinite(want.b) || !std::isfinite(want.c))
                want = {orvand_test::nan, orvand_test::nan, orvand_test::nan};
            const Triple got = c.apply(row.input(p));
            const real g[] = {got.a, got.b, got.c}, w[] = {want.a, want.b, want.c};
            for (int i = 0; i < 3; ++i) {
                if (!orvand_test::same_result(g[i], w[i]) && ++differing <= 3)
                    ADD_FAILURE() << row.from << " -> " << row.to << ", coordinate " << i << " at (" << p.lat << ", "
                                  << p.lon << ", " << p.h << "): catalogue " << g[i] << ", exports " << w[i];
            }
        }
        EXPECT_EQ(differing, 0) << row.from << " -> " << row.to;
    }
}

// Distance in metres between two points of a system, with degrees turned
// into metres on the mean radius (a few per cent are irrelevant here).
double separation(const catalogue::SystemInfo &s, const Triple &x, const Triple &y) {
    if (s.kind != catalogue::SystemKind::geodetic) return std::hypot(x.a - y.a, x.b - y.b, x.c - y.c);
    const double m_per_deg = 6371000 * orvand_test::pi / 180;
    return std::hypot((x.a - y.a) * m_per_deg, (x.b - y.b) * m_per_deg * std::cos(x.a * orvand_test::pi / 180),
                      x.c - y.c);
}

// There and back between every pair of systems, by either method. Each kind
// of step closes to within its own bound, measured on these points and set
// with a margin. The differential formulas applied forward and then with the
// negated set: 20 mm a step (SK-42 <-> PZ-90 leaves 17 mm, the largest
// translations; the formulas neglect second-order terms; the two 2008 steps
// SK-42 -> WGS 84 -> SK-95 30 mm together); the GOST
// geocentric-to-geodetic iteration: 3 mm (it stops once the latitude settles
// within 0.0001 seconds of arc). The rigorous steps: a micrometre (each
// similarity is reversed exactly and the geodetic step is closed-form). The
// Gauss-Kruger series: 0.23 mm within 3 degrees of the central meridian. A
// system to itself is exact. A sign or order mistake in any step costs
// metres.
// Systems that place every point in a zone of their own: all but the
// families whose zone must be given (no prefix) and CS63's districts, which
// cover a few zones each (tested against PROJ in test_zone_families).
bool zones_everywhere(const catalogue::SystemInfo &s) { return !s.zones || (s.zones->prefix && s.zones->global); }

TEST(Catalogue, RoundTripBetweenEveryPairOfSystems) {
    const std::vector<Point> points = territory_points();
    // How many of the two systems are of a kind: each one is a projection
    // or iteration there and back.
    const auto count = [](const catalogue::SystemInfo &x, const catalogue::SystemInfo &y, catalogue::SystemKind k) {
        return (x.kind == k ? 1 : 0) + (y.kind == k ? 1 : 0);
    };
    for (const catalogue::Method method : {catalogue::Method::rigorous, catalogue::Method::differential}) {
        const bool rigorous = method == catalogue::Method::rigorous;
        const catalogue::ConversionOptions o = options_of(method);
        for (const catalogue::SystemInfo &from : catalogue::systems()) {
            if (!zones_everywhere(from)) continue;
            const catalogue::Conversion in(system("SK42"), from, o);
            for (const catalogue::SystemInfo &to : catalogue::systems()) {
                if (!zones_everywhere(to)) continue;
                const catalogue::Conversion there(from, to, o), back(to, from, o);
                const double datum_steps =
                    there.path().steps.empty()
                        ? 0
                        : (rigorous ? 1e-6 : 0.02 * static_cast<double>(there.path().steps.size()));
                const double geocentric =
                    count(from, to, catalogue::SystemKind::geocentric) * (rigorous ? 1e-6 : 0.004);
                const double tolerance = &from == &to
                                             ? 0
                                             : datum_steps + geocentric +
                                                   count(from, to, catalogue::SystemKind::gauss_kruger) * 0.0003 +
                                                   count(from, to, catalogue::SystemKind::projected) * 1e-7;
                double worst = 0;
                for (const Point &p : points) {
                    const Triple start = in.apply(geodetic(p));
                    const double apart = separation(from, start, back.apply(there.apply(start)));
                    ASSERT_FALSE(std::isnan(apart))
                        << from.name << " -> " << to.name << " at " << p.lat << ", " << p.lon;
                    worst = std::max(worst, apart);
                }
                EXPECT_LE(worst, tolerance) << from.name << " -> " << to.name << " -> " << from.name << " (m), "
                                            << (rigorous ? "rigorous" : "differential");
            }
        }
    }
}

// The two methods along every candidate path between geodetic systems: the
// differential formulas stay within their 1 to 2 cm of the rigorous
// transformation (2.3 cm at most on these points, over all paths); a wrong
// sign or unit in either engine costs metres.
TEST(Catalogue, DifferentialStaysWithinCentimetresOfRigorous) {
    const std::vector<Point> points = territory_points();
    for (const catalogue::SystemInfo &from : catalogue::systems()) {
        for (const catalogue::SystemInfo &to : catalogue::systems()) {
            if (from.kind != catalogue::SystemKind::geodetic || to.kind != catalogue::SystemKind::geodetic) continue;
            for (std::size_t i = 0; i < catalogue::paths(from, to).size(); ++i) {
                catalogue::ConversionOptions r = options_of(catalogue::Method::rigorous),
                                          d = options_of(catalogue::Method::differential);
                r.path = d.path = i;
                const catalogue::Conversion rigorous(from, to, r), differential(from, to, d);
                double worst = 0;
                for (const Point &p : points)
                    worst =
                        std::max(worst, separation(to, rigorous.apply(geodetic(p)), differential.apply(geodetic(p))));
                EXPECT_LE(worst, 0.03) << catalogue::describe(rigorous.path());
            }
        }
    }
}

// A point projected into a neighbouring zone lands on that zone's grid: the
// exact transverse Mercator on the Krassovsky ellipsoid with scale 1 at the
// zone's central meridian agrees to 1 mm, and the inverse reads the zone
// back from the easting's prefix.
TEST(Catalogue, ForcedZoneGivesThatZonesGrid) {
    struct Row {
        double lat, lon;
        int zone;
    };
    const Row rows[] = {{55.75, 41.9, 8}, {55.75, 42.1, 7}, {61.0, 59.0, 11}, {48.0, 131.5, 23}};
    const orvand::Ellipsoid &kr = orvand::datum_row(orvand::row_krassovsky);
    const GeographicLib::TransverseMercatorExact tm(kr.a, kr.f, 1.0);
    for (const Row &r : rows) {
        catalogue::ConversionOptions options;
        options.zone = r.zone;
        const Triple g = catalogue::Conversion(system("SK42"), system("SK42-GK"), options).apply({r.lat, r.lon, 0});
        double easting = 0, northing = 0;
        tm.Forward(6.0 * r.zone - 3, r.lat, r.lon, easting, northing);
        EXPECT_NEAR(g.a, northing, 1e-3) << r.lat << ", " << r.lon << " in zone " << r.zone;
        EXPECT_NEAR(g.b, r.zone * 1e6 + 500000 + easting, 1e-3) << r.lat << ", " << r.lon << " in zone " << r.zone;
        const Triple back = catalogue::Conversion(system("SK42-GK"), system("SK42")).apply(g);
        EXPECT_NEAR(back.a, r.lat, 1e-8);
        EXPECT_NEAR(back.b, r.lon, 1e-8);
    }
}

TEST(Catalogue, ConversionRejectsOptionsThatCannotApply) {
    struct Row {
        const char *from, *to;
        std::optional<std::int32_t> zone;
        std::size_t path;
        const char *edition;
        const char *message;
    };
    const Row rows[] = {
        {"SK42", "WGS84", 7, 0, "", "a zone applies only to a projected target, not to WGS84"},
        {"SK42", "SK42-GK", 0, 0, "", "the zone of SK42-GK must be 1 to 60"},
        {"SK42", "SK42-GK", 61, 0, "", "the zone of SK42-GK must be 1 to 60"},
        {"SK42", "SK42-GK3", 121, 0, "", "the zone of SK42-GK3 must be 1 to 120"},
        {"SK42", "SK42-CS63-K", 1, 0, "", "the zone of SK42-CS63-K must be 2 to 4"},
        {"SK42", "SK42-GK-CM", std::nullopt, 0, "", "SK42-GK-CM needs a zone: its eastings carry no zone number"},
        {"WGS84", "WGS84-UTM-S", std::nullopt, 0, "", "WGS84-UTM-S needs a zone: its eastings carry no zone number"},
        {"SK42", "SK42-GK", std::nullopt, 1, "", "there are only 1 paths from SK42 to SK42-GK"},
        {"SK42", "WGS84", std::nullopt, 0, "gost1995", "no set named gost1995"},
    };
    for (const Row &r : rows) {
        catalogue::ConversionOptions options;
        options.zone = r.zone;
        options.path = r.path;
        options.edition = r.edition;
        try {
            catalogue::Conversion(system(r.from), system(r.to), options);
            ADD_FAILURE() << "accepted: " << r.message;
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), r.message);
        }
    }
    // The source's zone: for a system with zones only.
    catalogue::ConversionOptions options;
    options.from_zone = 7;
    try {
        catalogue::Conversion(system("SK42"), system("WGS84"), options);
        ADD_FAILURE() << "accepted a source zone for SK42";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "a zone applies only to a projected source, not to SK42");
    }
}

TEST(Catalogue, SystemsAreFoundByNameWithoutRegardToCase) {
    EXPECT_EQ(catalogue::find_system("sk42-gk"), catalogue::find_system("SK42-GK"));
    ASSERT_NE(catalogue::find_system("Wgs84-Xyz"), nullptr);
    EXPECT_EQ(catalogue::find_system("Wgs84-Xyz")->kind, catalogue::SystemKind::geocentric);
    ASSERT_NE(catalogue::find_system("gsk2011"), nullptr);
    EXPECT_EQ(catalogue::find_system("gsk2011")->ellipsoid_row, orvand::row_gsk2011);
    for (const char *unknown : {"", "SK42-", "SK-42", "WGS 84", "GSK-2011", "PZ90.11-GK"})
        EXPECT_EQ(catalogue::find_system(unknown), nullptr) << unknown;
    for (const catalogue::SystemInfo &s : catalogue::systems()) EXPECT_EQ(catalogue::find_system(s.name), &s);
}

// Each name against the published semi-major axis and inverse flattening of
// the ellipsoid it names, so that a name table shifted by a row fails.
// EPSG's names of the table's codes and UTM's short forms name the system
// and zone that the code names; a UTM zone without its hemisphere names
// nothing.
TEST(Catalogue, SystemsByEpsgNamesAndShortForms) {
    struct Row {
        const char *text;
        const char *system;  // nullptr: no system
        std::optional<int> zone;
        int epsg;
    };
    const Row rows[] = {
        {"WGS 84 / UTM zone 37N", "WGS84-UTM-N", 37, 32637},
        {"wgs 84 / utm zone 1s", "WGS84-UTM-S", 1, 32701},
        {"Pulkovo 1942 / Gauss-Kruger zone 7", "SK42-GK", 7, 28407},
        {"GSK-2011 / GSK 3GK zone 40", "GSK2011-GK3", 40, 21240},
        {"UTM 37N", "WGS84-UTM-N", 37, 32637},
        {"UTM37S", "WGS84-UTM-S", 37, 32737},
        {"utm zone 60n", "WGS84-UTM-N", 60, 32660},
        {"UTM37", nullptr, std::nullopt, 0},
        {"UTM 61N", nullptr, std::nullopt, 0},
        {"UTM 0N", nullptr, std::nullopt, 0},
        {"UTM 37X", nullptr, std::nullopt, 0},
        {"GSK", "GSK2011", std::nullopt, 0},
        {"\u0413\u0421\u041A", "GSK2011", std::nullopt, 0},
        {"\u041C\u0421\u041A-50", nullptr, std::nullopt, 0},
    };
    for (const Row &r : rows) {
        const std::optional<catalogue::SystemChoice> c = catalogue::find_system_choice(r.text);
        if (!r.system) {
            EXPECT_FALSE(c) << r.text;
            continue;
        }
        if (!c) {
            ADD_FAILURE() << r.text << " names no system";
            continue;
        }
        EXPECT_STREQ(c->system->name, r.system) << r.text;
        EXPECT_EQ(c->zone, r.zone) << r.text;
        EXPECT_EQ(c->epsg, r.epsg) << r.text;
    }
    // Every projected name of the table names its own code's system, as
    // the code does.
    for (const catalogue::EpsgSystem &e : catalogue::epsg_systems()) {
        if (e.kind != catalogue::EpsgKind::projected) continue;
        const std::optional<catalogue::SystemChoice> by_code = catalogue::find_system_choice(std::to_string(e.code));
        const std::optional<catalogue::SystemChoice> by_name = catalogue::find_system_choice(e.name);
        ASSERT_EQ(by_code.has_value(), by_name.has_value()) << e.name;
        if (!by_code) continue;
        EXPECT_EQ(by_name->system, by_code->system) << e.name;
        EXPECT_EQ(by_name->zone, by_code->zone) << e.name;
        EXPECT_EQ(by_name->epsg, e.code) << e.name;
    }
}

TEST(Catalogue, EllipsoidNamesMatchThePublishedEllipsoids) {
    struct Row {
        const char *name;
        double a, inverse_f;
    };
    const Row rows[] = {
        {"airy1830", 6377563.396, 299.3249646},
        {"australian-national", 6378160, 298.25},
        {"bessel1841", 6377397.155, 299.1528128},
        {"bessel1841-b", 6377397.155, 299.1528128},
        {"clarke1866", 6378206.4, 294.9786982},
        {"clarke1880", 6378249.145, 293.465},
        {"everest-sabah-sarawak", 6377298.556, 300.8017},
        {"everest1830", 6377276.345, 300.8017},
        {"everest1956", 6377301.243, 300.8017},
        {"everest-pakistan", 6377309.613, 300.8017},
        {"everest1948", 6377304.063, 300.8017},
        {"everest1969", 6377295.664, 300.8017},
        {"grs80", 6378137, 298.257222101},
        {"helmert1906", 6378200, 298.3},
        {"hough1960", 6378270, 297},
        {"indonesian1974", 6378160, 298.247},
        {"international1924", 6378388, 297},
        {"krassovsky", 6378245, 298.3},
        {"airy-modified", 6377340.189, 299.3249646},
        {"fischer1960-modified", 6378155, 298.3},
        {"south-american1969", 6378160, 298.25},
        {"wgs72", 6378135, 298.26},
        {"wgs84", 6378137, 298.257223563},
        {"pz90", 6378136, 298.25784},
    };
    ASSERT_EQ(std::size(rows), catalogue::ellipsoids().size());
    for (const Row &r : rows) {
        const std::optional<int> row = catalogue::find_ellipsoid(r.name);
        ASSERT_TRUE(row) << r.name;
        const catalogue::EllipsoidInfo &e = catalogue::ellipsoids()[static_cast<std::size_t>(*row)];
        EXPECT_EQ(e.row, *row);
        EXPECT_EQ(e.a, r.a) << r.name;
        EXPECT_NEAR(1 / e.f, r.inverse_f, 1e-7) << r.name;
        EXPECT_EQ(e.a, ORVAND_ELLIPSE_XXX(*row)) << r.name;
    }
}

TEST(Catalogue, EllipsoidsAreFoundByNameOrRowNumber) {
    struct Row {
        const char *text;
        std::optional<int> row;
    };
    const Row rows[] = {
        {"krassovsky", 17},
        {"KRASSOVSKY", 17},
        {"17", 17},
        {"0", 0},
        {"23", 23},
        {"WGS84", 22},
        {"24", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"17x", std::nullopt},
        {" 17", std::nullopt},
        {"+17", std::nullopt},
        {"krassovsky1940", std::nullopt},
        // PROJ's names (+ellps=) of ellipsoids with a row's values, and
        // Russian and other spellings, folded; GSK-2011's by name.
        {"krass", 17},
        {"intl", 16},
        {"bessel", 2},
        {"evrst30", 7},
        {"\u041A\u0440\u0430\u0441\u043E\u0432\u0441\u043A\u0438\u0439", 17},                    // Красовский
        {"\u042D\u043B\u043B\u0438\u043F\u0441\u043E\u0438\u0434 \u043A\u0440\u0430\u0441\u043E\u0432\u0441\u043A\u043E\u0433\u043E", 17},  // Эллипсоид красовского
        {"GSK-2011", orvand::row_gsk2011},
        // PROJ's Clarke 1866 is defined by b, and its flattening is not
        // row 4's to the last bit; the "sphere" is no row.
        {"clrk66", std::nullopt},
        {"sphere", std::nullopt},
    };
    for (const Row &r : rows) EXPECT_EQ(catalogue::find_ellipsoid(r.text), r.row) << '"' << r.text << '"';
}

}  // namespace
