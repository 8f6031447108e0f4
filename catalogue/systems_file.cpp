// The reading of systems files.

#include "catalogue/systems_file.h"
#include "catalogue/definition.h"
#include "catalogue/spelling.h"
#include "catalogue/tables.h"
#include "catalogue/user_systems.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace orvand::catalogue {
namespace {

// The length of the valid UTF-8 sequence at the front of the text, or 0
// for a byte that begins none (a stray continuation byte, an overlong or
// surrogate form, or a sequence cut short).
std::size_t utf8_sequence(std::string_view t) noexcept {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    if (t.size() < n || b(1) < low || b(1) > high) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

// Why a line is not UTF-8 text, or nothing when it is. Bytes from 0xC0
// up standing alone are the Cyrillic letters of Windows-1251 (Russian
// Windows' code page), the usual way a systems file comes to be in another
// encoding; the message names it, since reading it as UTF-8 would make
// names no one can write.
std::optional<std::string> not_utf8(std::string_view line) {
    bool cyrillic_bytes = false, invalid = false;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t n = utf8_sequence(line.substr(i));
        if (n == 0) {
            invalid = true;
            if (static_cast<unsigned char>(line[i]) >= 0xC0) cyrillic_bytes = true;
            ++i;
        } else {
            i += n;
        }
    }
    if (!invalid) return std::nullopt;
    return cyrillic_bytes ? std::string("the file is not UTF-8: it reads as Windows-1251 (cp1251); save it as UTF-8")
                          : std::string("the file is not UTF-8 text; save it as UTF-8");
}

// The whole file, read at once (one allocation for its size), or the
// reason it cannot be.
std::string contents_of(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw SystemsFileUnreadable(path + ": cannot be read (" + std::strerror(errno) + ")");
    if (S_ISDIR(st.st_mode)) throw SystemsFileUnreadable(path + ": is a directory, not a systems file");
    if (!S_ISREG(st.st_mode))
        throw SystemsFileUnreadable(path + ": is not a regular file (a device, a pipe or a socket), not a systems file");
    const auto too_large = [&] {
        return SystemsFileUnreadable(path + ": is larger than a systems file may be (" +
                                     std::to_string(systems_file_limit / (1024 * 1024)) + " MiB)");
    };
    if (static_cast<unsigned long long>(st.st_size) > systems_file_limit) throw too_large();
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) throw SystemsFileUnreadable(path + ": cannot be read (" + std::strerror(errno) + ")");
    // The file may have grown since: read to its end, never past the limit.
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == text.size()) {
            if (text.size() > systems_file_limit) throw too_large();
            text.resize(std::min<std::size_t>(text.size() * 2, systems_file_limit + 1));
        }
        const std::size_t got = std::fread(text.data() + have, 1, text.size() - have, f.get());
        have += got;
        if (got == 0) break;
    }
    if (std::ferror(f.get())) throw SystemsFileUnreadable(path + ": cannot be read (a read error)");
    if (have > systems_file_limit) throw too_large();
    text.resize(have);
    return text;
}

}  // namespace

std::size_t load_systems_file(const std::string &path) {
    const std::string contents = contents_of(path);
    std::string_view rest = contents;
    std::size_t count = 0;
    for (int number = 1; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        std::string_view text = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const std::string where = path + ":" + std::to_string(number);
        try {
            if (number == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
            if (const std::optional<std::string> why = not_utf8(text)) throw std::invalid_argument(*why);
            if (text.find('\0') != std::string_view::npos) throw std::invalid_argument("a NUL byte in the line");
            if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
            const std::string entry = trimmed(text);
            if (entry.empty()) continue;
            const std::size_t gap = entry.find_first_of(" \t");
            if (gap == std::string::npos) throw std::invalid_argument("a name without a definition");
            const std::string name = entry.substr(0, gap);
            const Definition d =
                parse_definition(entry.substr(gap + 1), DefinitionSyntax::systems_file, catalogue_datums());
            add_user_system(name, d, where, entry.substr(gap + 1));
            ++count;
        } catch (const std::invalid_argument &e) {
            throw std::invalid_argument(where + ": " + e.what());
        }
    }
    return count;
}

std::optional<std::string> default_systems_file() {
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/orvand/systems";
    const char *home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.config/orvand/systems";
    return std::nullopt;
}

}  // namespace orvand::catalogue
