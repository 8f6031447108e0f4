// Systems by name, the catalogue's and the registered ones, and their
// ellipsoids.

#include "catalogue/systems.h"
#include "catalogue/spelling.h"

#include <charconv>
#include <exception>

namespace orvand::catalogue {

const SystemInfo *find_system(std::string_view name) noexcept {
    for (const SystemInfo &s : systems()) {
        if (equal_ignoring_case(s.name, name)) return &s;
    }
    try {
        for (const SystemInfo *s : user_systems())
            if (equal_ignoring_case(s->name, name)) return s;
    } catch (const std::exception &) {  // no memory for the list, or the registry's lock failed
    }
    return nullptr;
}

const Ellipsoid &system_ellipsoid(const SystemInfo &system) noexcept {
    if (!is_user_ellipsoid_row(system.ellipsoid_row)) return datum_row(system.ellipsoid_row);
    return user_ellipsoid(system.ellipsoid_row);
}

const EllipsoidInfo &ellipsoid_of(const SystemInfo &system) noexcept {
    if (is_user_ellipsoid_row(system.ellipsoid_row)) return user_ellipsoid_info(system.ellipsoid_row);
    if (system.ellipsoid_row == row_gsk2011) {
        static const EllipsoidInfo gsk2011 = [] {
            const Ellipsoid &e = datum_row(row_gsk2011);
            return EllipsoidInfo{"gsk2011", "GSK-2011", row_gsk2011, e.a, e.b, e.f};
        }();
        return gsk2011;
    }
    return ellipsoids()[static_cast<std::size_t>(system.ellipsoid_row)];
}

std::optional<int> find_ellipsoid(std::string_view name_or_index) noexcept {
    int row = -1;
    const char *first = name_or_index.data();
    const char *last = first + name_or_index.size();
    const auto [end, ec] = std::from_chars(first, last, row);
    if (ec == std::errc() && end == last && !name_or_index.empty()) {
        if (row >= 0 && row < ellipsoid_count) return row;
        return std::nullopt;
    }
    for (const EllipsoidInfo &e : ellipsoids()) {
        if (equal_ignoring_case(e.name, name_or_index)) return e.row;
    }
    // GSK-2011's own ellipsoid, which `orvand list systems` shows with its
    // systems, by its name only (no index of the exports reaches it).
    if (equal_ignoring_case(ellipsoid_of(*find_system("GSK2011")).name, name_or_index)) return row_gsk2011;
    return std::nullopt;
}

}  // namespace orvand::catalogue
