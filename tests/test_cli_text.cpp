// The orvand tool's number formatting against std::to_chars: the fast exact
// fixed notation must give the same text for every value and number of
// decimals, ties (exact halves, rounded to even) and subnormals included.

#include "cli/encoding.h"
#include "cli/io.h"
#include "cli/options.h"
#include "cli/text.h"
#include "tests/geodesy_test_support.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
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
// writes it as \-\-name, with every hyphen of the name escaped too
// (\-\-from\-zone), as roff wants a hyphen that must stay a minus sign.
TEST(ManPage, DescribesEveryOptionOfTheTable) {
    std::ifstream in(ORVAND_MAN_PAGE);
    ASSERT_TRUE(in) << "cannot read " << ORVAND_MAN_PAGE;
    std::stringstream page;
    page << in.rdbuf();
    const std::vector<std::string> names = orvand::cli::option_names();
    ASSERT_FALSE(names.empty());
    for (const std::string &name : names) {
        std::string roff;
        for (const char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.str().find("\\-\\-" + roff), std::string::npos) << "--" << name << " is not in orvand.1";
    }
}

}  // namespace

namespace {

// A source that gives at most one byte a read, as a slow pipe may.
class Trickle final : public orvand::cli::ByteSource {
public:
    explicit Trickle(std::string_view data) : data_(data) {}
    std::size_t read(char *buf, std::size_t n) override {
        if (data_.empty() || n == 0) return 0;
        buf[0] = data_[0];
        data_.remove_prefix(1);
        return 1;
    }

private:
    std::string_view data_;
};

// What a TextSource gives for the bytes, read a few bytes at a time.
std::string decoded(const std::string &bytes, bool trickle) {
    orvand::cli::MemorySource memory(bytes);
    Trickle slow(bytes);
    orvand::cli::ByteSource &raw = trickle ? static_cast<orvand::cli::ByteSource &>(slow) : memory;
    orvand::cli::TextSource text(raw, orvand::cli::Encoding::utf8, "input", 5);
    std::string out;
    char buf[3];
    while (const std::size_t n = text.read(buf, sizeof buf)) out.append(buf, n);
    return out;
}

// UTF-16 as the tool decodes it, against the UTF-8 written out by hand
// (Unicode's tables): a surrogate pair, an unpaired high and low surrogate
// and an odd last byte each become U+FFFD; the byte-order mark is dropped.
// Through a one-byte-a-read source too, so that pairs and units are cut.
TEST(CliText, Utf16IsDecodedToUtf8) {
    struct Row {
        const char *what;
        std::string bytes;
        std::string utf8;
    };
    const Row rows[] = {
        {"LE: ASCII and Cyrillic",
         std::string("\xFF\xFE"
                     "5\0,\0\x1C\x04\n\0",
                     10),
         "5,\xD0\x9C\n"},
        {"BE: degree sign, minus sign", std::string("\xFE\xFF\0\xB0\x22\x12", 6), "\xC2\xB0\xE2\x88\x92"},
        {"LE: a surrogate pair (U+1F600)", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
        {"LE: a high surrogate without its low one",
         std::string("\xFF\xFE\x3D\xD8"
                     "A\0",
                     6),
         "\xEF\xBF\xBD"
         "A"},
        {"LE: a low surrogate alone, then an odd byte",
         std::string("\xFF\xFE\x00\xDE"
                     "B",
                     5),
         "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"UTF-8 with its mark: unchanged (the line reader skips the mark)",
         "\xEF\xBB\xBF"
         "55",
         "\xEF\xBB\xBF"
         "55"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(decoded(r.bytes, false), r.utf8) << r.what;
        EXPECT_EQ(decoded(r.bytes, true), r.utf8) << r.what << " (one byte a read)";
    }
}

// What a file that is not UTF-8 is said to be: "Москва" in each encoding.
TEST(CliText, OtherEncodingsAreNamed) {
    struct Row {
        std::string bytes;
        const char *seems;
    };
    const Row rows[] = {
        {"\xCC\xEE\xF1\xEA\xE2\xE0", "Windows-1251"},
        {"\xED\xCF\xD3\xCB\xD7\xC1", "KOI8-R"},
        {"\x8C\xAE\xE1\xAA\xA2\xA0", "CP866"},
        {std::string("5\0"
                     "5\0"
                     " \0"
                     "3\0",
                     8),
         "UTF-16LE without"},
        {std::string("\0"
                     "5\0"
                     "5\0"
                     " \0"
                     "3",
                     8),
         "UTF-16BE without"},
    };
    for (const Row &r : rows) {
        try {
            orvand::cli::judge_head(r.bytes, orvand::cli::Encoding::utf8, true, "f.txt");
            ADD_FAILURE() << r.seems << " taken for UTF-8";
        } catch (const orvand::cli::EncodingError &e) {
            EXPECT_NE(std::string(e.what()).find(std::string("f.txt is not UTF-8: it seems to be ") + r.seems),
                      std::string::npos)
                << e.what();
        }
    }
    // Windows-1251 asked for is taken as it is, a UTF-16 mark decides.
    EXPECT_EQ(orvand::cli::judge_head("\xCC\xEE", orvand::cli::Encoding::cp1251, true, "f"),
              orvand::cli::Encoding::cp1251);
    EXPECT_EQ(orvand::cli::judge_head("\xFF\xFE", orvand::cli::Encoding::cp1251, true, "f"),
              orvand::cli::Encoding::utf16le);
}

}  // namespace

namespace {

// Between blanks, which pieces join the angle before them: each row the
// pieces so far, the next two, and how many of them join. A join too many
// reads a wrong angle without a word ("55°45' 37.62" as 55°45'37.62"), one
// too few refuses a right one.
TEST(CliText, BlankSeparatedPiecesJoinAnAngleOnlyWithTheirMarks) {
    struct Row {
        const char *so_far, *next, *after;
        int joined;
    };
    const Row rows[] = {
        {"55\u00B0", "45'", "20\"", 1},          // minutes after degrees
        {"55\u00B0 45'", "20,5\"", "N", 1},      // seconds after minutes
        {"55\u00B0 45' 20,5\"", "\u0421.\u0428.", "37", 1},
        {"55\u00B0 45' 20,5\"", "\u0441.", "\u0448.", 1},
        {"55\u00B0 45' 20,5\" \u0441.", "\u0448.", "37", 1},
        {"55\u00B0 45' 20,5\" \u0441.", "\u0434.", "37", 0},  // с. д. is no hemisphere
        {"\u0421", "55\u00B0", "45'", 1},         // a hemisphere before its angle
        {"\u0441.", "\u0448.", "55", 1},
        {"55", "\u0433\u0440\u0430\u0434", "45", 1},
        {"55 \u0433\u0440\u0430\u0434", "45", "\u043C\u0438\u043D", 2},
        {"55 \u0433\u0440\u0430\u0434 45 \u043C\u0438\u043D", "20,5", "\u0441\u0435\u043A", 2},
        {"55 \u0433\u0440\u0430\u0434", "37", "\u0433\u0440\u0430\u0434", 0},  // the next angle's degrees
        {"55 \u0433\u0440\u0430\u0434", "37.62", "", 0},  // a bare number stays a field
        {"55\u00B045'", "37.62", "", 0},
        {"55\u00B0", "37.62", "", 0},
        {"55\u00B045'", "37\u00B037'", "", 0},  // the next angle
        {"55\u00B045'20''", "37\u00B037'12''", "", 0},
        {"55.75", "N", "", 0},                  // a letter after decimal degrees is a field
        {"55", "45", "30", 0},
        {"N55\u00B045'", "E", "", 0},           // a hemisphere before and after: two angles
        {"55\u00B045'", "\u0441\u0435\u0432\u0435\u0440", "", 0},  // a word, no hemisphere
        {"55d", "45'", "", 1},
        {"d", "45'", "", 0},
    };
    for (const Row &r : rows)
        EXPECT_EQ(orvand::cli::angle_continuation(r.so_far, r.next, r.after, false), r.joined)
            << r.so_far << " | " << r.next << " | " << r.after;
}

}  // namespace
