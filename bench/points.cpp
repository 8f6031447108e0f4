/*
 * Builds the samples: each takes a uniform start point, height, azimuth and length from one
 * std::mt19937_64 stream, then gets its end point, Gauss-Kruger coordinates and geocentric
 * coordinates from GeographicLib.
 */
#include "bench/points.h"

#include "bench/peers.h"

#include <cmath>
#include <random>

namespace bench {

namespace {

// A uniform double in [lo, hi) from the top 53 bits of one draw.
double uniform(std::mt19937_64 &rng, double lo, double hi) {
    // The top 53 bits scaled by 2^-53 give u in [0, 1) on a 53-bit grid.
    const double u = static_cast<double>(rng() >> 11) * 0x1p-53;
    return lo + (hi - lo) * u;
}

}  // namespace

Samples make_samples(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    const GeographicLib::Geodesic &wgs84 = GeographicLib::Geodesic::WGS84();
    const GeographicLib::Geocentric &wgs84_xyz = GeographicLib::Geocentric::WGS84();
    const GeographicLib::TransverseMercator tm(krassovsky_a, 1 / krassovsky_rf, 1);
    Samples samples(count);
    for (Sample &s : samples) {
        // The five draws run in this fixed order for each sample; reordering them changes every
        // point for a given seed.
        s.lat1 = uniform(rng, -80, 80);
        s.lon1 = uniform(rng, -180, 180);
        s.h1 = uniform(rng, -100, 3000);
        s.azi1 = uniform(rng, 0, 360);
        s.s12 = uniform(rng, 1e3, 1e7);
        wgs84.Direct(s.lat1, s.lon1, s.azi1, s.s12, s.lat2, s.lon2);
        // Western longitudes move into [0, 360): -30 becomes 330, which falls in zone trunc(336 /
        // 6) = 56 on meridian 333.
        s.gk_lon = s.lon1 < 0 ? s.lon1 + 360 : s.lon1;
        const int zone = gk_zone(s.gk_lon);
        double easting, northing;
        // Easting is measured from the zone's central meridian; the Gauss-Kruger x is the
        // northing, and y adds the zone's false easting.
        tm.Forward(gk_central_meridian(zone), s.lat1, s.gk_lon, easting, northing);
        s.gk_x = northing;
        s.gk_y = gk_false_easting(zone) + easting;
        wgs84_xyz.Forward(s.lat1, s.lon1, s.h1, s.X, s.Y, s.Z);
    }
    return samples;
}

}  // namespace bench
