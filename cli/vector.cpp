// The conversion of a vector file: every layer, feature by feature, into a
// staging directory that becomes the output when the run succeeds.
#include "cli/vector.h"

#include "cli/io.h"
#include "cli/output_file.h"
#include "cli/vector_dispatch.h"
#include "cli/vector_fields.h"
#include "cli/vector_formats.h"
#include "cli/vector_input.h"
#include "cli/vector_messages.h"
#include "cli/vector_output.h"
#include "cli/vector_srs.h"
#include "cli/vector_staging.h"
#include "cli/vector_transform.h"

#include "catalogue/lookup.h"
#include "catalogue/names.h"

#include <sys/stat.h>

#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvand::cli {

using catalogue::SystemInfo, catalogue::SystemKind;

namespace {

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
            auto c =
                std::make_unique<Conversion>(door::prepare(conversion_request(settings_, from, to_), option_spelling));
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

// One layer, feature by feature. A feature with a vertex that cannot be
// converted is left out and named; a failure to read a feature is a corrupt
// file and ends the run.
void convert_layer(const Settings &s, const std::string &file, GDALDataset &in_dataset, OGRLayer &in, VectorOutput &out,
                   Conversions &conversions, const SystemInfo &to, OGRSpatialReference &target_srs, Counts &counts) {
    OGRFeatureDefn &in_defn = *in.GetLayerDefn();
    const int geometry_fields = in_defn.GetGeomFieldCount();
    std::vector<std::unique_ptr<ConversionTransform> > transforms;
    for (int g = 0; g < geometry_fields; ++g)
        transforms.push_back(std::make_unique<ConversionTransform>(
            conversions.for_system(source_system(s, file, in, g)),
            const_cast<OGRSpatialReference *>(in_defn.GetGeomFieldDefn(g)->GetSpatialRef()), &target_srs));

    // A geocentric target gives three coordinates to every vertex.
    const OutputLayer made = out.create_layer(in, &target_srs, to.kind == SystemKind::geocentric,
                                              geometry_fields > 0 ? transforms[0].get() : nullptr, to);
    OGRLayer *const layer = made.layer;
    const std::vector<int> &field_map = made.field_map;
    const TextCharsetCheck &text_check = made.text_check;
    const int out_geometry_fields = layer->GetLayerDefn()->GetGeomFieldCount();
    const bool geocentric_source =
        geometry_fields > 0 &&
        conversions.for_system(source_system(s, file, in, 0)).from().kind == SystemKind::geocentric;

    in.ResetReading();
    while (const std::unique_ptr<OGRFeature> feature = next_feature(file, in, counts)) {
        std::string why;
        for (int g = 0; g < geometry_fields && why.empty(); ++g) {
            OGRGeometry *geometry = feature->GetGeomFieldRef(g);
            // A geometry GDAL could not read is no feature without one.
            if (!geometry)
                if (const std::string text = unread_geometry(in_dataset, in, *feature, g); !text.empty())
                    why = "its geometry cannot be read: \"" + (text.size() > 60 ? text.substr(0, 57) + "..." : text) +
                          "\"";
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
            if (why.empty()) why = text_check.apply(converted);
            for (int g = 0; g < geometry_fields && g < out_geometry_fields && why.empty(); ++g)
                converted.SetGeomFieldDirectly(g, feature->StealGeometry(g));
            if (why.empty()) why = out.write(*layer, converted);
        }
        if (!why.empty() && feature_failed(s, file, in, *feature, "left out: " + why, counts)) return;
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
    // KML and GPX hold WGS-84 longitudes and latitudes; GDAL would move
    // anything else there by PROJ.
    if (wgs84_only(format) && std::string_view(to.name) != "WGS84")
        throw Failure{usage, std::string(format.driver->GetDescription()) +
                                 " holds WGS-84 longitudes and latitudes only: --to WGS84"};
    if (s.encoding_given && text_charset(format) == TextCharset::utf8 && s.run.encoding != Encoding::utf8)
        throw Failure{usage, std::string(format.driver->GetDescription()) +
                                 " holds its text in UTF-8 only: --encoding is for MapInfo, Shapefile and CSV outputs"};

    const Dataset in = open_input(file);
    // The layers asked for; a format of one layer takes one.
    std::vector<OGRLayer *> layers = chosen_layers(s, file, *in);
    // GDAL's GPX reader shows the points of routes and tracks as layers of
    // their own; its writer would make each a further route or track.
    if (s.layers.empty() && EQUAL(in->GetDriver()->GetDescription(), "GPX") &&
        EQUAL(format.driver->GetDescription(), "GPX"))
        for (const auto &[points, lines] : {std::pair{"route_points", "routes"}, std::pair{"track_points", "tracks"}}) {
            const auto found = std::find_if(layers.begin(), layers.end(),
                                            [points = points](OGRLayer *l) { return EQUAL(l->GetName(), points); });
            if (found == layers.end()) continue;
            say("orvand: " + quoted_layer(file, **found) + " is the points of \"" + lines +
                "\", which the output holds already: not written twice\n");
            layers.erase(found);
        }
    if (layers.size() > 1 && one_layer_output(format, s.output))
        throw Failure{usage, s.output + " holds one layer, and " + file + " has " + std::to_string(layers.size()) +
                                 (s.layers.empty() ? "" : " of those --layer names") + ": " + layer_list(*in) +
                                 ". Choose one with --layer NAME"};
    const std::unique_ptr<OGRSpatialReference> target_srs = srs_of(to, target_zone);
    Conversions conversions(s, target);
    // Every layer's system and its conversion are known before anything is
    // made.
    for (OGRLayer *layer : layers)
        for (int g = 0; g < layer->GetLayerDefn()->GetGeomFieldCount(); ++g)
            conversions.for_system(source_system(s, file, *layer, g));

    VectorOutput out(s, format, *in, file);
    Counts counts;
    for (OGRLayer *layer : layers) {
        const Counts before = counts;
        convert_layer(s, file, *in, *layer, out, conversions, to, *target_srs, counts);
        out.layer_written((counts.features - before.features) - (counts.failed - before.failed));
        if (counts.stopped) break;
    }
    if (counts.stopped) return some_failed;  // --strict: the staging directory goes, no output
    out.publish();
    return counts.failed > 0 ? some_failed : ok;
}

}  // namespace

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

int convert_vector(const Settings &s) { return run_vector_command(s, "convert", convert); }

}  // namespace orvand::cli
