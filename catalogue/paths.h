// The path finder: every chain of the library's seven-parameter sets (and
// the registered datum nodes' sets) from one system's datum to another's,
// in the order a conversion prefers them.
#pragma once

#include "catalogue/model.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvand::catalogue {

// The datum paths between two systems, best first; index 0 is the one a
// conversion takes by default: the most recent sources first (by year()),
// then the fewest steps, then the best stated accuracy, then a chain through
// PZ-90. With an edition, two keys come before all of these: the fewest
// sets of the other revisions of its standard (gost2008 against gost2001),
// then the fewest sets of other publications. An unknown edition throws
// std::invalid_argument. With "gost2001" the default paths are those of the
// fixed-transformation exports. Two systems on the same datum have one path,
// without steps. Each set is used at most once and no datum is visited
// twice.
std::vector<Path> paths(const SystemInfo &from, const SystemInfo &to, std::string_view edition = {});

// Why two systems have no path where one of them is a definition without a
// datum tie (it reaches only the untied systems of its own ellipsoid): "no
// datum tie: add +towgs84= or datum= to NAME ..."; nothing otherwise.
std::optional<std::string> no_datum_tie(const SystemInfo &from, const SystemInfo &to);

}  // namespace orvand::catalogue
