// orvand._orvand: the extension module under the Python package. Each
// function runs one of the core's whole-answer routines over every point of
// its inputs, with the interpreter lock released and, for large inputs, on
// several threads (threads.h). Argument checking, broadcasting and shapes
// are the Python layer's (orvand/_arrays.py); what arrives here is described
// in arrays.h.
#include "arrays.h"
#include "bindings.h"

#include "core.h"
#include "names.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvand::python {
namespace {

py::tuple gk_forward(const Reals &lat, const Reals &lon, const std::optional<Ints> &zone) {
    const std::size_t n = point_count({lat.size(), lon.size(), zone ? zone->size() : 1});
    const Column<double> la(lat), lo(lon);
    Results<2> out(n);
    if (zone) {
        const Column<std::int32_t> z(*zone);
        compute(n, [&](std::size_t i) {
            const PlanePoint p = gauss_kruger_forward_in(la[i], lo[i], z[i]);
            out[0][i] = p.x;
            out[1][i] = p.y;
        });
    } else {
        compute(n, [&](std::size_t i) {
            const PlanePoint p = gauss_kruger_forward(la[i], lo[i]);
            out[0][i] = p.x;
            out[1][i] = p.y;
        });
    }
    return out.tuple();
}

py::tuple gk_inverse(const Reals &x, const Reals &y) {
    const std::size_t n = point_count({x.size(), y.size()});
    const Column<double> cx(x), cy(y);
    Results<2> out(n);
    compute(n, [&](std::size_t i) {
        const LatLon p = gauss_kruger_inverse(cx[i], cy[i]);
        out[0][i] = p.lat;
        out[1][i] = p.lon;
    });
    return out.tuple();
}

// The ellipsoid of a row of the table, or GSK-2011's own (row_gsk2011,
// which orvand.find_ellipsoid("gsk2011") gives); ValueError for any other.
const Ellipsoid &ellipsoid_at(std::int32_t row) {
    if (row == row_gsk2011) return datum_row(row_gsk2011);
    const Ellipsoid *e = ellipsoid_row(row);
    if (!e || row < 0 || row >= ellipsoid_count) throw py::value_error("no ellipsoid row " + std::to_string(row));
    return *e;
}

py::tuple geodesic_inverse(const Reals &lat1, const Reals &lon1, const Reals &lat2, const Reals &lon2,
                           std::int32_t row) {
    const Ellipsoid &e = ellipsoid_at(row);
    const std::size_t n = point_count({lat1.size(), lon1.size(), lat2.size(), lon2.size()});
    const Column<double> a1(lat1), o1(lon1), a2(lat2), o2(lon2);
    Results<3> out(n);
    compute(n, [&](std::size_t i) {
        const InverseSolution s = vincenty_inverse(a1[i], o1[i], a2[i], o2[i], e);
        out[0][i] = s.s12;
        out[1][i] = s.azi1;
        out[2][i] = s.azi2;
    });
    return out.tuple();
}

py::tuple geodesic_direct(const Reals &lat1, const Reals &lon1, const Reals &azi1, const Reals &s12, std::int32_t row) {
    const Ellipsoid &e = ellipsoid_at(row);
    const std::size_t n = point_count({lat1.size(), lon1.size(), azi1.size(), s12.size()});
    const Column<double> a1(lat1), o1(lon1), z1(azi1), s(s12);
    Results<3> out(n);
    compute(n, [&](std::size_t i) {
        const DirectSolution d = vincenty_direct(a1[i], o1[i], z1[i], s[i], e);
        out[0][i] = d.lat2;
        out[1][i] = d.lon2;
        out[2][i] = d.azi2;
    });
    return out.tuple();
}

// The distance between two points by one of the library's methods:
// "vincenty" on the ellipsoid row, "haversine" and "atan" on a sphere of the
// radius (by default the row's semi-major axis), "euler" by Euler's radius of curvature on the row's ellipsoid.
py::array_t<double> distance(std::string_view method, const Reals &lat1, const Reals &lon1, const Reals &lat2,
                             const Reals &lon2, std::int32_t row, std::optional<double> sphere_radius) {
    const std::size_t n = point_count({lat1.size(), lon1.size(), lat2.size(), lon2.size()});
    const Column<double> a1(lat1), o1(lon1), a2(lat2), o2(lon2);
    Results<1> out(n);
    double *s = out[0];
    const Ellipsoid *e = &ellipsoid_at(row);
    const real radius = sphere_radius ? *sphere_radius : e->a;  // the sphere of the semi-major axis
    const DistanceMethodName *m = find_distance_method(method);
    if (!m)
        throw py::value_error("unknown distance method '" + std::string(method) +
                              "'; known: " + joined(distance_method_names(), ", ", ", "));
    switch (m->method) {
        case DistanceMethod::vincenty:
            compute(n, [&](std::size_t i) { s[i] = vincenty_distance(a1[i], o1[i], a2[i], o2[i], *e); });
            break;
        case DistanceMethod::haversine:
            compute(n, [&](std::size_t i) { s[i] = haversine_distance(a1[i], o1[i], a2[i], o2[i], radius); });
            break;
        case DistanceMethod::atan:
            compute(n, [&](std::size_t i) { s[i] = great_circle_distance(a1[i], o1[i], a2[i], o2[i], radius); });
            break;
        case DistanceMethod::euler: {
            const real a = e->a, e2 = eccentricity_squared(e->f);
            compute(n, [&](std::size_t i) { s[i] = euler_distance(a1[i], o1[i], a2[i], o2[i], e2, a); });
            break;
        }
    }
    return out.array(0);
}

}  // namespace
}  // namespace orvand::python

PYBIND11_MODULE(_orvand, m) {
    namespace op = orvand::python;
    using op::py::arg;
    m.doc() = "The compiled core of the orvand package: call it through orvand's own functions.";
    m.attr("version") = ORVAND_VERSION;
    m.def("thread_count", &op::thread_count);
    m.def("set_thread_count", &op::set_thread_count, arg("n"));
    m.attr("min_points_per_thread") = op::min_points_per_thread;
    m.def("gk_forward", &op::gk_forward, arg("lat"), arg("lon"), arg("zone").none(true));
    m.def("gk_inverse", &op::gk_inverse, arg("x"), arg("y"));
    m.def("inverse", &op::geodesic_inverse, arg("lat1"), arg("lon1"), arg("lat2"), arg("lon2"), arg("row"));
    m.def("direct", &op::geodesic_direct, arg("lat1"), arg("lon1"), arg("azi1"), arg("s12"), arg("row"));
    m.def("distance", &op::distance, arg("method"), arg("lat1"), arg("lon1"), arg("lat2"), arg("lon2"), arg("row"),
          arg("radius").none(true));
    op::bind_catalogue(m);
    op::py::module_ c = m.def_submodule("c", "The library's C functions, one value per point");
    op::bind_exports(c);
}
