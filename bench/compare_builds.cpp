// orvand_compare_builds: calls every export of two builds of orvand.so on
// the same pseudo-random arguments and reports every result whose bits
// differ. The check behind any change to the library that must not change a
// result: run it with the library before and after the change.
//
//   orvand_compare_builds OLD.so NEW.so EXPORT_LIST [calls per export]
//
// EXPORT_LIST is tests/expected_exports.txt; an export whose arguments this
// program does not know, or that a build lacks, is an error.

#include <dlfcn.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using F = double;  // FLOAT of the x86-64 and ARM builds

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
        return static_cast<std::int32_t>(r.lo) + static_cast<std::int32_t>(rng_() % static_cast<std::uint64_t>(r.hi - r.lo + 1));
    }

private:
    std::mt19937_64 rng_;
};

using Results = std::vector<std::uint64_t>;

// A binary64 NaN, whatever its sign and payload (the 32-bit zone numbers
// stored here never have the exponent bits all set).
bool is_nan(std::uint64_t b) { return (b & 0x7ff0000000000000u) == 0x7ff0000000000000u && (b & 0x000fffffffffffffu) != 0; }

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// One kind of export: which names it covers and how to call one of them n
// times, appending every result's bits.
struct Kind {
    std::regex names;
    std::function<void(void *, Draw &, std::size_t, Results &)> run;
};

const Range lat{-90, 90}, lon{-400, 400}, h{-1e4, 1e5}, xyz{-8e6, 8e6}, index_range{-2, 30};

template <class... A>
auto call(void *f) {
    return reinterpret_cast<F (*)(A...)>(f);
}

