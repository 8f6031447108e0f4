// The command line of `orvand`: subcommands and their options, kept as one
// table from which both the parser and the help texts are made. An option
// belongs to the subcommands named in its row, so an option for one more
// subcommand, or a new option, is one more row.
#pragma once

#include "catalogue/model.h"
#include "cli/jobs.h"
#include "cli/records.h"
#include "door/conversions.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvand::cli {

using catalogue::DistanceMethod, catalogue::GeodesicMethod, catalogue::Method, catalogue::SystemChoice,
    catalogue::ZoneSpelling;

enum Command : unsigned {
    no_command = 0,
    cmd_convert = 1,
    cmd_inverse = 2,
    cmd_direct = 4,
    cmd_distance = 8,
    cmd_list = 16,
    cmd_line = 32,
    cmd_area = 64,
};

// A command line that cannot be obeyed (exit status 2).
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
    Command command = no_command;  // the subcommand whose help to point to
};

struct Settings {
    Command command = no_command;
    bool help = false;
    bool version = false;
    // convert, list
    std::string from, to;
    Method datum_method = Method::rigorous;
    std::string edition;  // --set: empty for every set
    std::vector<std::string> systems_files;  // --systems, after the default file
    // convert
    std::optional<std::int32_t> zone;
    std::optional<std::int32_t> from_zone;
    std::size_t path = 0;
    bool verbose = false;
    std::string format;  // --format: GDAL's driver name for a vector output
    std::vector<std::string> layers;  // --layer: the layers of a vector file to convert; empty for all
    bool encoding_given = false;      // --encoding: for a vector output, its charset instead of the input's
    // inverse, direct, distance, line, area
    int ellipsoid_row = 22;  // WGS-84
    bool ellipsoid_given = false;  // --ellipsoid: area on a vector file measures on it, not the layer's own
    DistanceMethod distance_method = DistanceMethod::haversine;
    GeodesicMethod geodesic_method = GeodesicMethod::karney;
    // line: --count N (0 when not given) or --step METRES (0 when not given)
    std::size_t waypoint_count = 0;
    double waypoint_step = 0;
    // every command that reads records
    RunOptions run;
    std::string output;                   // empty: standard output
    std::vector<std::string> positional;  // the input file; for list, what to list
};

// The system of that name (a catalogue name, a name people write, an EPSG
// code); UsageError if there is none.
SystemChoice system_named(const std::string &name);

// How the tool's zone options are named in messages.
inline constexpr ZoneSpelling option_spelling{"--zone ", "--from-zone "};

// The conversion between two systems that the options ask for.
door::ConversionRequest conversion_request(const Settings &s, const SystemChoice &from, const SystemChoice &to);

// Reads argv[1..]; throws UsageError.
Settings parse_command_line(int argc, const char *const *argv);

// The help of a subcommand, or of the tool for no_command.
std::string help_text(Command command);

// The long names of every option in the table, without "--", each once.
std::vector<std::string> option_names();

// The name of a subcommand as typed.
const char *command_name(Command command) noexcept;

}  // namespace orvand::cli
