// The datum paths between two systems: a depth-first search over the sets,
// sorted by the sources' years, the steps, the accuracies and the edition
// chosen.

#include "catalogue/paths.h"
#include "catalogue/registry.h"
#include "catalogue/tables.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace orvand::catalogue {
namespace {

bool same_datum(const char *x, const char *y) noexcept { return std::strcmp(x, y) == 0; }

constexpr const char *hub_datum = "PZ90";

// Depth-first search for every chain of sets from a datum to another: each
// set once, no datum twice. The graph is a dozen datums (and the user's
// nodes, each with one set), so the search is small; the order of discovery
// follows the table of sets, then the user's sets.
void extend(const char *here, const char *target, const std::vector<const ParameterSet *> &sets,
            std::vector<PathStep> &chain, std::vector<Path> &found) {
    if (same_datum(here, target)) {
        found.push_back({chain});
        return;
    }
    for (const ParameterSet *each : sets) {
        const ParameterSet &set = *each;
        for (const bool reverse : {false, true}) {
            const char *from = reverse ? set.target_datum : set.source_datum;
            const char *to = reverse ? set.source_datum : set.target_datum;
            if (!same_datum(from, here)) continue;
            const bool visited = std::any_of(chain.begin(), chain.end(),
                                             [&](const PathStep &s) { return same_datum(s.from_datum, to); });
            if (visited) continue;
            chain.push_back({&set, reverse, from, to, set.reference});
            extend(to, target, sets, chain, found);
            chain.pop_back();
        }
    }
}

bool through_hub(const Path &p) noexcept {
    return std::any_of(p.steps.begin(), p.steps.end(),
                       [](const PathStep &s) { return same_datum(s.to_datum, hub_datum); });
}

}  // namespace

std::vector<Path> paths(const SystemInfo &from, const SystemInfo &to, std::string_view edition) {
    const EditionInfo *chosen = nullptr;
    if (!edition.empty()) {
        chosen = find_edition(edition);
        if (!chosen) throw std::invalid_argument("no set named " + std::string(edition));
    }
    // Steps whose set is of another revision of the chosen edition's
    // standard, and steps whose set is of any other edition (none without a
    // chosen one).
    const auto count = [chosen](const Path &p, bool of_rival_revisions) {
        if (!chosen) return std::ptrdiff_t{0};
        return std::count_if(p.steps.begin(), p.steps.end(), [&](const PathStep &s) {
            if (std::strcmp(s.set->edition, chosen->name) == 0) return false;
            const EditionInfo *own = find_edition(s.set->edition);
            return !of_rival_revisions || (own && std::strcmp(own->standard, chosen->standard) == 0);
        });
    };
    const auto rival = [&](const Path &p) { return count(p, true); };
    const auto foreign = [&](const Path &p) { return count(p, false); };
    std::vector<Path> found;
    std::vector<PathStep> chain;
    std::vector<const ParameterSet *> sets;
    for (const ParameterSet &set : parameter_sets()) sets.push_back(&set);
    for (const ParameterSet *set : user_parameter_sets()) sets.push_back(set);
    extend(from.datum, to.datum, sets, chain, found);
    std::stable_sort(found.begin(), found.end(), [&](const Path &x, const Path &y) {
        if (rival(x) != rival(y)) return rival(x) < rival(y);
        if (foreign(x) != foreign(y)) return foreign(x) < foreign(y);
        if (x.year() != y.year()) return x.year() > y.year();
        if (x.steps.size() != y.steps.size()) return x.steps.size() < y.steps.size();
        if (x.accuracy() != y.accuracy()) return x.accuracy() < y.accuracy();
        return through_hub(x) && !through_hub(y);
    });
    return found;
}

std::optional<std::string> no_datum_tie(const SystemInfo &from, const SystemInfo &to) {
    const bool from_untied = is_untied_datum(from.datum);
    if (!from_untied && !is_untied_datum(to.datum)) return std::nullopt;
    return std::string("no datum tie: add +towgs84= or datum= to ") + (from_untied ? from.name : to.name) +
           " (without one it converts only to systems on its own ellipsoid without a tie either)";
}

}  // namespace orvand::catalogue
