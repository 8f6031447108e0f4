#include "text/float_text.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace orvand::text {
namespace {

std::string non_finite(FLOAT value) {
    if (std::isnan(value)) return "NAN";
    return value > 0 ? "INF" : "-INF";
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string c_locale_decimal_separator() {
    const std::lconv *conv = std::localeconv();
    if (conv == nullptr || conv->decimal_point == nullptr || *conv->decimal_point == '\0') return ".";
    return conv->decimal_point;
}

namespace {

// General format with the given number of significant digits, correctly
// rounded: fixed notation while the decimal exponent lies in [-5, digits),
// d.dddEx beyond; trailing zeros dropped, no group separators, both zeros
// as "0".
std::string general_digits(FLOAT value, int digits, std::string_view decimal_separator) {
    if (!std::isfinite(value)) return non_finite(value);
    if (value == 0) return "0";

    char buf[64];  // d.ddd...de[+-]xxxx: at most 40 digits asked for
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

    const bool negative = sci.front() == '-';
    const std::size_t e_pos = sci.find('e');
    std::string mantissa;
    for (std::size_t i = negative ? 1 : 0; i < e_pos; ++i)
        if (is_digit(sci[i])) mantissa += sci[i];
    const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= -5 && exponent < digits) {
        if (exponent >= 0) {
            const std::size_t int_len = static_cast<std::size_t>(exponent) + 1;
            if (mantissa.size() <= int_len) {
                out += mantissa;
                out.append(int_len - mantissa.size(), '0');
            } else {
                out += mantissa.substr(0, int_len);
                out += decimal_separator;
                out += mantissa.substr(int_len);
            }
        } else {
            out += '0';
            out += decimal_separator;
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += mantissa;
        }
    } else {
        out += mantissa[0];
        if (mantissa.size() > 1) {
            out += decimal_separator;
            out += mantissa.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);
    }
    return out;
}

}  // namespace

std::string general(FLOAT value, std::string_view decimal_separator) {
    return general_digits(value, 15, decimal_separator);
}

std::string round_trip(FLOAT value, std::string_view decimal_separator) {
    // 15 digits read back exactly for every number typed with up to 15
    // significant digits; a computed value may need up to max_digits10.
    // (15 digits of the largest double round up beyond the range.)
    constexpr int most = std::numeric_limits<FLOAT>::max_digits10;
    if (!std::isfinite(value)) return non_finite(value);
    std::string out;
    for (int digits = 15; digits <= most; ++digits) {
        out = general_digits(value, digits, decimal_separator);
        const std::optional<FLOAT> back = parse(out, decimal_separator);
        if (back && *back == value) break;
    }
    return out;
}

std::string dms_suffix(FLOAT degrees, FLOAT minutes, FLOAT seconds) {
    // Whole seconds first, then carry a full 60 into the minutes and the
    // minutes into the degrees, in the direction of the angle's sign, which
    // all three parts share: 10 deg 59 min 59.99964 s reads 11 deg 0 min 0 s.
    // (Rounding each part on its own would show 60 seconds.) Half a second
    // rounds away from zero.
    FLOAT s = std::round(seconds);
    FLOAT m = minutes;
    FLOAT d = degrees;
    if (std::fabs(s) >= 60) {
        m += std::copysign(FLOAT(1), s);
        s = 0;
    }
    if (std::fabs(m) >= 60) {
        d += std::copysign(FLOAT(1), m);
        m = 0;
    }
    // fixed() prints a negative zero as 0 and NaN and the infinities as text.
    return " (" + fixed(d, 0, ".") + "\xC2\xB0" + fixed(m, 0, ".") + "'" + fixed(s, 0, ".") + "'')";
}

std::string fixed(FLOAT value, int decimals, std::string_view decimal_separator) {
    if (!std::isfinite(value)) return non_finite(value);
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc{}) return non_finite(value);  // cannot happen for finite binary64
    std::string_view rendered(buf, static_cast<std::size_t>(res.ptr - buf));
    bool all_zero = true;
    for (char c : rendered)
        if (c >= '1' && c <= '9') all_zero = false;
    if (all_zero && rendered.front() == '-') rendered.remove_prefix(1);

    std::string out;
    for (char c : rendered) {
        if (c == '.')
            out += decimal_separator;
        else
            out += c;
    }
    return out;
}

std::optional<FLOAT> parse(std::string_view text, std::string_view decimal_separator) {
    auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);

    std::string normal;  // the same number in the notation std::from_chars reads
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') normal += '-';
        ++i;
    }
    std::size_t mantissa_digits = 0;
    while (i < text.size() && is_digit(text[i])) normal += text[i++], ++mantissa_digits;
    if (!decimal_separator.empty() && text.substr(i).starts_with(decimal_separator)) {
        i += decimal_separator.size();
        normal += '.';
        while (i < text.size() && is_digit(text[i])) normal += text[i++], ++mantissa_digits;
    }
    if (mantissa_digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
        std::size_t exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) normal += text[i++], ++exponent_digits;
        if (exponent_digits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;

    FLOAT value{};
    const auto res = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (res.ec != std::errc{} || res.ptr != normal.data() + normal.size()) return std::nullopt;
    return value;
}

}  // namespace orvand::text
