// Systems named by EPSG code, by PROJ string and in a systems file, against
// PROJ given the same names:
// - every projected row of the EPSG table resolves to a family and zone of
//   the catalogue (one table of families and the codes they must hold);
// - per family, 2,000 points spread over its zones, EPSG codes on both sides
//   (the geographic system of the datum to the projected one: the
//   projection alone, no datum operation for PROJ to choose);
// - two MSK-50 zones and Moscow's Bessel-based city system as PROJ strings,
//   to WGS 84 through their towgs84 sets;
// - a systems-file entry against PROJ's pipeline written out step by step.
// Positions agree within 0.1 mm; the GOST series of SK42-GK and SK95-GK
// read eastings back within 0.23 mm of the exact projection at a zone's
// edge (their coefficients are fixed), so their inverse has that bound.
// scripts/compare_proj_systems.sh runs the same with 100,000 points a family.

#include "catalogue/conversion.h"
#include "catalogue/epsg.h"
#include "catalogue/lookup.h"
#include "catalogue/systems.h"
#include "catalogue/systems_file.h"
#include "catalogue/user_systems.h"

#include <gtest/gtest.h>
#include <proj.h>
#include <proj_experimental.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace catalogue = orvand::catalogue;

constexpr double m_per_deg = 111320;  // a degree of latitude in metres, for a tolerance in metres

std::size_t points_per_family() {
    if (const char *n = std::getenv("ORVAND_PROJ_POINTS")) return static_cast<std::size_t>(std::atol(n));
    return 2000;
}

// A PROJ transformation, with the axes as a map shows them (longitude,
// latitude; easting, northing).
class Proj {
public:
    // With three_d, both systems are promoted to 3D first, so that PROJ
    // carries ellipsoidal heights through the datum shift (a 2D PROJ
    // string's CRS would pass the height through unchanged).
    Proj(const std::string &from, const std::string &to, bool three_d = false) : ctx_(proj_context_create()) {
        PJ *raw = nullptr;
        if (to.empty()) {
            raw = proj_create(ctx_, from.c_str());
        } else if (!three_d) {
            raw = proj_create_crs_to_crs(ctx_, from.c_str(), to.c_str(), nullptr);
        } else {
            PJ *a = proj_create(ctx_, from.c_str()), *b = proj_create(ctx_, to.c_str());
            PJ *a3 = a ? proj_crs_promote_to_3D(ctx_, nullptr, a) : nullptr;
            PJ *b3 = b ? proj_crs_promote_to_3D(ctx_, nullptr, b) : nullptr;
            if (a3 && b3) raw = proj_create_crs_to_crs_from_pj(ctx_, a3, b3, nullptr, nullptr);
            for (PJ *p : {a, b, a3, b3}) proj_destroy(p);
        }
        if (!raw) throw std::runtime_error("PROJ cannot make " + from + " -> " + to);
        pj_ = to.empty() ? raw : proj_normalize_for_visualization(ctx_, raw);
        if (!to.empty()) proj_destroy(raw);
        if (!pj_) throw std::runtime_error("PROJ cannot normalise " + from + " -> " + to);
    }
    ~Proj() {
        proj_destroy(pj_);
        proj_context_destroy(ctx_);
    }
    Proj(const Proj &) = delete;
    Proj &operator=(const Proj &) = delete;
    PJ_COORD apply(PJ_DIRECTION d, double a, double b, double c = 0) const {
        return proj_trans(pj_, d, proj_coord(a, b, c, 0));
    }

private:
    PJ_CONTEXT *ctx_;
    PJ *pj_;
};

// The EPSG geographic 2D system of a catalogue datum.
int geographic_code(const char *datum) {
    for (const catalogue::EpsgSystem &e : catalogue::epsg_systems())
        if (e.kind == catalogue::EpsgKind::geographic_2d && std::string(e.datum) == datum) return e.code;
    throw std::invalid_argument(std::string("no geographic code for ") + datum);
}

