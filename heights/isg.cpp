/*
 * Reads the ISG text format into a grid model in one pass over the stream. IsgReader first
 * collects the header between begin_of_head and end_of_head into a map keyed by folded names, each
 * value with its line. count, number and spacing then derive the grid's geometry from that map.
 * read_grid consumes every remaining line as values and turns rows to south-first order, and
 * make_grid_model checks the result. line_ runs on across both phases, so every ModelError names
 * the file line it concerns.
 */
#include "heights/isg.h"

#include "heights/grid.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace orvand::heights {

namespace {

// A header value as written (trimmed, case kept) and the line it came from, so that later checks
// can name that line.
struct HeaderValue {
    std::string text;
    std::size_t line;
};

// Returns a view of the same characters without leading or trailing whitespace; an all-blank text
// gives an empty view.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A key as compared: lower case, its words separated by one blank.
std::string fold_key(std::string_view key) {
    std::string folded;
    bool blank = false;
    for (const char ch : trim(key)) {
        if (std::isspace(static_cast<unsigned char>(ch))) {
            blank = true;
            continue;
        }
        // A run of whitespace is written as one blank, and only before a following word, so " Lat
        // MIN " folds to "lat min".
        if (blank && !folded.empty()) folded += ' ';
        blank = false;
        folded += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return folded;
}

// Lower-cases byte by byte, for the case-insensitive prefix test below.
std::string lower(std::string_view s) {
    std::string out;
    for (const char ch : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// word must already be lower case. Only a prefix is compared, so "Begin_Of_Header" also starts
// with "begin_of_head".
bool starts_with_word(std::string_view line, std::string_view word) {
    line = trim(line);
    return line.size() >= word.size() && lower(line.substr(0, word.size())) == word;
}

// A whole text as a finite number, or false.
bool parse_number(std::string_view text, double &value) {
    // from_chars accepts no leading '+', so one is dropped first. Trailing characters, a range
    // error, an infinity or NaN all give false.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Holds references to the stream and the source name, so both must outlive the reader; read is its
// one entry point and may be called once.
class IsgReader {
public:
    IsgReader(std::istream &in, const std::string &source) : in_(in), source_(source) {}

    // Every message has the form "source:line: what".
    [[noreturn]] void fail(std::size_t line, const std::string &what) const {
        throw ModelError(source_ + ":" + std::to_string(line) + ": " + what);
    }

    // The order matters: the header must be read before any key is looked up, and the counts must
    // be known before spacing and read_grid use them. lat max and lon max serve only to derive the
    // spacings.
    std::unique_ptr<GeoidModel> read(Interpolation interpolation) {
        read_header();
        ModelInfo info{source_, "ISG", kind(), interpolation};
        const std::size_t rows = count("nrows");
        const std::size_t cols = count("ncols");
        GridNodes nodes;
        nodes.rows = rows;
        nodes.cols = cols;
        nodes.lat_south = number("lat min");
        nodes.lon_west = number("lon min");
        nodes.dlat = spacing("lat min", "lat max", "delta lat", rows);
        nodes.dlon = spacing("lon min", "lon max", "delta lon", cols);
        read_grid(nodes);
        try {
            // Only make_grid_model's errors are rewrapped here; the reader's own errors already
            // carry a line.
            return make_grid_model(std::move(nodes), std::move(info));
        } catch (const ModelError &e) {
            // The grid's geometry comes from the header.
            throw ModelError(std::string(e.what()) + " (header ending at line " + std::to_string(header_end_) + ")");
        }
    }

private:
    // Counts every line read, and strips a trailing '\r' so that CRLF files split like LF ones.
    bool next_line(std::string &line) {
        if (!std::getline(in_, line)) return false;
        ++line_;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

    void read_header() {
        std::string line;
        bool begun = false;
        while (next_line(line)) {
            if (!begun) {
                // Lines before begin_of_head are free text; the begin line itself is skipped too.
                begun = starts_with_word(line, "begin_of_head");
                continue;
            }
            if (starts_with_word(line, "end_of_head")) {
                // Lines count from 1, so header_end_ stays 0 only when no end line was found,
                // which the check below relies on.
                header_end_ = line_;
                break;
            }
            if (trim(line).empty()) continue;
            // The key ends at the first '=' or ':'; the value after it may hold either sign.
            const std::size_t sep = line.find_first_of("=:");
            if (sep == std::string::npos) fail(line_, "a header line without \"=\" or \":\": \"" + line + "\"");
            const std::string key = fold_key(std::string_view(line).substr(0, sep));
            if (key.empty()) fail(line_, "a header line without a key");
            // Keys are compared folded, so "Lat Min" and "lat  min" count as the same key.
            if (header_.count(key)) fail(line_, "the header gives \"" + key + "\" again (first at line " +
                                                    std::to_string(header_.at(key).line) + ")");
            header_.emplace(key, HeaderValue{std::string(trim(std::string_view(line).substr(sep + 1))), line_});
        }
        if (!begun) fail(line_, "no line \"begin_of_head\": not an ISG file");
        if (header_end_ == 0) fail(line_, "the header has no line \"end_of_head\"");
        // A missing key passes. A present value must equal one allowed spelling after folding, so
        // "N-to-S,  W-to-E" passes but "N-to-S,W-to-E" does not. The message names only the first
        // spelling.
        const auto require = [&](const char *key, std::initializer_list<const char *> allowed) {
            const auto it = header_.find(key);
            if (it == header_.end()) return;
            const std::string value = fold_key(it->second.text);
            for (const char *ok : allowed)
                if (value == ok) return;
            fail(it->second.line, std::string("\"") + key + " : " + it->second.text + "\" is not supported (only " +
                                      *allowed.begin() + ")");
        };
        require("coord type", {"geodetic"});
        require("coord units", {"deg"});
        require("data format", {"grid"});
        require("data ordering", {"n-to-s, w-to-e"});
        require("data units", {"meters", "metres", "m"});
    }

    // A missing or unrecognised data type gives unknown rather than an error.
    SurfaceKind kind() const {
        const auto it = header_.find("data type");
        if (it == header_.end()) return SurfaceKind::unknown;
        const std::string value = fold_key(it->second.text);
        if (value == "geoid") return SurfaceKind::geoid;
        if (value == "quasi-geoid" || value == "quasigeoid") return SurfaceKind::quasigeoid;
        return SurfaceKind::unknown;
    }

    // A missing key has no line of its own, so the error names the header's end.
    const HeaderValue &value(const char *key) const {
        const auto it = header_.find(key);
        if (it == header_.end()) fail(header_end_, std::string("the header gives no \"") + key + "\"");
        return it->second;
    }

    double number(const char *key) const {
        const HeaderValue &v = value(key);
        double x = 0;
        if (!parse_number(v.text, x)) fail(v.line, std::string("\"") + key + "\" is not a number: \"" + v.text + "\"");
        return x;
    }

    // An unsigned parse rejects a sign or a fraction; zero and counts above 2^31 are rejected too.
    std::size_t count(const char *key) const {
        const HeaderValue &v = value(key);
        std::size_t n = 0;
        const char *end = v.text.data() + v.text.size();
        const auto [ptr, ec] = std::from_chars(v.text.data(), end, n);
        if (ec != std::errc() || ptr != end || n == 0 || n > (std::size_t{1} << 31))
            fail(v.line, std::string("\"") + key + "\" is not a count of nodes: \"" + v.text + "\"");
        return n;
    }

    // The spacing of the nodes from the extent and the count; the header's
    // delta must agree with it to within half a unit of its last decimal
    // (headers write 1/60 degree as 0.016667).
    double spacing(const char *min_key, const char *max_key, const char *delta_key, std::size_t n) const {
        const double lo = number(min_key), hi = number(max_key), delta = number(delta_key);
        const HeaderValue &d = value(delta_key);
        // The checks are written negated so that NaN cannot pass, and n >= 2 keeps the division
        // below from being by zero.
        if (!(hi > lo) || !(delta > 0) || n < 2)
            fail(d.line, std::string("\"") + min_key + "\", \"" + max_key + "\" and \"" + delta_key +
                             "\" give no grid of " + std::to_string(n) + " nodes");
        // The derived step is returned, not delta, so the nodes meet lat max exactly.
        const double step = (hi - lo) / static_cast<double>(n - 1);
        double tolerance = 1e-12 * delta;
        const std::size_t point = d.text.find('.');
        if (point != std::string::npos && d.text.find_first_of("eE") == std::string::npos) {
            const std::size_t decimals = d.text.size() - point - 1;
            // Example: "0.016667" has 6 decimals, so the tolerance is about 5e-7. The step of 1/60
            // degree differs from it by about 3.3e-7 and passes. A delta in exponent form gets
            // only the relative tolerance.
            tolerance += 0.5 * std::pow(10.0, -static_cast<double>(decimals));
        }
        if (std::fabs(step - delta) > tolerance)
            fail(d.line, std::string("\"") + delta_key + " = " + d.text + "\" disagrees with " + std::to_string(n) +
                             " nodes from " + std::to_string(lo) + " to " + std::to_string(hi) + " (a spacing of " +
                             std::to_string(step) + ")");
        return step;
    }

    void read_grid(GridNodes &nodes) {
        // The header must give nodata even if no node uses it; values are later compared with it
        // exactly.
        const double nodata = number("nodata");
        // rows * cols is checked for overflow before it is formed.
        if (nodes.rows > std::numeric_limits<std::size_t>::max() / nodes.cols)
            fail(header_end_, std::string("the header's ") + std::to_string(nodes.rows) + " x " + std::to_string(nodes.cols) +
                                  " nodes are more than this machine can count");
        const std::size_t total = nodes.rows * nodes.cols;
        // The values in the file's order, north to south and west to east,
        // kept as they come: a header's counts alone reserve no memory.
        std::vector<double> read;
        std::size_t k = 0;
        std::string line;
        while (next_line(line)) {
            std::string_view rest(line);
            while (true) {
                rest = trim(rest);
                if (rest.empty()) break;
                std::size_t len = 0;
                while (len < rest.size() && !std::isspace(static_cast<unsigned char>(rest[len]))) ++len;
                const std::string_view token = rest.substr(0, len);
                rest.remove_prefix(len);
                // Tested before parsing, so the first excess token fails with its own line, even
                // if it is trailing text after the grid.
                if (k == total)
                    fail(line_, std::string("more values than the header's ") + std::to_string(nodes.rows) + " x " +
                                    std::to_string(nodes.cols));
                double x = 0;
                if (!parse_number(token, x)) fail(line_, std::string("\"") + std::string(token) + "\" is not a number");
                // NaN marks the node as without data, which height reports as no_data.
                read.push_back(x == nodata ? std::numeric_limits<double>::quiet_NaN() : x);
                ++k;
            }
        }
        // Reached at the end of the stream, so the error names the last line read.
        if (k < total)
            fail(line_, std::string("the grid ends after ") + std::to_string(k) + " of the header's " + std::to_string(nodes.rows) +
                            " x " + std::to_string(nodes.cols) + " values");
        // The grid's rows from the south.
        nodes.values.resize(total);
        // File row 0 is the northernmost. With 3 rows, file row 0 goes to grid row 2 and file row
        // 2 to grid row 0.
        for (std::size_t file_row = 0; file_row < nodes.rows; ++file_row)
            std::copy_n(read.begin() + static_cast<std::ptrdiff_t>(file_row * nodes.cols), nodes.cols,
                        nodes.values.begin() + static_cast<std::ptrdiff_t>((nodes.rows - 1 - file_row) * nodes.cols));
    }

    std::istream &in_;
    const std::string &source_;
    // The number of the last line read, shared by the header and the grid.
    std::size_t line_ = 0;
    std::size_t header_end_ = 0;
    std::map<std::string, HeaderValue> header_;
};

}  // namespace

// A fresh reader per call; the temporary lives until read returns.
std::unique_ptr<GeoidModel> read_isg_model(std::istream &in, const std::string &source,
                                           Interpolation interpolation) {
    return IsgReader(in, source).read(interpolation);
}

std::unique_ptr<GeoidModel> open_isg_model(const std::string &path, Interpolation interpolation) {
    // Binary mode keeps any '\r', which next_line removes itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ModelError(path + ": cannot be opened");
    auto model = read_isg_model(in, path, interpolation);
    // getline stops in the same way on a read error as at the end of the file, so a model read in
    // full is still refused if the stream went bad.
    if (in.bad()) throw ModelError(path + ": a read error");
    return model;
}

}  // namespace orvand::heights
