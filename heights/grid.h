// A model held as a regular grid of nodes in latitude and longitude, read
// by orvand itself (ISG text) or through GDAL (GTX, GeoTIFF): the nodes,
// their geometry, and the interpolation between them.
#pragma once

#include "heights/geoid_model.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace orvand::heights {

// The nodes of a grid: node (row, col) lies at latitude
// lat_south + row * dlat and longitude lon_west + col * dlon, row 0 the
// southernmost. values holds rows * cols heights in metres, row by row from
// the south, each row from the west; a node without data is NaN.
struct GridNodes {
    double lat_south = 0, lon_west = 0;
    double dlat = 0, dlon = 0;  // degrees, > 0
    std::size_t rows = 0, cols = 0;
    std::vector<double> values;
};

// Checks the geometry of a grid (at least 2 x 2 nodes, or 3 x 3 for cubic;
// positive finite spacings; the latitudes within [-90, 90]; at most 360
// degrees of longitude; as many values as nodes) and makes its model.
// A grid whose columns cover 360 degrees, cols * dlon = 360, wraps around:
// the cell east of the last column ends at the first. A grid whose last
// column repeats the first, (cols - 1) * dlon = 360, is global without
// wrapping. Throws ModelError, its message beginning with `source`.
std::unique_ptr<GeoidModel> make_grid_model(GridNodes nodes, ModelInfo info);

}  // namespace orvand::heights
