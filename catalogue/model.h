// The catalogue's types, and nothing else: what a coordinate system is, how
// its points are written, the zones of a projection, a path of datum
// transformations and the options of a conversion. Every layer of the
// catalogue and every front end speaks in these; the functions over them
// are in the layers above (catalogue/CMakeLists.txt lists them in order).
//
// A system is a datum (the ellipsoid and its placement) with one way of
// writing a point: geodetic latitude, longitude and height; plane
// coordinates of a transverse Mercator projection in zones (Gauss-Kruger,
// UTM, CS63); or geocentric X, Y, Z. A conversion carries a point from
// datum to datum by the library's seven-parameter sets, either rigorously
// on geocentric coordinates or by the differential formulas on geodetic
// ones, and writes it in the target's form. Nothing of the catalogue is
// exported from orvand.so.
#pragma once

#include "orvand/core.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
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

// A datum of the catalogue's own systems, by the name its systems carry,
// with the row of their ellipsoid.
struct CatalogueDatum {
    const char *name;  // "SK42", "PZ90.11", ...
    int ellipsoid_row;
};

// A system as a user named it: the catalogue's system and, where an EPSG
// code names one zone of a family, that zone.
struct SystemChoice {
    const SystemInfo *system = nullptr;
    std::optional<std::int32_t> zone;
    int epsg = 0;  // the EPSG code it was named by, 0 if by name
};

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

// The steps from one datum to another (describe() in names.h writes them
// out for users).
struct Path {
    std::vector<PathStep> steps;  // empty when both systems share a datum
    // The year of the oldest source among the steps (a path is as recent as
    // its oldest set); 9999 for a path without steps.
    int year() const noexcept {
        int oldest = 9999;
        for (const PathStep &s : steps) oldest = std::min(oldest, s.set->year);
        return oldest;
    }
    // The steps' stated accuracies combined as independent errors (root sum
    // of squares), metres; infinite if a step has none stated, 0 without
    // steps.
    double accuracy() const noexcept {
        double sum = 0;
        for (const PathStep &s : steps) {
            if (std::isnan(s.set->accuracy)) return std::numeric_limits<double>::infinity();
            sum += s.set->accuracy * s.set->accuracy;
        }
        return std::sqrt(sum);
    }
};

// The publications whose sets a user can pick by name (--set): the GOST R
// 51794 revisions of 2001 and 2008 and the PZ-90.11 reference document.
struct EditionInfo {
    const char *name;         // "gost2001", "gost2008", "pz90.11"
    const char *standard;     // the standard it is a revision of
    const char *description;  // one line for listings
};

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
    // The zone a prefixed source declares (its EPSG code): its eastings must
    // carry this zone's million.
    std::optional<std::int32_t> from_declared_zone;
};

// Why a point has no result (Conversion::apply_checked; describe() in
// names.h gives the line for a message).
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

struct ConversionOutcome {
    Triple point;  // NaN in all three unless fault is none
    PointFault fault;
};

// The rows of the reference-ellipsoid table with names: a short name for
// command lines ("krassovsky", "wgs84") and the published name.
struct EllipsoidInfo {
    const char *name;
    const char *description;
    int row;
    double a, b, f;
};

}  // namespace orvand::catalogue
