// The loop of `area`: many lines make one record, a polygon.

#include "cli/records.h"

#include "cli/records_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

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
    }

    RunSummary run() {
        std::string_view line;
        while (reader_.next(line)) {
            ++summary_.lines;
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
    void vertex(std::string_view line) {
        const bool first_vertex = !open_;
        open_ = true;
        Splitter split(line, options_.delimiter);
        Field fields[2];
        int count = 0;
        while (count < 2 && split.next(fields[count])) ++count;
        const std::size_t rest = split.position();
        // The fields stay valid while the rest of a long line is read; the
        // label goes to the spool, not into memory whole.
        const bool keep = first_vertex && rest != npos;
        if (keep) label_.append(line.substr(rest));
        const bool cut = reader_.cut();
        std::string_view piece;
        while (reader_.next_piece(piece))
            if (keep) label_.append(piece);
        if (failed_) return;
        if (cut && rest == npos) {
            fail("the coordinates do not end within the first " + std::to_string(reader_.capacity()) +
                 " bytes of the line");
            return;
        }
        if (count < 2) {
            fail("too few fields: 2 needed, " + std::to_string(count) + " found");
            return;
        }
        const Quantity q[2] = {Quantity::latitude, Quantity::longitude};
        double v[2];
        for (std::size_t i = 0; i < 2; ++i) {
            const ReadResult r = read_field(fields[i].text, q[i], syntax_);
            if (r.error != ReadError::none) {
                fail(read_message(quoted(to_utf8(fields[i].text, options_.encoding)), q[i], r.error));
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
    Spool label_;  // the further fields of the polygon's first vertex line
};

}  // namespace

RunSummary run_polygons(LineReader &reader, Writer &writer, PolygonJob &job, const RunOptions &options,
                        Diagnostics &diagnostics) {
    return PolygonLoop(reader, writer, job, options, diagnostics).run();
}

}  // namespace orvand::cli
