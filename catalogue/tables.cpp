// The catalogue's fixed data: the zone families, the systems, the
// publications of the sets and the names of the ellipsoid rows.

#include "catalogue/tables.h"
#include "catalogue/spelling.h"

#include <array>
#include <string_view>

namespace orvand::catalogue {
namespace {

// The zone families. Gauss-Kruger: six-degree zone n on the central
// meridian 6n - 3, three-degree zone n on 3n, scale 1, false easting 500 km,
// with the zone in the easting's millions, or without it in the "CM"
// variants (EPSG's "Gauss-Kruger CM" systems, one per central meridian).
// GSK-2011's three-degree zones (EPSG's "GSK 3GK", 21207-21264 and
// 21307-21364) have a false easting of 250 km. UTM: zone n on 6n - 183,
// scale 0.9996, false northing 10,000 km in the south. CS63 (EPSG 2935-2941, 3350-3352, 7825-7831): four districts of
// three-degree zones, each with its own origin latitude, the zone in the
// easting's millions and 300 km (250 km in district C) more; the central
// meridians and origins in degrees and minutes as EPSG gives them.
constexpr ZoneFamily gk6_gost_zones{1, 60, 3, 6, 0, 1, 500000, 0, true, true, true};
constexpr ZoneFamily gk6_zones{1, 60, 3, 6, 0, 1, 500000, 0, true, true, false};
constexpr ZoneFamily gk6_cm_zones{1, 60, 3, 6, 0, 1, 500000, 0, false, true, false};
constexpr ZoneFamily gk3_zones{1, 120, 3, 3, 0, 1, 500000, 0, true, true, false};
constexpr ZoneFamily gk3_cm_zones{1, 120, 3, 3, 0, 1, 500000, 0, false, true, false};
constexpr ZoneFamily gsk_gk3_zones{1, 120, 3, 3, 0, 1, 250000, 0, true, true, false};
constexpr ZoneFamily gsk_gk3_cm_zones{1, 120, 3, 3, 0, 1, 250000, 0, false, true, false};
constexpr ZoneFamily utm_north_zones{1, 60, -177, 6, 0, 0.9996, 500000, 0, false, true, false};
constexpr ZoneFamily utm_south_zones{1, 60, -177, 6, 0, 0.9996, 500000, 10000000, false, true, false};
constexpr ZoneFamily cs63_a_zones{1, 4, 41 + 32.0 / 60, 3, 7.0 / 60, 1, 300000, 0, true, false, false};
constexpr ZoneFamily cs63_c_zones{0, 2, 21 + 57.0 / 60, 3, 6.0 / 60, 1, 250000, 0, true, false, false};
constexpr ZoneFamily cs63_k_zones{2, 4, 50 + 46.0 / 60, 3, 8.0 / 60, 1, 300000, 0, true, false, false};
constexpr ZoneFamily cs63_x_zones{1, 7, 23.5, 3, 5.0 / 60, 1, 300000, 0, true, false, false};

constexpr std::array<SystemInfo, 35> system_table = {{
    {"SK42", SystemKind::geodetic, "SK42", row_krassovsky,
     "SK-42 latitude, longitude (degrees), height (m); Krassovsky 1940", nullptr},
    {"SK95", SystemKind::geodetic, "SK95", row_krassovsky,
     "SK-95 latitude, longitude (degrees), height (m); Krassovsky 1940", nullptr},
    {"PZ90", SystemKind::geodetic, "PZ90", row_pz90, "PZ-90 latitude, longitude (degrees), height (m); PZ-90 ellipsoid",
     nullptr},
    {"WGS84", SystemKind::geodetic, "WGS84", row_wgs84,
     "WGS-84 latitude, longitude (degrees), height (m); WGS-84 ellipsoid", nullptr},
    {"ITRF93", SystemKind::geodetic, "ITRF93", row_grs80, "ITRF-93 latitude, longitude (degrees), height (m); GRS-80",
     nullptr},
    {"PZ90.02", SystemKind::geodetic, "PZ90.02", row_pz90,
     "PZ-90.02 latitude, longitude (degrees), height (m); PZ-90 ellipsoid", nullptr},
    {"PZ90.11", SystemKind::geodetic, "PZ90.11", row_pz90,
     "PZ-90.11 latitude, longitude (degrees), height (m); PZ-90 ellipsoid", nullptr},
    {"GSK2011", SystemKind::geodetic, "GSK2011", row_gsk2011,
     "GSK-2011 latitude, longitude (degrees), height (m); GSK-2011 ellipsoid", nullptr},
    {"ITRF2008", SystemKind::geodetic, "ITRF2008", row_grs80,
     "ITRF2008 latitude, longitude (degrees), height (m); GRS-80", nullptr},
    {"SK42-GK", SystemKind::gauss_kruger, "SK42", row_krassovsky,
     "SK-42 Gauss-Kruger x northing, y easting with zone prefix, height (m); six-degree zones", &gk6_gost_zones},
    {"SK95-GK", SystemKind::gauss_kruger, "SK95", row_krassovsky,
     "SK-95 Gauss-Kruger x northing, y easting with zone prefix, height (m); six-degree zones", &gk6_gost_zones},
    {"SK42-GK-CM", SystemKind::projected, "SK42", row_krassovsky,
     "SK-42 Gauss-Kruger six-degree zone given by --zone, easting without zone prefix", &gk6_cm_zones},
    {"SK95-GK-CM", SystemKind::projected, "SK95", row_krassovsky,
     "SK-95 Gauss-Kruger six-degree zone given by --zone, easting without zone prefix", &gk6_cm_zones},
    {"SK42-GK3", SystemKind::projected, "SK42", row_krassovsky,
     "SK-42 Gauss-Kruger three-degree zones, easting with zone prefix", &gk3_zones},
    {"SK42-GK3-CM", SystemKind::projected, "SK42", row_krassovsky,
     "SK-42 Gauss-Kruger three-degree zone given by --zone, easting without zone prefix", &gk3_cm_zones},
    {"SK95-GK3", SystemKind::projected, "SK95", row_krassovsky,
     "SK-95 Gauss-Kruger three-degree zones, easting with zone prefix", &gk3_zones},
    {"SK95-GK3-CM", SystemKind::projected, "SK95", row_krassovsky,
     "SK-95 Gauss-Kruger three-degree zone given by --zone, easting without zone prefix", &gk3_cm_zones},
    {"GSK2011-GK", SystemKind::projected, "GSK2011", row_gsk2011,
     "GSK-2011 Gauss-Kruger six-degree zones, easting with zone prefix", &gk6_zones},
    {"GSK2011-GK-CM", SystemKind::projected, "GSK2011", row_gsk2011,
     "GSK-2011 Gauss-Kruger six-degree zone given by --zone, easting without zone prefix", &gk6_cm_zones},
    {"GSK2011-GK3", SystemKind::projected, "GSK2011", row_gsk2011,
     "GSK-2011 Gauss-Kruger three-degree zones, easting with zone prefix (false easting 250 km)", &gsk_gk3_zones},
    {"GSK2011-GK3-CM", SystemKind::projected, "GSK2011", row_gsk2011,
     "GSK-2011 Gauss-Kruger three-degree zone given by --zone, easting without zone prefix (false easting 250 km)",
     &gsk_gk3_cm_zones},
    {"WGS84-UTM-N", SystemKind::projected, "WGS84", row_wgs84, "WGS-84 UTM zone given by --zone, northern hemisphere",
     &utm_north_zones},
    {"WGS84-UTM-S", SystemKind::projected, "WGS84", row_wgs84,
     "WGS-84 UTM zone given by --zone, southern hemisphere (false northing 10,000 km)", &utm_south_zones},
    {"SK42-CS63-A", SystemKind::projected, "SK42", row_krassovsky,
     "SK-63 (CS63) district A, zones 1 to 4, easting with zone prefix", &cs63_a_zones},
    {"SK42-CS63-C", SystemKind::projected, "SK42", row_krassovsky,
     "SK-63 (CS63) district C, zones 0 to 2, easting with zone prefix", &cs63_c_zones},
    {"SK42-CS63-K", SystemKind::projected, "SK42", row_krassovsky,
     "SK-63 (CS63) district K, zones 2 to 4, easting with zone prefix", &cs63_k_zones},
    {"SK42-CS63-X", SystemKind::projected, "SK42", row_krassovsky,
     "SK-63 (CS63) district X, zones 1 to 7, easting with zone prefix", &cs63_x_zones},
    {"SK42-XYZ", SystemKind::geocentric, "SK42", row_krassovsky, "SK-42 geocentric X, Y, Z (m); Krassovsky 1940",
     nullptr},
    {"PZ90-XYZ", SystemKind::geocentric, "PZ90", row_pz90, "PZ-90 geocentric X, Y, Z (m); PZ-90 ellipsoid", nullptr},
    {"WGS84-XYZ", SystemKind::geocentric, "WGS84", row_wgs84, "WGS-84 geocentric X, Y, Z (m); WGS-84 ellipsoid",
     nullptr},
    {"PZ90.02-XYZ", SystemKind::geocentric, "PZ90.02", row_pz90, "PZ-90.02 geocentric X, Y, Z (m); PZ-90 ellipsoid",
     nullptr},
    {"PZ90.11-XYZ", SystemKind::geocentric, "PZ90.11", row_pz90, "PZ-90.11 geocentric X, Y, Z (m); PZ-90 ellipsoid",
     nullptr},
    {"GSK2011-XYZ", SystemKind::geocentric, "GSK2011", row_gsk2011,
     "GSK-2011 geocentric X, Y, Z (m); GSK-2011 ellipsoid", nullptr},
    {"ITRF93-XYZ", SystemKind::geocentric, "ITRF93", row_grs80, "ITRF-93 geocentric X, Y, Z (m); GRS-80", nullptr},
    {"ITRF2008-XYZ", SystemKind::geocentric, "ITRF2008", row_grs80, "ITRF2008 geocentric X, Y, Z (m); GRS-80", nullptr},
}};

// The publications of the sets, by the names a user picks them by. The
// library's own sets of its 2001 catalogue (SK-95 -> WGS-84 in one stage,
// SK-42 -> SK-95, ITRF-93 -> WGS-84) go with GOST R 51794-2001, as the
// fixed-transformation exports use them.
constexpr std::array<EditionInfo, 3> edition_table = {{
    {"gost2001", "GOST R 51794", "GOST R 51794-2001, with the library's own sets of its 2001 catalogue"},
    {"gost2008", "GOST R 51794", "GOST R 51794-2008"},
    {"pz90.11", "PZ-90.11",
     "the PZ-90.11 reference document (Military Topographic Directorate, 2014): PZ-90.02, PZ-90.11, GSK-2011, "
     "ITRF2008"},
}};

// Short names for command lines, row by row. Rows 3 and 20 repeat the values
// of rows 2 and 1; they get names of their own so that every row can be
// chosen by name.
struct EllipsoidName {
    const char *name;
    const char *description;
};

constexpr std::array<EllipsoidName, ellipsoid_count> ellipsoid_names = {{
    {"airy1830", "Airy 1830"},
    {"australian-national", "Australian National / South American 1969"},
    {"bessel1841", "Bessel 1841"},
    {"bessel1841-b", "Bessel 1841 (the values of row 2)"},
    {"clarke1866", "Clarke 1866"},
    {"clarke1880", "Clarke 1880"},
    {"everest-sabah-sarawak", "Everest (Sabah and Sarawak)"},
    {"everest1830", "Everest 1830 (India)"},
    {"everest1956", "Everest 1956 (India)"},
    {"everest-pakistan", "Everest (Pakistan)"},
    {"everest1948", "Everest 1948 (West Malaysia and Singapore)"},
    {"everest1969", "Everest 1969 (West Malaysia)"},
    {"grs80", "GRS-80"},
    {"helmert1906", "Helmert 1906"},
    {"hough1960", "Hough 1960"},
    {"indonesian1974", "Indonesian 1974"},
    {"international1924", "International 1924"},
    {"krassovsky", "Krassovsky 1940"},
    {"airy-modified", "Modified Airy"},
    {"fischer1960-modified", "Modified Fischer 1960"},
    {"south-american1969", "Australian National / South American 1969 (the values of row 1)"},
    {"wgs72", "WGS-72"},
    {"wgs84", "WGS-84"},
    {"pz90", "PZ-90"},
}};

// Russian writes the ellipsoid by its author in the nominative or, as in
// "эллипсоид Красовского", the genitive; English and German spell him
// with one s or with a w.
constexpr std::array<EllipsoidAlias, 9> ellipsoid_alias_table = {{
    {"Красовский", row_krassovsky},
    {"Красовского", row_krassovsky},
    {"эллипсоид Красовского", row_krassovsky},
    {"Krasovsky", row_krassovsky},
    {"Krassowsky", row_krassovsky},
    {"ПЗ-90", row_pz90},
    {"ГСК-2011", row_gsk2011},
    {"GRS 1980", row_grs80},
    {"WGS 1984", row_wgs84},
}};

// Whether the system at index i of the table is the first on its datum.
constexpr bool first_on_its_datum(std::size_t i) noexcept {
    for (std::size_t j = 0; j < i; ++j)
        if (std::string_view(system_table[j].datum) == system_table[i].datum) return false;
    return true;
}

constexpr std::size_t datum_count = [] {
    std::size_t n = 0;
    for (std::size_t i = 0; i < system_table.size(); ++i) n += first_on_its_datum(i) ? 1 : 0;
    return n;
}();

// The datums of the table, each once, in the order of their first system.
constexpr std::array<CatalogueDatum, datum_count> datum_table = [] {
    std::array<CatalogueDatum, datum_count> t{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < system_table.size(); ++i)
        if (first_on_its_datum(i)) t[n++] = {system_table[i].datum, system_table[i].ellipsoid_row};
    return t;
}();

}  // namespace

std::span<const SystemInfo> systems() noexcept { return system_table; }

std::span<const CatalogueDatum> catalogue_datums() noexcept { return datum_table; }

const CatalogueDatum *find_catalogue_datum(std::string_view name) noexcept {
    for (const CatalogueDatum &d : datum_table)
        if (name == d.name) return &d;
    return nullptr;
}

std::span<const EditionInfo> editions() noexcept { return edition_table; }

const EditionInfo *find_edition(std::string_view name) noexcept {
    for (const EditionInfo &e : edition_table) {
        if (equal_ignoring_case(e.name, name)) return &e;
    }
    return nullptr;
}

std::span<const EllipsoidInfo> ellipsoids() noexcept {
    static const std::array<EllipsoidInfo, ellipsoid_count> table = [] {
        std::array<EllipsoidInfo, ellipsoid_count> t{};
        for (int row = 0; row < ellipsoid_count; ++row) {
            const Ellipsoid &e = datum_row(row);
            const EllipsoidName &n = ellipsoid_names[static_cast<std::size_t>(row)];
            t[static_cast<std::size_t>(row)] = {n.name, n.description, row, e.a, e.b, e.f};
        }
        return t;
    }();
    return table;
}

std::span<const EllipsoidAlias> ellipsoid_aliases() noexcept { return ellipsoid_alias_table; }

}  // namespace orvand::catalogue
