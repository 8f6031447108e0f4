// orvand._orvand: the extension module under the Python package. Each
// function runs one of the core's whole-answer routines over every point of
// its inputs, with the interpreter lock released and, for large inputs, on
// several threads (threads.h). A point is first put to the catalogue's
// checks (checks.h), the ones the command-line tool's reader applies: one
// they refuse, or whose answer is not whole, is NaN in every result, and
// the first such point is reported back with its reason. Argument checking,
// broadcasting and shapes are the Python layer's (orvand/_arrays.py); what
// arrives here is described in arrays.h.
#include "python/src/arrays.h"
#include "python/src/bindings.h"

#include "catalogue/checks.h"
#include "catalogue/names.h"
#include "orvand/core.h"

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace orvand::python {

using catalogue::DistanceMethod, catalogue::DistanceMethodName, catalogue::SystemKind,
    catalogue::check_latitude_longitude, catalogue::check_point, catalogue::check_start_azimuth_distance,
    catalogue::check_two_points, catalogue::distance_method_names, catalogue::find_distance_method,
    catalogue::first_zone, catalogue::joined, catalogue::last_zone, catalogue::verdict_reason, catalogue::zone_in_range;

std::size_t threads_for_call() {
    if (const std::size_t n = configured_thread_count()) return n;
    try {
        return py::module_::import("orvand._threads").attr("default_thread_count")().cast<std::size_t>();
    } catch (const py::error_already_set &) {
        const unsigned cores = std::thread::hardware_concurrency();  // the module without its package
        return cores > 0 ? cores : 1;
    }
}

// The ellipsoid of a row of the table, or GSK-2011's own (row_gsk2011,
// which orvand.find_ellipsoid("gsk2011") gives); ValueError for any other.
const Ellipsoid &ellipsoid_at(std::int32_t row) {
    if (row == row_gsk2011) return datum_row(row_gsk2011);
    const Ellipsoid *e = ellipsoid_row(row);
    if (!e || row < 0 || row >= ellipsoid_count) throw py::value_error("no ellipsoid row " + std::to_string(row));
    return *e;
}

namespace {

// ValueError for the first zone outside 1 to 60, before anything is computed.
void check_zones(const Ints &zones) {
    const Column<std::int32_t> z(zones);
    for (py::ssize_t i = 0; i < zones.size(); ++i) {
        const std::int32_t zone = z[static_cast<std::size_t>(i)];
        if (!zone_in_range(zone))
            throw py::value_error("zone " + std::to_string(zone) +
                                  (zones.size() > 1 ? " at index " + std::to_string(i) : std::string()) + " is not " +
                                  std::to_string(first_zone) + " to " + std::to_string(last_zone));
    }
}

py::tuple gk_forward(const Reals &lat, const Reals &lon, const std::optional<Ints> &zone, const py::tuple &results) {
    const std::size_t n = point_count({lat.size(), lon.size(), zone ? zone->size() : 1});
    const Column<double> la(lat), lo(lon);
    const Sinks<2> out(results, n);
    if (zone) {
        check_zones(*zone);
        const Column<std::int32_t> z(*zone);
        return verdict(compute(n, [la, lo, z, out](std::size_t i) {
            if (const Verdict v = check_latitude_longitude(la[i], lo[i]); v != Verdict::ok) return refuse(out, i, v);
            const PlanePoint p = gauss_kruger_forward_in(la[i], lo[i], z[i]);
            return give<2>(out, i, {p.x, p.y});
        }));
    }
    return verdict(compute(n, [la, lo, out](std::size_t i) {
        if (const Verdict v = check_latitude_longitude(la[i], lo[i]); v != Verdict::ok) return refuse(out, i, v);
        const PlanePoint p = gauss_kruger_forward(la[i], lo[i]);
        return give<2>(out, i, {p.x, p.y});
    }));
}

py::tuple gk_inverse(const Reals &x, const Reals &y, const py::tuple &results) {
    const std::size_t n = point_count({x.size(), y.size()});
    const Column<double> cx(x), cy(y);
    const Sinks<2> out(results, n);
    return verdict(compute(n, [cx, cy, out](std::size_t i) {
        if (const Verdict v = check_point(SystemKind::gauss_kruger, {cx[i], cy[i], 0}); v != Verdict::ok)
            return refuse(out, i, v);
        const LatLon p = gauss_kruger_inverse(cx[i], cy[i]);
        return give<2>(out, i, {p.lat, p.lon});
    }));
}

py::tuple geodesic_inverse(const Reals &lat1, const Reals &lon1, const Reals &lat2, const Reals &lon2, std::int32_t row,
                           const py::tuple &results) {
    const Ellipsoid *e = &ellipsoid_at(row);
    const std::size_t n = point_count({lat1.size(), lon1.size(), lat2.size(), lon2.size()});
    const Column<double> a1(lat1), o1(lon1), a2(lat2), o2(lon2);
    const Sinks<3> out(results, n);
    return verdict(compute(n, [a1, o1, a2, o2, e, out](std::size_t i) {
        const Verdict v = check_two_points(a1[i], o1[i], a2[i], o2[i]);
        if (v != Verdict::ok) return refuse(out, i, v);
        const InverseSolution s = vincenty_inverse(a1[i], o1[i], a2[i], o2[i], *e);
        return give<3>(out, i, {s.s12, s.azi1, s.azi2});
    }));
}

py::tuple geodesic_direct(const Reals &lat1, const Reals &lon1, const Reals &azi1, const Reals &s12, std::int32_t row,
                          const py::tuple &results) {
    const Ellipsoid *e = &ellipsoid_at(row);
    const std::size_t n = point_count({lat1.size(), lon1.size(), azi1.size(), s12.size()});
    const Column<double> a1(lat1), o1(lon1), z1(azi1), s(s12);
    const Sinks<3> out(results, n);
    return verdict(compute(n, [a1, o1, z1, s, e, out](std::size_t i) {
        const Verdict v = check_start_azimuth_distance(a1[i], o1[i], z1[i], s[i]);
        if (v != Verdict::ok) return refuse(out, i, v);
        const DirectSolution d = vincenty_direct(a1[i], o1[i], z1[i], s[i], *e);
        return give<3>(out, i, {d.lat2, d.lon2, d.azi2});
    }));
}

// The distance between two points by one of the library's methods:
// "vincenty" on the ellipsoid row, "haversine" and "atan" on a sphere of the
// radius (by default the row's semi-major axis), "euler" by Euler's radius of
// curvature on the row's ellipsoid.
py::tuple distance(std::string_view method, const Reals &lat1, const Reals &lon1, const Reals &lat2, const Reals &lon2,
                   std::int32_t row, std::optional<double> sphere_radius, const py::tuple &results) {
    const std::size_t n = point_count({lat1.size(), lon1.size(), lat2.size(), lon2.size()});
    const Column<double> a1(lat1), o1(lon1), a2(lat2), o2(lon2);
    const Sinks<1> out(results, n);
    const Ellipsoid *e = &ellipsoid_at(row);
    const real radius = sphere_radius ? *sphere_radius : e->a;  // the sphere of the semi-major axis
    const DistanceMethodName *m = find_distance_method(method);
    if (!m)
        throw py::value_error("unknown distance method '" + std::string(method) +
                              "'; known: " + joined(distance_method_names(), ", ", ", "));
    const auto each = [&](auto s) {
        return verdict(compute(n, [a1, o1, a2, o2, out, s](std::size_t i) {
            const Verdict v = check_two_points(a1[i], o1[i], a2[i], o2[i]);
            if (v != Verdict::ok) return refuse(out, i, v);
            return give<1>(out, i, {s(a1[i], o1[i], a2[i], o2[i])});
        }));
    };
    switch (m->method) {
        case DistanceMethod::vincenty:
            return each([e](real p1, real l1, real p2, real l2) { return vincenty_distance(p1, l1, p2, l2, *e); });
        case DistanceMethod::haversine:
            return each(
                [radius](real p1, real l1, real p2, real l2) { return haversine_distance(p1, l1, p2, l2, radius); });
        case DistanceMethod::atan:
            return each(
                [radius](real p1, real l1, real p2, real l2) { return great_circle_distance(p1, l1, p2, l2, radius); });
        case DistanceMethod::euler: {
            const real a = e->a, e2 = eccentricity_squared(e->f);
            return each([a, e2](real p1, real l1, real p2, real l2) { return euler_distance(p1, l1, p2, l2, e2, a); });
        }
    }
    throw py::value_error("distance method '" + std::string(method) + "' has no routine");
}

py::list verdict_reasons() {
    py::list out;
    for (int v = 0; v <= static_cast<int>(Verdict::no_result); ++v) out.append(verdict_reason(static_cast<Verdict>(v)));
    return out;
}

}  // namespace
}  // namespace orvand::python

