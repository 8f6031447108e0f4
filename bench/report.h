// Markdown for the two tables and for the conditions of the run, and the
// splicing of them into a document between marker comments.
#pragma once

#include "bench/rows.h"

#include <map>
#include <string>
#include <vector>

namespace bench {

// Median time of one benchmark (one kernel over all samples), and the
// coefficient of variation of its repetitions (0 for a single run).
struct Timing {
    double ns_per_point = 0;
    double cv_percent = 0;
};

std::string timing_table(const std::vector<TimingRow> &rows, const std::map<std::string, Timing> &orvand,
                         const std::map<std::string, Timing> &peer, const std::string &floor_calls);
std::string accuracy_table(const std::vector<AccuracyRow> &rows);

// Replaces what lies between "<!-- BEGIN generated:NAME -->" and
// "<!-- END generated:NAME -->" in the document at path, for every NAME
// given; throws if a marker pair is missing.
void splice(const std::string &path, const std::map<std::string, std::string> &sections);

}  // namespace bench
