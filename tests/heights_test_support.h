// Helpers of the heights suites: a scratch directory, ISG texts made from a
// function of the nodes, and the programs of the references on PATH.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace orvand_test {

// A fresh directory under the test's temporary directory.
inline std::filesystem::path scratch_directory(const std::string &name) {
    const char *tmp = std::getenv("TMPDIR");
    std::filesystem::path dir = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                                ("orvand_" + name + "_" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The path of a program found on PATH, or "".
inline std::string program_on_path(const std::string &name) {
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "";
}

// A node-registered grid for an ISG text: nodes at lat_min + i * dlat,
// lon_min + j * dlon, the value of each node given by f(lat, lon).
struct IsgGrid {
    double lat_min, lon_min, dlat, dlon;
    int rows, cols;
    std::function<double(double, double)> f;
    double nodata = -9999;

    double lat_max() const { return lat_min + (rows - 1) * dlat; }
    double lon_max() const { return lon_min + (cols - 1) * dlon; }

    std::string header() const {
        std::ostringstream out;
        out.precision(17);
        out << "begin_of_head ================================================\n"
            << "model name     : orvand test grid\n"
            << "data type      : quasi-geoid\n"
            << "data units     : meters\n"
            << "data format    : grid\n"
            << "data ordering  : N-to-S, W-to-E\n"
            << "coord type     : geodetic\n"
            << "coord units    : deg\n"
            << "lat min        = " << lat_min << "\n"
            << "lat max        = " << lat_max() << "\n"
            << "lon min        = " << lon_min << "\n"
            << "lon max        = " << lon_max() << "\n"
            << "delta lat      = " << dlat << "\n"
            << "delta lon      = " << dlon << "\n"
            << "nrows          = " << rows << "\n"
            << "ncols          = " << cols << "\n"
            << "nodata         = " << nodata << "\n"
            << "ISG format     = 2.0\n"
            << "end_of_head ==================================================\n";
        return out.str();
    }

    // The rows, north to south, one line each.
    std::string body() const {
        std::ostringstream out;
        out.precision(17);
        for (int i = rows - 1; i >= 0; --i) {
            for (int j = 0; j < cols; ++j) out << (j ? " " : "") << f(lat_min + i * dlat, lon_min + j * dlon);
            out << "\n";
        }
        return out.str();
    }

    std::string text() const { return "Free text before the header.\n" + header() + body(); }
};

inline void write_file(const std::filesystem::path &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

}  // namespace orvand_test
