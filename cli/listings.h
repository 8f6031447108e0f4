// The `list` subcommand: the catalogue's systems, ellipsoids, parameter
// sets and the paths between two systems, as tables for a terminal.
#pragma once

#include "cli/options.h"

#include <string>

namespace orvand::cli {

// What `orvand list ...` prints for the settings given.
std::string listing(const Settings &s);

}  // namespace orvand::cli
