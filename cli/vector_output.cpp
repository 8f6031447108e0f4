#include "cli/vector_output.h"

#include "cli/io.h"
#include "cli/vector.h"
#include "cli/vector_input.h"
#include "cli/vector_messages.h"
#include "cli/vector_srs.h"
#include "cli/vector_transform.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace orvand::cli {

using catalogue::SystemInfo;

namespace {

// Every file a dataset consists of.
std::vector<std::string> file_list(GDALDataset &d) {
    std::vector<std::string> files;
    if (char **list = d.GetFileList()) {
        for (char **f = list; *f; ++f)
            if (**f) files.emplace_back(*f);
        CSLDestroy(list);
    }
    return files;
}

// A staged file's whole contents replaced.
void replace_file(const std::string &path, const std::string &text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();
    if (!f) throw Failure{io_failed, "cannot write " + path + ": " + std::strerror(errno)};
}

// The staging directory of an output, once every file it may write (its
// sidecars included) is known to be none of the input's: a driver writes
// roads.shp for roads.SHP, and roads.dbf as a Shapefile is roads.shp, .shx
// and .dbf.
StagingDirectory staging_for(const Settings &s, const OutputFormat &format, GDALDataset &in, const std::string &file) {
    std::vector<std::string> input_files = file_list(in);
    if (input_files.empty()) input_files.push_back(file);
    OutputFamily family = output_family(s.output, format.driver->GetDescription());
    check_spares_inputs(family, s.output, input_files);
    return StagingDirectory(s.output, std::move(family), std::move(input_files));
}

}  // namespace

