// The coordinate systems of a vector file: the catalogue system a layer
// declares (or --from names), and a catalogue system as GDAL describes it.
#pragma once

#include "catalogue/lookup.h"
#include "catalogue/model.h"
#include "cli/options.h"

#include <ogr_spatialref.h>

#include <memory>
#include <optional>
#include <string>

class OGRLayer;

namespace orvand::cli {

using catalogue::SystemChoice, catalogue::SystemInfo;

// A catalogue system as GDAL describes it, in longitude-latitude (easting,
// northing) order as GIS files hold coordinates.
std::unique_ptr<OGRSpatialReference> srs_of(const SystemInfo &system, std::optional<int> zone);

// What a Shapefile's .prj must hold for `srs`: GDAL writes ESRI's dialect,
// which has no TOWGS84, and a reader finds the datum's tie there only by
// the EPSG code that ESRI's names lead to. For a system with a tie and no
// code, the definition with its TOWGS84 (GDAL's WKT 1, which GDAL and QGIS
// read); empty where ESRI's dialect loses nothing.
std::string prj_with_tie(const OGRSpatialReference &srs);

// A system by any name the catalogue resolves (names people write, EPSG
// codes, PROJ strings, user systems).
SystemChoice named(const std::string &name);

// The system of a layer's geometry field: --from, or the system the file
// declares for it, which must be one of the catalogue's.
SystemChoice source_system(const Settings &s, const std::string &file, OGRLayer &layer, int field);

}  // namespace orvand::cli
