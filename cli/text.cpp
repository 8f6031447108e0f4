#include "text.h"

#include "checks.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace orvand::cli {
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

// Degrees from degrees, minutes and seconds (sign and letter taken off).
ReadResult read_sexagesimal(std::string_view s) noexcept {
    double d = 0, m = 0, sec = 0;
    if (!take_unsigned(s, d)) return {0, ReadError::not_a_number};
    if (s.empty()) return {d, ReadError::none};
    bool colons = false;
    if (!s.empty() && s[0] == ':') {
        colons = true;
        s.remove_prefix(1);
    } else if (!take_marker(s, degree_signs)) {
        return {0, ReadError::not_a_number};
    }
    if (s.empty()) return {d, ReadError::none};
    if (d != std::trunc(d)) return {0, ReadError::misplaced_fraction};
    if (!take_unsigned(s, m)) return {0, ReadError::not_a_number};
    if (m >= 60) return {0, ReadError::minutes_range};
    if (!s.empty()) {
        if (colons ? s[0] != ':' : !take_marker(s, minute_signs)) return {0, ReadError::not_a_number};
        if (colons) s.remove_prefix(1);
        if (!s.empty()) {
            if (m != std::trunc(m)) return {0, ReadError::misplaced_fraction};
            if (!take_unsigned(s, sec)) return {0, ReadError::not_a_number};
            if (sec >= 60) return {0, ReadError::seconds_range};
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
    } else if (!text.empty() && is_hemisphere(text.back())) {
        letter = text.back();
        text.remove_suffix(1);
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
