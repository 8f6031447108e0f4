// The catalogue's transverse Mercator families against PROJ and its copy of
// the EPSG dataset: each row names an orvand family and zone and the EPSG
// geographic and projected systems it stands for; points spread over the
// zone go forward and back through both. Positions agree within 0.1 mm
// (Krueger's series: within a few nanometres), except the inverse of the two
// families that keep the exports' GOST R 51794 series inside their zones,
// SK42-GK and SK95-GK: those fixed coefficients read eastings back within
// 0.21 mm of the exact projection (0.042 mm forward).
// Rows include western zones (longitudes below 0 or past 180), zones
// without the prefix (given as the zone option) and CS63's districts.

#include "catalogue/conversion.h"
#include "catalogue/systems.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

namespace catalogue = orvand::catalogue;

constexpr double pi = 3.141592653589793;

// One PROJ transformation from an EPSG geographic system to an EPSG
// projected one, with the axes as a map shows them (longitude, latitude in
// degrees; easting, northing in metres).
class ProjCrsToCrs {
public:
    ProjCrsToCrs(const std::string &from, const std::string &to) : ctx_(proj_context_create()) {
        PJ *raw = proj_create_crs_to_crs(ctx_, from.c_str(), to.c_str(), nullptr);
        if (!raw) throw std::runtime_error("PROJ cannot transform " + from + " to " + to);
        pj_ = proj_normalize_for_visualization(ctx_, raw);
        proj_destroy(raw);
        if (!pj_) throw std::runtime_error("PROJ cannot normalise " + from + " to " + to);
    }
    ~ProjCrsToCrs() {
        proj_destroy(pj_);
        proj_context_destroy(ctx_);
    }
    ProjCrsToCrs(const ProjCrsToCrs &) = delete;
    ProjCrsToCrs &operator=(const ProjCrsToCrs &) = delete;
    PJ_COORD forward(double a, double b) const { return proj_trans(pj_, PJ_FWD, proj_coord(a, b, 0, 0)); }
    PJ_COORD inverse(double a, double b) const { return proj_trans(pj_, PJ_INV, proj_coord(a, b, 0, 0)); }

private:
    PJ_CONTEXT *ctx_;
    PJ *pj_;
};

const catalogue::SystemInfo &system(const char *name) {
    const catalogue::SystemInfo *s = catalogue::find_system(name);
    if (!s) throw std::invalid_argument(name);
    return *s;
}

struct Row {
    const char *family;  // orvand's system
    int zone;
    bool zone_given;       // as the zone option (a family without the prefix)
    const char *geodetic;  // orvand's geodetic system of the same datum
    int epsg_geographic, epsg_projected;
    double lat_lo, lat_hi;  // the points' latitudes
    double half_width;      // the points' longitudes: the zone's central meridian +- this
};

// The zones' own central meridians, from the catalogue.
double central_meridian(const Row &r) {
    const catalogue::SystemInfo &s = system(r.family);
    return catalogue::zone_parameters(*s.zones, orvand::datum_row(s.ellipsoid_row), r.zone).lon0;
}

