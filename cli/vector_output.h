// What the commands that write vector files share: the input opened and its
// parts checked, the run of a command over one vector file (its messages,
// its signals), an output layer made from an input layer, and the output
// dataset staged, checked and published whole.
#pragma once

#include "catalogue/model.h"
#include "cli/options.h"
#include "cli/vector_fields.h"
#include "cli/vector_formats.h"
#include "cli/vector_staging.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OGRSpatialReference;

namespace orvand::cli {

class ConversionTransform;

struct DatasetCloser {
    void operator()(GDALDataset *d) const noexcept { GDALClose(GDALDataset::ToHandle(d)); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

// The input, read-only, with the parts a format needs checked (a
// Shapefile's record counts, a TAB's .map): throws Failure (io_failed)
// naming what is wrong.
Dataset open_input(const std::string &file);

// A feature as messages name it.
std::string fid_text(GIntBig fid);

struct Counts {
    std::uint64_t features = 0, failed = 0;
    bool stopped = false;  // --strict stopped at a feature
};

// The next feature of a layer, counted; null at the end. A signal that came
// ends the run here (Interrupted); a feature GDAL cannot read is a corrupt
// file (Failure, io_failed).
std::unique_ptr<OGRFeature> next_feature(const std::string &file, OGRLayer &in, Counts &counts);

// A feature that failed, named on standard error as "FILE, layer "L",
// feature FID n: WHAT" and counted; whether the run stops there (--strict).
bool feature_failed(const Settings &s, const std::string &file, OGRLayer &in, const OGRFeature &feature,
                    const std::string &what, Counts &counts);

// Runs `body` for a command over one vector file (Settings::positional[0]):
// GDAL's drivers and messages, the signals noted, a Failure said with its
// status, and a signal that came ending the tool as it would have once the
// staged files are gone. Returns the exit status.
int run_vector_command(const Settings &s, const char *command, int (*body)(const Settings &));

// A layer of the output made from a layer of the input, with its
// attributes: the geometry fields in `srs` (a Shapefile's lines and
// polygons as any type, since it holds multi-parts too; with Z when
// `with_z`), the format's own options, the charset the text keeps, and a
// MapInfo file's grid over the extent `bounds` gives in `bounds_system`.
struct OutputLayer {
    OGRLayer *layer;
    std::vector<int> field_map;  // input field -> output field, -1 for none
    TextCharsetCheck text_check;
};

// The output dataset, made in a staging directory beside its final name
// once no file it may write is one of the input's, in one transaction
// where the format has them; published whole by publish().
class VectorOutput {
public:
    VectorOutput(const Settings &s, const OutputFormat &format, GDALDataset &in, const std::string &file);
    VectorOutput(const VectorOutput &) = delete;
    VectorOutput &operator=(const VectorOutput &) = delete;

    OutputLayer create_layer(OGRLayer &in, OGRSpatialReference *srs, bool with_z, ConversionTransform *bounds,
                             const catalogue::SystemInfo &bounds_system);

    // A feature into a layer made by create_layer: empty when written, or
    // why the format refuses this feature. A write that fails (a full disk,
    // a file size limit; a driver that fails without saying why) is no
    // feature's fault and ends the run: throws Failure (io_failed).
    std::string write(OGRLayer &layer, OGRFeature &feature);

    // The features written into the layer made last, for the check of
    // the staged file read back.
    void layer_written(std::uint64_t features);

    // Committed, flushed and closed, each failure a failed write; a signal
    // that came meanwhile ends the run; the staged files checked on the disk
    // and read back; then moved into place.
    void publish();

private:
    const Settings &s_;
    const OutputFormat &format_;
    GDALDataset &in_;
    const std::string &file_;
    StagingDirectory staging_;
    Dataset out_;
    bool transaction_ = false;
    std::vector<WrittenLayer> written_;
};

}  // namespace orvand::cli
