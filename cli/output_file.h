// An output file that can never destroy an input or leave a half-written
// file behind. Any writer of the tool uses it (the text records, the vector
// files): it knows nothing of what is written.
//
//  - A file is identified by its device and inode, so the same file reached
//    through another name, a symbolic or a hard link is still the same file.
//    An output that is one of the inputs is refused before anything is
//    created or written.
//  - A regular file (or a name that does not exist yet) is written to a
//    temporary file in the same directory, which commit() renames over the
//    target once everything is written and synced. Until then the target
//    keeps its earlier contents; a run that fails, throws or is interrupted
//    by SIGINT, SIGTERM or SIGHUP removes the temporary file and leaves the
//    target as it was. A symbolic link as target is followed: the file it
//    points to is replaced, the link stays.
//  - Anything else (a terminal, a pipe, /dev/null, /dev/full) is written in
//    place: it has no earlier contents to keep and cannot be renamed over.
//
// A writer that opens files by name itself (a GDAL driver) writes to
// temp_path(), which keeps the target's extension so that the driver is
// chosen alike. Formats that are several files (a shapefile's .shp, .shx,
// .dbf) need one OutputFile per file.
#pragma once

#include <sys/types.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvand::cli {

struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity &) const = default;
};

// The identity of the file a name leads to (symbolic links followed), or of
// an open descriptor; nothing if there is no such file.
std::optional<FileIdentity> identity_of(const std::string &path);
std::optional<FileIdentity> identity_of(int fd);

// An input as the user named it ("standard input" for descriptor 0), with
// the identity of its file.
struct InputIdentity {
    std::string name;
    FileIdentity identity;
};

// The output would overwrite an input: what() names both.
struct SameFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws SameFileError if target (a name, or standard output when empty)
// leads to one of the inputs. Standard output counts only when it is a
// regular file (`>> input`); a name counts whatever its kind.
void check_not_an_input(const std::string &target, const std::vector<InputIdentity> &inputs);

class OutputFile {
public:
    // Checks the target against the inputs (SameFileError), then creates the
    // temporary file or opens the target in place. Throws IoError (io.h) if
    // neither can be done.
    OutputFile(const std::string &target, const std::vector<InputIdentity> &inputs);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // The descriptor to write to.
    int fd() const noexcept { return fd_; }
    // The name to write to for writers that open it themselves: the
    // temporary file (it exists, empty), or the target written in place.
    const std::string &temp_path() const noexcept { return temp_.empty() ? target_ : temp_; }
    // The target as the user named it, for messages.
    const std::string &name() const noexcept { return name_; }

    // Syncs and closes the file, and renames the temporary file over the
    // target. Throws IoError, after discarding the temporary file.
    void commit();
    // Removes the temporary file; the target keeps its earlier contents.
    void discard() noexcept;

private:
    std::string name_;    // as given
    std::string target_;  // symbolic links resolved
    std::string temp_;    // empty when written in place
    int fd_ = -1;
};

}  // namespace orvand::cli
