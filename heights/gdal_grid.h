// Vertical grids read through GDAL's raster API: NOAA's GTX (GDAL's "GTX"
// driver; PROJ's egm96_15.gtx), GeoTIFF and any other north-up raster of
// heights in metres on geodetic latitude and longitude. The first band is
// read whole, with its scale, offset and nodata value; a node's position is
// the centre of GDAL's pixel (GDAL places a point-registered grid so).
//
// This is the one part of the heights room that links GDAL: the tool's
// text path (bin/orvand) links none, and uses the PGM and ISG readers only.
#pragma once

#include "heights/geoid_model.h"

#include <memory>
#include <string>

namespace orvand::heights {

// Throws ModelError when GDAL cannot open the file, or the raster is rotated,
// has no band, or gives its heights in a unit other than metres.
std::unique_ptr<GeoidModel> open_gdal_grid_model(const std::string &path, Interpolation interpolation);

// The built-in name of a model and the file it stands for: "egm96" is
// PROJ's egm96_15.gtx (Debian's proj-data), EGM96 on a 15' grid.
struct BuiltInModel {
    const char *name;
    const char *path;
};
const BuiltInModel *find_built_in_model(const std::string &name) noexcept;

// A model by a built-in name or a file's path: ".pgm" through GeographicLib,
// ".isg" by orvand's own reader, anything else
// through GDAL.
std::unique_ptr<GeoidModel> open_geoid_model(const std::string &name_or_path, Interpolation interpolation);

}  // namespace orvand::heights
