// The catalogue's fixed data, as compiled in: its own coordinate systems
// (with their zone families), the datums they are on, the publications of
// the datum-transformation sets, and the names of the reference-ellipsoid
// rows. A user's systems are not here: they are registered while the
// process runs (registry.h), and systems.h looks in both.
#pragma once

#include "catalogue/model.h"

#include <span>
#include <string_view>

namespace orvand::catalogue {

// The catalogue's own systems, in the order of listings.
std::span<const SystemInfo> systems() noexcept;

// The datums of those systems, each once, in the order of their first
// system, with the ellipsoid row of their systems.
std::span<const CatalogueDatum> catalogue_datums() noexcept;
const CatalogueDatum *find_catalogue_datum(std::string_view name) noexcept;  // the exact name

std::span<const EditionInfo> editions() noexcept;
const EditionInfo *find_edition(std::string_view name) noexcept;  // compared without regard to case

// The named rows of the reference-ellipsoid table, 0 to 23 (GSK-2011's own
// ellipsoid is no row of it: systems.h's ellipsoid_of gives it).
std::span<const EllipsoidInfo> ellipsoids() noexcept;

// Names people write for the ellipsoids beyond the rows' own and PROJ's
// (+ellps=): Russian ones and other transliterations. Matched folded
// (folded_name), so case, spaces and hyphens need no row.
struct EllipsoidAlias {
    const char *alias;  // "Красовского"
    int row;            // a row of ellipsoids(), or row_gsk2011
};
std::span<const EllipsoidAlias> ellipsoid_aliases() noexcept;

}  // namespace orvand::catalogue
