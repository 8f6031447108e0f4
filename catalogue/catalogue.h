// Named coordinate systems and the paths between them: the layer the
// command-line tool and the Python package convert through. A system is a
// datum (the ellipsoid and its placement) with one way of writing a point:
// geodetic latitude, longitude and height; plane coordinates of a transverse
// Mercator projection in zones (Gauss-Kruger, UTM, CS63); or geocentric
// X, Y, Z. A conversion carries a
// point from datum to datum by the library's seven-parameter sets, either
// rigorously on geocentric coordinates or by the differential formulas on
// geodetic ones, and writes it in the target's form. Nothing here is
// exported from orvand.so.
#pragma once

#include "orvand/core.h"
#include "orvand/transverse_mercator.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvand::catalogue {

// gauss_kruger: the six-degree Krassovsky zones of the exports (SK42-GK,
// SK95-GK), whose easting carries the zone and which inside their zones
// give the GOST series' numbers bit for bit. projected: every other
// transverse Mercator family.
enum class SystemKind { geodetic, gauss_kruger, geocentric, projected };

// The coordinates of one point in a system's own order:
//   geodetic:     a = latitude (degrees), b = longitude (degrees), c = ellipsoidal height (m)
//   gauss_kruger, projected:
//                 a = x northing (m), b = y easting (m; with the zone prefix
//                 where the family has one), c = height (m)
//   geocentric:   a = X, b = Y, c = Z (m)
struct Triple {
    real a, b, c;
};

// A transverse Mercator projection in numbered zones, one system name for
// all of them; the parameters of a zone follow from its number
// (zone_parameters). Zone n has the central meridian
//   lon0 = first_lon0 + width (n - first_zone)
// and the false easting false_easting, plus n * 10^6 where the easting
// carries the zone (prefix). A single projection (a local system, a PROJ
// string's tmerc) is a family of one zone, first_zone = last_zone, width 0,
// without the prefix. The fields map onto PROJ's tmerc: +lat_0 = lat0,
// +lon_0 = lon0 of the zone, +k_0 = k0, +x_0 = the false easting with the
// prefix, +y_0 = false_northing; UTM's +zone and +south onto the UTM
// families' zones.
struct ZoneFamily {
    int first_zone, last_zone;
    double first_lon0;  // central meridian of first_zone, degrees
    double width;       // degrees from one zone's central meridian to the next
    double lat0;        // latitude of the origin, degrees
    double k0;          // scale on the central meridian
    double false_easting;
    double false_northing;
    bool prefix;        // the easting carries zone * 10^6
    bool global;        // the zones go round the globe: zone numbers wrap, every longitude has one
    bool gost_in_zone;  // SK42-GK and SK95-GK (Krassovsky six-degree zones with the prefix): inside its own
                        // zone a point takes the GOST R 51794 series of the exports, elsewhere (a forced
                        // zone) Krueger's
};

struct SystemInfo {
    const char *name;  // "SK42", "SK42-GK", "WGS84-XYZ", ...
    SystemKind kind;
    const char *datum;        // "SK42", "SK95", "PZ90", "WGS84", "ITRF93", "PZ90.11", ...
    int ellipsoid_row;        // row of the reference-ellipsoid table, or row_gsk2011
    const char *description;  // one line for listings
    const ZoneFamily *zones;  // the projection of a gauss_kruger or projected system; nullptr otherwise
};

// The parameters of one zone of a family on an ellipsoid (the zone is not
// checked against the family's range).
TransverseMercatorParameters zone_parameters(const ZoneFamily &family, const Ellipsoid &ellipsoid, int zone) noexcept;
// The zone whose strip holds the longitude (degrees): the nearest central
// meridian, with the strip's western edge included; for a global family
// after bringing the longitude round the globe. Nothing for a longitude that
// no zone of the family holds, or that is not finite.
std::optional<int> zone_of_longitude(const ZoneFamily &family, real lon) noexcept;
// The zone in the millions of an easting (trunc(y / 10^6)), if it is one of
// the family's; nothing for a family without the prefix.
std::optional<int> zone_of_easting(const ZoneFamily &family, real y) noexcept;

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
    std::size_t path = 0;  // index into paths(from, to, edition)
    std::string edition;   // --set: a name of editions(), or empty for every set
    // The target's zone, for a projected or Gauss-Kruger target: forced for
    // a family whose easting carries the zone (instead of each point's own
    // zone), needed for a family without the prefix (a "CM" family, UTM).
    std::optional<std::int32_t> zone;
    // The source's zone, for a projected or Gauss-Kruger source: its
    // eastings are then read without the zone prefix.
    std::optional<std::int32_t> from_zone;
};

