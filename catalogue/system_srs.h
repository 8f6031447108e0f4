// How a catalogue system is named in a file's coordinate-system definition,
// and which catalogue system a file's definition names. A vector file (a
// GeoPackage, a Shapefile's .prj, ...) declares its system by an EPSG code or
// by parameters; the tool and the Python package write and read those
// declarations through these two functions only, so that the codes are kept
// in one place. The declaration only describes the coordinates: every
// coordinate is moved by a Conversion, never by PROJ.
#pragma once

#include "catalogue/model.h"

#include <optional>
#include <string>

namespace orvand::catalogue {

// A system's definition for a file: the EPSG code where EPSG has one for the
// system (and, for Gauss-Kruger, the zone), otherwise a PROJ string from
// which GDAL or pyproj builds the WKT.
struct SystemSrs {
    int epsg = 0;      // 0: none
    std::string proj;  // the PROJ string when epsg is 0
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
