#include "cli/text.h"

#include "catalogue/checks.h"
#include "cli/encoding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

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
// read_field() reads. (The Cyrillic hemisphere letters and words are read
// as words, by russian_word().)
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
        default: return 0;
    }
}

}  // namespace

namespace {

// Cyrillic capitals folded to lower case, the only letters whose case the
// words below ignore.
char32_t fold(char32_t cp) noexcept { return cp >= 0x0410 && cp <= 0x042F ? cp + 0x20 : cp; }

constexpr char32_t cyr_s = 0x0441, cyr_yu = 0x044E, cyr_v = 0x0432, cyr_z = 0x0437, cyr_sha = 0x0448,
                   cyr_de = 0x0434;

bool is_letter(char32_t cp) noexcept {
    return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= 0x0400 && cp <= 0x04FF);
}

// The Russian words of an angle at cps[k] (folded), their ASCII form and
// how many code points they take: the units "град", "мин", "сек" (with or
// without a full stop) and the hemispheres as written out, "с. ш.", "ю. ш.",
// "в. д.", "з. д." in any case, with or without the full stops and the
// space, or the letter alone. A word must end where letters end ("север"
// is no hemisphere). None gives 0.
std::size_t russian_word(const char32_t *cps, std::size_t k, std::size_t n, char &ascii) noexcept {
    const auto at = [&](std::size_t i) -> char32_t { return i < n ? cps[i] : 0; };
    const auto ends_word = [&](std::size_t i) { return !is_letter(at(i)); };
    static constexpr struct {
        char32_t c[3];
        char ascii;
    } units[] = {{{0x0433, 0x0440, 0x0430}, 'd'}, {{0x043C, 0x0438, 0x043D}, '\''}, {{cyr_s, 0x0435, 0x043A}, '"'}};
    for (const auto &u : units) {
        // "град" has four letters: its fourth is checked after the three.
        std::size_t len = 3;
        if (at(k) != u.c[0] || at(k + 1) != u.c[1] || at(k + 2) != u.c[2]) continue;
        if (u.ascii == 'd') {
            if (at(k + 3) != 0x0434) continue;
            len = 4;
        }
        if (!ends_word(k + len)) continue;
        if (at(k + len) == '.') ++len;
        ascii = u.ascii;
        return len;
    }
    const char32_t c = at(k);
    char32_t second = 0;
    if (c == cyr_s || c == cyr_yu) {
        second = cyr_sha;
        ascii = c == cyr_s ? 'N' : 'S';
    } else if (c == cyr_v || c == cyr_z) {
        second = cyr_de;
        ascii = c == cyr_v ? 'E' : 'W';
    } else {
        return 0;
    }
    std::size_t i = k + 1;
    if (!ends_word(i)) return 0;
    if (at(i) == '.') ++i;
    std::size_t j = i;
    while (at(j) == ' ') ++j;
    if (at(j) == second && ends_word(j + 1)) {
        i = j + 1;
        if (at(i) == '.') ++i;
    }
    return i - k;
}

