// The loop over records: each line is a blank or comment line, the header,
// or a record in one of the two layouts (the coordinates first, or where
// --columns says).

#include "cli/records_loop.h"

#include <array>
#include <cstddef>
#include <string>

namespace orvand::cli {

// The decimal comma is read when it is asked for, or when no separator is set and the delimiter is
// not a comma. So "55,7;37,6" reads with ';' as its delimiter, while with ',' the comma only
// separates fields. Results start with the comma only for --decimal ','.
Loop::Loop(LineReader &reader, Writer &writer, const Job &job, const RunOptions &options, Diagnostics &diagnostics)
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
    // required_fields_ sums the widths of the required slots: latitude and longitude with
    // angle_fields 3 take 6 fields.
    const int slots = layout_.required + (layout_.optional_height ? 1 : 0);
    for (int j = 0; j < slots; ++j) {
        width_[static_cast<std::size_t>(j)] =
            is_angle(layout_.inputs[static_cast<std::size_t>(j)]) ? options.angle_fields : 1;
        if (j < layout_.required) required_fields_ += width_[static_cast<std::size_t>(j)];
    }
    // roles_ maps each named field (counted from 0) to its slot and its part within an angle. For
    // example, --columns 4,1 gives roles_[3] = {0,0} and roles_[0] = {1,0}.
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

// A header still held at the end is written here, for an input with nothing after it but comments
// and blank lines.
RunSummary Loop::run() {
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

bool Loop::record(std::string_view line) {
    if (options_.header && reader_.line_number() == 1) return header(line);
    const std::size_t first = skip_blanks(line, 0);
    // A cut line is never taken as blank, so a long run of blanks or delimiters is not mistaken
    // for an empty row.
    const bool blank = !reader_.cut() && (first == line.size() || empty_row(line, options_.delimiter));
    if (blank || (first < line.size() && line[first] == '#')) {
        // While the header is held, comment and blank lines are held behind it, up to held_limit,
        // so that they keep their order. Past that limit the header is written first.
        if (holding_ && !reader_.cut() && held_.size() < held_limit) {
            held_.append(line);
            held_ += writer_.line_end();
            return true;
        }
        release_header(required_fields_);
        writer_.append(line);
        finish_line();
        return true;
    }
    return named_ > 0 ? in_columns(line) : in_front(line);
}

// For "55.75 37.61 Moscow", the third field does not start like a number, so rest moves back to
// its start, count drops to 2, and "Moscow" passes through. For "55.75 37.61 120 x" the height is
// 120 and the rest begins at x.
bool Loop::in_front(std::string_view line) {
    const int wanted = required_fields_ + (layout_.optional_height ? 1 : 0);
    Splitter split(line, options_.delimiter, syntax_.cp1251);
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
    // An empty height lies between two delimiters. The raw bytes are kept for --height keep.
    height_ = count <= required_fields_ ? Height::absent : fields_[h].text.empty() ? Height::empty : Height::given;
    if (count > required_fields_) height_text_ = line.substr(fields_[h].begin, fields_[h].end - fields_[h].begin);
    // The header is written before any output of this record, naming the fields this record's
    // coordinates take.
    release_header(count);
    // A cut line with no field begun after the coordinates may have coordinates that run past what
    // was read, so the record fails.
    if (reader_.cut() && rest == npos) {
        return fail_front(
            line, npos,
            "the coordinates do not end within the first " + std::to_string(reader_.capacity()) + " bytes of the line");
    }
    if (count < required_fields_) {
        return fail_front(
            line, npos,
            "too few fields: " + std::to_string(required_fields_) + " needed, " + std::to_string(count) + " found");
    }
    std::array<double, 4> in{};
    std::string message;
    if (!read_slots(count, in, message)) return fail_front(line, rest, message);
    const bool finite = write_rows(in.data(), line, rest);
    // The reason is recomputed from this record's inputs.
    if (!finite) diagnostics_.line_failed(reader_.line_number(), job_.why_not_finite(in.data()));
    return finite;
}

bool Loop::in_columns(std::string_view line) {
    Splitter split(line, options_.delimiter, syntax_.cp1251);
    std::size_t i = 0;
    Field f;
    int found = 0;
    const int needed = static_cast<int>(roles_.size());
    // Only as many fields as roles_ has entries are split. A field is stored at its slot's place
    // only where its role has a slot that is not negative.
    while (static_cast<int>(i) < needed && split.next(f)) {
        const Role r = roles_[i++];
        if (r.slot >= 0) fields_[static_cast<std::size_t>(field_index(r))] = f;
        ++found;
    }
    height_ = Height::absent;
    // The height is taken only when a height column is named and every needed field is found.
    if (named_ > layout_.required && found >= needed) {
        const Field &hf = fields_[static_cast<std::size_t>(field_index({layout_.required, 0}))];
        height_ = hf.text.empty() ? Height::empty : Height::given;
        height_text_ = line.substr(hf.begin, hf.end - hf.begin);
    }
    std::string message;
    std::array<double, 4> in{};
    const int slot_fields = field_count(named_);
    if (found < needed || (reader_.cut() && split.position() == npos)) {
        message = reader_.cut() ? "the coordinates do not end within the first " + std::to_string(reader_.capacity()) +
                                      " bytes of the line"
                                : "too few fields: column " + std::to_string(needed) + " needed, " +
                                      std::to_string(found) + " found";
    } else {
        // Failure shows as a message that is not empty, which the lines below check.
        read_slots(slot_fields, in, message);
    }
    if (!message.empty()) {
        // A failed line still gives its output line, with no results passed to write_columns.
        write_columns(line, found, nullptr);
        diagnostics_.line_failed(reader_.line_number(), message + header_hint());
        return false;
    }
    // One output line per result row (several for the waypoints of
    // `line`), each the record's line with that row in place of the
    // coordinates. A row is written when the next one comes, so that only a
    // record of several rows keeps the rest of a cut line aside, to write it
    // whole after every row.
    struct Rows final : RowSink {
        Loop &loop;
        std::string_view line;
        int found;
        std::array<double, 4> pending{};
        bool have = false, finite = true;
        Rest rest = Rest::read;
        Rows(Loop &l, std::string_view text, int n) : loop(l), line(text), found(n) {}
        // Each row waits in pending until the next one arrives. The first delayed write turns rest
        // from read to keep, so that the rest of a cut line is set aside, and later writes use
        // spooled. A one-row record leaves rest at read. Values past output_count are zeroed.
        void row(const double *out) override {
            if (have) {
                if (rest == Rest::read) rest = Rest::keep;
                finite = loop.write_columns(line, found, pending.data(), rest) && finite;
                rest = Rest::spooled;
            }
            for (std::size_t j = 0; j < pending.size(); ++j)
                pending[j] = static_cast<int>(j) < loop.layout_.output_count ? out[j] : 0;
            have = true;
        }
    } rows(*this, line, found);
    job_.compute_rows(in.data(), rows);
    bool finite = rows.finite;
    // A job gives at least one row; a record without one is marked, so that
    // it still has its line.
    finite = (rows.have ? write_columns(line, found, rows.pending.data(), rows.rest)
                        : (write_columns(line, found, nullptr), false)) &&
             finite;
    // The spooled rest is dropped once a record of several rows has written it after every row.
    if (rows.rest != Rest::read) spool_.clear();
    // This is the job's one general reason; unlike in_front(), it is not recomputed from the
    // inputs.
    if (!finite) diagnostics_.line_failed(reader_.line_number(), job_.why_not_finite());
    return finite;
}

RunSummary run(LineReader &reader, Writer &writer, const Job &job, const RunOptions &options,
               Diagnostics &diagnostics) {
    return Loop(reader, writer, job, options, diagnostics).run();
}

}  // namespace orvand::cli
