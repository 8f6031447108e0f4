/*
 * Implements the byte sources and sinks over descriptors and memory, the line reader, the spool
 * and the buffered writer. LineReader keeps two buffers of equal size: main_ holds lines and is
 * refilled by moving its unread bytes to the front, while spill_ takes the rest of a line longer
 * than main_, so the head stays valid while the pieces are read. start() runs once before the
 * first line to skip a UTF-8 mark, and after_cr_ carries a "\r" across calls so that a "\n"
 * arriving at the start of a later read is dropped. Spool keeps bytes in memory up to its limit,
 * then writes every later byte to a temporary file at growing offsets, and write_to gives memory
 * first, then file, which keeps their order.
 */
#include "cli/io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace orvand::cli {

// Retries only on EINTR; a 0 from the system call (end of input, or n of 0) is passed on as is.
std::size_t FdSource::read(char *buf, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd_, buf, n);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw IoError("cannot read " + name_ + ": " + std::strerror(errno));
    }
}

// A short write advances buf and writes the rest; EPIPE becomes ClosedPipe rather than IoError.
void FdSink::write(const char *buf, std::size_t n) {
    while (n > 0) {
        const ssize_t put = ::write(fd_, buf, n);
        if (put < 0) {
            if (errno == EINTR) continue;
            if (errno == EPIPE) throw ClosedPipe();
            throw IoError("cannot write " + name_ + ": " + std::strerror(errno));
        }
        buf += put;
        n -= static_cast<std::size_t>(put);
    }
}

// Consumes from the front of the view, so each call goes on where the last stopped and gives 0
// once it is empty.
std::size_t MemorySource::read(char *buf, std::size_t n) {
    const std::size_t k = std::min(n, data_.size());
    std::memcpy(buf, data_.data(), k);
    data_.remove_prefix(k);
    return k;
}

namespace {

// The first "\r" or "\n" in [p, p + n), or null.
const char *find_line_end(const char *p, std::size_t n) noexcept {
    const char *e = p + n;
    for (; p != e; ++p)
        if (*p == '\n' || *p == '\r') return p;
    return nullptr;
}

}  // namespace

LineReader::LineReader(ByteSource &source, std::size_t capacity) : source_(source) {
    // The floor of 4 leaves room for the three bytes of a mark that start() looks for.
    main_.data.resize(std::max<std::size_t>(capacity, 4));
    spill_.data.resize(main_.data.size());
}

bool LineReader::fill(Buffer &b) {
    if (b.begin > 0) {
        std::memmove(b.data.data(), b.data.data() + b.begin, b.end - b.begin);
        b.end -= b.begin;
        b.begin = 0;
    }
    // The compaction above happens even when this returns false; a full buffer returns false
    // without reading, so callers must tell "full" from "ended" by eof_.
    if (eof_ || b.end == b.data.size()) return false;
    const std::size_t got = source_.read(b.data.data() + b.end, b.data.size() - b.end);
    if (got == 0) eof_ = true;
    b.end += got;
    return got > 0;
}

void LineReader::start() {
    if (started_) return;
    started_ = true;
    // A pipe may give fewer than three bytes per read, so this reads until three are there, the
    // input ends or the buffer is full.
    while (main_.end < 3 && fill(main_)) {
    }
    if (main_.end >= 3 && std::memcmp(main_.data.data(), "\xEF\xBB\xBF", 3) == 0) {
        main_.begin = 3;
        bom_ = true;
    }
}

bool LineReader::bom() {
    start();
    return bom_;
}

std::string_view LineReader::line_end() {
    start();
    for (;;) {
        const char *from = main_.data.data() + main_.begin;
        const std::size_t n = main_.end - main_.begin;
        std::uint64_t inner = 0;
        if (const char *e = record_end(from, n, &inner)) {
            if (*e == '\n') return "\n";
            // A "\r" as the last byte read may be the first half of "\r\n", so more is read unless
            // the input has ended.
            if (e + 1 < from + n) return e[1] == '\n' ? "\r\n" : "\r";
            if (eof_) return "\r";
        }
        if (!fill(main_)) return "\n";
    }
}

