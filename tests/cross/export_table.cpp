#include "tests/cross/export_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace orvand::cross {
namespace {

// ---------------------------------------------------------------------------
// Calling an export of any signature: the parameter types of its declaration
// say which binary64 input each argument takes (converted to FLOAT, exact)
// and which arguments are result variables it writes through.

template <class T>
struct Parameter;

template <>
struct Parameter<FLOAT> {
    static constexpr char input = 'F';
    static FLOAT take(std::span<const double> inputs, std::size_t &next, FLOAT *, std::size_t &) {
        return static_cast<FLOAT>(inputs[next++]);
    }
};

template <>
struct Parameter<std::int32_t> {
    static constexpr char input = 'I';
    static std::int32_t take(std::span<const double> inputs, std::size_t &next, FLOAT *, std::size_t &) {
        return static_cast<std::int32_t>(inputs[next++]);
    }
};

template <>
struct Parameter<FLOAT *> {
    static constexpr char input = 0;  // a result, not an input
    static FLOAT *take(std::span<const double>, std::size_t &, FLOAT *slots, std::size_t &next_slot) {
        return &slots[next_slot++];
    }
};

template <class Signature>
struct Thunk;

template <class R, class... A>
struct Thunk<R(A...) noexcept> {
    static constexpr std::size_t result_variables = (0 + ... + (Parameter<A>::input == 0 ? 1 : 0));

    static std::string inputs() {
        std::string letters;
        ((Parameter<A>::input != 0 ? letters.push_back(Parameter<A>::input) : void()), ...);
        return letters;
    }

    static std::string results() {
        std::string letters;
        if constexpr (std::is_same_v<R, FLOAT>) letters += 'F';
        if constexpr (std::is_same_v<R, std::int32_t>) letters += 'I';
        letters.append(result_variables, 'F');
        return letters;
    }

