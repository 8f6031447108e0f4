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
#include "door/conversions.h"
#include "orvand/core.h"

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace orvand::python {

using catalogue::SystemKind, catalogue::check_latitude_longitude, catalogue::check_point, catalogue::first_zone,
    catalogue::last_zone, catalogue::verdict_count, catalogue::verdict_is_sentence, catalogue::verdict_name,
    catalogue::verdict_reason, catalogue::zone_in_range;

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
int ellipsoid_row_checked(std::int32_t row) {
    if (row == row_gsk2011) return row;
    if (!ellipsoid_row(row) || row < 0 || row >= ellipsoid_count)
        throw py::value_error("no ellipsoid row " + std::to_string(row));
    return row;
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

// The verdicts by their codes: (name, reason, whether the reason is a whole
// sentence, why a vertex is left out), in the words of the tool's messages.
py::list verdicts() {
    py::list out;
    for (int code = 0; code < verdict_count; ++code) {
        const auto v = static_cast<Verdict>(code);
        out.append(py::make_tuple(verdict_name(v), verdict_reason(v), verdict_is_sentence(v), door::vertex_reason(v)));
    }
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
    m.def("verdicts", &op::verdicts);
    // Each computing function writes into the result arrays it is given
    // (None: a result not wanted) and returns (index, code) of the first
    // point without a whole answer, or (-1, 0).
    m.def("gk_forward", &op::gk_forward, arg("lat"), arg("lon"), arg("zone").none(true), arg("results"));
    m.def("gk_inverse", &op::gk_inverse, arg("x"), arg("y"), arg("results"));
    op::bind_catalogue(m);
    op::bind_geodesics(m);
    op::bind_angles(m);
    op::py::module_ c = m.def_submodule("c", "The library's C functions, one value per point");
    op::bind_exports(c);
}
