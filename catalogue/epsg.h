// The EPSG codes of the catalogue's systems, from the table that
// scripts/generate_epsg_table.py writes out of the EPSG dataset (the tool
// never needs PROJ or its database at run time).
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace orvand::catalogue {

enum class EpsgKind { geographic_2d, geographic_3d, geocentric, projected };

// One row of the EPSG table. A geographic 2D system is the catalogue's
// geodetic system of its datum with the height passed through.
struct EpsgSystem {
    int code;
    EpsgKind kind;
    const char *datum;  // the catalogue's datum name: "SK42", "WGS84", ...
    const char *name;   // the dataset's name: "Pulkovo 1942 / Gauss-Kruger zone 7"
    // A projected (transverse Mercator) system: origin latitude, central
    // meridian (degrees), scale, false easting and northing (m); whether the
    // dataset's first axis is the easting (UTM) or the northing
    // (Gauss-Kruger). Zero and false for the others.
    double lat0, lon0, k0, false_easting, false_northing;
    bool easting_first;
};

// Every row, in the table's order (geodetic systems by code, then projected
// ones by code).
std::span<const EpsgSystem> epsg_systems() noexcept;
const EpsgSystem *find_epsg(int code) noexcept;
// The code written as "EPSG:28407", "epsg:28407" (any case) or "28407";
// nothing for any other text, also for a number with a sign, spaces or
// more than nine digits.
std::optional<int> epsg_code_in(std::string_view text) noexcept;
// The dataset's version the table came from ("v10.076").
const char *epsg_dataset_version() noexcept;

}  // namespace orvand::catalogue
