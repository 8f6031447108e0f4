// The programs' number formats and the parser of typed numbers.

#include "float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using orvand::text::fixed;
using orvand::text::general;
using orvand::text::parse;

struct FormatCase {
    double value;
    const char *separator;
    const char *expected;
};

TEST(FloatText, GeneralFormatHas15SignificantDigitsAndNoGrouping) {
    const FormatCase cases[] = {
        {6378245, ".", "6378245"},
        {6181699.088591121, ".", "6181699.08859112"},
        {6181699.088591121, ",", "6181699,08859112"},
        {0.1, ".", "0.1"},
        {-0.1, ",", "-0,1"},
        {1.0 / 3, ".", "0.333333333333333"},
        {123456789012345.6, ".", "123456789012346"},
        {999999999999999.9, ".", "1E15"},
        {1e20, ".", "1E20"},
        {-2.5e-7, ".", "-2.5E-7"},
        {1.25e-5, ".", "0.0000125"},
        {1e-6, ",", "1E-6"},
        {320.5, ".", "320.5"},
        {100, ".", "100"},
        {0.0, ".", "0"},
        {-0.0, ".", "0"},
        {std::numeric_limits<double>::quiet_NaN(), ".", "NAN"},
        {std::numeric_limits<double>::infinity(), ".", "INF"},
        {-std::numeric_limits<double>::infinity(), ".", "-INF"},
    };
    for (const auto &c : cases) EXPECT_EQ(general(c.value, c.separator), c.expected) << c.value;
}

TEST(FloatText, FixedFormatRoundsAndNeverPrintsMinusZero) {
    const FormatCase cases[] = {
        {55.75, ".", "55.7500"},      {37.62004, ",", "37,6200"},   {-0.0, ".", "0.0000"},
        {-0.00001, ".", "0.0000"},    {-0.00005001, ".", "-0.0001"}, {6378245, ".", "6378245.0000"},
        {1.23456789e10, ".", "12345678900.0000"},
    };
    for (const auto &c : cases) EXPECT_EQ(fixed(c.value, 4, c.separator), c.expected) << c.value;
}

struct ParseCase {
    const char *text;
    const char *separator;
    bool ok;
    double value;
};

// Every accepted value is exact in binary64 and in x87 extended precision,
// and 1e5000 lies beyond the range of both, so the table holds for every
// FLOAT.
TEST(FloatText, ParseAcceptsOnlyNumbersInTheLocalesNotation) {
    const ParseCase cases[] = {
        {"55.75", ".", true, 55.75},
        {"55,75", ",", true, 55.75},
        {"55,75", ".", false, 0},
        {"55.75", ",", false, 0},
        {" -33.5 ", ".", true, -33.5},
        {"+1e3", ".", true, 1000},
        {"125E-3", ".", true, 0.125},
        {".5", ".", true, 0.5},
        {"5.", ".", true, 5},
        {"", ".", false, 0},
        {".", ".", false, 0},
        {"-", ".", false, 0},
        {"1e", ".", false, 0},
        {"1e+", ".", false, 0},
        {"abc", ".", false, 0},
        {"nan", ".", false, 0},
        {"inf", ".", false, 0},
        {"0x10", ".", false, 0},
        {"1 000", ".", false, 0},
        {"1e5000", ".", false, 0},
        {"-1e5000", ".", false, 0},
        {"12abc", ".", false, 0},
        {"\xff\xfe", ".", false, 0},
    };
    for (const auto &c : cases) {
        const auto parsed = parse(c.text, c.separator);
        EXPECT_EQ(parsed.has_value(), c.ok) << '"' << c.text << "\" with separator " << c.separator;
        if (parsed && c.ok) {
            EXPECT_EQ(*parsed, c.value) << c.text;
        }
    }
}

TEST(FloatText, GeneralFormatReadsBackThroughTheParser) {
    for (double v : {55.75, -179.123456789012, 20000000.0, 1.5e-9, 6.02e23}) {
        const auto back = parse(general(v, ","), ",");
        ASSERT_TRUE(back.has_value()) << v;
        EXPECT_NEAR(*back, v, std::fabs(v) * 1e-14) << v;
    }
}

}  // namespace
