// The rows of orvand_bench_core: the internal core's whole-point routines
// that the command-line tool and the Python package call, against PROJ and
// GeographicLib. The rigorous SK-42 -> WGS 84 transformation of GOST R
// 51794-2008 (EPSG 5044) is a prepared catalogue conversion, as the tool
// applies it to every line; PROJ's peer is the pipeline of the same set, in
// one batch call and in one call per point. The general transverse Mercator
// (Krueger's series to sixth order) against PROJ's tmerc, whose default
// algorithm (Poder and Engsager's) is the same series, per point and in one
// batch, and against GeographicLib's exact projection for the accuracy.

#include "bench/differences.h"
#include "bench/rows.h"
#include "catalogue/conversion.h"
#include "catalogue/names.h"
#include "catalogue/systems.h"
#include "orvand/transverse_mercator.h"

#include <GeographicLib/TransverseMercatorExact.hpp>
#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace bench {

namespace catalogue = orvand::catalogue;

namespace {

// DoNotOptimize makes each result count as used, so the compiler cannot drop the timed
// computations.
void keep(double v) { benchmark::DoNotOptimize(v); }

// Looks a system up in the catalogue by name; an unknown name throws invalid_argument carrying
// that name.
const catalogue::SystemInfo &system(const char *name) {
    const catalogue::SystemInfo *s = catalogue::find_system(name);
    if (!s) throw std::invalid_argument(name);
    return *s;
}

// Builds the catalogue's SK42 -> WGS84 conversion with the given method and requires its path to
// be the single EPSG 5044 step, so the PROJ pipeline below is the peer of the very set applied.
// Any other path throws logic_error describing the path found.
catalogue::Conversion sk42_to_wgs84(catalogue::Method method) {
    catalogue::ConversionOptions options;
    options.method = method;
    catalogue::Conversion c(system("SK42"), system("WGS84"), options);
    if (c.path().steps.size() != 1 || c.path().steps.front().set->epsg != 5044)
        throw std::logic_error("SK42 -> WGS84 no longer takes EPSG 5044: " + describe(c.path()));
    return c;
}

// PROJ's pipeline of EPSG 5044 (coordinate frame; seconds of arc, ppm), on
// radians and metres.
const ProjTransform &proj_5044() {
    // Built on the first call and kept, so the timing and accuracy rows share one PROJ object and
    // its creation falls outside every timed closure.
    static const ProjTransform p(
        "+proj=pipeline +step +proj=cart +ellps=krass +step +proj=helmert +x=23.57 +y=-140.95 +z=-79.8 +rx=0 "
        "+ry=-0.35 +rz=-0.79 +s=-0.22 +convention=coordinate_frame +step +inv +proj=cart +ellps=WGS84");
    return p;
}

// The transverse Mercator rows: UTM's constants on WGS 84 (k0 0.9996, false
// easting 500 km) on the meridian 0, at the samples' latitudes and the
// offsets of their longitudes from the central meridian of their six-degree
// zone, so that every point lies in a zone's width.
constexpr const char *utm_definition = "+proj=tmerc +lat_0=0 +lon_0=0 +k=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84";

// Takes the ellipsoid from orvand's WGS 84 row and UTM's scale and false easting; the points it
// projects are already offsets from their zone's central meridian.
orvand::TransverseMercator utm_like() {
    const orvand::Ellipsoid &wgs84 = orvand::datum_row(orvand::row_wgs84);
    orvand::TransverseMercatorParameters p;
    p.a = wgs84.a;
    p.f = wgs84.f;
    p.k0 = 0.9996;
    p.false_easting = 500000;
    return orvand::TransverseMercator(p);
}

// Like proj_5044, it is created once on first use.
const ProjTransform &proj_utm_like() {
    static const ProjTransform p(utm_definition);
    return p;
}

// One sample in zone-relative form; x and y come from orvand's forward projection, so the inverse
// rows of both libraries start from the same plane coordinates.
struct ZonePoint {
    double lat, lon;  // degrees
    double x, y;      // northing, easting by orvand's projection (the inverse rows' input)
};

// Runs orvand's forward projection over every sample; rows call it while they are built, outside
// the timed closures.
std::vector<ZonePoint> zone_points(const Samples &s) {
    const orvand::TransverseMercator tm = utm_like();
    std::vector<ZonePoint> points;
    for (const Sample &p : s) {
        // Subtracting the central meridian of the sample's own zone keeps every longitude within
        // that zone's width of meridian 0.
        const double lon = p.gk_lon - gk_central_meridian(gk_zone(p.gk_lon));
        const orvand::PlanePoint g = tm.forward(p.lat1, lon);
        points.push_back({p.lat1, lon, g.x, g.y});
    }
    return points;
}

const std::string rigorous_calls = "Conversion(SK42, WGS84).apply, rigorous";
const std::string differential_calls = "Conversion(SK42, WGS84).apply, differential";
const std::string batch_peer = "PROJ cart + helmert + inverse cart (EPSG 5044), batch";
const std::string one_by_one_peer = "PROJ cart + helmert + inverse cart (EPSG 5044), proj_trans per point";

}  // namespace