// Why a point has no result (Conversion::apply_checked).
enum class PointFault {
    none,
    longitude_beyond_10_radians,  // a geodetic longitude beyond 10 radians (572.96 degrees), as PROJ refuses it
    no_zone_in_easting,           // an easting whose millions are no zone of the source's family
    no_zone_for_longitude,        // a longitude in none of the target family's zones
    beyond_projection,            // farther from the central meridian than the projection serves within 1 mm
    beyond_zone_prefix,           // an easting that would leave its zone's million (500 km or more west or
                                  // east of the central meridian with a false easting of 500 km), which
                                  // would be read back as another zone
    not_finite,                   // no finite result (outside the domain of the formulas)
};

// One line on the fault for a message ("" for none).
const char *describe(PointFault fault) noexcept;

struct ConversionOutcome {
    Triple point;  // NaN in all three unless fault is none
    PointFault fault;
};

// A prepared conversion from one system to another along one path, for
// applying to many points. apply() allocates nothing and may be called from
// many threads at once.
class Conversion {
public:
    // Throws std::invalid_argument for a path index beyond paths(from, to),
    // a zone outside the family's zones, a zone for a system that has none,
    // or a family without the zone prefix (and more than one zone) without
    // its zone.
    Conversion(const SystemInfo &from, const SystemInfo &to, const ConversionOptions &options = {});

    // The point in the target system. A result with any coordinate that is
    // not finite comes out as NaN in all three. An inverse projection reads
    // the zone from the millions figure of the easting, unless the source's
    // zone is given. A system to itself gives the point unchanged, unless a
    // zone is given: then the points are projected anew.
    //
    // Projections: a target zone is the point's own (its longitude taken
    // round the globe into [0, 360) for the zones' numbering: western
    // longitudes fall into zones 31 to 60) or the forced one. Inside their
    // own zone the Gauss-Kruger systems give the GOST series of the exports;
    // everything else is Krueger's series (TransverseMercator), within its
    // domain (1 mm of the exact projection, with a wide margin); beyond it,
    // or where a prefixed easting would leave its zone's million, the point
    // has no result.
    Triple apply(const Triple &in) const noexcept { return apply_checked(in).point; }
    // The same, with the reason when there is no result.
    ConversionOutcome apply_checked(const Triple &in) const noexcept;

    const SystemInfo &from() const noexcept { return *from_; }
    const SystemInfo &to() const noexcept { return *to_; }
    const Path &path() const noexcept { return path_; }
    Method method() const noexcept { return method_; }
    // A source zone was given: the source's eastings come without the prefix.
    bool source_zone_given() const noexcept { return source_zones_ && source_zones_->zone_given(); }

    // One end's projection: a zone family on the system's ellipsoid, every
    // zone of it prepared (at most 120), or the one zone given.
    class Zones {
    public:
        Zones(const SystemInfo &system, std::optional<std::int32_t> zone);
        // Geodetic to plane (x northing, y easting); the fault if none.
        PointFault forward(real lat, real lon, PlanePoint &out) const noexcept;
        // Plane (with the prefix unless the zone is given) to geodetic.
        PointFault inverse(real x, real y, LatLon &out) const noexcept;
        bool zone_given() const noexcept { return zone_.has_value(); }

    private:
        const TransverseMercator &zone(int n) const noexcept {
            return projections_[static_cast<std::size_t>(n - family_->first_zone)];
        }
        const ZoneFamily *family_;
        std::optional<std::int32_t> zone_;
        std::vector<TransverseMercator> projections_;
    };

private:
    ConversionOutcome apply_differential(const Triple &in) const noexcept;
    ConversionOutcome apply_rigorous(const Triple &in) const noexcept;
    PointFault read_plane(const Triple &in, LatLon &out) const noexcept;
    ConversionOutcome write_plane(const Geodetic &p) const noexcept;

    const SystemInfo *from_;
    const SystemInfo *to_;
    Path path_;
    Method method_;
    std::vector<SimilarityStep> similarities_;  // the path's steps, prepared for the rigorous method
    bool zones_given_;                          // a zone given for either end
    std::optional<Zones> source_zones_, target_zones_;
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

}  // namespace orvand::catalogue
