// The arrays the extension module's functions take and give. The package's
// Python layer broadcasts the arguments, checks their types and hands over
// one-dimensional arrays (strided views are read and written in place):
// each input holds either one value (a scalar, or a broadcast dimension of
// one, read for every point) or one value per point; each result is written
// into an array of one value per point that the Python layer gives (new
// ones, or the caller's own through out= or inplace=), or skipped where it
// gives None.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "catalogue/checks.h"
#include "python/src/threads.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

namespace orvand::python {

using catalogue::Verdict, catalogue::whole_answer;

namespace py = pybind11;

template <typename T>
using Input = py::array_t<T, py::array::forcecast>;
using Reals = Input<double>;
using Ints = Input<std::int32_t>;

// The number of points of a call: the size of the inputs that hold more than
// one value, which must all agree.
template <typename Sizes>
std::size_t point_count(const Sizes &sizes) {
    py::ssize_t n = 1;
    for (py::ssize_t size : sizes) {
        if (size == 1) continue;
        if (n != 1 && size != n)
            throw py::value_error("inputs of " + std::to_string(n) + " and " + std::to_string(size) +
                                  " values: each must hold one value or one per point");
        n = size;
    }
    for (py::ssize_t size : sizes)
        if (size == 0) return 0;
    return static_cast<std::size_t>(n);
}

inline std::size_t point_count(std::initializer_list<py::ssize_t> sizes) {
    return point_count<std::initializer_list<py::ssize_t>>(sizes);
}

// The step between the values of a one-dimensional array, in values.
inline std::ptrdiff_t step_of(const py::array &a, std::size_t item) {
    if (a.ndim() != 1) throw py::value_error("one-dimensional arrays expected");
    const py::ssize_t stride = a.strides(0);
    if (stride % static_cast<py::ssize_t>(item) != 0)
        throw py::value_error("an array whose values are not aligned to their size");
    return a.size() == 1 ? 0 : static_cast<std::ptrdiff_t>(stride / static_cast<py::ssize_t>(item));
}

// Read access to an input: its value for point i (the one value of a
// single-valued input for every point). A plain copyable view, so that
// each thread holds its own.
template <typename T>
class Column {
public:
    explicit Column(const Input<T> &a) : data_(a.data()), step_(step_of(a, sizeof(T))) {}
    T operator[](std::size_t i) const noexcept { return data_[static_cast<std::ptrdiff_t>(i) * step_]; }

private:
    const T *data_;
    std::ptrdiff_t step_;
};

// Write access to the N results of a call: float64 arrays of n values each,
// or none for a result not wanted. Copyable, like Column.
template <std::size_t N>
class Sinks {
public:
    Sinks(const py::tuple &arrays, std::size_t n) {
        if (arrays.size() != N) throw py::value_error(std::to_string(N) + " result arrays expected");
        for (std::size_t k = 0; k < N; ++k) {
            if (arrays[k].is_none()) continue;
            auto a = py::reinterpret_borrow<py::array>(arrays[k]);
            if (!py::isinstance<py::array_t<double>>(a) || !a.writeable() ||
                static_cast<std::size_t>(a.size()) != n)
                throw py::value_error("a result array must be writable float64 with one value per point");
            data_[k] = static_cast<double *>(a.mutable_data());
            step_[k] = n == 1 ? 0 : step_of(a, sizeof(double));
        }
    }
    void put(std::size_t k, std::size_t i, double v) const noexcept {
        if (data_[k]) data_[k][static_cast<std::ptrdiff_t>(i) * step_[k]] = v;
    }

private:
    std::array<double *, N> data_{};
    std::array<std::ptrdiff_t, N> step_{};
};

// A point refused before it is computed: NaN in every result.
template <std::size_t N>
int refuse(const Sinks<N> &out, std::size_t i, Verdict why) noexcept {
    for (std::size_t k = 0; k < N; ++k) out.put(k, i, std::numeric_limits<double>::quiet_NaN());
    return static_cast<int>(why);
}

// A computed answer, whole or NaN in every result.
template <std::size_t N>
int give(const Sinks<N> &out, std::size_t i, std::array<double, N> r) noexcept {
    const Verdict why = whole_answer(r.data(), N);
    for (std::size_t k = 0; k < N; ++k) out.put(k, i, r[k]);
    return static_cast<int>(why);
}

// N new float64 arrays of n values each, as the results of a call that
// makes its own (their count is not the inputs').
template <std::size_t N>
py::tuple new_results(std::size_t n) {
    py::tuple arrays(N);
    for (std::size_t k = 0; k < N; ++k) arrays[k] = py::array_t<double>(static_cast<py::ssize_t>(n));
    return arrays;
}

// The verdict of a call as the Python layer takes it: the first point
// without a whole answer and the code of why (orvand::Verdict), or -1, 0.
inline py::tuple verdict(const Failure &f) {
    return py::make_tuple(f ? static_cast<py::ssize_t>(f.index) : py::ssize_t{-1}, f.why);
}

// The number of threads for a call of many points: set_thread_count's, or
// the package's default for the calling thread (orvand/_threads.py: one in
// a Dask task, else what OMP_NUM_THREADS, the CPU affinity and a Dask
// worker's share of the cores allow). Needs the interpreter lock.
std::size_t threads_for_call();

// Runs point(i) for every point, with the interpreter lock released (point
// must not touch Python objects) and on several threads for many points.
// point is copied for each thread: it must hold what it reads by value.
template <typename Point>
Failure compute(std::size_t n, const Point &point) {
    const std::size_t threads = n >= 2 * min_points_per_thread ? threads_for_call() : 1;
    py::gil_scoped_release unlocked;
    return for_points(n, threads, point);
}

}  // namespace orvand::python
