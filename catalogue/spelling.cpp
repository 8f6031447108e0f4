// Names compared, folded and trimmed.

#include "catalogue/spelling.h"

#include <cctype>

namespace orvand::catalogue {
namespace {

// One code point from UTF-8 at text[i], advancing i; an invalid byte is
// returned as itself (so that any text folds to something definite).
char32_t next_code_point(std::string_view text, std::size_t &i) noexcept {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t length = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return b0;
    }
    char32_t c = b0 & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return b0;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return c;
}

// Lower case for the Latin and Cyrillic letters that names are written in.
char32_t lower(char32_t c) noexcept {
    if (c >= U'A' && c <= U'Z') return c + (U'a' - U'A');
    if (c >= 0x0410 && c <= 0x042F) return c + 0x20;    // А..Я -> а..я
    if (c >= 0x0400 && c <= 0x040F) return c + 0x50;    // Ѐ..Џ (Ё among them) -> ѐ..џ
    return c;
}

}  // namespace

bool equal_ignoring_case(std::string_view x, std::string_view y) noexcept {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(x[i])) != std::tolower(static_cast<unsigned char>(y[i])))
            return false;
    }
    return true;
}

std::u32string folded_name(std::string_view name) {
    std::u32string out;
    std::size_t i = 0;
    while (i < name.size()) {
        const char32_t c = lower(next_code_point(name, i));
        if (c == U' ' || c == U'-' || c == U'_') continue;
        out.push_back(c);
    }
    return out;
}

std::string trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
    return std::string(t);
}

}  // namespace orvand::catalogue
