#include "cli/vector.h"

#include "cli/io.h"

#include "catalogue/user_systems.h"

#include "catalogue/names.h"
#include "catalogue/system_srs.h"
#include "catalogue/tables.h"
#include "cli/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#if ORVAND_HAVE_GDAL
#  include <dirent.h>
#  include <gdal_priv.h>
#  include <ogr_geometry.h>
#  include <ogr_spatialref.h>
#  include <ogrsf_frmts.h>

#  include <cmath>
#  include <csignal>
#  include <cstdio>
#  include <cstdlib>
#  include <cstring>
#  include <map>
#  include <memory>
#  include <optional>
#  include <vector>
#endif

namespace orvand::cli {

using catalogue::ConversionOptions, catalogue::SystemAndZone, catalogue::SystemInfo, catalogue::SystemKind,
    catalogue::SystemSrs, catalogue::Triple, catalogue::ZoneChoice, catalogue::resolve_or_register_system,
    catalogue::system_for_epsg, catalogue::systems;

namespace {

enum Status { ok = 0, some_failed = 1, usage = 2, io_failed = 3 };

// The formats chosen by an output's extension, with the options that keep
// what the tool writes: every digit of a coordinate in GeoJSON, UTF-8
// attributes in a Shapefile, the geometry as WKT in a CSV file.
struct VectorFormat {
    const char *extension;  // lower case, with the dot
    const char *driver;     // GDAL's name
    const char *dataset_option;
    const char *layer_option;
};

constexpr VectorFormat formats[] = {
    {".gpkg", "GPKG", nullptr, nullptr},
    {".shp", "ESRI Shapefile", nullptr, "ENCODING=UTF-8"},
    {".geojson", "GeoJSON", nullptr, "SIGNIFICANT_FIGURES=17"},
    {".json", "GeoJSON", nullptr, "SIGNIFICANT_FIGURES=17"},
    {".kml", "KML", nullptr, nullptr},
    {".tab", "MapInfo File", nullptr, nullptr},
    {".mif", "MapInfo File", "FORMAT=MIF", nullptr},
    {".dxf", "DXF", nullptr, nullptr},
    {".fgb", "FlatGeobuf", nullptr, nullptr},
    {".gml", "GML", nullptr, nullptr},
    {".csv", "CSV", nullptr, "GEOMETRY=AS_WKT"},
};

std::string lower_extension(const std::string &path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string e = path.substr(dot);
    for (char &c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

const VectorFormat *format_by_extension(const std::string &path) noexcept {
    const std::string e = lower_extension(path);
    for (const VectorFormat &f : formats)
        if (e == f.extension) return &f;
    return nullptr;
}

// An extension that only a vector file has: .csv is text's as well.
bool vector_extension(const std::string &path) {
    const VectorFormat *f = format_by_extension(path);
    return f && std::string_view(f->extension) != ".csv";
}

bool has_input_file(const Settings &s) { return !s.positional.empty() && s.positional[0] != "-"; }

}  // namespace

#if !ORVAND_HAVE_GDAL

bool vector_requested(const Settings &s) {
    return !s.format.empty() || vector_extension(s.output) || (has_input_file(s) && vector_extension(s.positional[0]));
}

int convert_vector(const Settings &) {
    say("orvand: vector files (GeoPackage, Shapefile, GeoJSON, KML, MapInfo, DXF) are read and written through "
        "GDAL, and this orvand was built without GDAL\n");
    return io_failed;
}

#else

namespace {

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

GdalMessages messages;

void CPL_STDCALL on_gdal_message(CPLErr level, CPLErrorNum, const char *text) {
    if (messages.quiet) return;
    // A Shapefile record whose shape type is none of the format's is read
    // as a feature without geometry, and GDAL says so only in a debug
    // message: that record is corrupt, and converting it would lose its
    // shape without a word. (A record of the null shape type says nothing.)
    if (level == CE_Debug && std::strstr(text, "Unsupported shape type")) {
        if (!messages.failure.empty()) messages.failure += "; ";
        messages.failure += "a record of no shape type the format has";
        messages.failed = true;
        return;
    }
    if (level == CE_Warning) {
        say(std::string("orvand: GDAL: ") + text + "\n");
        return;
    }
    if (level >= CE_Failure) {
        if (!messages.failure.empty()) messages.failure += "; ";
        messages.failure += text;
        messages.failed = true;
    }
}

// GDAL's messages to on_gdal_message while the tool works, OGR's debug
// messages included (for the one above; the others are dropped).
struct HandlerScope {
    HandlerScope() {
        CPLPushErrorHandler(on_gdal_message);
        // Unless the user's CPL_DEBUG already lets them through.
        const char *debug = CPLGetConfigOption("CPL_DEBUG", nullptr);
        set_debug_ = !debug || !(EQUAL(debug, "ON") || std::strstr(debug, "OGR"));
        if (set_debug_) CPLSetThreadLocalConfigOption("CPL_DEBUG", "OGR");
    }
    ~HandlerScope() {
        if (set_debug_) CPLSetThreadLocalConfigOption("CPL_DEBUG", nullptr);
        CPLPopErrorHandler();
    }
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;

private:
    bool set_debug_;
};

struct Quiet {
    Quiet() { messages.quiet = true; }
    ~Quiet() { messages.quiet = false; }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;
};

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

std::string describe(const OGRSpatialReference &srs) {
    std::string text = srs.GetName() ? srs.GetName() : "an unnamed system";
    const char *authority = srs.GetAuthorityName(nullptr);
    const char *code = srs.GetAuthorityCode(nullptr);
    if (authority && code) return text + " (" + authority + ":" + code + ")";
    char *proj = nullptr;
    {
        Quiet quiet;
        srs.exportToProj4(&proj);
    }
    if (proj && *proj) text += " (" + std::string(proj) + ")";
    CPLFree(proj);
    return text;
}

// A catalogue system as GDAL describes it, in longitude-latitude (easting,
// northing) order as GIS files hold coordinates.
std::unique_ptr<OGRSpatialReference> srs_of(const SystemInfo &system, std::optional<int> zone) {
    const SystemSrs def = srs_for(system, zone);
    auto srs = std::make_unique<OGRSpatialReference>();
    const OGRErr e = def.epsg != 0 ? srs->importFromEPSG(def.epsg) : srs->importFromProj4(def.proj.c_str());
    if (e != OGRERR_NONE)
        throw std::runtime_error(std::string("GDAL cannot describe ") + system.name +
                                 (def.epsg != 0 ? " as EPSG:" + std::to_string(def.epsg) : " as " + def.proj));
    srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

// The catalogue system a file's definition names: its EPSG code, the code
// GDAL finds for it, or, for a system EPSG has no code for, a definition
// with the same parameters as the catalogue's.
std::optional<SystemChoice> system_declared(const OGRSpatialReference &declared) {
    Quiet quiet;
    // With the zone where the code names one (a UTM zone, a zone of a family
    // whose eastings carry no zone number).
    auto by_code = [](const OGRSpatialReference &srs) -> std::optional<SystemChoice> {
        const char *authority = srs.GetAuthorityName(nullptr);
        const char *code = srs.GetAuthorityCode(nullptr);
        if (!authority || !code || !EQUAL(authority, "EPSG")) return {};
        const int epsg = std::atoi(code);
        const std::optional<SystemAndZone> match = system_for_epsg(epsg);
        if (!match) return {};
        return SystemChoice{match->system, match->zone, epsg};
    };
    if (const std::optional<SystemChoice> s = by_code(declared)) return s;
    // The EPSG systems PROJ finds equivalent; 70 is its confidence for one
    // equivalent but for its name, as MapInfo's "unnamed" system on the
    // Pulkovo 1942 datum. One catalogue system among them is the match.
    int count = 0;
    int *confidence = nullptr;
    OGRSpatialReferenceH *matches = declared.FindMatches(nullptr, &count, &confidence);
    std::optional<SystemChoice> found;
    bool ambiguous = false;
    for (int i = 0; i < count; ++i) {
        if (confidence[i] < 70) continue;
        const std::optional<SystemChoice> s = by_code(*OGRSpatialReference::FromHandle(matches[i]));
        if (s && found && (s->system != found->system || s->zone != found->zone)) ambiguous = true;
        if (s) found = s;
    }
    OSRFreeSRSArray(matches);
    CPLFree(confidence);
    if (found && !ambiguous) return found;
    const char *criteria[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES",
                              "CRITERION=EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS", nullptr};
    for (const SystemInfo &system : systems()) {
        // The other transverse Mercator families are found by their EPSG
        // codes only (up to 120 zones each to compare otherwise).
        if (system.kind == SystemKind::projected) continue;
        const bool gk = system.kind == SystemKind::gauss_kruger;
        for (int zone = gk ? 1 : 0; zone <= (gk ? 60 : 0); ++zone) {
            const std::optional<int> z = gk ? std::optional<int>(zone) : std::nullopt;
            if (srs_for(system, z).epsg != 0) continue;  // found by its code above
            try {
                if (srs_of(system, z)->IsSame(&declared, criteria)) return SystemChoice{&system, {}, 0};
            } catch (const std::runtime_error &) {
            }
        }
    }
    return {};
}

// A coordinate transformation for GDAL's geometries whose every vertex goes
// through the Conversion: GDAL walks the geometry (points, curves, rings,
// collections, surfaces) and hands over the vertices; nothing is densified.
// Coordinates in files are x = longitude or easting, y = latitude or
// northing; a 2D vertex has the height 0, as a line of text without one.
class ConversionTransform final : public OGRCoordinateTransformation {
public:
    ConversionTransform(const Conversion &conversion, OGRSpatialReference *source, OGRSpatialReference *target)
        : conversion_(conversion), source_(source), target_(target) {}

    OGRSpatialReference *GetSourceCS() override { return source_; }
    OGRSpatialReference *GetTargetCS() override { return target_; }

    int Transform(int count, double *x, double *y, double *z, double *, int *success) override {
        const SystemKind from = conversion_.from().kind, to = conversion_.to().kind;
        int good = 0;
        for (int i = 0; i < count; ++i) {
            const double h = z ? z[i] : 0.0;
            const Triple in = from == SystemKind::geocentric ? Triple{x[i], y[i], h} : Triple{y[i], x[i], h};
            // What a line of text could not hold is refused as there: a
            // latitude beyond 90 degrees, an easting without its zone.
            const char *refused = nullptr;
            if (from == SystemKind::geodetic && !(std::fabs(in.a) <= 90))
                refused = "a latitude beyond 90 degrees";
            else if (from == SystemKind::gauss_kruger && !(std::trunc(in.b / 1e6) >= 1 && std::trunc(in.b / 1e6) <= 60))
                refused = "an easting without a zone prefix (the zone 1 to 60 in its millions)";
            const Triple out = refused ? Triple{NAN, NAN, NAN} : conversion_.apply(in);
            const bool finite = std::isfinite(out.a) && std::isfinite(out.b) && std::isfinite(out.c);
            if (success) success[i] = finite;
            if (!finite) {
                if (why_.empty())
                    why_ = refused
                               ? std::string("a vertex has ") + refused
                               : "a vertex has no finite result from " + std::string(conversion_.from().name) + " to " +
                                     conversion_.to().name + " (a point outside the domain of the formulas)";
                continue;
            }
            ++good;
            if (to == SystemKind::geocentric) {
                x[i] = static_cast<double>(out.a);
                y[i] = static_cast<double>(out.b);
            } else {
                x[i] = static_cast<double>(out.b);
                y[i] = static_cast<double>(out.a);
            }
            if (z) z[i] = static_cast<double>(out.c);
        }
        return good > 0 || count == 0;
    }

    OGRCoordinateTransformation *Clone() const override { return new ConversionTransform(*this); }
    OGRCoordinateTransformation *GetInverse() const override { return nullptr; }

    // Whether a vertex failed since the last reset: GDAL's own verdict can
    // be relaxed by a configuration option (partial reprojection), this one
    // cannot.
    bool failed() const noexcept { return !why_.empty(); }
    const std::string &why() const noexcept { return why_; }
    void reset() noexcept { why_.clear(); }
    const Conversion &conversion() const noexcept { return conversion_; }

private:
    const Conversion &conversion_;
    OGRSpatialReference *source_;
    OGRSpatialReference *target_;
    std::string why_;  // the first vertex that failed since the last reset
};

// The output is made in a fresh directory beside its final name and moved
// into place when complete: a file of several parts (a Shapefile's .shp,
// .shx, .dbf, .prj, .cpg) appears whole or not at all, and a failed run
// leaves nothing behind.
class StagingDirectory {
public:
    explicit StagingDirectory(const std::string &final_path) {
        const std::size_t slash = final_path.find_last_of('/');
        parent_ = slash == std::string::npos ? "." : final_path.substr(0, slash == 0 ? 1 : slash);
        name_ = slash == std::string::npos ? final_path : final_path.substr(slash + 1);
        std::string pattern = parent_ + "/.orvand-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary directory in " + parent_ + ": " + std::strerror(errno));
        dir_ = pattern;
    }
    ~StagingDirectory() { remove(); }
    StagingDirectory(const StagingDirectory &) = delete;
    StagingDirectory &operator=(const StagingDirectory &) = delete;

    std::string path() const { return dir_ + "/" + name_; }

    // Moves every file made into the parent directory, replacing files of
    // the same names.
    void commit() {
        for (const std::string &entry : entries())
            if (std::rename((dir_ + "/" + entry).c_str(), (parent_ + "/" + entry).c_str()) != 0)
                throw std::runtime_error("cannot rename " + dir_ + "/" + entry + " to " + parent_ + "/" + entry + ": " +
                                         std::strerror(errno));
        remove();
    }

private:
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR *d = ::opendir(dir_.c_str())) {
            while (const dirent *e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.emplace_back(e->d_name);
            ::closedir(d);
        }
        return names;
    }

    void remove() noexcept {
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

    std::string parent_, name_, dir_;
};

struct Failure {
    int status;
    std::string message;
};

// SIGINT, SIGTERM or SIGHUP while a file is converted: noted here, and the
// conversion stops at the next feature, so that the staging directory is
// removed before the tool ends by the same signal.
volatile std::sig_atomic_t interrupted_by = 0;

extern "C" void note_signal(int signal) { interrupted_by = signal; }

struct Interrupted {
    int signal;
};

class SignalScope {
public:
    SignalScope() {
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
    ~SignalScope() {
        for (std::size_t i = 0; i < std::size(signals_); ++i) ::sigaction(signals_[i], &previous_[i], nullptr);
    }
    SignalScope(const SignalScope &) = delete;
    SignalScope &operator=(const SignalScope &) = delete;

private:
    static constexpr int signals_[3] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[3];
};

std::string quoted_layer(const std::string &file, OGRLayer &layer) {
    return file + ", layer \"" + layer.GetName() + "\"";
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
        ConversionOptions options;
        options.method = settings_.datum_method;
        options.edition = settings_.edition;
        options.path = settings_.path;
        try {
            const ZoneChoice zones =
                choose_zones(from, to_, {settings_.zone, settings_.from_zone}, {"--zone ", "--from-zone "});
            options.zone = zones.zone;
            options.from_zone = zones.from_zone;
            auto c = std::make_unique<Conversion>(*from.system, *to_.system, options);
            if (settings_.verbose)
                say("orvand: " + std::string(c->from().name) + " to " + c->to().name + ", " +
                    datum_method_info(settings_.datum_method).name + ", path " + std::to_string(settings_.path) + ": " +
                    describe(c->path()) + "\n");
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

// A system by any name the catalogue resolves (names people write, EPSG
// codes, PROJ strings, user systems).
SystemChoice named(const std::string &name) {
    try {
        return resolve_or_register_system(name);
    } catch (const std::invalid_argument &e) {
        throw Failure{usage, std::string(e.what()) + " (see `orvand list systems`)"};
    }
}

SystemChoice source_system(const Settings &s, const std::string &file, OGRLayer &layer, int field) {
    if (!s.from.empty()) return named(s.from);
    // Some drivers (MapInfo) give the system of the layer only.
    const OGRSpatialReference *declared = layer.GetLayerDefn()->GetGeomFieldDefn(field)->GetSpatialRef();
    if (!declared && field == 0) declared = layer.GetSpatialRef();
    if (!declared)
        throw Failure{usage, quoted_layer(file, layer) +
                                 " declares no coordinate system: give --from SYSTEM (see "
                                 "`orvand list systems`)"};
    const std::optional<SystemChoice> system = system_declared(*declared);
    if (!system)
        throw Failure{usage, quoted_layer(file, layer) + " declares " + describe(*declared) +
                                 ", which is no system of the catalogue: give --from SYSTEM (see `orvand list "
                                 "systems`)"};
    return *system;
}

struct OutputFormat {
    GDALDriver *driver;
    const VectorFormat *known;  // nullptr for a driver named by --format without a row above
};

OutputFormat output_format(const Settings &s) {
    const VectorFormat *by_extension = format_by_extension(s.output);
    const std::string name = !s.format.empty() ? s.format : by_extension ? by_extension->driver : "";
    if (name.empty())
        throw Failure{usage, "cannot tell the format of " + s.output +
                                 " by its extension: give --format NAME "
                                 "(GDAL's driver name, such as GPKG)"};
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName(name.c_str());
    if (!driver || !driver->GetMetadataItem(GDAL_DCAP_VECTOR) || !driver->GetMetadataItem(GDAL_DCAP_CREATE))
        throw Failure{usage, "GDAL has no driver \"" + name + "\" that writes vector files"};
    // The row of the extension when it names this driver (.mif: MapInfo's
    // text form), otherwise the driver's first row.
    if (by_extension && EQUAL(by_extension->driver, driver->GetDescription())) return {driver, by_extension};
    for (const VectorFormat &f : formats)
        if (EQUAL(f.driver, driver->GetDescription())) return {driver, &f};
    return {driver, nullptr};
}

struct Counts {
    std::uint64_t features = 0, failed = 0;
    bool stopped = false;  // --strict stopped at a feature
};

std::string fid_text(GIntBig fid) { return fid == OGRNullFID ? "without FID" : "FID " + std::to_string(fid); }

// The attributes of a layer in the output, as far as the format can hold
// them: the map from input to output field, -1 for one it cannot hold,
// which is named, never dropped without a word.
std::vector<int> copy_fields(const std::string &file, OGRLayer &in, OGRLayer &out, const OutputFormat &format) {
    OGRFeatureDefn &in_defn = *in.GetLayerDefn();
    std::vector<int> field_map(static_cast<std::size_t>(in_defn.GetFieldCount()), -1);
    for (int i = 0; i < in_defn.GetFieldCount(); ++i) {
        OGRFieldDefn *field = in_defn.GetFieldDefn(i);
        const int before = out.GetLayerDefn()->GetFieldCount();
        messages.reset();
        const OGRErr e = out.CreateField(field, TRUE);
        int index = -1;
        if (e == OGRERR_NONE && out.GetLayerDefn()->GetFieldCount() > before)
            index = before;
        else
            index = out.GetLayerDefn()->GetFieldIndex(field->GetNameRef());
        if (index < 0)
            say("orvand: " + quoted_layer(file, in) + ": the field \"" + field->GetNameRef() + "\" cannot be kept in " +
                format.driver->GetDescription() + " and is left out" +
                (messages.failure.empty() ? "" : " (" + messages.failure + ")") + "\n");
        field_map[static_cast<std::size_t>(i)] = index;
    }
    return field_map;
}

// A MapInfo TAB file stores each coordinate as a 32-bit integer on a grid
// over the layer's bounds; GDAL's default bounds for longitude and latitude
// make that grid 1e-6 degrees (up to 5 cm off). The bounds of the converted
// data instead, from the input's extent: its edges sampled (a rectangle
// need not stay one from system to system), then widened by a tenth and a
// margin, so that a degree-sized layer keeps its coordinates to a fraction
// of a millimetre. Empty when the extent cannot be had.
std::string tab_bounds(OGRLayer &in, ConversionTransform &transform, const SystemInfo &to) {
    OGREnvelope e;
    {
        Quiet quiet;
        if (in.GetExtent(&e, TRUE) != OGRERR_NONE) return {};
    }
    constexpr int per_edge = 21;
    std::vector<double> x, y;
    for (int i = 0; i < per_edge; ++i) {
        const double t = static_cast<double>(i) / (per_edge - 1);
        const double ex = e.MinX + (e.MaxX - e.MinX) * t, ey = e.MinY + (e.MaxY - e.MinY) * t;
        x.insert(x.end(), {ex, ex, e.MinX, e.MaxX});
        y.insert(y.end(), {e.MinY, e.MaxY, ey, ey});
    }
    transform.reset();
    transform.Transform(static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr, nullptr);
    const bool failed = transform.failed();
    transform.reset();
    if (failed) return {};
    const auto [x0, x1] = std::minmax_element(x.begin(), x.end());
    const auto [y0, y1] = std::minmax_element(y.begin(), y.end());
    const double margin = to.kind == SystemKind::geodetic ? 1e-3 : 100;  // degrees or metres
    const double wx = (*x1 - *x0) / 10 + margin, wy = (*y1 - *y0) / 10 + margin;
    char text[160];
    std::snprintf(text, sizeof text, "%.17g,%.17g,%.17g,%.17g", *x0 - wx, *y0 - wy, *x1 + wx, *y1 + wy);
    return text;
}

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
    messages.reset();
    OGRLayer *layer = out.CreateLayer(
        in.GetName(), geometry_fields > 0 ? &target_srs : nullptr,
        geometry_fields > 0 ? output_type(in_defn.GetGeomFieldDefn(0)->GetType()) : wkbNone, layer_options);
    CSLDestroy(layer_options);
    if (!layer)
        throw Failure{io_failed, "cannot create the layer \"" + std::string(in.GetName()) + "\" in " + s.output + ": " +
                                     messages.failure};
    for (int g = 1; g < geometry_fields; ++g) {
        OGRGeomFieldDefn field(in_defn.GetGeomFieldDefn(g));
        field.SetType(output_type(field.GetType()));
        field.SetSpatialRef(&target_srs);
        messages.reset();
        if (layer->CreateGeomField(&field) != OGRERR_NONE)
            throw Failure{io_failed, "cannot create the geometry field \"" + std::string(field.GetNameRef()) +
                                         "\" in " + s.output + ": " + messages.failure};
    }
    const std::vector<int> field_map = copy_fields(file, in, *layer, format);
    const int out_geometry_fields = layer->GetLayerDefn()->GetGeomFieldCount();
    const bool geocentric_source =
        conversions.for_system(source_system(s, file, in, 0)).from().kind == SystemKind::geocentric;

    in.ResetReading();
    for (;;) {
        if (interrupted_by) throw Interrupted{interrupted_by};
        messages.reset();
        std::unique_ptr<OGRFeature> feature(in.GetNextFeature());
        if (messages.failed)
            throw Failure{io_failed, "cannot read " + quoted_layer(file, in) + " after " +
                                         std::to_string(counts.features) + " features: " + messages.failure};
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
            messages.reset();
            if (converted.SetFrom(feature.get(), field_map.data(), TRUE) != OGRERR_NONE)
                why = "its attributes cannot be written: " + messages.failure;
            for (int g = 0; g < geometry_fields && g < out_geometry_fields && why.empty(); ++g)
                converted.SetGeomFieldDirectly(g, feature->StealGeometry(g));
            if (why.empty()) {
                messages.reset();
                if (layer->CreateFeature(&converted) != OGRERR_NONE)
                    why = "it cannot be written in " + std::string(format.driver->GetDescription()) + ": " +
                          messages.failure;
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

    messages.reset();
    Dataset in = open_vector(file);
    if (!in) throw Failure{io_failed, "cannot read " + file + " as a vector file: " + messages.failure};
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
    messages.reset();
    Dataset out(format.driver->Create(staging.path().c_str(), 0, 0, 0, GDT_Unknown, dataset_options));
    CSLDestroy(dataset_options);
    if (!out) throw Failure{io_failed, "cannot create " + s.output + ": " + messages.failure};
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
    messages.reset();
    if (transaction && out->CommitTransaction() != OGRERR_NONE)
        throw Failure{io_failed, "cannot write " + s.output + ": " + messages.failure};
    messages.reset();
    out.reset();  // closing writes what the driver still holds
    if (messages.failed) throw Failure{io_failed, "cannot write " + s.output + ": " + messages.failure};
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
    if (!s.format.empty() || vector_extension(s.output)) return true;
    if (!has_input_file(s)) return false;
    if (vector_extension(s.positional[0])) return true;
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
