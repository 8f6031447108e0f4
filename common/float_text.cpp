/*
 * Renders floating values as text and parses typed numbers, with the decimal separator chosen by
 * the caller. Both renderers take std::to_chars output and rewrite it, putting the separator where
 * '.' stood. The parser works the other way: it rewrites the user's text into the notation
 * std::from_chars reads, so rounding and the range check are left to from_chars. Non-finite values
 * print as NAN, INF or -INF through one shared helper.
 */
#include "float_text.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace orvand::text {
namespace {

std::string non_finite(FLOAT value) {
    if (std::isnan(value)) return "NAN";
    return value > 0 ? "INF" : "-INF";
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The string from localeconv is copied into the result, so a later locale call cannot change what
// the caller holds; a missing or empty separator falls back to ".".
std::string c_locale_decimal_separator() {
    const std::lconv *conv = std::localeconv();
    if (conv == nullptr || conv->decimal_point == nullptr || *conv->decimal_point == '\0') return ".";
    return conv->decimal_point;
}

std::string general(FLOAT value, std::string_view decimal_separator) {
    if (!std::isfinite(value)) return non_finite(value);
    if (value == 0) return "0";  // both zeros

    // 15 significant digits, correctly rounded: d.dddddddddddddde[+-]x
    char buf[64];
    // Precision 14 after the point gives 15 significant digits: 1234.5 becomes
    // "1.23450000000000e+03", so digits "123450000000000" and exponent 3, then the trailing zeros
    // are cut to "12345".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

    const bool negative = sci.front() == '-';
    const std::size_t e_pos = sci.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e_pos; ++i)
        if (is_digit(sci[i])) digits += sci[i];
    const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    // Exponents -5 to 14 print in fixed notation: digits "12345" with exponent 3 give int_len 4
    // and "1234.5"; with exponent -3 they give "0.", two zeros, then "12345", so "0.0012345".
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            const std::size_t int_len = static_cast<std::size_t>(exponent) + 1;
            // Fewer digits than the integer part are padded with zeros: 1e3 leaves digits "1" and
            // int_len 4, printing "1000".
            if (digits.size() <= int_len) {
                out += digits;
                out.append(int_len - digits.size(), '0');
            } else {
                out += digits.substr(0, int_len);
                out += decimal_separator;
                out += digits.substr(int_len);
            }
        } else {
            out += '0';
            out += decimal_separator;
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
    } else {
        // Beyond that range the exponent has no plus sign and no padding: 1.5e20 prints "1.5E20"
        // and 2e-7 prints "2E-7".
        out += digits[0];
        if (digits.size() > 1) {
            out += decimal_separator;
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);
    }
    return out;
}

std::string fixed(FLOAT value, int decimals, std::string_view decimal_separator) {
    if (!std::isfinite(value)) return non_finite(value);
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc{}) return non_finite(value);  // cannot happen for finite binary64
    std::string_view rendered(buf, static_cast<std::size_t>(res.ptr - buf));
    // -0.00001 with 2 decimals renders "-0.00"; having no nonzero digit, it loses the minus and
    // prints "0.00".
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
    // A leading plus is accepted and dropped, since from_chars does not read one.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') normal += '-';
        ++i;
    }
    std::size_t mantissa_digits = 0;
    while (i < text.size() && is_digit(text[i])) normal += text[i++], ++mantissa_digits;
    // The separator is matched as a whole string, so one longer than a character works; with an
    // empty separator no fractional part can be typed, because any '.' is then left unconsumed and
    // refused.
    if (!decimal_separator.empty() && text.substr(i).starts_with(decimal_separator)) {
        i += decimal_separator.size();
        normal += '.';
        while (i < text.size() && is_digit(text[i])) normal += text[i++], ++mantissa_digits;
    }
    // Digits are counted across both sides of the separator, so a bare sign or a separator alone
    // is refused.
    if (mantissa_digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
        std::size_t exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) normal += text[i++], ++exponent_digits;
        // An exponent marker with no digits after it, as in "1e" or "1e+", is refused rather than
        // read as 1.
        if (exponent_digits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;

    FLOAT value{};
    const auto res = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // from_chars reports a value beyond the range of FLOAT as an error, so "1e999" returns
    // nothing.
    if (res.ec != std::errc{} || res.ptr != normal.data() + normal.size()) return std::nullopt;
    return value;
}

}  // namespace orvand::text
