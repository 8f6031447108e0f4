// orvand_compare_builds: calls every export of two builds of orvand.so on
// the same pseudo-random arguments and reports every result whose bits
// differ. The check behind any change to the library that must not change a
// result: run it with the library before and after the change.
//
//   orvand_compare_builds OLD.so NEW.so [calls per export]
//
// The exports, their signatures and the names of their arguments come from
// the list of exports (orvand/exports.txt); each argument is drawn from the
// range of its name below, so an argument name without a range is an error.

#include "orvand.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

using F = double;  // FLOAT of the x86-64 and ARM builds
static_assert(std::is_same_v<FLOAT, F>, "the comparison reads binary64 results");

class Library {
public:
    explicit Library(const std::string &path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) throw std::runtime_error(dlerror());
    }
    ~Library() { dlclose(handle_); }
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;
    void *symbol(const std::string &name) const {
        void *s = dlsym(handle_, name.c_str());
        if (!s) throw std::runtime_error("no export " + name);
        return s;
    }

private:
    void *handle_;
};

// Arguments are drawn per position from a range; an index argument is an
// integer drawn from [lo, hi]. Some draws are replaced by values at the
// edges (zero, poles, NaN) so the special paths are compared too.
struct Range {
    double lo, hi;
};

class Draw {
public:
    explicit Draw(std::uint64_t seed) : rng_(seed) {}
    double uniform(const Range &r) { return r.lo + (r.hi - r.lo) * (static_cast<double>(rng_() >> 11) * 0x1p-53); }
    double value(const Range &r) {
        static const double edges[] = {0.0, -0.0, 90.0, -90.0, 180.0, 1e-12, NAN, 6.0, 6378245.0};
        if (rng_() % 50 == 0) return edges[rng_() % (sizeof edges / sizeof edges[0])];
        return uniform(r);
    }
    std::int32_t index(const Range &r) {
        return static_cast<std::int32_t>(r.lo) +
               static_cast<std::int32_t>(rng_() % static_cast<std::uint64_t>(r.hi - r.lo + 1));
    }

private:
    std::mt19937_64 rng_;
};

using Results = std::vector<std::uint64_t>;

// A binary64 NaN, whatever its sign and payload (the 32-bit zone numbers
// stored here never have the exponent bits all set).
bool is_nan(std::uint64_t b) {
    return (b & 0x7ff0000000000000u) == 0x7ff0000000000000u && (b & 0x000fffffffffffffu) != 0;
}

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The range each argument is drawn from, by its name in the list of
// exports.
struct NamedRange {
    const char *name;
    Range range;
};

const NamedRange ranges[] = {
    {"latitude", {-90, 90}},
    {"latitude1", {-90, 90}},
    {"latitude2", {-90, 90}},
    {"longitude", {-400, 400}},
    {"longitude1", {-400, 400}},
    {"longitude2", {-400, 400}},
    {"latitude_rad", {-4, 4}},
    {"height", {-1e4, 1e5}},
    {"radius", {1, 1e7}},
    {"azimuth", {-400, 400}},
    {"distance", {-1e7, 4e7}},
    {"x", {-1e7, 1e7}},
    {"y", {-2e6, 62e6}},
    {"spatial_x", {-8e6, 8e6}},
    {"spatial_y", {-8e6, 8e6}},
    {"spatial_z", {-8e6, 8e6}},
    {"semi_major_axis", {6.3e6, 6.4e6}},
    {"e2", {0, 0.01}},
    {"prime_vertical_radius", {6.3e6, 6.4e6}},
    {"ellipsoid_index", {-2, 30}},
    {"value", {-1e3, 1e3}},
    {"divisor", {-10, 10}},
    {"a1", {6.377e6, 6.379e6}},
    {"a2", {6.377e6, 6.379e6}},
    {"e2_1", {0.0066, 0.0068}},
    {"e2_2", {0.0066, 0.0068}},
    {"f1", {0.0033, 0.0034}},
    {"f2", {0.0033, 0.0034}},
    {"dx", {-200, 200}},
    {"dy", {-200, 200}},
    {"dz", {-200, 200}},
    {"wx", {-2, 2}},
    {"wy", {-2, 2}},
    {"wz", {-2, 2}},
    {"m", {-1e-6, 1e-6}},
};

