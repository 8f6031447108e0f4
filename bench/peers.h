// The peers orvand is measured against, set up once: GeographicLib's exact
// geodesic, transverse Mercator and geocentric code, and PROJ's tmerc and
// seven-parameter Helmert pipeline.
#pragma once

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/TransverseMercator.hpp>

#include <proj.h>

#include <cstddef>
#include <string>

namespace bench {

inline constexpr double pi = 3.141592653589793;
inline constexpr double deg = pi / 180;

// The ellipsoids involved (semi-major axis, inverse flattening) and the
// orvand ellipsoid index of WGS-84.
inline constexpr double krassovsky_a = 6378245.0, krassovsky_rf = 298.3;
inline constexpr double pz90_a = 6378136.0, pz90_rf = 298.25784;
inline constexpr int wgs84_index = 22;

// The seven parameters of SK-42 -> PZ-90 (GOST R 51794-2001): translations
// in metres, rotations in seconds of arc, scale difference.
struct Helmert {
    double dx, dy, dz, wx, wy, wz, m;
};
inline constexpr Helmert sk42_to_pz90{25, -141, -80, 0, -0.35, -0.66, 0};

// Six-degree Gauss-Kruger zone of a longitude and its false easting, as
// orvand numbers them: zone n spans [6(n-1), 6n) degrees around the central
// meridian 6n - 3, and the easting carries n * 10^6 + 500000.
int gk_zone(double lon);
double gk_central_meridian(int zone);
double gk_false_easting(int zone);

// One PROJ transformation object in its own context, given as a PROJ
// string. Angles in and out are radians, in PROJ's (lon, lat) order.
class ProjTransform {
public:
    explicit ProjTransform(const std::string &definition);
    ~ProjTransform();
    ProjTransform(const ProjTransform &) = delete;
    ProjTransform &operator=(const ProjTransform &) = delete;

    // Transforms n points in place, forward or inverse, with one
    // proj_trans_generic call; z may be null for 2D transformations.
    void forward(double *x, double *y, double *z, std::size_t n) const;
    void inverse(double *x, double *y, double *z, std::size_t n) const;
    // One point with one proj_trans call, as a caller converting point by
    // point makes it.
    PJ_COORD forward_one(PJ_COORD c) const { return proj_trans(pj_, PJ_FWD, c); }
    PJ_COORD inverse_one(PJ_COORD c) const { return proj_trans(pj_, PJ_INV, c); }
    const std::string &definition() const { return definition_; }

private:
    void run(PJ_DIRECTION direction, double *x, double *y, double *z, std::size_t n) const;
    std::string definition_;
    PJ_CONTEXT *context_;
    PJ *pj_;
};

struct Peers {
    Peers();
    const GeographicLib::Geodesic &wgs84_geodesic;    // exact (to round-off) geodesics on WGS-84
    GeographicLib::Geodesic krassovsky_geodesic;      // and on Krassovsky, for ground distances
    GeographicLib::Geodesic pz90_geodesic;            // and on PZ-90
    GeographicLib::TransverseMercator krassovsky_tm;  // Krueger series, k0 = 1
    const GeographicLib::Geocentric &wgs84_geocentric;
    GeographicLib::Geocentric krassovsky_geocentric, pz90_geocentric;
    ProjTransform proj_tmerc;    // Krassovsky tmerc on the meridian 0, k0 = 1, no false easting
    ProjTransform proj_helmert;  // SK-42 -> PZ-90: cart, helmert (coordinate frame), inverse cart
};

}  // namespace bench
