// The header line of --header: passed through, or held until the first
// record tells how many fields its coordinates take, the results' names in
// their places.

#include "cli/records_loop.h"

#include <cstddef>
#include <string>

namespace orvand::cli {

// When header_done is set, only the rest of the line is read and dropped, and nothing is written.
// With columns named, the header is written as it stands, followed by the names of the results
// past the named ones. A cut line is written at once; any other line is held, together with its
// line end, until a record shows how many fields its coordinates take.
bool Loop::header(std::string_view line) {
    if (options_.header_done) {
        std::string_view piece;
        while (reader_.next_piece(piece)) {
        }
        return true;
    }
    if (named_ > 0) {
        writer_.append(line);
        std::string_view piece;
        while (reader_.next_piece(piece)) writer_.append(piece);
        for (int j = named_; j < layout_.output_count; ++j) {
            writer_.put(out_delimiter_);
            writer_.append(layout_.output_names[static_cast<std::size_t>(j)]);
        }
        writer_.end_line();
        return true;
    }
    if (reader_.cut()) {
        write_header(line, required_fields_, true);
        return true;
    }
    held_.assign(line);
    held_ += writer_.line_end();
    header_size_ = line.size();
    holding_ = true;
    return true;
}

// The held header's own line comes first. The comment and blank lines held after it follow its
// line end in held_ and are written after it, unchanged.
void Loop::release_header(int count) {
    if (!holding_) return;
    holding_ = false;
    write_header(std::string_view(held_).substr(0, header_size_), count, false);
    writer_.append(std::string_view(held_).substr(header_size_ + writer_.line_end().size()));
}

// For the current line, passthrough() writes its rest, since a cut line goes on in the reader. For
// a held line, the rest is appended here.
void Loop::write_header(std::string_view line, int count, bool current) {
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
    writer_.end_line();
}

std::string Loop::header_hint() const {
    if (options_.header || reader_.line_number() != 1) return "";
    for (int i = 0; i < required_fields_; ++i)
        if (has_digit(fields_[static_cast<std::size_t>(i)].text)) return "";
    return " (a header line? see --header)";
}

}  // namespace orvand::cli