void LineReader::after_cr(Buffer &b) {
    if (!after_cr_) return;
    // Example: "a\r" ended the last read and this buffer starts "\nb": the "\n" is skipped. If
    // nothing can be read yet, the flag stays set for the next call.
    if (b.begin == b.end) fill(b);
    if (b.begin == b.end) return;  // the end of the input; or read on the next call
    after_cr_ = false;
    if (b.data[b.begin] == '\n') ++b.begin;
}

const char *LineReader::record_end(const char *from, std::size_t n, std::uint64_t *inner) const noexcept {
    *inner = 0;
    const char *first = find_line_end(from, n);
    // Without quote handling the first line end is the record's end, and *inner stays 0.
    if (quote_delimiter_ == 0 || !first) return first;
    // Fields as the splitter reads them: a quote after the blanks at a
    // field's start opens a quoted field, a doubled quote inside stands for
    // one, and the next lone quote closes it.
    // Where a quote is still open at the end of what is read, the record
    // goes on, unless the buffer is full or the input ended: then it ends
    // at its first line end.
    const bool full = from == main_.data.data() && n == main_.data.size();
    // With the buffer full or the input ended, reading more cannot settle an open quote, so the
    // record falls back to its first line end.
    const char *const undecided = full || eof_ ? first : nullptr;
    const char *p = from, *e = from + n;
    bool field_start = true, quoted = false;
    std::uint64_t breaks = 0;
    while (p != e) {
        const char c = *p;
        if (quoted) {
            if (c == '"') {
                // Example: the read ends in "a"" inside a quoted field; the quote may be the first
                // of a doubled pair.
                if (p + 1 == e) return undecided;  // a doubled quote or not: not known yet
                if (p[1] == '"') {
                    p += 2;
                    continue;
                }
                quoted = false;
            } else if (c == '\n' || c == '\r') {
                // "\r\n" inside quotes counts as one break: "x\r\ny" in quotes adds 1 to breaks.
                if (c == '\r' && p + 1 != e && p[1] == '\n') ++p;
                ++breaks;
            }
            ++p;
            continue;
        }
        if (c == '\n' || c == '\r') {
            *inner = breaks;
            return p;
        }
        // A delimiter starts a new field, so a quote after it (past spaces and tabs) opens a
        // quoted field.
        if (c == quote_delimiter_) {
            field_start = true;
        } else if (field_start && c == '"') {
            quoted = true;
            field_start = false;
        } else if (c != ' ' && c != '\t') {
            field_start = false;
        }
        ++p;
    }
    return undecided;
}

bool LineReader::next(std::string_view &line) {
    std::string_view rest;
    while (cut_) next_piece(rest);  // whatever the caller left of a cut line
    if (in_spill_) {
        // The line ended in the second buffer: what follows it goes back to
        // the first, the head being done with.
        const std::size_t n = spill_.end - spill_.begin;
        // The head in main_ is done with; the leftover fits, as both buffers have the same size.
        std::memcpy(main_.data.data(), spill_.data.data() + spill_.begin, n);
        main_.begin = 0;
        main_.end = n;
        spill_.begin = spill_.end = 0;
        in_spill_ = false;
    }
    start();
    for (;;) {
        after_cr(main_);
        const char *from = main_.data.data() + main_.begin;
        const std::size_t n = main_.end - main_.begin;
        std::uint64_t inner = 0;
        if (const char *e = record_end(from, n, &inner)) {
            line_number_ = ++physical_lines_;
            physical_lines_ += inner;
            line = std::string_view(from, static_cast<std::size_t>(e - from));
            after_cr_ = *e == '\r';
            // The +1 skips the terminator; the "\n" of a "\r\n" is dropped by after_cr() on the
            // next call.
            main_.begin += line.size() + 1;
            return true;
        }
        if (eof_) {
            if (n == 0) return false;
            line_number_ = ++physical_lines_;
            line = std::string_view(from, n);
            main_.begin = main_.end;
            return true;
        }
        // Here fill() would return false without reading, so the loop could never end; the buffer
        // is handed out as the line's head instead.
        if (main_.begin == 0 && main_.end == main_.data.size()) {
            // A full buffer without a line end: its head; the rest comes in
            // pieces through the second buffer.
            line_number_ = ++physical_lines_;
            cut_ = true;
            in_spill_ = true;
            line = std::string_view(from, n);
            main_.begin = main_.end;
            return true;
        }
        // The result is not needed: the next pass finds a record end, sees eof_ or sees a full
        // buffer.
        fill(main_);
    }
}

