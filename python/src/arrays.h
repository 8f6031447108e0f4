// The arrays the extension module's functions take and give. The package's
// Python layer broadcasts the arguments, checks their types and hands over
// contiguous one-dimensional arrays: each input holds either one value (a
// scalar, or a broadcast dimension of one, read for every point) or one value
// per point; each function returns new arrays of one value per point, which
// the Python layer gives their shape.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "threads.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace orvand::python {

namespace py = pybind11;

template <typename T>
using Input = py::array_t<T, py::array::c_style | py::array::forcecast>;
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

// Read access to an input: its value for point i (the one value of a
// single-valued input for every point).
template <typename T>
class Column {
public:
    explicit Column(const Input<T> &a) : data_(a.data()), step_(a.size() == 1 ? 0 : 1) {}
    T operator[](std::size_t i) const noexcept { return data_[i * step_]; }

private:
    const T *data_;
    std::size_t step_;
};

// N result arrays of n values each.
template <std::size_t N, typename T = double>
class Results {
public:
    explicit Results(std::size_t n) {
        for (std::size_t k = 0; k < N; ++k) {
            arrays_[k] = py::array_t<T>(static_cast<py::ssize_t>(n));
            data_[k] = arrays_[k].mutable_data();
        }
    }
    T *operator[](std::size_t k) const noexcept { return data_[k]; }
    const py::array_t<T> &array(std::size_t k) const noexcept { return arrays_[k]; }
    py::tuple tuple() const {
        py::tuple t(N);
        for (std::size_t k = 0; k < N; ++k) t[k] = arrays_[k];
        return t;
    }

private:
    std::array<py::array_t<T>, N> arrays_;
    std::array<T *, N> data_{};
};

// Runs point(i) for every point, with the interpreter lock released (point
// must not touch Python objects) and on several threads for many points.
template <typename Point>
void compute(std::size_t n, const Point &point) {
    py::gil_scoped_release unlocked;
    for_points(n, point);
}

}  // namespace orvand::python
