// A coordinate system as a user or another program defines it, before it has
// a place in the catalogue: what kind of coordinates, on which ellipsoid,
// on which datum, and for a projected system the transverse Mercator
// parameters. PROJ strings and the lines of a systems file are read into
// this one neutral form; the catalogue then gives it a system (and, for a
// seven-parameter set of its own, a datum node) that converts like any
// other.
#pragma once

#include "catalogue/model.h"
#include "orvand/core.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvand::catalogue {

enum class DefinitionKind {
    geographic,           // latitude, longitude (degrees), ellipsoidal height (m)
    geocentric,           // X, Y, Z (m)
    transverse_mercator,  // x northing, y easting, height (m)
};

// The reference ellipsoid: its semi-major axis and flattening, and the row of
// the catalogue's ellipsoid table (or row_gsk2011) with the same a and f,
// where there is one.
// The values are binary64, as the ellipsoid table and the projections'
// parameters keep them on every target.
struct DefinedEllipsoid {
    double a = 0;
    double f = 0;
    std::optional<int> row;
};

// A seven-parameter set from the system's datum to a catalogue datum (WGS84
// unless named). The convention is always stated by whoever wrote the
// set: a PROJ towgs84 is a position-vector set by PROJ's definition; a
// systems file says which in the key it uses.
struct DefinedShift {
    Helmert params;  // dx, dy, dz (m), wx, wy, wz (seconds of arc), m (a pure number: ppm / 10^6)
    Convention convention;
    std::string target_datum = "WGS84";
};

struct Definition {
    DefinitionKind kind = DefinitionKind::geographic;
    DefinedEllipsoid ellipsoid;
    // Where the datum comes from: a catalogue datum by name ("SK42",
    // "WGS84", ...), or a seven-parameter set to one, or neither (a datum of
    // its own ellipsoid without a tie, which converts only to the systems
    // without a tie on the same ellipsoid).
    std::string datum;
    std::optional<DefinedShift> shift;
    // Transverse Mercator: origin latitude and central meridian (degrees),
    // scale on the central meridian, false easting and northing (m).
    double lat0 = 0, lon0 = 0, k0 = 1, false_easting = 0, false_northing = 0;
    // UTM: the zone (1 to 60) and hemisphere; the five values above then
    // follow from them.
    std::optional<int> utm_zone;
    bool south = false;
    // A family of zones (a systems file's zones= and zone_width=, for the
    // MSK zones of a region): lon0 and false_easting above are those of the
    // first zone, whose easting carries its number in the millions; zone n
    // has the central meridian lon0 + width (n - first) and the false
    // easting false_easting + (n - first) 10^6.
    struct Zones {
        int first = 1, last = 1;
        double width = 0;  // degrees
    };
    std::optional<Zones> zones;
};

// What a definition may hold beyond the PROJ subset: the keys of a systems
// file (datum=<catalogue datum>, position_vector=7 values,
// coordinate_frame=7 values, to=<catalogue datum>, and for proj=tmerc a
// zone family: zones=FIRST-LAST with zone_width=DEGREES).
enum class DefinitionSyntax { proj_string, systems_file };

// Reads a PROJ string (or a systems-file entry) of the subset that
// describes the systems of Russian and international practice:
//   proj=tmerc|etmerc|utm|longlat|latlong|geocent
//   ellps=<PROJ ellipsoid name> | a= with rf=, b= or f= (a alone: a sphere)
//   lat_0, lon_0 (decimal degrees), k or k_0, x_0, y_0 (m)
//   zone=1..60 and south (utm only)
//   towgs84=dx,dy,dz or dx,dy,dz,rx,ry,rz,ds in PROJ's meaning: the position
//     vector convention, rotations in seconds of arc, scale in ppm
//   datum=WGS84 (PROJ's: the WGS 84 ellipsoid and datum), or datum=<catalogue
//     datum> among those given
//   units=m; no_defs and type=crs, which change nothing
// Keys may carry a leading '+'. Any other key, a key twice, a value that is
// not a number or out of its range, a value missing or a flag with one, and
// a key that the projection does not take are errors: std::invalid_argument
// with a message that names the key.
//
// The datums that a systems file's datum= and to= may name are given with
// their ellipsoids (catalogue_datums() of tables.h): the reader knows no
// system of its own. A PROJ string may name them too (+datum=SK42).
Definition parse_definition(std::string_view text, DefinitionSyntax syntax = DefinitionSyntax::proj_string,
                            std::span<const CatalogueDatum> datums = {});

// Whether a text is meant as a PROJ string rather than a system's name: it
// holds "proj=".
bool looks_like_proj_string(std::string_view text) noexcept;

// PROJ's ellipsoid names (+ellps=) with their defining values.
struct ProjEllipsoid {
    const char *name;         // "krass", "WGS84", "bessel", ...
    const char *description;  // the published name
    double a;
    double rf;     // inverse flattening; 0 where b defines the ellipsoid
    double b;      // semi-minor axis where it defines the ellipsoid, else 0
};
std::span<const ProjEllipsoid> proj_ellipsoids() noexcept;
// The row of the ellipsoid table (or row_gsk2011) with exactly the values
// of a PROJ ellipsoid, or nothing.
std::optional<int> proj_ellipsoid_row(const ProjEllipsoid &ellipsoid) noexcept;

}  // namespace orvand::catalogue
