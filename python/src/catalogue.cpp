// The catalogue as plain Python data (lists of dicts) and prepared
// conversions between its systems.
#include "python/src/arrays.h"
#include "python/src/bindings.h"

#include "catalogue/checks.h"
#include "catalogue/conversion.h"
#include "catalogue/names.h"
#include "catalogue/paths.h"
#include "catalogue/system_srs.h"
#include "catalogue/systems.h"
#include "catalogue/systems_file.h"
#include "catalogue/user_systems.h"
#include "door/conversions.h"

#include <fstream>
#include <cmath>
#include <limits>

#include <stdexcept>
#include <string>
#include <string_view>

namespace orvand::python {

using catalogue::Conversion, catalogue::ConversionOptions, catalogue::DatumMethodName, catalogue::EditionInfo,
    catalogue::EllipsoidInfo, catalogue::Method, catalogue::Path, catalogue::PathStep, catalogue::SystemAndZone,
    catalogue::SystemChoice, catalogue::SystemInfo, catalogue::SystemKind, catalogue::SystemSrs,
    catalogue::ZoneChoice, catalogue::ZoneSpelling, catalogue::datum_method_names, catalogue::datum_methods, catalogue::default_systems_file,
    catalogue::edition_names, catalogue::editions, catalogue::ellipsoids, catalogue::find_datum_method,
    catalogue::find_edition, catalogue::find_ellipsoid, catalogue::joined, catalogue::kind_id,
    catalogue::load_systems_file, catalogue::resolve_or_register_system, catalogue::route_text,
    catalogue::system_for_epsg, catalogue::systems, catalogue::user_systems;

namespace {

// A system by any name the catalogue resolves (its names, the names people
// write, EPSG codes); ValueError with the catalogue's message.
SystemChoice choice_named(const std::string &name) {
    try {
        return resolve_or_register_system(name);
    } catch (const std::invalid_argument &e) {
        throw py::value_error(std::string(e.what()) + " (see orvand.systems())");
    }
}

const SystemInfo &system_named(const std::string &name) { return *choice_named(name).system; }

Method method_named(const std::optional<std::string> &name) {
    if (!name) return ConversionOptions{}.method;
    if (const DatumMethodName *m = find_datum_method(*name)) return m->method;
    throw py::value_error("unknown method '" + *name + "'; known: " + joined(datum_method_names(), ", ", ", "));
}

py::list system_list() {
    py::list out;
    std::vector<const SystemInfo *> all;
    for (const SystemInfo &s : systems()) all.push_back(&s);
    for (const SystemInfo *s : user_systems()) all.push_back(s);
    for (const SystemInfo *each : all) {
        const SystemInfo &s = *each;
        // GSK-2011's ellipsoid is not a row of ellipsoids(): a and f here.
        const EllipsoidInfo &e = ellipsoid_of(s);
        out.append(py::dict(py::arg("name") = s.name, py::arg("kind") = kind_id(s.kind), py::arg("datum") = s.datum,
                            py::arg("ellipsoid") = s.ellipsoid_row, py::arg("a") = e.a, py::arg("f") = e.f,
                            py::arg("description") = s.description));
    }
    return out;
}

py::list ellipsoid_list() {
    py::list out;
    for (const EllipsoidInfo &e : ellipsoids())
        out.append(py::dict(py::arg("name") = e.name, py::arg("description") = e.description, py::arg("row") = e.row,
                            py::arg("a") = e.a, py::arg("b") = e.b, py::arg("f") = e.f));
    return out;
}

py::dict path_dict(const Path &path) {
    py::list steps;
    for (const PathStep &step : path.steps) {
        const Helmert &p = step.set->params;
        const ParameterSet &set = *step.set;
        steps.append(py::dict(
            py::arg("from_datum") = step.from_datum, py::arg("to_datum") = step.to_datum,
            py::arg("reference") = step.reference, py::arg("reverse") = step.reverse, py::arg("epsg") = set.epsg,
            py::arg("accuracy") = set.accuracy, py::arg("edition") = set.edition, py::arg("year") = set.year,
            py::arg("convention") =
                set.convention == Convention::coordinate_frame ? "coordinate_frame" : "position_vector",
            py::arg("parameters") =
                py::dict(py::arg("dx") = p.dx, py::arg("dy") = p.dy, py::arg("dz") = p.dz, py::arg("wx") = p.wx,
                         py::arg("wy") = p.wy, py::arg("wz") = p.wz, py::arg("m") = p.m)));
    }
    return py::dict(py::arg("description") = describe(path), py::arg("route") = route_text(path),
                    py::arg("year") = path.year(),
                    py::arg("accuracy") = path.accuracy(), py::arg("steps") = steps);
}

// An edition (the tool's --set) by name, or "" for none; ValueError naming
// the known ones.
std::string edition_named(const std::optional<std::string> &name) {
    if (!name) return {};
    if (find_edition(*name)) return *name;
    throw py::value_error("unknown set '" + *name + "'; known: " + joined(edition_names(), ", ", ", "));
}

py::list path_list(const std::string &from, const std::string &to, const std::optional<std::string> &edition) {
    py::list out;
    for (const Path &path : paths(system_named(from), system_named(to), edition_named(edition)))
        out.append(path_dict(path));
    return out;
}

py::list edition_list() {
    py::list out;
    for (const EditionInfo &e : editions())
        out.append(py::dict(py::arg("name") = e.name, py::arg("standard") = e.standard,
                            py::arg("description") = e.description));
    return out;
}

// How the package's zone keywords are named in messages.
constexpr ZoneSpelling keyword_spelling{"zone=", "from_zone="};

Conversion make_conversion(const std::string &from, const std::string &to, const std::optional<std::string> &method,
                           const std::optional<std::string> &edition, std::size_t path,
                           std::optional<std::int32_t> zone, std::optional<std::int32_t> from_zone) {
    const door::ConversionRequest request{choice_named(from), choice_named(to), method_named(method),
                                          edition_named(edition), path, {zone, from_zone}};
    try {
        return door::prepare(request, keyword_spelling);
    } catch (const door::ConversionError &e) {
        throw py::value_error(std::string(request.from.system->name) + " -> " + request.to.system->name + ": " +
                              e.what());
    } catch (const std::invalid_argument &e) {
        throw py::value_error(e.what());
    }
}

py::object zone_object(const std::optional<std::int32_t> &zone) {
    return zone ? py::object(py::int_(*zone)) : py::object(py::none());
}

// Every point through the conversion as the tool converts it (the door's
// checks and the conversion's reasons), each thread with a copy of its own
// (the prepared steps are read for every point).
py::tuple apply(const Conversion &conversion, const Reals &a, const Reals &b, const Reals &c,
                const py::tuple &results) {
    const std::size_t n = point_count({a.size(), b.size(), c.size()});
    const Column<double> ca(a), cb(b), cc(c);
    const Sinks<3> out(results, n);
    return verdict(compute(n, [conversion, ca, cb, cc, out](std::size_t i) {
        const door::ConvertedPoint p = door::convert(conversion, {ca[i], cb[i], cc[i]});
        out.put(0, i, p.point.a);
        out.put(1, i, p.point.b);
        out.put(2, i, p.point.c);
        return static_cast<int>(p.verdict);
    }));
}

// A system's definition for a file or a GeoDataFrame: ("EPSG:4284", None)
// where the code alone carries the datum's tie to WGS 84, or
// (None, "+proj=... +towgs84=..."), as the tool writes it.
py::tuple srs_of(const std::string &name, std::optional<int> zone) {
    try {
        const SystemSrs def = srs_for(system_named(name), zone);
        // A datum tied to WGS 84 other than by its code alone travels in the
        // PROJ string's +towgs84, from which pyproj builds a bound CRS.
        if (def.epsg != 0 && def.code_carries_tie) return py::make_tuple("EPSG:" + std::to_string(def.epsg), py::none());
        return py::make_tuple(py::none(), def.proj);
    } catch (const std::invalid_argument &e) {
        throw py::value_error(e.what());
    }
}

// The catalogue system (name, zone or None) an EPSG code names, or None.
py::object system_of_epsg(int code) {
    const std::optional<SystemAndZone> s = system_for_epsg(code);
    if (!s) return py::none();
    return py::make_tuple(s->system->name, zone_object(s->zone));
}

}  // namespace

void bind_catalogue(py::module_ &m) {
    using py::arg;
    m.def("systems", &system_list);
    m.def("ellipsoids", &ellipsoid_list);
    // Each kind's coordinates in the system's order, as (name, what the
    // checks call it in a message: "latitude", "easting" or "").
    m.def("coordinates", [] {
        py::dict out;
        for (const SystemKind kind :
             {SystemKind::geodetic, SystemKind::gauss_kruger, SystemKind::projected, SystemKind::geocentric}) {
            const auto names = coordinate_names(kind);
            py::tuple each(3);
            for (int i = 0; i < 3; ++i)
                each[static_cast<std::size_t>(i)] = py::make_tuple(names[static_cast<std::size_t>(i)],
                                                                   checked_quantity(kind, i));
            out[kind_id(kind)] = each;
        }
        return out;
    });
    m.def(
        "find_ellipsoid", [](std::string_view name) { return find_ellipsoid(name); }, arg("name"));
    m.def("methods", [] {
        py::list out;
        for (const DatumMethodName &method : datum_methods()) out.append(method.name);
        return out;
    });
    m.def(
        "resolve",
        [](const std::string &name) {
            const SystemChoice c = choice_named(name);
            return py::dict(py::arg("name") = c.system->name, py::arg("kind") = kind_id(c.system->kind),
                            py::arg("zone") = zone_object(c.zone),
                            py::arg("epsg") = c.epsg);
        },
        arg("name"));
    m.def(
        "load_systems_file",
        [](const std::optional<std::string> &path) -> py::object {
            const std::optional<std::string> file = path ? path : default_systems_file();
            if (!file) return py::int_(0);
            if (!path && !std::ifstream(*file)) return py::int_(0);  // no default file: nothing to read
            try {
                return py::int_(load_systems_file(*file));
            } catch (const std::invalid_argument &e) {
                throw py::value_error(e.what());
            }
        },
        arg("path").none(true));
    m.def("paths", &path_list, arg("src"), arg("dst"), arg("edition").none(true));
    m.def("editions", &edition_list);
    m.def("srs_for", &srs_of, arg("system"), arg("zone").none(true));
    m.def("system_for_epsg", &system_of_epsg, arg("code"));
    // (zone, from_zone) of the conversion from dst back to src that undoes
    // the one from src to dst with these zones.
    m.def(
        "reversed_zones",
        [](const std::string &src, const std::string &dst, std::optional<std::int32_t> zone,
           std::optional<std::int32_t> from_zone) {
            door::ConversionRequest request;
            request.from = choice_named(src);
            request.to = choice_named(dst);
            request.zones = {zone, from_zone};
            ZoneChoice back;
            try {
                back = door::reversed(request, keyword_spelling);
            } catch (const std::invalid_argument &e) {
                throw py::value_error(e.what());
            }
            return py::make_tuple(zone_object(back.zone), zone_object(back.from_zone));
        },
        arg("src"), arg("dst"), arg("zone").none(true), arg("from_zone").none(true));
    py::class_<Conversion>(m, "Conversion")
        .def(py::init(&make_conversion), arg("src"), arg("dst"), arg("method").none(true), arg("edition").none(true),
             arg("path"), arg("zone").none(true), arg("from_zone").none(true))
        .def("apply", &apply, arg("a"), arg("b"), arg("c"), arg("results"))
        .def_property_readonly("path", [](const Conversion &c) { return path_dict(c.path()); });
}

}  // namespace orvand::python
