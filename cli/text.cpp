#include "cli/text.h"

#include "catalogue/checks.h"
#include "cli/encoding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace orvand::cli {

using catalogue::easting_has_zone, catalogue::latitude_in_range;

namespace {

bool starts_number(std::string_view s) noexcept { return !s.empty() && ((s[0] >= '0' && s[0] <= '9') || s[0] == '.'); }

// An unsigned decimal at the start of s, consumed from s.
bool take_unsigned(std::string_view &s, double &value) noexcept {
    if (!starts_number(s)) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || !std::isfinite(value)) return false;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    return true;
}

// One of the markers at the start of s, consumed from s.
template <std::size_t N>
bool take_marker(std::string_view &s, const std::string_view (&markers)[N]) noexcept {
    for (const std::string_view m : markers) {
        if (s.substr(0, m.size()) == m) {
            s.remove_prefix(m.size());
            return true;
        }
    }
    return false;
}

// Degree, minute and second signs: ASCII, the proper Unicode signs in UTF-8
// (degree sign U+00B0, prime U+2032, double prime U+2033) and two common
// stand-ins (masculine ordinal U+00BA, right single quotation mark U+2019,
// two apostrophes for seconds).
constexpr std::string_view degree_signs[] = {"d", "D", "\xC2\xB0", "\xC2\xBA"};
constexpr std::string_view minute_signs[] = {"'", "\xE2\x80\xB2", "\xE2\x80\x99"};
constexpr std::string_view second_signs[] = {"\"", "''", "\xE2\x80\xB3"};

bool is_hemisphere(char c) noexcept { return c == 'N' || c == 'S' || c == 'E' || c == 'W'; }

// Blanks between the parts of an angle ("55° 45′ 30″"); the office
// spaces (no-break, thin) have become " " by then.
void skip_spaces(std::string_view &s) noexcept {
    while (!s.empty() && s[0] == ' ') s.remove_prefix(1);
}

// Degrees from degrees, minutes and seconds (sign and letter taken off).
// A blank may follow a number or a sign, never stand between two numbers.
ReadResult read_sexagesimal(std::string_view s) noexcept {
    double d = 0, m = 0, sec = 0;
    if (!take_unsigned(s, d)) return {0, ReadError::not_a_number};
    skip_spaces(s);
    if (s.empty()) return {d, ReadError::none};
    bool colons = false;
    if (!s.empty() && s[0] == ':') {
        colons = true;
        s.remove_prefix(1);
    } else if (!take_marker(s, degree_signs)) {
        return {0, ReadError::not_a_number};
    }
    skip_spaces(s);
    if (s.empty()) return {d, ReadError::none};
    if (d != std::trunc(d)) return {0, ReadError::misplaced_fraction};
    if (!take_unsigned(s, m)) return {0, ReadError::not_a_number};
    if (m >= 60) return {0, ReadError::minutes_range};
    skip_spaces(s);
    if (!s.empty()) {
        if (colons ? s[0] != ':' : !take_marker(s, minute_signs)) return {0, ReadError::not_a_number};
        if (colons) s.remove_prefix(1);
        skip_spaces(s);
        if (!s.empty()) {
            if (m != std::trunc(m)) return {0, ReadError::misplaced_fraction};
            if (!take_unsigned(s, sec)) return {0, ReadError::not_a_number};
            if (sec >= 60) return {0, ReadError::seconds_range};
            skip_spaces(s);
            if (!s.empty() && (colons || !take_marker(s, second_signs) || !s.empty()))
                return {0, ReadError::not_a_number};
        }
    }
    return {d + m / 60 + sec / 3600, ReadError::none};
}

}  // namespace

ReadResult read_number(std::string_view text) noexcept {
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        const bool negative = text[0] == '-';
        text.remove_prefix(1);
        double v = 0;
        if (!take_unsigned(text, v) || !text.empty()) return {0, ReadError::not_a_number};
        return {negative ? -v : v, ReadError::none};
    }
    double v = 0;
    if (!take_unsigned(text, v) || !text.empty()) return {0, ReadError::not_a_number};
    return {v, ReadError::none};
}

