// orvand: converts coordinates and solves geodesic problems for whole files.
// See `orvand --help` and orvand(1).

#include "catalogue/conversion.h"
#include "catalogue/names.h"
#include "catalogue/systems_file.h"
#include "cli/encoding.h"
#include "cli/io.h"
#include "cli/jobs.h"
#include "cli/listings.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/records.h"
#include "cli/vector.h"
#include "cli/vector_area.h"
#include "cli/vector_dispatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

// Which of the two executables this is: `orvand`, which links no GDAL and
// hands vector files over, or `orvand-vector`, which converts them.
#ifndef ORVAND_VECTOR_EXECUTABLE
#  define ORVAND_VECTOR_EXECUTABLE 0
#endif

namespace orvand::cli {

inline constexpr bool vector_executable = ORVAND_VECTOR_EXECUTABLE != 0;

using catalogue::default_systems_file, catalogue::load_systems_file;

namespace {

// A listing or help text on standard output.
int print(const std::string &text) {
    FdSink out(STDOUT_FILENO, "standard output");
    try {
        out.write(text.data(), text.size());
    } catch (const ClosedPipe &) {
    } catch (const IoError &e) {
        say(std::string("orvand: ") + e.what() + "\n");
        return io_failed;
    }
    return 0;
}

// Messages as "orvand: line 17: ..." for standard input and
// "orvand: a.txt:17: ..." for a named file.
class StderrDiagnostics final : public Diagnostics {
public:
    void line_failed(std::uint64_t line, std::string_view message) override {
        ++count;
        say("orvand: " + prefix + std::to_string(line) + ": " + std::string(message) + "\n");
    }
    std::string prefix = "line ";
    std::uint64_t count = 0;
};

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// Whether the command computes by Karney's method.
bool needs_karney(const Settings &s) noexcept {
    if (s.command == cmd_line || s.command == cmd_area) return true;
    return (s.command == cmd_inverse || s.command == cmd_direct) && s.geodesic_method == GeodesicMethod::karney;
}

bool load_user_systems(const Settings &s);

int process(const Settings &s) {
    // Karney's geodesics come from GeographicLib: a build without it says
    // so before it reads anything.
    if (!door::karney_available && needs_karney(s))
        throw UsageError(
            "this orvand has no Karney geodesics (GeographicLib was not found when it was built): inverse and "
            "direct take --method vincenty, line and area cannot be computed");
    std::unique_ptr<Conversion> conversion;
    std::unique_ptr<Job> job;
    std::unique_ptr<PolygonJob> polygons;
    switch (s.command) {
        case cmd_convert: {
            if constexpr (vector_executable) {
                if (vector_requested(s)) {
                    // A vector file's Z is converted with its point; keeping it
                    // is done for text only so far.
                    if (s.run.keep_height)
                        throw UsageError("--height keep is for text input; a vector file's Z is an ellipsoidal height");
                    return convert_vector(s);
                }
            }
            if (s.from.empty()) throw UsageError("convert needs --from and --to");
            const door::ConversionRequest request = conversion_request(s, system_named(s.from), system_named(s.to));
            try {
                conversion = std::make_unique<Conversion>(door::prepare(request, option_spelling));
            } catch (const std::invalid_argument &e) {
                throw UsageError(e.what());
            }
            job = std::make_unique<ConvertJob>(*conversion);
            if (s.run.keep_height && job->layout().height_output < 0)
                throw UsageError("--height keep needs a height field: a geocentric system has none");
            if (s.verbose) {
                say("orvand: " + door::summary(*conversion, s.path) + "\n");
                say(s.run.keep_height ? "orvand: heights: the third field is kept as it is (--height keep)\n"
                                      : "orvand: heights: ellipsoidal, changed with the datum (--height keep keeps "
                                        "them)\n");
            }
            break;
        }
        case cmd_inverse: job = std::make_unique<InverseJob>(s.geodesic_method, s.ellipsoid_row); break;
        case cmd_direct: job = std::make_unique<DirectJob>(s.geodesic_method, s.ellipsoid_row); break;
        case cmd_distance: job = std::make_unique<DistanceJob>(s.distance_method, s.ellipsoid_row); break;
        case cmd_line: job = std::make_unique<LineJob>(s.ellipsoid_row, s.waypoint_count, s.waypoint_step); break;
        case cmd_area:
            // A vector file: its polygon layers, each on its own system.
            if constexpr (vector_executable) {
                if (vector_requested(s)) {
                    if (!load_user_systems(s)) return io_failed;
                    return area_vector(s);
                }
            }
            polygons = std::make_unique<AreaJob>(s.ellipsoid_row);
            break;
        default: return usage;
    }

    if (const std::string why = check_columns(job ? job->layout() : vertex_layout, s.run); !why.empty())
        throw UsageError(why);
    if (s.run.decimal == ',' && s.run.delimiter == ',')
        throw UsageError("a decimal comma needs a delimiter other than the comma (-d ';' or -d tab)");

    // Every input is named, and known to exist, before anything is written;
    // the output may be none of them.
    std::vector<std::string> inputs = s.positional;
    if (inputs.empty()) inputs.emplace_back("-");
    std::vector<InputIdentity> identities;
    for (const std::string &name : inputs) {
        const bool standard = name == "-";
        const std::optional<FileIdentity> id = standard ? identity_of(STDIN_FILENO) : identity_of(name);
        if (!id && !standard) {
            say("orvand: cannot open " + name + ": " + std::strerror(errno) + "\n");
            return io_failed;
        }
        if (id) identities.push_back({standard ? "standard input" : name, *id});
    }
    std::unique_ptr<OutputFile> file;
    try {
        if (s.output.empty())
            check_not_an_input("", identities);
        else
            file = std::make_unique<OutputFile>(s.output, identities);
    } catch (const SameFileError &e) {
        say(std::string("orvand: ") + e.what() + "\n");
        return usage;
    } catch (const IoError &e) {
        say(std::string("orvand: ") + e.what() + "\n");
        return io_failed;
    }

    FdSink sink(file ? file->fd() : STDOUT_FILENO, file ? file->name() : std::string("standard output"));
    Writer writer(sink);
    StderrDiagnostics diagnostics;
    try {
        bool first_input = true;
        for (const std::string &name : inputs) {
            const bool standard = name == "-";
            const int fd = standard ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) throw IoError("cannot open " + name + ": " + std::strerror(errno));
            const FdCloser closer{standard ? -1 : fd};
            const std::string shown = standard ? std::string("standard input") : name;
            FdSource source(fd, shown);
            TextSource text(source, s.run.encoding, shown);
            if (text.found() == Encoding::utf16le || text.found() == Encoding::utf16be)
                say("orvand: " + shown + ": " + encoding_name(text.found()) +
                    " (byte-order mark) read; its lines are written as UTF-8\n");
            LineReader reader(text);
            if (s.run.delimiter == ',' || s.run.delimiter == ';') reader.quoted_line_breaks(s.run.delimiter);
            RunOptions options = s.run;
            options.encoding = text.text_encoding();
            // The output keeps the first input's conventions: its line end
            // and its UTF-8 byte-order mark; and one header line.
            if (first_input) {
                writer.set_line_end(reader.line_end());
                if (reader.bom()) writer.append("\xEF\xBB\xBF");
            }
            options.header_done = options.header && !first_input;
            first_input = false;
            diagnostics.prefix = standard ? "line " : name + ":";
            const RunSummary summary = polygons ? run_polygons(reader, writer, *polygons, options, diagnostics)
                                                : run(reader, writer, *job, options, diagnostics);
            // --strict: the run ends at the first line that fails, and an
            // output file keeps its earlier contents.
            if (summary.stopped) return some_failed;
        }
        if (file) file->commit();
    } catch (const ClosedPipe &) {
        // The reader of the output has what it wanted (`| head`): stop quietly.
    } catch (const IoError &e) {
        say(std::string("orvand: ") + e.what() + "\n");
        return io_failed;
    }
    return diagnostics.count > 0 ? some_failed : ok;
}

// The user's systems: the default file where it exists, then each file of
// --systems. A bad entry stops the tool with its file and line (a usage
// error); a file that cannot be read, or is too large for the memory,
// stops it as a file the tool cannot read: false, with the message said.
bool load_user_systems(const Settings &s) {
    std::vector<std::string> files;
    if (const std::optional<std::string> home = default_systems_file(); home && ::access(home->c_str(), F_OK) == 0)
        files.push_back(*home);
    files.insert(files.end(), s.systems_files.begin(), s.systems_files.end());
    for (const std::string &f : files) {
        try {
            load_systems_file(f);
        } catch (const catalogue::SystemsFileUnreadable &e) {
            say(std::string("orvand: systems file ") + e.what() + "\n");
            return false;
        } catch (const std::bad_alloc &) {
            say("orvand: systems file " + f + ": not enough memory to read it\n");
            return false;
        } catch (const std::invalid_argument &e) {
            throw UsageError(e.what());
        }
    }
    return true;
}

int main_(int argc, char **argv) {
    // A closed pipe shows as EPIPE from write(), handled where it happens.
    std::signal(SIGPIPE, SIG_IGN);
    Command current = no_command;
    try {
        const Settings s = parse_command_line(argc, argv);
        current = s.command;
        if (s.version) return print("orvand " ORVAND_VERSION "\n");
        if (s.help) return print(help_text(s.command));
        // A vector file goes to orvand-vector, by exec: its exit status and
        // its signals are the tool's. Only the vector executable loads GDAL.
        if constexpr (!vector_executable) {
            switch (handoff_of(s)) {
                case Handoff::text: break;
                case Handoff::vector_tool: return exec_vector_tool(argv);
                case Handoff::vector_from_a_stream:
                    throw UsageError(has_input_file(s) ? "the vector path reads a file, not a pipe or a device: " +
                                                             s.positional[0]
                                                       : std::string("the vector path reads a file, not standard input"));
            }
        }
        if ((s.command == cmd_convert || s.command == cmd_list) && !load_user_systems(s)) return io_failed;
        return s.command == cmd_list ? print(listing(s)) : process(s);
    } catch (const UsageError &e) {
        const Command c = e.command != no_command ? e.command : current;
        const std::string command = c == no_command ? "" : std::string(command_name(c)) + " ";
        say(std::string("orvand: ") + e.what() + "\nTry `orvand " + command + "--help`.\n");
        return usage;
    }
}

}  // namespace
}  // namespace orvand::cli

int main(int argc, char **argv) { return orvand::cli::main_(argc, argv); }
