// Both spellings of every export, from the list of exports
// (orvand/exports.txt), in its order.
#pragma once

namespace orvand::cross {

struct Spellings {
    const char *linux_name;
    const char *windows_name;
};

inline constexpr Spellings export_spellings[] = {
#define ORVAND_EXPORT_ROW(NAME, LINUX, WINDOWS, ...) {LINUX, WINDOWS},
#include "orvand_exports.inc"
#undef ORVAND_EXPORT_ROW
};

}  // namespace orvand::cross
