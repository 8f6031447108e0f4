// GeographicLib's geoid files (the PGM images of its egm84, egm96 and
// egm2008 grids, or any file in that documented format), read and
// interpolated by GeographicLib's Geoid class itself: bilinear, or its
// cubic fitted to 12 nodes. The grids are global; any latitude in
// [-90, 90] and any longitude is inside.
#pragma once

#include "heights/geoid_model.h"

#include <memory>
#include <string>

namespace orvand::heights {

// path names the file, ending in ".pgm". The whole grid is read into memory
// (GeographicLib's thread-safe mode). Throws ModelError when GeographicLib
// cannot read it.
std::unique_ptr<GeoidModel> open_pgm_model(const std::string &path, Interpolation interpolation);

}  // namespace orvand::heights
