#include "cli/vector_srs.h"

#include "cli/vector_messages.h"

#include "catalogue/system_srs.h"
#include "catalogue/systems.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <ogrsf_frmts.h>

#include <cstdlib>
#include <stdexcept>

namespace orvand::cli {

using catalogue::SystemAndZone, catalogue::SystemKind, catalogue::SystemSrs,
    catalogue::srs_for, catalogue::system_for_epsg, catalogue::systems;
namespace {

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

}  // namespace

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

// The options' own reading of a system's name, its usage error a Failure of
// the vector path.
SystemChoice named(const std::string &name) {
    try {
        return system_named(name);
    } catch (const UsageError &e) {
        throw Failure{usage, e.what()};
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

}  // namespace orvand::cli
