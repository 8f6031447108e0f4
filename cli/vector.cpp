// The conversion of a vector file: every layer, feature by feature, into a
// staging directory that becomes the output when the run succeeds.
#include "cli/vector.h"

#include "cli/io.h"
#include "cli/vector_dispatch.h"
#include "cli/vector_formats.h"
#include "cli/vector_messages.h"

#include <string>

#if ORVAND_HAVE_GDAL
#  include "cli/vector_fields.h"
#  include "cli/vector_srs.h"
#  include "cli/vector_staging.h"
#  include "cli/vector_transform.h"

#  include "catalogue/lookup.h"

#  include "catalogue/names.h"
#  include "cli/output_file.h"

#  include <sys/stat.h>

#  include <gdal_priv.h>
#  include <ogr_geometry.h>
#  include <ogr_spatialref.h>
#  include <ogrsf_frmts.h>

#  include <csignal>
#  include <cstdint>
#  include <map>
#  include <memory>
#  include <optional>
#  include <stdexcept>
#  include <string_view>
#  include <utility>
#  include <vector>
#endif

namespace orvand::cli {

using catalogue::SystemInfo, catalogue::SystemKind;

#if ORVAND_HAVE_GDAL

namespace {

struct DatasetCloser {
    void operator()(GDALDataset *d) const noexcept { GDALClose(GDALDataset::ToHandle(d)); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

Dataset open_vector(const std::string &path) {
    return Dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
}

bool has_geometry(GDALDataset &d) {
    for (OGRLayer *layer : d.GetLayers())
        if (layer->GetLayerDefn()->GetGeomFieldCount() > 0) return true;
    return false;
}

// The conversion of one layer from the system its file declares (or
// --from), prepared once per source system.
class Conversions {
public:
    Conversions(const Settings &s, const SystemChoice &to) : settings_(s), to_(to) {}

    const Conversion &for_system(const SystemChoice &from) {
        const std::pair<const SystemInfo *, std::optional<std::int32_t> > key{from.system, from.zone};
        auto found = made_.find(key);
        if (found != made_.end()) return *found->second;
        try {
            auto c = std::make_unique<Conversion>(door::prepare(conversion_request(settings_, from, to_), option_spelling));
            if (settings_.verbose) say("orvand: " + door::summary(*c, settings_.path) + "\n");
            return *made_.emplace(key, std::move(c)).first->second;
        } catch (const std::invalid_argument &e) {
            throw Failure{usage, e.what()};
        }
    }

private:
    const Settings &settings_;
    const SystemChoice to_;
    std::map<std::pair<const SystemInfo *, std::optional<std::int32_t> >, std::unique_ptr<Conversion> > made_;
};

struct Counts {
    std::uint64_t features = 0, failed = 0;
    bool stopped = false;  // --strict stopped at a feature
};

std::string fid_text(GIntBig fid) { return fid == OGRNullFID ? "without FID" : "FID " + std::to_string(fid); }

// One layer, feature by feature. A feature with a vertex that cannot be
// converted is left out and named; a failure to read a feature is a corrupt
// file and ends the run.
void convert_layer(const Settings &s, const std::string &file, GDALDataset &in_dataset, OGRLayer &in, GDALDataset &out,
                   const OutputFormat &format, Conversions &conversions, const SystemInfo &to,
                   OGRSpatialReference &target_srs, Counts &counts) {
    OGRFeatureDefn &in_defn = *in.GetLayerDefn();
    const int geometry_fields = in_defn.GetGeomFieldCount();
    std::vector<std::unique_ptr<ConversionTransform> > transforms;
    for (int g = 0; g < geometry_fields; ++g)
        transforms.push_back(std::make_unique<ConversionTransform>(
            conversions.for_system(source_system(s, file, in, g)),
            const_cast<OGRSpatialReference *>(in_defn.GetGeomFieldDefn(g)->GetSpatialRef()), &target_srs));

    // A geocentric target gives three coordinates to every vertex. A
    // Shapefile's line or polygon layer holds multi-part features as well,
    // which GDAL reads as multi types: the output layer takes any type.
    const bool shapefile = EQUAL(in_dataset.GetDriver()->GetDescription(), "ESRI Shapefile");
    auto output_type = [&](OGRwkbGeometryType t) {
        const OGRwkbGeometryType flat = wkbFlatten(t);
        if (shapefile && (flat == wkbLineString || flat == wkbPolygon)) t = wkbUnknown;
        return to.kind == SystemKind::geocentric ? OGR_GT_SetZ(t) : t;
    };
    char **layer_options = nullptr;
    if (format.known && format.known->layer_option)
        layer_options = CSLAddString(layer_options, format.known->layer_option);
    if (geometry_fields > 0 && EQUAL(format.driver->GetDescription(), "MapInfo File") &&
        !(format.known && format.known->dataset_option)) {
        const std::string bounds = tab_bounds(in, *transforms[0], to);
        if (!bounds.empty()) layer_options = CSLAddString(layer_options, ("BOUNDS=" + bounds).c_str());
    }
    gdal_messages.reset();
    OGRLayer *layer = out.CreateLayer(
        in.GetName(), geometry_fields > 0 ? &target_srs : nullptr,
        geometry_fields > 0 ? output_type(in_defn.GetGeomFieldDefn(0)->GetType()) : wkbNone, layer_options);
    CSLDestroy(layer_options);
    if (!layer)
        throw Failure{io_failed, "cannot create the layer \"" + std::string(in.GetName()) + "\" in " + s.output + ": " +
                                     gdal_messages.failure};
    for (int g = 1; g < geometry_fields; ++g) {
        OGRGeomFieldDefn field(in_defn.GetGeomFieldDefn(g));
        field.SetType(output_type(field.GetType()));
        field.SetSpatialRef(&target_srs);
        gdal_messages.reset();
        if (layer->CreateGeomField(&field) != OGRERR_NONE)
            throw Failure{io_failed, "cannot create the geometry field \"" + std::string(field.GetNameRef()) +
                                         "\" in " + s.output + ": " + gdal_messages.failure};
    }
    const std::vector<int> field_map = copy_fields(file, in, *layer, format);
    const int out_geometry_fields = layer->GetLayerDefn()->GetGeomFieldCount();
    const bool geocentric_source =
        conversions.for_system(source_system(s, file, in, 0)).from().kind == SystemKind::geocentric;

    in.ResetReading();
    for (;;) {
        if (interrupted_by) throw Interrupted{interrupted_by};
        gdal_messages.reset();
        std::unique_ptr<OGRFeature> feature(in.GetNextFeature());
        if (gdal_messages.failed)
            throw Failure{io_failed, "cannot read " + quoted_layer(file, in) + " after " +
                                         std::to_string(counts.features) + " features: " + gdal_messages.failure};
        if (!feature) break;
        ++counts.features;
        std::string why;
        for (int g = 0; g < geometry_fields && why.empty(); ++g) {
            OGRGeometry *geometry = feature->GetGeomFieldRef(g);
            if (!geometry || geometry->IsEmpty()) continue;
            if (geocentric_source && !geometry->Is3D()) {
                why = "a geocentric system needs X, Y and Z, and the geometry has two coordinates";
                break;
            }
            if (to.kind == SystemKind::geocentric) geometry->set3D(TRUE);
            ConversionTransform &t = *transforms[static_cast<std::size_t>(g)];
            t.reset();
            OGRErr e;
            {
                Quiet quiet;  // GDAL's "failed to transform": the message below says it
                e = geometry->transform(&t);
            }
            if (t.failed())
                why = t.why();
            else if (e != OGRERR_NONE)
                why = "GDAL cannot carry its geometry through the conversion";
        }
        if (why.empty()) {
            OGRFeature converted(layer->GetLayerDefn());
            gdal_messages.reset();
            if (converted.SetFrom(feature.get(), field_map.data(), TRUE) != OGRERR_NONE)
                why = "its attributes cannot be written: " + gdal_messages.failure;
            for (int g = 0; g < geometry_fields && g < out_geometry_fields && why.empty(); ++g)
                converted.SetGeomFieldDirectly(g, feature->StealGeometry(g));
            if (why.empty()) {
                gdal_messages.reset();
                if (layer->CreateFeature(&converted) != OGRERR_NONE)
                    why = "it cannot be written in " + std::string(format.driver->GetDescription()) + ": " +
                          gdal_messages.failure;
            }
        }
        if (!why.empty()) {
            ++counts.failed;
            say("orvand: " + quoted_layer(file, in) + ", feature " + fid_text(feature->GetFID()) +
                ": left out: " + why + "\n");
            if (s.run.strict) {
                counts.stopped = true;
                return;
            }
        }
    }
}

int convert(const Settings &s) {
    const std::string &file = s.positional[0];
    if (s.output.empty()) throw Failure{usage, "a vector file is written to a file: give -o FILE"};
    // The same refusal as the text path's: by device and inode, through links.
    if (const std::optional<FileIdentity> input = identity_of(file)) {
        try {
            check_not_an_input(s.output, {{file, *input}});
        } catch (const SameFileError &e) {
            throw Failure{usage, e.what()};
        }
    }
    const SystemChoice target = named(s.to);
    const SystemInfo &to = *target.system;
    // The target's zone: its EPSG code's, or --zone (which may only repeat
    // it: the conversions below say so).
    const std::optional<std::int32_t> target_zone = target.zone ? target.zone : to.zones ? s.zone : std::nullopt;
    if (to.kind == SystemKind::gauss_kruger && !target_zone)
        throw Failure{usage, "a vector file holds one Gauss-Kruger zone: give --zone N"};
    if (to.kind == SystemKind::projected && !target_zone && to.zones->first_zone != to.zones->last_zone)
        throw Failure{usage, "a vector file holds one zone of " + std::string(to.name) + ": give --zone N"};
    const OutputFormat format = output_format(s);
    // KML holds WGS-84 longitudes and latitudes; GDAL would move anything
    // else there by PROJ.
    const std::string driver = format.driver->GetDescription();
    if ((driver == "KML" || driver == "LIBKML") && std::string_view(to.name) != "WGS84")
        throw Failure{usage, "KML holds WGS-84 longitudes and latitudes only: --to WGS84"};

    gdal_messages.reset();
    Dataset in = open_vector(file);
    if (!in) throw Failure{io_failed, "cannot read " + file + " as a vector file: " + gdal_messages.failure};
    const std::unique_ptr<OGRSpatialReference> target_srs = srs_of(to, target_zone);
    Conversions conversions(s, target);
    // Every layer's system and its conversion are known before anything is
    // made.
    for (OGRLayer *layer : in->GetLayers())
        for (int g = 0; g < layer->GetLayerDefn()->GetGeomFieldCount(); ++g)
            conversions.for_system(source_system(s, file, *layer, g));

    StagingDirectory staging(s.output);
    char **dataset_options = nullptr;
    if (format.known && format.known->dataset_option)
        dataset_options = CSLAddString(dataset_options, format.known->dataset_option);
    gdal_messages.reset();
    Dataset out(format.driver->Create(staging.path().c_str(), 0, 0, 0, GDT_Unknown, dataset_options));
    CSLDestroy(dataset_options);
    if (!out) throw Failure{io_failed, "cannot create " + s.output + ": " + gdal_messages.failure};
    // One transaction for the whole file where the format has them (a
    // GeoPackage commits once instead of per feature).
    const bool transaction = out->TestCapability(ODsCTransactions) && out->StartTransaction() == OGRERR_NONE;

    Counts counts;
    for (OGRLayer *layer : in->GetLayers()) {
        convert_layer(s, file, *in, *layer, *out, format, conversions, to, *target_srs, counts);
        if (counts.stopped) break;
    }
    if (counts.stopped) return some_failed;  // --strict: the staging directory goes, no output
    if (interrupted_by) throw Interrupted{interrupted_by};
    gdal_messages.reset();
    if (transaction && out->CommitTransaction() != OGRERR_NONE)
        throw Failure{io_failed, "cannot write " + s.output + ": " + gdal_messages.failure};
    gdal_messages.reset();
    out.reset();  // closing writes what the driver still holds
    if (gdal_messages.failed) throw Failure{io_failed, "cannot write " + s.output + ": " + gdal_messages.failure};
    staging.commit();
    return counts.failed > 0 ? some_failed : ok;
}

void register_drivers() {
    static const bool registered = [] {
        // Geometries written as text (KML, CSV with WKT, GML) with every
        // digit of a binary64 coordinate, not GDAL's default 15.
        if (!CPLGetConfigOption("OGR_WKT_PRECISION", nullptr)) CPLSetConfigOption("OGR_WKT_PRECISION", "17");
        GDALAllRegister();
        return true;
    }();
    (void)registered;
}

}  // namespace

bool vector_requested(const Settings &s) {
    if (vector_named(s)) return true;
    if (!has_input_file(s)) return false;
    // Only a regular file is probed: GDAL would read a pipe or a terminal,
    // and what it read would be lost to the text path.
    struct stat st {};
    if (::stat(s.positional[0].c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // A text file of coordinates may be something GDAL opens too (a CSV
    // table): it is a vector file only with a geometry field.
    register_drivers();
    HandlerScope handler;
    Quiet quiet;
    const Dataset d = open_vector(s.positional[0]);
    return d && has_geometry(*d);
}

int convert_vector(const Settings &s) {
    register_drivers();
    HandlerScope handler;
    int status = io_failed;
    int signal = 0;
    try {
        if (!has_input_file(s)) throw Failure{usage, "the vector path reads a file, not standard input"};
        if (s.positional.size() > 1)
            throw Failure{usage, "a vector file is converted alone, one input and one -o at a time, not " +
                                     std::to_string(s.positional.size()) + " inputs"};
        SignalScope signals;
        status = convert(s);
    } catch (const Interrupted &i) {
        signal = i.signal;  // the staging directory is gone by now
    } catch (const Failure &f) {
        say("orvand: " + f.message + "\n");
        if (f.status == usage) say("Try `orvand convert --help`.\n");
        return f.status;
    } catch (const std::runtime_error &e) {
        say(std::string("orvand: ") + e.what() + "\n");
        return io_failed;
    }
    if (signal != 0) {
        say("orvand: interrupted; " + s.output + " not written\n");
        std::raise(signal);  // the default action again: ends the tool as the signal would have
    }
    return status;
}

#endif

}  // namespace orvand::cli
