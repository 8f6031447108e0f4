// Text conversions of floating values shared by the programs: general and
// fixed formats with a given decimal separator, and the strict parser of
// typed numbers. Locale-independent at the core (the caller passes the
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
