#include "heights/grid.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace orvand::heights {

namespace {

constexpr double no_value = std::numeric_limits<double>::quiet_NaN();

// How far a span of longitude may differ from 360 degrees and still count as
// the whole circle (grids written with a spacing of 1/12 or 1/60 degree in a
// decimal text).
constexpr double full_circle_tolerance = 1e-9;

// Keys' cubic convolution kernel with a = -1/2, at the distance s >= 0 of a
// node from the point, in units of the spacing.
double keys_kernel(double s) {
    if (s <= 1) return (1.5 * s - 2.5) * s * s + 1;
    if (s < 2) return ((-0.5 * s + 2.5) * s - 4) * s + 2;
    return 0;
}

// The four weights of the nodes -1, 0, 1, 2 of a cell for a point at the
// fraction t in [0, 1) of it.
std::array<double, 4> keys_weights(double t) {
    return {keys_kernel(1 + t), keys_kernel(t), keys_kernel(1 - t), keys_kernel(2 - t)};
}

// Keys' boundary condition: the values at the nodes -1 and n of an axis of
// n nodes are extended by a cubic through the three nodes beside them,
// f(-1) = 3 f(0) - 3 f(1) + f(2).
double extend(double next, double second, double third) { return 3 * next - 3 * second + third; }

class GridModel final : public GeoidModel {
public:
    GridModel(GridNodes nodes, ModelInfo info, bool wraps)
        : nodes_(std::move(nodes)), info_(std::move(info)), wraps_(wraps) {}

    GeoidHeight height(double lat, double lon) const noexcept override {
        if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90)
            return {no_value, HeightStatus::bad_input};
        // The point's place in the grid, in units of the spacings from the
        // south-west node: row v, column u.
        const double v = (lat - nodes_.lat_south) / nodes_.dlat;
        const double last_row = static_cast<double>(nodes_.rows - 1);
        if (!(v >= 0 && v <= last_row)) return {no_value, HeightStatus::outside};
        double x = std::fmod(lon - nodes_.lon_west, 360.0);
        if (x < 0) x += 360;
        if (x >= 360) x -= 360;  // -tiny + 360 rounded up to 360: the west edge
        double u = x / nodes_.dlon;
        const double cols = static_cast<double>(nodes_.cols);
        if (wraps_) {
            if (u >= cols) u -= cols;
        } else if (!(u <= cols - 1)) {
            return {no_value, HeightStatus::outside};
        }
        // The cell: its south-west node (row, col) and the point's fractions
        // of it. The last row (and the last column of a grid that does not
        // wrap) belongs to the cell before it.
        auto row = static_cast<std::size_t>(v);
        if (row == nodes_.rows - 1) --row;
        auto col = static_cast<std::size_t>(u);
        if (!wraps_ && col == nodes_.cols - 1) --col;
        const double fy = v - static_cast<double>(row);
        const double fx = u - static_cast<double>(col);
        const double n = info_.interpolation == Interpolation::cubic ? cubic(row, col, fx, fy)
                                                                      : bilinear(row, col, fx, fy);
        if (std::isnan(n)) return {no_value, HeightStatus::no_data};
        return {n, HeightStatus::ok};
    }

    const ModelInfo &info() const noexcept override { return info_; }

private:
    double node(std::size_t row, std::size_t col) const { return nodes_.values[row * nodes_.cols + col]; }

    // The column east of col: the first again past the last of a grid that
    // wraps around.
    std::size_t east_of(std::size_t col) const { return col + 1 == nodes_.cols ? 0 : col + 1; }

