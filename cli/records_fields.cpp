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
bool looks_numeric(std::string_view s) noexcept {
    return !s.empty() && ((s[0] >= '0' && s[0] <= '9') || s[0] == '.' || s[0] == ',' || s[0] == '-' || s[0] == '+' ||
                          s.substr(0, 3) == "\xE2\x88\x92");
}

// Any digit anywhere in the field counts; header_hint() uses this to tell a first line of data,
// such as "55.75 37.61", from one of names, such as "lat lon".
bool has_digit(std::string_view s) noexcept {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Bytes below 0x20 and the byte 0x7F become '?' so that a message cannot carry control bytes to
// the terminal; other bytes pass as they are. A 75-byte field gives its first 60 bytes and then
// "..." inside the closing quote.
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
}  // namespace

// The two range faults take their words from the catalogue's verdict reasons and name the
// quantity; any other failure is worded by text::read_error_words from the quoted field and the
// read error.
std::string read_message(const std::string &f, Quantity q, const ReadResult &r) {
    switch (r.fault) {
        case ValueFault::none: break;
        case ValueFault::latitude_range: return "latitude " + f + " " + verdict_reason(Verdict::latitude_range);
        case ValueFault::no_zone: return "easting " + f + " " + verdict_reason(Verdict::no_zone);
    }
    return f + " " + text::read_error_words(f, r.error, shared_quantity(q));
}

// Slots are read in layout order, each spanning width_ fields (an angle spans angle_fields), until
// count fields are used up. With latitude and longitude of 3 fields each plus a height, slots is 3
// and count is 6 or 7. The first unreadable slot fills message and returns false; the later slots
// of in are left as they were.
bool Loop::read_slots(int count, std::array<double, 4> &in, std::string &message) {
    const int slots = layout_.required + (layout_.optional_height ? 1 : 0);
    bool comma = false, point = false;
    for (int j = 0, i = 0; j < slots && i < count; ++j) {
        const auto slot = static_cast<std::size_t>(j);
        const int width = width_[slot];
        const Quantity q = layout_.inputs[slot];
        std::string_view text = fields_[static_cast<std::size_t>(i)].text;
        if (fields_[static_cast<std::size_t>(i)].doubled_quotes) text = undouble(text, buffers_[0]);
        // A split angle is read whole: joined() undoubles and joins all of its fields, so "55 45
        // 20" is read as "55:45:20", and the text from the line above is set aside.
        if (width > 1) text = joined(i, width);
        i += width;
        // Only a slot past the required ones, the height, may be empty; it keeps the value in
        // already holds.
        if (j >= layout_.required && text.empty()) continue;  // an empty height
        const ReadResult r = read_field(text, q, syntax_);
        if (!r.ok()) {
            message = read_message(quoted(to_utf8(text, options_.encoding)), q, r);
            return false;
        }
        in[slot] = r.value;
        comma = comma || r.decimal_comma;
        // A point is noted only while results are being written with the comma, as a sign that the
        // input has gone back to the point.
        point = point || (out_comma_ && text.find('.') != npos);
    }
    // Results take the decimal separator the input's numbers have.
    if (syntax_.decimal_comma && syntax_.decimal_point) {
        if (comma) out_comma_ = true;
        if (point && !comma) out_comma_ = false;
    }
    return true;
}

// Each "" pair becomes one quote, so a ""b"" reads a "b". The view returned points into buffer and
// holds only until buffer is next cleared.
std::string_view Loop::undouble(std::string_view text, std::string &buffer) {
    buffer.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        buffer += text[i];
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
    }
    return buffer;
}

// The joined text lives in buffers_[1], apart from the buffers_[0] that undouble() reuses for each
// part.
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

// With latitude, longitude and an optional height, two or three names pass the count. One name is
// answered with "--columns names 1 field, not 2 or 3 (one for each coordinate)".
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
    // Every field that a named coordinate spans is marked. With angle_fields 2, a latitude at
    // column 3 takes fields 3 and 4, so a longitude named at 4 is reported as taken twice.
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
