// Numbers and angles as the tool reads and writes them. Reading and writing
// never depend on the locale: the decimal separator is what the options and
// the file say, "." unless a comma is allowed.
//
// Numbers cross the text boundary as binary64 (double) on every target; on
// 32-bit x86, where the library computes in x87 extended precision, the tool
// widens what it reads and rounds what it writes to binary64, so files read
// and write alike everywhere.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvand::cli {

// What a field holds, which decides how it reads (angles take degrees,
// minutes and seconds, latitudes and longitudes a hemisphere letter) and how
// it is written.
enum class Quantity : unsigned char { latitude, longitude, azimuth, metres, easting };

inline bool is_angle(Quantity q) noexcept {
    return q == Quantity::latitude || q == Quantity::longitude || q == Quantity::azimuth;
}

enum class ReadError : unsigned char {
    none,
    not_a_number,         // "55,7x"
    minutes_range,        // 60 or more minutes
    seconds_range,        // 60 or more seconds
    misplaced_fraction,   // degrees with a fraction before minutes, or minutes before seconds
    wrong_hemisphere,     // N or S on a longitude, E or W on a latitude, any letter on an azimuth
    sign_and_hemisphere,  // both a sign and a hemisphere letter
    latitude_range,       // beyond 90 degrees north or south
    no_zone,              // an easting without a zone prefix 1 to 60
};

struct ReadResult {
    double value;
    ReadError error;
    bool decimal_comma = false;  // the text has a decimal comma (read_field with a TextSyntax)
};

// A decimal number: optional sign, digits with an optional decimal point,
// optional exponent. No blanks, no hexadecimal, nothing non-finite.
ReadResult read_number(std::string_view text) noexcept;

// A field of the given quantity. Angles read as decimal degrees or as
// degrees, minutes and seconds in any of the forms
//     55d45'30.5"   55°45′30.5″   55°45'30.5"   55:45:30.5
// (minutes and seconds may be left out, the last part may have a fraction),
// with a sign or with a hemisphere letter N S E W before or after.
ReadResult read_field(std::string_view text, Quantity q) noexcept;

// How the fields of a file are written: which decimal separators a number
// may have, and whether bytes beyond ASCII are UTF-8 or Windows-1251.
struct TextSyntax {
    bool decimal_point = true;
    bool decimal_comma = false;
    bool cp1251 = false;
};

// A field of the given quantity as the file writes it: as read_field()
// above, with the decimal separators the syntax allows, and in angles the
// signs as offices write them in either encoding: the degree sign (byte 0xB0
// in Windows-1251), the Cyrillic hemisphere letters С Ю В З for N S E W,
// no-break and thin spaces between the parts, and the minus sign U+2212.
ReadResult read_field(std::string_view text, Quantity q, const TextSyntax &syntax) noexcept;

// In a line whose fields are separated by blanks, how many of the next
// blank-free pieces (`next`, then `after`) continue the angle written so far
// (`so_far`, the pieces already joined): 0, 1 or 2. They continue it when
// they are the next part of degrees, minutes and seconds written with its
// mark ("55° 45' 20,5\""), a unit word after its number or a number with
// its unit word ("55 град 45 мин"), a hemisphere after an angle written
// with its marks ("55°45'20\" N", "20,5″ с. ш.") or an angle after its
// hemisphere ("С 55°45'"). Bare numbers never join, so "55 45 30" stays three
// fields and "55°45' 37.62" two.
int angle_continuation(std::string_view so_far, std::string_view next, std::string_view after,
                       bool cp1251) noexcept;

// How numbers are written: decimals for metres, for degrees and for the
// seconds of an angle written as degrees, minutes and seconds; or the
// shortest text that reads back as the same binary64 value.
struct NumberFormat {
    int metres = 4;
    int degrees = 9;
    int seconds = 6;
    bool shortest = false;
    bool dms = false;
};

// The longest text write_field() produces.
inline constexpr std::size_t max_field_chars = 400;

// Writes a finite value of the quantity at out (room for max_field_chars)
// and returns the end. Non-finite values are written as "nan".
char *write_field(char *out, double value, Quantity q, const NumberFormat &format) noexcept;

}  // namespace orvand::cli
