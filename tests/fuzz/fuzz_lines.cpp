// libFuzzer's entry for the orvand tool's line reader and record loops: the
// first two bytes choose the subcommand (`area` and `line` among them) and the options (delimiter, decimal
// separator, header, columns, split angles, encoding), the rest is the input
// file. Whatever the bytes, nothing crashes (the sanitizers watch memory and
// undefined behaviour), and every input line gives exactly one output line
// (`line`: its waypoints; `area`: a line per polygon, no more lines than the
// input's) and at most one message; a file refused for its encoding gives none. A
// small reader buffer makes long lines, cut "\r\n" pairs and cut quoted
// fields common. The replay program calls the same entry.

#include "catalogue/conversion.h"
#include "catalogue/systems.h"
#include "cli/encoding.h"
#include "cli/io.h"
#include "cli/jobs.h"
#include "cli/records.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace catalogue = orvand::catalogue;
using namespace orvand::cli;

class Counter final : public Diagnostics {
public:
    void line_failed(std::uint64_t, std::string_view) override { ++count; }
    std::uint64_t count = 0;
};

// Lines as the reader defines them: a byte-order mark at the start is not
// part of the input, a line ends at "\n", "\r\n" or "\r", and a last line
// without a line end is a line.
std::uint64_t lines_in(std::string_view input) {
    if (input.substr(0, 3) == "\xEF\xBB\xBF") input.remove_prefix(3);
    std::uint64_t ends = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] != '\n' && input[i] != '\r') continue;
        ++ends;
        if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') ++i;
    }
    const bool tail = !input.empty() && input.back() != '\n' && input.back() != '\r';
    return ends + (tail ? 1 : 0);
}

// The lines `area` writes for a text none of whose lines the reader cuts
// and none of which is quoted across a line end: one for the header, each
// blank line (or row of empty fields) and each comment, and one for each
// polygon, a run of vertex lines that a blank line or the end closes.
// `unknown` when a line is too long, or may be joined, for that count to
// hold.
constexpr std::uint64_t unknown = ~std::uint64_t(0);
std::uint64_t area_lines(std::string_view text, char delimiter, bool header, std::size_t capacity) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (delimiter == ',' || delimiter == ';') return unknown;  // quoted fields may join lines
    std::uint64_t out = 0, number = 0;
    bool open = false;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.find('\r'));
        const std::string_view line = text.substr(0, end);
        if (line.size() >= capacity) return unknown;  // a line the reader cuts
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
        text.remove_prefix(next);
        ++number;
        const std::size_t first = line.find_first_not_of(std::string(" \t") + (delimiter ? delimiter : ' '));
        if (header && number == 1) {
            ++out;
        } else if (first == std::string_view::npos) {
            out += open ? 2 : 1;  // a blank line, after the polygon it ends
            open = false;
        } else if (line.find_first_not_of(" \t") != std::string_view::npos &&
                   line[line.find_first_not_of(" \t")] == '#') {
            ++out;
        } else {
            open = true;
        }
    }
    return out + (open ? 1 : 0);
}

const catalogue::SystemInfo &sys(const char *name) { return *catalogue::find_system(name); }

// The whole text a TextSource gives for the input (UTF-16 decoded).
std::string decoded(std::string_view input, Encoding asked) {
    MemorySource raw(input);
    TextSource text(raw, asked, "input", 16);
    std::string out;
    char buf[7];
    while (const std::size_t n = text.read(buf, sizeof buf)) out.append(buf, n);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) return 0;
    const unsigned control = data[0], more = data[1];
    const std::string_view input(reinterpret_cast<const char *>(data + 2), size - 2);

    static const catalogue::Conversion from_gk(sys("SK42-GK"), sys("WGS84"));
    static const catalogue::Conversion to_gk = [] {
        catalogue::ConversionOptions o;
        o.zone = 8;
        return catalogue::Conversion(sys("SK42"), sys("SK42-GK"), o);
    }();
    static const catalogue::Conversion from_xyz(sys("PZ90-XYZ"), sys("SK42"));
    static const ConvertJob convert_from_gk(from_gk), convert_to_gk(to_gk), convert_from_xyz(from_xyz);
    static const InverseJob inverse(catalogue::GeodesicMethod::karney, 22);
    static const DirectJob direct(catalogue::GeodesicMethod::vincenty, 17);
    static const DistanceJob distance(catalogue::DistanceMethod::euler, 17);
    static const LineJob line(22, 2, 0);
    const Job *const jobs[] = {&convert_from_gk, &convert_to_gk, &convert_from_xyz, &inverse, &direct,
                               &distance,        &line};
    // 0 to 6 a job of one record a line, 7 the polygons of `area`.
    const bool polygons = (control & 7u) == 7;
    const Job &job = *jobs[polygons ? 6 : (control & 7u)];

    RunOptions options;
    const char delimiters[] = {0, ',', ';', '\t'};
    options.delimiter = delimiters[(control >> 3) & 3u];
    options.strict = (control & 0x20u) != 0;
    options.format.dms = (control & 0x40u) != 0;
    const bool small = (control & 0x80u) != 0;
    const char decimals[] = {0, '.', ',', 0};
    options.decimal = decimals[more & 3u];
    if (options.decimal == ',' && options.delimiter == ',') options.decimal = 0;  // refused by the tool
    options.header = (more & 4u) != 0;
    options.angle_fields = 1 + static_cast<int>((more >> 3) & 3u) % 3;
    static const std::vector<int> column_sets[] = {{}, {3, 4}, {2, 1, 5}, {4, 2, 7, 1}};
    options.columns = column_sets[(more >> 5) & 3u];
    if (!check_columns(polygons ? vertex_layout : job.layout(), options).empty()) options.columns.clear();
    const Encoding asked = (more & 0x80u) != 0 ? Encoding::cp1251 : Encoding::utf8;

    MemorySource source(input);
    StringSink sink;
    Counter messages;
    RunSummary summary;
    std::string text;
    try {
        TextSource decoder(source, asked, "input", small ? 16 : std::size_t(1) << 16);
        text = decoded(input, asked);
        options.encoding = decoder.text_encoding();
        LineReader reader(decoder, small ? 16 : std::size_t(1) << 16);  // inputs are at most 4 KiB
        Writer writer(sink, small ? max_field_chars : std::size_t(1) << 16);
        if (polygons) {
            AreaJob area(22);
            summary = run_polygons(reader, writer, area, options, messages);
        } else {
            summary = run(reader, writer, job, options, messages);
        }
    } catch (const EncodingError &) {
        if (!sink.text.empty()) std::abort();  // refused before any line
        return 0;
    }

    const auto out_lines = static_cast<std::uint64_t>(std::count(sink.text.begin(), sink.text.end(), '\n'));
    const bool ends_whole = sink.text.empty() || sink.text.back() == '\n';
    const std::uint64_t expected = summary.stopped ? summary.lines : lines_in(text);
    if (summary.lines != expected || !ends_whole || messages.count != summary.failed) std::abort();
    if (polygons) {
        // One line per polygon, blank line, comment or header: never more
        // lines than the input's, and exactly as many as those where that
        // count is known.
        const std::size_t capacity = small ? 16 : std::size_t(1) << 16;
        const std::uint64_t known =
            summary.stopped ? unknown : area_lines(text, options.delimiter, options.header, capacity);
        if (out_lines > expected || (known != unknown && out_lines != known)) std::abort();
    } else if (&job == &line) {
        // A line that is read gives its two waypoints, any other one line.
        if (out_lines < expected || out_lines - expected > expected - summary.failed) std::abort();
    } else if (out_lines != expected) {
        std::abort();
    }
    return 0;
}
