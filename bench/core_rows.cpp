// The rows of orvand_bench_core: the internal core's whole-point routines
// that the command-line tool and the Python package call, against PROJ and
// GeographicLib. The rigorous SK-42 -> WGS 84 transformation of GOST R
// 51794-2008 (EPSG 5044) is a prepared catalogue conversion, as the tool
// applies it to every line; PROJ's peer is the pipeline of the same set, in
// one batch call and in one call per point.

#include "catalogue.h"
#include "differences.h"
#include "geodesic.h"
#include "rows.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>
#include <tuple>

namespace bench {

namespace {

void keep(double v) { benchmark::DoNotOptimize(v); }

const orvand::SystemInfo &system(const char *name) {
    const orvand::SystemInfo *s = orvand::find_system(name);
    if (!s) throw std::invalid_argument(name);
    return *s;
}

orvand::Conversion sk42_to_wgs84(orvand::Method method) {
    orvand::ConversionOptions options;
    options.method = method;
    orvand::Conversion c(system("SK42"), system("WGS84"), options);
    if (c.path().steps.size() != 1 || c.path().steps.front().set->epsg != 5044)
        throw std::logic_error("SK42 -> WGS84 no longer takes EPSG 5044: " + c.path().describe());
    return c;
}

// PROJ's pipeline of EPSG 5044 (coordinate frame; seconds of arc, ppm), on
// radians and metres.
const ProjTransform &proj_5044() {
    static const ProjTransform p(
        "+proj=pipeline +step +proj=cart +ellps=krass +step +proj=helmert +x=23.57 +y=-140.95 +z=-79.8 +rx=0 "
        "+ry=-0.35 +rz=-0.79 +s=-0.22 +convention=coordinate_frame +step +inv +proj=cart +ellps=WGS84");
    return p;
}

const std::string rigorous_calls = "Conversion(SK42, WGS84).apply, rigorous";
const std::string differential_calls = "Conversion(SK42, WGS84).apply, differential";
const std::string batch_peer = "PROJ cart + helmert + inverse cart (EPSG 5044), batch";
const std::string one_by_one_peer = "PROJ cart + helmert + inverse cart (EPSG 5044), proj_trans per point";

}  // namespace

std::vector<TimingRow> timing_rows(const Samples &s, const Peers &peers, ProjBatch &b) {
    const ProjTransform &proj = proj_5044();
    const auto convert = [&s](orvand::Method method) {
        return [&s, c = sk42_to_wgs84(method)] {
            for (const Sample &p : s) {
                const orvand::Triple r = c.apply({p.lat1, p.lon1, p.h1});
                keep(r.a), keep(r.b), keep(r.c);
            }
        };
    };
    const auto batch = proj_points_batch(s, proj, b);
    const auto one_by_one = [&s, &proj] {
        for (const Sample &p : s) {
            const PJ_COORD r = proj.forward_one(proj_coord(p.lon1 * deg, p.lat1 * deg, p.h1, 0));
            keep(r.lpz.phi / deg), keep(r.lpz.lam / deg), keep(r.lpz.z);
        }
    };
    const GeographicLib::Geocentric &xyz = peers.wgs84_geocentric;
    const orvand::Ellipsoid &wgs84 = orvand::datum_row(orvand::row_wgs84);
    // Karney's geodesics of the core (what the tool and the Python package
    // call) against GeographicLib's Geodesic, the same method: distance and
    // both azimuths, or the end point and its azimuth, as each call gives
    // them with no further outputs.
    static const orvand::Geodesic karney(wgs84);
    const GeographicLib::Geodesic &geodesic = peers.wgs84_geodesic;
    return {
        {"Geodesic inverse (Karney): distance, azimuths", "Geodesic(WGS-84).inverse",
         "GeographicLib Geodesic::Inverse (s12, azi1, azi2)",
         [&s] {
             for (const Sample &p : s) {
                 const orvand::GeodesicInverse r =
                     karney.inverse(p.lat1, p.lon1, p.lat2, p.lon2, orvand::geodesic_basic);
                 keep(r.s12), keep(r.azi1), keep(r.azi2);
             }
         },
         [&s, &geodesic] {
             for (const Sample &p : s) {
                 double s12 = 0, azi1 = 0, azi2 = 0;
                 geodesic.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12, azi1, azi2);
                 keep(s12), keep(azi1), keep(azi2);
             }
         }},
        {"Geodesic direct (Karney): end point, azimuth", "Geodesic(WGS-84).direct",
         "GeographicLib Geodesic::Direct (lat2, lon2, azi2)",
         [&s] {
             for (const Sample &p : s) {
                 const orvand::GeodesicPosition r =
                     karney.direct(p.lat1, p.lon1, p.azi1, p.s12, orvand::geodesic_basic);
                 keep(r.lat2), keep(r.lon2), keep(r.azi2);
             }
         },
         [&s, &geodesic] {
             for (const Sample &p : s) {
                 double lat2 = 0, lon2 = 0, azi2 = 0;
                 geodesic.Direct(p.lat1, p.lon1, p.azi1, p.s12, lat2, lon2, azi2);
                 keep(lat2), keep(lon2), keep(azi2);
             }
         }},
        {"SK-42 -> WGS 84 rigorous: whole point", rigorous_calls, batch_peer, convert(orvand::Method::rigorous), batch},
        {"SK-42 -> WGS 84 rigorous: whole point", rigorous_calls, one_by_one_peer, convert(orvand::Method::rigorous),
         one_by_one},
        {"SK-42 -> WGS 84 differential: whole point", differential_calls, batch_peer,
         convert(orvand::Method::differential), batch},
        {"Geocentric -> geodetic, closed form: whole point", "geodetic_exact (WGS-84)",
         "GeographicLib Geocentric::Reverse",
         [&s, &wgs84] {
             for (const Sample &p : s) {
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

std::vector<AccuracyRow> accuracy_rows(const Samples &samples, const Peers &peers) {
    std::vector<AccuracyRow> rows;
    const orvand::Conversion rigorous = sk42_to_wgs84(orvand::Method::rigorous);
    const orvand::Conversion differential = sk42_to_wgs84(orvand::Method::differential);
    const ProjTransform &proj = proj_5044();
    Differences horizontal, height, horizontal_d, height_d;
    for (const Sample &p : samples) {
        const PJ_COORD want = proj.forward_one(proj_coord(p.lon1 * deg, p.lat1 * deg, p.h1, 0));
        const double lat = want.lpz.phi / deg, lon = want.lpz.lam / deg;
        for (const auto &[c, hor, ver] :
             {std::tuple{&rigorous, &horizontal, &height}, std::tuple{&differential, &horizontal_d, &height_d}}) {
            const orvand::Triple r = c->apply({p.lat1, p.lon1, p.h1});
            double s12;
            peers.wgs84_geodesic.Inverse(r.a, r.b, lat, lon, s12);
            hor->add(r.a, s12);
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

    // Karney's geodesics against GeographicLib's implementation of the same
    // series (its GeodesicExact, by elliptic integrals, differs from both by
    // the series' truncation, some 10 nm).
    const orvand::Geodesic karney(wgs84);
    const GeographicLib::Geodesic &geodesic = peers.wgs84_geodesic;
    Differences distance, azimuth1, azimuth2, end;
    for (const Sample &p : samples) {
        const orvand::GeodesicInverse r = karney.inverse(p.lat1, p.lon1, p.lat2, p.lon2, orvand::geodesic_basic);
        double s12, azi1, azi2;
        geodesic.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12, azi1, azi2);
        distance.add(r.s12, r.s12 - s12);
        azimuth1.add(r.azi1, std::remainder(r.azi1 - azi1, 360.0));
        azimuth2.add(r.azi2, std::remainder(r.azi2 - azi2, 360.0));
        const orvand::GeodesicPosition q = karney.direct(p.lat1, p.lon1, p.azi1, p.s12, orvand::geodesic_basic);
        double lat2, lon2, d;
        geodesic.Direct(p.lat1, p.lon1, p.azi1, p.s12, lat2, lon2);
        geodesic.Inverse(q.lat2, q.lon2, lat2, lon2, d);
        end.add(q.lat2, d);
    }
    const std::string karney_peer = "GeographicLib Geodesic (WGS-84)";
    rows.push_back(distance.row("Geodesic inverse (Karney)", "s12", karney_peer, "m"));
    rows.push_back(azimuth1.row("Geodesic inverse (Karney)", "azi1", karney_peer, "degree"));
    rows.push_back(azimuth2.row("Geodesic inverse (Karney)", "azi2", karney_peer, "degree"));
    rows.push_back(end.row("Geodesic direct (Karney)", "lat2, lon2", karney_peer, "m"));
    return rows;
}

}  // namespace bench