ReadResult read_field(std::string_view text, Quantity q) noexcept {
    if (!is_angle(q)) {
        const ReadResult r = read_number(text);
        if (r.error != ReadError::none || q != Quantity::easting) return r;
        // The zone is the millions figure of the easting (1 to 60).
        return {r.value, easting_has_zone(r.value) ? ReadError::none : ReadError::no_zone};
    }
    char letter = 0;
    if (!text.empty() && is_hemisphere(text.front())) {
        letter = text.front();
        text.remove_prefix(1);
        skip_spaces(text);
    } else if (!text.empty() && is_hemisphere(text.back())) {
        letter = text.back();
        text.remove_suffix(1);
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        if (letter) return {0, ReadError::sign_and_hemisphere};
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (letter) {
        const bool north_south = letter == 'N' || letter == 'S';
        if (q == Quantity::azimuth || north_south != (q == Quantity::latitude)) return {0, ReadError::wrong_hemisphere};
        negative = letter == 'S' || letter == 'W';
    }
    ReadResult r = read_sexagesimal(text);
    if (r.error != ReadError::none) return r;
    if (negative) r.value = -r.value;
    if (q == Quantity::latitude && !latitude_in_range(r.value)) r.error = ReadError::latitude_range;
    return r;
}

namespace {

// The code point of the UTF-8 sequence at s[i], advancing i past it; a byte
// that starts no valid sequence gives U+FFFD and advances by one.
char32_t decode_utf8(std::string_view s, std::size_t &i) noexcept {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : 0;
    if (n == 0 || c > 0xF4 || i + n >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = c & (0x3F >> n);
    for (std::size_t k = 1; k <= n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = cp << 6 | (b & 0x3F);
    }
    i += n + 1;
    return cp;
}

// The ASCII form of a code point beyond ASCII in a number or an angle, or
// 0 if it has none: the signs an office writes, in the spelling
// read_field() reads.
char ascii_form(char32_t cp) noexcept {
    switch (cp) {
        case 0x00A0:  // no-break space
        case 0x2009:  // thin space
        case 0x202F:  // narrow no-break space
            return ' ';
        case 0x2212: return '-';  // minus sign
        case 0x00B0:              // degree sign
        case 0x00BA:              // masculine ordinal, a common stand-in
            return 'd';
        case 0x2032:  // prime
        case 0x2019:  // right single quotation mark
            return '\'';
        case 0x2033:
            return '"';  // double prime
        // Cyrillic capitals: С(евер), Ю(г), В(осток), З(апад).
        case 0x0421: return 'N';
        case 0x042E: return 'S';
        case 0x0412: return 'E';
        case 0x0417: return 'W';
        default: return 0;
    }
}

}  // namespace

ReadResult read_field(std::string_view text, Quantity q, const TextSyntax &syntax) noexcept {
    // The common field reads as it is: a text that read_field() takes has
    // no comma, no blank and no sign beyond its own, and reads the same in
    // the office forms. (Windows-1251 has to be looked at first: its bytes
    // could pass for the UTF-8 signs.) A comma is looked for first: a
    // number with a decimal comma would fail only after its integer part.
    const bool comma = text.find(',') != std::string_view::npos;
    if (!comma && (syntax.decimal_point || text.find('.') == std::string_view::npos) &&
        (!syntax.cp1251 ||
         std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))) {
        const ReadResult r = read_field(text, q);
        if (r.error == ReadError::none) return r;
    }
    // Else its ASCII form, which is never longer: ASCII bytes by a table,
    // the others decoded and mapped.
    char buf[512];
    if (text.size() > sizeof buf) return {0, ReadError::not_a_number};
    static constexpr auto ascii_tables = [] {
        std::array<std::array<char, 128>, 4> t{};
        for (std::size_t k = 0; k < 4; ++k) {
            for (std::size_t c = 0; c < 128; ++c) t[k][c] = static_cast<char>(c);
            t[k]['\t'] = ' ';
            if ((k & 1) == 0) t[k]['.'] = '\x01';  // no decimal point: no number
            if ((k & 2) != 0) t[k][','] = '.';
        }
        return t;
    }();
    const std::array<char, 128> &ascii =
        ascii_tables[(syntax.decimal_point ? 1u : 0u) | (syntax.decimal_comma ? 2u : 0u)];
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            buf[n++] = ascii[c];
            ++i;
            continue;
        }
        const std::size_t from = i;
        char32_t cp = c;
        if (syntax.cp1251) {
            cp = cp1251_code_point(c);
            ++i;
        } else {
            cp = decode_utf8(text, i);
        }
        const char a = ascii_form(cp);
        if (a != 0) {
            buf[n++] = a;
        } else {
            std::memcpy(buf + n, text.data() + from, i - from);
            n += i - from;
        }
    }
    std::string_view s(buf, n);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    ReadResult r = read_field(s, q);
    r.decimal_comma = comma && syntax.decimal_comma;
    return r;
}

