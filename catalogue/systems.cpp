// Systems by name, the catalogue's and the registered ones, and their
// ellipsoids.

#include "catalogue/systems.h"
#include "catalogue/definition.h"
#include "catalogue/spelling.h"

#include <charconv>
#include <exception>

namespace orvand::catalogue {

// Looks up systems by name, first in the catalogue's own table and then among the registered ones,
// and gives a system's ellipsoid in two forms: the Ellipsoid used for computing and the
// EllipsoidInfo shown in listings. GSK-2011's listing entry is built separately, since
// ellipsoids() does not hold it. Ellipsoid names come from one ordered list (listed names, then
// PROJ's, then aliases), which both the folded lookup and the "did you mean" suggestions read.
const SystemInfo *find_system(std::string_view name) noexcept {
    for (const SystemInfo &s : systems()) {
        if (equal_ignoring_case(s.name, name)) return &s;
    }
    // A failure while listing the registered systems counts as no match, which keeps the function
    // noexcept.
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
        // Built once, on first use, from the datum table's row.
        static const EllipsoidInfo gsk2011 = [] {
            const Ellipsoid &e = datum_row(row_gsk2011);
            return EllipsoidInfo{"gsk2011", "GSK-2011", row_gsk2011, e.a, e.b, e.f};
        }();
        return gsk2011;
    }
    return ellipsoids()[static_cast<std::size_t>(system.ellipsoid_row)];
}

std::vector<EllipsoidInfo> listed_ellipsoids() {
    std::vector<EllipsoidInfo> out(ellipsoids().begin(), ellipsoids().end());
    out.push_back(ellipsoid_of(*find_system("GSK2011")));
    return out;
}

namespace {

// Every name find_ellipsoid takes, with its row: the listed names first,
// then PROJ's that fall on a row, then the aliases.
std::vector<std::pair<std::string, int>> ellipsoid_names() {
    std::vector<std::pair<std::string, int>> out;
    for (const EllipsoidInfo &e : listed_ellipsoids()) out.emplace_back(e.name, e.row);
    // Only PROJ ellipsoids whose values fall on a row get a name; the others are left out.
    for (const ProjEllipsoid &p : proj_ellipsoids())
        if (const std::optional<int> row = proj_ellipsoid_row(p)) out.emplace_back(p.name, *row);
    for (const EllipsoidAlias &a : ellipsoid_aliases()) out.emplace_back(a.alias, a.row);
    return out;
}

}  // namespace

std::optional<int> find_ellipsoid(std::string_view name_or_index) {
    int row = -1;
    const char *first = name_or_index.data();
    const char *last = first + name_or_index.size();
    const auto [end, ec] = std::from_chars(first, last, row);
    // Only a text that is wholly a decimal integer counts as an index. "7" gives row 7; "99" or
    // "-1" gives nothing, without trying the names; "7a" falls through to the name lookup.
    if (ec == std::errc() && end == last && !name_or_index.empty()) {
        if (row >= 0 && row < ellipsoid_count) return row;
        return std::nullopt;
    }
    const std::u32string key = folded_name(name_or_index);
    // An empty text, or one made only of spaces, hyphens or underscores, folds to nothing and
    // matches no name.
    if (key.empty()) return std::nullopt;
    // The first match in the list's order wins, so a listed name wins over a PROJ name or an alias
    // that folds the same.
    for (const auto &[name, r] : ellipsoid_names())
        if (folded_name(name) == key) return r;
    return std::nullopt;
}

std::vector<std::string> nearest_ellipsoid_names(std::string_view text) {
    std::vector<std::string> names;
    for (const auto &[name, r] : ellipsoid_names()) names.push_back(name);
    // Uses nearest_names' default of three suggestions, and each name appears at most once.
    return nearest_names(text, names);
}

}  // namespace orvand::catalogue
