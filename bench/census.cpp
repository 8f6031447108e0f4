// orvand_libm_census: how many calls of the C library's mathematics
// functions each orvand timing row makes per point, on the same points as
// orvand_bench. It links counting stand-ins for those functions
// (libm_counter.c) that orvand.so's calls bind to, so it is a program of its
// own: the benchmark itself calls the library's functions directly.
//
//   orvand_libm_census [--points=N] [--seed=S] [--markdown=FILE] [--doc=FILE]
//
// --doc replaces the section between <!-- BEGIN generated:libm --> and
// <!-- END generated:libm --> of an existing document.

#include "bench/libm_counter.h"
#include "bench/options.h"
#include "bench/report.h"
#include "bench/rows.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace {

using namespace bench;

std::string per_point(unsigned long long count, std::size_t points) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(count) / static_cast<double>(points));
    return buf;
}

std::string census(const std::vector<TimingRow> &rows, std::size_t points) {
    std::ostringstream out;
    out << "| orvand calls per point | libm calls per point | of which |\n|---|---:|---|\n";
    std::set<std::string> seen;
    for (const TimingRow &r : rows) {
        if (!seen.insert(r.orvand_calls).second) continue;
        std::memset(libm_counts, 0, sizeof libm_counts);
        r.orvand();
        unsigned long long total = 0;
        std::string parts;
        for (int f = 0; f < libm_function_count; ++f) {
            if (libm_counts[f] == 0) continue;
            total += libm_counts[f];
            parts += (parts.empty() ? "" : ", ") + std::string(libm_names[f]) + " " + per_point(libm_counts[f], points);
        }
        out << "| `" << r.orvand_calls << "` | " << per_point(total, points) << " | " << parts << " |\n";
    }
    return out.str();
}

}  // namespace

int main(int argc, char **argv) try {
    const Options options = parse_options(argc, argv);
    if (argc > 1) throw std::invalid_argument(std::string("unknown argument ") + argv[1]);
    const Samples samples = make_samples(options.points, options.seed);
    const Peers peers;
    ProjBatch batch(samples.size());
    const std::string table = census(timing_rows(samples, peers, batch), samples.size());
    std::cout << table;
    if (!options.markdown.empty()) {
        std::ofstream out(options.markdown);
        out << "# libm calls per point\n\n" << table;
        if (!out) throw std::runtime_error("cannot write " + options.markdown);
    }
    if (!options.doc.empty()) splice(options.doc, {{"libm", table}});
    return 0;
} catch (const std::exception &e) {
    std::cerr << "orvand_libm_census: " << e.what() << "\n";
    return 1;
}
