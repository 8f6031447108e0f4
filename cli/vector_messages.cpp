#include "cli/vector_messages.h"

#include "cli/io.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <ogrsf_frmts.h>

#include <cstring>
#include <string>

namespace orvand::cli {

GdalMessages gdal_messages;

namespace {

void CPL_STDCALL on_gdal_message(CPLErr level, CPLErrorNum, const char *text) {
    if (gdal_messages.quiet) return;
    // A Shapefile record whose shape type is none of the format's is read
    // as a feature without geometry, and GDAL says so only in a debug
    // message: that record is corrupt, and converting it would lose its
    // shape without a word. (A record of the null shape type says nothing.)
    if (level == CE_Debug && std::strstr(text, "Unsupported shape type")) {
        if (!gdal_messages.failure.empty()) gdal_messages.failure += "; ";
        gdal_messages.failure += "a record of no shape type the format has";
        gdal_messages.failed = true;
        return;
    }
    if (level == CE_Warning) {
        say(std::string("orvand: GDAL: ") + text + "\n");
        return;
    }
    if (level >= CE_Failure) {
        if (!gdal_messages.failure.empty()) gdal_messages.failure += "; ";
        gdal_messages.failure += text;
        gdal_messages.failed = true;
    }
}

}  // namespace

HandlerScope::HandlerScope() {
    CPLPushErrorHandler(on_gdal_message);
    // Unless the user's CPL_DEBUG already lets them through.
    const char *debug = CPLGetConfigOption("CPL_DEBUG", nullptr);
    set_debug_ = !debug || !(EQUAL(debug, "ON") || std::strstr(debug, "OGR"));
    if (set_debug_) CPLSetThreadLocalConfigOption("CPL_DEBUG", "OGR");
}

HandlerScope::~HandlerScope() {
    if (set_debug_) CPLSetThreadLocalConfigOption("CPL_DEBUG", nullptr);
    CPLPopErrorHandler();
}

std::string quoted_layer(const std::string &file, OGRLayer &layer) {
    return file + ", layer \"" + layer.GetName() + "\"";
}

}  // namespace orvand::cli
