// Support for the tests of the tool's vector path: a scratch directory per
// test, GDAL's datasets closed on scope exit, and a dataset read back by GDAL
// as an independent reader (layers, features, vertices, attributes and the
// declared system).
#pragma once

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvand::testing {

struct DatasetCloser {
    void operator()(GDALDataset *d) const noexcept { GDALClose(GDALDataset::ToHandle(d)); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

// A scratch directory of its own for each test, removed at the end.
class Scratch {
public:
    Scratch() {
        std::string pattern = ::testing::TempDir() + "orvand-vector-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
    }
    ~Scratch() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    std::string operator/(const std::string &name) const { return dir_ + "/" + name; }
    // Every name in the directory, to find leftovers.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        if (DIR *d = ::opendir(dir_.c_str())) {
            while (const dirent *e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) out.emplace_back(e->d_name);
            ::closedir(d);
        }
        return out;
    }

private:
    std::string dir_;
};

inline bool exists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

inline std::string shortest(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// A vertex as a file holds it: x is the longitude (or easting), y the
// latitude (or northing).
struct Vertex {
    double x, y, z;
    bool has_z;
};

inline void collect(const OGRGeometry *g, std::vector<Vertex> &out) {
    if (!g) return;
    const OGRwkbGeometryType t = wkbFlatten(g->getGeometryType());
    const bool z = g->Is3D();
    if (t == wkbPoint) {
        const auto *p = g->toPoint();
        if (!p->IsEmpty()) out.push_back({p->getX(), p->getY(), p->getZ(), z});
    } else if (OGR_GT_IsSubClassOf(t, wkbCurvePolygon)) {
        const auto *p = g->toCurvePolygon();
        collect(p->getExteriorRingCurve(), out);
        for (int i = 0; i < p->getNumInteriorRings(); ++i) collect(p->getInteriorRingCurve(i), out);
    } else if (OGR_GT_IsSubClassOf(t, wkbGeometryCollection)) {
        const auto *c = g->toGeometryCollection();
        for (int i = 0; i < c->getNumGeometries(); ++i) collect(c->getGeometryRef(i), out);
    } else if (t == wkbCompoundCurve) {
        const auto *c = g->toCompoundCurve();
        for (int i = 0; i < c->getNumCurves(); ++i) collect(c->getCurve(i), out);
    } else if (OGR_GT_IsSubClassOf(t, wkbCurve)) {
        const auto *c = g->toSimpleCurve();
        for (int i = 0; i < c->getNumPoints(); ++i) out.push_back({c->getX(i), c->getY(i), c->getZ(i), z});
    } else {
        ADD_FAILURE() << "no walk for geometry type " << OGRGeometryTypeToName(t);
    }
}

struct Feature {
    std::vector<Vertex> vertices;
    std::vector<std::pair<std::string, std::string>> attributes;  // name, value, in field order
    OGRwkbGeometryType type;
};

struct Layer {
    std::string name;
    std::vector<Feature> features;
    std::string declared;  // "EPSG:4326", "~EPSG:4326" (see read_dataset), the name GDAL gives, or empty
};

inline std::vector<Layer> read_dataset(const std::string &path) {
    std::vector<Layer> layers;
    Dataset ds(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!ds) {
        ADD_FAILURE() << "GDAL cannot open " << path << ": " << CPLGetLastErrorMsg();
        return layers;
    }
    for (OGRLayer *l : ds->GetLayers()) {
        Layer layer{l->GetName(), {}, {}};
        if (const OGRSpatialReference *srs = l->GetSpatialRef()) {
            const char *code = srs->GetAuthorityCode(nullptr);
            layer.declared = code ? std::string(srs->GetAuthorityName(nullptr)) + ":" + code
                                  : std::string(srs->GetName() ? srs->GetName() : "");
            // A format that keeps the datum but no code (MapInfo): the EPSG
            // system PROJ finds equivalent but for the name, marked "~".
            if (!code)
                if (OGRSpatialReference *best = srs->FindBestMatch(70, "EPSG")) {
                    if (const char *c = best->GetAuthorityCode(nullptr)) layer.declared = std::string("~EPSG:") + c;
                    best->Release();
                }
        }
        for (auto &f : *l) {
            Feature feature;
            collect(f->GetGeometryRef(), feature.vertices);
            feature.type = f->GetGeometryRef() ? wkbFlatten(f->GetGeometryRef()->getGeometryType()) : wkbNone;
            for (int i = 0; i < f->GetFieldCount(); ++i)
                // Reals by value: a Shapefile's field width changes the text.
                feature.attributes.emplace_back(f->GetFieldDefnRef(i)->GetNameRef(),
                                                f->GetFieldDefnRef(i)->GetType() == OFTReal
                                                    ? shortest(f->GetFieldAsDouble(i))
                                                    : std::string(f->GetFieldAsString(i)));
            layer.features.push_back(std::move(feature));
        }
        layers.push_back(std::move(layer));
    }
    return layers;
}

}  // namespace orvand::testing