PYBIND11_MODULE(_orvand, m) {
    namespace op = orvand::python;
    using op::py::arg;
    m.doc() = "The compiled core of the orvand package: call it through orvand's own functions.";
    m.attr("version") = ORVAND_VERSION;
    m.def("configured_thread_count", &op::configured_thread_count);
    m.def("set_thread_count", &op::set_thread_count, arg("n"));
    m.def("threads_for_call", &op::threads_for_call);
    m.def("last_thread_count", &op::last_thread_count);
    m.attr("min_points_per_thread") = op::min_points_per_thread;
    m.def("verdict_reasons", &op::verdict_reasons);
    // Each computing function writes into the result arrays it is given
    // (None: a result not wanted) and returns (index, code) of the first
    // point without a whole answer, or (-1, 0).
    m.def("gk_forward", &op::gk_forward, arg("lat"), arg("lon"), arg("zone").none(true), arg("results"));
    m.def("gk_inverse", &op::gk_inverse, arg("x"), arg("y"), arg("results"));
    m.def("inverse", &op::geodesic_inverse, arg("lat1"), arg("lon1"), arg("lat2"), arg("lon2"), arg("row"),
          arg("results"));
    m.def("direct", &op::geodesic_direct, arg("lat1"), arg("lon1"), arg("azi1"), arg("s12"), arg("row"),
          arg("results"));
    m.def("distance", &op::distance, arg("method"), arg("lat1"), arg("lon1"), arg("lat2"), arg("lon2"), arg("row"),
          arg("radius").none(true), arg("results"));
    op::bind_catalogue(m);
    op::bind_geodesics(m);
    op::py::module_ c = m.def_submodule("c", "The library's C functions, one value per point");
    op::bind_exports(c);
}
