// Reference vectors: every export called by name with the inputs of the
// export table, against the binary64 results the x86-64 build recorded.
//
//   orvand_vectors generate FILE        (binary64 build) writes the vectors
//   orvand_vectors check FILE [--report] reproduces them and prints
//                                       "N passed, N failed"
//   orvand_vectors control FILE [--report]
//                                       computes the published control values
//                                       of FILE (tests/data/control_points.txt)
//                                       and checks them within their stated
//                                       tolerances; --report prints every
//                                       difference
//
// A binary64 target must reproduce every result bit for bit. An x87
// extended-precision target (32-bit x86, FLOAT = long double) computes every
// step with 11 more bits, so its results differ from the binary64 ones by
// the binary64 rounding errors; they must agree within the tolerance stated
// for the result's family and unit below. --report prints the largest
// difference seen per family and unit.
//
// NaN results match any NaN: IEEE 754 leaves the sign and payload of a NaN
// made by an invalid operation to the processor (x86 makes a negative one,
// ARM a positive one), so those bits carry no meaning.

#include "orvand.h"
#include "tests/cross/control_points.h"
#include "tests/cross/export_spellings.h"
#include "tests/cross/export_table.h"
#include "tests/cross/library.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace orvand::cross {
namespace {

constexpr bool binary64 = std::numeric_limits<FLOAT>::digits == std::numeric_limits<double>::digits;

#if defined(__i386__) || defined(_M_IX86)
// The ABI the interface promises on 32-bit x86: the x87 80-bit type (64-bit
// significand) in a 12-byte argument slot.
static_assert(std::numeric_limits<FLOAT>::digits == 64 && sizeof(FLOAT) == 12);
#endif

// The name of an export on this platform.
const char *platform_name(const Spellings &s) {
#if defined(_WIN32)
    return s.windows_name;
#else
    return s.linux_name;
#endif
}

// How far an extended-precision result may lie from the binary64 reference,
// per family and unit of the result, and why.
struct Tolerance {
    Family family;
    char unit;
    double limit;
    const char *reason;
};

// A binary64 result carries its own rounding errors, the extended one
// hardly any: for the closed formulas the difference is those errors (a few
// binary64 ulps, more where the formula cancels), and the tolerance is a
// round number 10 to 1000 times the largest difference measured
// (docs/testing.md, table of tolerances).
// The iterations may settle a pass apart in the two precisions; their
// tolerance is what their stop test lets a result move.
const Tolerance tolerances[] = {
    {Family::ellipsoid, '1', 1e-17, "e2 = 2f - f*f rounds once or twice; a binary64 ulp of e2 is 8.7e-19"},
    {Family::ellipsoid, 'm', 1e-8, "N is a quotient and a square root; a binary64 ulp of 6.4e6 m is 9.3e-10 m"},
    {Family::angles, 'd', 0, "whole degrees are a truncation, exact in both"},
    {Family::angles, '\'', 0, "whole minutes are a truncation, exact in both"},
    {Family::angles, '"', 1e-9, "the seconds keep the rounding of the degrees: an ulp of 180 degrees is 1e-10 seconds"},
    {Family::angles, '1', 1e-12, "the remainder is one product and one difference of the operands"},
    {Family::spherical, 'm', 1e-7, "haversine and arctangent forms round a few times on 6.4e6 m"},
    {Family::spherical, 'd', 1e-7, "the bearing of a short line is a ratio of differences of close sines and cosines"},
    {Family::ellipsoidal_distance, 'm', 1e-7, "the haversine central angle times Euler's radius"},
    {Family::gauss_kruger_forward, 'm', 1e-7, "series on eastings up to 3e7 m, whose binary64 ulp is 3.7e-9 m"},
    {Family::gauss_kruger_forward, 'r', 1e-14, "a difference of two products with pi/180"},
    {Family::gauss_kruger_inverse, 'd', 1e-12, "series in the footpoint latitude and the reduced easting"},
    {Family::datums, 'd', 1e-12, "differential formulas: small corrections added to the point"},
    {Family::datums, 'm', 1e-10, "the height correction is a few metres, computed from small terms"},
    {Family::geocentric_forward, 'm', 1e-7, "(N + H) cos B cos L on 6.4e6 m"},
    {Family::geocentric_inverse, 'r', 5e-10, "the latitude iteration stops within 1e-4 seconds (4.85e-10 rad)"},
    {Family::geocentric_inverse, 'd', 3e-8, "the latitude iteration stops within 1e-4 seconds (2.8e-8 degrees)"},
    {Family::geocentric_inverse, 'm', 1e-4, "a latitude off by the stop test moves the height by about 1e-5 m"},
    {Family::vincenty_inverse, 'm', 1e-5, "the lambda iteration stops at 1e-12 rad, 6.4e-6 m on the ellipsoid"},
    {Family::vincenty_inverse, 'd', 1e-7, "as for the distance, and short lines make the azimuths ill-conditioned"},
    {Family::vincenty_direct, 'd', 1e-10, "the sigma iteration stops at 1e-10 rad and contracts by B/4 < 0.002"},
};

const Tolerance *tolerance_for(Family family, char unit) {
    for (const Tolerance &t : tolerances)
        if (t.family == family && t.unit == unit) return &t;
    return nullptr;
}

// ---------------------------------------------------------------------------
// The file: one line a call,
//   name input... -> result... # the same in decimal
// with each FLOAT as the 16 hex digits of its binary64 bit pattern and each
// 32-bit integer in decimal.

std::string hex_bits(double value) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
    return buf;
}