TEST(ProjSystems, EveryProjectedCodeIsAZoneOfAFamily) {
    // The families and the codes EPSG gives their zones (first and last of
    // each range; every code of the table must resolve, checked below).
    struct Row {
        int code;
        const char *system;
        int zone;
    };
    const Row rows[] = {
        {28404, "SK42-GK", 4},         {28432, "SK42-GK", 32},        {20004, "SK95-GK", 4},
        {20032, "SK95-GK", 32},        {2494, "SK42-GK-CM", 4},       {2522, "SK42-GK-CM", 32},
        {2463, "SK95-GK-CM", 4},       {2491, "SK95-GK-CM", 32},      {2523, "SK42-GK3", 7},
        {2549, "SK42-GK3", 33},        {2581, "SK42-GK3", 64},        {2641, "SK95-GK3", 7},
        {2582, "SK42-GK3-CM", 7},      {2640, "SK42-GK3-CM", 64},     {28432, "SK42-GK", 32},
        {20904, "GSK2011-GK", 4},      {20932, "GSK2011-GK", 32},     {21207, "GSK2011-GK3", 7},
        {21264, "GSK2011-GK3", 64},    {32601, "WGS84-UTM-N", 1},     {32660, "WGS84-UTM-N", 60},
        {32701, "WGS84-UTM-S", 1},     {32760, "WGS84-UTM-S", 60},    {2935, "SK42-CS63-A", 1},
        {3350, "SK42-CS63-C", 0},      {7825, "SK42-CS63-X", 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.code);
        const catalogue::SystemChoice c = catalogue::resolve_system("EPSG:" + std::to_string(r.code));
        EXPECT_STREQ(c.system->name, r.system);
        ASSERT_TRUE(c.zone);
        EXPECT_EQ(*c.zone, r.zone);
    }
    std::size_t resolved = 0, own = 0;
    for (const catalogue::EpsgSystem &e : catalogue::epsg_systems()) {
        if (e.kind != catalogue::EpsgKind::projected) {
            // Every geographic and geocentric code is the catalogue system
            // of its datum and kind.
            const catalogue::SystemChoice c = catalogue::resolve_system(std::to_string(e.code));
            EXPECT_STREQ(c.system->datum, e.datum) << e.code;
            EXPECT_EQ(c.system->kind == catalogue::SystemKind::geocentric, e.kind == catalogue::EpsgKind::geocentric)
                << e.code;
            continue;
        }
        const catalogue::SystemChoice c = catalogue::resolve_or_register_system(std::to_string(e.code));
        if (c.zone) {
            ++resolved;
        } else {
            ++own;  // a projection of its own (WGS 84 / TM 36 SE, India's NSF grids, ...)
            EXPECT_STREQ(e.datum, "WGS84") << e.code << " " << e.name;
        }
    }
    EXPECT_GT(resolved, 600u);
    EXPECT_LT(own, 40u);
}

