// Geodesic answers as the tool and the Python package write them: azimuths
// in a full turn and the number of waypoints a step gives.
#include "orvand/core.h"

#include <cmath>

namespace orvand {

real azimuth_full_turn(real azi) noexcept {
    if (!(azi < 0)) return azi + 0;  // NaN stays NaN, -0 becomes +0
    const real a = azi + 360;
    return a < 360 ? a : 0;
}

std::size_t waypoint_count_for_step(real s13, real step) noexcept {
    if (!(step > 0) || !std::isfinite(s13) || !std::isfinite(step)) return 0;
    // Points at 0, step, 2 step ... below s13, then the end point.
    const real k = std::ceil(std::fabs(s13) / step);
    if (!(k < 1e9)) return 0;
    return static_cast<std::size_t>(k) + 1;
}

}  // namespace orvand
