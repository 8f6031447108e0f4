// The computations of the subcommands, one per record, over the library's
// whole-answer routines and the catalogue.
#pragma once

#include "catalogue/conversion.h"
#include "catalogue/names.h"
#include "cli/records.h"
#include "door/conversions.h"
#include "door/lines.h"

#include <cstdint>
#include <string>

namespace orvand::cli {

using catalogue::Conversion, catalogue::DistanceMethod, catalogue::GeodesicMethod, catalogue::Verdict,
    catalogue::verdict_is_sentence, catalogue::verdict_reason;

// `convert`: a point from one system of the catalogue to another.
class ConvertJob final : public Job {
public:
    explicit ConvertJob(const Conversion &conversion);
    const Layout &layout() const noexcept override { return layout_; }
    void compute(const double *in, double *out) const noexcept override;
    std::string_view why_not_finite() const noexcept override { return why_; }
    std::string_view why_not_finite(const double *in) const noexcept override;

private:
    const Conversion &conversion_;
    Layout layout_;
    std::string why_;  // "the point has no finite result (...)"
};

// `inverse`: distance and azimuths between two points, by the method's
// rules (door/lines.h). A line without a distance has no result at all:
// every field NaN.
class InverseJob final : public Job {
public:
    InverseJob(GeodesicMethod method, int ellipsoid_row) : method_(method), geodesics_(ellipsoid_row) {}
    const Layout &layout() const noexcept override;
    void compute(const double *in, double *out) const noexcept override;
    std::string_view why_not_finite() const noexcept override;

private:
    GeodesicMethod method_;
    door::Geodesics geodesics_;
};

// `direct`: the end point and azimuth from a point, an azimuth and a
// distance.
class DirectJob final : public Job {
public:
    DirectJob(GeodesicMethod method, int ellipsoid_row) : method_(method), geodesics_(ellipsoid_row) {}
    const Layout &layout() const noexcept override;
    void compute(const double *in, double *out) const noexcept override;
    std::string_view why_not_finite() const noexcept override;

private:
    GeodesicMethod method_;
    door::Geodesics geodesics_;
};

// `line`: waypoints of the shortest geodesic between two points (Karney):
// `count` points equally spaced, both ends included, or one every `step`
// metres from point 1 and point 2 after them. Each row: latitude,
// longitude, azimuth in [0, 360), distance from point 1.
class LineJob final : public Job {
public:
    LineJob(int ellipsoid_row, std::size_t count, double step)
        : geodesics_(ellipsoid_row), count_(count), step_(step) {}
    const Layout &layout() const noexcept override;
    void compute(const double *in, double *out) const noexcept override;
    void compute_rows(const double *in, RowSink &sink) const override;
    std::string_view why_not_finite() const noexcept override;

private:
    door::Geodesics geodesics_;
    std::size_t count_;  // 0: by step
    double step_;
};

// `area`: geodesic polygons (Karney), as GeographicLib's Planimeter.
class AreaJob final : public PolygonJob {
public:
    explicit AreaJob(int ellipsoid_row) : geodesics_(ellipsoid_row), polygon_(geodesics_.polygon()) {}
    AreaJob(const AreaJob &) = delete;
    AreaJob &operator=(const AreaJob &) = delete;
    void add(double lat, double lon) noexcept override { polygon_.add(lat, lon); }
    void finish(double out[3]) noexcept override;

private:
    door::Geodesics geodesics_;
    door::Polygon polygon_;
};

// `distance`: by Vincenty on the ellipsoid, on the sphere of the ellipsoid's
// semi-major axis by the haversine or the arctangent formula, or by Euler's
// radius of curvature.
class DistanceJob final : public Job {
public:
    DistanceJob(DistanceMethod method, int ellipsoid_row) : distances_(method, ellipsoid_row) {}
    const Layout &layout() const noexcept override;
    void compute(const double *in, double *out) const noexcept override;
    std::string_view why_not_finite() const noexcept override;

private:
    door::Distances distances_;
};

}  // namespace orvand::cli
