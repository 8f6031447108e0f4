// Reference ellipsoids, the quantities derived from them, and two angle
// utilities.

#include "orvand/core.h"

namespace orvand {
namespace {

// The reference-ellipsoid table. a and b are the published decimal values in
// metres; f is the binary64 value of 1 / (inverse flattening), printed here
// as the shortest decimal that reads back as that value (the inverse
// flattening is in the comment). Rows 9 and 23 keep their published b, which
// is not a(1 - f): 1.000 m above it for Everest (Pakistan), 18.50 m below it
// for PZ-90. Only the Vincenty routines read b.
//
// One row follows the indexed ones: the ellipsoid of GSK-2011, which only the
// datum transformations reach by name (row_gsk2011). Its a and inverse
// flattening are the EPSG dataset's (ellipsoid 1025, GSK-2011); b is
// a(1 - f), rounded to the millimetre.
constexpr Ellipsoid table[ellipsoid_count + 1] = {
    {6377563.396, 6356256.909, 0.0033408506414970775},     //  0 Airy 1830, 1/299.3249646
    {6378160.0, 6356774.719, 0.003352891869237217},        //  1 Australian National / South American 1969, 1/298.25
    {6377397.155, 6356078.963, 0.003342773182174806},      //  2 Bessel 1841, 1/299.1528128
    {6377397.155, 6356078.963, 0.003342773182174806},      //  3 Bessel 1841 (same values as row 2)
    {6378206.4, 6356583.8, 0.0033900753040885176},         //  4 Clarke 1866, 1/294.9786982
    {6378249.145, 6356514.87, 0.003407561378699334},       //  5 Clarke 1880, 1/293.465
    {6377298.556, 6356097.55, 0.003324449296662885},       //  6 Everest (Sabah and Sarawak), 1/300.8017
    {6377276.345, 6356075.413, 0.003324449296662885},      //  7 Everest 1830 (India), 1/300.8017
    {6377301.243, 6356100.228, 0.003324449296662885},      //  8 Everest 1956 (India), 1/300.8017
    {6377309.613, 6356109.571, 0.003324449296662885},      //  9 Everest (Pakistan), 1/300.8017
    {6377304.063, 6356103.039, 0.003324449296662885},      // 10 Everest 1948 (West Malaysia, Singapore), 1/300.8017
    {6377295.664, 6356094.668, 0.003324449296662885},      // 11 Everest 1969 (West Malaysia), 1/300.8017
    {6378137.0, 6356752.3141, 0.003352810681182319},       // 12 GRS-80, 1/298.257222101
    {6378200.0, 6356818.17, 0.003352329869259135},         // 13 Helmert 1906, 1/298.3
    {6378270.0, 6356794.343, 0.003367003367003367},        // 14 Hough 1960, 1/297
    {6378160.0, 6356774.504, 0.003352925595228116},        // 15 Indonesian 1974, 1/298.247
    {6378388.0, 6356911.946, 0.003367003367003367},        // 16 International 1924, 1/297
    {6378245.0, 6356863.019, 0.003352329869259135},        // 17 Krassovsky 1940, 1/298.3
    {6377340.189, 6356034.448, 0.0033408506414970775},     // 18 Modified Airy, 1/299.3249646
    {6378155.0, 6356773.32, 0.003352329869259135},         // 19 Modified Fischer 1960, 1/298.3
    {6378160.0, 6356774.719, 0.003352891869237217},        // 20 Australian National / South American 1969 (row 1)
    {6378135.0, 6356750.52, 0.003352779454167505},         // 21 WGS-72, 1/298.26
    {6378137.0, 6356752.31414091, 0.0033528106647474805},  // 22 WGS-84, 1/298.257223563
    {6378136.0, 6356732.859, 0.0033528037351842955},       // 23 PZ-90, 1/298.25784
    {6378136.5, 6356751.758, 0.003352819752979053},        // GSK-2011, 1/298.2564151
};

}  // namespace

const Ellipsoid *ellipsoid_row(std::int32_t index) noexcept {
    const unsigned row = static_cast<std::uint32_t>(index) & 0xFFu;
    return row < ellipsoid_count ? &table[row] : nullptr;
}

const Ellipsoid &datum_row(int row) noexcept { return table[row]; }

real indexed_semi_major_axis(std::int32_t index) noexcept {
    const Ellipsoid *row = ellipsoid_row(index);
    return row ? row->a : 0.0;
}

real indexed_flattening(std::int32_t index) noexcept {
    const Ellipsoid *row = ellipsoid_row(index);
    return row ? row->f : 0.0;
}

real indexed_eccentricity_squared(std::int32_t index) noexcept {
    const Ellipsoid *row = ellipsoid_row(index);
    return row ? eccentricity_squared(row->f) : 0.0;
}

real indexed_prime_vertical_radius(std::int32_t index, real phi) noexcept {
    const Ellipsoid *row = ellipsoid_row(index);
    return row ? prime_vertical_radius(row->a, eccentricity_squared(row->f), phi) : 0.0;
}

// Each part by truncation toward zero keeps the sign of the value, and
// nothing is rounded: the seconds are what the minutes leave, times 60.
DegMinSec deg_min_sec(real value) noexcept {
    const real whole_degrees = std::trunc(value);
    const real t = (value - whole_degrees) * 60;
    const real whole_minutes = std::trunc(t);
    return {whole_degrees, whole_minutes, (t - whole_minutes) * 60};
}

// In the order quotient, truncation, product, difference.
real truncating_remainder(real value, real divisor) noexcept { return value - std::trunc(value / divisor) * divisor; }

}  // namespace orvand
