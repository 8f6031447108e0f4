// The parameter sets and the rigorous transformation against PROJ: for every
// set with an EPSG code, the seven values, their units, the rotation
// convention and the ellipsoids are read from the EPSG dataset through PROJ's
// own database (not from the library's table), and PROJ's pipeline
//   cart (source ellipsoid) | helmert | inverse cart (target ellipsoid)
// with those values must give the library's result. A rotation with a flipped
// sign or a milliarc-second taken for an arc-second moves points by far more
// than the tolerance.

#include "catalogue/conversion.h"
#include "catalogue/names.h"
#include "catalogue/paths.h"
#include "catalogue/systems.h"
#include "orvand/core.h"
#include "tests/geodesy_test_support.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace catalogue = orvand::catalogue;
using orvand::real;
constexpr double pi = orvand_test::pi;
constexpr double arcsec = pi / 648000;  // one second of arc in radians

std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// A PROJ context and object, released together.
class Proj {
public:
    Proj() : ctx_(proj_context_create()) {}
    ~Proj() {
        for (PJ *p : owned_) proj_destroy(p);
        proj_context_destroy(ctx_);
    }
    Proj(const Proj &) = delete;
    Proj &operator=(const Proj &) = delete;

    PJ_CONTEXT *ctx() const { return ctx_; }
    PJ *own(PJ *p) {
        if (!p) throw std::runtime_error(proj_context_errno_string(ctx_, proj_context_errno(ctx_)));
        owned_.push_back(p);
        return p;
    }
    PJ *create(const std::string &definition) { return own(proj_create(ctx_, definition.c_str())); }

private:
    PJ_CONTEXT *ctx_;
    std::vector<PJ *> owned_;
};

// A Helmert transformation as the EPSG dataset holds it, in SI units.
struct DatasetSet {
    double t[3];             // metres
    double r[3];             // radians
    double ds;               // pure number
    const char *convention;  // PROJ's name: "coordinate_frame" or "position_vector"
    double source_a, source_rf, target_a, target_rf;
};

// EPSG parameter codes of the seven values.
constexpr int translation_codes[] = {8605, 8606, 8607};
constexpr int rotation_codes[] = {8608, 8609, 8610};
constexpr int scale_code = 8611;

void ellipsoid_of(Proj &proj, PJ *crs, double &a, double &rf) {
    PJ *e = proj.own(proj_get_ellipsoid(proj.ctx(), crs));
    double b;
    int computed;
    proj_ellipsoid_get_parameters(proj.ctx(), e, &a, &b, &computed, &rf);
}

DatasetSet from_dataset(Proj &proj, int epsg) {
    PJ *op = proj.own(proj_create_from_database(proj.ctx(), "EPSG", std::to_string(epsg).c_str(),
                                                PJ_CATEGORY_COORDINATE_OPERATION, 0, nullptr));
    DatasetSet s{};
    const char *method_name = nullptr, *method_auth = nullptr, *method_code = nullptr;
    proj_coordoperation_get_method_info(proj.ctx(), op, &method_name, &method_auth, &method_code);
    const int method = std::stoi(method_code);
    // EPSG Guidance Note 7-2: 1032, 9607 and the time-specific 1066 turn the
    // coordinate frame; 1033, 9606 and 1053 the position vector; 9603 has no
    // rotations.
    if (method == 1032 || method == 9607 || method == 1066 || method == 9603)
        s.convention = "coordinate_frame";
    else if (method == 1033 || method == 9606 || method == 1053)
        s.convention = "position_vector";
    else
        throw std::runtime_error("EPSG " + std::to_string(epsg) + ": method " + method_name);
    const int count = proj_coordoperation_get_param_count(proj.ctx(), op);
    for (int i = 0; i < count; ++i) {
        const char *name, *auth, *code, *value_string, *unit_name, *unit_auth, *unit_code, *unit_category;
        double value, factor;
        proj_coordoperation_get_param(proj.ctx(), op, i, &name, &auth, &code, &value, &value_string, &factor,
                                      &unit_name, &unit_auth, &unit_code, &unit_category);
        const int c = std::stoi(code);
        for (int k = 0; k < 3; ++k) {
            if (c == translation_codes[k]) s.t[k] = value * factor;
            if (c == rotation_codes[k]) s.r[k] = value * factor;
        }
        if (c == scale_code) s.ds = value * factor;
    }
    ellipsoid_of(proj, proj.own(proj_get_source_crs(proj.ctx(), op)), s.source_a, s.source_rf);
    ellipsoid_of(proj, proj.own(proj_get_target_crs(proj.ctx(), op)), s.target_a, s.target_rf);
    return s;
}