// Points spread over each family's zones: EPSG codes on both sides.
TEST(ProjSystems, FamiliesByEpsgCodeAgreeWithProj) {
    std::map<std::string, std::vector<const catalogue::EpsgSystem *>> families;
    for (const catalogue::EpsgSystem &e : catalogue::epsg_systems()) {
        if (e.kind != catalogue::EpsgKind::projected) continue;
        const catalogue::SystemChoice c = catalogue::resolve_or_register_system(std::to_string(e.code));
        families[c.zone ? c.system->name : "single projections"].push_back(&e);
    }
    std::mt19937_64 random(20261214);
    for (const auto &[family, codes] : families) {
        SCOPED_TRACE(family);
        const std::size_t n = points_per_family();
        // Every zone gets its share; each zone's points lie within 3 degrees
        // of its central meridian (half a six-degree zone) and between 40
        // and 70 degrees of latitude north (south for UTM south).
        double worst_forward = 0, worst_inverse = 0;
        for (std::size_t z = 0; z < codes.size(); ++z) {
            const catalogue::EpsgSystem &e = *codes[z];
            const std::size_t share = n / codes.size() + (z < n % codes.size() ? 1 : 0);
            if (share == 0) continue;
            const std::string geographic = "EPSG:" + std::to_string(geographic_code(e.datum));
            const std::string projected = "EPSG:" + std::to_string(e.code);
            const catalogue::SystemChoice g = catalogue::resolve_system(geographic),
                                          p = catalogue::resolve_or_register_system(projected);
            catalogue::ConversionOptions forward_options, inverse_options;
            forward_options.zone = p.zone;
            if (p.zone && !p.system->zones->prefix) inverse_options.from_zone = p.zone;
            const catalogue::Conversion forward(*g.system, *p.system, forward_options);
            const catalogue::Conversion inverse(*p.system, *g.system, inverse_options);
            const Proj proj(geographic, projected);
            const bool south = e.false_northing == 10000000;
            std::uniform_real_distribution<double> lat(south ? -70 : 40, south ? -1 : 70), dlon(-3, 3);
            for (std::size_t i = 0; i < share; ++i) {
                const double la = lat(random), lo = e.lon0 + dlon(random);
                const catalogue::Triple o = forward.apply({la, lo, 0});
                const PJ_COORD q = proj.apply(PJ_FWD, lo, la);
                // orvand: a northing, b easting; PROJ normalised: x easting, y northing.
                worst_forward = std::max({worst_forward, std::abs(o.a - q.xy.y), std::abs(o.b - q.xy.x)});
                const catalogue::Triple back = inverse.apply(o);
                const PJ_COORD r = proj.apply(PJ_INV, q.xy.x, q.xy.y);
                worst_inverse = std::max({worst_inverse, std::abs(back.a - r.lp.phi) * m_per_deg,
                                          std::abs(std::remainder(back.b - r.lp.lam, 360.0)) * m_per_deg *
                                              std::cos(la * orvand::deg)});
            }
        }
        // The fixed GOST series of SK42-GK and SK95-GK read eastings back
        // within 0.23 mm of the exact projection at the zone's edge (their
        // forward series within 0.04 mm); Krueger's series within nanometres.
        const bool gost = family == "SK42-GK" || family == "SK95-GK";
        EXPECT_LT(worst_forward, 0.0001) << "metres";
        EXPECT_LT(worst_inverse, gost ? 0.00025 : 0.0001) << "metres";
        std::printf("%-20s %3zu codes: forward %.3g m, inverse %.3g m\n", family.c_str(), codes.size(),
                    worst_forward, worst_inverse);
    }
}

// PROJ strings on both sides, to WGS 84 through their towgs84 sets.
TEST(ProjSystems, ProjStringsAgreeWithProj) {
    struct Row {
        const char *what;
        const char *definition;
        double lat0, lon0;  // the area the points cover: 2 degrees around
    };
    const Row rows[] = {
        {"MSK-50 zone 1",
         "+proj=tmerc +lat_0=0 +lon_0=35.48333333333 +k=1 +x_0=1250000 +y_0=-5712900.566 +ellps=krass "
         "+towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22 +units=m +no_defs",
         55.7, 35.5},
        {"MSK-50 zone 2",
         "+proj=tmerc +lat_0=0 +lon_0=38.48333333333 +k=1 +x_0=2250000 +y_0=-5712900.566 +ellps=krass "
         "+towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22 +units=m +no_defs",
         55.7, 38.5},
        {"Moscow's city system on Bessel 1841",
         "+proj=tmerc +lat_0=55.66666666667 +lon_0=37.5 +k=1 +x_0=16.098 +y_0=14.512 +ellps=bessel "
         "+towgs84=316.151,78.924,589.65,-1.57273,2.69209,2.34693,8.4507 +units=m +no_defs",
         55.75, 37.6},
    };
    const catalogue::SystemInfo &wgs84 = *catalogue::find_system("WGS84");
    std::mt19937_64 random(20261215);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const catalogue::SystemInfo &local = catalogue::system_of_proj_string(row.definition);
        const catalogue::Conversion to_wgs(local, wgs84), from_wgs(wgs84, local);
        const Proj proj(std::string(row.definition) + " +type=crs", "+proj=longlat +datum=WGS84 +no_defs +type=crs", true);
        // The projection alone (longitude, latitude in radians -> E, N): the
        // definition without its set.
        std::string projection = row.definition;
        const std::size_t set = projection.find(" +towgs84=");
        projection.erase(set, projection.find(' ', set + 1) - set);
        const Proj plane(projection, "");
        std::uniform_real_distribution<double> dlat(-1, 1), dlon(-1, 1), height(0, 300);
        double worst = 0, worst_back = 0, proj_back = 0;
        for (std::size_t i = 0; i < points_per_family(); ++i) {
            // A point of the local system: its plane coordinates from a
            // position near the area (by PROJ's projection alone).
            const double la = row.lat0 + dlat(random), lo = row.lon0 + dlon(random), h = height(random);
            const PJ_COORD xy = plane.apply(PJ_FWD, lo * orvand::deg, la * orvand::deg);
            const catalogue::Triple o = to_wgs.apply({xy.xy.y, xy.xy.x, h});
            const PJ_COORD q = proj.apply(PJ_FWD, xy.xy.x, xy.xy.y, h);
            worst = std::max({worst, std::abs(o.a - q.lpz.phi) * m_per_deg,
                              std::abs(o.b - q.lpz.lam) * m_per_deg * std::cos(la * orvand::deg),
                              std::abs(o.c - q.lpz.z)});
            const catalogue::Triple back = from_wgs.apply(o);
            const PJ_COORD r = proj.apply(PJ_INV, q.lpz.lam, q.lpz.phi, q.lpz.z);
            worst_back = std::max({worst_back, std::abs(back.a - xy.xy.y), std::abs(back.b - xy.xy.x),
                                   std::abs(back.c - h)});
            proj_back = std::max({proj_back, std::abs(r.xyz.y - xy.xy.y), std::abs(r.xyz.x - xy.xy.x),
                                  std::abs(r.xyz.z - h)});
        }
        EXPECT_LT(worst, 0.0001) << "metres";
        // Back from WGS 84 the similarity is inverted exactly: the round trip
        // returns the point. PROJ inverts a Helmert step by the transposed
        // rotation matrix, which is the inverse only to first order in the
        // rotations: its round trip is off by up to 1.6 mm for the Bessel
        // set's rotations of 2.7" (printed, not a bound on orvand).
        EXPECT_LT(worst_back, 1e-6) << "metres";
        std::printf("%-36s to WGS 84 %.3g m; round trip %.3g m (PROJ's own round trip %.3g m)\n", row.what, worst,
                    worst_back, proj_back);
    }
}

