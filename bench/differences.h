// The differences of one orvand result from its peer over the samples, and
// the accuracy row they make.
#pragma once

#include "bench/rows.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Collects one difference per sample; non-finite orvand results are counted
// apart.
class Differences {
public:
    void add(double orvand_value, double difference) {
        if (std::isfinite(orvand_value) && std::isfinite(difference))
            values_.push_back(std::fabs(difference));
        else
            ++non_finite_;
    }
    AccuracyRow row(std::string family, std::string quantity, std::string peer, std::string unit) {
        AccuracyRow r{std::move(family), std::move(quantity), std::move(peer), std::move(unit)};
        r.non_finite = non_finite_;
        if (!values_.empty()) {
            std::sort(values_.begin(), values_.end());
            r.max = values_.back();
            r.median = values_[values_.size() / 2];
        }
        return r;
    }

private:
    std::vector<double> values_;
    std::size_t non_finite_ = 0;
};

}  // namespace bench
