// Small helpers shared by the geodesic tests: a reproducible source of
// pseudo-random coordinates and the difference of two directions.
#pragma once

#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <random>

namespace orvand_test {

inline constexpr double pi = 3.141592653589793;
inline constexpr double rho = 180 / pi * 3600;  // seconds of arc per radian, 206264.80624709636
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();

// Uniform values from a fixed seed. The 64-bit Mersenne Twister is specified
// to the bit by the C++ standard and the conversion to [0, 1) is written out
// here (std::uniform_real_distribution is not portable), so every platform
// draws the same points.
class Uniform {
public:
    explicit Uniform(std::uint64_t seed) : engine_(seed) {}
    double operator()(double lo, double hi) {
        const double unit = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
        return lo + (hi - lo) * unit;
    }

private:
    std::mt19937_64 engine_;
};

// Magnitude of the difference of two directions in degrees, 0..180, so that
// 359.9999 and 0 (or -180 and 180) count as close.
inline double direction_difference(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

// Bit identity of two results without reading the padding bytes of an x87
// extended real: equal values with equal signs (so +0 and -0 differ), and
// every NaN equal to every other NaN (x86 and ARM make NaNs of opposite sign).
template <class Real>
bool same_result(Real a, Real b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

// CPU time this thread has used, in seconds. Unlike the wall clock it does
// not grow while other processes hold the cores, so a bound on the work a
// call may do holds on a busy machine; the bounds are set far above what the
// slowest build (an emulated target, a sanitizer build) needs, since what
// they guard against is an iteration that never ends.
inline double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace orvand_test
