// Named coordinate systems and the paths between them: the layer the
// command-line tool and the Python package convert through. A system is a
// datum (the ellipsoid and its placement) with one way of writing a point:
// geodetic latitude, longitude and height; Gauss-Kruger plane coordinates on
// the Krassovsky ellipsoid; or geocentric X, Y, Z. A conversion reads the
// point on its datum as geodetic coordinates, carries it from datum to datum
// by the seven-parameter sets of the library, and writes it in the target's
// form. Nothing here is exported from orvand.so.
#pragma once

#include "core.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvand {

enum class SystemKind { geodetic, gauss_kruger, geocentric };

// The coordinates of one point in a system's own order:
//   geodetic:     a = latitude (degrees), b = longitude (degrees), c = ellipsoidal height (m)
//   gauss_kruger: a = x northing (m), b = y easting with the zone prefix (m), c = height (m)
//   geocentric:   a = X, b = Y, c = Z (m)
struct Triple {
    real a, b, c;
};

struct SystemInfo {
    const char *name;         // "SK42", "SK42-GK", "WGS84-XYZ", ...
    SystemKind kind;
    const char *datum;        // "SK42", "SK95", "PZ90", "WGS84", "ITRF93"
    int ellipsoid_row;        // row of the reference-ellipsoid table
    const char *description;  // one line for listings
};

std::span<const SystemInfo> systems() noexcept;
// The system of that name, compared without regard to case; nullptr if none.
const SystemInfo *find_system(std::string_view name) noexcept;

// The datum-transformation formulas a conversion uses. The differential
// (Molodensky-type) formulas of GOST R 51794-2001 are the library's own and
// give bit for bit what the fixed-transformation exports give.
enum class Method { differential };

// One step of a path between datums: a parameter set applied forward, or
// reversed with its seven values negated.
struct PathStep {
    const ParameterSet *set;
    bool reverse;
    const char *from_datum;
    const char *to_datum;
    const char *reference;  // where the set's numbers come from
};

struct Path {
    std::vector<PathStep> steps;  // empty when both systems share a datum
    // "SK42 -> PZ90 [GOST R 51794-2001, SK-42 -> PZ-90] -> WGS84 [...]";
    // a reversed set is marked "reverse of".
    std::string describe() const;
};

// The datum paths between two systems, best first; index 0 is the one a
// conversion takes by default. The best path is the direct set (forward or
// reversed) where one exists; otherwise the shortest chain of sets,
// preferring a chain through PZ-90, the datum every GOST set goes through.
// Two systems on the same datum have one path, without steps. Each set is
// used at most once and no datum is visited twice.
std::vector<Path> paths(const SystemInfo &from, const SystemInfo &to);

struct ConversionOptions {
    Method method = Method::differential;
    std::size_t path = 0;                // index into paths(from, to)
    std::optional<std::int32_t> zone;    // forced Gauss-Kruger zone (1 to 60) for a gauss_kruger target
};

// A prepared conversion from one system to another along one path, for
// applying to many points. apply() allocates nothing and may be called from
// many threads at once.
class Conversion {
public:
    // Throws std::invalid_argument for a path index beyond paths(from, to),
    // a zone outside 1 to 60, or a zone for a target that is not Gauss-Kruger.
    Conversion(const SystemInfo &from, const SystemInfo &to, const ConversionOptions &options = {});

    // The point in the target system. A result with any coordinate that is
    // not finite comes out as NaN in all three. Inverse Gauss-Kruger reads
    // the zone from the millions figure of the easting. A system to itself
    // gives the point unchanged, unless a zone is forced: then Gauss-Kruger
    // points are projected anew into that zone.
    Triple apply(const Triple &in) const noexcept;

    const SystemInfo &from() const noexcept { return *from_; }
    const SystemInfo &to() const noexcept { return *to_; }
    const Path &path() const noexcept { return path_; }

private:
    const SystemInfo *from_;
    const SystemInfo *to_;
    Path path_;
    std::optional<std::int32_t> zone_;
};

// The rows of the reference-ellipsoid table with names: a short name for
// command lines ("krassovsky", "wgs84") and the published name.
struct EllipsoidInfo {
    const char *name;
    const char *description;
    int row;
    double a, b, f;
};

std::span<const EllipsoidInfo> ellipsoids() noexcept;
// The row named (without regard to case) or numbered 0 to 23 in decimal.
std::optional<int> find_ellipsoid(std::string_view name_or_index) noexcept;

}  // namespace orvand
