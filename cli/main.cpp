// orvand: converts coordinates and solves geodesic problems for whole files.
// See `orvand --help` and orvand(1).

#include "catalogue.h"
#include "io.h"
#include "jobs.h"
#include "options.h"
#include "records.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace orvand::cli {
namespace {

enum Status { ok = 0, some_failed = 1, usage = 2, io_failed = 3 };

void say(const std::string &text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// A listing or help text on standard output.
int print(const std::string &text) {
    FdSink out(STDOUT_FILENO, "standard output");
    try {
        out.write(text.data(), text.size());
    } catch (const ClosedPipe &) {
    } catch (const IoError &e) {
        say(std::string("orvand: ") + e.what() + "\n");
        return 3;
    }
    return 0;
}

class StderrDiagnostics final : public Diagnostics {
public:
    void line_failed(std::uint64_t line, std::string_view message) override {
        ++count;
        say("orvand: line " + std::to_string(line) + ": " + std::string(message) + "\n");
    }
    std::uint64_t count = 0;
};

const SystemInfo &system_named(const std::string &name) {
    const SystemInfo *s = find_system(name);
    if (!s) throw UsageError("unknown system \"" + name + "\" (see `orvand list systems`)");
    return *s;
}

const char *kind_name(SystemKind k) {
    switch (k) {
        case SystemKind::geodetic: return "geodetic";
        case SystemKind::gauss_kruger: return "Gauss-Kruger";
        case SystemKind::geocentric: return "geocentric";
    }
    return "";
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string list_systems() {
    std::string t = "SYSTEM       KIND          DATUM    ELLIPSOID (ROW)    DESCRIPTION\n";
    for (const SystemInfo &s : systems()) {
        const EllipsoidInfo &e = ellipsoid_of(s);
        t += padded(s.name, 13) + padded(kind_name(s.kind), 14) + padded(s.datum, 9) +
             padded(std::string(e.name) + " (" + std::to_string(e.row) + ")", 19) + s.description + "\n";
    }
    return t;
}

std::string list_ellipsoids() {
    std::string t = "ROW  NAME                   a (m)        b (m)            1/f             PUBLISHED NAME\n";
    for (const EllipsoidInfo &e : ellipsoids()) {
        // a and b as published; 1/f to 12 digits, which shows each published
        // inverse flattening (the table keeps f).
        char a[32], b[32], inverse_f[32];
        std::snprintf(a, sizeof a, "%.3f", e.a);
        *std::to_chars(b, b + sizeof b - 1, e.b).ptr = 0;
        std::snprintf(inverse_f, sizeof inverse_f, "%.12g", 1 / e.f);
        t += padded(std::to_string(e.row), 5) + padded(e.name, 23) + padded(a, 13) + padded(b, 17) +
             padded(inverse_f, 16) + e.description + "\n";
    }
    return t;
}

// "3 m", "0.17 m"; "not stated" for a set without an EPSG accuracy.
std::string accuracy_text(double metres) {
    if (std::isnan(metres) || std::isinf(metres)) return "not stated";
    char text[32];
    std::snprintf(text, sizeof text, "%.3g m", metres);
    return text;
}

const char *method_text(Method m) {
    return m == Method::rigorous
               ? "Method: rigorous: geodetic to geocentric, the seven-parameter similarity of each set (EPSG\n"
                 "methods 1032/1033, as the set's rotation convention says), geocentric to geodetic in closed\n"
                 "form; a reversed set is applied by its exact inverse.\n"
               : "Method: differential: the formulas of GOST R 51794 on geodetic coordinates; a reversed set\n"
                 "has its seven parameters negated.\n";
}

std::string sets_text(const std::string &edition) {
    if (edition.empty()) return "Sets: every set; paths from the most recent sources first, then the fewest steps.\n";
    const EditionInfo *e = find_edition(edition);
    return "Sets: " + edition + " (" + e->description + ") first, then as without --set.\n";
}

std::string list_paths(const SystemInfo &from, const SystemInfo &to, const Settings &s) {
    std::string t;
    const std::vector<Path> all = paths(from, to, s.edition);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Path &p = all[i];
        t += "path " + std::to_string(i) + (i == 0 ? " (the one convert takes)" : "") + ": ";
        if (p.steps.empty()) {
            t += std::string(from.name) + " and " + to.name + " share the datum " + from.datum +
                 ": no datum transformation\n";
            continue;
        }
        t += p.steps.front().from_datum;
        for (const PathStep &step : p.steps) t += std::string(" -> ") + step.to_datum;
        t += "  (" + std::to_string(p.steps.size()) + (p.steps.size() == 1 ? " step" : " steps") + ", oldest source " +
             std::to_string(p.year()) + ", accuracy " + accuracy_text(p.accuracy()) + ")\n";
        for (const PathStep &step : p.steps) {
            const ParameterSet &set = *step.set;
            t += "  " + std::string(step.from_datum) + " -> " + step.to_datum + ": " + set.reference;
            if (set.epsg != 0) t += ", EPSG " + std::to_string(set.epsg);
            t += ", accuracy " + accuracy_text(set.accuracy) + " [" + set.edition + "]";
            t += step.reverse ? ", reversed\n" : "\n";
        }
    }
    return t + method_text(s.datum_method) + sets_text(s.edition);
}

std::string list_sets() {
    std::string t =
        "FROM     TO        dX (m)    dY (m)    dZ (m)    rX (\")    rY (\")    rZ (\")    dS (ppm)  CONVENTION  "
        "EPSG   ACCURACY    SET       SOURCE\n";
    for (const ParameterSet &set : parameter_sets()) {
        const Helmert &h = set.params;
        std::string values;
        for (const real v : {h.dx, h.dy, h.dz, h.wx, h.wy, h.wz, h.m * 1e6}) {
            char text[32];
            std::snprintf(text, sizeof text, "%.6g", static_cast<double>(v));
            values += padded(text, 10);
        }
        t += padded(set.source_datum, 9) + padded(set.target_datum, 10) + values +
             padded(set.convention == Convention::coordinate_frame ? "frame" : "position", 12) +
             padded(set.epsg != 0 ? std::to_string(set.epsg) : "-", 7) + padded(accuracy_text(set.accuracy), 12) +
             padded(set.edition, 10) + set.reference + "\n";
    }
    t += "\nRotations in seconds of arc; convention: the rotations turn the coordinate frame (EPSG 1032, 9607)\n"
         "or the position vector (EPSG 1033, 9606). A set is used forward or reversed. --set picks by SET:\n";
    for (const EditionInfo &e : editions()) t += "  " + padded(e.name, 10) + e.description + "\n";
    return t;
}

int list(const Settings &s) {
    std::string t;
    if (!s.from.empty()) {
        t = list_paths(system_named(s.from), system_named(s.to), s);
    } else if (s.positional.empty()) {
        t = list_systems() + "\n" + list_ellipsoids() + "\n" + list_sets();
    } else if (s.positional[0] == "systems") {
        t = list_systems();
    } else {
        t = s.positional[0] == "sets" ? list_sets() : list_ellipsoids();
    }
    return print(t);
}

int process(const Settings &s) {
    std::unique_ptr<Conversion> conversion;
    std::unique_ptr<Job> job;
    std::unique_ptr<PolygonJob> polygons;
    switch (s.command) {
        case cmd_convert: {
            ConversionOptions options;
            options.zone = s.zone;
            options.method = s.datum_method;
            options.edition = s.edition;
            options.path = s.path;
            try {
                conversion = std::make_unique<Conversion>(system_named(s.from), system_named(s.to), options);
            } catch (const std::invalid_argument &e) {
                throw UsageError(e.what());
            }
            if (s.verbose)
                say("orvand: " + std::string(conversion->from().name) + " to " + conversion->to().name + ", " +
                    (s.datum_method == Method::rigorous ? "rigorous" : "differential") + ", path " +
                    std::to_string(s.path) + ": " + conversion->path().describe() + "\n");
            job = std::make_unique<ConvertJob>(*conversion);
            break;
        }
        case cmd_inverse: job = std::make_unique<InverseJob>(s.geodesic_method, s.ellipsoid_row); break;
        case cmd_direct: job = std::make_unique<DirectJob>(s.geodesic_method, s.ellipsoid_row); break;
        case cmd_distance: job = std::make_unique<DistanceJob>(s.distance_method, s.ellipsoid_row); break;
        case cmd_line: job = std::make_unique<LineJob>(s.ellipsoid_row, s.waypoint_count, s.waypoint_step); break;
        case cmd_area: polygons = std::make_unique<AreaJob>(s.ellipsoid_row); break;
        default: return usage;
    }

    int in_fd = STDIN_FILENO;
    std::string in_name = "standard input";
    if (!s.positional.empty() && s.positional[0] != "-") {
        in_name = s.positional[0];
        in_fd = ::open(in_name.c_str(), O_RDONLY | O_CLOEXEC);
        if (in_fd < 0) {
            say("orvand: cannot open " + in_name + ": " + std::strerror(errno) + "\n");
            return io_failed;
        }
    }
    int out_fd = STDOUT_FILENO;
    std::string out_name = "standard output";
    if (!s.output.empty()) {
        out_name = s.output;
        out_fd = ::open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (out_fd < 0) {
            say("orvand: cannot open " + out_name + ": " + std::strerror(errno) + "\n");
            return io_failed;
        }
    }

    FdSource source(in_fd, in_name);
    FdSink sink(out_fd, out_name);
    LineReader reader(source);
    Writer writer(sink);
    StderrDiagnostics diagnostics;
    try {
        if (polygons)
            run_polygons(reader, writer, *polygons, s.run, diagnostics);
        else
            run(reader, writer, *job, s.run, diagnostics);
        if (out_fd != STDOUT_FILENO && ::close(out_fd) != 0)
            throw IoError("cannot write " + out_name + ": " + std::strerror(errno));
    } catch (const ClosedPipe &) {
        // The reader of the output has what it wanted (`| head`): stop quietly.
    } catch (const IoError &e) {
        say(std::string("orvand: ") + e.what() + "\n");
        return io_failed;
    }
    return diagnostics.count > 0 ? some_failed : ok;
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
        return s.command == cmd_list ? list(s) : process(s);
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
