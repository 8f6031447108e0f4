/*
 * Gives each status its message text, runs the batch form of height() over spans of equal length,
 * and wraps a model so that the correction plane is added to each height it has.
 * with_correction_plane takes ownership of the model and returns a CorrectedModel that passes
 * height() and info() on to it.
 */
#include "heights/geoid_model.h"

#include <cmath>
#include <utility>

namespace orvand::heights {

const char *status_text(HeightStatus status) noexcept {
    switch (status) {
    case HeightStatus::ok: return "ok";
    case HeightStatus::outside: return "outside the grid";
    case HeightStatus::no_data: return "no data in the grid";
    case HeightStatus::bad_input: return "not a latitude and longitude";
    }
    // Reached only for a value outside the four named statuses, such as one produced by a cast.
    return "unknown status";
}

std::size_t GeoidModel::heights(std::span<const double> lat, std::span<const double> lon, std::span<double> n,
                                std::span<HeightStatus> status) const {
    if (lon.size() != lat.size() || n.size() != lat.size() || status.size() != lat.size())
        throw std::invalid_argument("geoid heights: the latitudes, longitudes, heights and statuses differ in length");
    std::size_t failed = 0;
    for (std::size_t i = 0; i < lat.size(); ++i) {
        // Each point is computed on its own, and the count is of the points whose status is not
        // ok.
        const GeoidHeight h = height(lat[i], lon[i]);
        n[i] = h.value;
        status[i] = h.status;
        if (h.status != HeightStatus::ok) ++failed;
    }
    return failed;
}

double CorrectionPlane::at(double lat, double lon) const noexcept {
    // fmod keeps the sign of its first argument, so x lies in (-360, 360), and each of the next
    // two lines corrects one side: a longitude of 190 from origin 0 gives -170, -200 gives 160,
    // and 180 itself becomes -180.
    double x = std::fmod(lon - origin_lon, 360.0);
    if (x >= 180) x -= 360;
    if (x < -180) x += 360;
    const double y = lat - origin_lat;
    return a + b * x + c * y;
}

namespace {

class CorrectedModel final : public GeoidModel {
public:
    CorrectedModel(std::unique_ptr<GeoidModel> model, const CorrectionPlane &plane)
        : model_(std::move(model)), plane_(plane) {}

    GeoidHeight height(double lat, double lon) const noexcept override {
        GeoidHeight h = model_->height(lat, lon);
        // A height that is not ok stays NaN, and the plane is not added to it.
        if (h.status == HeightStatus::ok) h.value += plane_.at(lat, lon);
        return h;
    }

    // The info is the wrapped model's own and does not mention the plane.
    const ModelInfo &info() const noexcept override { return model_->info(); }

private:
    std::unique_ptr<GeoidModel> model_;
    CorrectionPlane plane_;
};

}  // namespace

std::unique_ptr<GeoidModel> with_correction_plane(std::unique_ptr<GeoidModel> model, const CorrectionPlane &plane) {
    if (!model) throw std::invalid_argument("with_correction_plane: no model");
    // Negated so that NaN fails the check as well as the infinities; on a throw, the model passed
    // in is destroyed with the argument.
    if (!(std::isfinite(plane.origin_lat) && std::isfinite(plane.origin_lon) && std::isfinite(plane.a) &&
          std::isfinite(plane.b) && std::isfinite(plane.c)))
        throw std::invalid_argument("with_correction_plane: a coefficient or the origin is not a finite number");
    return std::make_unique<CorrectedModel>(std::move(model), plane);
}

}  // namespace orvand::heights
