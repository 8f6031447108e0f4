/*
 * Turns library numbers into text: each function reads the default locale's decimal separator when
 * called and passes it to the shared orvand conversions.
 */
#include "Kelmot/report_text.h"

#include "text/float_text.h"

#include <QLocale>

namespace kelmot {

// Called anew by each rendering, so a change of the default locale applies to the next result.
std::string decimal_separator() { return QLocale().decimalPoint().toStdString(); }

QString text(FLOAT value) { return QString::fromStdString(orvand::text::general(value, decimal_separator())); }

QString fix4(FLOAT value) { return QString::fromStdString(orvand::text::fixed(value, 4, decimal_separator())); }

QString dms(FLOAT value) {
    FLOAT degrees = 0;
    FLOAT minutes = 0;
    FLOAT seconds = 0;
    FloatToDegMinSec(value, &degrees, &minutes, &seconds);
    return QString::fromUtf8(orvand::text::dms_suffix(degrees, minutes, seconds));
}

QString angle(FLOAT value) { return text(value) + dms(value); }

}  // namespace kelmot
