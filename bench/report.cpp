/*
 * Renders the Markdown tables and splices generated sections into an existing document.
 * timing_table looks up each row's orvand and peer benchmarks by call name, gives their ratio and
 * divides by the floor benchmark; accuracy_table prints each row's max and median difference.
 * splice replaces the text between each section's markers and rewrites the file.
 */
#include "bench/report.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bench {

namespace {

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// A length or angle difference with three significant digits, in plain or
// exponent notation by its size.
std::string significant(double v) {
    char buf[64];
    if (v == 0) return "0";
    // Example: 0.00042 lies outside [1e-3, 1e6) and prints 4.20e-04; 12.3456 prints 12.3; zero
    // returns plain 0 rather than 0.00e+00.
    if (v >= 1e-3 && v < 1e6)
        std::snprintf(buf, sizeof buf, "%.3g", v);
    else
        std::snprintf(buf, sizeof buf, "%.2e", v);
    return buf;
}

const Timing *find(const std::map<std::string, Timing> &m, const std::string &key) {
    const auto it = m.find(key);
    return it == m.end() ? nullptr : &it->second;
}

}  // namespace

std::string timing_table(const std::vector<TimingRow> &rows, const std::map<std::string, Timing> &orvand,
                         const std::map<std::string, Timing> &peer, const std::string &floor_calls) {
    // floor is null when its benchmark was filtered out of the run; the last column then shows n/a
    // instead of dividing.
    const Timing *floor = find(orvand, floor_calls);
    std::ostringstream out;
    out << "| Family | orvand calls per point | orvand ns/point | Peer | peer ns/point | orvand / peer | orvand / "
           "floor |\n"
        << "|---|---|---:|---|---:|---:|---:|\n";
    for (const TimingRow &r : rows) {
        // A row whose benchmarks were filtered out of the run is left out.
        const Timing *o = find(orvand, r.orvand_calls), *p = find(peer, r.peer_calls);
        if (!o || !p) continue;
        out << "| " << r.family << " | `" << r.orvand_calls << "` | " << fixed(o->ns_per_point, 1) << " | "
            << r.peer_calls << " | " << fixed(p->ns_per_point, 1) << " | "
            << fixed(o->ns_per_point / p->ns_per_point, 2) << " | "
            << (floor ? fixed(o->ns_per_point / floor->ns_per_point, 1) : "n/a") << " |\n";
    }
    return out.str();
}

std::string accuracy_table(const std::vector<AccuracyRow> &rows) {
    std::ostringstream out;
    out << "| Family | orvand result | Exact peer | max difference | median difference | unit | non-finite |\n"
        << "|---|---|---|---:|---:|---|---:|\n";
    for (const AccuracyRow &r : rows)
        out << "| " << r.family << " | `" << r.quantity << "` | " << r.peer << " | " << significant(r.max) << " | "
            << significant(r.median) << " | " << r.unit << " | " << r.non_finite << " |\n";
    return out.str();
}

void splice(const std::string &path, const std::map<std::string, std::string> &sections) {
    std::string text;
    {
        // Binary mode keeps the document's line endings unchanged on both read and write.
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + path);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    for (const auto &[name, body] : sections) {
        const std::string begin = "<!-- BEGIN generated:" + name + " -->\n";
        const std::string end = "<!-- END generated:" + name + " -->";
        const std::size_t b = text.find(begin);
        // The end marker is sought only after the begin marker; a missing begin leaves e at npos
        // too, so either absence throws.
        const std::size_t e = b == std::string::npos ? b : text.find(end, b);
        if (e == std::string::npos) throw std::runtime_error(path + " lacks the markers of section " + name);
        // Only the text between the begin marker's newline and the end marker is replaced, so both
        // markers stay and the document can be spliced again.
        text.replace(b + begin.size(), e - b - begin.size(), body);
    }
    // The file is rewritten only after every section has been found, so a missing marker leaves
    // the document untouched.
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace bench
