/*
 * Runs the test tool's one step. DoRun validates the command line, then either prints help or
 * reads a latitude and a longitude and prints their Gauss-Kruger X and Y. Each path that returns
 * normally calls Terminate(0), so Run's loop ends after a single pass. Problems are thrown as
 * Failure with a usage or data exit status.
 */
#include "orvandTest/orvand_test.h"

#include "orvand.h"
#include "text/float_text.h"

#include <iostream>

namespace orvand::cli {
namespace {

// Exit statuses: a command line the checker rejects or that lacks a needed
// value is a usage error; a value that is not a number is a data error.
constexpr int exit_usage = 2;
constexpr int exit_not_a_number = 1;

}  // namespace

TOrvandTest::TOrvandTest(int argc, char **argv, std::string decimal_separator)
    : CustomApplication(argc, argv), decimal_separator_(std::move(decimal_separator)) {
    // Without this, a thrown Failure would be shown and DoRun rerun endlessly, because Terminate
    // is never reached on an error.
    StopOnException = true;
}

void TOrvandTest::WriteHelp() const {
    std::cout << "Usage: " << ExeName() << " -h\n"
              << "\n"
              << " --gauss-kruger Gauss-Kruger transformation\n"
              << "   --lat Latitude in degrees (SK42)\n"
              << "   --long Longitude in degrees (SK42)\n";
}

FLOAT TOrvandTest::ReadDegrees(char letter, const char *long_name, const char *what) const {
    const std::string text = GetOptionValue(letter, long_name);
    // An absent option and an empty value, such as "--lat=" or "-B" given last, both count as
    // missing.
    if (!HasOption(letter, long_name) || text.empty())
        throw Failure(
            std::string("the ") + what + " is missing: give -" + letter + " value or --" + long_name + "=value",
            exit_usage);
    const std::optional<FLOAT> value = orvand::text::parse(text, decimal_separator_);
    if (!value) throw Failure("\"" + text + "\" is not a valid floating point value", exit_not_a_number);
    return *value;
}

void TOrvandTest::DoRun() {
    // Colon-marked long names must be written as --name=value; the short letters B and L take the
    // next argument as their value.
    const std::string problem = CheckOptions("hGLBH", {"help", "gauss-kruger", "lat:", "long:", "height:"});
    if (!problem.empty()) throw Failure(problem, exit_usage);

    if (HasOption('h', "help")) {
        WriteHelp();
        Terminate(0);
        return;
    }

    if (HasOption('G', "gauss-kruger")) {
        const FLOAT latitude = ReadDegrees('B', "lat", "latitude");
        const FLOAT longitude = ReadDegrees('L', "long", "longitude");
        const FLOAT x = gauss_kruger_x(latitude, longitude);
        const FLOAT y = gauss_kruger_y(latitude, longitude);
        std::cout << "===\n"
                  << "Gauss-Kruger:\n"
                  << "  X=" << orvand::text::general(x, decimal_separator_) << " m.\n"
                  << "  Y=" << orvand::text::general(y, decimal_separator_) << " m.\n";
        Terminate(0);
        return;
    }

    Terminate(0);
}

}  // namespace orvand::cli
