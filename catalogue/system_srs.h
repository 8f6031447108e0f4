// How a catalogue system is named in a file's coordinate-system definition,
// and which catalogue system a file's definition names. A vector file (a
// GeoPackage, a Shapefile's .prj, ...) declares its system by an EPSG code or
// by parameters; the tool and the Python package write and read those
// declarations through these two functions only, so that the codes are kept
// in one place. The declaration only describes the coordinates: every
// coordinate is moved by a Conversion, never by PROJ.
#pragma once

#include "catalogue/model.h"

#include <array>
#include <optional>
#include <string>

namespace orvand::catalogue {

// A system's definition for a file: the EPSG code where EPSG has one for the
// system (and, for Gauss-Kruger, the zone), the same system as a PROJ string,
// and the datum's tie to WGS 84.
//
// The tie is what lets another program (ogr2ogr, QGIS, pyproj) move the
// file's coordinates to WGS 84 as this library does: a bare EPSG code of a
// Pulkovo 1942 system leaves PROJ to pick one of the dozens of published
// transformations, and a system EPSG has no code for would have none at
// all. It is the library's own default path to WGS 84 (the rigorous
// similarity of each step, paths()[0]) as one seven-parameter set in the
// position-vector convention of WKT's TOWGS84 and PROJ's +towgs84: dx, dy,
// dz (m), rx, ry, rz (seconds of arc), ds (ppm).
struct SystemSrs {
    int epsg = 0;      // 0: none
    std::string proj;  // the PROJ string, with +towgs84 where the datum has a tie
    std::optional<std::array<double, 7>> towgs84;  // none for WGS 84 itself and a datum with no path to it
    // Whether the EPSG code alone declares the system completely: PROJ's own
    // transformation from the code's datum to WGS 84 is the tie (to 0.1 mm).
    // A reader that trusts a code over the definition beside it (a
    // GeoPackage reader, an ESRI .prj's names) would otherwise move the
    // points by another transformation, and the system is then declared by
    // its definition with the tie.
    bool code_carries_tie = false;
};

// The definition of `system`; a Gauss-Kruger system needs its zone (1 to 60,
// eastings with the zone number in the millions), other kinds ignore it.
// Throws std::invalid_argument for a Gauss-Kruger system without a zone in
// 1 to 60.
SystemSrs srs_for(const SystemInfo &system, std::optional<int> zone = {});

// The catalogue system that an EPSG code names, with the zone for a
// Gauss-Kruger code; nullopt if the code names none of them. The EPSG
// code of a transverse Mercator that no zone family holds is registered as
// a system of its own ("EPSG:<code>"), as where a user names the code.
struct SystemAndZone {
    const SystemInfo *system;
    std::optional<int> zone;
};
std::optional<SystemAndZone> system_for_epsg(int code) noexcept;

}  // namespace orvand::catalogue
