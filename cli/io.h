// Streams of bytes for the tool: large-buffer reading of lines and writing
// of records, over file descriptors or memory (the fuzz target and the
// tests). No iostreams and no allocation per line: a line is a view into the
// reader's buffer, and records are formatted straight into the writer's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvand::cli {

// The tool's exit statuses: every record done; some failed (each named on
// standard error); a usage error; a file that could not be read or written.
enum Status { ok = 0, some_failed = 1, usage = 2, io_failed = 3 };

// A read or write that failed (the message names the file and the reason).
struct IoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The reader of the output went away (EPIPE): the tool stops quietly.
struct ClosedPipe : std::exception {};

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to n bytes into buf; 0 at the end of the input. Throws IoError.
    virtual std::size_t read(char *buf, std::size_t n) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // All n bytes, or throws IoError or ClosedPipe.
    virtual void write(const char *buf, std::size_t n) = 0;
};

class FdSource final : public ByteSource {
public:
    FdSource(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    std::size_t read(char *buf, std::size_t n) override;

private:
    int fd_;
    std::string name_;
};

class FdSink final : public ByteSink {
public:
    FdSink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    void write(const char *buf, std::size_t n) override;

private:
    int fd_;
    std::string name_;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view data) : data_(data) {}
    std::size_t read(char *buf, std::size_t n) override;

private:
    std::string_view data_;
};

class StringSink final : public ByteSink {
public:
    void write(const char *buf, std::size_t n) override { text.append(buf, n); }
    std::string text;
};

// Lines of the input, one at a time, without their terminator: a line ends at
// "\n", at "\r\n" or at a "\r" alone (old Mac files and some spreadsheet
// exports). A UTF-8 byte-order mark at the start of the input is skipped
// (bom() says whether there was one). A last line without a line end is
// still a line.
//
// A line longer than the buffer comes in pieces: next() gives its head (the
// first capacity bytes) with cut() true, and next_piece() the rest until it
// returns false. The pieces are read into a second buffer, so the head, and
// every field taken from it, stays valid until the next call of next(); a
// piece stays valid until the next call of next_piece() or next(). Memory
// stays at twice the buffer's size whatever the length of the lines or of
// the input.
class LineReader {
public:
    explicit LineReader(ByteSource &source, std::size_t capacity = std::size_t(1) << 20);

    // The next line; false at the end of the input.
    bool next(std::string_view &line);
    // Whether the line that next() gave goes on beyond its head.
    bool cut() const noexcept { return cut_; }
    // The next piece of a cut line; false once the line is done.
    bool next_piece(std::string_view &piece);
    // The number of the line that next() gave, from 1.
    std::uint64_t line_number() const noexcept { return line_number_; }
    std::size_t capacity() const noexcept { return main_.data.size(); }

    // Fields separated by `delimiter` (, or ;) may be quoted as in CSV, and a
    // quoted field may hold line breaks, as spreadsheets write a cell of
    // several lines: such a record is one line, its breaks kept as they
    // stand, as long as it fits the buffer (beyond, it ends at its first
    // line end). line_number() is then the number of its first line.
    void quoted_line_breaks(char delimiter) noexcept { quote_delimiter_ = delimiter; }

    // Reads ahead (before the first line) to the first line end: whether the
    // input starts with a UTF-8 byte-order mark, and its first line end,
    // "\n" when it has none within the buffer.
    bool bom();
    std::string_view line_end();

private:
    struct Buffer {
        std::vector<char> data;
        std::size_t begin = 0, end = 0;
    };
    // Reads more into b after moving its unread bytes to the front; false at
    // the end of the input.
    bool fill(Buffer &b);
    // Skips the BOM once, before the first line.
    void start();
    // Drops the "\n" of a "\r\n" whose "\r" ended the last line.
    void after_cr(Buffer &b);
    // The end of the record that starts at from: its line end outside
    // quotes, null if there is none in [from, from + n); the number of line
    // breaks inside quotes before it in *inner.
    const char *record_end(const char *from, std::size_t n, std::uint64_t *inner) const noexcept;

    ByteSource &source_;
    Buffer main_, spill_;  // lines; the pieces of a cut line
    bool eof_ = false, started_ = false, cut_ = false, bom_ = false, after_cr_ = false;
    bool in_spill_ = false;  // the unread bytes are in spill_ (a cut line read to its end)
    char quote_delimiter_ = 0;
    std::uint64_t line_number_ = 0, physical_lines_ = 0;
};

// Bytes kept to be written later, or more than once (a polygon's label, a
// long record's further fields repeated on each of its rows): in memory up
// to a limit, beyond it in an unnamed temporary file that the system
// removes when the tool ends, however it ends. Memory stays bounded
// whatever their length; a disk that refuses them is an IoError.
class Writer;
class Spool {
public:
    explicit Spool(std::size_t memory_limit = std::size_t(1) << 20) : limit_(memory_limit) {}
    ~Spool();
    Spool(const Spool &) = delete;
    Spool &operator=(const Spool &) = delete;

    void append(std::string_view bytes);
    bool empty() const noexcept { return memory_.empty() && file_size_ == 0; }
    // Everything appended since clear(), in order.
    void write_to(Writer &writer);
    void clear();

private:
    std::size_t limit_;
    std::string memory_;
    int fd_ = -1;
    std::uint64_t file_size_ = 0;
};

// Buffered output. reserve(n) gives room for n bytes (n at most the
// capacity), commit(n) keeps what was written there.
class Writer {
public:
    explicit Writer(ByteSink &sink, std::size_t capacity = std::size_t(1) << 20) : sink_(sink), buffer_(capacity) {}

    char *reserve(std::size_t n) {
        if (buffer_.size() - size_ < n) flush();
        return buffer_.data() + size_;
    }
    void commit(std::size_t n) noexcept { size_ += n; }
    void put(char c) { *reserve(1) = c, ++size_; }
    void append(std::string_view s);
    void flush();

    // The line end written after each line, and whether a UTF-8 byte-order
    // mark went first: the input's, so that a CRLF file gives a CRLF file
    // and a spreadsheet that needs the mark to read UTF-8 finds it.
    void set_line_end(std::string_view end) { line_end_.assign(end); }
    std::string_view line_end() const noexcept { return line_end_; }
    void end_line() { append(line_end_); }

private:
    ByteSink &sink_;
    std::string line_end_ = "\n";
    std::vector<char> buffer_;
    std::size_t size_ = 0;
};

// A message on standard error, written whole; a failure to write it is
// ignored, as there is nowhere left to report it.
void say(const std::string &text);

}  // namespace orvand::cli
