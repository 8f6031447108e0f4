// orvand_bench: times orvand against GeographicLib and PROJ on one fixed set
// of pseudo-random points (Google Benchmark), measures how far each orvand
// family lies from the exact peer on the same points, and writes both tables
// as Markdown.
//
//   orvand_bench [--points=N] [--seed=S] [--mode=all|timing|accuracy]
//                [--markdown=FILE] [--doc=FILE] [benchmark options]
//
// --markdown writes the conditions and both tables to FILE; --doc replaces
// the generated sections of an existing document (between the markers
// <!-- BEGIN generated:NAME --> and <!-- END generated:NAME -->, for NAME
// context, timing and accuracy). Every other option goes to Google
// Benchmark (--benchmark_repetitions, --benchmark_min_time, ...).

#include "bench/options.h"
#include "bench/report.h"
#include "bench/rows.h"
#include "orvand.h"

#include <GeographicLib/Constants.hpp>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr const char *floor_calls = "calc_distance_gaversinus_WGS84";

// The names of the generated sections of the document: context, timing and
// accuracy, with the core program's prefix.
#ifndef ORVAND_BENCH_SECTION_PREFIX
#  define ORVAND_BENCH_SECTION_PREFIX ""
#endif
const std::string context_name = ORVAND_BENCH_SECTION_PREFIX "context";
const std::string timing_name = ORVAND_BENCH_SECTION_PREFIX "timing";
const std::string accuracy_name = ORVAND_BENCH_SECTION_PREFIX "accuracy";

// Keeps the median (and the coefficient of variation) of every benchmark
// while the console reporter prints as usual. A run without repetitions
// reports its one measurement instead.
class Capture : public benchmark::ConsoleReporter {
public:
    bool ReportContext(const Context &context) override {
        cpus_ = context.cpu_info.num_cpus;
        mhz_ = context.cpu_info.cycles_per_second / 1e6;
        load_ = context.cpu_info.load_avg;
        return ConsoleReporter::ReportContext(context);
    }
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred) continue;
            const std::string name = r.run_name.function_name;
            // CPU time: a thread that the shared machine pre-empts does not
            // count the time it waits.
            const double per_point =
                r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9 / r.counters.at("points");
            if (r.run_type == Run::RT_Iteration && r.repetitions <= 1) {
                timings_[name].ns_per_point = per_point;
            } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                timings_[name].ns_per_point = per_point;
                repetitions_ = r.repetitions;
            } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "cv") {
                timings_[name].cv_percent = r.cpu_accumulated_time * 100;  // a fraction, not a time
            }
        }
    }
    const std::map<std::string, Timing> &timings() const { return timings_; }
    int cpus() const { return cpus_; }
    double mhz() const { return mhz_; }
    const std::vector<double> &load() const { return load_; }
    long long repetitions() const { return repetitions_; }

private:
    std::map<std::string, Timing> timings_;
    int cpus_ = 0;
    double mhz_ = 0;
    std::vector<double> load_;
    long long repetitions_ = 1;
};

std::string cpu_model() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

std::string one_decimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string utc_now() {
    const std::time_t t = std::time(nullptr);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M UTC", std::gmtime(&t));
    return buf;
}

// Registers one benchmark per distinct kernel: a peer call that serves as
// the reference of several rows is timed once.
void register_kernels(const std::vector<TimingRow> &rows, std::size_t points) {
    std::set<std::string> seen;
    auto add = [&](const std::string &name, const std::function<void()> &kernel) {
        if (!seen.insert(name).second) return;
        benchmark::RegisterBenchmark(name.c_str(), [kernel, points](benchmark::State &state) {
            for (auto _ : state) kernel();
            state.counters["points"] = static_cast<double>(points);
            state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points));
        })->Unit(benchmark::kMicrosecond);
    };
    for (const TimingRow &r : rows) {
        add("orvand/" + r.orvand_calls, r.orvand);
        add("peer/" + r.peer_calls, r.peer);
    }
}

std::map<std::string, Timing> with_prefix(const std::map<std::string, Timing> &all, const std::string &prefix) {
    std::map<std::string, Timing> out;
    for (const auto &[name, t] : all)
        if (name.rfind(prefix, 0) == 0) out[name.substr(prefix.size())] = t;
    return out;
}

std::string context_section(const Options &o, const Capture *capture) {
    std::ostringstream out;
    out << "- Run: " << utc_now() << ", " << o.points << " points, seed " << o.seed << ".\n"
        << "- Machine: " << cpu_model();
    if (capture) {
        out << ", " << capture->cpus() << " CPUs at " << static_cast<int>(capture->mhz()) << " MHz";
        if (capture->load().size() == 3)
            out << ", load average " << one_decimal(capture->load()[0]) << " " << one_decimal(capture->load()[1]) << " "
                << one_decimal(capture->load()[2]) << " at the start";
    }
    out << ".\n"
        << "- Built with: " << ORVAND_BENCH_COMPILER << " " << __VERSION__ << ", " << ORVAND_BENCH_FLAGS
        << "; GeographicLib " << GEOGRAPHICLIB_VERSION_STRING << ", PROJ " << PROJ_VERSION_MAJOR << "."
        << PROJ_VERSION_MINOR << "." << PROJ_VERSION_PATCH << ", Google Benchmark " << ORVAND_BENCH_BENCHMARK_VERSION
        << ".\n";
    if (capture) {
        double worst = 0;
        for (const auto &[name, t] : capture->timings()) worst = std::max(worst, t.cv_percent);
        out << "- Timing: CPU time per point, ";
        if (capture->repetitions() > 1)
            out << "median of " << capture->repetitions() << " repetitions (largest coefficient of variation "
                << "of any benchmark: " << one_decimal(worst) << " %).\n";
        else
            out << "one run, no repetitions.\n";
    }
    return out.str();
}

}  // namespace

int main(int argc, char **argv) try {
    const Options options = parse_options(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    const Samples samples = make_samples(options.points, options.seed);
    const Peers peers;
    ProjBatch batch(samples.size());
    const std::vector<TimingRow> rows = timing_rows(samples, peers, batch);

    std::map<std::string, std::string> sections;
    Capture capture;
    if (options.timing) {
        register_kernels(rows, samples.size());
        benchmark::RunSpecifiedBenchmarks(&capture);
        benchmark::Shutdown();
        sections[timing_name] = timing_table(rows, with_prefix(capture.timings(), "orvand/"),
                                             with_prefix(capture.timings(), "peer/"), floor_calls);
        std::cout << "\n" << sections[timing_name];
    }
    if (options.accuracy) {
        sections[accuracy_name] = accuracy_table(accuracy_rows(samples, peers));
        std::cout << "\n" << sections[accuracy_name];
    }
    sections[context_name] = context_section(options, options.timing ? &capture : nullptr);

    if (!options.markdown.empty()) {
        std::ofstream out(options.markdown);
        out << "# orvand against its peers\n\n" << sections[context_name];
        if (sections.count(timing_name)) out << "\n## Time per point\n\n" << sections[timing_name];
        if (sections.count(accuracy_name)) out << "\n## Difference from the exact peer\n\n" << sections[accuracy_name];
        if (!out) throw std::runtime_error("cannot write " + options.markdown);
    }
    if (!options.doc.empty()) {
        if (!options.timing || !options.accuracy) throw std::invalid_argument("--doc needs --mode=all");
        splice(options.doc, sections);
    }
    return 0;
} catch (const std::exception &e) {
    std::cerr << "orvand_bench: " << e.what() << "\n";
    return 1;
}