std::string decimal(double value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string integer_text(double value) { return std::to_string(static_cast<long long>(value)); }

std::string encode(double value, char kind) { return kind == 'I' ? integer_text(value) : hex_bits(value); }
std::string readable(double value, char kind) { return kind == 'I' ? integer_text(value) : decimal(value); }

bool decode(const std::string &token, char kind, double &value) {
    const char *first = token.data(), *last = token.data() + token.size();
    if (kind == 'I') {
        long long v = 0;
        const auto res = std::from_chars(first, last, v);
        if (res.ec != std::errc() || res.ptr != last) return false;
        value = static_cast<double>(v);
        return true;
    }
    std::uint64_t bits = 0;
    const auto res = std::from_chars(first, last, bits, 16);
    if (res.ec != std::errc() || res.ptr != last || token.size() != 16) return false;
    value = std::bit_cast<double>(bits);
    return true;
}

std::string call_text(const std::string &name, const std::vector<double> &inputs, const std::string &kinds) {
    std::string text = name + "(";
    for (std::size_t i = 0; i < inputs.size(); ++i) text += (i ? ", " : "") + readable(inputs[i], kinds[i]);
    return text + ")";
}

// ---------------------------------------------------------------------------

struct Bound {
    const ExportRow *row;
    GenericFunction function;
};

class Checker {
public:
    explicit Checker(Library &library) : library_(library) {}

    // The exports expected of this build, found in the table and bound by
    // name; on Windows the DLL's export table holds exactly their names.
    std::map<std::string, Bound> bind_all() {
        std::map<std::string, const ExportRow *> rows;
        for (const ExportRow &row : export_table()) rows[row.name] = &row;
        std::set<std::string> expected;
        std::map<std::string, Bound> bound;
        for (const Spellings &s : export_spellings) {
            const std::string name = platform_name(s);
            expected.insert(name);
            const auto row = rows.find(name);
            if (row == rows.end()) {
                fail("the export table has no row for " + name);
                continue;
            }
            if (!consistent(*row->second)) continue;
            const GenericFunction function = library_.bind(name.c_str());
            if (function == nullptr) {
                fail(name + " does not bind by name");
                continue;
            }
            pass();
            bound[s.linux_name] = Bound{row->second, function};
        }
        for (const ExportRow &row : export_table())
            if (!expected.count(row.name)) fail("the export table's " + row.name + " is not an expected export");
#if defined(_WIN32)
        check_export_table(expected);
#endif
        return bound;
    }

    // A row of the table gives a unit for each result and, in every case,
    // an input for each argument.
    bool consistent(const ExportRow &row) {
        if (row.cases == nullptr) {
            fail("the export table has no input set for the arguments of " + row.name);
            return false;
        }
        if (row.units.size() != row.results.size()) {
            fail("the export table gives " + row.name + " " + std::to_string(row.units.size()) + " units for " +
                 std::to_string(row.results.size()) + " results");
            return false;
        }
        for (const std::vector<double> &inputs : *row.cases)
            if (inputs.size() != row.inputs.size()) {
                fail("the export table calls " + row.name + " with " + std::to_string(inputs.size()) +
                     " inputs; it takes " + std::to_string(row.inputs.size()));
                return false;
            }
        return true;
    }

    void check_export_table(const std::set<std::string> &expected) {
        const std::vector<std::string> listed = library_.export_table();
        const std::set<std::string> names(listed.begin(), listed.end());
        bool exact = names.size() == listed.size() && names == expected;
        for (const std::string &name : expected)
            if (!names.count(name)) std::cout << "FAIL the DLL's export table lacks " << name << "\n";
        for (const std::string &name : names)
            if (!expected.count(name))
                std::cout << "FAIL the DLL's export table has an unexpected \"" << name << "\"\n";
        if (names.size() != listed.size()) std::cout << "FAIL the DLL's export table lists a name twice\n";
        exact ? pass()
              : fail("the DLL's export table (" + std::to_string(listed.size()) + " names) is not the " +
                     std::to_string(expected.size()) + " expected names");
    }

#if defined(__i386__)
    // The figures of an extended build mean x87 arithmetic with a 64-bit
    // significand: the precision control of this process (bits 8-9 of the
    // control word, 3 = 64 bits) must say so. Linux and MinGW programs start
    // so; a process that lowers it to 53 bits makes the library compute with
    // binary64 significands.
    void check_x87_precision() {
        unsigned short control = 0;
        __asm__ volatile("fnstcw %0" : "=m"(control));
        ((control >> 8) & 3) == 3 ? pass() : fail("the x87 precision control is not 64 bits");
    }
#endif

    void generate(std::ostream &out) {
        const std::map<std::string, Bound> bound = bind_all();
        out << "# orvand reference vectors: inputs and binary64 results of every export.\n"
               "# Written by the x86-64 Linux build: cmake --build build --target reference_vectors\n"
               "# Checked on every target by: orvand_vectors check <this file>\n"
               "# A line: export (Linux name), inputs, '->', results; a FLOAT as the 16 hex\n"
               "# digits of its binary64 bits, a 32-bit integer in decimal; after '#' the\n"
               "# same values in decimal, for reading.\n";
        for (const ExportRow &row : export_table()) {
            const Spellings *s = spellings_of(row.name);
            if (s == nullptr || !bound.count(s->linux_name)) continue;
            const GenericFunction function = bound.at(s->linux_name).function;
            for (const std::vector<double> &inputs : *row.cases) {
                std::vector<FLOAT> results;
                row.call(function, inputs, results);
                // Appended piece by piece: GCC 12 at -O3 warns falsely on
                // " " + encode(...) (-Wrestrict inside std::string's
                // _M_replace, GCC bug 105329).
                std::string exact = s->linux_name, shown;
                for (std::size_t i = 0; i < inputs.size(); ++i) {
                    exact.append(" ").append(encode(inputs[i], row.inputs[i]));
                    shown.append(i ? " " : "").append(readable(inputs[i], row.inputs[i]));
                }
                exact += " ->";
                shown += inputs.empty() ? "->" : " ->";
                for (std::size_t i = 0; i < results.size(); ++i) {
                    exact.append(" ").append(encode(static_cast<double>(results[i]), row.results[i]));
                    shown.append(" ").append(readable(static_cast<double>(results[i]), row.results[i]));
                }
                out << exact << " # " << shown << "\n";
            }
        }
    }

    void check(std::istream &in, bool report) {
        const std::map<std::string, Bound> bound = bind_all();
#if defined(__i386__)
        check_x87_precision();
#endif
        std::set<std::string> covered;
        std::string line;
        int line_number = 0;
        while (std::getline(in, line)) {
            ++line_number;
            if (line.empty() || line[0] == '#') continue;
            check_line(line, line_number, bound, covered);
        }
        for (const auto &[name, b] : bound)
            covered.count(name) ? pass() : fail("no reference vectors for " + name + ": regenerate the file");
        if (report) print_report();
    }

    // The published control values: each computed through the bound
    // exports and compared with its stated tolerance.
    void control(std::istream &in, bool report) {
        const std::map<std::string, Bound> bound = bind_all();
        std::string error;
        const std::vector<ControlPoint> points = read_control_points(in, &error);
        if (!error.empty()) return fail(error);
        if (points.empty()) return fail("no control points");
        const CallExport call = [&bound](const std::string &name, const std::vector<double> &inputs,
                                         std::vector<FLOAT> &results) {
            const auto b = bound.find(name);
            if (b == bound.end() || b->second.row->inputs.size() != inputs.size()) return false;
            b->second.row->call(b->second.function, inputs, results);
            return true;
        };
        for (const ControlPoint &p : points) {
            std::string why;
            const std::vector<FLOAT> results = compute(p, call, &why);
            if (why.empty()) why = orvand::cross::compare(p, results);
            const std::string where = "line " + std::to_string(p.line) + ", " + p.computation + " (" + p.source + ")";
            if (report && results.size() >= p.expected.size()) {
                std::cout << where << ":";
                for (std::size_t i = 0; i < p.expected.size(); ++i) {
                    const double d = static_cast<double>(results[i]) - p.expected[i];
                    std::cout << " " << decimal(p.unit == "arcsec" ? d * 3600 : d);
                }
                std::cout << " " << p.unit << "\n";
            }
            why.empty() ? pass() : fail(where + ": " + why);
        }
    }

    int passed() const { return passed_; }
    int failed() const { return failed_; }

private:
    static const Spellings *spellings_of(const std::string &name) {
        for (const Spellings &s : export_spellings)
            if (name == platform_name(s)) return &s;
        return nullptr;
    }

    void pass() { ++passed_; }
    void fail(const std::string &why) {
        ++failed_;
        std::cout << "FAIL " << why << "\n";
    }

    void check_line(const std::string &line, int line_number, const std::map<std::string, Bound> &bound,
                    std::set<std::string> &covered) {
        const std::string where = "line " + std::to_string(line_number) + ": ";
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string name, token;
        fields >> name;
        const auto b = bound.find(name);
        if (b == bound.end()) return fail(where + name + " is not an export of this build");
        const ExportRow &row = *b->second.row;
        std::vector<double> inputs, reference;
        for (char kind : row.inputs) {
            double v = 0;
            if (!(fields >> token) || !decode(token, kind, v)) return fail(where + "unreadable inputs of " + name);
            inputs.push_back(v);
        }
        if (!(fields >> token) || token != "->") return fail(where + "expected '->' after the inputs of " + name);
        for (char kind : row.results) {
            double v = 0;
            if (!(fields >> token) || !decode(token, kind, v)) return fail(where + "unreadable results of " + name);
            reference.push_back(v);
        }
        if (fields >> token) return fail(where + "more results than " + name + " has");
        covered.insert(name);

        std::vector<FLOAT> results;
        row.call(b->second.function, inputs, results);
        bool ok = true;
        for (std::size_t i = 0; i < results.size(); ++i) {
            const std::string why = compare(row, row.units[i], results[i], reference[i], inputs);
            if (!why.empty()) {
                ok = false;
                std::cout << "FAIL " << where << call_text(name, inputs, row.inputs) << " result " << i + 1 << ": "
                          << why << "\n";
            }
        }
        ok ? pass() : void(++failed_);
    }

    // Empty when the result agrees with the reference; else why not.
    std::string compare(const ExportRow &row, char unit, FLOAT result, double reference,
                        const std::vector<double> &inputs) {
        const std::string seen = "got " + readable(static_cast<double>(result), 'F') + " (" +
                                 hex_bits(static_cast<double>(result)) + "), reference " + readable(reference, 'F') +
                                 " (" + hex_bits(reference) + ")";
        if (std::isnan(reference)) return std::isnan(result) ? "" : seen;
        if (binary64 || unit == 'z')
            return std::bit_cast<std::uint64_t>(static_cast<double>(result)) == std::bit_cast<std::uint64_t>(reference)
                       ? ""
                       : seen;
        if (std::isinf(reference) || std::isnan(result)) return result == reference ? "" : seen;
        const double difference = static_cast<double>(std::fabs(result - static_cast<FLOAT>(reference)));
        Worst &worst = worst_[{row.family, unit}];
        ++worst.results;
        if (difference > worst.difference) {
            worst.difference = difference;
            worst.call = call_text(row.name, inputs, row.inputs);
        }
        const Tolerance *t = tolerance_for(row.family, unit);
        if (t == nullptr) return seen + ": no tolerance stated for " + family_name(row.family) + " in unit " + unit;
        return difference <= t->limit ? ""
                                      : seen + ", difference " + decimal(difference) + " above " + decimal(t->limit);
    }

    void print_report() const {
        if (binary64) {
            std::cout << "report: binary64 build, every result compared bit for bit\n";
            return;
        }
        std::cout << "report: largest difference from the binary64 reference, per family and unit\n";
        for (const auto &[key, worst] : worst_) {
            const Tolerance *t = tolerance_for(key.first, key.second);
            std::cout << "  " << family_name(key.first) << " [" << key.second << "]: " << worst.results
                      << " results, largest difference " << decimal(worst.difference) << " (" << worst.call
                      << "); tolerance " << (t ? decimal(t->limit) + ": " + t->reason : std::string("none")) << "\n";
        }
    }

    struct Worst {
        double difference = 0;  // in the unit of the results
        std::string call;       // the call with the largest difference
        int results = 0;
    };

    Library &library_;
    int passed_ = 0;
    int failed_ = 0;
    std::map<std::pair<Family, char>, Worst> worst_;
};

int usage() {
    std::cerr << "usage: orvand_vectors generate FILE | orvand_vectors check FILE [--report] |\n"
                 "       orvand_vectors control FILE [--report]\n";
    return 2;
}

}  // namespace
}  // namespace orvand::cross

int main(int argc, char **argv) {
    using namespace orvand::cross;
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    const bool report = argc > 3 && std::string(argv[3]) == "--report";
    Library library(LIBNAME);
    if (!library.loaded()) {
        std::cout << "FAIL " << library.error() << "\n0 passed, 1 failed\n";
        return 1;
    }
    Checker checker(library);
    if (mode == "generate") {
        if (!binary64) {
            std::cerr << "reference vectors come from a binary64 build (x86-64)\n";
            return 2;
        }
        std::ofstream out(argv[2], std::ios::binary);
        checker.generate(out);
        if (!out) {
            std::cerr << "cannot write " << argv[2] << "\n";
            return 1;
        }
    } else if (mode == "check" || mode == "control") {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::cout << "FAIL cannot read " << argv[2] << "\n0 passed, 1 failed\n";
            return 1;
        }
        mode == "check" ? checker.check(in, report) : checker.control(in, report);
    } else {
        return usage();
    }
    std::cout << checker.passed() << " passed, " << checker.failed() << " failed\n";
    return checker.failed() == 0 ? 0 : 1;
}
