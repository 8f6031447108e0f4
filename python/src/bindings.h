// The parts of the extension module kept in their own files.
#pragma once

#include <pybind11/pybind11.h>

#include "orvand/internal.h"

#include <cstdint>

namespace orvand::python {

// A row of the ellipsoid table, or GSK-2011's own (row_gsk2011, which
// orvand.find_ellipsoid("gsk2011") gives); ValueError for any other
// (module.cpp).
int ellipsoid_row_checked(std::int32_t row);

// Systems, ellipsoids, paths and conversions of the catalogue (catalogue.cpp).
void bind_catalogue(pybind11::module_ &m);

// The library's C functions, vectorised (exports.cpp).
void bind_exports(pybind11::module_ &c);

// Angles written as text, read by the tool's reader (angles.cpp).
void bind_angles(pybind11::module_ &m);

// Karney's geodesics: inverse, direct, waypoints, polygon areas (geodesics.cpp).
void bind_geodesics(pybind11::module_ &m);

}  // namespace orvand::python
