// What a vector file holds before anything is converted: whether every
// part GDAL needs is there and agrees (a Shapefile's three files, a MapInfo
// table's .map), which layers a run takes, the charset of a layer's text,
// and the text of a geometry GDAL could not read.
#pragma once

#include "cli/options.h"

#include <string>
#include <vector>

class GDALDataset;
class OGRFeature;
class OGRLayer;

namespace orvand::cli {

// Failure{io_failed} for a file GDAL would read with features lost and no
// error: a Shapefile whose .shp (by its index, the .shx) and .dbf hold
// different numbers of records (GDAL reads the fewer, and says so only in a
// debug message), a Shapefile without its .dbf (features without their
// attributes), a MapInfo TAB without its .map (features without their
// geometries).
void check_parts(GDALDataset &in, const std::string &file);

// The layers --layer names, in the file's order, or every layer; an unknown
// name is Failure{usage} that lists the file's layers.
std::vector<OGRLayer *> chosen_layers(const Settings &s, const std::string &file, GDALDataset &in);

// The layers of a file as messages list them: "waypoints (12 features),
// routes (0 features)".
std::string layer_list(GDALDataset &in);

// The charset of a layer's text as CPLRecode names it ("CP1251"): what a
// MapInfo table declares (its Charset), what GDAL found for a Shapefile's
// .dbf (its .cpg or code page byte), "UTF-8" for a format whose text is
// UTF-8. Empty where the file says nothing (a CSV file, MapInfo's Neutral):
// its bytes are passed on as they are.
std::string layer_charset(GDALDataset &in, OGRLayer &layer);

// For a feature without a geometry in geometry field `field`: the text GDAL
// could not read as one, when the format keeps it (the column of a CSV
// file's WKT); empty when there was none.
std::string unread_geometry(GDALDataset &in, OGRLayer &layer, OGRFeature &feature, int field);

}  // namespace orvand::cli
