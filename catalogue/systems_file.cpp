// The reading of systems files.

#include "catalogue/systems_file.h"
#include "catalogue/definition.h"
#include "catalogue/spelling.h"
#include "catalogue/tables.h"
#include "catalogue/user_systems.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace orvand::catalogue {

std::size_t load_systems_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::invalid_argument(path + ": cannot be read");
    std::string line;
    std::size_t count = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string_view text = line;
        if (number == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
        if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
        const std::string entry = trimmed(text);
        if (entry.empty()) continue;
        const std::size_t gap = entry.find_first_of(" \t");
        const std::string where = path + ":" + std::to_string(number);
        try {
            if (gap == std::string::npos) throw std::invalid_argument("a name without a definition");
            const std::string name = entry.substr(0, gap);
            const Definition d =
                parse_definition(entry.substr(gap + 1), DefinitionSyntax::systems_file, catalogue_datums());
            add_user_system(name, d, where, entry.substr(gap + 1));
            ++count;
        } catch (const std::invalid_argument &e) {
            throw std::invalid_argument(where + ": " + e.what());
        }
    }
    return count;
}

std::optional<std::string> default_systems_file() {
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/orvand/systems";
    const char *home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.config/orvand/systems";
    return std::nullopt;
}

}  // namespace orvand::catalogue
