#include "records.h"

#include <cmath>
#include <cstddef>

namespace orvand::cli {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool is_blank(char c) noexcept { return c == ' ' || c == '\t'; }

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

// The first fields of a line and where the rest begins. With a delimiter,
// fields are what lies between delimiters, blanks around them trimmed; else
// fields are separated by runs of blanks.
struct Fields {
    std::array<std::string_view, 4> text{};
    std::array<std::size_t, 4> start{};
    int count = 0;
    std::size_t rest = npos;  // start of the first field not taken, npos if none
};

Fields split(std::string_view line, char delimiter, int wanted) noexcept {
    Fields f;
    if (delimiter == 0) {
        std::size_t i = skip_blanks(line, 0);
        while (f.count < wanted && i < line.size()) {
            std::size_t e = i;
            while (e < line.size() && !is_blank(line[e])) ++e;
            f.text[static_cast<std::size_t>(f.count)] = line.substr(i, e - i);
            f.start[static_cast<std::size_t>(f.count)] = i;
            ++f.count;
            i = skip_blanks(line, e);
        }
        if (i < line.size()) f.rest = i;
        return f;
    }
    std::size_t i = 0;
    while (f.count < wanted) {
        const std::size_t e = line.find(delimiter, i);
        f.text[static_cast<std::size_t>(f.count)] = trim(line.substr(i, e == npos ? npos : e - i));
        f.start[static_cast<std::size_t>(f.count)] = i;
        ++f.count;
        if (e == npos) return f;
        i = e + 1;
    }
    f.rest = i;
    return f;
}

// A field that may be a height: it starts like a number. Anything else (a
// name, an identifier) is the first passthrough field.
bool looks_numeric(std::string_view s) noexcept {
    return !s.empty() && ((s[0] >= '0' && s[0] <= '9') || s[0] == '.' || s[0] == '-' || s[0] == '+');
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

std::string read_message(std::string_view field, Quantity q, ReadError e) {
    const std::string f = quoted(field);
    switch (e) {
        case ReadError::none: break;
        case ReadError::not_a_number: return f + " is not a number";
        case ReadError::minutes_range: return f + " has 60 or more minutes";
        case ReadError::seconds_range: return f + " has 60 or more seconds";
        case ReadError::misplaced_fraction: return f + " has a fraction before its minutes or seconds";
        case ReadError::wrong_hemisphere: return f + " has a hemisphere letter that does not fit a " + quantity_name(q);
        case ReadError::sign_and_hemisphere: return f + " has both a sign and a hemisphere letter";
        case ReadError::latitude_range: return "latitude " + f + " is beyond 90 degrees";
        case ReadError::no_zone: return "easting " + f + " has no zone prefix (the zone 1 to 60 in its millions)";
    }
    return f + " cannot be read";
}

class Loop {
public:
    Loop(LineReader &reader, Writer &writer, const Job &job, const RunOptions &options, Diagnostics &diagnostics)
        : reader_(reader),
          writer_(writer),
          layout_(job.layout()),
          job_(job),
          options_(options),
          diagnostics_(diagnostics),
          out_delimiter_(options.delimiter ? options.delimiter : '\t') {}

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
        writer_.flush();
        return summary_;
    }

private:
    // One line; false if it failed.
    bool record(std::string_view line) {
        const std::size_t first = skip_blanks(line, 0);
        if ((first == line.size() && !reader_.cut()) || (first < line.size() && line[first] == '#')) {
            writer_.append(line);
            finish_line();
            return true;
        }
        const int wanted = layout_.required + (layout_.optional_height ? 1 : 0);
        Fields f = split(line, options_.delimiter, wanted);
        // A field after the coordinates is the height if it starts like a
        // number; else it is the first passthrough field. An empty one
        // (between two delimiters) is a missing height.
        const auto h = static_cast<std::size_t>(layout_.required);
        const bool has_height = f.count > layout_.required && looks_numeric(f.text[h]);
        if (f.count > layout_.required && !has_height && !f.text[h].empty()) f.rest = f.start[h];
        if (reader_.cut() && f.rest == npos) {
            return fail(line, npos,
                        "the coordinates do not end within the first " + std::to_string(reader_.capacity()) +
                            " bytes of the line");
        }
        if (f.count < layout_.required) {
            return fail(line, npos,
                        "too few fields: " + std::to_string(layout_.required) + " needed, " + std::to_string(f.count) +
                            " found");
        }
        std::array<double, 4> in{};
        for (std::size_t i = 0; i < h + (has_height ? 1 : 0); ++i) {
            const ReadResult r = read_field(f.text[i], layout_.inputs[i]);
            if (r.error != ReadError::none)
                return fail(line, f.rest, read_message(f.text[i], layout_.inputs[i], r.error));
            in[i] = r.value;
        }

        std::array<double, 3> out{};
        job_.compute(in.data(), out.data());
        bool finite = true;
        for (int j = 0; j < layout_.output_count; ++j) {
            const auto i = static_cast<std::size_t>(j);
            if (j > 0) writer_.put(out_delimiter_);
            char *p = writer_.reserve(max_field_chars);
            writer_.commit(static_cast<std::size_t>(write_field(p, out[i], layout_.outputs[i], options_.format) - p));
            finite = finite && std::isfinite(out[i]);
        }
        passthrough(line, f.rest);
        if (!finite) diagnostics_.line_failed(reader_.line_number(), job_.why_not_finite(in.data()));
        return finite;
    }

    bool fail(std::string_view line, std::size_t rest, const std::string &message) {
        for (int j = 0; j < layout_.output_count; ++j) {
            if (j > 0) writer_.put(out_delimiter_);
            writer_.put('*');
        }
        passthrough(line, rest);
        diagnostics_.line_failed(reader_.line_number(), message);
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

    LineReader &reader_;
    Writer &writer_;
    const Layout &layout_;
    const Job &job_;
    const RunOptions &options_;
    Diagnostics &diagnostics_;
    const char out_delimiter_;
    RunSummary summary_;
};

}  // namespace

RunSummary run(LineReader &reader, Writer &writer, const Job &job, const RunOptions &options,
               Diagnostics &diagnostics) {
    return Loop(reader, writer, job, options, diagnostics).run();
}

}  // namespace orvand::cli