Dataset open_input(const std::string &file) {
    gdal_messages.reset();
    Dataset in(GDALDataset::Open(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!in) throw Failure{io_failed, "cannot read " + file + " as a vector file: " + gdal_messages.failure};
    check_parts(*in, file);
    return in;
}

std::string fid_text(GIntBig fid) { return fid == OGRNullFID ? "without FID" : "FID " + std::to_string(fid); }

std::unique_ptr<OGRFeature> next_feature(const std::string &file, OGRLayer &in, Counts &counts) {
    if (interrupted_by) throw Interrupted{interrupted_by};
    gdal_messages.reset();
    std::unique_ptr<OGRFeature> feature(in.GetNextFeature());
    if (gdal_messages.failed)
        throw Failure{io_failed, "cannot read " + quoted_layer(file, in) + " after " + std::to_string(counts.features) +
                                     " features: " + gdal_messages.failure};
    if (feature) ++counts.features;
    return feature;
}

bool feature_failed(const Settings &s, const std::string &file, OGRLayer &in, const OGRFeature &feature,
                    const std::string &what, Counts &counts) {
    ++counts.failed;
    say("orvand: " + quoted_layer(file, in) + ", feature " + fid_text(feature.GetFID()) + ": " + what + "\n");
    counts.stopped = s.run.strict;
    return counts.stopped;
}

int run_vector_command(const Settings &s, const char *command, int (*body)(const Settings &)) {
    register_drivers();
    HandlerScope handler;
    int status = io_failed;
    int signal = 0;
    try {
        if (s.positional.empty() || s.positional[0] == "-")
            throw Failure{usage, "a vector file is read by its name, not from standard input"};
        if (s.positional.size() > 1)
            throw Failure{usage, "a vector file is read alone, one input at a time, not " +
                                     std::to_string(s.positional.size()) + " inputs"};
        SignalScope signals;
        status = body(s);
    } catch (const Interrupted &i) {
        signal = i.signal;  // the staging directory is gone by now
    } catch (const Failure &f) {
        say("orvand: " + f.message + "\n");
        if (f.status == usage) say(std::string("Try `orvand ") + command + " --help`.\n");
        return f.status;
    } catch (const std::runtime_error &e) {
        say(std::string("orvand: ") + e.what() + "\n");
        return io_failed;
    }
    if (signal != 0) {
        say("orvand: interrupted; " + (s.output.empty() ? std::string("the output") : s.output) + " not written\n");
        std::raise(signal);  // the default action again: ends the tool as the signal would have
    }
    return status;
}

VectorOutput::VectorOutput(const Settings &s, const OutputFormat &format, GDALDataset &in, const std::string &file)
    : s_(s), format_(format), in_(in), file_(file), staging_(staging_for(s, format, in, file)) {
    char **options = nullptr;
    if (format.known && format.known->dataset_option) options = CSLAddString(options, format.known->dataset_option);
    gdal_messages.reset();
    out_.reset(format.driver->Create(staging_.path().c_str(), 0, 0, 0, GDT_Unknown, options));
    CSLDestroy(options);
    if (!out_) throw Failure{io_failed, "cannot create " + s.output + ": " + gdal_messages.failure};
    // One transaction for the whole file where the format has them (a
    // GeoPackage commits once instead of per feature).
    transaction_ = out_->TestCapability(ODsCTransactions) && out_->StartTransaction() == OGRERR_NONE;
}

OutputLayer VectorOutput::create_layer(OGRLayer &in, OGRSpatialReference *srs, bool with_z, ConversionTransform *bounds,
                                       const SystemInfo &bounds_system) {
    OGRFeatureDefn &in_defn = *in.GetLayerDefn();
    const int geometry_fields = in_defn.GetGeomFieldCount();
    const bool shapefile = EQUAL(in_.GetDriver()->GetDescription(), "ESRI Shapefile");
    auto output_type = [&](OGRwkbGeometryType t) {
        const OGRwkbGeometryType flat = wkbFlatten(t);
        if (shapefile && (flat == wkbLineString || flat == wkbPolygon)) t = wkbUnknown;
        return with_z ? OGR_GT_SetZ(t) : t;
    };
    char **options = nullptr;
    if (format_.known && format_.known->layer_option) options = CSLAddString(options, format_.known->layer_option);
    // The text keeps the input's charset (or takes --encoding's) where the
    // format has one.
    const std::string input_charset = layer_charset(in_, in);
    const std::string charset = output_charset(s_, format_, input_charset);
    if (const std::string option = charset_option(format_, charset); !option.empty())
        options = CSLAddString(options, option.c_str());
    if (bounds && geometry_fields > 0 && EQUAL(format_.driver->GetDescription(), "MapInfo File") &&
        !(format_.known && format_.known->dataset_option)) {
        const std::string b = tab_bounds(in, *bounds, bounds_system);
        if (!b.empty()) options = CSLAddString(options, ("BOUNDS=" + b).c_str());
    }
    const std::vector<std::string> files_before = file_list(*out_);
    gdal_messages.reset();
    OGRLayer *layer =
        out_->CreateLayer(in.GetName(), geometry_fields > 0 ? srs : nullptr,
                          geometry_fields > 0 ? output_type(in_defn.GetGeomFieldDefn(0)->GetType()) : wkbNone, options);
    CSLDestroy(options);
    if (!layer)
        throw Failure{io_failed, "cannot create the layer \"" + std::string(in.GetName()) + "\" in " + s_.output +
                                     ": " + gdal_messages.failure};
    // A Shapefile's .prj, written by the driver in ESRI's dialect beside the
    // layer's .shp, in GDAL's where that would lose the datum's tie.
    if (srs && geometry_fields > 0 && EQUAL(format_.driver->GetDescription(), "ESRI Shapefile"))
        if (const std::string wkt = prj_with_tie(*srs); !wkt.empty())
            for (const std::string &f : file_list(*out_))
                if (EQUAL(CPLGetExtension(f.c_str()), "shp") &&
                    std::find(files_before.begin(), files_before.end(), f) == files_before.end())
                    replace_file(CPLResetExtension(f.c_str(), "prj"), wkt + "\n");
    for (int g = 1; g < geometry_fields; ++g) {
        OGRGeomFieldDefn field(in_defn.GetGeomFieldDefn(g));
        field.SetType(output_type(field.GetType()));
        field.SetSpatialRef(srs);
        gdal_messages.reset();
        if (layer->CreateGeomField(&field) != OGRERR_NONE)
            throw Failure{io_failed, "cannot create the geometry field \"" + std::string(field.GetNameRef()) +
                                         "\" in " + s_.output + ": " + gdal_messages.failure};
    }
    return {layer, copy_fields(file_, in, *layer, format_), TextCharsetCheck(format_, charset, !input_charset.empty())};
}

std::string VectorOutput::write(OGRLayer &layer, OGRFeature &feature) {
    gdal_messages.reset();
    errno = 0;
    if (layer.CreateFeature(&feature) == OGRERR_NONE) return {};
    const int error = errno;
    const bool disk = error == ENOSPC || error == EFBIG || error == EDQUOT || error == EIO;
    if (disk || gdal_messages.failure.empty())
        throw Failure{io_failed, "cannot write " + s_.output + ": " +
                                     (disk ? std::string(std::strerror(error))
                                           : "GDAL's " + std::string(format_.driver->GetDescription()) +
                                                 " driver failed to write a feature without saying why") +
                                     ": nothing was written"};
    return "it cannot be written in " + std::string(format_.driver->GetDescription()) + ": " + gdal_messages.failure;
}

void VectorOutput::layer_written(std::uint64_t features) {
    const int count = out_->GetLayerCount();
    if (count > static_cast<int>(written_.size())) written_.push_back({out_->GetLayer(count - 1)->GetName(), features});
}

void VectorOutput::publish() {
    if (interrupted_by) throw Interrupted{interrupted_by};
    gdal_messages.reset();
    if (transaction_ && out_->CommitTransaction() != OGRERR_NONE)
        throw Failure{io_failed, "cannot write " + s_.output + ": " + gdal_messages.failure};
    // Each layer flushed, then the dataset closed: a failure a driver
    // reports on the way is a failed write.
    gdal_messages.reset();
    for (OGRLayer *layer : out_->GetLayers()) {
        const OGRErr e = layer->SyncToDisk();
        if ((e != OGRERR_NONE && e != OGRERR_UNSUPPORTED_OPERATION) || gdal_messages.failed)
            throw Failure{io_failed, "cannot write " + s_.output + ": " +
                                         (gdal_messages.failure.empty() ? "GDAL's driver failed to flush the layer \"" +
                                                                              std::string(layer->GetName()) + "\""
                                                                        : gdal_messages.failure)};
    }
    gdal_messages.reset();
    out_.reset();  // closing writes what the driver still holds
    if (gdal_messages.failed) throw Failure{io_failed, "cannot write " + s_.output + ": " + gdal_messages.failure};
    // Closing and committing a large file takes time: a signal that came
    // meanwhile ends the run before anything is moved.
    if (interrupted_by) throw Interrupted{interrupted_by};
    // Drivers let short writes pass (a full disk, a file size limit): what
    // was staged is checked on the disk and read back before it replaces
    // anything.
    staging_.check_staged();
    staging_.check_read_back(format_.driver->GetDescription(), written_);
    staging_.commit();
}

}  // namespace orvand::cli
