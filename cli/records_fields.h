// The fields of a record as the record loops read them: a line split into
// fields (by a delimiter, with quoting for , and ;, or by runs of blanks),
// and the messages that name a field that cannot be read. For the loops of
// records.h only.
#pragma once

#include "cli/text.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace orvand::cli {

inline constexpr std::size_t npos = std::string_view::npos;

inline bool is_blank(char c) noexcept { return c == ' ' || c == '\t'; }

inline bool above_space(char c) noexcept { return static_cast<unsigned char>(c) > ' '; }

inline std::size_t skip_blanks(std::string_view s, std::size_t i) noexcept {
    while (i < s.size() && is_blank(s[i])) ++i;
    return i;
}

// A row of empty fields, as spreadsheets write below their data (";;;;"):
// only delimiters and blanks. Such a row is read as a blank line.
inline bool empty_row(std::string_view s, char delimiter) noexcept {
    if (delimiter == 0) return false;
    for (const char c : s)
        if (c != delimiter && !is_blank(c)) return false;
    return true;
}

inline std::string_view trim(std::string_view s) noexcept {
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
// ("Moscow, Red Square", "a ""b"""); a quoted field's line breaks are in
// the line, as the reader joins such a record's lines. A quote left open
// runs to the end of the line. Without one, fields are runs of non-blanks,
// but an angle written with blanks between its parts is one field (see
// angle_continuation()).
class Splitter {
public:
    Splitter(std::string_view line, char delimiter, bool cp1251 = false) noexcept
        : line_(line), delimiter_(delimiter), quoting_(delimiter == ',' || delimiter == ';'), cp1251_(cp1251) {
        if (delimiter_ == 0) pos_ = skip_blanks(line_, 0);
    }

    // The next field; false when the line has no more.
    bool next(Field &f) noexcept {
        if (delimiter_ == 0) {
            if (pos_ >= line_.size()) return false;
            const char *const p = line_.data();
            std::size_t e = piece_end(pos_);
            // An angle written with blanks between its parts is one field:
            // the pieces that continue it are joined to it.
            for (std::size_t next = skip_blanks(line_, e); next < line_.size();) {
                const std::size_t next_end = piece_end(next);
                const std::size_t after = skip_blanks(line_, next_end);
                const std::size_t after_end = after < line_.size() ? piece_end(after) : after;
                const int joined = angle_continuation(line_.substr(pos_, e - pos_), line_.substr(next, next_end - next),
                                                      line_.substr(after, after_end - after), cp1251_);
                if (joined == 0) break;
                e = joined == 1 ? next_end : after_end;
                next = skip_blanks(line_, e);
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

    // The end of the blank-free piece at i: up to the next byte at or
    // below the space, one comparison a byte; a control byte there is part
    // of the piece.
    std::size_t piece_end(std::size_t i) const noexcept {
        const char *const p = line_.data();
        const std::size_t n = line_.size();
        for (;;) {
            while (i < n && above_space(p[i])) ++i;
            if (i < n && !is_blank(p[i])) {
                ++i;
                continue;
            }
            return i;
        }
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
    bool cp1251_;
    std::size_t pos_ = 0;
};

// A field that may be a height: it starts like a number. Anything else (a
// name, an identifier) is the first passthrough field.
bool looks_numeric(std::string_view s) noexcept;

bool has_digit(std::string_view s) noexcept;

// The field as a message quotes it: at most 60 bytes, control bytes as "?".
std::string quoted(std::string_view field);

// Why a field (as quoted()) of quantity q cannot be read.
std::string read_message(const std::string &f, Quantity q, const ReadResult &r);

}  // namespace orvand::cli
