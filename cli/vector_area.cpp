// `orvand area` on vector files: every polygon layer, feature by feature,
// measured by the door's SurfaceMeasure and written as text or, through the
// vector path's staging, formats and fields, as a copy of the layer with two
// more attributes.
#include "cli/vector_area.h"

#include "cli/io.h"
#include "cli/output_file.h"
#include "cli/text.h"
#include "cli/vector.h"
#include "cli/vector_fields.h"
#include "cli/vector_formats.h"
#include "cli/vector_messages.h"
#include "cli/vector_output.h"
#include "cli/vector_srs.h"
#include "cli/vector_staging.h"
#include "cli/vector_transform.h"

#include "catalogue/conversion.h"
#include "door/areas.h"
#include "door/conversions.h"

#include <unistd.h>

#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvand::cli {

namespace {

using catalogue::SystemKind, catalogue::Triple, catalogue::Verdict;

// A layer whose geometries may have an area: surfaces and collections of
// them, and layers that declare no one type (GeoJSON, a GeoPackage's
// GEOMETRY), whose features are judged one by one.
bool may_have_area(OGRwkbGeometryType type) {
    const OGRwkbGeometryType t = wkbFlatten(type);
    return t == wkbUnknown || t == wkbGeometryCollection || OGR_GT_IsSurface(t) ||
           OGR_GT_IsSubClassOf(t, wkbMultiSurface);
}

// The rings of a surface into the measure, exterior rings counted and holes
// subtracted; the reason the geometry has no area, or empty. A vertex is
// read as the file holds it (x the longitude or easting, y the latitude or
// northing), into the system's own order.
class Rings {
public:
    Rings(door::SurfaceMeasure &measure, SystemKind kind) : measure_(measure), kind_(kind) {}

    std::string add(const OGRGeometry &g) {
        // Straight edges only: an arc is no geodesic, and a chord for it
        // would be an area the file does not hold.
        if (g.hasCurveGeometry(TRUE))
            return "its geometry has circular arcs, whose area is not measured (only straight edges are)";
        if (g.hasCurveGeometry(FALSE)) {
            // Curve types of straight pieces: the same vertices as polygons.
            const std::unique_ptr<OGRGeometry> linear(g.getLinearGeometry());
            if (!linear) return "GDAL cannot read its curves as straight edges";
            return walk(*linear);
        }
        return walk(g);
    }

private:
    std::string walk(const OGRGeometry &g) {
        const OGRwkbGeometryType t = wkbFlatten(g.getGeometryType());
        if (t == wkbPolygon || t == wkbTriangle) {
            const OGRPolygon &p = *g.toPolygon();
            if (p.IsEmpty()) return {};
            if (std::string why = ring(p.getExteriorRing(), false); !why.empty()) return why;
            for (int i = 0; i < p.getNumInteriorRings(); ++i)
                if (std::string why = ring(p.getInteriorRing(i), true); !why.empty()) return why;
            return {};
        }
        if (t == wkbPolyhedralSurface || t == wkbTIN) {
            const OGRPolyhedralSurface &s = *g.toPolyhedralSurface();
            for (int i = 0; i < s.getNumGeometries(); ++i)
                if (std::string why = walk(*s.getGeometryRef(i)); !why.empty()) return why;
            return {};
        }
        if (OGR_GT_IsSubClassOf(t, wkbGeometryCollection)) {
            const OGRGeometryCollection &c = *g.toGeometryCollection();
            for (int i = 0; i < c.getNumGeometries(); ++i)
                if (std::string why = walk(*c.getGeometryRef(i)); !why.empty()) return why;
            return {};
        }
        return std::string("its geometry is a ") + OGRGeometryTypeToName(t) + ", which has no area";
    }

