// Geoid and quasigeoid grids in the text format of the International Service
// for the Geoid (ISG), read by orvand itself, strictly.
//
// The file: free text, then a header between a line beginning
// "begin_of_head" and one beginning "end_of_head", one "key = value" (or
// "key : value") per line; then the grid, nrows rows from north to south,
// each of ncols values from west to east, separated by blanks (a row may
// run over several lines). The header must give lat min, lat max, lon min,
// lon max, delta lat, delta lon (decimal degrees), nrows, ncols and nodata;
// the nodes lie at lat min + i * delta lat, lon min + j * delta lon, so that
// nrows = (lat max - lat min) / delta lat + 1 and likewise ncols. Where the
// header says so, the coordinates must be geodetic in degrees, the ordering
// N-to-S, W-to-E, the units metres, the format a grid; a "data type" of
// geoid or quasi-geoid is kept as the model's kind. Other keys are read and
// left alone. A value equal to nodata marks a node without data.
//
// A header that lacks a key, repeats one, gives a value that is not a number
// or disagrees with itself, a grid with fewer or more values than
// nrows x ncols, or a value that is not a number is an error (ModelError)
// naming the file and the line.
#pragma once

#include "heights/geoid_model.h"

#include <istream>
#include <memory>
#include <string>

namespace orvand::heights {

std::unique_ptr<GeoidModel> open_isg_model(const std::string &path, Interpolation interpolation);

// The same from a stream; `source` names it in messages.
std::unique_ptr<GeoidModel> read_isg_model(std::istream &in, const std::string &source,
                                           Interpolation interpolation);

}  // namespace orvand::heights
