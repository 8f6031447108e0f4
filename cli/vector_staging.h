// How a vector file is written whole or not at all: made in a staging
// directory, checked, and moved into place when complete; the files of an
// input never among the files it may write; and a signal that ends the tool
// meanwhile noted so that the staging directory is removed first.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

namespace orvand::cli {

// The files an output of a format may consist of, in its directory: its
// final name and the sidecars the format keeps beside it (a Shapefile's
// .shp, .shx, .dbf, .prj, .cpg and the indexes .qix, .sbn, .sbx that other
// programs add; MapInfo's .tab, .map, .dat, .id, .ind; a GeoPackage's
// -wal and -journal). A format of no known sidecars is its final name
// alone.
struct OutputFamily {
    std::string parent;              // the directory, "." for a bare name
    std::string name;                // the final name, as given
    std::vector<std::string> names;  // name first, then the sidecars, spelled in the case of name's extension
    bool sidecars = false;           // false: a dataset that is a directory, or a format without sidecars

    // Whether a file name (no directory) is one of names, case aside: a
    // driver may spell an extension its own way (GDAL writes x.shp for
    // x.SHP).
    bool holds(const std::string &file) const;
    std::string path(const std::string &file) const { return parent + "/" + file; }
};

OutputFamily output_family(const std::string &final_path, const std::string &driver);

// Refuses (a usage failure) an output any of whose files would be one of
// the input's files: the same file by device and inode (through links), or
// the same name in the same directory but for the case of its letters,
// which the driver may write either way and a file system may not tell
// apart. `input_files` is every file of the input dataset.
void check_spares_inputs(const OutputFamily &family, const std::string &output,
                         const std::vector<std::string> &input_files);

// What the run wrote in one layer, for the check of the staged file.
struct WrittenLayer {
    std::string name;  // the output layer's own name
    std::uint64_t features;
};

// The output is made in a fresh directory beside its final name. Before
// anything is moved, the staged files are checked: every entry is a file
// of the output's family (a driver that made another file, one layer per
// file, fails the run and names it), every file reaches the disk (fsync on
// a descriptor of our own, since drivers ignore failed writes), and the
// dataset read back by GDAL holds every feature written. Then the files are
// moved into place with the signals held, so that the output is whole or
// absent, and the sidecars of an older output that this one has not (an old
// .prj, a .qix index of other data) are removed with it. A failed run
// leaves nothing behind and an older output as it was.
class StagingDirectory {
public:
    StagingDirectory(const std::string &final_path, OutputFamily family, std::vector<std::string> input_files);
    ~StagingDirectory();
    StagingDirectory(const StagingDirectory &) = delete;
    StagingDirectory &operator=(const StagingDirectory &) = delete;

    std::string path() const { return dir_ + "/" + family_.name; }

    // Every staged entry belongs to the output and reached the disk;
    // throws Failure (io_failed) naming what does not.
    void check_staged() const;

    // GDAL reads the staged dataset back with the driver that wrote it and
    // finds every feature written; throws Failure (io_failed) otherwise. A
    // format that may write one feature as several (DXF) must hold at
    // least as many. A driver that cannot read is not asked.
    void check_read_back(const std::string &driver, const std::vector<WrittenLayer> &layers) const;

    // The staged files into place, the final name last, and the stale
    // sidecars removed. Throws Interrupted if a signal came before the
    // signals were held.
    void commit();

private:
    std::vector<std::string> entries() const;
    void remove() noexcept;

    std::string output_;  // as the user named it, for messages
    OutputFamily family_;
    std::vector<std::string> input_files_;
    std::string dir_;
};

// SIGINT, SIGTERM or SIGHUP while a file is converted: noted here, and the
// conversion stops at the next feature, after closing the output and before
// its files are moved, so that the staging directory is removed before the
// tool ends by the same signal.
extern volatile std::sig_atomic_t interrupted_by;

// Thrown at the next feature once one of them came.
struct Interrupted {
    int signal;
};

// Those signals noted while it lives; the handlers before it come back after.
class SignalScope {
public:
    SignalScope();
    ~SignalScope();
    SignalScope(const SignalScope &) = delete;
    SignalScope &operator=(const SignalScope &) = delete;

private:
    static constexpr int signals_[3] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[3];
};

}  // namespace orvand::cli
