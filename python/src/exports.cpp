// orvand.c: every C function of the library, vectorised. Each is bound from
// its row of the list of exports (orvand_exports.inc, made by CMake from
// orvand/exports.txt) through one template over its declared type, so the
// call made for each point is the C call itself: the same function, the same
// arguments, bit for bit the same results.
#include "python/src/arrays.h"
#include "python/src/bindings.h"

#include "orvand.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvand::python {
namespace {

// A C function of type R(P...) over arrays: the parameters passed by value
// are the inputs (FLOAT as float64, int32_t as int32 arrays), the returned
// value and then the FLOAT * parameters are the results.
template <typename Function>
struct Vectorised;

template <typename R, typename... P>
struct Vectorised<R(P...) noexcept> {
    static constexpr std::size_t params = sizeof...(P);
    static constexpr std::array<bool, params> is_result{std::is_pointer_v<P>...};
    static constexpr std::array<bool, params> is_index{std::is_same_v<P, std::int32_t>...};
    static constexpr std::size_t returns = std::is_void_v<R> ? 0 : 1;

    // For each parameter, its place among the inputs, or among the results
    // (after the returned value).
    static constexpr std::array<std::size_t, params> slots() {
        std::array<std::size_t, params> places{};
        std::size_t next_input = 0, next_result = returns;
        for (std::size_t p = 0; p < params; ++p) places[p] = is_result[p] ? next_result++ : next_input++;
        return places;
    }
    static constexpr std::array<std::size_t, params> slot = slots();
    static constexpr std::size_t inputs = [] {
        std::size_t n = 0;
        for (bool r : is_result) n += r ? 0 : 1;
        return n;
    }();
    static constexpr std::size_t results = returns + (params - inputs);

    // Each parameter: "F" a FLOAT, "I" an int32_t, "R" a FLOAT * result.
    static std::string param_kinds() {
        std::string kinds;
        for (std::size_t p = 0; p < params; ++p) kinds += is_result[p] ? 'R' : (is_index[p] ? 'I' : 'F');
        return kinds;
    }
    // "F" for a FLOAT input, "I" for an int32_t one.
    static std::string input_kinds() {
        std::string kinds;
        for (std::size_t p = 0; p < params; ++p)
            if (!is_result[p]) kinds += is_index[p] ? 'I' : 'F';
        return kinds;
    }
    // The returned value: "F" a FLOAT, "I" an int32_t, "" nothing.
    static std::string return_kind() { return std::is_same_v<R, std::int32_t> ? "I" : (returns ? "F" : ""); }

    struct Call {
        std::array<const void *, inputs + 1> in{};  // + 1: no zero-length arrays
        std::array<std::ptrdiff_t, inputs + 1> step{};
        std::array<void *, results + 1> out{};

        template <std::size_t I>
        auto argument(std::size_t i) const noexcept {
            using T = std::tuple_element_t<I, std::tuple<P...>>;
            if constexpr (std::is_pointer_v<T>)
                return static_cast<T>(out[slot[I]]) + i;
            else
                return static_cast<const T *>(in[slot[I]])[static_cast<std::ptrdiff_t>(i) * step[slot[I]]];
        }

        template <std::size_t... I>
        void point(R (*fn)(P...) noexcept, std::size_t i, std::index_sequence<I...>) const noexcept {
            if constexpr (returns)
                static_cast<R *>(out[0])[i] = fn(argument<I>(i)...);
            else
                fn(argument<I>(i)...);
        }
    };

    static py::tuple call(R (*fn)(P...) noexcept, const py::args &args) {
        if (args.size() != inputs)
            throw py::type_error("takes " + std::to_string(inputs) + " arrays, not " + std::to_string(args.size()));
        Call call;
        std::vector<py::array> kept;  // the converted inputs, alive until the end
        std::vector<py::ssize_t> sizes;
        for (std::size_t p = 0, k = 0; p < params; ++p) {
            if (is_result[p]) continue;
            py::array a = is_index[p] ? py::array(Ints::ensure(args[k])) : py::array(Reals::ensure(args[k]));
            if (!a) throw py::type_error("argument " + std::to_string(k + 1) + " is not an array of numbers");
            call.in[k] = a.data();
            call.step[k] = step_of(a, static_cast<std::size_t>(a.itemsize()));
            sizes.push_back(a.size());
            kept.push_back(std::move(a));
            ++k;
        }
        const std::size_t n = point_count(sizes);
        py::tuple out(results);
        for (std::size_t k = 0; k < results; ++k) {
            py::array a;
            if (k == 0 && std::is_same_v<R, std::int32_t>)
                a = py::array_t<std::int32_t>(static_cast<py::ssize_t>(n));
            else
                a = py::array_t<double>(static_cast<py::ssize_t>(n));
            call.out[k] = a.mutable_data();
            out[k] = a;
        }
        compute(n, [call, fn](std::size_t i) { call.point(fn, i, std::index_sequence_for<P...>{}); });
        return out;
    }
};

static_assert(std::is_same_v<FLOAT, double>, "orvand.c passes float64 arrays as FLOAT");

template <typename Function>
void bind(py::module_ &c, py::dict &signatures, const char *name, Function *fn, const char *input_names,
          const char *input_units, const char *result_units) {
    using V = Vectorised<Function>;
    c.def(name, [fn](const py::args &args) { return V::call(fn, args); });
    signatures[name] = py::dict(py::arg("inputs") = input_names, py::arg("input_units") = input_units,
                                py::arg("input_kinds") = V::input_kinds(), py::arg("result_units") = result_units,
                                py::arg("param_kinds") = V::param_kinds(), py::arg("returns") = V::return_kind());
}

}  // namespace

void bind_exports(py::module_ &c) {
    py::dict signatures;
#define ORVAND_EXPORT_ROW(NAME, LINUX, WINDOWS, FAMILY, RESULT, TYPES, INPUTS, INPUT_UNITS, RESULT_UNITS) \
  bind(c, signatures, LINUX, &NAME, INPUTS, INPUT_UNITS, RESULT_UNITS);
#include "orvand_exports.inc"
#undef ORVAND_EXPORT_ROW
    c.attr("signatures") = signatures;
}

}  // namespace orvand::python