TEST(ZoneFamilies, AgreeWithProjOnEpsgSystems) {
    const Row rows[] = {
        {"SK42-GK", 7, false, "SK42", 4284, 28407, 40, 78, 2.999},
        {"SK42-GK", 32, false, "SK42", 4284, 28432, 50, 75, 2.999},  // central meridian 171 W
        {"SK42-GK-CM", 7, true, "SK42", 4284, 2497, 40, 78, 3},
        {"SK42-GK-CM", 32, true, "SK42", 4284, 2522, 50, 75, 3},
        {"SK42-GK3", 13, false, "SK42", 4284, 2529, 40, 78, 1.499},
        {"SK42-GK3", 64, false, "SK42", 4284, 2581, 50, 75, 1.499},  // central meridian 168 W
        {"SK42-GK3-CM", 13, true, "SK42", 4284, 2588, 40, 78, 1.5},
        {"SK95-GK", 7, false, "SK95", 4200, 20007, 40, 78, 2.999},
        {"SK95-GK-CM", 7, true, "SK95", 4200, 2466, 40, 78, 3},
        {"SK95-GK3", 13, false, "SK95", 4200, 2647, 40, 78, 1.499},
        {"SK95-GK3-CM", 13, true, "SK95", 4200, 2705, 40, 78, 1.5},
        {"GSK2011-GK", 13, false, "GSK2011", 7683, 20913, 40, 78, 2.999},
        {"GSK2011-GK", 32, false, "GSK2011", 7683, 20932, 50, 75, 2.999},
        {"GSK2011-GK-CM", 7, true, "GSK2011", 7683, 21007, 40, 78, 3},
        {"GSK2011-GK3", 13, false, "GSK2011", 7683, 21213, 40, 78, 1.499},
        {"GSK2011-GK3", 64, false, "GSK2011", 7683, 21264, 50, 75, 1.499},
        {"GSK2011-GK3-CM", 13, true, "GSK2011", 7683, 21313, 40, 78, 1.5},
        {"WGS84-UTM-N", 37, true, "WGS84", 4326, 32637, 0, 84, 3},
        {"WGS84-UTM-N", 1, true, "WGS84", 4326, 32601, 0, 84, 3},  // across the antimeridian
        {"WGS84-UTM-S", 19, true, "WGS84", 4326, 32719, -80, 0, 3},
        {"SK42-CS63-A", 1, false, "SK42", 4284, 2935, 38, 48, 1.499},
        {"SK42-CS63-C", 0, false, "SK42", 4284, 3350, 38, 48, 1.499},
        {"SK42-CS63-K", 2, false, "SK42", 4284, 2939, 38, 48, 1.499},
        {"SK42-CS63-X", 7, false, "SK42", 4284, 7831, 38, 48, 1.499},
    };
    constexpr int steps = 20;
    for (const Row &r : rows) {
        const std::string name = std::string(r.family) + " zone " + std::to_string(r.zone) + " (EPSG " +
                                 std::to_string(r.epsg_projected) + ")";
        const ProjCrsToCrs proj("EPSG:" + std::to_string(r.epsg_geographic),
                                "EPSG:" + std::to_string(r.epsg_projected));
        catalogue::ConversionOptions forward_options, inverse_options;
        if (r.zone_given) forward_options.zone = inverse_options.from_zone = r.zone;
        const catalogue::Conversion forward(system(r.geodetic), system(r.family), forward_options);
        const catalogue::Conversion inverse(system(r.family), system(r.geodetic), inverse_options);
        const double lon0 = central_meridian(r);
        const double a = orvand::datum_row(system(r.geodetic).ellipsoid_row).a;
        const bool gost = system(r.family).zones->gost_in_zone;
        double worst_forward = 0, worst_inverse = 0;
        for (int i = 0; i <= steps; ++i) {
            for (int j = 0; j <= steps; ++j) {
                const double lat = r.lat_lo + (r.lat_hi - r.lat_lo) * i / steps;
                // Longitudes as a user writes them, in [-180, 180].
                const double lon = std::remainder(lon0 - r.half_width + 2 * r.half_width * j / steps, 360.0);
                const PJ_COORD want = proj.forward(lon, lat);
                const catalogue::Triple got = forward.apply({lat, lon, 0});
                const double apart = std::hypot(got.a - want.xy.y, got.b - want.xy.x);
                EXPECT_LE(apart, 1e-4) << name << " at " << lat << ", " << lon;
                worst_forward = std::max(worst_forward, apart);

                const catalogue::Triple back = inverse.apply({want.xy.y, want.xy.x, 0});
                const PJ_COORD proj_back = proj.inverse(want.xy.x, want.xy.y);
                const double dlat = (back.a - proj_back.lp.phi) * pi / 180;
                const double dlon =
                    std::remainder(back.b - proj_back.lp.lam, 360.0) * pi / 180 * std::cos(lat * pi / 180);
                const double apart_back = a * std::hypot(dlat, dlon);
                EXPECT_LE(apart_back, gost ? 2.5e-4 : 1e-4) << name << " back at " << lat << ", " << lon;
                worst_inverse = std::max(worst_inverse, apart_back);
            }
        }
        RecordProperty(std::string(r.family) + "_" + std::to_string(r.zone) + "_forward_mm",
                       std::to_string(worst_forward * 1e3));
        RecordProperty(std::string(r.family) + "_" + std::to_string(r.zone) + "_inverse_mm",
                       std::to_string(worst_inverse * 1e3));
    }
}

}  // namespace
