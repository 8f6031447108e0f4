// The loop of `area`: many lines make one record, a polygon.

#include "cli/records.h"

#include "cli/records_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvand::cli {
namespace {

class PolygonLoop {
public:
    PolygonLoop(LineReader &reader, Writer &writer, PolygonJob &job, const RunOptions &options,
                Diagnostics &diagnostics)
        : reader_(reader),
          writer_(writer),
          job_(job),
          options_(options),
          diagnostics_(diagnostics),
          out_delimiter_(options.delimiter ? options.delimiter : '\t') {
        // The same numbers as every other subcommand reads.
        syntax_.decimal_point = options.decimal != ',';
        syntax_.decimal_comma = options.decimal == ',' || (options.decimal == 0 && options.delimiter != ',');
        syntax_.cp1251 = options.encoding == Encoding::cp1251;
        width_ = options.angle_fields;
        // With --columns, each field up to the last named one is a part of
        // the latitude (slot 0) or the longitude (slot 1), or a further field.
        for (std::size_t j = 0; j < options.columns.size() && j < 2; ++j)
            for (int k = 0; k < width_; ++k) {
                const auto i = static_cast<std::size_t>(options.columns[j] - 1 + k);
                if (roles_.size() <= i) roles_.resize(i + 1);
                roles_[i] = {static_cast<int>(j), k};
            }
    }

    RunSummary run() {
        std::string_view line;
        while (reader_.next(line)) {
            ++summary_.lines;
            if (options_.header && reader_.line_number() == 1) {
                header(line);
                continue;
            }
            const std::size_t first = skip_blanks(line, 0);
            if (!reader_.cut() && (first == line.size() || empty_row(line, options_.delimiter))) {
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
    // The coordinate fields of a line into fields_ (a split angle's parts
    // one after another), and its further fields, in their order, to
    // `further` if it is given: those after the coordinates, or with
    // --columns every field not named. The whole line is read, a cut line's
    // rest included. The number of coordinate fields found, and whether
    // they end within the part of the line at hand.
    struct Split {
        int found = 0;
        bool complete = true;
    };
    Split split(std::string_view line, Spool *further) {
        Splitter split(line, options_.delimiter, syntax_.cp1251);
        const int wanted = 2 * width_;
        Split r;
        Field f;
        std::size_t rest = npos;
        if (roles_.empty()) {
            while (r.found < wanted && split.next(fields_[static_cast<std::size_t>(r.found)])) ++r.found;
            rest = split.position();
        } else {
            bool first_further = true;
            for (std::size_t i = 0; i < roles_.size() && split.next(f); ++i) {
                if (roles_[i].slot >= 0) {
                    fields_[static_cast<std::size_t>(roles_[i].slot * width_ + roles_[i].part)] = f;
                    ++r.found;
                } else if (further) {
                    if (!first_further) further->append(std::string_view(&out_delimiter_, 1));
                    further->append(line.substr(f.begin, f.end - f.begin));
                    first_further = false;
                }
            }
            rest = split.position();
            if (further && rest != npos && !first_further) further->append(std::string_view(&out_delimiter_, 1));
        }
        if (further && rest != npos) further->append(line.substr(rest));
        r.complete = !(reader_.cut() && rest == npos);
        std::string_view piece;
        while (reader_.next_piece(piece))
            if (further && rest != npos) further->append(piece);
        return r;
    }

    // The first line with --header: the results' names, then the names of
    // the further fields; an input after the first has its header dropped.
    void header(std::string_view line) {
        if (options_.header_done) {
            split(line, nullptr);
            return;
        }
        split(line, &label_);
        static constexpr const char *names[] = {"vertices", "perimeter", "area"};
        for (std::size_t j = 0; j < 3; ++j) {
            if (j > 0) writer_.put(out_delimiter_);
            writer_.append(names[j]);
        }
        if (!label_.empty()) {
            writer_.put(out_delimiter_);
            label_.write_to(writer_);
            label_.clear();
        }
        writer_.end_line();
    }

    void vertex(std::string_view line) {
        const bool first_vertex = !open_;
        open_ = true;
        // The fields stay valid while the rest of a long line is read; the
        // label goes to the spool, not into memory whole.
        const Split fields = split(line, first_vertex ? &label_ : nullptr);
        if (failed_) return;
        if (!fields.complete) {
            fail(std::string("the coordinates do not end within the first ") + std::to_string(reader_.capacity()) +
                 " bytes of the line");
            return;
        }
        if (fields.found < 2 * width_) {
            fail(roles_.empty() ? std::string("too few fields: ") + std::to_string(2 * width_) + " needed, " +
                                      std::to_string(fields.found) + " found"
                                : std::string("too few fields: column ") + std::to_string(roles_.size()) + " needed");
            return;
        }
        const Quantity q[2] = {Quantity::latitude, Quantity::longitude};
        double v[2];
        for (std::size_t i = 0; i < 2; ++i) {
            std::string_view text = fields_[i * static_cast<std::size_t>(width_)].text;
            if (width_ > 1) {
                // A split angle as degrees:minutes[:seconds], read as any other.
                joined_.clear();
                for (int k = 0; k < width_; ++k) {
                    if (k > 0) joined_ += ':';
                    joined_ += fields_[i * static_cast<std::size_t>(width_) + static_cast<std::size_t>(k)].text;
                }
                text = joined_;
            }
            const ReadResult r = read_field(text, q[i], syntax_);
            if (!r.ok()) {
                fail(read_message(quoted(to_utf8(text, options_.encoding)), q[i], r));
                return;
            }
            v[i] = r.value;
            // The result takes a decimal comma if a vertex has one.
            comma_ = comma_ || r.decimal_comma;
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
                char *end = write_field(p, out[j], Quantity::metres, options_.format);
                if (comma_ || options_.decimal == ',') std::replace(p, end, '.', ',');
                writer_.commit(static_cast<std::size_t>(end - p));
                ok = ok && std::isfinite(out[j]);
            }
            if (!ok) diagnostics_.line_failed(reader_.line_number(), "the polygon's area is not finite");
        }
        if (!label_.empty()) {
            writer_.put(out_delimiter_);
            label_.write_to(writer_);
        }
        writer_.end_line();
        open_ = failed_ = comma_ = false;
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
        writer_.end_line();
    }

    LineReader &reader_;
    Writer &writer_;
    PolygonJob &job_;
    const RunOptions &options_;
    Diagnostics &diagnostics_;
    const char out_delimiter_;
    RunSummary summary_;
    TextSyntax syntax_;
    bool open_ = false, failed_ = false, comma_ = false;
    Spool label_;    // the further fields of the polygon's first vertex line
    int width_ = 1;  // the fields an angle spreads over (--angle-fields)
    struct Role {
        int slot = -1;  // 0 latitude, 1 longitude, -1 a further field
        int part = 0;
    };
    std::vector<Role> roles_;  // by field index, up to the last named field (--columns)
    std::array<Field, 6> fields_{};
    std::string joined_;
};

}  // namespace

RunSummary run_polygons(LineReader &reader, Writer &writer, PolygonJob &job, const RunOptions &options,
                        Diagnostics &diagnostics) {
    return PolygonLoop(reader, writer, job, options, diagnostics).run();
}

}  // namespace orvand::cli
