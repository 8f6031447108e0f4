// The EPSG table and the reading of a code.

#include "catalogue/epsg.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace orvand::catalogue {
namespace {

// Filled by a generated include; find_epsg scans it and returns the first row with the code.
constexpr EpsgSystem epsg_table[] = {
#include "catalogue/epsg_table.inc"
};

}  // namespace

std::span<const EpsgSystem> epsg_systems() noexcept { return epsg_table; }

const EpsgSystem *find_epsg(int code) noexcept {
    for (const EpsgSystem &e : epsg_table)
        if (e.code == code) return &e;
    return nullptr;
}

const char *epsg_dataset_version() noexcept { return ORVAND_EPSG_DATASET_VERSION; }

std::optional<int> epsg_code_in(std::string_view text) noexcept {
    constexpr std::string_view prefix = "epsg:";
    // The prefix is dropped only when more text follows it, so "EPSG:" alone then fails the parse;
    // each letter of the text is lowercased before it is compared.
    if (text.size() > prefix.size() &&
        std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
            return p == std::tolower(static_cast<unsigned char>(t));
        }))
        text.remove_prefix(prefix.size());
    // A cap of nine digits keeps any value below 10^9, inside int.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int code = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
    // "28407x" fails the end check; "-5" and "0" parse, but code <= 0 refuses them.
    if (ec != std::errc() || end != text.data() + text.size() || code <= 0) return std::nullopt;
    return code;
}

}  // namespace orvand::catalogue
