// orvand_geodesic_accuracy: Vincenty's inverse problem of the core (the
// exports' method, `--method vincenty` of the tool) on many random lines (by
// default 1,000,000) against GeographicLib's Geodesic, computed here: Karney's
// method, which the tool and the Python package take from GeographicLib by
// default. Prints a markdown table: the largest and the median difference of
// each result, and how many lines gave no result, by kind of line.
//
//   orvand_geodesic_accuracy [--lines=N] [--seed=S]
//
// The kinds, a quarter of the lines each: any two points; lines under
// 100 km; nearly antipodal pairs (the second point within a degree of the
// antipode of the first); lines from a pole, near a pole or from the equator.

#include "orvand/core.h"
#include "orvand/internal.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

class Uniform {
public:
    explicit Uniform(std::uint64_t seed) : engine_(seed) {}
    double operator()(double lo, double hi) {
        return lo + (hi - lo) * (static_cast<double>(engine_() >> 11) * 0x1.0p-53);
    }

private:
    std::mt19937_64 engine_;
};

struct Stat {
    std::vector<double> v;
    std::size_t nan = 0;
    void add(double mine, double diff) {
        if (std::isfinite(mine) && std::isfinite(diff))
            v.push_back(std::fabs(diff));
        else
            ++nan;
    }
    double max() const { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
    double median() {
        if (v.empty()) return 0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
};

double angle_diff(double a, double b) { return std::remainder(a - b, 360.0); }

const char *kind_names[] = {"any two points", "under 100 km", "nearly antipodal", "pole, near a pole, equator"};

}  // namespace

int main(int argc, char **argv) {
    long lines = 1000000;
    std::uint64_t seed = 20261214;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--lines=", 8) == 0)
            lines = std::atol(argv[i] + 8);
        else if (std::strncmp(argv[i], "--seed=", 7) == 0)
            seed = std::strtoull(argv[i] + 7, nullptr, 10);
        else {
            std::fprintf(stderr, "usage: orvand_geodesic_accuracy [--lines=N] [--seed=S]\n");
            return 2;
        }
    }
    const orvand::Ellipsoid &e = orvand::datum_row(orvand::row_wgs84);
    const GeographicLib::Geodesic ref(e.a, e.f);
    Uniform u(seed);
    // Per kind: Vincenty's s12, azi1, azi2 (the forward azimuth at point 2
    // from the reverse one).
    Stat v_s[4], v_a1[4], v_a2[4];
    for (long i = 0; i < lines; ++i) {
        const int kind = static_cast<int>(i % 4);
        double lat1 = u(-90, 90), lon1 = u(-180, 180), lat2 = u(-90, 90), lon2 = u(-180, 180);
        if (kind == 1) {
            // Up to 100 km: a random direction and length from point 1.
            double unused;
            ref.Direct(lat1, lon1, u(-180, 180), u(0, 1e5), lat2, lon2, unused);
        } else if (kind == 2) {
            lat2 = std::clamp(-lat1 + u(-1, 1), -90.0, 90.0);
            lon2 = lon1 + 180 + u(-1, 1);
        } else if (kind == 3) {
            const double pick = u(0, 3);
            lat1 = pick < 1 ? std::copysign(90.0, lat1) : pick < 2 ? std::copysign(90 - u(0, 1e-6), lat1) : 0.0;
        }
        double s12, azi1, azi2;
        ref.Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
        const orvand::InverseSolution v = orvand::vincenty_inverse(lat1, lon1, lat2, lon2, orvand::row_wgs84);
        // Vincenty's azimuths where it gives a distance (the tool writes no
        // azimuth without one).
        v_s[kind].add(v.s12, v.s12 - s12);
        if (std::isfinite(v.s12)) {
            v_a1[kind].add(v.azi1, angle_diff(v.azi1, azi1));
            v_a2[kind].add(v.azi2, angle_diff(v.azi2 - 180, azi2));
        }
    }
    std::printf("%ld lines on WGS-84, seed %llu; reference GeographicLib %d.%d Geodesic, computed in the run.\n\n",
                lines, static_cast<unsigned long long>(seed), GEOGRAPHICLIB_VERSION_MAJOR, GEOGRAPHICLIB_VERSION_MINOR);
    std::printf("| Method | Lines | s12 max (nm) | azi1, azi2 max (degree) | no result |\n|---|---|---:|---:|---:|\n");
    for (int k = 0; k < 4; ++k)
        std::printf("| Vincenty (`--method vincenty`) | %s | %.3g | %.2g (median %.2g) | %zu |\n", kind_names[k],
                    v_s[k].max() * 1e9, std::max(v_a1[k].max(), v_a2[k].max()),
                    std::max(v_a1[k].median(), v_a2[k].median()), v_s[k].nan);
    return 0;
}