bool LineReader::next_piece(std::string_view &piece) {
    while (cut_) {
        const char *from = spill_.data.data() + spill_.begin;
        const std::size_t n = spill_.end - spill_.begin;
        if (const char *e = find_line_end(from, n)) {
            cut_ = false;
            piece = std::string_view(from, static_cast<std::size_t>(e - from));
            after_cr_ = *e == '\r';
            spill_.begin += piece.size() + 1;
            return true;
        }
        if (eof_) {
            cut_ = false;
            piece = std::string_view(from, n);
            spill_.begin = spill_.end;
            return true;
        }
        // With no line end yet, what is there is handed out and spill_ emptied, so the next fill()
        // can read a whole buffer's worth.
        if (n > 0) {
            piece = std::string_view(from, n);
            spill_.begin = spill_.end;
            return true;
        }
        fill(spill_);
    }
    return false;
}

Spool::~Spool() {
    if (fd_ >= 0) ::close(fd_);
}

void Spool::append(std::string_view bytes) {
    // Once the file exists, every later append goes to it, even a small one, so memory always
    // holds the earlier bytes.
    if (fd_ < 0 && memory_.size() + bytes.size() <= limit_) {
        memory_.append(bytes);
        return;
    }
    if (fd_ < 0) {
        const char *dir = std::getenv("TMPDIR");
        const std::string where = dir && *dir ? dir : "/tmp";
        // O_TMPFILE makes a file with no name in that directory.
        fd_ = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            // A file system without unnamed files: a named one, unlinked at once.
            std::string name = where + "/orvand-XXXXXX";
            fd_ = ::mkostemp(name.data(), O_CLOEXEC);
            if (fd_ >= 0) ::unlink(name.c_str());
        }
        if (fd_ < 0) throw IoError("cannot make a temporary file in " + where + ": " + std::strerror(errno));
    }
    while (!bytes.empty()) {
        const ssize_t put = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(file_size_));
        if (put < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as a failure, so the loop cannot spin.
        if (put <= 0) throw IoError(std::string("cannot write a temporary file: ") + std::strerror(errno));
        file_size_ += static_cast<std::uint64_t>(put);
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

void Spool::write_to(Writer &writer) {
    writer.append(memory_);
    std::uint64_t at = 0;
    char chunk[1 << 16];
    while (at < file_size_) {
        const ssize_t got = ::pread(fd_, chunk, sizeof chunk, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw IoError(std::string("cannot read a temporary file: ") + std::strerror(errno));
        writer.append(std::string_view(chunk, static_cast<std::size_t>(got)));
        at += static_cast<std::uint64_t>(got);
    }
}

void Spool::clear() {
    memory_.clear();
    // Memory is given back only when its capacity grew past the limit.
    if (memory_.capacity() > limit_) memory_.shrink_to_fit();
    // Truncating and resetting file_size_ makes later writes start at offset 0, and write_to()
    // will not repeat old bytes.
    if (fd_ >= 0 && ::ftruncate(fd_, 0) != 0)
        throw IoError(std::string("cannot truncate a temporary file: ") + std::strerror(errno));
    file_size_ = 0;
}

void Writer::append(std::string_view s) {
    // A string larger than the whole buffer is written straight through after flushing, to keep
    // the order of the output.
    if (s.size() > buffer_.size()) {
        flush();
        sink_.write(s.data(), s.size());
        return;
    }
    std::memcpy(reserve(s.size()), s.data(), s.size());
    size_ += s.size();
}

void Writer::flush() {
    if (size_ == 0) return;
    const std::size_t n = size_;
    // size_ is reset before the write, so if the write throws, the buffered bytes are dropped
    // rather than written again on the next flush.
    size_ = 0;
    sink_.write(buffer_.data(), n);
}

void say(const std::string &text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        // An error or a write of 0 bytes ends the message there.
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace orvand::cli
