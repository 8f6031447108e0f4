// The calculator's three renderings of a library result, in the user's
// locale (QLocale(), the default locale at the time of the call): the shared
// conversions of text/float_text with the locale's decimal separator.
#pragma once

#include "orvand.h"

#include <QString>

#include <string>

namespace kelmot {

// The decimal separator of the default QLocale, as UTF-8.
std::string decimal_separator();

// General format, 15 significant digits, no group separators: 6378245 reads
// "6378245", 0.5 reads "0,5" under a comma locale; NaN reads "NAN".
QString text(FLOAT value);

// Four decimals ("%.4f"), no group separators.
QString fix4(FLOAT value);

// The sexagesimal suffix " (D°M'S'')" of an angle in degrees, from the
// library's FloatToDegMinSec, whole seconds carried into minutes and degrees.
QString dms(FLOAT value);

// An angle as the calculator lists it: text(value) followed by dms(value).
QString angle(FLOAT value);

}  // namespace kelmot
