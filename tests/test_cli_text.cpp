// The orvand tool's number formatting against std::to_chars: the fast exact
// fixed notation must give the same text for every value and number of
// decimals, ties (exact halves, rounded to even) and subnormals included.

#include "geodesy_test_support.h"
#include "options.h"
#include "text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <cmath>
#include <string>
#include <vector>

namespace {

using orvand::cli::Quantity;

std::string tool_text(double v, int decimals) {
    orvand::cli::NumberFormat f;
    f.metres = decimals;
    char buf[orvand::cli::max_field_chars];
    return std::string(buf, orvand::cli::write_field(buf, v, Quantity::metres, f));
}

std::string standard_text(double v, int decimals) {
    char buf[512];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr);
}

TEST(CliText, FixedNotationIsTheTextOfToChars) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  1.5,
                                  2.5,
                                  -2.5,
                                  0.125,
                                  0.375,
                                  1e-300,
                                  -4.9e-324,
                                  5e-324,
                                  9007199254740991.0,
                                  9007199254740992.0,
                                  1e22,
                                  123456789.98765,
                                  6181699.08855,
                                  0.00005,
                                  0.00015,
                                  0.00025,
                                  179.9999999995,
                                  -89.99999999999};
    orvand_test::Uniform u(1234);
    for (int i = 0; i < 50000; ++i) {
        const double scale = std::pow(10.0, std::floor(u(-8, 16)));
        values.push_back(u(-1, 1) * scale);
        // Exact halves at some number of decimals: k / 2^j with few bits.
        values.push_back(std::ldexp(std::floor(u(0, 1 << 20)), -static_cast<int>(u(1, 30))));
    }
    int differing = 0;
    for (const double v : values) {
        for (int decimals = 0; decimals <= 17; ++decimals) {
            const std::string got = tool_text(v, decimals), want = standard_text(v, decimals);
            if (got != want && ++differing <= 5)
                ADD_FAILURE() << "value " << v << ", " << decimals << " decimals: " << got << " instead of " << want;
        }
    }
    EXPECT_EQ(differing, 0);
}

// Every option of the tool's table is described in orvand(1), where roff
// writes it as \-\-name.
TEST(ManPage, DescribesEveryOptionOfTheTable) {
    std::ifstream in(ORVAND_MAN_PAGE);
    ASSERT_TRUE(in) << "cannot read " << ORVAND_MAN_PAGE;
    std::stringstream page;
    page << in.rdbuf();
    const std::vector<std::string> names = orvand::cli::option_names();
    ASSERT_FALSE(names.empty());
    for (const std::string &name : names)
        EXPECT_NE(page.str().find("\\-\\-" + name), std::string::npos) << "--" << name << " is not in orvand.1";
}

}  // namespace
