#include "cli/records.h"

#include "catalogue/checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvand::cli {

using catalogue::Verdict, catalogue::verdict_reason;

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool is_blank(char c) noexcept { return c == ' ' || c == '\t'; }

bool above_space(char c) noexcept { return static_cast<unsigned char>(c) > ' '; }

std::size_t skip_blanks(std::string_view s, std::size_t i) noexcept {
    while (i < s.size() && is_blank(s[i])) ++i;
    return i;
}

std::string_view trim(std::string_view s) noexcept {
    std::size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// One field of a line: its bytes [begin, end) as they stand (without the
// delimiter), and its text as read (blanks around it trimmed, the quotes of
// a quoted field taken off; a doubled quote inside stays doubled here).
struct Field {
    std::size_t begin = 0, end = 0;
    std::string_view text;
    bool doubled_quotes = false;
};

// Fields one after another. With a delimiter, fields are what lies between
// delimiters; with , or ; a field may be quoted as RFC 4180 has it
// ("Moscow, Red Square", "a ""b"""), without line breaks: a quote left open
// runs to the end of the line. Without one, fields are runs of non-blanks.
class Splitter {
public:
    Splitter(std::string_view line, char delimiter) noexcept
        : line_(line), delimiter_(delimiter), quoting_(delimiter == ',' || delimiter == ';') {
        if (delimiter_ == 0) pos_ = skip_blanks(line_, 0);
    }

    // The next field; false when the line has no more.
    bool next(Field &f) noexcept {
        if (delimiter_ == 0) {
            if (pos_ >= line_.size()) return false;
            const char *const p = line_.data();
            // Up to the next byte at or below the space, one comparison a
            // byte; a control byte there is part of the field.
            const std::size_t n = line_.size();
            std::size_t e = pos_;
            for (;;) {
                while (e < n && above_space(p[e])) ++e;
                if (e < n && !is_blank(p[e])) {
                    ++e;
                    continue;
                }
                break;
            }
            f.begin = pos_;
            f.end = e;
            f.text = std::string_view(p + pos_, e - pos_);
            f.doubled_quotes = false;
            pos_ = skip_blanks(line_, e);
            return true;
        }
        return next_delimited(f);
    }

    bool next_delimited(Field &f) noexcept {
        if (pos_ == npos) return false;
        const std::size_t b = pos_;
        const std::size_t open = quoting_ ? skip_blanks(line_, b) : b;
        if (quoting_ && open < line_.size() && line_[open] == '"') return next_quoted(f, b, open);
        const std::size_t e = line_.find(delimiter_, b);
        const std::size_t end = e == npos ? line_.size() : e;
        f = {b, end, trim(line_.substr(b, end - b)), false};
        pos_ = e == npos ? npos : e + 1;
        return true;
    }

    bool next_quoted(Field &f, std::size_t b, std::size_t open) noexcept {
        bool doubled = false;
        std::size_t close = open + 1;
        for (;;) {
            close = line_.find('"', close);
            if (close == npos || close + 1 >= line_.size() || line_[close + 1] != '"') break;
            doubled = true;
            close += 2;
        }
        const std::size_t e = close == npos ? npos : line_.find(delimiter_, close + 1);
        const std::size_t end = e == npos ? line_.size() : e;
        pos_ = e == npos ? npos : e + 1;
        // Only blanks may follow the closing quote; anything else makes the
        // field its bytes as they stand, which read as no number.
        if (close != npos && skip_blanks(line_, close + 1) == end)
            f = {b, end, line_.substr(open + 1, close - open - 1), doubled};
        else
            f = {b, end, trim(line_.substr(b, end - b)), false};
        return true;
    }

    // Where the next field begins, npos if there is none.
    std::size_t position() const noexcept {
        if (delimiter_ == 0) return pos_ < line_.size() ? pos_ : npos;
        return pos_;
    }

private:
    std::string_view line_;
    char delimiter_;
    bool quoting_;
    std::size_t pos_ = 0;
};

// A field that may be a height: it starts like a number. Anything else (a
// name, an identifier) is the first passthrough field.
bool looks_numeric(std::string_view s) noexcept {
    return !s.empty() && ((s[0] >= '0' && s[0] <= '9') || s[0] == '.' || s[0] == ',' || s[0] == '-' || s[0] == '+' ||
                          s.substr(0, 3) == "\xE2\x88\x92");
}

bool has_digit(std::string_view s) noexcept {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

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

// The field as a message quotes it: at most 60 bytes, control bytes as "?".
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

std::string read_message(const std::string &f, Quantity q, ReadError e) {
    switch (e) {
        case ReadError::none: break;
        case ReadError::not_a_number: return f + " is not a number";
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

// Where each field of a line goes with --columns: a coordinate (its slot in
// the layout and its part, 0 to 2 for a split angle) or nothing.
struct Role {
    int slot = -1;
    int part = 0;
};

class Loop {
public:
    Loop(LineReader &reader, Writer &writer, const Job &job, const RunOptions &options, Diagnostics &diagnostics)
        : reader_(reader),
          writer_(writer),
          layout_(job.layout()),
          job_(job),
          options_(options),
          diagnostics_(diagnostics),
          out_delimiter_(options.delimiter ? options.delimiter : '\t'),
          out_comma_(options.decimal == ',') {
        syntax_.decimal_point = options.decimal != ',';
        syntax_.decimal_comma = options.decimal == ',' || (options.decimal == 0 && options.delimiter != ',');
        syntax_.cp1251 = options.encoding == Encoding::cp1251;
        const int slots = layout_.required + (layout_.optional_height ? 1 : 0);
        for (int j = 0; j < slots; ++j) {
            width_[static_cast<std::size_t>(j)] =
                is_angle(layout_.inputs[static_cast<std::size_t>(j)]) ? options.angle_fields : 1;
            if (j < layout_.required) required_fields_ += width_[static_cast<std::size_t>(j)];
        }
        named_ = static_cast<int>(options.columns.size());
        for (int j = 0; j < named_; ++j) {
            const int first = options.columns[static_cast<std::size_t>(j)] - 1;
            for (int k = 0; k < width_[static_cast<std::size_t>(j)]; ++k) {
                const auto i = static_cast<std::size_t>(first + k);
                if (roles_.size() <= i) roles_.resize(i + 1);
                roles_[i] = {j, k};
            }
        }
    }

    RunSummary run() {
        std::string_view line;
        while (reader_.next(line)) {
            ++summary_.lines;
            if (!record(line)) {
                ++summary_.failed;
                if (options_.strict) {
                    summary_.stopped = true;
                    break;
                }
            }
        }
        release_header(required_fields_);
        writer_.flush();
        return summary_;
    }

private:
    // One line; false if it failed.
    bool record(std::string_view line) {
        if (options_.header && reader_.line_number() == 1) return header(line);
        const std::size_t first = skip_blanks(line, 0);
        if ((first == line.size() && !reader_.cut()) || (first < line.size() && line[first] == '#')) {
            if (holding_ && !reader_.cut() && held_.size() < held_limit) {
                held_.append(line);
                held_ += '\n';
                return true;
            }
            release_header(required_fields_);
            writer_.append(line);
            finish_line();
            return true;
        }
        return named_ > 0 ? in_columns(line) : in_front(line);
    }

    // ---- The default layout: the coordinates are the first fields, the
    // results are written first and the fields after the coordinates follow.

    bool in_front(std::string_view line) {
        const int wanted = required_fields_ + (layout_.optional_height ? 1 : 0);
        Splitter split(line, options_.delimiter);
        int count = 0;
        while (count < wanted && split.next(fields_[static_cast<std::size_t>(count)])) ++count;
        std::size_t rest = split.position();
        // A field after the coordinates is the height if it starts like a
        // number; else it is the first passthrough field. An empty one
        // (between two delimiters) is a missing height.
        const auto h = static_cast<std::size_t>(required_fields_);
        const bool has_height = count > required_fields_ && looks_numeric(fields_[h].text);
        if (count > required_fields_ && !has_height && !fields_[h].text.empty()) {
            rest = fields_[h].begin;
            count = required_fields_;
        }
        release_header(count);
        if (reader_.cut() && rest == npos) {
            return fail_front(line, npos,
                              "the coordinates do not end within the first " + std::to_string(reader_.capacity()) +
                                  " bytes of the line");
        }
        if (count < required_fields_) {
            return fail_front(
                line, npos,
                "too few fields: " + std::to_string(required_fields_) + " needed, " + std::to_string(count) + " found");
        }
        std::array<double, 4> in{};
        std::string message;
        if (!read_slots(count, in, message)) return fail_front(line, rest, message);
        // One output line per result row (several for the waypoints of
        // `line`), each followed by the record's further fields.
        struct Rows final : RowSink {
            Loop &loop;
            std::string_view line;
            std::size_t rest;
            bool finite = true;
            bool first = true;
            Rows(Loop &l, std::string_view text, std::size_t r) : loop(l), line(text), rest(r) {}
            void row(const double *out) override {
                if (!first) {
                    // The previous row's further fields and line end; the
                    // last row's come from passthrough (which reads a cut
                    // line's rest).
                    if (rest != npos) {
                        loop.writer_.put(loop.out_delimiter_);
                        loop.writer_.append(line.substr(rest));
                    }
                    loop.writer_.put('\n');
                }
                for (int j = 0; j < loop.layout_.output_count; ++j) {
                    if (j > 0) loop.writer_.put(loop.out_delimiter_);
                    finite = loop.put_result(out[static_cast<std::size_t>(j)], j) && finite;
                }
                first = false;
            }
        } rows(*this, line, rest);
        job_.compute_rows(in.data(), rows);
        passthrough(line, rest);
        if (!rows.finite) diagnostics_.line_failed(reader_.line_number(), job_.why_not_finite(in.data()));
        return rows.finite;
    }

    bool fail_front(std::string_view line, std::size_t rest, const std::string &message) {
        for (int j = 0; j < layout_.output_count; ++j) {
            if (j > 0) writer_.put(out_delimiter_);
            writer_.put('*');
        }
        passthrough(line, rest);
        diagnostics_.line_failed(reader_.line_number(), message + header_hint());
        return false;
    }

    // The fields after the coordinates, unchanged, and the end of the line.
    void passthrough(std::string_view line, std::size_t rest) {
        if (rest != npos) {
            writer_.put(out_delimiter_);
            writer_.append(line.substr(rest));
            finish_line();
            return;
        }
        // Nothing to pass on: a cut line's rest is dropped (its message says so).
        std::string_view piece;
        while (reader_.next_piece(piece)) {
        }
        writer_.put('\n');
    }

    // The rest of a cut line, then the line end.
    void finish_line() {
        std::string_view piece;
        while (reader_.next_piece(piece)) writer_.append(piece);
        writer_.put('\n');
    }

    // ---- --columns: the coordinates where the columns say, each result in
    // the place of its coordinate, every other field where it was. Results
    // beyond the named columns (a height the input did not have) are added
    // at the end of the line; named fields beyond the results (the second
    // point of an inverse problem, the minutes of a split angle) are left
    // empty, "-" where blanks separate the fields.

    bool in_columns(std::string_view line) {
        Splitter split(line, options_.delimiter);
        std::size_t i = 0;
        Field f;
        int found = 0;
        const int needed = static_cast<int>(roles_.size());
        while (static_cast<int>(i) < needed && split.next(f)) {
            const Role r = roles_[i++];
            if (r.slot >= 0) fields_[static_cast<std::size_t>(field_index(r))] = f;
            ++found;
        }
        std::string message;
        std::array<double, 4> in{};
        const int slot_fields = field_count(named_);
        if (found < needed || (reader_.cut() && split.position() == npos)) {
            message = reader_.cut() ? "the coordinates do not end within the first " +
                                          std::to_string(reader_.capacity()) + " bytes of the line"
                                    : "too few fields: column " + std::to_string(needed) + " needed, " +
                                          std::to_string(found) + " found";
        } else {
            read_slots(slot_fields, in, message);
        }
        if (!message.empty()) {
            write_columns(line, found, nullptr);
            diagnostics_.line_failed(reader_.line_number(), message + header_hint());
            return false;
        }
        std::array<double, 4> out{};
        job_.compute(in.data(), out.data());
        const bool finite = write_columns(line, found, out.data());
        if (!finite) diagnostics_.line_failed(reader_.line_number(), job_.why_not_finite());
        return finite;
    }

    // The line with the results (or "*" for a line that failed, when out is
    // null) in place of the first `found` fields' coordinates; false if a
    // result is not finite.
    bool write_columns(std::string_view line, int found, const double *out) {
        bool finite = true;
        std::size_t pos = 0;
        const std::size_t n = std::min(roles_.size(), static_cast<std::size_t>(found));
        // Fields in the order of the line.
        for (std::size_t i = 0; i < n; ++i) {
            const Role r = roles_[i];
            if (r.slot < 0) continue;
            const Field &f = fields_[static_cast<std::size_t>(field_index(r))];
            writer_.append(line.substr(pos, f.begin - pos));
            pos = f.end;
            if (r.part == 0 && r.slot < layout_.output_count) {
                if (out)
                    finite = put_result(out[r.slot], r.slot) && finite;
                else
                    writer_.put('*');
            } else if (options_.delimiter == 0) {
                writer_.put('-');
            }
        }
        writer_.append(line.substr(pos));
        std::string_view piece;
        while (reader_.next_piece(piece)) writer_.append(piece);
        for (int j = named_; j < layout_.output_count; ++j) {
            writer_.put(out_delimiter_);
            if (out)
                finite = put_result(out[j], j) && finite;
            else
                writer_.put('*');
        }
        writer_.put('\n');
        return finite;
    }

    // ---- Reading the coordinates.

    // The index in fields_ of a slot's part.
    int field_index(Role r) const noexcept { return field_count(r.slot) + r.part; }
    // The fields of the first `slots` slots.
    int field_count(int slots) const noexcept {
        int n = 0;
        for (int j = 0; j < slots; ++j) n += width_[static_cast<std::size_t>(j)];
        return n;
    }

    // The slots whose fields are the first `count` of fields_ into in; a
    // missing or empty height is 0. False with a message if one cannot be
    // read.
    bool read_slots(int count, std::array<double, 4> &in, std::string &message) {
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

    // A field's text with its doubled quotes made single.
    static std::string_view undouble(std::string_view text, std::string &buffer) {
        buffer.clear();
        for (std::size_t i = 0; i < text.size(); ++i) {
            buffer += text[i];
            if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
        }
        return buffer;
    }

    // The fields of a split angle as one text, degrees:minutes[:seconds],
    // which read_field() reads as any other angle.
    std::string_view joined(int first, int width) {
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

    // A result of slot j at the writer, in the input's decimal separator;
    // false if it is not finite.
    bool put_result(double value, int j) {
        char *p = writer_.reserve(max_field_chars);
        char *end = write_field(p, value, layout_.outputs[static_cast<std::size_t>(j)], options_.format);
        if (out_comma_) std::replace(p, end, '.', ',');
        writer_.commit(static_cast<std::size_t>(end - p));
        return std::isfinite(value);
    }

    // ---- Header lines.

    // The first line with --header. With columns named it passes through,
    // and the names of results added at the end are added to it. In the
    // default layout the results take the coordinates' places, so their
    // names take the places of the coordinates' names; how many those are
    // (a height or not) the first data line tells, so the header waits for
    // it, with the blank and comment lines between.
    bool header(std::string_view line) {
        if (named_ > 0) {
            writer_.append(line);
            std::string_view piece;
            while (reader_.next_piece(piece)) writer_.append(piece);
            for (int j = named_; j < layout_.output_count; ++j) {
                writer_.put(out_delimiter_);
                writer_.append(layout_.output_names[static_cast<std::size_t>(j)]);
            }
            writer_.put('\n');
            return true;
        }
        if (reader_.cut()) {
            write_header(line, required_fields_, true);
            return true;
        }
        held_.assign(line);
        held_ += '\n';
        header_size_ = line.size();
        holding_ = true;
        return true;
    }

    // Writes the held header with `count` coordinate fields, and the lines
    // held after it.
    void release_header(int count) {
        if (!holding_) return;
        holding_ = false;
        write_header(std::string_view(held_).substr(0, header_size_), count, false);
        writer_.append(std::string_view(held_).substr(header_size_ + 1));
    }

    // The results' names, then the header's fields after the first
    // `count`; `current` when line is the reader's line (and may be cut).
    void write_header(std::string_view line, int count, bool current) {
        for (int j = 0; j < layout_.output_count; ++j) {
            if (j > 0) writer_.put(out_delimiter_);
            writer_.append(layout_.output_names[static_cast<std::size_t>(j)]);
        }
        Splitter split(line, options_.delimiter);
        Field f;
        for (int i = 0; i < count && split.next(f);) ++i;
        if (current) {
            passthrough(line, split.position());
            return;
        }
        if (split.position() != npos) {
            writer_.put(out_delimiter_);
            writer_.append(line.substr(split.position()));
        }
        writer_.put('\n');
    }

    // A first line that fails with no digit in its coordinates is likely a
    // header.
    std::string header_hint() const {
        if (options_.header || reader_.line_number() != 1) return "";
        for (int i = 0; i < required_fields_; ++i)
            if (has_digit(fields_[static_cast<std::size_t>(i)].text)) return "";
        return " (a header line? see --header)";
    }

    static constexpr std::size_t held_limit = std::size_t(1) << 20;

    LineReader &reader_;
    Writer &writer_;
    const Layout &layout_;
    const Job &job_;
    const RunOptions &options_;
    Diagnostics &diagnostics_;
    const char out_delimiter_;
    bool out_comma_;
    TextSyntax syntax_;
    std::array<int, 4> width_{};  // fields per slot
    int required_fields_ = 0;
    int named_ = 0;            // slots named by --columns
    std::vector<Role> roles_;  // by field index, up to the last named field
    std::array<Field, max_coordinate_fields + 1> fields_{};
    std::array<std::string, 2> buffers_;
    std::string held_;  // a header waiting for the first data line, and the lines after it
    std::size_t header_size_ = 0;
    bool holding_ = false;
    RunSummary summary_;
};

// The loop of `area`: many lines make one record, a polygon.
class PolygonLoop {
public:
    PolygonLoop(LineReader &reader, Writer &writer, PolygonJob &job, const RunOptions &options,
                Diagnostics &diagnostics)
        : reader_(reader),
          writer_(writer),
          job_(job),
          options_(options),
          diagnostics_(diagnostics),
          out_delimiter_(options.delimiter ? options.delimiter : '\t') {}

    RunSummary run() {
        std::string_view line;
        while (reader_.next(line)) {
            ++summary_.lines;
            const std::size_t first = skip_blanks(line, 0);
            if (first == line.size() && !reader_.cut()) {
                // A blank line ends the polygon; it follows the result.
                if (open_ && !finish()) break;
                writer_.append(line);
                rest_of_line();
                continue;
            }
            if (first < line.size() && line[first] == '#') {
                writer_.append(line);
                rest_of_line();
                continue;
            }
            vertex(line);
        }
        if (open_ && !summary_.stopped) finish();
        writer_.flush();
        return summary_;
    }

private:
    void vertex(std::string_view line) {
        const bool first_vertex = !open_;
        open_ = true;
        Splitter split(line, options_.delimiter);
        Field fields[2];
        int count = 0;
        while (count < 2 && split.next(fields[count])) ++count;
        const std::size_t rest = split.position();
        if (first_vertex) label_ = rest == npos ? std::string() : std::string(line.substr(rest));
        std::string_view piece;
        while (reader_.next_piece(piece))
            if (first_vertex) label_ += piece;
        if (failed_) return;
        if (count < 2) {
            fail("too few fields: 2 needed, " + std::to_string(count) + " found");
            return;
        }
        const Quantity q[2] = {Quantity::latitude, Quantity::longitude};
        double v[2];
        for (std::size_t i = 0; i < 2; ++i) {
            const ReadResult r = read_field(fields[i].text, q[i]);
            if (r.error != ReadError::none) {
                fail(read_message(quoted(fields[i].text), q[i], r.error));
                return;
            }
            v[i] = r.value;
        }
        job_.add(v[0], v[1]);
    }

    void fail(const std::string &message) {
        failed_ = true;
        diagnostics_.line_failed(reader_.line_number(), message);
    }

    // Writes the polygon's result line; false if --strict stops the run.
    bool finish() {
        double out[3];
        job_.finish(out);
        bool ok = !failed_;
        if (failed_) {
            writer_.put('*');
            writer_.put(out_delimiter_);
            writer_.put('*');
            writer_.put(out_delimiter_);
            writer_.put('*');
        } else {
            char *p = writer_.reserve(max_field_chars);
            const auto r = std::to_chars(p, p + max_field_chars, static_cast<std::uint64_t>(out[0]));
            writer_.commit(static_cast<std::size_t>(r.ptr - p));
            for (int j = 1; j < 3; ++j) {
                writer_.put(out_delimiter_);
                p = writer_.reserve(max_field_chars);
                writer_.commit(static_cast<std::size_t>(write_field(p, out[j], Quantity::metres, options_.format) - p));
                ok = ok && std::isfinite(out[j]);
            }
            if (!ok) diagnostics_.line_failed(reader_.line_number(), "the polygon's area is not finite");
        }
        if (!label_.empty()) {
            writer_.put(out_delimiter_);
            writer_.append(label_);
        }
        writer_.put('\n');
        open_ = failed_ = false;
        label_.clear();
        if (!ok) {
            ++summary_.failed;
            if (options_.strict) {
                summary_.stopped = true;
                return false;
            }
        }
        return true;
    }

    void rest_of_line() {
        std::string_view piece;
        while (reader_.next_piece(piece)) writer_.append(piece);
        writer_.put('\n');
    }

    LineReader &reader_;
    Writer &writer_;
    PolygonJob &job_;
    const RunOptions &options_;
    Diagnostics &diagnostics_;
    const char out_delimiter_;
    RunSummary summary_;
    bool open_ = false, failed_ = false;
    std::string label_;  // the further fields of the polygon's first vertex line
};

}  // namespace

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

RunSummary run(LineReader &reader, Writer &writer, const Job &job, const RunOptions &options,
               Diagnostics &diagnostics) {
    return Loop(reader, writer, job, options, diagnostics).run();
}

RunSummary run_polygons(LineReader &reader, Writer &writer, PolygonJob &job, const RunOptions &options,
                        Diagnostics &diagnostics) {
    return PolygonLoop(reader, writer, job, options, diagnostics).run();
}

}  // namespace orvand::cli
