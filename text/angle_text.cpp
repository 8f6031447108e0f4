#include "text/angle_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

namespace orvand::text {

namespace {

// Windows-1251, bytes 0x80 to 0xFF, as published by Microsoft (the code
// page's table; 0x98 is undefined).
constexpr std::array<char16_t, 128> cp1251_high = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    // 0xC0 to 0xFF: the Russian alphabet without Ё, capitals then small.
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439,
    0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

}  // namespace

char32_t cp1251_code_point(unsigned char byte) noexcept {
    return byte < 0x80 ? char32_t(byte) : char32_t(cp1251_high[byte - 0x80u]);
}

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
    if (!is_angle(q)) return read_number(text);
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

// The first character of a text that no one sees in a cell or a terminal,
// by name; empty if there is none. A field copied from a web page or saved
// by an editor with a byte-order mark reads as "not a number" for no
// visible reason without it.
std::string_view invisible_named(std::string_view text) noexcept {
    static constexpr struct {
        std::string_view bytes, name;
    } invisible[] = {
        {"\xEF\xBB\xBF", "a byte-order mark (U+FEFF)"},
        {"\xE2\x80\x8B", "a zero-width space (U+200B)"},
        {"\xE2\x80\x8C", "a zero-width non-joiner (U+200C)"},
        {"\xE2\x80\x8D", "a zero-width joiner (U+200D)"},
        {"\xE2\x80\x8E", "a left-to-right mark (U+200E)"},
        {"\xE2\x80\x8F", "a right-to-left mark (U+200F)"},
        {"\xE2\x81\xA0", "a word joiner (U+2060)"},
        {"\xC2\xAD", "a soft hyphen (U+00AD)"},
    };
    std::size_t first = std::string_view::npos;
    std::string_view name;
    for (const auto &c : invisible) {
        const std::size_t at = text.find(c.bytes);
        if (at < first) {
            first = at;
            name = c.name;
        }
    }
    return name;
}

}  // namespace

std::string read_error_words(std::string_view text, ReadError e, Quantity q) {
    switch (e) {
        case ReadError::none: return {};
        case ReadError::not_a_number: {
            const std::string_view invisible = invisible_named(text);
            if (invisible.empty()) return "is not a number";
            return "is not a number: it holds " + std::string(invisible) + ", which does not show";
        }
        case ReadError::minutes_range: return "has 60 or more minutes";
        case ReadError::seconds_range: return "has 60 or more seconds";
        case ReadError::misplaced_fraction: return "has a fraction before its minutes or seconds";
        case ReadError::wrong_hemisphere:
            switch (q) {
                case Quantity::latitude: return "has a hemisphere letter that does not fit a latitude";
                case Quantity::longitude: return "has a hemisphere letter that does not fit a longitude";
                case Quantity::azimuth: return "has a hemisphere letter that does not fit an azimuth";
                case Quantity::number: return "has a hemisphere letter that does not fit a number";
            }
            break;
        case ReadError::sign_and_hemisphere: return "has both a sign and a hemisphere letter";
    }
    return "is not a number";
}

}  // namespace orvand::text
