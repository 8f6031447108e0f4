// Names compared, folded and trimmed.

#include "catalogue/spelling.h"

#include <algorithm>
#include <cctype>
#include <utility>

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

std::size_t character_count(std::string_view text) noexcept {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) next_code_point(text, i);
    return n;
}

// The two-row dynamic programme: row i holds the distances of x's first i
// code points to each prefix of y.
std::size_t edit_distance(const std::u32string &x, const std::u32string &y) {
    std::vector<std::size_t> previous(y.size() + 1), current(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t substitution = previous[j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[y.size()];
}

std::vector<std::string> nearest_names(std::string_view text, const std::vector<std::string> &candidates,
                                       std::size_t count) {
    const std::u32string key = folded_name(text);
    std::vector<std::pair<std::size_t, const std::string *>> scored;
    for (const std::string &name : candidates) {
        const std::size_t d = edit_distance(key, folded_name(name));
        if (d <= std::max<std::size_t>(1, key.size() / 2)) scored.emplace_back(d, &name);
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<std::string> out;
    for (const auto &[d, name] : scored) {
        if (out.size() == count) break;
        if (std::find(out.begin(), out.end(), *name) == out.end()) out.push_back(*name);
    }
    return out;
}

std::string trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
    return std::string(t);
}

}  // namespace orvand::catalogue
