// The geodesic problems and distances of the door (door/lines.h) for the
// Python package: the inverse and direct problems and the distance by each
// method, waypoints and polygon areas, each over every point (or line, or
// polygon) with the interpreter lock released.
#include "python/src/arrays.h"
#include "python/src/bindings.h"

#include "door/lines.h"
#include "catalogue/names.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace orvand::python {

using catalogue::DistanceMethodName, catalogue::GeodesicMethod, catalogue::GeodesicMethodName, catalogue::Verdict,
    catalogue::check_two_points, catalogue::distance_method_names, catalogue::find_distance_method,
    catalogue::find_geodesic_method, catalogue::geodesic_method_names, catalogue::joined;

namespace {

GeodesicMethod geodesic_method_named(std::string_view name) {
    if (const GeodesicMethodName *m = find_geodesic_method(name)) return m->method;
    throw py::value_error("unknown geodesic method '" + std::string(name) +
                          "'; known: " + joined(geodesic_method_names(), ", ", ", "));
}

template <std::size_t N>
int give_answer(const Sinks<N> &out, std::size_t i, const door::Answer<N> &a) noexcept {
    for (std::size_t k = 0; k < N; ++k) out.put(k, i, a.values[k]);
    return static_cast<int>(a.verdict);
}

// The inverse and direct problems: a point the tool refuses is NaN in every
// result, and so is an answer that is not whole. The results go into the
// arrays the Python layer gives.
py::tuple inverse(std::string_view method, const Reals &lat1, const Reals &lon1, const Reals &lat2, const Reals &lon2,
                  std::int32_t row, const py::tuple &results) {
    const GeodesicMethod m = geodesic_method_named(method);
    const door::Geodesics g(ellipsoid_row_checked(row));
    const std::size_t n = point_count({lat1.size(), lon1.size(), lat2.size(), lon2.size()});
    const Column<double> a1(lat1), o1(lon1), a2(lat2), o2(lon2);
    const Sinks<3> out(results, n);
    return verdict(compute(n, [g, m, a1, o1, a2, o2, out](std::size_t i) {
        return give_answer<3>(out, i, g.inverse(m, a1[i], o1[i], a2[i], o2[i]));
    }));
}

py::tuple direct(std::string_view method, const Reals &lat1, const Reals &lon1, const Reals &azi1, const Reals &s12,
                 std::int32_t row, const py::tuple &results) {
    const GeodesicMethod m = geodesic_method_named(method);
    const door::Geodesics g(ellipsoid_row_checked(row));
    const std::size_t n = point_count({lat1.size(), lon1.size(), azi1.size(), s12.size()});
    const Column<double> a1(lat1), o1(lon1), z1(azi1), s(s12);
    const Sinks<3> out(results, n);
    return verdict(compute(n, [g, m, a1, o1, z1, s, out](std::size_t i) {
        return give_answer<3>(out, i, g.direct(m, a1[i], o1[i], z1[i], s[i]));
    }));
}

// The distance between two points by one of the library's methods:
// "vincenty" on the ellipsoid row, "haversine" and "atan" on a sphere of the
// radius (by default the row's semi-major axis), "euler" by Euler's radius of
// curvature on the row's ellipsoid.
py::tuple distance(std::string_view method, const Reals &lat1, const Reals &lon1, const Reals &lat2, const Reals &lon2,
                   std::int32_t row, std::optional<double> sphere_radius, const py::tuple &results) {
    const DistanceMethodName *m = find_distance_method(method);
    if (!m)
        throw py::value_error("unknown distance method '" + std::string(method) +
                              "'; known: " + joined(distance_method_names(), ", ", ", "));
    const door::Distances d(m->method, ellipsoid_row_checked(row), sphere_radius);
    const std::size_t n = point_count({lat1.size(), lon1.size(), lat2.size(), lon2.size()});
    const Column<double> a1(lat1), o1(lon1), a2(lat2), o2(lon2);
    const Sinks<1> out(results, n);
    return verdict(compute(n, [d, a1, o1, a2, o2, out](std::size_t i) {
        return give_answer<1>(out, i, d.between(a1[i], o1[i], a2[i], o2[i]));
    }));
}

// Writes waypoint k of a line at j of the results; NaN where the line has
// none.
void put_waypoint(const Sinks<4> &out, std::size_t j, const door::Waypoints &w, std::size_t k) noexcept {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::array<double, 4> p = k < w.size() ? w.at(k) : std::array<double, 4>{nan, nan, nan, nan};
    for (std::size_t c = 0; c < 4; ++c) out.put(c, j, p[c]);
}

std::string too_many_waypoints() {
    return std::string("more than ") + door::max_waypoints_text + " waypoints";
}

// `count` waypoints of each line, both ends included: results of n * count
// values, line by line; NaN for a line that has none.
py::tuple waypoints_by_count(const Reals &lat1, const Reals &lon1, const Reals &lat2, const Reals &lon2,
                             std::size_t count, std::int32_t row) {
    if (count < 2) throw py::value_error("count must be at least 2, not " + std::to_string(count));
    if (count > door::max_waypoints) throw py::value_error(too_many_waypoints() + " in a line: take fewer");
    const door::Geodesics g(ellipsoid_row_checked(row));
    const std::size_t n = point_count({lat1.size(), lon1.size(), lat2.size(), lon2.size()});
    const Column<double> a1(lat1), o1(lon1), a2(lat2), o2(lon2);
    const py::tuple results = new_results<4>(n * count);
    const Sinks<4> out(results, n * count);
    compute(n, [g, a1, o1, a2, o2, out, count](std::size_t i) {
        const door::Waypoints w = g.waypoints(a1[i], o1[i], a2[i], o2[i], count, 0);
        for (std::size_t k = 0; k < count; ++k) put_waypoint(out, i * count + k, w, k);
    });
    return results;
}

// The waypoints of one line every `step` metres, then its end.
py::tuple waypoints_by_step(double lat1, double lon1, double lat2, double lon2, double step, std::int32_t row) {
    if (!(step > 0) || !std::isfinite(step)) throw py::value_error("step must be a positive number of metres");
    const door::Geodesics g(ellipsoid_row_checked(row));
    const door::Waypoints w = g.waypoints(lat1, lon1, lat2, lon2, 0, step);
    if (w.size() == 0) {
        if (check_two_points(lat1, lon1, lat2, lon2) != Verdict::ok)
            throw py::value_error("the line's ends are no points (latitudes within 90 degrees, finite numbers)");
        throw py::value_error(too_many_waypoints() + ": take a longer step");
    }
    const std::size_t n = w.size();
    const py::tuple results = new_results<4>(n);
    const Sinks<4> out(results, n);
    compute(n, [w, out](std::size_t k) { put_waypoint(out, k, w, k); });
    return results;
}

// Polygons given as one array of vertices each, back to back: polygon k has
// the vertices [starts[k], starts[k + 1]). Returns area and perimeter per
// polygon.
py::tuple polygon_areas(const Reals &lat, const Reals &lon, const Input<std::int64_t> &starts, std::int32_t row) {
    const door::Geodesics g(ellipsoid_row_checked(row));
    if (lat.size() != lon.size()) throw py::value_error("lat and lon must hold as many vertices");
    const std::size_t polygons = starts.size() > 0 ? static_cast<std::size_t>(starts.size()) - 1 : 0;
    const double *la = lat.data(), *lo = lon.data();
    const std::int64_t *b = starts.data();
    for (std::size_t k = 0; k < polygons; ++k)
        if (b[k] < 0 || b[k] > b[k + 1] || b[k + 1] > lat.size()) throw py::value_error("bad polygon offsets");
    const py::tuple results = new_results<2>(polygons);
    const Sinks<2> out(results, polygons);
    compute(polygons, [g, la, lo, b, out](std::size_t k) {
        const auto first = static_cast<std::size_t>(b[k]), last = static_cast<std::size_t>(b[k + 1]);
        door::Polygon polygon = g.polygon();
        for (std::size_t v = first; v < last; ++v) polygon.add(la[v], lo[v]);
        const std::array<double, 3> r = polygon.result();
        out.put(0, k, r[2]);
        out.put(1, k, r[1]);
    });
    return results;
}

}  // namespace

