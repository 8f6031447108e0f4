// The one table of names: how the catalogue's kinds, methods, editions,
// accuracies and paths are spelled and rendered, and why a point has no
// result. The tool and the Python package print what these functions give
// and never spell a name themselves, so that a listing, a help text and an
// error message agree whichever door a user comes in by. The layers below
// print nothing: a conversion's path and its faults are data until they
// come here.
#pragma once

#include "catalogue/model.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvand::catalogue {

// A system kind as an identifier ("gauss_kruger", for programs and Python
// dictionaries) and as a label for listings ("Gauss-Kruger").
const char *kind_id(SystemKind kind) noexcept;
const char *kind_label(SystemKind kind) noexcept;
// The short names of a point's three coordinates in a system of the kind,
// as column names: lat lon h; x y h (northing, easting); X Y Z.
std::array<const char *, 3> coordinate_names(SystemKind kind) noexcept;

// The datum-transformation methods, the default first.
struct DatumMethodName {
    Method method;
    const char *name;         // "rigorous", "differential"
    const char *explanation;  // one paragraph, for listings and help
};
std::span<const DatumMethodName> datum_methods() noexcept;
const DatumMethodName *find_datum_method(std::string_view name) noexcept;  // exact name
const DatumMethodName &datum_method_info(Method method) noexcept;

// The distance methods between two points.
enum class DistanceMethod { vincenty, haversine, atan, euler };
struct DistanceMethodName {
    DistanceMethod method;
    const char *name;  // "vincenty", "haversine", "atan", "euler"
    const char *explanation;
    bool geodesic;  // a solution of the geodesic problem, which the tool's `inverse` gives with the azimuths
};
std::span<const DistanceMethodName> distance_methods() noexcept;
const DistanceMethodName *find_distance_method(std::string_view name) noexcept;  // exact name

// The methods of the geodesic problems (the tool's inverse and direct, the
// Python package's inverse and direct), the default first, with their
// accuracy as measured (docs/performance.md).
enum class GeodesicMethod { karney, vincenty };
struct GeodesicMethodName {
    GeodesicMethod method;
    const char *name;  // "karney", "vincenty"
    const char *explanation;
};
std::span<const GeodesicMethodName> geodesic_methods() noexcept;
const GeodesicMethodName *find_geodesic_method(std::string_view name) noexcept;  // exact name
std::vector<std::string> geodesic_method_names();

// Names joined for a message or a placeholder: "a, b or c" (last_joint " or
// "), or "a|b|c" (separator and last_joint "|").
std::string joined(const std::vector<std::string> &names, std::string_view separator = ", ",
                   std::string_view last_joint = " or ");
std::vector<std::string> datum_method_names();
std::vector<std::string> distance_method_names();
// The methods that are not geodesic solutions: the tool's `distance` takes these.
std::vector<std::string> non_geodesic_distance_method_names();
std::vector<std::string> edition_names();
std::vector<std::string> system_names();

// Names people write for the catalogue's systems, beyond the catalogue's
// own (which match with case, spaces, hyphens and underscores ignored, so
// that "SK-42", "sk 42" and "WGS 84" need no row here): the Russian
// abbreviations and the names of the EPSG dataset.
struct SystemAlias {
    const char *alias;   // "СК-42", "Pulkovo 1942"
    const char *system;  // the catalogue's name: "SK42"
};
std::span<const SystemAlias> system_aliases() noexcept;

// A stated accuracy: "4 m", "0.17 m"; "not stated" for NaN or infinity.
std::string accuracy_text(double metres);

// The datums of a path in order, "SK42 -> PZ90 -> WGS84".
std::string route_text(const Path &path);

// A path with its sources: "SK42 -> PZ90 [GOST R 51794-2001, SK-42 ->
// PZ-90; EPSG 15844, 4 m] -> WGS84 [...]"; a reversed set is marked
// "reverse of"; "no datum transformation" for a path without steps.
std::string describe(const Path &path);

// The candidate paths between two systems as `orvand list --from --to`
// shows them: each path with its steps, sources, EPSG codes and accuracies,
// then how the method and the edition choose. Throws std::invalid_argument
// for an unknown edition.
std::string render_paths(const SystemInfo &from, const SystemInfo &to, std::string_view edition, Method method);

}  // namespace orvand::catalogue