std::vector<Range> ranges_of(const char *export_name, const std::string &inputs) {
    std::vector<Range> out;
    std::istringstream names(inputs);
    std::string name;
    while (names >> name) {
        const NamedRange *found = nullptr;
        for (const NamedRange &r : ranges)
            if (name == r.name) found = &r;
        if (!found) throw std::runtime_error(std::string("no range for the argument ") + name + " of " + export_name);
        out.push_back(found->range);
    }
    return out;
}

std::uint64_t bits(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// Calls an export of any signature n times (once if it takes no input),
// appending the bits of its returned value and of what it writes through
// its pointer arguments.
template <class Signature>
struct Caller;

template <class R, class... A>
struct Caller<R(A...) noexcept> {
    template <class P>
    static P take(Draw &d, const std::vector<Range> &r, std::size_t &next, F *slots, std::size_t &slot) {
        if constexpr (std::is_same_v<P, F>)
            return d.value(r.at(next++));
        else if constexpr (std::is_same_v<P, std::int32_t>)
            return d.index(r.at(next++));
        else
            return &slots[slot++];
    }

    static void run(void *f, Draw &d, std::size_t n, const std::vector<Range> &r, Results &out) {
        const auto fn = reinterpret_cast<R (*)(A...)>(f);
        if (r.empty()) n = 1;
        for (std::size_t i = 0; i < n; ++i) {
            F slots[sizeof...(A) + 1] = {};
            [[maybe_unused]] std::size_t next = 0, slot = 0;  // unused by exports without arguments
            // A braced list evaluates left to right: arguments are drawn in order.
            std::tuple<A...> args{take<A>(d, r, next, slots, slot)...};
            if constexpr (std::is_void_v<R>)
                std::apply(fn, args);
            else
                out.push_back(bits(std::apply(fn, args)));
            for (std::size_t k = 0; k < slot; ++k) out.push_back(bits(slots[k]));
        }
    }
};

struct Export {
    const char *name;
    std::vector<Range> ranges;
    void (*run)(void *, Draw &, std::size_t, const std::vector<Range> &, Results &);
};

std::vector<Export> exports() {
    return {
#define ORVAND_EXPORT_ROW(NAME, LINUX, WINDOWS, FAMILY, RESULT, TYPES, INPUTS, INPUT_UNITS, RESULT_UNITS) \
  {LINUX, ranges_of(LINUX, INPUTS), &Caller<RESULT TYPES noexcept>::run},
#include "orvand_exports.inc"
#undef ORVAND_EXPORT_ROW
    };
}

}  // namespace

int main(int argc, char **argv) try {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s OLD.so NEW.so [calls per export]\n", argv[0]);
        return 2;
    }
    const Library old_lib(argv[1]), new_lib(argv[2]);
    const std::size_t calls = argc == 4 ? std::stoul(argv[3]) : 100000;
    std::size_t compared = 0, differing_exports = 0, nan_bit_exports = 0;
    std::uint64_t seed = 1;
    for (const Export &e : exports()) {
        const std::string name = e.name;
        Results a, b;
        Draw da(seed), db(seed);
        ++seed;
        e.run(old_lib.symbol(name), da, calls, e.ranges, a);
        e.run(new_lib.symbol(name), db, calls, e.ranges, b);
        std::size_t differ = 0, nan_bits = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i]) continue;
            if (is_nan(a[i]) && is_nan(b[i]))
                ++nan_bits;
            else
                ++differ;
        }
        compared += a.size();
        if (differ) {
            ++differing_exports;
            std::printf("%-45s %zu of %zu results differ\n", name.c_str(), differ, a.size());
        }
        if (nan_bits) {
            ++nan_bit_exports;
            std::printf("%-45s %zu of %zu NaN results differ in sign or payload only\n", name.c_str(), nan_bits,
                        a.size());
        }
    }
    std::printf("%zu results compared, %zu exports differ, %zu exports give NaNs of other bits\n", compared,
                differing_exports, nan_bit_exports);
    return differing_exports ? 1 : 0;
} catch (const std::exception &e) {
    std::fprintf(stderr, "orvand_compare_builds: %s\n", e.what());
    return 2;
}