std::vector<Kind> kinds() {
    std::vector<Kind> k;
    auto add = [&k](const char *pattern, std::function<void(void *, Draw &, std::size_t, Results &)> run) {
        k.push_back({std::regex(pattern), std::move(run)});
    };
    add("(ellipse|alpha|e2)_(PZ90|WGS84|SK42|SK95|GRS80)", [](void *f, Draw &, std::size_t, Results &r) {
        r.push_back(bits(call<>(f)()));
    });
    add("Ellipse_XXX|alpha_XXX|e2_xxx", [](void *f, Draw &d, std::size_t n, Results &r) {
        for (std::size_t i = 0; i < n; ++i) r.push_back(bits(call<std::int32_t>(f)(d.index({-300, 600}))));
    });
    add("N_xxx", [](void *f, Draw &d, std::size_t n, Results &r) {
        for (std::size_t i = 0; i < n; ++i) r.push_back(bits(call<std::int32_t, F>(f)(d.index(index_range), d.value({-4, 4}))));
    });
    add("N_(PZ90|WGS84|SK42|SK95|GRS80)|gauss_kruger_distance0", [](void *f, Draw &d, std::size_t n, Results &r) {
        for (std::size_t i = 0; i < n; ++i) r.push_back(bits(call<F>(f)(d.value(lon))));
    });
    add("gauss_kruger_zone", [](void *f, Draw &d, std::size_t n, Results &r) {
        for (std::size_t i = 0; i < n; ++i)
            r.push_back(static_cast<std::uint32_t>(reinterpret_cast<std::int32_t (*)(F)>(f)(d.value(lon))));
    });
    add("RemainderFloat", [](void *f, Draw &d, std::size_t n, Results &r) {
        for (std::size_t i = 0; i < n; ++i) r.push_back(bits(call<F, F>(f)(d.value({-1e3, 1e3}), d.value({-10, 10}))));
    });
    add("FloatToDegMinSec", [](void *f, Draw &d, std::size_t n, Results &r) {
        for (std::size_t i = 0; i < n; ++i) {
            F a = 0, b = 0, c = 0;
            reinterpret_cast<void (*)(F, F *, F *, F *)>(f)(d.value({-1e3, 1e3}), &a, &b, &c);
            r.push_back(bits(a)), r.push_back(bits(b)), r.push_back(bits(c));
        }
    });
    add("gauss_kruger_[xy]", [](void *f, Draw &d, std::size_t n, Results &r) {
        for (std::size_t i = 0; i < n; ++i) r.push_back(bits(call<F, F>(f)(d.value(lat), d.value(lon))));
    });
    add("gauss_kruger_(latitude|longitude)", [](void *f, Draw &d, std::size_t n, Results &r) {
        for (std::size_t i = 0; i < n; ++i) r.push_back(bits(call<F, F>(f)(d.value({-1e7, 1e7}), d.value({-2e6, 62e6}))));
    });
    add("[A-Z0-9]+_to_[A-Z0-9]+_(latitude|longitude|height)|spatial_value_[xyz]_(sk42|pz90|wgs84)",
        [](void *f, Draw &d, std::size_t n, Results &r) {
            for (std::size_t i = 0; i < n; ++i) r.push_back(bits(call<F, F, F>(f)(d.value(lat), d.value(lon), d.value(h))));
        });
    add("spatial_value_[xy]", [](void *f, Draw &d, std::size_t n, Results &r) {
        for (std::size_t i = 0; i < n; ++i)
            r.push_back(bits(call<F, F, F, F>(f)(d.value(lat), d.value(lon), d.value(h), d.value({6.3e6, 6.4e6}))));
    });
    add("spatial_value_z", [](void *f, Draw &d, std::size_t n, Results &r) {
        for (std::size_t i = 0; i < n; ++i)
            r.push_back(bits(call<F, F, F, F>(f)(d.value(lat), d.value(h), d.value({6.3e6, 6.4e6}), d.value({0, 0.01}))));
    });
    add("geodesy_from_spatial_(latitude|longitude|height)_(sk42|pz90|wgs84|PZ90|WGS84)",
        [](void *f, Draw &d, std::size_t n, Results &r) {
            for (std::size_t i = 0; i < n; ++i) r.push_back(bits(call<F, F, F>(f)(d.value(xyz), d.value(xyz), d.value(xyz))));
        });
    add("geodesy_from_spatial", [](void *f, Draw &d, std::size_t n, Results &r) {
        for (std::size_t i = 0; i < n; ++i) {
            F b = 0, l = 0, hh = 0;
            reinterpret_cast<void (*)(F, F, F, F, F, F *, F *, F *)>(f)(d.value(xyz), d.value(xyz), d.value(xyz),
                                                                        d.value({0, 0.01}), d.value({6.3e6, 6.4e6}),
                                                                        &b, &l, &hh);
            r.push_back(bits(b)), r.push_back(bits(l)), r.push_back(bits(hh));
        }
    });
    add("transform_coo", [](void *f, Draw &d, std::size_t n, Results &r) {
        using T = void (*)(F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F *, F *, F *);
        for (std::size_t i = 0; i < n; ++i) {
            const F f1 = d.value({0.0033, 0.0034}), f2 = d.value({0.0033, 0.0034});
            F b = 0, l = 0, hh = 0;
            reinterpret_cast<T>(f)(d.value({6.377e6, 6.379e6}), d.value({6.377e6, 6.379e6}), 2 * f1 - f1 * f1,
                                   2 * f2 - f2 * f2, f1, f2, d.value(lat), d.value(lon), d.value(h),
                                   d.value({-200, 200}), d.value({-200, 200}), d.value({-200, 200}), d.value({-2, 2}),
                                   d.value({-2, 2}), d.value({-2, 2}), d.value({-1e-6, 1e-6}), &b, &l, &hh);
            r.push_back(bits(b)), r.push_back(bits(l)), r.push_back(bits(hh));
        }
    });
    add("calc_distance_gaversinus(_large)?", [](void *f, Draw &d, std::size_t n, Results &r) {
        for (std::size_t i = 0; i < n; ++i)
            r.push_back(bits(call<F, F, F, F, F>(f)(d.value(lat), d.value(lon), d.value(lat), d.value(lon),
                                                    d.value({1, 1e7}))));
    });
    add("calc_distance_gaversinus(_large)?_(SK42|PZ90|WGS84|SK95)|calc_initial_bearing|geo_distance_(sk42|PZ90|WGS84|SK95)",
        [](void *f, Draw &d, std::size_t n, Results &r) {
            for (std::size_t i = 0; i < n; ++i)
                r.push_back(bits(call<F, F, F, F>(f)(d.value(lat), d.value(lon), d.value(lat), d.value(lon))));
        });
    add("calc_vincent_(distance|inial_bearing|reverse_bearing)", [](void *f, Draw &d, std::size_t n, Results &r) {
        for (std::size_t i = 0; i < n; ++i)
            r.push_back(bits(call<F, F, F, F, std::int32_t>(f)(d.value(lat), d.value(lon), d.value(lat), d.value(lon),
                                                               d.index(index_range))));
    });
    add("calc_vincent_reverse_(latitude|longitude|azimuth)", [](void *f, Draw &d, std::size_t n, Results &r) {
        for (std::size_t i = 0; i < n; ++i)
            r.push_back(bits(call<F, F, F, F, std::int32_t>(f)(d.value(lat), d.value(lon), d.value({-400, 400}),
                                                               d.value({-1e7, 4e7}), d.index(index_range))));
    });
    return k;
}

std::vector<std::string> export_names(const std::string &path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') names.push_back(line);
    return names;
}

}  // namespace

int main(int argc, char **argv) try {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s OLD.so NEW.so EXPORT_LIST [calls per export]\n", argv[0]);
        return 2;
    }
    const Library old_lib(argv[1]), new_lib(argv[2]);
    const std::size_t calls = argc == 5 ? std::stoul(argv[4]) : 100000;
    const std::vector<Kind> all = kinds();
    std::size_t compared = 0, differing_exports = 0, nan_bit_exports = 0;
    std::uint64_t seed = 1;
    for (const std::string &name : export_names(argv[3])) {
        const Kind *kind = nullptr;
        for (const Kind &k : all)
            if (std::regex_match(name, k.names)) {
                kind = &k;
                break;
            }
        if (!kind) throw std::runtime_error("no argument ranges for " + name);
        Results a, b;
        Draw da(seed), db(seed);
        ++seed;
        kind->run(old_lib.symbol(name), da, calls, a);
        kind->run(new_lib.symbol(name), db, calls, b);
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