// Each row pairs an orvand closure with a peer closure over the same samples. The closures hold s,
// b and members of peers by reference, so these must outlive the returned rows.
std::vector<TimingRow> timing_rows(const Samples &s, const Peers &peers, ProjBatch &b) {
    const ProjTransform &proj = proj_5044();
    // The Conversion is made once, when a row is built, and held in the closure, so a timed call
    // spends only the apply for each sample.
    const auto convert = [&s](catalogue::Method method) {
        return [&s, c = sk42_to_wgs84(method)] {
            for (const Sample &p : s) {
                // The triple's a, b and c are latitude, longitude and height, as the accuracy rows
                // read them.
                const catalogue::Triple r = c.apply({p.lat1, p.lon1, p.h1});
                keep(r.a), keep(r.b), keep(r.c);
            }
        };
    };
    const auto batch = proj_points_batch(s, proj, b);
    const auto one_by_one = [&s, &proj] {
        for (const Sample &p : s) {
            // PROJ's point is longitude and latitude in radians plus height; its answer is turned
            // back into degrees, so the peer does the same unit work as orvand, which takes and
            // gives degrees.
            const PJ_COORD r = proj.forward_one(proj_coord(p.lon1 * deg, p.lat1 * deg, p.h1, 0));
            keep(r.lpz.phi / deg), keep(r.lpz.lam / deg), keep(r.lpz.z);
        }
    };
    const GeographicLib::Geocentric &xyz = peers.wgs84_geocentric;
    const orvand::Ellipsoid &wgs84 = orvand::datum_row(orvand::row_wgs84);

    const ProjTransform &utm = proj_utm_like();
    // Every closure holds its own copy of the zone points, made when the row is built.
    const auto tm_forward = [points = zone_points(s), tm = utm_like()] {
        for (const ZonePoint &p : points) {
            const orvand::PlanePoint g = tm.forward(p.lat, p.lon);
            keep(g.x), keep(g.y);
        }
    };
    const auto tm_inverse = [points = zone_points(s), tm = utm_like()] {
        for (const ZonePoint &p : points) {
            const orvand::LatLon g = tm.inverse(p.x, p.y);
            keep(g.lat), keep(g.lon);
        }
    };
    const auto proj_tm_forward_one = [points = zone_points(s), &utm] {
        for (const ZonePoint &p : points) {
            const PJ_COORD r = utm.forward_one(proj_coord(p.lon * deg, p.lat * deg, 0, 0));
            keep(r.xy.x), keep(r.xy.y);
        }
    };
    const auto proj_tm_inverse_one = [points = zone_points(s), &utm] {
        for (const ZonePoint &p : points) {
            // orvand's y is the easting and x the northing, while PROJ expects the easting first.
            const PJ_COORD r = utm.inverse_one(proj_coord(p.y, p.x, 0, 0));
            keep(r.lp.phi / deg), keep(r.lp.lam / deg);
        }
    };
    // The batch closures reuse the ProjBatch buffers, which must hold at least as many values as
    // there are samples; filling them is part of the timed work.
    const auto proj_tm_forward_batch = [points = zone_points(s), &utm, &b] {
        const std::size_t n = points.size();
        for (std::size_t i = 0; i < n; ++i) b.x[i] = points[i].lon * deg, b.y[i] = points[i].lat * deg;
        // All points are projected in one call, in place.
        utm.forward(b.x.data(), b.y.data(), nullptr, n);
        for (std::size_t i = 0; i < n; ++i) keep(b.x[i]), keep(b.y[i]);
    };
    const auto proj_tm_inverse_batch = [points = zone_points(s), &utm, &b] {
        const std::size_t n = points.size();
        for (std::size_t i = 0; i < n; ++i) b.x[i] = points[i].y, b.y[i] = points[i].x;
        utm.inverse(b.x.data(), b.y.data(), nullptr, n);
        // After the inverse, b.x holds longitudes and b.y latitudes in radians, which are read
        // back as degrees.
        for (std::size_t i = 0; i < n; ++i) keep(b.y[i] / deg), keep(b.x[i] / deg);
    };
    const std::string tm_forward_calls = "TransverseMercator::forward (WGS 84, k0 0.9996)";
    const std::string tm_inverse_calls = "TransverseMercator::inverse (WGS 84, k0 0.9996)";
    return {
        {"Transverse Mercator forward", tm_forward_calls, "PROJ tmerc, proj_trans per point", tm_forward,
         proj_tm_forward_one},
        {"Transverse Mercator forward", tm_forward_calls, "PROJ tmerc, proj_trans_generic batch", tm_forward,
         proj_tm_forward_batch},
        {"Transverse Mercator inverse", tm_inverse_calls, "PROJ tmerc inverse, proj_trans per point", tm_inverse,
         proj_tm_inverse_one},
        {"Transverse Mercator inverse", tm_inverse_calls, "PROJ tmerc inverse, proj_trans_generic batch", tm_inverse,
         proj_tm_inverse_batch},
        {"SK-42 -> WGS 84 rigorous: whole point", rigorous_calls, batch_peer, convert(catalogue::Method::rigorous),
         batch},
        {"SK-42 -> WGS 84 rigorous: whole point", rigorous_calls, one_by_one_peer, convert(catalogue::Method::rigorous),
         one_by_one},
        {"SK-42 -> WGS 84 differential: whole point", differential_calls, batch_peer,
         convert(catalogue::Method::differential), batch},
        {"Geocentric -> geodetic, closed form: whole point", "geodetic_exact (WGS-84)",
         "GeographicLib Geocentric::Reverse",
         [&s, &wgs84] {
             for (const Sample &p : s) {
                 // geodetic_exact takes X, Y, Z in metres on orvand's WGS 84 row and gives
                 // latitude, longitude and height; it is timed against GeographicLib's Reverse on
                 // the same points.
                 const orvand::Geodetic g = orvand::geodetic_exact(wgs84, {p.X, p.Y, p.Z});
                 keep(g.lat), keep(g.lon), keep(g.h);
             }
         },
         [&s, &xyz] {
             for (const Sample &p : s) {
                 // Zeroed for GCC 12 at -O3, which cannot see that Reverse
                 // always writes its results (-Wmaybe-uninitialized).
                 double lat = 0, lon = 0, h = 0;
                 xyz.Reverse(p.X, p.Y, p.Z, lat, lon, h);
                 keep(lat), keep(lon), keep(h);
             }
         }},
    };
}

