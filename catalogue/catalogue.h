// Named coordinate systems and the paths between them: the layer the
// command-line tool and the Python package convert through. A system is a
// datum (the ellipsoid and its placement) with one way of writing a point:
// geodetic latitude, longitude and height; Gauss-Kruger plane coordinates on
// the Krassovsky ellipsoid; or geocentric X, Y, Z. A conversion carries a
// point from datum to datum by the library's seven-parameter sets, either
// rigorously on geocentric coordinates or by the differential formulas on
// geodetic ones, and writes it in the target's form. Nothing here is
// exported from orvand.so.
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
    const char *name;  // "SK42", "SK42-GK", "WGS84-XYZ", ...
    SystemKind kind;
    const char *datum;        // "SK42", "SK95", "PZ90", "WGS84", "ITRF93", "PZ90.11", ...
    int ellipsoid_row;        // row of the reference-ellipsoid table, or row_gsk2011
    const char *description;  // one line for listings
};

std::span<const SystemInfo> systems() noexcept;
// The system of that name, compared without regard to case; nullptr if none.
const SystemInfo *find_system(std::string_view name) noexcept;

// The datum-transformation formulas a conversion uses. Rigorous: geodetic to
// geocentric, the seven-parameter similarity of each step, geocentric to
// geodetic in closed form, exact to round-off (what PROJ and survey software
// compute). Differential: the (Molodensky-type) formulas of GOST R 51794,
// within 1 to 2 cm of the rigorous result, which give bit for bit what the
// fixed-transformation exports give for their sets.
enum class Method { rigorous, differential };

// One step of a path between datums: a parameter set applied forward, or
// reversed (the differential formulas negate the seven values, the rigorous
// transformation takes the exact inverse).
struct PathStep {
    const ParameterSet *set;
    bool reverse;
    const char *from_datum;
    const char *to_datum;
    const char *reference;  // where the set's numbers come from
};

struct Path {
    std::vector<PathStep> steps;  // empty when both systems share a datum
    // "SK42 -> PZ90 [GOST R 51794-2001, SK-42 -> PZ-90; EPSG 15844, 4 m] ->
    // WGS84 [...]"; a reversed set is marked "reverse of".
    std::string describe() const;
    // The year of the oldest source among the steps (a path is as recent as
    // its oldest set); 9999 for a path without steps.
    int year() const noexcept;
    // The steps' stated accuracies combined as independent errors (root sum
    // of squares), metres; infinite if a step has none stated, 0 without
    // steps.
    double accuracy() const noexcept;
};

// The publications whose sets a user can pick by name (--set): the GOST R
// 51794 revisions of 2001 and 2008 and the PZ-90.11 reference document.
struct EditionInfo {
    const char *name;         // "gost2001", "gost2008", "pz90.11"
    const char *standard;     // the standard it is a revision of
    const char *description;  // one line for listings
};
std::span<const EditionInfo> editions() noexcept;
const EditionInfo *find_edition(std::string_view name) noexcept;  // compared without regard to case

// The datum paths between two systems, best first; index 0 is the one a
// conversion takes by default: the most recent sources first (by year()),
// then the fewest steps, then the best stated accuracy, then a chain through
// PZ-90. With an edition, two keys come before all of these: the fewest
// sets of the other revisions of its standard (gost2008 against gost2001),
// then the fewest sets of other publications. An unknown edition throws
// std::invalid_argument. With "gost2001" the default paths are those of the
// fixed-transformation exports. Two systems on the same datum have one path,
// without steps. Each set is used at most once and no datum is visited
// twice.
std::vector<Path> paths(const SystemInfo &from, const SystemInfo &to, std::string_view edition = {});

struct ConversionOptions {
    Method method = Method::rigorous;
    std::size_t path = 0;              // index into paths(from, to, edition)
    std::string edition;               // --set: a name of editions(), or empty for every set
    std::optional<std::int32_t> zone;  // forced Gauss-Kruger zone (1 to 60) for a gauss_kruger target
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
    Method method() const noexcept { return method_; }

private:
    Triple apply_differential(const Triple &in) const noexcept;
    Triple apply_rigorous(const Triple &in) const noexcept;
    Triple projected(const Geodetic &p) const noexcept;

    const SystemInfo *from_;
    const SystemInfo *to_;
    Path path_;
    Method method_;
    std::vector<SimilarityStep> similarities_;  // the path's steps, prepared for the rigorous method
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
// The ellipsoid of a system: a row of ellipsoids(), or GSK-2011's own, which
// is not among them (no distance or geodesic routine takes it by index).
const EllipsoidInfo &ellipsoid_of(const SystemInfo &system) noexcept;
// The row named (without regard to case) or numbered 0 to 23 in decimal;
// "gsk2011" gives row_gsk2011.
std::optional<int> find_ellipsoid(std::string_view name_or_index) noexcept;

}  // namespace orvand
