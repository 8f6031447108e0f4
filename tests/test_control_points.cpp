// The published control values of tests/data/control_points.txt, checked
// against GeographicLib before orvand is held to them (orvand_vectors
// control does that, on every target): a number mistyped from its source
// fails here, with the line that carries it.

#include "tests/cross/control_points.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/GeodesicExact.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using orvand::cross::ControlPoint;

constexpr double pi = 3.141592653589793;

// The published parameters of the ellipsoids the file uses, by row of the
// reference-ellipsoid table: semi-major axis (m) and inverse flattening.
struct Ellipsoid {
    double a, inverse_f;
};
const std::map<int, Ellipsoid> ellipsoids = {
    {2, {6377397.155, 299.1528128}},   // Bessel 1841
    {16, {6378388.0, 297.0}},          // International 1924 (Hayford)
    {21, {6378135.0, 298.26}},         // WGS 72
    {22, {6378137.0, 298.257223563}},  // WGS 84
};

const Ellipsoid &ellipsoid(double row) {
    const auto e = ellipsoids.find(static_cast<int>(row));
    if (e == ellipsoids.end()) throw std::runtime_error("no ellipsoid for row " + std::to_string(row));
    return e->second;
}

std::vector<ControlPoint> control_points() {
    std::ifstream in(CONTROL_POINTS);
    std::string error;
    std::vector<ControlPoint> points = orvand::cross::read_control_points(in, &error);
    EXPECT_TRUE(error.empty()) << error;
    return points;
}

// The coordinate frame rotation of EPSG method 9607 in its rigorous form:
// X' = (1 + ds) R X + T, R = [1 rz -ry; -rz 1 rx; ry -rx 1], rotations in
// radians.
std::vector<double> frame_rotation(const std::vector<double> &in) {
    const double x = in[2], y = in[3], z = in[4];
    const double rx = in[8] / 3600 * pi / 180, ry = in[9] / 3600 * pi / 180, rz = in[10] / 3600 * pi / 180;
    const double k = 1 + in[11] * 1e-6;
    return {k * (x + rz * y - ry * z) + in[5], k * (-rz * x + y + rx * z) + in[6], k * (ry * x - rx * y + z) + in[7]};
}

// GeographicLib's answer to the computation of a line.
std::vector<double> reference(const ControlPoint &p) {
    const std::string &c = p.computation;
    const std::vector<double> &in = p.inputs;
    if (c == "calc_vincent_distance") {
        const Ellipsoid &e = ellipsoid(in[4]);
        double s12;
        GeographicLib::GeodesicExact(e.a, 1 / e.inverse_f).Inverse(in[0], in[1], in[2], in[3], s12);
        return {s12};
    }
    if (c.starts_with("calc_vincent_reverse_")) {
        const Ellipsoid &e = ellipsoid(in[4]);
        double lat2, lon2, azi2;
        GeographicLib::GeodesicExact(e.a, 1 / e.inverse_f).Direct(in[0], in[1], in[2], in[3], lat2, lon2, azi2);
        if (c == "calc_vincent_reverse_latitude") return {lat2};
        if (c == "calc_vincent_reverse_longitude") return {lon2};
        if (c == "calc_vincent_reverse_azimuth") return {azi2 + 180};  // azi2 in (-180, 180]
    }
    const GeographicLib::Geocentric wgs84(6378137.0, 1 / 298.257223563);
    if (c.starts_with("spatial_value_") && c.ends_with("_wgs84")) {
        double x, y, z;
        wgs84.Forward(in[0], in[1], in[2], x, y, z);
        return {c[14] == 'x' ? x : c[14] == 'y' ? y : z};
    }
    if (c.starts_with("geodesy_from_spatial_") && c.ends_with("_wgs84")) {
        double lat, lon, h;
        wgs84.Reverse(in[0], in[1], in[2], lat, lon, h);
        if (c.find("_latitude_") != std::string::npos) return {lat};
        if (c.find("_longitude_") != std::string::npos) return {lon < 0 ? lon + 360 : lon};
        return {h};
    }
    if (c == "coordinate_frame_rotation") return frame_rotation(in);
    throw std::runtime_error("no GeographicLib reference for " + c);
}

TEST(ControlPoints, PublishedValuesAgreeWithGeographicLibWithinTheirTolerances) {
    const std::vector<ControlPoint> points = control_points();
    ASSERT_GE(points.size(), 27u);  // 20 Vincenty lines, 6 for method 9602, 1 for method 9607
    for (const ControlPoint &p : points) {
        SCOPED_TRACE("line " + std::to_string(p.line) + ": " + p.computation + " (" + p.source + ")");
        std::vector<double> expected;
        ASSERT_NO_THROW(expected = reference(p));
        ASSERT_EQ(expected.size(), p.expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(p.expected[i], expected[i], p.tolerance)
                << "result " << i + 1 << ", tolerance in " << (p.unit == "m" ? "m" : "degrees");
    }
}

// The reader rejects what it cannot read instead of skipping it.
TEST(ControlPoints, MalformedLinesAreRejected) {
    for (const char *text : {
             "calc_vincent_distance | 1 2 3 4 2 | 5 | 0.001 m\n",            // four fields
             "calc_vincent_distance | 1 2 3 4 2 | 5 | 0.001 furlong | x\n",  // unknown unit
             "calc_vincent_distance | 1:2 2 3 4 2 | 5 | 0.001 m | x\n",      // d:m without seconds
             "calc_vincent_distance | 1 2 3 4 2 |  | 0.001 m | x\n",         // nothing expected
         }) {
        std::istringstream in(text);
        std::string error;
        EXPECT_TRUE(orvand::cross::read_control_points(in, &error).empty()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::istringstream in("x | -0:59:53.83076 | 1 | 1 arcsec | s\n");
    std::string error;
    const std::vector<ControlPoint> points = orvand::cross::read_control_points(in, &error);
    ASSERT_EQ(points.size(), 1u) << error;
    EXPECT_DOUBLE_EQ(points[0].inputs[0], -(59 / 60.0 + 53.83076 / 3600)) << "the sign applies to the whole angle";
    EXPECT_DOUBLE_EQ(points[0].tolerance, 1 / 3600.0) << "arc seconds are held in degrees";
}

}  // namespace