// Scores both catalogue methods against the PROJ pipeline, the closed-form geodetic routine
// against the samples' own point, and orvand's transverse Mercator against GeographicLib's exact
// projection.
std::vector<AccuracyRow> accuracy_rows(const Samples &samples, const Peers &peers) {
    std::vector<AccuracyRow> rows;
    const catalogue::Conversion rigorous = sk42_to_wgs84(catalogue::Method::rigorous);
    const catalogue::Conversion differential = sk42_to_wgs84(catalogue::Method::differential);
    const ProjTransform &proj = proj_5044();
    Differences horizontal, height, horizontal_d, height_d;
    for (const Sample &p : samples) {
        // PROJ's answer is computed once per sample and serves as the reference for both methods.
        const PJ_COORD want = proj.forward_one(proj_coord(p.lon1 * deg, p.lat1 * deg, p.h1, 0));
        const double lat = want.lpz.phi / deg, lon = want.lpz.lam / deg;
        // Each tuple pairs a conversion with the Differences for its horizontal and height errors,
        // so both methods go through the same comparison.
        for (const auto &[c, hor, ver] :
             {std::tuple{&rigorous, &horizontal, &height}, std::tuple{&differential, &horizontal_d, &height_d}}) {
            const catalogue::Triple r = c->apply({p.lat1, p.lon1, p.h1});
            double s12;
            // The horizontal error is the WGS 84 geodesic distance between orvand's latitude and
            // longitude and PROJ's, so it is never negative.
            peers.wgs84_geodesic.Inverse(r.a, r.b, lat, lon, s12);
            hor->add(r.a, s12);
            // The height error is signed, orvand minus PROJ, in metres.
            ver->add(r.c, r.c - want.lpz.z);
        }
    }
    const std::string peer = "PROJ cart + helmert (EPSG 5044) + inverse cart";
    rows.push_back(horizontal.row("SK-42 -> WGS 84 rigorous", "latitude, longitude", peer, "m"));
    rows.push_back(height.row("SK-42 -> WGS 84 rigorous", "height", peer, "m"));
    rows.push_back(horizontal_d.row("SK-42 -> WGS 84 differential", "latitude, longitude", peer, "m"));
    rows.push_back(height_d.row("SK-42 -> WGS 84 differential", "height", peer, "m"));

    const orvand::Ellipsoid &wgs84 = orvand::datum_row(orvand::row_wgs84);
    Differences position, h;
    for (const Sample &p : samples) {
        // Each sample's X, Y, Z belong to its own latitude, longitude and height, so those serve
        // as the exact answer.
        const orvand::Geodetic g = orvand::geodetic_exact(wgs84, {p.X, p.Y, p.Z});
        double s12;
        peers.wgs84_geodesic.Inverse(g.lat, g.lon, p.lat1, p.lon1, s12);
        position.add(g.lat, s12);
        h.add(g.h, g.h - p.h1);
    }
    const std::string geocentric_peer = "GeographicLib Geocentric (the samples' own point)";
    rows.push_back(
        position.row("Geocentric -> geodetic, closed form", "latitude, longitude (WGS-84)", geocentric_peer, "m"));
    rows.push_back(h.row("Geocentric -> geodetic, closed form", "height (WGS-84)", geocentric_peer, "m"));

    // The transverse Mercator against the exact projection: the forward
    // coordinates, and the inverse of the exact coordinates as a distance on
    // the ellipsoid.
    const GeographicLib::TransverseMercatorExact exact(wgs84.a, wgs84.f, 0.9996);
    const orvand::TransverseMercator tm = utm_like();
    Differences forward, inverse;
    for (const ZonePoint &p : zone_points(samples)) {
        double easting = 0, northing = 0;
        // With central meridian 0, Forward gives easting and northing without a false easting, so
        // 500 km is added to match utm_like's false easting of 500000.
        exact.Forward(0, p.lat, p.lon, easting, northing);
        easting += 500000;
        const orvand::PlanePoint g = tm.forward(p.lat, p.lon);
        // orvand's x is the northing and y the easting, hence the crossed pairing.
        forward.add(g.x, std::hypot(g.x - northing, g.y - easting));
        // The inverse starts from the exact projection's coordinates, so its error is measured
        // from the exact plane point rather than from orvand's own forward result.
        const orvand::LatLon r = tm.inverse(northing, easting);
        double s12;
        peers.wgs84_geodesic.Inverse(r.lat, r.lon, p.lat, p.lon, s12);
        inverse.add(r.lat, s12);
    }
    const std::string tm_peer = "GeographicLib TransverseMercatorExact";
    rows.push_back(forward.row("Transverse Mercator forward", "x, y (WGS 84, k0 0.9996)", tm_peer, "m"));
    rows.push_back(inverse.row("Transverse Mercator inverse", "latitude, longitude", tm_peer, "m"));

    return rows;
}

}  // namespace bench
