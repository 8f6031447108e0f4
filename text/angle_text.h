// Numbers and angles as people write them, read the same way by the tool,
// the Python package and the calculator: decimal degrees, or degrees,
// minutes and seconds with the marks of any keyboard (d ° ' ′ " ″ : and the
// Russian words град, мин, сек), a sign or a hemisphere (N S E W, or the
// Russian С Ю В З, "с. ш.", "в. д."), decimal commas and Excel's digit
// grouping where the caller allows them. Reading never depends on the
// locale. What a value must satisfy beyond its syntax (a latitude within
// 90 degrees, an easting with its zone) is the caller's check.
#pragma once

#include <string>
#include <string_view>

namespace orvand::text {

// What a text holds, which decides how it reads: angles take degrees,
// minutes and seconds, latitudes and longitudes a hemisphere; a number is a
// plain decimal (metres, coordinates).
enum class Quantity : unsigned char { latitude, longitude, azimuth, number };

inline bool is_angle(Quantity q) noexcept { return q != Quantity::number; }

enum class ReadError : unsigned char {
    none,
    not_a_number,         // "55,7x"
    minutes_range,        // 60 or more minutes
    seconds_range,        // 60 or more seconds
    misplaced_fraction,   // degrees with a fraction before minutes, or minutes before seconds
    wrong_hemisphere,     // N or S on a longitude, E or W on a latitude, any letter on an azimuth
    sign_and_hemisphere,  // both a sign and a hemisphere letter
};

struct ReadResult {
    double value;
    ReadError error;
    bool decimal_comma = false;  // the text has a decimal comma (read_field with a TextSyntax)
};

// A decimal number: optional sign, digits with an optional decimal point,
// optional exponent. No blanks, no hexadecimal, nothing non-finite.
ReadResult read_number(std::string_view text) noexcept;

// A text of the given quantity in ASCII. Angles read as decimal degrees or
// as degrees, minutes and seconds in any of the forms
//     55d45'30.5"   55°45′30.5″   55°45'30.5"   55:45:30.5
// (minutes and seconds may be left out, the last part may have a fraction),
// with a sign or with a hemisphere letter N S E W before or after.
ReadResult read_field(std::string_view text, Quantity q) noexcept;

// Which decimal separators a number may have, and whether bytes beyond
// ASCII are UTF-8 or Windows-1251.
struct TextSyntax {
    bool decimal_point = true;
    bool decimal_comma = false;
    bool cp1251 = false;
};

// A text of the given quantity as an office writes it: as read_field()
// above, with the decimal separators the syntax allows, and in angles the
// signs in either encoding: the degree sign (byte 0xB0 in Windows-1251), the
// Cyrillic hemisphere letters С Ю В З for N S E W and their abbreviations
// ("С.Ш.", "в. д.", any case), the unit words град, мин, сек, no-break and
// thin spaces between the parts, and the minus sign U+2212. Numbers (not
// angles) with a decimal comma allowed may group their digits by three with
// a space ("396 284,78").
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

// What is wrong with a text that read as `e`, in the words that follow the
// quoted text in a message: "has 60 or more minutes", "is not a number"
// (naming a character the text holds that does not show, such as a
// byte-order mark). Empty for ReadError::none.
std::string read_error_words(std::string_view text, ReadError e, Quantity q);

// The Unicode code point of a byte of Windows-1251 (0xFFFD for 0x98, which
// the code page leaves undefined).
char32_t cp1251_code_point(unsigned char byte) noexcept;

}  // namespace orvand::text
