#include "cli/io.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orvand::cli {

std::size_t FdSource::read(char *buf, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd_, buf, n);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw IoError("cannot read " + name_ + ": " + std::strerror(errno));
    }
}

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

std::size_t MemorySource::read(char *buf, std::size_t n) {
    const std::size_t k = std::min(n, data_.size());
    std::memcpy(buf, data_.data(), k);
    data_.remove_prefix(k);
    return k;
}

LineReader::LineReader(ByteSource &source, std::size_t capacity)
    : source_(source), buffer_(std::max<std::size_t>(capacity, 4)) {}

bool LineReader::fill() {
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::size_t got = source_.read(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) eof_ = true;
    end_ += got;
    return got > 0;
}

std::string_view LineReader::take(std::size_t end, std::size_t skip) {
    std::string_view v(buffer_.data() + begin_, end - begin_);
    if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
    begin_ = end + skip;
    return v;
}

bool LineReader::next(std::string_view &line) {
    std::string_view rest;
    while (cut_) next_piece(rest);  // whatever the caller left of a cut line
    if (!started_) {
        started_ = true;
        while (end_ < 3 && !eof_) fill();
        if (end_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) begin_ = 3;
    }
    for (;;) {
        const char *from = buffer_.data() + begin_;
        if (const void *nl = std::memchr(from, '\n', end_ - begin_)) {
            ++line_number_;
            line = take(static_cast<std::size_t>(static_cast<const char *>(nl) - buffer_.data()), 1);
            return true;
        }
        if (eof_) {
            if (begin_ == end_) return false;
            ++line_number_;
            line = take(end_, 0);
            return true;
        }
        if (begin_ == 0 && end_ == buffer_.size()) {
            // A full buffer without a line end: give the head; a "\r" at its
            // end stays behind, since it may be the first half of "\r\n".
            ++line_number_;
            cut_ = true;
            const std::size_t head = buffer_[end_ - 1] == '\r' ? end_ - 1 : end_;
            line = std::string_view(buffer_.data(), head);
            begin_ = head;
            return true;
        }
        fill();
    }
}

bool LineReader::next_piece(std::string_view &piece) {
    while (cut_) {
        const char *from = buffer_.data() + begin_;
        if (const void *nl = std::memchr(from, '\n', end_ - begin_)) {
            cut_ = false;
            piece = take(static_cast<std::size_t>(static_cast<const char *>(nl) - buffer_.data()), 1);
            return true;
        }
        if (eof_) {
            cut_ = false;
            piece = take(end_, 0);
            return true;
        }
        const std::size_t available = end_ - begin_;
        if (available > 1 || (available == 1 && buffer_[begin_] != '\r')) {
            const std::size_t end = buffer_[end_ - 1] == '\r' ? end_ - 1 : end_;
            piece = std::string_view(from, end - begin_);
            begin_ = end;
            return true;
        }
        fill();
    }
    return false;
}

void Writer::append(std::string_view s) {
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
    size_ = 0;
    sink_.write(buffer_.data(), n);
}

void say(const std::string &text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace orvand::cli
