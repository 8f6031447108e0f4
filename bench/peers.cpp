/*
 * Sets up the peers: Gauss-Kruger zone arithmetic, an owning wrapper around one PROJ context and
 * transformation, and a Peers constructor that builds GeographicLib objects for the Krassovsky and
 * PZ-90 ellipsoids plus two PROJ pipelines. proj_points_batch returns a closure that copies the
 * samples into a ProjBatch in radians, transforms them with one call and passes each result to
 * DoNotOptimize. The timed work therefore includes the conversions as well as PROJ's own call.
 */
#include "bench/peers.h"
#include "bench/rows.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace bench {

// Example: lon 37.6 gives trunc(43.6 / 6) = 7, central meridian 39 and false easting 7,500,000;
// lon 0 gives zone 1 on meridian 3.
int gk_zone(double lon) { return static_cast<int>(std::trunc((6 + lon) / 6)); }
double gk_central_meridian(int zone) { return 6.0 * zone - 3; }
double gk_false_easting(int zone) { return zone * 1e6 + 5e5; }

// Each transform owns its own context; on a rejected definition the context is destroyed before
// throwing, because a destructor never runs for a constructor that throws.
ProjTransform::ProjTransform(const std::string &definition)
    : definition_(definition), context_(proj_context_create()), pj_(nullptr) {
    if (!context_) throw std::runtime_error("PROJ: no context");
    pj_ = proj_create(context_, definition_.c_str());
    if (!pj_) {
        const std::string why = proj_context_errno_string(context_, proj_context_errno(context_));
        proj_context_destroy(context_);
        throw std::runtime_error("PROJ rejects \"" + definition_ + "\": " + why);
    }
}

ProjTransform::~ProjTransform() {
    proj_destroy(pj_);
    proj_context_destroy(context_);
}

// Strides are one double; a null z passes a zero stride and zero count, so PROJ gets no z. Any
// point PROJ leaves untransformed turns the whole call into an exception.
void ProjTransform::run(PJ_DIRECTION direction, double *x, double *y, double *z, std::size_t n) const {
    const std::size_t done = proj_trans_generic(pj_, direction, x, sizeof(double), n, y, sizeof(double), n, z,
                                                z ? sizeof(double) : 0, z ? n : 0, nullptr, 0, 0);
    if (done != n) throw std::runtime_error("PROJ transformed " + std::to_string(done) + " of " + std::to_string(n));
}

void ProjTransform::forward(double *x, double *y, double *z, std::size_t n) const { run(PJ_FWD, x, y, z, n); }
void ProjTransform::inverse(double *x, double *y, double *z, std::size_t n) const { run(PJ_INV, x, y, z, n); }

namespace {

// PROJ's Helmert step in the coordinate-frame convention applies
//   X' = T + (1 + s) R X,  R = [1 rz -ry; -rz 1 rx; ry -rx 1]
// (rotations in seconds of arc, s in ppm), the rotation of the frame that
// orvand's differential formulas linearise; the position-vector convention
// would be the transpose and turn every rotation's sign.
std::string helmert_pipeline(double a1, double rf1, double a2, double rf2, const Helmert &t) {
    // %.17g prints enough digits for every double to survive the round trip through the PROJ
    // string.
    auto num = [](double v) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return std::string(buf);
    };
    // PROJ's +s is in parts per million, so the fractional scale difference m is multiplied by
    // 1e6.
    return "+proj=pipeline +step +proj=cart +a=" + num(a1) + " +rf=" + num(rf1) +
           " +step +proj=helmert +convention=coordinate_frame +x=" + num(t.dx) + " +y=" + num(t.dy) +
           " +z=" + num(t.dz) + " +rx=" + num(t.wx) + " +ry=" + num(t.wy) + " +rz=" + num(t.wz) +
           " +s=" + num(t.m * 1e6) + " +step +inv +proj=cart +a=" + num(a2) + " +rf=" + num(rf2);
}

}  // namespace

// The two WGS-84 members bind to GeographicLib's shared instances; the others are built from the
// semi-major axis and 1 / rf.
Peers::Peers()
    : wgs84_geodesic(GeographicLib::Geodesic::WGS84()),
      krassovsky_geodesic(krassovsky_a, 1 / krassovsky_rf),
      pz90_geodesic(pz90_a, 1 / pz90_rf),
      krassovsky_tm(krassovsky_a, 1 / krassovsky_rf, 1),
      wgs84_geocentric(GeographicLib::Geocentric::WGS84()),
      krassovsky_geocentric(krassovsky_a, 1 / krassovsky_rf),
      pz90_geocentric(pz90_a, 1 / pz90_rf),
      proj_tmerc("+proj=tmerc +a=6378245 +rf=298.3 +lat_0=0 +lon_0=0 +k_0=1 +x_0=0 +y_0=0"),
      proj_helmert(helmert_pipeline(krassovsky_a, krassovsky_rf, pz90_a, pz90_rf, sk42_to_pz90)) {}

std::function<void()> proj_points_batch(const Samples &s, const ProjTransform &pipeline, ProjBatch &b) {
    // Captures by reference: the samples, pipeline and batch must outlive the closure, and each
    // array of b needs at least s.size() entries.
    return [&s, &pipeline, &b] {
        const std::size_t n = s.size();
        for (std::size_t i = 0; i < n; ++i) {
            // PROJ takes radians in (lon, lat) order, so x holds the longitude.
            b.x[i] = s[i].lon1 * deg;
            b.y[i] = s[i].lat1 * deg;
            b.z[i] = s[i].h1;
        }
        pipeline.forward(b.x.data(), b.y.data(), b.z.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            benchmark::DoNotOptimize(b.y[i] / deg);
            benchmark::DoNotOptimize(b.x[i] / deg);
            benchmark::DoNotOptimize(b.z[i]);
        }
    };
}

}  // namespace bench
