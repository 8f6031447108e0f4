/*
 * Reads a control-point file and runs and checks each of its points. Each line other than a blank
 * or '#' line has five fields separated by '|': the computation, its inputs, the expected results,
 * a tolerance with its unit, and the source. compute reaches the exports only through the
 * CallExport callback, and it detects failure by finding *error non-empty, so *error must be empty
 * on entry. The usual order is read_control_points, then compute for each point, then compare on
 * that point's results.
 */
#include "tests/cross/control_points.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace orvand::cross {
namespace {

// Stripping '\r' as well lets files with CRLF endings read. A string of blanks only gives "".
std::string trim(const std::string &s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool parse_number(const std::string &token, double &value) {
    const auto res = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token must be consumed, so "12m" fails, and so does an empty token.
    return res.ec == std::errc() && res.ptr == token.data() + token.size();
}

// A decimal number, or an angle d:m:s in degrees (the sign in front applies
// to the whole angle); '*' is NaN, a result not compared.
bool parse_value(std::string token, double &value) {
    if (token == "*") {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    // The sign is taken off before splitting, so that it applies to the whole angle: "-55:30:0"
    // gives -55.5, where a negative degrees field would give -54.5.
    const bool negative = !token.empty() && token[0] == '-';
    if (token.find(':') == std::string::npos) return parse_number(token, value);
    if (negative) token.erase(0, 1);
    double parts[3] = {0, 0, 0};
    std::istringstream fields(token);
    std::string part;
    int count = 0;
    while (std::getline(fields, part, ':')) {
        // Testing count == 3 first stops a fourth field from being written past the end of parts.
        if (count == 3 || !parse_number(part, parts[count])) return false;
        ++count;
    }
    if (count != 3) return false;
    // For example, "55:30:36" gives 55 + 0.5 + 0.01 = 55.51.
    value = parts[0] + parts[1] / 60 + parts[2] / 3600;
    if (negative) value = -value;
    return true;
}

bool parse_values(const std::string &field, std::vector<double> &values) {
    std::istringstream tokens(field);
    std::string token;
    // Splitting is on whitespace, so an empty field gives no values and still succeeds.
    while (tokens >> token) {
        double v = 0;
        if (!parse_value(token, v)) return false;
        values.push_back(v);
    }
    return true;
}

constexpr double pi = 3.141592653589793;

}  // namespace

std::vector<ControlPoint> read_control_points(std::istream &in, std::string *error) {
    std::vector<ControlPoint> points;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so messages name the file's own line numbers.
        ++number;
        const std::string content = trim(line);
        if (content.empty() || content[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream split(content);
        std::string field;
        while (std::getline(split, field, '|')) fields.push_back(trim(field));
        const std::string where = "line " + std::to_string(number) + ": ";
        if (fields.size() != 5) {
            *error = where + std::to_string(fields.size()) + " fields separated by '|', expected 5";
            return {};
        }
        ControlPoint p;
        p.line = number;
        p.computation = fields[0];
        p.source = fields[4];
        // Inputs may be empty, but at least one expected value is required.
        if (!parse_values(fields[1], p.inputs) || !parse_values(fields[2], p.expected) || p.expected.empty()) {
            *error = where + "unreadable inputs or expected results";
            return {};
        }
        std::istringstream tolerance(fields[3]);
        std::string amount;
        // Writing !(tolerance >= 0) also rejects NaN.
        if (!(tolerance >> amount >> p.unit) || !parse_number(amount, p.tolerance) || !(p.tolerance >= 0)) {
            *error = where + "the tolerance is not a number and a unit";
            return {};
        }
        // A tolerance in arcsec becomes degrees, so it compares with results in degrees: 0.36
        // arcsec becomes 0.0001. The unit keeps its spelling, so compare can report differences
        // back in arcsec.
        if (p.unit == "arcsec")
            p.tolerance /= 3600;
        else if (p.unit != "m" && p.unit != "deg") {
            *error = where + "unknown unit " + p.unit + " (m, deg, arcsec)";
            return {};
        }
        // The first malformed line returns an empty list, even if earlier lines were good.
        points.push_back(p);
    }
    return points;
}

std::vector<FLOAT> compute(const ControlPoint &point, const CallExport &call, std::string *error) {
    std::vector<FLOAT> results;
    // One call; its results, or nothing after setting *error.
    auto one = [&](const std::string &name, const std::vector<double> &inputs) {
        std::vector<FLOAT> out;
        if (!call(name, inputs, out))
            *error = "cannot call " + name + " with " + std::to_string(inputs.size()) + " inputs";
        return out;
    };
    if (point.computation != "coordinate_frame_rotation") {
        results = one(point.computation, point.inputs);
        return error->empty() ? results : std::vector<FLOAT>{};
    }
    if (point.inputs.size() != 12) {
        *error = "coordinate_frame_rotation takes 12 inputs";
        return {};
    }
    // Input layout: in[0] and in[1] are the source and target ellipsoid indices, in[2..4] the
    // geocentric X, Y, Z, in[5..10] the shifts and rotations, and in[11] the scale in millionths.
    const std::vector<double> &in = point.inputs;
    // The caller's side of the chain runs in binary64, as a caller holding
    // doubles would write it.
    auto value = [&](const std::string &name, const std::vector<double> &inputs, std::size_t k = 0) {
        const std::vector<FLOAT> out = one(name, inputs);
        // A call with too few outputs gives NaN, so the chain carries NaN on rather than reading
        // out of range.
        return out.size() > k ? static_cast<double>(out[k]) : std::numeric_limits<double>::quiet_NaN();
    };
    const double as = value("Ellipse_XXX", {in[0]}), fs = value("alpha_XXX", {in[0]}), e2s = value("e2_xxx", {in[0]});
    const double at = value("Ellipse_XXX", {in[1]}), ft = value("alpha_XXX", {in[1]}), e2t = value("e2_xxx", {in[1]});
    const std::vector<FLOAT> geodetic = one("geodesy_from_spatial", {in[2], in[3], in[4], e2s, as});
    if (!error->empty() || geodetic.size() != 3) return {};
    // geodesy_from_spatial's latitude and longitude are turned to degrees by 180/pi for
    // transform_coo.
    const double lat = static_cast<double>(geodetic[0]) * 180 / pi, lon = static_cast<double>(geodetic[1]) * 180 / pi;
    const std::vector<FLOAT> moved =
        one("transform_coo", {as, at, e2s, e2t, fs, ft, lat, lon, static_cast<double>(geodetic[2]), in[5], in[6], in[7],
                              in[8], in[9], in[10], in[11] * 1e-6});
    if (!error->empty() || moved.size() != 3) return {};
    const double lat2 = static_cast<double>(moved[0]), lon2 = static_cast<double>(moved[1]),
                 h2 = static_cast<double>(moved[2]);
    // N is taken on the target ellipsoid, at the moved latitude turned back to radians.
    const double n = value("N_xxx", {in[1], lat2 * pi / 180});
    results = {static_cast<FLOAT>(value("spatial_value_x", {lat2, lon2, h2, n})),
               static_cast<FLOAT>(value("spatial_value_y", {lat2, lon2, h2, n})),
               static_cast<FLOAT>(value("spatial_value_z", {lat2, h2, n, e2t}))};
    return error->empty() ? results : std::vector<FLOAT>{};
}

std::string compare(const ControlPoint &point, const std::vector<FLOAT> &results) {
    // Fewer results than expected is a mismatch. Extra results are ignored.
    if (results.size() < point.expected.size())
        return std::to_string(results.size()) + " results for " + std::to_string(point.expected.size()) + " expected";
    std::ostringstream why;
    why.precision(17);
    for (std::size_t i = 0; i < point.expected.size(); ++i) {
        if (std::isnan(point.expected[i])) continue;
        const double got = static_cast<double>(results[i]);
        const double difference = std::fabs(got - point.expected[i]);
        // The negated test counts a NaN result as off.
        if (!(difference <= point.tolerance)) {
            const double shown = point.unit == "arcsec" ? difference * 3600 : difference;
            why << "result " << i + 1 << ": " << got << ", expected " << point.expected[i] << ", off by " << shown
                << " " << point.unit << "; ";
        }
    }
    // An empty string means every result matched. Each mismatch ends with "; ".
    return why.str();
}

}  // namespace orvand::cross