    std::string ring(const OGRLinearRing *r, bool hole) {
        if (!r || r->IsEmpty()) return {};
        if (kind_ == SystemKind::geocentric && !r->Is3D())
            return "a geocentric system needs X, Y and Z, and the geometry has two coordinates";
        vertices_.clear();
        for (int i = 0; i < r->getNumPoints(); ++i) {
            const double x = r->getX(i), y = r->getY(i), z = r->getZ(i);
            vertices_.push_back(kind_ == SystemKind::geocentric ? Triple{x, y, z} : Triple{y, x, z});
        }
        const Verdict v = measure_.add_ring(vertices_, hole);
        return v == Verdict::ok ? std::string() : door::vertex_reason(v);
    }

    door::SurfaceMeasure &measure_;
    SystemKind kind_;
    std::vector<Triple> vertices_;
};

// A polygon layer with the system its coordinates are in and the measure
// on that system's ellipsoid (or --ellipsoid).
struct PolygonLayer {
    OGRLayer *layer;
    SystemChoice system;
    std::unique_ptr<door::SurfaceMeasure> measure;
};

// Every layer whose geometries may have an area, with its system; the
// others are named and left out. None is a usage error.
std::vector<PolygonLayer> polygon_layers(const Settings &s, const std::string &file, GDALDataset &in) {
    std::vector<PolygonLayer> layers;
    for (OGRLayer *layer : in.GetLayers()) {
        OGRFeatureDefn &defn = *layer->GetLayerDefn();
        if (defn.GetGeomFieldCount() == 0) {
            say("orvand: " + quoted_layer(file, *layer) + " has no geometries: left out\n");
            continue;
        }
        const OGRwkbGeometryType type = defn.GetGeomFieldDefn(0)->GetType();
        if (!may_have_area(type)) {
            say("orvand: " + quoted_layer(file, *layer) + " holds " + OGRGeometryTypeToName(wkbFlatten(type)) +
                " geometries, which have no area: left out\n");
            continue;
        }
        const SystemChoice system = source_system(s, file, *layer, 0);
        const std::optional<int> ellipsoid = s.ellipsoid_given ? std::optional<int>(s.ellipsoid_row) : std::nullopt;
        try {
            layers.push_back({layer, system,
                              std::make_unique<door::SurfaceMeasure>(system, s.from_zone, option_spelling, ellipsoid)});
        } catch (const std::invalid_argument &e) {
            throw Failure{usage, quoted_layer(file, *layer) + ": " + e.what()};
        }
    }
    if (layers.empty())
        throw Failure{usage, file + " has no layer of polygons or multi-polygons, whose areas `area` measures"};
    return layers;
}

// A feature's measure: the area (m^2) and the perimeter (m), or the reason
// it has none.
struct Measured {
    double area = 0, perimeter = 0;
    std::string why;
};

// A write of one feature: the reason it could not be written, or empty.
using FeatureWriter = std::function<std::string(OGRFeature &, const Measured &)>;

// One layer, feature by feature. A feature without an area is named (and
// written with none); a failure to read a feature is a corrupt file and
// ends the run.
void measure_layer(const Settings &s, const std::string &file, PolygonLayer &p, Counts &counts,
                   const FeatureWriter &write) {
    OGRLayer &in = *p.layer;
    Rings rings(*p.measure, p.system.system->kind);
    in.ResetReading();
    while (const std::unique_ptr<OGRFeature> feature = next_feature(file, in, counts)) {
        Measured m;
        p.measure->clear();
        if (const OGRGeometry *g = feature->GetGeomFieldRef(0))
            m.why = rings.add(*g);
        else
            m.why = "it has no geometry";
        if (m.why.empty()) {
            const door::Answer<2> r = p.measure->result();
            if (r.verdict != Verdict::ok)
                m.why = door::vertex_reason(r.verdict);
            else
                m.area = r.values[0], m.perimeter = r.values[1];
        }
        std::string failure = m.why.empty() ? "" : "no area: " + m.why;
        if (const std::string not_written = write(*feature, m); !not_written.empty()) failure = not_written;
        if (!failure.empty() && feature_failed(s, file, in, *feature, failure, counts)) return;
    }
}

// A field of a text line: as it is, or quoted as in CSV where it holds the
// delimiter, a quote or a line break.
std::string text_field(const std::string &value, char delimiter) {
    if (value.find_first_of(std::string("\"\r\n") + delimiter) == std::string::npos) return value;
    std::string q = "\"";
    for (const char c : value) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

// One line a feature: layer, FID, perimeter and area, in the numbers of the
// text `area` (* for a feature without an area).
int measure_to_text(const Settings &s, const std::string &file, std::vector<PolygonLayer> &layers,
                    const std::vector<InputIdentity> &inputs) {
    std::unique_ptr<OutputFile> output;
    try {
        if (s.output.empty())
            check_not_an_input("", inputs);
        else
            output = std::make_unique<OutputFile>(s.output, inputs);
    } catch (const SameFileError &e) {
        throw Failure{usage, e.what()};
    } catch (const IoError &e) {
        throw Failure{io_failed, e.what()};
    }
    FdSink sink(output ? output->fd() : STDOUT_FILENO, output ? output->name() : std::string("standard output"));
    Writer writer(sink);
    const char delimiter = s.run.delimiter ? s.run.delimiter : '\t';
    Counts counts;
    try {
        for (PolygonLayer &p : layers) {
            const std::string layer = text_field(p.layer->GetName(), delimiter);
            measure_layer(s, file, p, counts, [&](OGRFeature &f, const Measured &m) {
                writer.append(layer);
                writer.put(delimiter);
                const GIntBig fid = f.GetFID();
                writer.append(fid == OGRNullFID ? std::string("*") : std::to_string(fid));
                for (const double v : {m.perimeter, m.area}) {
                    writer.put(delimiter);
                    if (!m.why.empty()) {
                        writer.put('*');
                        continue;
                    }
                    char *at = writer.reserve(max_field_chars);
                    writer.commit(static_cast<std::size_t>(write_field(at, v, Quantity::metres, s.run.format) - at));
                }
                writer.put('\n');
                return std::string();
            });
            if (counts.stopped) break;
        }
        writer.flush();
        if (counts.stopped) return some_failed;  // --strict: a file of -o keeps its earlier contents
        if (interrupted_by) throw Interrupted{interrupted_by};
        if (output) output->commit();
    } catch (const ClosedPipe &) {
        // The reader of the output has what it wanted (`| head`).
        return counts.failed > 0 ? some_failed : ok;
    } catch (const IoError &e) {
        throw Failure{io_failed, e.what()};
    }
    return counts.failed > 0 ? some_failed : ok;
}

// The field of that name, created as a real; its index in the output.
int real_field(OGRLayer &out, const char *name, const std::string &output) {
    OGRFieldDefn field(name, OFTReal);
    const int before = out.GetLayerDefn()->GetFieldCount();
    gdal_messages.reset();
    if (out.CreateField(&field, FALSE) != OGRERR_NONE || out.GetLayerDefn()->GetFieldCount() != before + 1)
        throw Failure{io_failed, "cannot create the field \"" + std::string(name) + "\" in " + output + ": " +
                                     gdal_messages.failure};
    return before;
}

// Every polygon layer copied, its features with their attributes and
// geometries as they are, in the same system, with the area and the
// perimeter as two more fields; written into a staging directory that
// becomes the output when the run succeeds.
int measure_to_vector(const Settings &s, const std::string &file, GDALDataset &in, std::vector<PolygonLayer> &layers) {
    const OutputFormat format = output_format(s);
    const std::string driver = format.driver->GetDescription();
    for (PolygonLayer &p : layers) {
        // A layer that has the fields already (a file measured before)
        // would have them replaced.
        for (const char *name : {area_field, perimeter_field})
            if (p.layer->GetLayerDefn()->GetFieldIndex(name) >= 0)
                throw Failure{usage, quoted_layer(file, *p.layer) + " has a field \"" + name +
                                         "\" already: its values would be replaced; measure into text instead, or "
                                         "remove the field first"};
        // KML and GPX hold WGS-84 longitudes and latitudes; GDAL would
        // move anything else there by PROJ.
        if (wgs84_only(format) && std::string_view(p.system.system->name) != "WGS84")
            throw Failure{usage, driver + " holds WGS-84 longitudes and latitudes only, and " +
                                     quoted_layer(file, *p.layer) + " is in " + p.system.system->name +
                                     ": write another format"};
    }

    VectorOutput out(s, format, in, file);
    Counts counts;
    for (PolygonLayer &p : layers) {
        OGRLayer &layer_in = *p.layer;
        OGRFeatureDefn &in_defn = *layer_in.GetLayerDefn();
        const SystemInfo &system = *p.system.system;
        // The system as the file declares it, or as the catalogue declares
        // the system --from names.
        std::unique_ptr<OGRSpatialReference> srs;
        if (s.from.empty()) {
            const OGRSpatialReference *declared = in_defn.GetGeomFieldDefn(0)->GetSpatialRef();
            if (!declared) declared = layer_in.GetSpatialRef();
            if (declared) srs.reset(declared->Clone());
        }
        if (!srs) srs = srs_of(system, p.measure->zone());
        srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);

        // A MapInfo file's grid over the layer's own extent.
        const catalogue::ConversionOptions same{catalogue::Method::rigorous, 0, "", p.measure->zone(),
                                                p.measure->zone(), {}};
        const Conversion identity(system, system, same);
        ConversionTransform transform(identity, srs.get(), srs.get());
        const OutputLayer made = out.create_layer(layer_in, srs.get(), false, &transform, system);
        OGRLayer *const layer = made.layer;
        const int geometry_fields = in_defn.GetGeomFieldCount();
        const int area_index = real_field(*layer, area_field, s.output);
        const int perimeter_index = real_field(*layer, perimeter_field, s.output);
        const int out_geometry_fields = layer->GetLayerDefn()->GetGeomFieldCount();

        std::uint64_t written = 0;
        measure_layer(s, file, p, counts, [&](OGRFeature &f, const Measured &m) -> std::string {
            OGRFeature measured(layer->GetLayerDefn());
            gdal_messages.reset();
            if (measured.SetFrom(&f, made.field_map.data(), TRUE) != OGRERR_NONE)
                return "left out: its attributes cannot be written: " + gdal_messages.failure;
            if (const std::string why = made.text_check.apply(measured); !why.empty()) return "left out: " + why;
            for (int g = 0; g < geometry_fields && g < out_geometry_fields; ++g)
                measured.SetGeomFieldDirectly(g, f.StealGeometry(g));
            if (m.why.empty()) {
                measured.SetField(area_index, m.area);
                measured.SetField(perimeter_index, m.perimeter);
            } else {
                measured.SetFieldNull(area_index);
                measured.SetFieldNull(perimeter_index);
            }
            if (const std::string why = out.write(*layer, measured); !why.empty()) return "left out: " + why;
            ++written;
            return {};
        });
        out.layer_written(written);
        if (counts.stopped) break;
    }
    if (counts.stopped) return some_failed;  // --strict: the staging directory goes, no output
    out.publish();
    return counts.failed > 0 ? some_failed : ok;
}

int measure(const Settings &s) {
    const std::string &file = s.positional[0];
    std::vector<InputIdentity> inputs;
    if (const std::optional<FileIdentity> id = identity_of(file)) inputs.push_back({file, *id});
    const bool vector_output = !s.format.empty() || vector_extension(s.output);
    if (vector_output) {
        // The same refusal as the text path's: by device and inode, through
        // links.
        try {
            check_not_an_input(s.output, inputs);
        } catch (const SameFileError &e) {
            throw Failure{usage, e.what()};
        }
    }
    const Dataset in = open_input(file);
    std::vector<PolygonLayer> layers = polygon_layers(s, file, *in);
    return vector_output ? measure_to_vector(s, file, *in, layers) : measure_to_text(s, file, layers, inputs);
}

}  // namespace

int area_vector(const Settings &s) { return run_vector_command(s, "area", measure); }

}  // namespace orvand::cli