    double bilinear(std::size_t row, std::size_t col, double fx, double fy) const {
        const std::size_t east = east_of(col);
        const std::array<double, 4> weight = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
        const std::array<double, 4> value = {node(row, col), node(row, east), node(row + 1, col),
                                             node(row + 1, east)};
        // A node of weight zero (the point on the cell's edge or one of its
        // nodes) is not needed, so its lack of data does not matter.
        double sum = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            if (weight[k] == 0) continue;
            sum += weight[k] * value[k];
        }
        return sum;
    }

    // Cubic convolution along one row: the nodes col - 1 .. col + 2, the
    // columns wrapped around the globe or extended at the edge.
    double along_row(std::size_t row, std::size_t col, const std::array<double, 4> &w) const {
        std::array<double, 4> f{};
        const std::size_t cols = nodes_.cols;
        if (wraps_) {
            f[0] = node(row, col == 0 ? cols - 1 : col - 1);
            f[1] = node(row, col);
            f[2] = node(row, east_of(col));
            f[3] = node(row, east_of(east_of(col)));
        } else {
            f[1] = node(row, col);
            f[2] = node(row, col + 1);
            f[0] = col == 0 ? extend(f[1], f[2], node(row, col + 2)) : node(row, col - 1);
            f[3] = col + 2 == cols ? extend(f[2], f[1], node(row, col - 1)) : node(row, col + 2);
        }
        return w[0] * f[0] + w[1] * f[1] + w[2] * f[2] + w[3] * f[3];
    }

    double cubic(std::size_t row, std::size_t col, double fx, double fy) const {
        const std::array<double, 4> wx = keys_weights(fx);
        const std::array<double, 4> wy = keys_weights(fy);
        std::array<double, 4> g{};
        g[1] = along_row(row, col, wx);
        g[2] = along_row(row + 1, col, wx);
        // The extension is linear in the nodes, so the rows beyond the edge
        // are extended from the rows' interpolated values.
        g[0] = row == 0 ? extend(g[1], g[2], along_row(row + 2, col, wx)) : along_row(row - 1, col, wx);
        g[3] = row + 2 == nodes_.rows ? extend(g[2], g[1], along_row(row - 1, col, wx))
                                      : along_row(row + 2, col, wx);
        return wy[0] * g[0] + wy[1] * g[1] + wy[2] * g[2] + wy[3] * g[3];
    }

    GridNodes nodes_;
    ModelInfo info_;
    bool wraps_;
};

}  // namespace

std::unique_ptr<GeoidModel> make_grid_model(GridNodes nodes, ModelInfo info) {
    const std::string &source = info.source;
    const std::size_t least = info.interpolation == Interpolation::cubic ? 3 : 2;
    if (nodes.rows < least || nodes.cols < least)
        throw ModelError(source + ": a grid of " + std::to_string(nodes.rows) + " x " + std::to_string(nodes.cols) +
                         " nodes; " + (least == 3 ? "cubic" : "bilinear") + " interpolation needs at least " +
                         std::to_string(least) + " x " + std::to_string(least));
    if (nodes.rows > std::numeric_limits<std::size_t>::max() / nodes.cols || nodes.values.size() != nodes.rows * nodes.cols)
        throw ModelError(source + ": the grid holds " + std::to_string(nodes.values.size()) + " values for " +
                         std::to_string(nodes.rows) + " x " + std::to_string(nodes.cols) + " nodes");
    if (!(std::isfinite(nodes.dlat) && nodes.dlat > 0 && std::isfinite(nodes.dlon) && nodes.dlon > 0))
        throw ModelError(source + ": the grid's spacing is not a positive number of degrees");
    const double lat_north = nodes.lat_south + static_cast<double>(nodes.rows - 1) * nodes.dlat;
    if (!(std::isfinite(nodes.lat_south) && nodes.lat_south >= -90 - full_circle_tolerance &&
          lat_north <= 90 + full_circle_tolerance))
        throw ModelError(source + ": the grid's latitudes " + std::to_string(nodes.lat_south) + " to " +
                         std::to_string(lat_north) + " leave [-90, 90]");
    if (!std::isfinite(nodes.lon_west))
        throw ModelError(source + ": the grid's western longitude is not a number");
    const double cols = static_cast<double>(nodes.cols);
    const bool wraps = std::fabs(cols * nodes.dlon - 360) <= full_circle_tolerance;
    if (!wraps && (cols - 1) * nodes.dlon > 360 + full_circle_tolerance)
        throw ModelError(source + ": the grid's columns span " + std::to_string((cols - 1) * nodes.dlon) +
                         " degrees of longitude, more than the circle");
    return std::make_unique<GridModel>(std::move(nodes), std::move(info), wraps);
}

}  // namespace orvand::heights