// Groups of three digits set apart by a space (Excel's grouping with a
// decimal comma, "396 284.78" once the comma is a point): the digits joined
// in place, true. Anything else is left as it is.
bool join_digit_groups(char *s, std::size_t &n) noexcept {
    const auto digit = [&](std::size_t i) { return i < n && s[i] >= '0' && s[i] <= '9'; };
    std::size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    std::size_t lead = 0;
    while (digit(i + lead)) ++lead;
    if (lead < 1 || lead > 3) return false;
    i += lead;
    std::size_t groups = 0;
    while (i < n && s[i] == ' ') {
        if (!digit(i + 1) || !digit(i + 2) || !digit(i + 3) || digit(i + 4)) return false;
        i += 4;
        ++groups;
    }
    if (groups == 0) return false;
    if (i < n && s[i] == '.') {
        ++i;
        while (digit(i)) ++i;
    }
    if (i != n) return false;
    std::size_t out = 0;
    for (std::size_t k = 0; k < n; ++k)
        if (s[k] != ' ') s[out++] = s[k];
    n = out;
    return true;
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
    // Else its ASCII form, which is never longer: the code points decoded
    // first, so that the Russian words are found whatever their case and
    // encoding, then ASCII bytes by a table and the others mapped.
    constexpr std::size_t capacity = 512;
    if (text.size() > capacity) return {0, ReadError::not_a_number};
    char32_t cps[capacity];
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            cps[count++] = c;
            ++i;
        } else if (syntax.cp1251) {
            cps[count++] = fold(cp1251_code_point(c));
            ++i;
        } else {
            cps[count++] = fold(decode_utf8(text, i));
        }
    }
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
    char buf[capacity];
    std::size_t n = 0;
    for (std::size_t k = 0; k < count;) {
        const char32_t cp = cps[k];
        if (cp < 0x80) {
            buf[n++] = ascii[cp];
            ++k;
            continue;
        }
        char word = 0;
        const std::size_t len = russian_word(cps, k, count, word);
        if (len > 0) {
            buf[n++] = word;
            k += len;
            continue;
        }
        const char a = ascii_form(cp);
        buf[n++] = a != 0 ? a : '\x02';  // no ASCII form: no number
        ++k;
    }
    std::size_t b = 0;
    while (b < n && buf[b] == ' ') ++b;
    while (n > b && buf[n - 1] == ' ') --n;
    // Digit groups only where a decimal comma may stand and the field has
    // no decimal point of its own, and only in lengths and coordinates: an
    // angle's blanks stand between its parts.
    if (!is_angle(q) && syntax.decimal_comma && text.find('.') == std::string_view::npos) {
        std::size_t len = n - b;
        if (len > 0 && join_digit_groups(buf + b, len)) n = b + len;
    }
    ReadResult r = read_field(std::string_view(buf + b, n - b), q);
    r.decimal_comma = comma && syntax.decimal_comma;
    return r;
}

namespace {

// A blank-free piece of a line as the joining of split angles sees it: its
// code points folded, at most 64 of them (a longer piece is no part of an
// angle).
struct Piece {
    char32_t cps[64];
    std::size_t n = 0;
    bool ok = false;

    Piece(std::string_view text, bool cp1251) noexcept {
        if (text.size() > 4 * std::size(cps)) return;
        for (std::size_t i = 0; i < text.size();) {
            if (n == std::size(cps)) return;
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x80 || cp1251) {
                cps[n++] = fold(c < 0x80 ? char32_t(c) : cp1251_code_point(c));
                ++i;
            } else {
                cps[n++] = fold(decode_utf8(text, i));
            }
        }
        ok = true;
    }
    char32_t back() const noexcept { return n > 0 ? cps[n - 1] : 0; }
};

bool is_digit(char32_t c) noexcept { return c >= '0' && c <= '9'; }

// The whole piece is a hemisphere: N S E W, or a Russian letter or
// abbreviation ("С", "с.", "С.Ш.", "ю.ш", "с. ш.").
bool whole_hemisphere(const Piece &p) noexcept {
    if (p.n == 1 && p.cps[0] < 0x80 && is_hemisphere(static_cast<char>(p.cps[0]))) return true;
    char a = 0;
    if (p.n == 0 || russian_word(p.cps, 0, p.n, a) != p.n || (a != 'N' && a != 'S' && a != 'E' && a != 'W'))
        return false;
    return true;
}

// The piece ends in a unit word, "град", "мин" or "сек" with or without a
// full stop; which one in `ascii` ('d', '\'', '"').
bool ends_in_unit(const Piece &p, char &ascii) noexcept {
    for (std::size_t len : {3u, 4u, 5u}) {
        if (p.n < len) continue;
        const std::size_t k = p.n - len;
        if (k > 0 && is_letter(p.cps[k - 1])) continue;
        char a = 0;
        if (russian_word(p.cps, k, p.n, a) == len && (a == 'd' || a == '\'' || a == '"')) {
            ascii = a;
            return true;
        }
    }
    return false;
}

}  // namespace

