/*
 * Writes a command's output so that the target is untouched until the run succeeds. For a new or
 * regular target, OutputFile writes to a hidden temporary file beside it, and commit() syncs,
 * closes and renames that file over the target; discard(), which the destructor also calls, closes
 * and unlinks it instead. A target that exists but is not a regular file is truncated and written
 * in place, with no temporary. Before anything is opened, check_not_an_input refuses a target that
 * has the same device and inode as an input. Temporary names are kept in fixed slots, so that a
 * signal handler can remove them.
 */
#include "cli/output_file.h"

#include "cli/io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace orvand::cli {
namespace {

std::string error_text(int e) { return std::strerror(e); }

// The temporary files of the OutputFiles alive, for the signal handler: a
// run interrupted by SIGINT, SIGTERM or SIGHUP removes them and then dies of
// the signal as it would have. The handler only reads slots whose flag is
// set, and unlink() is async-signal-safe.
constexpr int slot_count = 8;
char temp_names[slot_count][PATH_MAX];
volatile std::sig_atomic_t slot_used[slot_count];

extern "C" void remove_temporaries(int signal_number) {
    for (int i = 0; i < slot_count; ++i)
        if (slot_used[i]) ::unlink(temp_names[i]);
    // Restoring the default action and raising the signal again ends the process by that signal,
    // so its parent sees the signal and not an exit status.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

int take_slot(const std::string &path) {
    // The static initialiser installs the handlers once, when the first temporary is made.
    static const bool installed = [] {
        for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction action {};
            action.sa_handler = remove_temporaries;
            sigemptyset(&action.sa_mask);
            for (const int blocked : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, blocked);
            // A signal the caller chose to ignore (nohup) stays ignored.
            struct sigaction old {};
            sigaction(s, nullptr, &old);
            if (old.sa_handler != SIG_IGN) sigaction(s, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
    // A name too long for a slot gets none; the constructor ignores the -1, so only discard()
    // removes that file.
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < slot_count; ++i) {
        if (slot_used[i]) continue;
        std::memcpy(temp_names[i], path.c_str(), path.size() + 1);
        // The flag is set only after the whole name is copied, so the handler never unlinks a
        // half-written name.
        slot_used[i] = 1;
        return i;
    }
    return -1;  // more than slot_count at once: still removed on failure, not on a signal
}

void free_slot(const std::string &path) {
    for (int i = 0; i < slot_count; ++i)
        if (slot_used[i] && path == temp_names[i]) slot_used[i] = 0;
}

mode_t default_mode() {
    // The umask can only be read by setting it, so it is put back at once; umask 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::optional<FileIdentity> identity_of(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

std::optional<FileIdentity> identity_of(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

// An empty target means standard output, which is checked only when it is a regular file. A target
// that does not exist yet cannot be an input.
void check_not_an_input(const std::string &target, const std::vector<InputIdentity> &inputs) {
    struct stat st {};
    if (target.empty()) {
        if (::fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return;
    } else if (::stat(target.c_str(), &st) != 0) {
        return;
    }
    const FileIdentity id{st.st_dev, st.st_ino};
    for (const InputIdentity &in : inputs) {
        if (in.identity != id) continue;
        if (target.empty())
            throw SameFileError("standard output is the input " + in.name + " (the same file): nothing was written");
        throw SameFileError("the output " + target + " is the input " + in.name +
                            " (the same file): nothing was written");
    }
}

OutputFile::OutputFile(const std::string &target, const std::vector<InputIdentity> &inputs)
    : name_(target), target_(target) {
    check_not_an_input(target, inputs);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // temp_ stays empty here, so commit() only closes the descriptor.
    if (exists && !S_ISREG(st.st_mode)) {
        fd_ = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) throw IoError("cannot open " + name_ + ": " + error_text(errno));
        return;
    }
    // A symbolic link is followed to the file it names, which is replaced.
    struct stat link {};
    if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char *real = ::realpath(target.c_str(), nullptr)) {
            target_ = real;
            std::free(real);
        }
    }
    const std::size_t slash = target_.rfind('/');
    // "a/b.tar.gz" gives dir "a", base "b.tar.gz" and ext ".gz", so the pattern is
    // "a/.b.tar.XXXXXX.gz". "/x" gives dir "/".
    const std::string dir = slash == std::string::npos ? "." : target_.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    // A leading dot, as in ".cfg", is part of the name and not an extension.
    const std::string ext = dot == std::string::npos || dot == 0 ? "" : base.substr(dot);
    std::string pattern = dir + "/." + base.substr(0, base.size() - ext.size()) + ".XXXXXX" + ext;
    fd_ = ::mkostemps(pattern.data(), static_cast<int>(ext.size()), O_CLOEXEC);
    if (fd_ < 0)
        throw IoError("cannot write " + name_ + ": cannot create a temporary file in " + dir + ": " +
                      error_text(errno));
    temp_ = pattern;
    take_slot(temp_);
    // The new file gets the old one's permissions, or those a new file gets.
    ::fchmod(fd_, exists ? (st.st_mode & 07777) : default_mode());
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::commit() {
    if (fd_ < 0) return;
    const int fd = fd_;
    // Clearing fd_ first means discard() after a failure does not close the descriptor twice, and
    // a second commit() does nothing.
    fd_ = -1;
    if (temp_.empty()) {
        if (::close(fd) != 0) throw IoError("cannot write " + name_ + ": " + error_text(errno));
        return;
    }
    int e = 0;
    if (::fsync(fd) != 0) e = errno;
    if (::close(fd) != 0 && e == 0) e = errno;
    // The rename happens only after the data is synced and closed. Because the temporary is in the
    // same directory, the rename replaces the target in one step.
    if (e == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) e = errno;
    if (e != 0) {
        discard();
        throw IoError("cannot write " + name_ + ": " + error_text(e));
    }
    // After the rename, temp_ names the target, so it is cleared to keep the destructor's
    // discard() from unlinking the output.
    free_slot(temp_);
    temp_.clear();
}

void OutputFile::discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (temp_.empty()) return;
    ::unlink(temp_.c_str());
    free_slot(temp_);
    temp_.clear();
}

}  // namespace orvand::cli
