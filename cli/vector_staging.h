// How a vector file is written whole or not at all: made in a staging
// directory and moved into place when complete, and a signal that ends the
// tool meanwhile noted so that the staging directory is removed first.
#pragma once

#include <csignal>
#include <string>
#include <vector>

namespace orvand::cli {

// The output is made in a fresh directory beside its final name and moved
// into place when complete: a file of several parts (a Shapefile's .shp,
// .shx, .dbf, .prj, .cpg) appears whole or not at all, and a failed run
// leaves nothing behind.
class StagingDirectory {
public:
    explicit StagingDirectory(const std::string &final_path);
    ~StagingDirectory();
    StagingDirectory(const StagingDirectory &) = delete;
    StagingDirectory &operator=(const StagingDirectory &) = delete;

    std::string path() const { return dir_ + "/" + name_; }

    // Moves every file made into the parent directory, replacing files of
    // the same names.
    void commit();

private:
    std::vector<std::string> entries() const;
    void remove() noexcept;

    std::string parent_, name_, dir_;
};

// SIGINT, SIGTERM or SIGHUP while a file is converted: noted here, and the
// conversion stops at the next feature, so that the staging directory is
// removed before the tool ends by the same signal.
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
