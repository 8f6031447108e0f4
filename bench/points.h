// The fixed set of pseudo-random points that every benchmark and every
// accuracy figure uses, so that orvand and its peers see the same inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// One point and one line from it. Degrees and metres throughout.
struct Sample {
    double lat1, lon1, h1;  // the point: latitude in [-80, 80], longitude in [-180, 180), height in [-100, 3000]
    double azi1, s12;       // a line from it: azimuth in [0, 360), length in [1 km, 10000 km]
    double lat2, lon2;      // the end of that line on WGS-84, by GeographicLib's exact direct problem
    double gk_lon;          // lon1 brought into [0, 360), the longitudes the Gauss-Kruger zones serve
    double gk_x, gk_y;      // Gauss-Kruger northing and zone-prefixed easting of (lat1, gk_lon) by
                            // GeographicLib's transverse Mercator on the Krassovsky ellipsoid
    double X, Y, Z;         // WGS-84 geocentric coordinates of (lat1, lon1, h1) by GeographicLib
};

using Samples = std::vector<Sample>;

inline constexpr std::uint64_t default_seed = 20240607;
inline constexpr std::size_t default_count = 4096;

// The same seed gives the same points on every platform: the generator is
// std::mt19937_64, whose output the standard fixes, turned into doubles by
// our own code rather than by the library-specific distributions.
Samples make_samples(std::size_t count, std::uint64_t seed);

}  // namespace bench
