// The encodings of the text files the tool reads. Real files come as UTF-8
// (with or without a byte-order mark), as Windows-1251 from Russian office
// software, and as UTF-16 with a byte-order mark from a spreadsheet's
// "Unicode text" export.
//
// The record loop works on bytes of UTF-8 or of Windows-1251: both keep
// ASCII as it is, so delimiters, quotes, digits and line ends are found the
// same way, and passthrough fields come out as they went in. UTF-16 is
// decoded to UTF-8 on the way in (its line ends are two bytes wide), and the
// output is UTF-8.
#pragma once

#include "cli/io.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvand::cli {

enum class Encoding : unsigned char { utf8, cp1251, utf16le, utf16be };

// The name of an encoding as messages and --encoding spell it.
const char *encoding_name(Encoding e) noexcept;

// A file whose bytes are not text in the encoding asked for: what() says
// which encoding it seems to be.
struct EncodingError : IoError {
    using IoError::IoError;
};

// The Unicode code point of a byte of Windows-1251 (0xFFFD for 0x98, which
// the code page leaves undefined).
char32_t cp1251_code_point(unsigned char byte) noexcept;

// Bytes of the given encoding (utf8 or cp1251) as UTF-8, for messages.
std::string to_utf8(std::string_view text, Encoding e);

// The first bytes of a file judged: a byte-order mark decides (UTF-16 LE or
// BE; UTF-8, whose mark the line reader skips); without one, the file is in
// the encoding asked for (utf8 or cp1251), and UTF-8 must be valid. A head
// that is not valid UTF-8 throws EncodingError naming the encoding the bytes
// look like: UTF-16 without a mark (many zero bytes), or Windows-1251, KOI8-R
// or CP866 by where their Cyrillic letters fall. `complete` says the head is
// the whole file (a sequence cut at its end is then an error).
Encoding judge_head(std::string_view head, Encoding asked, bool complete, const std::string &name);

// A file's bytes as the record loop reads them: its first read judged by
// judge_head(), UTF-16 decoded into UTF-8 (unpaired surrogates and an odd
// last byte as U+FFFD), anything else unchanged.
class TextSource final : public ByteSource {
public:
    // asked: Encoding::utf8 or Encoding::cp1251. Reads and judges the head;
    // throws EncodingError, or IoError from the raw source.
    TextSource(ByteSource &raw, Encoding asked, const std::string &name, std::size_t capacity = 1 << 16);
    // What the file is.
    Encoding found() const noexcept { return found_; }
    // What read() gives: utf8 for UTF-16 files, else the file's encoding.
    Encoding text_encoding() const noexcept {
        return found_ == Encoding::utf16le || found_ == Encoding::utf16be ? Encoding::utf8 : found_;
    }
    std::size_t read(char *buf, std::size_t n) override;

private:
    // More raw bytes after the unread ones; false at the end.
    bool refill();
    // The next code point of UTF-16, or false at the end.
    bool next_code_point(char32_t &cp);

    ByteSource &raw_;
    std::vector<char> in_;
    std::size_t begin_ = 0, end_ = 0;
    bool eof_ = false;
    Encoding found_ = Encoding::utf8;
    char pending_[4];  // the UTF-8 bytes of a code point not yet given
    std::size_t pending_begin_ = 0, pending_end_ = 0;
};

}  // namespace orvand::cli
