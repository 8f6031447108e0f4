// Text conversions of floating values shared by the programs: general and
// fixed formats with a given decimal separator, the sexagesimal suffix of an
// angle, and the strict parser of typed numbers. Locale-independent at the core (the caller passes the
// separator), so the console program and the calculator print alike.
#pragma once

#include "orvand.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvand::text {

// The decimal separator of the C library's current LC_NUMERIC locale, as
// set by setlocale(LC_ALL, "") from the user's environment.
std::string c_locale_decimal_separator();

// General format with 15 significant digits: fixed notation for magnitudes
// from 1e-5 up to (but not including) 1e15, otherwise d.dddE-x / d.dddEx;
// no trailing zeros, no group separators. Negative zero prints as "0"; NaN
// and the infinities print as "NAN", "INF" and "-INF".
std::string general(FLOAT value, std::string_view decimal_separator);

// The general format with the fewest significant digits, 15 or more, that
// parse() reads back as the same value: what an input box shows, so that the
// text it holds and the value it holds never differ. No trailing zeros, no
// group separators; negative zero prints as "0".
std::string round_trip(FLOAT value, std::string_view decimal_separator);

// The suffix " (D°M'S'')" of an angle from the degrees, minutes and seconds
// that FloatToDegMinSec gives (all three with the angle's sign): the seconds
// are rounded to whole seconds first and a full 60 carries into the minutes
// and on into the degrees, so 11 - 1e-7 degrees reads " (11°0'0'')", never
// 60 seconds. A negative zero prints as 0: -0.5 degrees reads " (0°-30'0'')".
// The degree sign is UTF-8; NaN and infinite parts print as "NAN"/"INF".
std::string dms_suffix(FLOAT degrees, FLOAT minutes, FLOAT seconds);

// Fixed format with the given number of decimals ("%.4f" for 4). A value
// that rounds to zero prints without a minus sign.
std::string fixed(FLOAT value, int decimals, std::string_view decimal_separator);

// Parses a number typed in the user's notation: optional blanks, an optional
// sign, digits with at most one decimal separator (the given one; no other
// and no group separators), an optional exponent. Returns nothing for any
// other text, for NaN or infinity spelled out, and for values beyond the
// range of FLOAT.
std::optional<FLOAT> parse(std::string_view text, std::string_view decimal_separator);

}  // namespace orvand::text