// PROJ's steps: a Helmert transformation with a set's values (angles in
// radians), and geodetic to geocentric on an ellipsoid.
std::string helmert(const DatasetSet &s) {
    return "+proj=helmert +x=" + number(s.t[0]) + " +y=" + number(s.t[1]) + " +z=" + number(s.t[2]) +
           " +rx=" + number(s.r[0] / arcsec) + " +ry=" + number(s.r[1] / arcsec) + " +rz=" + number(s.r[2] / arcsec) +
           " +s=" + number(s.ds * 1e6) + " +convention=" + s.convention;
}

std::string cart(double a, double f) { return "+proj=cart +a=" + number(a) + " +f=" + number(f); }

// PROJ's pipeline on two ellipsoids with a set's values.
std::string pipeline(const orvand::Ellipsoid &source, const orvand::Ellipsoid &target, const DatasetSet &s) {
    return "+proj=pipeline +step " + cart(source.a, source.f) + " +step " + helmert(s) + " +step +inv " +
           cart(target.a, target.f);
}

orvand::Geodetic through_proj(PJ *p, PJ_DIRECTION direction, const orvand::Geodetic &g) {
    const PJ_COORD out = proj_trans(p, direction,
                                    proj_coord(static_cast<double>(g.lon) * pi / 180,
                                               static_cast<double>(g.lat) * pi / 180, static_cast<double>(g.h), 0));
    return {out.lpzt.phi * 180 / pi, out.lpzt.lam * 180 / pi, out.lpzt.z};
}

// Distance between two geodetic points on an ellipsoid, metres.
double apart(const orvand::Ellipsoid &e, const orvand::Geodetic &p, const orvand::Geodetic &q) {
    const orvand::Cartesian a = orvand::spatial_on(e, p), b = orvand::spatial_on(e, q);
    return static_cast<double>(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z));
}

// Points over the sets' area of use (the former Soviet Union), at sea level,
// in the mountains and at aircraft height, and a few beyond it for the
// global frames.
const orvand::Geodetic area_of_use[] = {
    {55.75, 37.62, 150},  {59.94, 30.31, 0},  {43.35, 42.44, 5642}, {68.97, 33.08, 50},
    {62.03, 129.73, 100}, {43.12, 131.9, 20}, {77.7, 104.3, 0},     {41.2, 69.2, 10000},
};
const orvand::Geodetic points[] = {
    {55.75, 37.62, 150},  {59.94, 30.31, 0},   {43.35, 42.44, 5642}, {68.97, 33.08, 50},
    {62.03, 129.73, 100}, {43.12, 131.9, 20},  {77.7, 104.3, 0},     {41.2, 69.2, 10000},
    {0.5, 0.5, 0},        {-33.9, 151.2, -30}, {-60, -70, 2000},     {10, -100, 800},
};

// The forward direction agrees with PROJ to round-off at the surface: both
// apply the dataset's small-angle matrix to the same geocentric point. PROJ's
// geocentric-to-geodetic step is not closed-form; it leaves about a
// micrometre at 10 km above the ellipsoid, hence 10 micrometres here.
constexpr double forward_tolerance_m = 1e-5;

