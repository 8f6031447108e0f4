#include "cli/vector_staging.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace orvand::cli {

StagingDirectory::StagingDirectory(const std::string &final_path) {
    const std::size_t slash = final_path.find_last_of('/');
    parent_ = slash == std::string::npos ? "." : final_path.substr(0, slash == 0 ? 1 : slash);
    name_ = slash == std::string::npos ? final_path : final_path.substr(slash + 1);
    std::string pattern = parent_ + "/.orvand-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory in " + parent_ + ": " + std::strerror(errno));
    dir_ = pattern;
}

StagingDirectory::~StagingDirectory() { remove(); }

void StagingDirectory::commit() {
    for (const std::string &entry : entries())
        if (std::rename((dir_ + "/" + entry).c_str(), (parent_ + "/" + entry).c_str()) != 0)
            throw std::runtime_error("cannot rename " + dir_ + "/" + entry + " to " + parent_ + "/" + entry + ": " +
                                     std::strerror(errno));
    remove();
}

std::vector<std::string> StagingDirectory::entries() const {
    std::vector<std::string> names;
    if (DIR *d = ::opendir(dir_.c_str())) {
        while (const dirent *e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

void StagingDirectory::remove() noexcept {
    if (dir_.empty()) return;
    // A dataset may be a directory of files (a Shapefile dataset of
    // several layers): one level down is all GDAL makes.
    for (const std::string &entry : entries()) {
        const std::string p = dir_ + "/" + entry;
        if (::unlink(p.c_str()) != 0) {
            if (DIR *d = ::opendir(p.c_str())) {
                while (const dirent *e = ::readdir(d))
                    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                        ::unlink((p + "/" + e->d_name).c_str());
                ::closedir(d);
            }
            ::rmdir(p.c_str());
        }
    }
    ::rmdir(dir_.c_str());
    dir_.clear();
}

volatile std::sig_atomic_t interrupted_by = 0;

namespace {

extern "C" void note_signal(int signal) { interrupted_by = signal; }

}  // namespace

SignalScope::SignalScope() {
    struct sigaction a {};
    a.sa_handler = note_signal;
    sigemptyset(&a.sa_mask);
    for (std::size_t i = 0; i < std::size(signals_); ++i) {
        ::sigaction(signals_[i], &a, &previous_[i]);
        // A signal ignored by whoever started the tool (SIGINT for a
        // background job) stays ignored.
        if (previous_[i].sa_handler == SIG_IGN) ::sigaction(signals_[i], &previous_[i], nullptr);
    }
}

SignalScope::~SignalScope() {
    for (std::size_t i = 0; i < std::size(signals_); ++i) ::sigaction(signals_[i], &previous_[i], nullptr);
}

}  // namespace orvand::cli
