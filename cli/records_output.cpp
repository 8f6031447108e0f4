// What the loop over records writes for a record: its results in the input's
// decimal separator, or "*" for each when it failed, and its other fields
// unchanged.

#include "cli/records_loop.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace orvand::cli {

bool Loop::write_rows(const double *in, std::string_view line, std::size_t rest) {
    // One output line per result row (several for the waypoints of
    // `line`), each followed by the record's further fields.
    struct Rows final : RowSink {
        Loop &loop;
        std::string_view line;
        std::size_t rest;
        bool finite = true;
        bool first = true;
        bool spooled = false;
        Rows(Loop &l, std::string_view text, std::size_t r) : loop(l), line(text), rest(r) {}
        void row(const double *out) override {
            if (!first) {
                // The previous row's further fields and line end; the
                // last row's come from passthrough (which reads a cut
                // line's rest).
                if (rest != npos) {
                    loop.writer_.put(loop.out_delimiter_);
                    loop.writer_.append(line.substr(rest));
                    // A cut line's rest is read once, kept aside, and
                    // written whole after each row.
                    if (!spooled && loop.reader_.cut()) {
                        std::string_view piece;
                        while (loop.reader_.next_piece(piece)) loop.spool_.append(piece);
                        spooled = true;
                    }
                    if (spooled) loop.spool_.write_to(loop.writer_);
                }
                loop.writer_.end_line();
            }
            for (int j = 0; j < loop.layout_.output_count; ++j) {
                if (loop.height_out(j) == HeightOut::none) continue;
                if (j > 0) loop.writer_.put(loop.out_delimiter_);
                finite = loop.put_height(out[static_cast<std::size_t>(j)], j) && finite;
            }
            first = false;
        }
    } rows(*this, line, rest);
    job_.compute_rows(in, rows);
    if (rows.spooled) {
        writer_.put(out_delimiter_);
        writer_.append(line.substr(rest));
        spool_.write_to(writer_);
        spool_.clear();
        writer_.end_line();
    } else {
        passthrough(line, rest);
    }
    return rows.finite;
}

bool Loop::fail_front(std::string_view line, std::size_t rest, const std::string &message) {
    for (int j = 0; j < layout_.output_count; ++j) {
        if (j > 0) writer_.put(out_delimiter_);
        writer_.put('*');
    }
    passthrough(line, rest);
    diagnostics_.line_failed(reader_.line_number(), message + header_hint());
    return false;
}

void Loop::passthrough(std::string_view line, std::size_t rest) {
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
    writer_.end_line();
}

void Loop::finish_line() {
    std::string_view piece;
    while (reader_.next_piece(piece)) writer_.append(piece);
    writer_.end_line();
}

bool Loop::write_columns(std::string_view line, int found, const double *out, Rest rest) {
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
                finite = put_height(out[r.slot], r.slot) && finite;
            else
                writer_.put('*');
        } else if (options_.delimiter == 0) {
            writer_.put('-');
        }
    }
    writer_.append(line.substr(pos));
    if (rest == Rest::spooled) {
        spool_.write_to(writer_);
    } else {
        std::string_view piece;
        while (reader_.next_piece(piece)) {
            writer_.append(piece);
            if (rest == Rest::keep) spool_.append(piece);
        }
    }
    for (int j = named_; j < layout_.output_count; ++j) {
        if (height_out(j) == HeightOut::none) continue;
        writer_.put(out_delimiter_);
        if (out)
            finite = put_height(out[j], j) && finite;
        else
            writer_.put('*');
    }
    writer_.end_line();
    return finite;
}

Loop::HeightOut Loop::height_out(int j) const noexcept {
    if (j != layout_.height_output) return HeightOut::number;
    if (options_.keep_height) return height_ == Height::absent ? HeightOut::none : HeightOut::text;
    return height_ == Height::empty ? HeightOut::empty : HeightOut::number;
}

bool Loop::put_height(double value, int j) {
    switch (height_out(j)) {
        case HeightOut::number: return put_result(value, j);
        case HeightOut::text: writer_.append(height_text_); return true;
        case HeightOut::empty:
        case HeightOut::none: return true;
    }
    return true;
}

bool Loop::put_result(double value, int j) {
    char *p = writer_.reserve(max_field_chars);
    char *end = write_field(p, value, layout_.outputs[static_cast<std::size_t>(j)], options_.format);
    if (out_comma_) std::replace(p, end, '.', ',');
    writer_.commit(static_cast<std::size_t>(end - p));
    return std::isfinite(value);
}

}  // namespace orvand::cli
