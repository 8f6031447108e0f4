// Published control values (tests/data/control_points.txt): reading the
// file and carrying out its computations through the library's exports.
#pragma once

#include "orvand.h"

#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace orvand::cross {

struct ControlPoint {
    int line = 0;
    std::string computation;       // an export's Linux name, or coordinate_frame_rotation
    std::vector<double> inputs;    // angles in decimal degrees
    std::vector<double> expected;  // NaN where the file says '*'
    double tolerance = 0;          // in the unit of the results: metres or degrees
    std::string unit;              // as written: m, deg or arcsec
    std::string source;
};

// The control points of a file; on a malformed line, nothing and *error
// names the line.
std::vector<ControlPoint> read_control_points(std::istream &in, std::string *error);

// Calls the export of that Linux name with the inputs and appends its
// results (returned value first, then what it writes through pointers);
// false when there is no such export.
using CallExport =
    std::function<bool(const std::string &linux_name, const std::vector<double> &inputs, std::vector<FLOAT> &results)>;

// The results of a control point's computation; on failure (an unknown
// export, a wrong number of inputs) nothing and *error says why.
std::vector<FLOAT> compute(const ControlPoint &point, const CallExport &call, std::string *error);

// Empty when every result lies within the tolerance of the expected value;
// otherwise what differs, by how much.
std::string compare(const ControlPoint &point, const std::vector<FLOAT> &results);

}  // namespace orvand::cross