    static void call(GenericFunction function, [[maybe_unused]] std::span<const double> inputs,
                     std::vector<FLOAT> &results) {
        const auto exact = reinterpret_cast<R (*)(A...) noexcept>(function);
        // Result variables start as NaN, so one left unwritten shows.
        FLOAT slots[result_variables + 1];
        for (FLOAT &s : slots) s = std::numeric_limits<FLOAT>::quiet_NaN();
        [[maybe_unused]] std::size_t next_input = 0, next_slot = 0;  // unused by exports without arguments
        // A braced list evaluates left to right: inputs are taken in order.
        std::tuple<A...> arguments{Parameter<A>::take(inputs, next_input, slots, next_slot)...};
        if constexpr (std::is_void_v<R>)
            std::apply(exact, arguments);
        else
            results.push_back(static_cast<FLOAT>(std::apply(exact, arguments)));
        results.insert(results.end(), slots, slots + result_variables);
    }
};

// ---------------------------------------------------------------------------
// Inputs. Places are in degrees (latitude, longitude), heights and
// distances in metres; each set has a few ordinary cases and the edges the
// family defines (poles, coincident points, out-of-range indices, zone
// boundaries).

using Cases = std::vector<std::vector<double>>;

// Every combination of the rows with a trailing argument from `last`.
Cases each_with(const Cases &rows, std::initializer_list<double> last) {
    Cases out;
    for (const auto &row : rows)
        for (double value : last) {
            out.push_back(row);
            out.back().push_back(value);
        }
    return out;
}

Cases concat(Cases a, const Cases &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Cases none = {{}};

// Latitudes in radians (the N functions): equator, ordinary, south, pole.
const Cases radians = {{0.0}, {0.5}, {0.97302}, {-0.7}, {1.2}, {1.5707963267948966}};

// Ellipsoid indices: rows at both ends and the datums' rows; 24, 255 and
// -1 (low byte 255) name no row; 256 and 279 are rows 0 and 23 by their low
// byte.
const Cases indices = {{0}, {5}, {12}, {17}, {22}, {23}, {24}, {255}, {256}, {279}, {-1}};

const Cases indexed_radians = [] {
    Cases out;
    for (double index : {0, 12, 17, 22, 23, 24, 256, 279, -1})
        for (double phi : {0.0, 0.97302, -1.2}) out.push_back({index, phi});
    return out;
}();

const Cases degrees_to_split = {{55.75}, {37.618423}, {-0.5}, {-33.8688},  {179.999999},
                                {0.0},   {-0.0},      {1e-7}, {12.3456789}};

const Cases remainders = {{-7, 3},   {7, 3},     {370.5, 360}, {-190, 360}, {5.5, -2},
                          {1e10, 7}, {0.3, 0.1}, {720, 360},   {10, 0}};

const Cases point_pairs = {
    {55.7558, 37.6173, 59.9343, 30.3351},      // Moscow - St Petersburg
    {55.7558, 37.6173, 55.0084, 82.9357},      // Moscow - Novosibirsk
    {55.7558, 37.6173, 43.1155, 131.8855},     // Moscow - Vladivostok
    {-33.8688, 151.2093, 21.3069, -157.8583},  // Sydney - Honolulu, across the antimeridian
    {55.75, 37.62, 55.7501, 37.6202},          // a line of about 17 m
    {-34.6037, -58.3816, -33.9249, 18.4241},   // Buenos Aires - Cape Town
    {0, 0, 45, 0},                             // along a meridian
    {0, 10, 0, 40},                            // along the equator
    {90, 0, 45, 45},                           // from the north pole
    {55.75, 37.62, 55.75, 37.62},              // coincident points
};

const Cases point_pairs_radius = concat(each_with(point_pairs, {6371000}), each_with({point_pairs[0]}, {1.0}));

const Cases point_pairs_index =
    concat(each_with(point_pairs, {17, 22}), each_with({point_pairs[0]}, {12, 23, 24, 279}));

// Start (lat, lon), azimuth (degrees), distance (metres).
const Cases direct_problems = concat(each_with({{55.75, 37.62, 0, 100000},
                                                {55.75, 37.62, 45, 1000000},
                                                {55.75, 37.62, 270, 5000},
                                                {55.75, 37.62, 135, 0},
                                                {-33.8688, 151.2093, 60, 8000000},
                                                {0, 0, 90, 10000000},
                                                {89, 0, 180, 200000},
                                                {10, -170, 300, 3000000}},
                                               {17, 22}),
                                     each_with({{55.75, 37.62, 45, 1000000}}, {12, 23, 24, -1}));

// Longitudes: ordinary, central meridians, zone boundaries from both sides,
// west of Greenwich (zone 0 and negative zones), beyond 180 and 360.
const Cases longitudes = {{37.62}, {39}, {0}, {-0.5}, {5.999999}, {6}, {179.9}, {-179.9}, {183}, {-12}, {359.5}};

const Cases points = {{55.75, 37.62},      {45, 39},           {0, 3},
                      {-33.5, -70.25},     {59.9343, 30.3351}, {80, 100.5},
                      {43.1155, 131.8855}, {55.75, 35.99},     {0.001, 176.9}};

// Plane x, y (metres, y with its zone prefix).
const Cases plane_points = {
    {6181699.08859112, 7413344.61991683},  // Moscow, zone 7
    {4984944.377, 7500000},                // on the central meridian of zone 7
    {0, 1500000},                          // zone 1 at its central meridian on the equator
    {6650000, 6350000},                    // zone 6, near St Petersburg
    {-3710000, 19400000},                  // southern hemisphere, zone 19
    {8800000, 17450000},                   // far north, zone 17
    {5500000, 30250000},                   // western half of zone 30
};

// Latitude, longitude (degrees), height (metres).
const Cases heights = {{55.75, 37.62, 150}, {0, 0, 0}, {-33.8688, 151.2093, 50}, {89.9, 45, 1000}};

// With the prime-vertical radius N (metres) of the point's latitude.
const Cases heights_with_n = {
    {55.75, 37.62, 150, 6394209.1}, {0, 0, 0, 6378137}, {-33.8688, 151.2093, 50, 6384000}, {89.9, 45, 1000, 6399593.6}};

// Latitude, height, N, e2: the arguments of spatial_value_z.
const Cases z_arguments = {{55.75, 150, 6394209.1, 0.0066934216229659433},
                           {0, 0, 6378137, 0.0066943799901413165},
                           {-33.8688, 50, 6384000, 0.0066943799901413165},
                           {89.9, 1000, 6399593.6, 0.0066943799901413165}};

// Geocentric X, Y, Z (metres) in each octant that matters.
const Cases spatial_points = {{2846000, 2194000, 5249000},    // near Moscow
                              {6378137, 0, 0},                // equator, prime meridian
                              {0, 6378245, 0},                // equator, 90 east
                              {-4646000, 2553000, -3534000},  // near Sydney
                              {-2000000, -4000000, 4500000},  // western longitudes
                              {10000, 10000, 6356000}};       // near the pole

// With e2 and a of WGS-84 and of Krassovsky.
const Cases spatial_with_ellipsoid = {{2846000, 2194000, 5249000, 0.0066943799901413165, 6378137},
                                      {-4646000, 2553000, -3534000, 0.0066943799901413165, 6378137},
                                      {10000, 10000, 6356000, 0.0066943799901413165, 6378137},
                                      {2846000, 2194000, 5249000, 0.0066934216229659433, 6378245}};

// a1, a2, e2_1, e2_2, f1, f2, latitude, longitude, height, dx, dy, dz (m),
// wx, wy, wz (seconds of arc), m.
const Cases transformations = [] {
    const double a_kr = 6378245, f_kr = 1 / 298.3, e2_kr = 2 * f_kr - f_kr * f_kr;
    const double a_pz = 6378136, f_pz = 1 / 298.25784, e2_pz = 2 * f_pz - f_pz * f_pz;
    const double a_wgs = 6378137, f_wgs = 1 / 298.257223563, e2_wgs = 2 * f_wgs - f_wgs * f_wgs;
    return Cases{
        // SK-42 to PZ-90 with the published SK-42 set.
        {a_kr, a_pz, e2_kr, e2_pz, f_kr, f_pz, 55.75, 37.62, 150, 25, -141, -80, 0, -0.35, -0.66, 0},
        {a_kr, a_pz, e2_kr, e2_pz, f_kr, f_pz, -33.8688, 151.2093, 50, 25, -141, -80, 0, -0.35, -0.66, 0},
        // PZ-90 to WGS-84 with a scale difference.
        {a_pz, a_wgs, e2_pz, e2_wgs, f_pz, f_wgs, 55.75, 37.62, 150, -1.08, -0.27, -0.9, 0, 0, -0.16, -0.12e-6},
        // No change at all: the point comes back.
        {a_wgs, a_wgs, e2_wgs, e2_wgs, f_wgs, f_wgs, 55.75, 37.62, 150, 0, 0, 0, 0, 0, 0, 0},
    };
}();

// Which inputs an export is called with follows from the names of its
// arguments in the list of exports: every export with the same arguments
// gets the same rows.
struct InputSet {
    const char *arguments;  // the list's input names, separated by spaces
    const Cases *cases;
};

const InputSet input_sets[] = {
    {"", &none},
    {"latitude_rad", &radians},
    {"ellipsoid_index", &indices},
    {"ellipsoid_index latitude_rad", &indexed_radians},
    {"value", &degrees_to_split},
    {"value divisor", &remainders},
    {"latitude1 longitude1 latitude2 longitude2", &point_pairs},
    {"latitude1 longitude1 latitude2 longitude2 radius", &point_pairs_radius},
    {"longitude", &longitudes},
    {"latitude longitude", &points},
    {"x y", &plane_points},
    {"a1 a2 e2_1 e2_2 f1 f2 latitude longitude height dx dy dz wx wy wz m", &transformations},
    {"latitude longitude height", &heights},
    {"latitude longitude height prime_vertical_radius", &heights_with_n},
    {"latitude height prime_vertical_radius e2", &z_arguments},
    {"spatial_x spatial_y spatial_z", &spatial_points},
    {"spatial_x spatial_y spatial_z e2 semi_major_axis", &spatial_with_ellipsoid},
    {"latitude1 longitude1 latitude2 longitude2 ellipsoid_index", &point_pairs_index},
    {"latitude1 longitude1 azimuth distance ellipsoid_index", &direct_problems},
};

// The input rows for an argument list, or nullptr when no set is given for
// it (the checker fails such an export).
const Cases *cases_for(std::string_view arguments) {
    for (const InputSet &set : input_sets)
        if (arguments == set.arguments) return set.cases;
    return nullptr;
}

// The list's units, as the one-letter codes of ExportRow::units.
std::string unit_letters(std::string_view units) {
    std::string letters;
    while (!units.empty()) {
        const std::size_t end = std::min(units.find(' '), units.size());
        const std::string_view unit = units.substr(0, end);
        units.remove_prefix(std::min(end + 1, units.size()));
        letters += unit == "m"        ? 'm'
                   : unit == "deg"    ? 'd'
                   : unit == "rad"    ? 'r'
                   : unit == "arcmin" ? '\''
                   : unit == "arcsec" ? '"'
                   : unit == "1"      ? '1'
                   : unit == "zone"   ? 'z'
                                      : '?';
    }
    return letters;
}

// Every row of the list of exports is declared by the header with the
// list's result and parameter types (the header check compares the names).
#define ORVAND_EXPORT_ROW(NAME, LINUX, WINDOWS, FAMILY, RESULT, TYPES, INPUTS, INPUT_UNITS, RESULT_UNITS) \
  static_assert(std::is_same_v<decltype(NAME), RESULT TYPES noexcept>, LINUX " is declared otherwise");
#include "orvand_exports.inc"
#undef ORVAND_EXPORT_ROW

}  // namespace

const char *family_name(Family family) {
    switch (family) {
        case Family::ellipsoid: return "ellipsoid parameters";
        case Family::angles: return "angle utilities";
        case Family::spherical: return "spherical distances and bearing";
        case Family::ellipsoidal_distance: return "ellipsoidal distance";
        case Family::gauss_kruger_forward: return "Gauss-Kruger forward";
        case Family::gauss_kruger_inverse: return "Gauss-Kruger inverse";
        case Family::datums: return "datum transformations";
        case Family::geocentric_forward: return "geodetic to geocentric";
        case Family::geocentric_inverse: return "geocentric to geodetic";
        case Family::vincenty_inverse: return "Vincenty inverse";
        case Family::vincenty_direct: return "Vincenty direct";
    }
    return "?";
}

const std::vector<ExportRow> &export_table() {
    static const std::vector<ExportRow> table = {
#define ORVAND_EXPORT_ROW(NAME, LINUX, WINDOWS, FAMILY, RESULT, TYPES, INPUTS, INPUT_UNITS, RESULT_UNITS) \
  ExportRow{#NAME,                                                                                        \
            &Thunk<decltype(NAME)>::call,                                                                 \
            Thunk<decltype(NAME)>::inputs(),                                                              \
            Thunk<decltype(NAME)>::results(),                                                             \
            Family::FAMILY,                                                                               \
            unit_letters(RESULT_UNITS),                                                                   \
            cases_for(INPUTS)},
#include "orvand_exports.inc"
#undef ORVAND_EXPORT_ROW
    };
    return table;
}

}  // namespace orvand::cross
