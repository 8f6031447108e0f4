/*
 * Wraps GeographicLib's Geoid as a GeoidModel. open_pgm_model splits the path into the directory
 * and the name without ".pgm" that Geoid takes, builds the model, and turns any exception from the
 * library into a ModelError naming the path. height rejects bad coordinates itself and reports a
 * NaN from Geoid as no_data.
 */
#include "heights/pgm.h"

#include <GeographicLib/Geoid.hpp>

#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace orvand::heights {

namespace {

class PgmModel final : public GeoidModel {
public:
    // Geoid's third argument selects cubic interpolation and the fourth its thread-safe mode.
    PgmModel(const std::string &name, const std::string &dir, ModelInfo info)
        : geoid_(name, dir, info.interpolation == Interpolation::cubic, true), info_(std::move(info)) {}

    GeoidHeight height(double lat, double lon) const noexcept override {
        if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90)
            return {std::numeric_limits<double>::quiet_NaN(), HeightStatus::bad_input};
        // A thread-safe Geoid holds the whole grid and throws nothing here.
        const double n = geoid_(lat, lon);
        if (std::isnan(n)) return {n, HeightStatus::no_data};
        return {n, HeightStatus::ok};
    }

    const ModelInfo &info() const noexcept override { return info_; }

private:
    GeographicLib::Geoid geoid_;
    ModelInfo info_;
};

}  // namespace

std::unique_ptr<GeoidModel> open_pgm_model(const std::string &path, Interpolation interpolation) {
    // GeographicLib names a geoid by its directory and its file's name
    // without ".pgm".
    const std::string suffix = ".pgm";
    // The suffix test is case-sensitive, and a path of ".pgm" alone is rejected.
    if (path.size() <= suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        throw ModelError(path + ": a GeographicLib geoid file's name ends in \".pgm\"");
    const std::string stem = path.substr(0, path.size() - suffix.size());
    const std::size_t slash = stem.rfind('/');
    // "/a/b.pgm" gives directory "/a" and name "b"; "/b.pgm" gives "/" and "b"; "b.pgm" gives "."
    // and "b".
    const std::string dir = slash == std::string::npos ? "." : stem.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? stem : stem.substr(slash + 1);
    try {
        return std::make_unique<PgmModel>(name, dir, ModelInfo{path, "PGM", SurfaceKind::unknown, interpolation});
    } catch (const std::exception &e) {
        throw ModelError(path + ": " + e.what());
    }
}

}  // namespace orvand::heights
