// The transverse Mercator projection on any ellipsoid, by Krueger's series
// to sixth order in the third flattening n (Krueger 1912, as Karney 2011,
// "Transverse Mercator with an accuracy of a few nanometers", J. Geodesy 85,
// extends them): within 5 nm of the exact projection up to 3,900 km from the
// central meridian. Prepared once for an ellipsoid and a projection (the
// series' coefficients are polynomials in n), then applied to many points;
// the prepared projection may be shared by many threads.
//
// The parameters are those of PROJ's tmerc and utm (and of the EPSG method
// 9807): +a/+f (or an ellipsoid), +k/+k_0, +lat_0, +lon_0, +x_0, +y_0. A
// UTM zone is k0 = 0.9996, lon0 = 6 zone - 183, false easting 500 km and
// false northing 0 (north) or 10,000 km (south).
//
// Plane coordinates follow the library's convention: x is the northing and y
// the easting (PlanePoint), metres. Latitudes and longitudes are degrees.
#pragma once

#include "orvand/core.h"

#include <array>

namespace orvand {

struct TransverseMercatorParameters {
    real a = 0;               // semi-major axis, metres
    real f = 0;               // flattening
    real k0 = 1;              // scale on the central meridian
    real lat0 = 0;            // latitude of the origin, degrees: its northing is false_northing
    real lon0 = 0;            // central meridian, degrees
    real false_easting = 0;   // metres
    real false_northing = 0;  // metres
};

// A projected point with the meridian convergence gamma (degrees: the
// bearing of grid north, clockwise from true north) and the point scale k.
struct PlanePointScale {
    real x, y;   // northing, easting (metres)
    real gamma;  // meridian convergence, degrees
    real k;      // point scale
};

// A geographic point with the convergence and the point scale there.
struct LatLonScale {
    real lat, lon;  // degrees
    real gamma;     // meridian convergence, degrees
    real k;         // point scale
};

class TransverseMercator {
public:
    // The domain: points whose distance from the central meridian in the
    // conformal plane (eta, in units of the rectifying radius A) is at most
    // max_eta = 1 (some 6,370 km on the equator). There the series stay
    // within 0.3 um of the exact projection forward and 20 nm inverse
    // (measured against GeographicLib's TransverseMercatorExact on every
    // ellipsoid of the table); the 5 nm of Karney's bound hold up to
    // 3,900 km (eta = 0.61). Beyond it, for a latitude beyond 90 degrees
    // and for a non-finite input the answer is NaN. The inverse accepts eta
    // up to max_eta + 0.01 (eta and eta' differ by less than 0.004), so
    // that every point the forward projection gives is read back.
    static constexpr real max_eta = 1;

    explicit TransverseMercator(const TransverseMercatorParameters &p) noexcept;

    PlanePoint forward(real lat, real lon) const noexcept;
    PlanePointScale forward_with_scale(real lat, real lon) const noexcept;
    // From northing x and easting y; the longitude in [-180, 180].
    LatLon inverse(real x, real y) const noexcept;
    LatLonScale inverse_with_scale(real x, real y) const noexcept;

    const TransverseMercatorParameters &parameters() const noexcept { return p_; }

private:
    template <bool with_scale>
    PlanePointScale project(real lat, real lon) const noexcept;
    template <bool with_scale>
    LatLonScale unproject(real x, real y) const noexcept;
    // The ellipsoid-to-conformal-sphere and sphere scale factors at a
    // latitude, for the point scale.
    real conformal_scale(real sphi) const noexcept;

    TransverseMercatorParameters p_;
    real e_;         // eccentricity
    real e2_;        // eccentricity squared
    real k0a_;       // k0 times the rectifying radius A, metres
    real a_over_a_;  // A / a
    real xi0_;       // the origin latitude's rectifying latitude, radians
    std::array<real, 6> alpha_, beta_, conformal_, geodetic_;
};

}  // namespace orvand
