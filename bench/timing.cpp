// Timing kernels. Every orvand kernel makes exactly the calls a caller needs
// for the row's answer (three calls for the three sibling exports of one
// point: each recomputes the whole, by design); every peer kernel makes the
// one call that gives the same answer. Results go to DoNotOptimize so that
// nothing is dropped.

#include "orvand.h"
#include "rows.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace bench {

namespace {

template <class F>
std::function<void()> each(const Samples &samples, F f) {
    return [&samples, f] {
        for (const Sample &p : samples) f(p);
    };
}

void keep(double v) { benchmark::DoNotOptimize(v); }

}  // namespace

std::vector<TimingRow> timing_rows(const Samples &s, const Peers &peers, ProjBatch &b) {
    const GeographicLib::Geodesic &geod = peers.wgs84_geodesic;
    const GeographicLib::TransverseMercator &tm = peers.krassovsky_tm;
    const GeographicLib::Geocentric &xyz = peers.wgs84_geocentric;
    const ProjTransform &tmerc = peers.proj_tmerc;
    const ProjTransform &helmert = peers.proj_helmert;
    const std::size_t n = s.size();

    auto inverse_distance = each(s, [&geod](const Sample &p) {
        double s12;
        geod.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12);
        keep(s12);
    });
    auto direct = each(s, [&geod](const Sample &p) {
        double lat2, lon2, azi2;
        geod.Direct(p.lat1, p.lon1, p.azi1, p.s12, lat2, lon2, azi2);
        keep(lat2), keep(lon2), keep(azi2);
    });
    auto tm_forward = each(s, [&tm](const Sample &p) {
        const int zone = gk_zone(p.gk_lon);
        double easting, northing;
        tm.Forward(gk_central_meridian(zone), p.lat1, p.gk_lon, easting, northing);
        keep(northing), keep(gk_false_easting(zone) + easting);
    });
    // PROJ: one tmerc on the meridian 0 serves every zone; the zone, the
    // offset from its central meridian and the false easting are worked out
    // in the kernel, as the GeographicLib kernel does.
    auto proj_forward = [&s, &tmerc, &b, n] {
        for (std::size_t i = 0; i < n; ++i) {
            const int zone = gk_zone(s[i].gk_lon);
            b.x[i] = (s[i].gk_lon - gk_central_meridian(zone)) * deg;
            b.y[i] = s[i].lat1 * deg;
        }
        tmerc.forward(b.x.data(), b.y.data(), nullptr, n);
        for (std::size_t i = 0; i < n; ++i) keep(b.x[i] + gk_false_easting(gk_zone(s[i].gk_lon))), keep(b.y[i]);
    };
    auto tm_reverse = each(s, [&tm](const Sample &p) {
        const int zone = static_cast<int>(std::trunc(p.gk_y * 1e-6));
        double lat, lon;
        tm.Reverse(gk_central_meridian(zone), p.gk_y - gk_false_easting(zone), p.gk_x, lat, lon);
        keep(lat), keep(lon);
    });
    auto proj_reverse = [&s, &tmerc, &b, n] {
        for (std::size_t i = 0; i < n; ++i) {
            const int zone = static_cast<int>(std::trunc(s[i].gk_y * 1e-6));
            b.x[i] = s[i].gk_y - gk_false_easting(zone);
            b.y[i] = s[i].gk_x;
        }
        tmerc.inverse(b.x.data(), b.y.data(), nullptr, n);
        for (std::size_t i = 0; i < n; ++i) {
            const int zone = static_cast<int>(std::trunc(s[i].gk_y * 1e-6));
            keep(b.x[i] / deg + gk_central_meridian(zone)), keep(b.y[i] / deg);
        }
    };
    auto proj_helmert = [&s, &helmert, &b, n] {
        for (std::size_t i = 0; i < n; ++i) {
            b.x[i] = s[i].lon1 * deg;
            b.y[i] = s[i].lat1 * deg;
            b.z[i] = s[i].h1;
        }
        helmert.forward(b.x.data(), b.y.data(), b.z.data(), n);
        for (std::size_t i = 0; i < n; ++i) keep(b.y[i] / deg), keep(b.x[i] / deg), keep(b.z[i]);
    };
    auto geocentric_forward = each(s, [&xyz](const Sample &p) {
        double x, y, z;
        xyz.Forward(p.lat1, p.lon1, p.h1, x, y, z);
        keep(x), keep(y), keep(z);
    });
    auto geocentric_reverse = each(s, [&xyz](const Sample &p) {
        double lat, lon, h;
        xyz.Reverse(p.X, p.Y, p.Z, lat, lon, h);
        keep(lat), keep(lon), keep(h);
    });

    const std::string inverse_s12 = "GeographicLib Geodesic::Inverse (s12)";
    const FLOAT wgs84_e2 = e2_WGS84(), wgs84_a = ellipse_WGS84();
    return {
        {"Vincenty inverse: distance", "calc_vincent_distance", inverse_s12,
         each(s, [](const Sample &p) { keep(calc_vincent_distance(p.lat1, p.lon1, p.lat2, p.lon2, wgs84_index)); }),
         inverse_distance},
        {"Vincenty inverse: initial bearing", "calc_vincent_inial_bearing", "GeographicLib Geodesic::Inverse (azi1, azi2)",
         each(s, [](const Sample &p) { keep(calc_vincent_inial_bearing(p.lat1, p.lon1, p.lat2, p.lon2, wgs84_index)); }),
         each(s, [&geod](const Sample &p) {
             double azi1, azi2;
             geod.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, azi1, azi2);
             keep(azi1), keep(azi2);
         })},
        {"Vincenty direct: one coordinate", "calc_vincent_reverse_latitude", "GeographicLib Geodesic::Direct",
         each(s, [](const Sample &p) { keep(calc_vincent_reverse_latitude(p.lat1, p.lon1, p.azi1, p.s12, wgs84_index)); }),
         direct},
        {"Vincenty direct: end point and azimuth", "calc_vincent_reverse_latitude, _longitude, _azimuth",
         "GeographicLib Geodesic::Direct",
         each(s, [](const Sample &p) {
             keep(calc_vincent_reverse_latitude(p.lat1, p.lon1, p.azi1, p.s12, wgs84_index));
             keep(calc_vincent_reverse_longitude(p.lat1, p.lon1, p.azi1, p.s12, wgs84_index));
             keep(calc_vincent_reverse_azimuth(p.lat1, p.lon1, p.azi1, p.s12, wgs84_index));
         }),
         direct},
        {"Gauss-Kruger forward", "gauss_kruger_x, gauss_kruger_y", "GeographicLib TransverseMercator::Forward",
         each(s, [](const Sample &p) { keep(gauss_kruger_x(p.lat1, p.gk_lon)), keep(gauss_kruger_y(p.lat1, p.gk_lon)); }),
         tm_forward},
        {"Gauss-Kruger forward", "gauss_kruger_x, gauss_kruger_y", "PROJ tmerc, proj_trans_generic batch",
         each(s, [](const Sample &p) { keep(gauss_kruger_x(p.lat1, p.gk_lon)), keep(gauss_kruger_y(p.lat1, p.gk_lon)); }),
         proj_forward},
        {"Gauss-Kruger inverse", "gauss_kruger_latitude, gauss_kruger_longitude",
         "GeographicLib TransverseMercator::Reverse",
         each(s, [](const Sample &p) {
             keep(gauss_kruger_latitude(p.gk_x, p.gk_y)), keep(gauss_kruger_longitude(p.gk_x, p.gk_y));
         }),
         tm_reverse},
        {"Gauss-Kruger inverse", "gauss_kruger_latitude, gauss_kruger_longitude", "PROJ tmerc inverse, batch",
         each(s, [](const Sample &p) {
             keep(gauss_kruger_latitude(p.gk_x, p.gk_y)), keep(gauss_kruger_longitude(p.gk_x, p.gk_y));
         }),
         proj_reverse},
        {"SK-42 -> PZ-90: one coordinate", "SK42_to_PZ90_latitude", "PROJ cart + helmert + inverse cart, batch",
         each(s, [](const Sample &p) { keep(SK42_to_PZ90_latitude(p.lat1, p.lon1, p.h1)); }), proj_helmert},
        {"SK-42 -> PZ-90: whole point", "SK42_to_PZ90_latitude, _longitude, _height",
         "PROJ cart + helmert + inverse cart, batch",
         each(s, [](const Sample &p) {
             keep(SK42_to_PZ90_latitude(p.lat1, p.lon1, p.h1));
             keep(SK42_to_PZ90_longitude(p.lat1, p.lon1, p.h1));
             keep(SK42_to_PZ90_height(p.lat1, p.lon1, p.h1));
         }),
         proj_helmert},
        {"Geodetic -> geocentric", "spatial_value_x_wgs84, _y_wgs84, _z_wgs84", "GeographicLib Geocentric::Forward",
         each(s, [](const Sample &p) {
             keep(spatial_value_x_wgs84(p.lat1, p.lon1, p.h1));
             keep(spatial_value_y_wgs84(p.lat1, p.lon1, p.h1));
             keep(spatial_value_z_wgs84(p.lat1, p.lon1, p.h1));
         }),
         geocentric_forward},
        {"Geocentric -> geodetic", "geodesy_from_spatial", "GeographicLib Geocentric::Reverse",
         each(s, [wgs84_e2, wgs84_a](const Sample &p) {
             FLOAT lat, lon, h;
             geodesy_from_spatial(p.X, p.Y, p.Z, wgs84_e2, wgs84_a, &lat, &lon, &h);
             keep(lat), keep(lon), keep(h);
         }),
         geocentric_reverse},
        {"Geocentric -> geodetic", "geodesy_from_spatial_latitude_WGS84, _longitude_, _height_",
         "GeographicLib Geocentric::Reverse",
         each(s, [](const Sample &p) {
             keep(ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_WGS84(p.X, p.Y, p.Z));
             keep(ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_WGS84(p.X, p.Y, p.Z));
             keep(ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_WGS84(p.X, p.Y, p.Z));
         }),
         geocentric_reverse},
        {"Floor: haversine distance", "calc_distance_gaversinus_WGS84", inverse_s12,
         each(s, [](const Sample &p) { keep(calc_distance_gaversinus_WGS84(p.lat1, p.lon1, p.lat2, p.lon2)); }),
         inverse_distance},
        {"Floor: arctangent great-circle distance", "calc_distance_gaversinus_large_WGS84", inverse_s12,
         each(s, [](const Sample &p) { keep(calc_distance_gaversinus_large_WGS84(p.lat1, p.lon1, p.lat2, p.lon2)); }),
         inverse_distance},
        {"Floor: Euler-radius distance", "geo_distance_WGS84", inverse_s12,
         each(s, [](const Sample &p) { keep(geo_distance_WGS84(p.lat1, p.lon1, p.lat2, p.lon2)); }),
         inverse_distance},
    };
}

}  // namespace bench
