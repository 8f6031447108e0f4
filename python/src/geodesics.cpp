// Karney's geodesics of the core (geodesic.h) for the Python package: the
// inverse and direct problems, waypoints and polygon areas, each over every
// point (or line, or polygon) with the interpreter lock released. The
// azimuths are written as the tool writes them, in [0, 360).
#include "python/src/arrays.h"
#include "python/src/bindings.h"

#include "catalogue/names.h"
#include "orvand/geodesic.h"

#include <cmath>
#include <limits>
#include <string>

namespace orvand::python {

using catalogue::check_start_azimuth_distance, catalogue::check_two_points, catalogue::geodesic_method_names;

namespace {

// The inverse and direct problems with the checks every function applies:
// a point the tool refuses is NaN in every result, and so is an answer that
// is not whole. The results go into the arrays the Python layer gives.
py::tuple karney_inverse(const Reals &lat1, const Reals &lon1, const Reals &lat2, const Reals &lon2, std::int32_t row,
                         const py::tuple &results) {
    const Geodesic g(ellipsoid_at(row));
    const std::size_t n = point_count({lat1.size(), lon1.size(), lat2.size(), lon2.size()});
    const Column<double> a1(lat1), o1(lon1), a2(lat2), o2(lon2);
    const Sinks<3> out(results, n);
    return verdict(compute(n, [g, a1, o1, a2, o2, out](std::size_t i) {
        const Verdict v = check_two_points(a1[i], o1[i], a2[i], o2[i]);
        if (v != Verdict::ok) return refuse(out, i, v);
        const GeodesicInverse r = g.inverse(a1[i], o1[i], a2[i], o2[i], geodesic_basic);
        return give<3>(out, i, {r.s12, azimuth_full_turn(r.azi1), azimuth_full_turn(r.azi2)});
    }));
}

py::tuple karney_direct(const Reals &lat1, const Reals &lon1, const Reals &azi1, const Reals &s12, std::int32_t row,
                        const py::tuple &results) {
    const Geodesic g(ellipsoid_at(row));
    const std::size_t n = point_count({lat1.size(), lon1.size(), azi1.size(), s12.size()});
    const Column<double> a1(lat1), o1(lon1), z1(azi1), s(s12);
    const Sinks<3> out(results, n);
    return verdict(compute(n, [g, a1, o1, z1, s, out](std::size_t i) {
        const Verdict v = check_start_azimuth_distance(a1[i], o1[i], z1[i], s[i]);
        if (v != Verdict::ok) return refuse(out, i, v);
        const GeodesicPosition p = g.direct(a1[i], o1[i], z1[i], s[i], geodesic_basic);
        return give<3>(out, i, {p.lat2, p.lon2, azimuth_full_turn(p.azi2)});
    }));
}

// `count` waypoints of each line, both ends included: results of n * count
// values, line by line.
py::tuple waypoints_by_count(const Reals &lat1, const Reals &lon1, const Reals &lat2, const Reals &lon2,
                             std::size_t count, std::int32_t row) {
    if (count < 2) throw py::value_error("count must be at least 2, not " + std::to_string(count));
    const Geodesic g(ellipsoid_at(row));
    const std::size_t n = point_count({lat1.size(), lon1.size(), lat2.size(), lon2.size()});
    const Column<double> a1(lat1), o1(lon1), a2(lat2), o2(lon2);
    const py::tuple results = new_results<4>(n * count);
    const Sinks<4> out(results, n * count);
    compute(n, [g, a1, o1, a2, o2, out, count](std::size_t i) {
        const GeodesicLine l = g.line_between(a1[i], o1[i], a2[i], o2[i], geodesic_basic);
        for (std::size_t k = 0; k < count; ++k) {
            // k / (count - 1) of the way, the last point at the end: the same
            // distances as `orvand line --count`.
            const real s =
                k + 1 == count ? l.distance() : l.distance() * static_cast<real>(k) / static_cast<real>(count - 1);
            const GeodesicPosition p = l.position(s);
            const std::size_t j = i * count + k;
            out.put(0, j, p.lat2);
            out.put(1, j, p.lon2);
            out.put(2, j, azimuth_full_turn(p.azi2));
            out.put(3, j, s);
        }
    });
    return results;
}

// The waypoints of one line every `step` metres, then its end.
py::tuple waypoints_by_step(double lat1, double lon1, double lat2, double lon2, double step, std::int32_t row) {
    if (!(step > 0) || !std::isfinite(step)) throw py::value_error("step must be a positive number of metres");
    const Geodesic g(ellipsoid_at(row));
    const GeodesicLine l = g.line_between(lat1, lon1, lat2, lon2, geodesic_basic);
    const std::size_t n = waypoint_count_for_step(l.distance(), step);
    if (n > 100000000) throw py::value_error("more than 100,000,000 waypoints: take a longer step");
    const py::tuple results = new_results<4>(n);
    const Sinks<4> out(results, n);
    compute(n, [l, out, step, n](std::size_t k) {
        const real s = k + 1 == n ? l.distance() : static_cast<real>(step) * static_cast<real>(k);
        const GeodesicPosition p = l.position(s);
        out.put(0, k, p.lat2);
        out.put(1, k, p.lon2);
        out.put(2, k, azimuth_full_turn(p.azi2));
        out.put(3, k, s);
    });
    return results;
}

// Polygons given as one array of vertices each, back to back: polygon k has
// the vertices [starts[k], starts[k + 1]). Returns area and perimeter per
// polygon.
py::tuple polygon_areas(const Reals &lat, const Reals &lon, const Input<std::int64_t> &starts, std::int32_t row) {
    const Geodesic g(ellipsoid_at(row));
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
        PolygonAccumulator polygon(g);
        for (std::size_t v = first; v < last; ++v) polygon.add(la[v], lo[v]);
        const PolygonArea r = polygon.result();
        out.put(0, k, r.area);
        out.put(1, k, r.perimeter);
    });
    return results;
}

}  // namespace

void bind_geodesics(py::module_ &m) {
    using py::arg;
    m.def("karney_inverse", &karney_inverse, arg("lat1"), arg("lon1"), arg("lat2"), arg("lon2"), arg("row"),
          arg("results"));
    m.def("karney_direct", &karney_direct, arg("lat1"), arg("lon1"), arg("azi1"), arg("s12"), arg("row"),
          arg("results"));
    m.def("waypoints_by_count", &waypoints_by_count, arg("lat1"), arg("lon1"), arg("lat2"), arg("lon2"), arg("count"),
          arg("row"));
    m.def("waypoints_by_step", &waypoints_by_step, arg("lat1"), arg("lon1"), arg("lat2"), arg("lon2"), arg("step"),
          arg("row"));
    m.def("polygon_areas", &polygon_areas, arg("lat"), arg("lon"), arg("starts"), arg("row"));
    // The methods' names as the catalogue spells them, the default first.
    m.def("geodesic_methods", [] { return geodesic_method_names(); });
}

}  // namespace orvand::python
