#include "cli/encoding.h"

#include "text/angle_text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace orvand::cli {
namespace {

// The UTF-8 bytes of a code point at out; returns their number (1 to 4).
std::size_t put_utf8(char *out, char32_t cp) noexcept {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// Whether s is UTF-8 as RFC 3629 defines it (no overlong forms, no
// surrogates, nothing beyond U+10FFFF). A sequence cut by the end of s is
// allowed unless s is the whole file.
bool valid_utf8(std::string_view s, bool complete) noexcept {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return !complete;
            const auto b = static_cast<unsigned char>(s[i + k]);
            if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return false;
        }
        i += n + 1;
    }
    return true;
}

// Text has no zero bytes; UTF-16 without its mark has one in every other
// place wherever it writes ASCII.
bool many_zeros(std::string_view s) noexcept {
    std::size_t zeros = 0;
    for (const char c : s) zeros += c == 0 ? 1 : 0;
    return zeros * 8 > s.size();
}

// What bytes that are not UTF-8 seem to be, as the end of a message.
std::string guess(std::string_view s) {
    std::size_t zero_even = 0, zero_odd = 0, c866 = 0, upper_half = 0, lower_half = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0) ++(i % 2 == 0 ? zero_even : zero_odd);
        // CP866 puts its letters at 0x80 to 0xAF (and 0xE0 to 0xEF);
        // Windows-1251 at 0xC0 to 0xFF with the small letters, the common
        // ones, from 0xE0; KOI8-R has its small letters at 0xC0 to 0xDF.
        if (c >= 0x80 && c <= 0xAF) ++c866;
        if (c >= 0xC0 && c <= 0xDF) ++lower_half;
        if (c >= 0xE0) ++upper_half;
    }
    if (zero_odd * 4 > s.size())
        return "UTF-16LE without a byte-order mark, which orvand does not read (`iconv -f UTF-16LE -t UTF-8` "
               "converts it)";
    if (zero_even * 4 > s.size())
        return "UTF-16BE without a byte-order mark, which orvand does not read (`iconv -f UTF-16BE -t UTF-8` "
               "converts it)";
    if (c866 > lower_half + upper_half)
        return "CP866, which orvand does not read (`iconv -f CP866 -t UTF-8` converts it)";
    if (lower_half > upper_half) return "KOI8-R, which orvand does not read (`iconv -f KOI8-R -t UTF-8` converts it)";
    return "Windows-1251 (give --encoding cp1251)";
}

}  // namespace

const char *encoding_name(Encoding e) noexcept {
    switch (e) {
        case Encoding::utf8: return "UTF-8";
        case Encoding::cp1251: return "Windows-1251";
        case Encoding::utf16le: return "UTF-16LE";
        case Encoding::utf16be: return "UTF-16BE";
    }
    return "";
}

char32_t cp1251_code_point(unsigned char byte) noexcept {
    return text::cp1251_code_point(byte);
}

std::string to_utf8(std::string_view text, Encoding e) {
    if (e != Encoding::cp1251) return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    char bytes[4];
    for (const char c : text) out.append(bytes, put_utf8(bytes, cp1251_code_point(static_cast<unsigned char>(c))));
    return out;
}

Encoding judge_head(std::string_view head, Encoding asked, bool complete, const std::string &name) {
    if (head.substr(0, 2) == "\xFF\xFE") return Encoding::utf16le;
    if (head.substr(0, 2) == "\xFE\xFF") return Encoding::utf16be;
    if (head.substr(0, 3) == "\xEF\xBB\xBF") return Encoding::utf8;
    if (asked == Encoding::cp1251) return Encoding::cp1251;
    if (!valid_utf8(head, complete) || many_zeros(head))
        throw EncodingError(name + " is not UTF-8: it seems to be " + guess(head));
    return Encoding::utf8;
}

TextSource::TextSource(ByteSource &raw, Encoding asked, const std::string &name, std::size_t capacity)
    : raw_(raw), in_(std::max<std::size_t>(capacity, 4)) {
    // One read, or a few more while the bytes so far may be the start of a
    // byte-order mark: a pipe gives what it has, and the tool must not wait
    // for more than that.
    auto may_be_mark = [this] {
        const std::string_view head(in_.data(), end_);
        return end_ == 0 || (end_ < 3 && std::string_view("\xEF\xBB\xBF").substr(0, end_) == head) ||
               (end_ < 2 && (head[0] == '\xFF' || head[0] == '\xFE'));
    };
    while (may_be_mark() && refill()) {
    }
    found_ = judge_head(std::string_view(in_.data(), end_), asked, eof_, name);
    if (found_ == Encoding::utf16le || found_ == Encoding::utf16be) begin_ = 2;
}

bool TextSource::refill() {
    if (eof_) return false;
    if (begin_ > 0) {
        std::memmove(in_.data(), in_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::size_t got = raw_.read(in_.data() + end_, in_.size() - end_);
    if (got == 0) eof_ = true;
    end_ += got;
    return got > 0;
}

bool TextSource::next_code_point(char32_t &cp) {
    const bool little = found_ == Encoding::utf16le;
    auto unit = [&](char16_t &u) {
        while (end_ - begin_ < 2) {
            if (!refill()) return false;
        }
        const auto b0 = static_cast<unsigned char>(in_[begin_]), b1 = static_cast<unsigned char>(in_[begin_ + 1]);
        u = static_cast<char16_t>(little ? b0 | b1 << 8 : b0 << 8 | b1);
        begin_ += 2;
        return true;
    };
    char16_t u = 0;
    if (!unit(u)) {
        if (end_ > begin_) {  // an odd last byte
            begin_ = end_;
            cp = 0xFFFD;
            return true;
        }
        return false;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) {
        cp = 0xFFFD;  // a low surrogate alone
        return true;
    }
    if (u < 0xD800 || u > 0xDBFF) {
        cp = u;
        return true;
    }
    // A high surrogate: a low one must follow, or it stands alone.
    while (end_ - begin_ < 2) {
        if (!refill()) break;
    }
    if (end_ - begin_ >= 2) {
        const auto b0 = static_cast<unsigned char>(in_[begin_]), b1 = static_cast<unsigned char>(in_[begin_ + 1]);
        const auto low = static_cast<char16_t>(little ? b0 | b1 << 8 : b0 << 8 | b1);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            begin_ += 2;
            cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
            return true;
        }
    }
    cp = 0xFFFD;
    return true;
}

std::size_t TextSource::read(char *buf, std::size_t n) {
    if (found_ == Encoding::utf8 || found_ == Encoding::cp1251) {
        if (begin_ == end_) return eof_ ? 0 : raw_.read(buf, n);
        const std::size_t k = std::min(n, end_ - begin_);
        std::memcpy(buf, in_.data() + begin_, k);
        begin_ += k;
        return k;
    }
    std::size_t out = 0;
    while (out < n) {
        if (pending_begin_ == pending_end_) {
            // What has come so far, rather than waiting on a pipe for more.
            if (out > 0 && end_ - begin_ < 4) break;
            char32_t cp = 0;
            if (!next_code_point(cp)) break;
            pending_begin_ = 0;
            pending_end_ = put_utf8(pending_, cp);
        }
        const std::size_t k = std::min(n - out, pending_end_ - pending_begin_);
        std::memcpy(buf + out, pending_ + pending_begin_, k);
        pending_begin_ += k;
        out += k;
    }
    return out;
}

}  // namespace orvand::cli
