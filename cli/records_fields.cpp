// Reading the fields of a record: the coordinates out of the fields the
// Splitter found (a split angle joined, doubled quotes made single), the
// messages naming a field that cannot be read, and the check of --columns.

#include "cli/records_fields.h"

#include "cli/records_loop.h"

#include "catalogue/checks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace orvand::cli {

using catalogue::Verdict, catalogue::verdict_reason;
namespace {

const char *quantity_name(Quantity q) noexcept {
    switch (q) {
        case Quantity::latitude: return "latitude";
        case Quantity::longitude: return "longitude";
        case Quantity::azimuth: return "azimuth";
        case Quantity::metres: return "length";
        case Quantity::easting: return "easting";
    }
    return "field";
}

}  // namespace

bool looks_numeric(std::string_view s) noexcept {
    return !s.empty() && ((s[0] >= '0' && s[0] <= '9') || s[0] == '.' || s[0] == ',' || s[0] == '-' || s[0] == '+' ||
                          s.substr(0, 3) == "\xE2\x88\x92");
}

bool has_digit(std::string_view s) noexcept {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string quoted(std::string_view field) {
    constexpr std::size_t limit = 60;
    std::string q = "\"";
    for (std::size_t i = 0; i < field.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        q += c < 0x20 || c == 0x7F ? '?' : field[i];
    }
    q += field.size() > limit ? "...\"" : "\"";
    return q;
}

namespace {

// The first character in a quoted field (UTF-8) that a terminal does not
// show, named, so that a message about "\xEF\xBB\xBF55.76" does not read as
// one about "55.76"; empty if there is none.
std::string invisible_named(std::string_view f) {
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
    std::size_t first = npos;
    std::string_view name;
    for (const auto &c : invisible) {
        const std::size_t at = f.find(c.bytes);
        if (at < first) {
            first = at;
            name = c.name;
        }
    }
    return first == npos ? std::string() : std::string(name);
}

}  // namespace

std::string read_message(const std::string &f, Quantity q, ReadError e) {
    switch (e) {
        case ReadError::none: break;
        case ReadError::not_a_number: {
            const std::string invisible = invisible_named(f);
            if (!invisible.empty()) return f + " is not a number: it holds " + invisible + ", which does not show";
            return f + " is not a number";
        }
        case ReadError::minutes_range: return f + " has 60 or more minutes";
        case ReadError::seconds_range: return f + " has 60 or more seconds";
        case ReadError::misplaced_fraction: return f + " has a fraction before its minutes or seconds";
        case ReadError::wrong_hemisphere: return f + " has a hemisphere letter that does not fit a " + quantity_name(q);
        case ReadError::sign_and_hemisphere: return f + " has both a sign and a hemisphere letter";
        case ReadError::latitude_range: return "latitude " + f + " " + verdict_reason(Verdict::latitude_range);
        case ReadError::no_zone: return "easting " + f + " " + verdict_reason(Verdict::no_zone);
    }
    return f + " cannot be read";
}

bool Loop::read_slots(int count, std::array<double, 4> &in, std::string &message) {
    const int slots = layout_.required + (layout_.optional_height ? 1 : 0);
    bool comma = false, point = false;
    for (int j = 0, i = 0; j < slots && i < count; ++j) {
        const auto slot = static_cast<std::size_t>(j);
        const int width = width_[slot];
        const Quantity q = layout_.inputs[slot];
        std::string_view text = fields_[static_cast<std::size_t>(i)].text;
        if (fields_[static_cast<std::size_t>(i)].doubled_quotes) text = undouble(text, buffers_[0]);
        if (width > 1) text = joined(i, width);
        i += width;
        if (j >= layout_.required && text.empty()) continue;  // an empty height
        const ReadResult r = read_field(text, q, syntax_);
        if (r.error != ReadError::none) {
            message = read_message(quoted(to_utf8(text, options_.encoding)), q, r.error);
            return false;
        }
        in[slot] = r.value;
        comma = comma || r.decimal_comma;
        point = point || (out_comma_ && text.find('.') != npos);
    }
    // Results take the decimal separator the input's numbers have.
    if (syntax_.decimal_comma && syntax_.decimal_point) {
        if (comma) out_comma_ = true;
        if (point && !comma) out_comma_ = false;
    }
    return true;
}

std::string_view Loop::undouble(std::string_view text, std::string &buffer) {
    buffer.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        buffer += text[i];
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
    }
    return buffer;
}

std::string_view Loop::joined(int first, int width) {
    std::string &b = buffers_[1];
    b.clear();
    for (int k = 0; k < width; ++k) {
        const Field &f = fields_[static_cast<std::size_t>(first + k)];
        if (k > 0) b += ':';
        if (f.doubled_quotes)
            b += undouble(f.text, buffers_[0]);
        else
            b += f.text;
    }
    return b;
}

std::string check_columns(const Layout &layout, const RunOptions &options) {
    const std::vector<int> &c = options.columns;
    if (c.empty()) return "";
    const int slots = layout.required + (layout.optional_height ? 1 : 0);
    const auto n = static_cast<int>(c.size());
    if (n < layout.required || n > slots) {
        return "--columns names " + std::to_string(n) + (n == 1 ? " field" : " fields") + ", not " +
               (layout.required == slots ? std::to_string(slots)
                                         : std::to_string(layout.required) + " or " + std::to_string(slots)) +
               " (one for each coordinate)";
    }
    std::vector<bool> taken;
    for (int j = 0; j < n; ++j) {
        const int width = is_angle(layout.inputs[static_cast<std::size_t>(j)]) ? options.angle_fields : 1;
        for (int k = 0; k < width; ++k) {
            const auto i = static_cast<std::size_t>(c[static_cast<std::size_t>(j)] - 1 + k);
            if (taken.size() <= i) taken.resize(i + 1);
            if (taken[i]) return "--columns: field " + std::to_string(i + 1) + " is taken twice";
            taken[i] = true;
        }
    }
    return "";
}

}  // namespace orvand::cli