void bind_geodesics(py::module_ &m) {
    using py::arg;
    m.def("inverse", &inverse, arg("method"), arg("lat1"), arg("lon1"), arg("lat2"), arg("lon2"), arg("row"),
          arg("results"));
    m.def("direct", &direct, arg("method"), arg("lat1"), arg("lon1"), arg("azi1"), arg("s12"), arg("row"),
          arg("results"));
    m.def("distance", &distance, arg("method"), arg("lat1"), arg("lon1"), arg("lat2"), arg("lon2"), arg("row"),
          arg("radius").none(true), arg("results"));
    m.def("waypoints_by_count", &waypoints_by_count, arg("lat1"), arg("lon1"), arg("lat2"), arg("lon2"), arg("count"),
          arg("row"));
    m.def("waypoints_by_step", &waypoints_by_step, arg("lat1"), arg("lon1"), arg("lat2"), arg("lon2"), arg("step"),
          arg("row"));
    m.def("polygon_areas", &polygon_areas, arg("lat"), arg("lon"), arg("starts"), arg("row"));
    m.attr("max_waypoints") = door::max_waypoints;
    // The methods' names as the catalogue spells them, the default first.
    m.def("geodesic_methods", [] { return geodesic_method_names(); });
    m.def("distance_methods", [] { return joined(distance_method_names()); });
}

}  // namespace orvand::python