namespace {

char *write_digits(char *out, std::uint64_t v, int width) noexcept {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    for (int i = n; i < width; ++i) *out++ = '0';
    while (n > 0) *out++ = digits[--n];
    return out;
}

// Degrees, minutes and seconds as D:MM:SS.sss with a hemisphere letter (or a
// sign for an azimuth). The seconds are rounded first and a full 60 carries
// into the minutes and the degrees, so no 60 is ever written.
char *write_dms(char *out, double value, Quantity q, int decimals) noexcept {
    const double a = std::fabs(value);
    double degrees = std::floor(a);
    const double seconds = (a - degrees) * 3600;
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    std::uint64_t units = static_cast<std::uint64_t>(std::llround(seconds * static_cast<double>(scale)));
    if (units >= 3600 * scale) {
        degrees += 1;
        units -= 3600 * scale;
    }
    if (q == Quantity::azimuth && value < 0) *out++ = '-';
    out = std::to_chars(out, out + 320, degrees, std::chars_format::fixed, 0).ptr;
    *out++ = ':';
    out = write_digits(out, units / (60 * scale), 2);
    *out++ = ':';
    const std::uint64_t in_minute = units % (60 * scale);
    out = write_digits(out, in_minute / scale, 2);
    if (decimals > 0) {
        *out++ = '.';
        out = write_digits(out, in_minute % scale, decimals);
    }
    if (q == Quantity::latitude) *out++ = value < 0 ? 'S' : 'N';
    if (q == Quantity::longitude) *out++ = value < 0 ? 'W' : 'E';
    return out;
}

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 u128;  // GCC and clang on 64-bit targets

// Fixed notation with `decimals` digits after the point, rounded to nearest
// with ties to even from the exact binary value: the text std::to_chars gives
// (chars_format::fixed), without its general machinery, which costs more
// than the geodesy of a point. A double is m 2^e exactly, so the result is
// round(m 10^decimals / 2^-e), done in 128-bit integers. nullptr where that
// does not apply (|value| of 2^53 or more, or a result beyond 64 bits): the
// caller falls back to std::to_chars.
char *fixed_exact(char *out, double value, int decimals) noexcept {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t m = bits & ((std::uint64_t(1) << 52) - 1);
    int e = -1074;
    if (biased != 0) {
        m |= std::uint64_t(1) << 52;
        e = biased - 1075;
    }
    if (e > 0 || decimals > 17) return nullptr;
    static constexpr auto pow10 = [] {
        std::array<std::uint64_t, 18> t{};
        std::uint64_t v = 1;
        for (std::uint64_t &x : t) x = v, v *= 10;
        return t;
    }();
    const u128 p = u128(m) * pow10[static_cast<std::size_t>(decimals)];  // below 2^53 10^17 < 2^110
    const int s = -e;
    u128 q = 0;
    if (s == 0) {
        q = p;
    } else if (s < 111) {  // from 111 on, p < 2^110 is below half a unit: 0
        q = p >> s;
        const u128 r = p - (q << s), half = u128(1) << (s - 1);
        if (r > half || (r == half && (q & 1) != 0)) ++q;
    }
    if ((q >> 64) != 0) return nullptr;
    auto n = static_cast<std::uint64_t>(q);
    // Digits from the right, two at a time.
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char digits[24];
    int count = 0;
    while (n >= 100) {
        const auto two = static_cast<std::size_t>(n % 100) * 2;
        n /= 100;
        digits[count++] = pairs[two + 1];
        digits[count++] = pairs[two];
    }
    if (n >= 10) {
        digits[count++] = pairs[n * 2 + 1];
        digits[count++] = pairs[n * 2];
    } else {
        digits[count++] = static_cast<char>('0' + n);
    }
    while (count <= decimals) digits[count++] = '0';  // at least one digit before the point
    if (bits >> 63) *out++ = '-';
    while (count > decimals) *out++ = digits[--count];
    if (decimals > 0) *out++ = '.';
    while (count > 0) *out++ = digits[--count];
    return out;
}
#endif

}  // namespace

char *write_field(char *out, double value, Quantity q, const NumberFormat &format) noexcept {
    if (!std::isfinite(value)) {
        std::memcpy(out, "nan", 3);
        return out + 3;
    }
    char *const last = out + max_field_chars;
    if (is_angle(q) && format.dms) return write_dms(out, value, q, format.shortest ? 9 : format.seconds);
    if (format.shortest) return std::to_chars(out, last, value).ptr;
    const int decimals = is_angle(q) ? format.degrees : format.metres;
#ifdef __SIZEOF_INT128__
    if (char *end = fixed_exact(out, value, decimals)) return end;
#endif
    return std::to_chars(out, last, value, std::chars_format::fixed, decimals).ptr;
}

}  // namespace orvand::cli