// PROJ reverses a Helmert step with the transposed matrix, the library with
// the exact inverse of the forward matrix. The two differ by at most the
// rotation squared times the distance from the centre (0.11 mm for the SK-42
// sets at the equator, 0.06 mm in their area of use), which is added to the
// tolerance of the reverse direction.
double reverse_tolerance_m(const DatasetSet &d) {
    const double w2 = d.r[0] * d.r[0] + d.r[1] * d.r[1] + d.r[2] * d.r[2];
    return forward_tolerance_m + w2 * 6.4e6;
}

TEST(RigorousAgainstProj, EverySetWithAnEpsgCodeAsTheDatasetGivesIt) {
    Proj proj;
    int checked = 0;
    for (const orvand::ParameterSet &set : orvand::parameter_sets()) {
        if (set.epsg == 0) continue;
        SCOPED_TRACE(set.reference);
        const DatasetSet d = from_dataset(proj, set.epsg);
        const orvand::Ellipsoid &source = orvand::datum_row(set.source_row);
        const orvand::Ellipsoid &target = orvand::datum_row(set.target_row);
        // The set's datums sit on the dataset's ellipsoids (the PZ-90
        // flattening to the dataset's 1/298.257839303, within 1e-6 of the
        // inverse).
        EXPECT_EQ(source.a, d.source_a);
        EXPECT_NEAR(1 / source.f, d.source_rf, 1e-6);
        EXPECT_EQ(target.a, d.target_a);
        EXPECT_NEAR(1 / target.f, d.target_rf, 1e-6);
        EXPECT_STREQ(set.convention == orvand::Convention::coordinate_frame ? "coordinate_frame" : "position_vector",
                     d.convention);

        PJ *p = proj.create(pipeline(source, target, d));
        for (const orvand::Geodetic &pt : points) {
            const orvand::Geodetic want = through_proj(p, PJ_FWD, pt);
            const orvand::Geodetic got = orvand::apply_set_rigorous(set, false, pt);
            EXPECT_LT(apart(target, got, want), forward_tolerance_m) << pt.lat << ", " << pt.lon << ", " << pt.h;
            EXPECT_NEAR(static_cast<double>(got.h), static_cast<double>(want.h), forward_tolerance_m);

            const orvand::Geodetic want_back = through_proj(p, PJ_INV, want);
            const orvand::Geodetic back = orvand::apply_set_rigorous(set, true, want);
            EXPECT_LT(apart(source, back, want_back), reverse_tolerance_m(d)) << pt.lat << ", " << pt.lon;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 11);  // every set with an EPSG code above
}

// Both conventions: a set turning the position vector must agree with PROJ's
// position_vector convention. The values are those of EPSG 5044 with the
// convention changed, so the rotations are large enough to tell (the two
// conventions differ by up to about 50 m with them).
TEST(RigorousAgainstProj, PositionVectorSetsTurnTheOtherWay) {
    Proj proj;
    DatasetSet d = from_dataset(proj, 5044);
    orvand::ParameterSet set{};
    for (const orvand::ParameterSet &s : orvand::parameter_sets())
        if (s.epsg == 5044) set = s;
    ASSERT_EQ(set.epsg, 5044);
    set.convention = orvand::Convention::position_vector;
    d.convention = "position_vector";
    const orvand::Ellipsoid &source = orvand::datum_row(set.source_row);
    const orvand::Ellipsoid &target = orvand::datum_row(set.target_row);
    PJ *p = proj.create(pipeline(source, target, d));
    for (const orvand::Geodetic &pt : points) {
        const orvand::Geodetic want = through_proj(p, PJ_FWD, pt);
        const orvand::Geodetic got = orvand::apply_set_rigorous(set, false, pt);
        EXPECT_LT(apart(target, got, want), forward_tolerance_m) << pt.lat << ", " << pt.lon;
        const orvand::Geodetic back = orvand::apply_set_rigorous(set, true, want);
        EXPECT_LT(apart(source, back, through_proj(p, PJ_INV, want)), reverse_tolerance_m(d));
        // The differential formulas, given the same set, turn the same way:
        // they stay within their few centimetres of the rigorous result.
        EXPECT_LT(apart(target, orvand::apply_set(set, false, pt), got), 0.05) << pt.lat << ", " << pt.lon;
    }
}

// What a user compares against: the catalogue's conversions between the new
// systems, along every candidate path made of EPSG sets, against PROJ's
// pipeline of the same EPSG transformations on PROJ's own ellipsoids, over
// the sets' area of use. Within 0.1 mm, of which up to 0.06 mm come from the
// dataset's PZ-90 flattening 1/298.257839303 where the library keeps GOST's
// 1/298.25784; a reversed step adds the bound of PROJ's transposed rather
// than exact inverse (0.06 mm for a reversed SK-42 set in its area).
TEST(RigorousAgainstProj, CatalogueConversionsAgreeWithProjsEpsgPipelines) {
    Proj proj;
    const char *pairs[][2] = {{"SK42", "PZ90.11"},  {"PZ90.11", "SK42"},  {"GSK2011", "WGS84"},
                              {"WGS84", "GSK2011"}, {"SK95", "ITRF2008"}, {"ITRF2008", "SK42"}};
    double worst = 0;
    int compared = 0;
    for (const auto &pair : pairs) {
        double worst_default = 0;
        const catalogue::SystemInfo &from = *catalogue::find_system(pair[0]), &to = *catalogue::find_system(pair[1]);
        const std::vector<catalogue::Path> all = catalogue::paths(from, to);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const catalogue::Path &path = all[i];
            if (std::any_of(path.steps.begin(), path.steps.end(),
                            [](const catalogue::PathStep &s) { return s.set->epsg == 0; }))
                continue;
            SCOPED_TRACE(catalogue::describe(path));
            std::string steps;
            double a1 = 0, rf1 = 0, a2 = 0, rf2 = 0, tolerance = 1e-4;
            for (std::size_t k = 0; k < path.steps.size(); ++k) {
                const catalogue::PathStep &s = path.steps[k];
                const DatasetSet d = from_dataset(proj, s.set->epsg);
                if (k == 0) a1 = s.reverse ? d.target_a : d.source_a, rf1 = s.reverse ? d.target_rf : d.source_rf;
                a2 = s.reverse ? d.source_a : d.target_a, rf2 = s.reverse ? d.source_rf : d.target_rf;
                steps += std::string(" +step ") + (s.reverse ? "+inv " : "") + helmert(d);
                if (s.reverse) tolerance += reverse_tolerance_m(d) - forward_tolerance_m;
            }
            PJ *p =
                proj.create("+proj=pipeline +step " + cart(a1, 1 / rf1) + steps + " +step +inv " + cart(a2, 1 / rf2));
            catalogue::ConversionOptions options;
            options.path = i;
            const catalogue::Conversion c(from, to, options);
            for (const orvand::Geodetic &pt : area_of_use) {
                const orvand::Geodetic want = through_proj(p, PJ_FWD, pt);
                const catalogue::Triple got = c.apply({pt.lat, pt.lon, pt.h});
                const double miss = apart(orvand::datum_row(to.ellipsoid_row), {got.a, got.b, got.c}, want);
                worst = std::max(worst, miss);
                if (i == 0) worst_default = std::max(worst_default, miss);
                EXPECT_LT(miss, tolerance) << pt.lat << ", " << pt.lon << ", " << pt.h;
            }
            ++compared;
        }
        std::printf("%s -> %s against PROJ, default path: %.3g m\n", pair[0], pair[1], worst_default);
    }
    EXPECT_GT(compared, 20);
    std::printf("catalogue against PROJ: %d paths, worst %.3g m\n", compared, worst);
}

}  // namespace
