// Runs a program as a user would and collects what it prints.
#pragma once

#include <string>
#include <vector>

namespace orvand::testing {

struct ProcessResult {
    std::string out;  // standard output
    std::string err;  // standard error
    int status = -1;  // exit status, or 128 + signal number when killed
};

// Runs program with args (argv[1..]) and the current environment, except
// that every LANG/LC_* variable is removed and `locale`, when not empty, is
// set as LC_ALL. Standard input is `input` (empty: /dev/null).
ProcessResult run_process(const std::string &program, const std::vector<std::string> &args,
                          const std::string &locale = "", const std::string &input = "");

}  // namespace orvand::testing
