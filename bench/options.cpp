/*
 * Takes the benchmark programs' own options out of argv and compacts the remaining arguments, in
 * their order, so that Google Benchmark's parser sees only what is left.
 */
#include "bench/options.h"

#include <stdexcept>

namespace bench {

namespace {

// Only an exact name= prefix matches, so --pointsx=5 is passed on; an empty numeric value makes
// stoul or stoull throw.
bool take(const std::string &arg, const std::string &name, std::string &value) {
    if (arg.rfind(name + "=", 0) != 0) return false;
    value = arg.substr(name.size() + 1);
    return true;
}

}  // namespace

Options parse_options(int &argc, char **argv) {
    Options o;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string v;
        if (take(arg, "--points", v)) {
            o.points = std::stoul(v);
            if (o.points == 0) throw std::invalid_argument("--points must be at least 1");
        } else if (take(arg, "--seed", v)) {
            o.seed = std::stoull(v);
        } else if (take(arg, "--mode", v)) {
            if (v != "all" && v != "timing" && v != "accuracy") throw std::invalid_argument("--mode=" + v);
            o.timing = v != "accuracy";
            o.accuracy = v != "timing";
        } else if (take(arg, "--markdown", v)) {
            o.markdown = v;
        } else if (take(arg, "--doc", v)) {
            o.doc = v;
        } else {
            // argv[0] always stays in place, and argc becomes the count kept.
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return o;
}

}  // namespace bench
