// What the vector path tells its user: the failures that end a run, with
// the exit status, and GDAL's own messages, passed on or kept for the
// message of the step that failed.
#pragma once

#include "cli/io.h"

#include <string>

class OGRLayer;

namespace orvand::cli {

// A step that cannot go on: the run ends with this status and message.
struct Failure {
    int status;
    std::string message;
};

// GDAL's messages: warnings go to standard error as they come (a value a
// format cannot hold, say); failures are kept for the message of the step
// that failed. A failure while a feature is read marks the file corrupt.
struct GdalMessages {
    std::string failure;
    bool failed = false;
    bool quiet = false;  // while the tool itself reports the outcome

    void reset() {
        failure.clear();
        failed = false;
    }
};

extern GdalMessages gdal_messages;

// GDAL's messages to the handler above while the tool works, OGR's debug
// messages included (for the corrupt Shapefile record; the others are
// dropped).
struct HandlerScope {
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;

private:
    bool set_debug_;
};

// GDAL's messages dropped, warnings and failures alike, while it lives:
// the tool itself says what came of the step.
struct Quiet {
    Quiet() { gdal_messages.quiet = true; }
    ~Quiet() { gdal_messages.quiet = false; }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;
};

// A layer as messages name it: its file and its name.
std::string quoted_layer(const std::string &file, OGRLayer &layer);

}  // namespace orvand::cli