int angle_continuation(std::string_view so_far, std::string_view next, std::string_view after,
                       bool cp1251) noexcept {
    const Piece a(so_far, cp1251), b(next, cp1251);
    if (!a.ok || !b.ok || a.n == 0 || b.n == 0) return 0;
    char unit = 0, b_unit = 0;
    const bool b_is_unit = ends_in_unit(b, b_unit) && russian_word(b.cps, 0, b.n, unit) == b.n;
    // "55 град": a number and its unit word.
    if (b_is_unit && is_digit(a.back())) return 1;
    const bool a_unit = ends_in_unit(a, unit);
    const bool b_number = std::all_of(b.cps, b.cps + b.n, [](char32_t c) { return is_digit(c) || c == ',' || c == '.'; });
    // "55 град 45 мин": the next number joins with its own unit word only,
    // so that a bare number after an angle stays a field of its own.
    if (a_unit && unit != '"' && b_number && is_digit(b.cps[0])) {
        const Piece c(after, cp1251);
        char c_unit = 0, c_word = 0;
        if (c.ok && c.n > 0 && ends_in_unit(c, c_unit) && russian_word(c.cps, 0, c.n, c_word) == c.n &&
            c_unit != 'd' && (unit == 'd' || c_unit == '"'))
            return 2;
        return 0;
    }
    const auto degree_mark = [](const Piece &p, std::size_t i) {
        const char32_t c = p.cps[i];
        return c == 0x00B0 || c == 0x00BA || ((c == 'd' || c == 'D') && i > 0 && is_digit(p.cps[i - 1]));
    };
    const auto minute_mark = [](const Piece &p, std::size_t i) {
        const char32_t c = p.cps[i];
        const bool doubled = (c == '\'' && ((i + 1 < p.n && p.cps[i + 1] == '\'') || (i > 0 && p.cps[i - 1] == '\'')));
        return (c == '\'' || c == 0x2032 || c == 0x2019) && !doubled;
    };
    const auto second_mark_at_end = [](const Piece &p) {
        const char32_t c = p.back();
        return c == '"' || c == 0x2033 || (c == '\'' && p.n > 1 && p.cps[p.n - 2] == '\'');
    };
    // The minutes (and seconds) after the degrees, each with its mark:
    // "55° 45' 20,5\"", "55° 45'20\"". A number without its mark never joins.
    if (is_digit(b.cps[0]) && (degree_mark(a, a.n - 1) || minute_mark(a, a.n - 1))) {
        const bool after_degrees = degree_mark(a, a.n - 1);
        bool ends_marked = second_mark_at_end(b) || (after_degrees && minute_mark(b, b.n - 1));
        for (std::size_t i = 0; i < b.n && ends_marked; ++i)
            if (degree_mark(b, i) || (!after_degrees && minute_mark(b, i))) ends_marked = false;
        return ends_marked ? 1 : 0;
    }
    const bool a_hemisphere = whole_hemisphere(a);
    // The second half of a spaced abbreviation: "с." then "ш.", before the
    // angle or after it.
    if (b.n <= 2 && (b.cps[0] == cyr_sha || b.cps[0] == cyr_de) && (b.n == 1 || b.cps[1] == '.')) {
        std::size_t k = a.n - 1;
        if (a.cps[k] == '.' && k > 0) --k;
        if (k > 0 && a.cps[k - 1] != ' ') return 0;
        const char32_t joined[4] = {a.cps[k], '.', b.cps[0], '.'};
        char h = 0;
        return russian_word(joined, 0, 4, h) == 4 ? 1 : 0;
    }
    // A hemisphere written before the angle: "С 55°45'", "N 55.75".
    if (a_hemisphere && is_digit(b.cps[0])) return 1;
    // A hemisphere written after an angle that has its marks and no
    // hemisphere before it: "55°45'20\" N", "20,5″ с. ш.". After a bare
    // number it stays a field of its own (a label "N" after the
    // coordinates passes through as before).
    if (whole_hemisphere(b)) {
        const bool marked = degree_mark(a, a.n - 1) || minute_mark(a, a.n - 1) || second_mark_at_end(a) || a_unit;
        char front = 0;
        const bool starts_with_hemisphere = (a.cps[0] < 0x80 && is_hemisphere(static_cast<char>(a.cps[0]))) ||
                                            (russian_word(a.cps, 0, a.n, front) > 0 && front != 'd' &&
                                             front != '\'' && front != '"');
        return marked && !starts_with_hemisphere ? 1 : 0;
    }
    return 0;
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
