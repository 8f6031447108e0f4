// Every vertex of a vector file through the same Conversion as a line of
// text, as GDAL's coordinate transformation.
#pragma once

#include "catalogue/conversion.h"

#include <ogr_spatialref.h>

#include <string>

namespace orvand::cli {

using catalogue::Conversion;

// A coordinate transformation for GDAL's geometries whose every vertex goes
// through the Conversion: GDAL walks the geometry (points, curves, rings,
// collections, surfaces) and hands over the vertices; nothing is densified.
// Coordinates in files are x = longitude or easting, y = latitude or
// northing; a 2D vertex has the height 0, as a line of text without one.
class ConversionTransform final : public OGRCoordinateTransformation {
public:
    ConversionTransform(const Conversion &conversion, OGRSpatialReference *source, OGRSpatialReference *target)
        : conversion_(conversion), source_(source), target_(target) {}

    OGRSpatialReference *GetSourceCS() override { return source_; }
    OGRSpatialReference *GetTargetCS() override { return target_; }

    int Transform(int count, double *x, double *y, double *z, double *, int *success) override;

    OGRCoordinateTransformation *Clone() const override { return new ConversionTransform(*this); }
    OGRCoordinateTransformation *GetInverse() const override { return nullptr; }

    // Whether a vertex failed since the last reset: GDAL's own verdict can
    // be relaxed by a configuration option (partial reprojection), this one
    // cannot.
    bool failed() const noexcept { return !why_.empty(); }
    const std::string &why() const noexcept { return why_; }
    void reset() noexcept { why_.clear(); }
    const Conversion &conversion() const noexcept { return conversion_; }

private:
    const Conversion &conversion_;
    OGRSpatialReference *source_;
    OGRSpatialReference *target_;
    std::string why_;  // the first vertex that failed since the last reset
};

}  // namespace orvand::cli
