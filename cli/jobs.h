// The computations of the subcommands, one per record, over the library's
// whole-answer routines and the catalogue.
#pragma once

#include "catalogue.h"
#include "names.h"
#include "records.h"

#include <cstdint>
#include <string>

namespace orvand::cli {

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
    std::string why_;
};

// `inverse`: distance and azimuths between two points by Vincenty.
class InverseJob final : public Job {
public:
    explicit InverseJob(int ellipsoid_row) : ellipsoid_(&datum_row(ellipsoid_row)) {}
    const Layout &layout() const noexcept override;
    void compute(const double *in, double *out) const noexcept override;
    std::string_view why_not_finite() const noexcept override;

private:
    const Ellipsoid *ellipsoid_;  // a row of the table, or GSK-2011's
};

// `direct`: the end point and azimuth from a point, an azimuth and a distance.
class DirectJob final : public Job {
public:
    explicit DirectJob(int ellipsoid_row) : ellipsoid_(&datum_row(ellipsoid_row)) {}
    const Layout &layout() const noexcept override;
    void compute(const double *in, double *out) const noexcept override;
    std::string_view why_not_finite() const noexcept override;

private:
    const Ellipsoid *ellipsoid_;  // a row of the table, or GSK-2011's
};

// `distance`: by Vincenty on the ellipsoid, on the sphere of the ellipsoid's
// semi-major axis by the haversine or the arctangent formula, or by Euler's
// radius of curvature.
class DistanceJob final : public Job {
public:
    DistanceJob(DistanceMethod method, int ellipsoid_row);
    const Layout &layout() const noexcept override;
    void compute(const double *in, double *out) const noexcept override;
    std::string_view why_not_finite() const noexcept override;

private:
    DistanceMethod method_;
    const Ellipsoid *ellipsoid_;  // a row of the table, or GSK-2011's
    real a_, e2_;
};

}  // namespace orvand::cli
