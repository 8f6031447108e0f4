// The programs' number formats and the parser of typed numbers.

#include "text/float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

using orvand::text::dms_suffix;
using orvand::text::fixed;
using orvand::text::general;
using orvand::text::parse;
using orvand::text::round_trip;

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
        {55.75, ".", "55.7500"},
        {37.62004, ",", "37,6200"},
        {-0.0, ".", "0.0000"},
        {-0.00001, ".", "0.0000"},
        {-0.00005001, ".", "-0.0001"},
        {6378245, ".", "6378245.0000"},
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
        {"55.75", ".", true, 55.75},  {"55,75", ",", true, 55.75},   {"55,75", ".", false, 0},
        {"55.75", ",", false, 0},     {" -33.5 ", ".", true, -33.5}, {"+1e3", ".", true, 1000},
        {"125E-3", ".", true, 0.125}, {".5", ".", true, 0.5},        {"5.", ".", true, 5},
        {"", ".", false, 0},          {".", ".", false, 0},          {"-", ".", false, 0},
        {"1e", ".", false, 0},        {"1e+", ".", false, 0},        {"abc", ".", false, 0},
        {"nan", ".", false, 0},       {"inf", ".", false, 0},        {"0x10", ".", false, 0},
        {"1 000", ".", false, 0},     {"1e5000", ".", false, 0},     {"-1e5000", ".", false, 0},
        {"12abc", ".", false, 0},     {"\xff\xfe", ".", false, 0},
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

TEST(FloatText, RoundTripShowsTheFewestDigitsThatGiveTheValueBack) {
    // Values typed with up to 15 significant digits show as typed; computed
    // values that need 16 or 17 digits get them (Python's repr agrees).
    const FormatCase cases[] = {
        {6378245, ".", "6378245"},
        {20000000, ",", "20000000"},
        {55.75, ",", "55,75"},
        {-0.0, ".", "0"},
        {std::numeric_limits<double>::quiet_NaN(), ".", "NAN"},
    };
    for (const auto &c : cases) EXPECT_EQ(round_trip(c.value, c.separator), c.expected) << c.value;
    // A value typed with 15 digits, read into FLOAT, shows as typed.
    EXPECT_EQ(round_trip(*parse("-179.123456789012", "."), "."), "-179.123456789012");

    // What binary64 values need. An x87 extended FLOAT holds them too, but
    // needs up to 21 digits to tell them from its closer neighbours.
    const FormatCase binary64_cases[] = {
        {-179.123456789012, ".", "-179.123456789012"},
        {0.1 + 0.2, ".", "0.30000000000000004"},
        {1.0 / 3, ".", "0.3333333333333333"},
        {1e-7, ".", "1E-7"},
    };
    // FLOAT is double exactly where it is binary64 (a comparison of the two
    // types' digits is a self-comparison to clang there).
    if constexpr (std::is_same_v<FLOAT, double>) {
        for (const auto &c : binary64_cases) EXPECT_EQ(round_trip(c.value, c.separator), c.expected) << c.value;
    }

    for (double v : {0.1 + 0.2, std::nextafter(55.75, 56.0), -179.123456789012, 6.02214076e23, 5e-324,
                     std::numeric_limits<double>::max(), -std::numeric_limits<double>::min()}) {
        const auto back = parse(round_trip(v, ","), ",");
        ASSERT_TRUE(back.has_value()) << v;
        EXPECT_EQ(*back, v) << round_trip(v, ".");
    }
}

struct DmsCase {
    double degrees, minutes, seconds;  // as FloatToDegMinSec gives them
    const char *expected;
    const char *why;
};

// Expectations derived by hand from the rule: whole seconds first, a full 60
// carries toward the angle's sign, every part printed with "%.0f".
TEST(FloatText, DmsSuffixRoundsTheSecondsAndCarries) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const DmsCase cases[] = {
        {320, 30, 0, " (320\u00b030'0'')", "320.5 degrees"},
        {90, 0, 0, " (90\u00b00'0'')", "a whole degree"},
        {10, 59, 59.99964, " (11\u00b00'0'')",
         "regression: 11 - 1e-7 degrees read (10\u00b059'60''), the seconds must carry"},
        {-10, -59, -59.99964, " (-11\u00b00'0'')", "the carry below zero goes toward minus"},
        {0, 59, 59.6, " (1\u00b00'0'')", "a carry from zero degrees"},
        {-0.0, -59, -59.6, " (-1\u00b00'0'')", "a carry from negative zero degrees"},
        {-33, -30, -35.99999999999, " (-33\u00b0-30'-36'')", "every part carries the sign"},
        {-0.0, -30, -0.0, " (0\u00b0-30'0'')", "-0.5 degrees: negative zeros print as 0"},
        {-0.0, -0.0, -0.4, " (0\u00b00'0'')", "seconds that round to a negative zero"},
        {12, 20, 44.5, " (12\u00b020'45'')", "half a second rounds away from zero"},
        {12, 20, 44.49, " (12\u00b020'44'')", "below half a second rounds down"},
        {nan, nan, nan, " (NAN\u00b0NAN'NAN'')", "NaN shows as text"},
        {inf, nan, nan, " (INF\u00b0NAN'NAN'')", "what FloatToDegMinSec gives for infinity"},
    };
    for (const auto &c : cases) EXPECT_EQ(dms_suffix(c.degrees, c.minutes, c.seconds), c.expected) << c.why;
}

}  // namespace
