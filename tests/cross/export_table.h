// The table that drives the reference vectors: every export of the list of
// exports (orvand/exports.txt) with its signature (the header's declaration
// of it), its family, the units of its results and the inputs it is called
// with, chosen by the names of its arguments. Generator and checker read
// only this table.
#pragma once

#include "orvand.h"
#include "tests/cross/library.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvand::cross {

// Families, for the tolerances of the extended-precision targets.
enum class Family {
    ellipsoid,
    angles,
    spherical,
    ellipsoidal_distance,
    gauss_kruger_forward,
    gauss_kruger_inverse,
    datums,
    geocentric_forward,
    geocentric_inverse,
    vincenty_inverse,
    vincenty_direct,
};
const char *family_name(Family family);

// Calls a bound export with binary64 inputs (integers held exactly) and
// appends its results: the returned value first, then what it wrote through
// its pointer arguments.
using Caller = void (*)(GenericFunction function, std::span<const double> inputs, std::vector<FLOAT> &results);

struct ExportRow {
    std::string name;  // this platform's spelling
    Caller call;
    std::string inputs;   // one letter per input: F a FLOAT, I a 32-bit integer
    std::string results;  // one letter per result, as for inputs
    Family family;
    // The unit of each result: m metres, d degrees, r radians, ' minutes and
    // " seconds of arc, 1 a pure number, z a zone number.
    std::string units;
    const std::vector<std::vector<double>> *cases;  // input rows; nullptr when none are given
};

// All 103 exports, in the order of the header.
const std::vector<ExportRow> &export_table();

}  // namespace orvand::cross
