// Geoid and quasigeoid models: the height N of the geoid (or zeta of the
// quasigeoid) above the model's own ellipsoid, in metres, at a geodetic
// latitude and longitude in degrees on the model's own datum, so that
// H = h - N for the orthometric (normal) height H of an ellipsoidal height h.
//
// A model is a grid of nodes read from a file; between the nodes it is
// interpolated, and a point beyond the outermost nodes is outside: a model
// never extrapolates. A point whose interpolation needs a node that the file
// marks as holding no data has no height either. Every answer carries its
// status, and a height that is not `ok` is NaN.
//
// A model is immutable once opened: height() and heights() are const and may
// be called by many threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace orvand::heights {

// How a height between the nodes is found.
//   bilinear: the weighted mean of the four nodes of the point's cell, each
//     weighted by the area of the opposite part of the cell (the definition
//     of bilinear interpolation; what PROJ's vgridshift does on a grid).
//   cubic: for the grids read by orvand itself (GTX, GeoTIFF, ISG), the
//     cubic convolution of R. G. Keys, "Cubic convolution interpolation for
//     digital image processing", IEEE Trans. ASSP 29 (1981) 1153-1160, with
//     a = -1/2 over the 4 x 4 nodes around the cell, and Keys' boundary
//     condition at the edge of a grid that does not wrap around; for
//     GeographicLib's PGM geoids, GeographicLib's own cubic (a least-squares
//     cubic fitted to the 12 nodes around the cell).
enum class Interpolation : std::uint8_t { bilinear, cubic };

// The outcome for one point.
enum class HeightStatus : std::uint8_t {
    ok,         // the height is the model's
    outside,    // beyond the outermost nodes of the grid
    no_data,    // a node the interpolation needs holds the file's nodata value
    bad_input,  // a latitude beyond 90 degrees, or a coordinate that is not finite
};

// A short English word for a status, for messages ("outside the grid").
const char *status_text(HeightStatus status) noexcept;

struct GeoidHeight {
    double value;  // metres; NaN unless status is ok
    HeightStatus status;
};

// Whether a model's surface is the geoid or the quasigeoid, as far as its
// file says.
enum class SurfaceKind : std::uint8_t { unknown, geoid, quasigeoid };

// What a model was opened from.
struct ModelInfo {
    std::string source;  // the file's path (or the built-in name and its file)
    std::string format;  // "GTX", "GTiff", "PGM", "ISG", ... (GDAL's driver name for a GDAL raster)
    SurfaceKind kind = SurfaceKind::unknown;
    Interpolation interpolation = Interpolation::bilinear;
};

// A file that cannot be read as a model, or a request that the model cannot
// serve; the message names the file and, for a text file, the line.
class ModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GeoidModel {
public:
    virtual ~GeoidModel() = default;
    GeoidModel() = default;
    GeoidModel(const GeoidModel &) = delete;
    GeoidModel &operator=(const GeoidModel &) = delete;

    // The height at one point: latitude and longitude in degrees, any
    // longitude (it is reduced to the grid's range).
    virtual GeoidHeight height(double lat, double lon) const noexcept = 0;

    // The heights of many points: n[i] and status[i] for (lat[i], lon[i]),
    // n[i] NaN where status[i] is not ok. Returns the number of points that
    // are not ok. The four spans must have the same length (otherwise
    // std::invalid_argument, and nothing is written).
    std::size_t heights(std::span<const double> lat, std::span<const double> lon, std::span<double> n,
                        std::span<HeightStatus> status) const;

    virtual const ModelInfo &info() const noexcept = 0;
};

// A correction plane fitted to a model over a small region (by a national
// agency or a surveyor's own fit on levelled points), added to the model:
//   N' = N + a + b * x + c * y,
//   x = longitude - origin_lon, reduced to [-180, 180), in degrees,
//   y = latitude - origin_lat, in degrees,
// so a is in metres and b and c in metres per degree of longitude and of
// latitude. The plane applies where the model has a height; it does not
// widen the model.
struct CorrectionPlane {
    double origin_lat = 0;
    double origin_lon = 0;
    double a = 0, b = 0, c = 0;

    // The plane's value at a point, in metres.
    double at(double lat, double lon) const noexcept;
};

// The model with the plane added to every height it has.
std::unique_ptr<GeoidModel> with_correction_plane(std::unique_ptr<GeoidModel> model, const CorrectionPlane &plane);

}  // namespace orvand::heights
