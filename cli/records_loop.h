// The loop over the records of a job, behind run() of records.h. One class,
// its parts in files by concern:
//   records_loop.cpp    the loop: a line's kind, the two layouts of a record
//   records_fields.cpp  reading the coordinates out of a record's fields
//   records_output.cpp  writing results, passthrough fields and the "*" of a
//                       record that failed
//   records_header.cpp  the header line (--header)
#pragma once

#include "cli/io.h"
#include "cli/records.h"
#include "cli/records_fields.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvand::cli {

// Where each field of a line goes with --columns: a coordinate (its slot in
// the layout and its part, 0 to 2 for a split angle) or nothing.
struct Role {
    int slot = -1;
    int part = 0;
};

// record(), in_front(), in_columns() and put_result() are declared inline:
// each is called only in the file that defines it (where an inline member
// must be defined), and the hint lets the compiler fold them into their
// callers there, saving calls on the path every line takes.
class Loop {
public:
    Loop(LineReader &reader, Writer &writer, const Job &job, const RunOptions &options, Diagnostics &diagnostics);

    RunSummary run();

private:
    // ---- The loop (records_loop.cpp).

    // One line; false if it failed.
    inline bool record(std::string_view line);

    // The default layout: the coordinates are the first fields, the results
    // are written first and the fields after the coordinates follow.
    inline bool in_front(std::string_view line);

    // --columns: the coordinates where the columns say, each result in the
    // place of its coordinate, every other field where it was. Results
    // beyond the named columns (a height the input did not have) are added
    // at the end of the line; named fields beyond the results (the second
    // point of an inverse problem, the minutes of a split angle) are left
    // empty, "-" where blanks separate the fields.
    inline bool in_columns(std::string_view line);

    // ---- Writing results and marked records (records_output.cpp).

    // The result rows of the inputs in (one, or several for the waypoints of
    // `line`), each followed by the record's further fields from `rest`;
    // false if a result is not finite.
    bool write_rows(const double *in, std::string_view line, std::size_t rest);

    // "*" for each result, the further fields and the message of a line
    // that failed in the default layout; false.
    bool fail_front(std::string_view line, std::size_t rest, const std::string &message);

    // The fields after the coordinates, unchanged, and the end of the line.
    void passthrough(std::string_view line, std::size_t rest);

    // The rest of a cut line, then the line end.
    void finish_line();

    // The line with the results (or "*" for a line that failed, when out is
    // null) in place of the first `found` fields' coordinates; false if a
    // result is not finite.
    // The rest of a cut line: read from the reader, read and also kept in
    // spool_ (for a record of several rows), or written from spool_.
    enum class Rest { read, keep, spooled };
    bool write_columns(std::string_view line, int found, const double *out, Rest rest = Rest::read);

    // A result of slot j at the writer, in the input's decimal separator;
    // false if it is not finite.
    inline bool put_result(double value, int j);

    // What the record's height result is written as: the number, nothing
    // in its field (an empty input height), the input's own text (--height
    // keep), or no field at all (--height keep, and the input has none).
    enum class HeightOut { number, empty, text, none };
    HeightOut height_out(int j) const noexcept;
    // The height result j as height_out() says (not `none`); false if a
    // number written is not finite.
    bool put_height(double value, int j);

    // ---- Reading the coordinates (records_fields.cpp).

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
    bool read_slots(int count, std::array<double, 4> &in, std::string &message);

    // A field's text with its doubled quotes made single.
    static std::string_view undouble(std::string_view text, std::string &buffer);

    // The fields of a split angle as one text, degrees:minutes[:seconds],
    // which read_field() reads as any other angle.
    std::string_view joined(int first, int width);

    // ---- Header lines (records_header.cpp).

    // The first line with --header. With columns named it passes through,
    // and the names of results added at the end are added to it. In the
    // default layout the results take the coordinates' places, so their
    // names take the places of the coordinates' names; how many those are
    // (a height or not) the first data line tells, so the header waits for
    // it, with the blank and comment lines between.
    bool header(std::string_view line);

    // Writes the held header with `count` coordinate fields, and the lines
    // held after it.
    void release_header(int count);

    // The results' names, then the header's fields after the first
    // `count`; `current` when line is the reader's line (and may be cut).
    void write_header(std::string_view line, int count, bool current);

    // A first line that fails with no digit in its coordinates is likely a
    // header.
    std::string header_hint() const;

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
    Spool spool_;       // the further fields of a cut line with several result rows
    std::string held_;  // a header waiting for the first data line, and the lines after it
    std::size_t header_size_ = 0;
    bool holding_ = false;
    RunSummary summary_;
    // The record's height field: absent, empty or given, and its bytes.
    enum class Height { absent, empty, given };
    Height height_ = Height::given;
    std::string_view height_text_;
};

}  // namespace orvand::cli
