// Numbers and angles as the tool reads and writes them. Reading and writing
// never depend on the locale: the decimal separator is what the options and
// the file say, "." unless a comma is allowed.
//
// Numbers cross the text boundary as binary64 (double) on every target; on
// 32-bit x86, where the library computes in x87 extended precision, the tool
// widens what it reads and rounds what it writes to binary64, so files read
// and write alike everywhere.
#pragma once

#include "text/angle_text.h"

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

using text::ReadError;

// The tool's checks of a value that reads: a latitude within 90 degrees, an
// easting whose millions figure is a zone 1 to 60.
enum class ValueFault : unsigned char { none, latitude_range, no_zone };

struct ReadResult : text::ReadResult {
    ValueFault fault = ValueFault::none;
    bool ok() const noexcept { return error == ReadError::none && fault == ValueFault::none; }
};

// The shared reader's quantity for one of the tool's.
text::Quantity shared_quantity(Quantity q) noexcept;

// The reading of numbers and angles is the shared one (text/angle_text.h);
// the tool adds the checks of its quantities: a latitude within 90 degrees,
// an easting whose millions figure is a zone 1 to 60.
ReadResult read_number(std::string_view text) noexcept;

// A field of the given quantity: text::read_field() with the checks above.
ReadResult read_field(std::string_view text, Quantity q) noexcept;

// How the fields of a file are written: which decimal separators a number
// may have, and whether bytes beyond ASCII are UTF-8 or Windows-1251.
using TextSyntax = text::TextSyntax;

// A field of the given quantity as the file writes it, in the office forms
// that text::read_field() reads, with the checks above.
ReadResult read_field(std::string_view text, Quantity q, const TextSyntax &syntax) noexcept;

using text::angle_continuation;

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