// A systems-file entry with a coordinate-frame set (the other sign of the
// rotations) against PROJ's pipeline written out: inverse tmerc, cart on
// Krassovsky, helmert in the coordinate-frame convention, cart on WGS 84.
TEST(ProjSystems, SystemsFileEntryAgreesWithProjPipeline) {
    const std::string path = testing::TempDir() + "orvand_systems_proj.txt";
    {
        std::ofstream f(path);
        f << "# MSK-50 zone 1 with the set written in the coordinate-frame convention\n"
             "MSK-50-1-CF  proj=tmerc lat_0=0 lon_0=35.48333333333 k=1 x_0=1250000 y_0=-5712900.566 ellps=krass "
             "coordinate_frame=23.57,-140.95,-79.8,0,-0.35,-0.79,-0.22\n";
    }
    ASSERT_EQ(catalogue::load_systems_file(path), 1u);
    const catalogue::SystemChoice msk = catalogue::resolve_system("msk-50-1-cf");
    const catalogue::Conversion to_wgs(*msk.system, *catalogue::find_system("WGS84"));
    const Proj pipeline(
        "+proj=pipeline +step +proj=axisswap +order=2,1 +step +inv +proj=tmerc +lat_0=0 +lon_0=35.48333333333 +k=1 "
        "+x_0=1250000 +y_0=-5712900.566 +ellps=krass +step +proj=cart +ellps=krass +step +proj=helmert +x=23.57 "
        "+y=-140.95 +z=-79.8 +rx=0 +ry=-0.35 +rz=-0.79 +s=-0.22 +convention=coordinate_frame +step +inv +proj=cart "
        "+ellps=WGS84 +step +proj=unitconvert +xy_in=rad +xy_out=deg +step +proj=axisswap +order=2,1",
        "");
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> north(6150000, 6300000), east(1180000, 1320000), height(0, 300);
    double worst = 0;
    for (std::size_t i = 0; i < points_per_family(); ++i) {
        const double x = north(random), y = east(random), h = height(random);
        const catalogue::Triple o = to_wgs.apply({x, y, h});
        const PJ_COORD q = pipeline.apply(PJ_FWD, x, y, h);
        worst = std::max({worst, std::abs(o.a - q.xyz.x) * m_per_deg,
                          std::abs(o.b - q.xyz.y) * m_per_deg * std::cos(o.a * orvand::deg), std::abs(o.c - q.xyz.z)});
    }
    EXPECT_LT(worst, 0.0001) << "metres";
    std::printf("systems-file entry against the pipeline: %.3g m\n", worst);
}

}  // namespace
