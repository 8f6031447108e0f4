// Every system the catalogue knows: its own (tables.h) and those
// registered while the process runs (registry.h), found by name, with
// their ellipsoids.
#pragma once

#include "catalogue/model.h"
#include "catalogue/registry.h"
#include "catalogue/tables.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvand::catalogue {

// The system of that name, the catalogue's own or a registered one,
// compared without regard to case; nullptr if none.
const SystemInfo *find_system(std::string_view name) noexcept;

// The ellipsoid of any system: a row of the table, GSK-2011's, or a
// registered system's own.
const Ellipsoid &system_ellipsoid(const SystemInfo &system) noexcept;

// The ellipsoid of a system for listings: a row of ellipsoids(), GSK-2011's
// own, which is not among them (no distance or geodesic routine takes it by
// index), or a registered system's own.
const EllipsoidInfo &ellipsoid_of(const SystemInfo &system) noexcept;

// Every ellipsoid a user may name: the rows of ellipsoids(), then
// GSK-2011's own (row_gsk2011), in the order of listings.
std::vector<EllipsoidInfo> listed_ellipsoids();

// The row numbered 0 to 23 in decimal, or named: by a listed ellipsoid's
// name, by PROJ's name (+ellps=, "krass", "intl", "bessel") of an
// ellipsoid with exactly a row's values, or by an alias (ellipsoid_aliases,
// "Красовского"), compared folded (case, spaces, hyphens and underscores
// ignored). "gsk2011" gives row_gsk2011.
std::optional<int> find_ellipsoid(std::string_view name_or_index);

// The names of find_ellipsoid nearest to a text, for "did you mean".
std::vector<std::string> nearest_ellipsoid_names(std::string_view text);

}  // namespace orvand::catalogue
