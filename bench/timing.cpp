// Timing kernels. Every orvand kernel makes exactly the calls a caller needs
// for the row's answer (three calls for the three sibling exports of one
// point: each recomputes the whole, by design); every peer kernel makes the
// one call that gives the same answer. Results go to DoNotOptimize so that
// nothing is dropped.

#include "bench/rows.h"
#include "orvand.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace bench {

namespace {

// Turns a per-sample function into a kernel that runs it once over every sample in order. The
// samples are captured by reference, so they must outlive every kernel made from them and every
// row that holds one; f is captured by value.
template <class F>
std::function<void()> each(const Samples &samples, F f) {
    return [&samples, f] {
        for (const Sample &p : samples) f(p);
    };
}

// DoNotOptimize makes the value count as used, so the compiler cannot drop the call that produced
// it even though nothing reads the result.
void keep(double v) { benchmark::DoNotOptimize(v); }

// Kernels that call one or more orvand exports per sample, in the order
// given, with the sample's arguments for that kind of export. The exports
// are template arguments, so the calls are as direct as a caller's.
template <auto... calls>
std::function<void()> at_point(const Samples &s) {  // geodetic point (B, L, H)
    // Comma fold: for each sample the listed exports run left to right, and each result is kept on
    // its own. For example, at_point<a, b, c> makes three calls per sample, so a row with three
    // exports costs three full evaluations per point.
    return each(s, [](const Sample &p) { (keep(calls(p.lat1, p.lon1, p.h1)), ...); });
}

template <auto... calls>
std::function<void()> at_spatial(const Samples &s) {  // geocentric X, Y, Z
    return each(s, [](const Sample &p) { (keep(calls(p.X, p.Y, p.Z)), ...); });
}

template <auto... calls>
std::function<void()> between(const Samples &s) {  // two points (B1, L1, B2, L2)
    return each(s, [](const Sample &p) { (keep(calls(p.lat1, p.lon1, p.lat2, p.lon2)), ...); });
}

template <auto... calls>
std::function<void()> between_on_wgs84(const Samples &s) {  // two points, ellipsoid index
    // The same as between, with the WGS-84 ellipsoid index as a fifth argument.
    return each(s, [](const Sample &p) { (keep(calls(p.lat1, p.lon1, p.lat2, p.lon2, wgs84_index)), ...); });
}

template <auto... calls>
std::function<void()> along_line_on_wgs84(const Samples &s) {  // B1, L1, azimuth, distance, index
    return each(s, [](const Sample &p) { (keep(calls(p.lat1, p.lon1, p.azi1, p.s12, wgs84_index)), ...); });
}

template <auto... calls>
std::function<void()> into_zone(const Samples &s) {  // B, L in [0, 360)
    // The zone exports take the sample's longitude in [0, 360) (gk_lon), not lon1.
    return each(s, [](const Sample &p) { (keep(calls(p.lat1, p.gk_lon)), ...); });
}

template <auto... calls>
std::function<void()> from_plane(const Samples &s) {  // Gauss-Kruger x, y
    return each(s, [](const Sample &p) { (keep(calls(p.gk_x, p.gk_y)), ...); });
}

}  // namespace

// The peer objects, the samples and the batch are all captured by reference in the kernels
// returned here, so all three must outlive the rows. Several rows share one peer kernel, so those
// rows time exactly the same peer work.
std::vector<TimingRow> timing_rows(const Samples &s, const Peers &peers, ProjBatch &b) {
    const GeographicLib::Geodesic &geod = peers.wgs84_geodesic;
    const GeographicLib::TransverseMercator &tm = peers.krassovsky_tm;
    const GeographicLib::Geocentric &xyz = peers.wgs84_geocentric;
    const ProjTransform &tmerc = peers.proj_tmerc;
    const ProjTransform &helmert = peers.proj_helmert;
    // The PROJ kernels index the batch arrays from 0 to n - 1, so the batch must hold at least as
    // many entries as there are samples.
    const std::size_t n = s.size();

    // This Inverse overload yields only the distance s12, which matches what the distance exports
    // return.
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
    // Forward takes the central meridian and returns an easting without any offset, so the zone's
    // false easting is added after the call. That addition is part of the timed work, as it is in
    // the orvand kernel.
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
        // The first pass fills the batch with the longitude offset from the zone's central
        // meridian and with the latitude, both converted to radians by deg.
        for (std::size_t i = 0; i < n; ++i) {
            const int zone = gk_zone(s[i].gk_lon);
            b.x[i] = (s[i].gk_lon - gk_central_meridian(zone)) * deg;
            b.y[i] = s[i].lat1 * deg;
        }
        // A single batch call over all n points, with no z array. The results are read back from
        // b.x and b.y.
        tmerc.forward(b.x.data(), b.y.data(), nullptr, n);
        // The zone is recomputed here because the first pass does not store it.
        for (std::size_t i = 0; i < n; ++i) keep(b.x[i] + gk_false_easting(gk_zone(s[i].gk_lon))), keep(b.y[i]);
    };
    auto tm_reverse = each(s, [&tm](const Sample &p) {
        // The zone is the easting's millions, truncated toward zero. For example, gk_y = 7,412,345
        // gives zone 7. The GK x (northing) goes into the northing argument of Reverse, and the
        // easting goes in without its false easting.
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
        // The inverse works in place and leaves the longitude offset and the latitude in radians
        // in b.x and b.y.
        tmerc.inverse(b.x.data(), b.y.data(), nullptr, n);
        for (std::size_t i = 0; i < n; ++i) {
            const int zone = static_cast<int>(std::trunc(s[i].gk_y * 1e-6));
            // Dividing by deg returns the values to degrees. The central meridian is added back so
            // the longitude matches what gauss_kruger_longitude returns.
            keep(b.x[i] / deg + gk_central_meridian(zone)), keep(b.y[i] / deg);
        }
    };
    // One batch kernel serves both SK-42 -> PZ-90 rows, whether orvand computes one coordinate or
    // the whole point.
    auto proj_helmert = proj_points_batch(s, helmert, b);
    auto geocentric_forward = each(s, [&xyz](const Sample &p) {
        // Zeroed for GCC 12 at -O3, which cannot see that Forward and
        // Reverse always write their results (-Wmaybe-uninitialized).
        double x = 0, y = 0, z = 0;
        xyz.Forward(p.lat1, p.lon1, p.h1, x, y, z);
        keep(x), keep(y), keep(z);
    });
    // The same zero initialisation as in geocentric_forward, for the same reason.
    auto geocentric_reverse = each(s, [&xyz](const Sample &p) {
        double lat = 0, lon = 0, h = 0;
        xyz.Reverse(p.X, p.Y, p.Z, lat, lon, h);
        keep(lat), keep(lon), keep(h);
    });

    // Shared peer labels keep the text identical across every row that times the same peer call.
    const std::string inverse_s12 = "GeographicLib Geodesic::Inverse (s12)";
    const std::string direct_peer = "GeographicLib Geodesic::Direct";
    const std::string helmert_peer = "PROJ cart + helmert + inverse cart, batch";
    const std::string forward_peer = "GeographicLib Geocentric::Forward";
    const std::string reverse_peer = "GeographicLib Geocentric::Reverse";
    const std::string gk_forward_calls = "gauss_kruger_x, gauss_kruger_y";
    const std::string gk_inverse_calls = "gauss_kruger_latitude, gauss_kruger_longitude";
    // These are built once and reused by the GeographicLib and the PROJ rows, so both comparisons
    // time the same orvand kernel.
    const auto gk_forward = into_zone<gauss_kruger_x, gauss_kruger_y>(s);
    const auto gk_inverse = from_plane<gauss_kruger_latitude, gauss_kruger_longitude>(s);
    // The WGS-84 constants are computed outside the kernel and captured by value, so the timed
    // geodesy_from_spatial calls do not include computing them.
    const FLOAT wgs84_e2 = e2_WGS84(), wgs84_a = ellipse_WGS84();
    // Each row initialises TimingRow's fields in order: family, orvand calls, peer label, orvand
    // kernel, peer kernel. One family can appear in more than one row, either with different peers
    // or with different orvand calls.
    return {
        {"Vincenty inverse: distance", "calc_vincent_distance", inverse_s12, between_on_wgs84<calc_vincent_distance>(s),
         inverse_distance},
        {"Vincenty inverse: initial bearing", "calc_vincent_inial_bearing",
         "GeographicLib Geodesic::Inverse (azi1, azi2)", between_on_wgs84<calc_vincent_inial_bearing>(s),
         each(s,
              [&geod](const Sample &p) {
                  // This overload returns both azimuths, which is the peer's counterpart of the
                  // bearing export.
                  double azi1, azi2;
                  geod.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, azi1, azi2);
                  keep(azi1), keep(azi2);
              })},
        {"Vincenty direct: one coordinate", "calc_vincent_reverse_latitude", direct_peer,
         along_line_on_wgs84<calc_vincent_reverse_latitude>(s), direct},
        {"Vincenty direct: end point and azimuth", "calc_vincent_reverse_latitude, _longitude, _azimuth", direct_peer,
         along_line_on_wgs84<calc_vincent_reverse_latitude, calc_vincent_reverse_longitude,
                             calc_vincent_reverse_azimuth>(s),
         direct},
        {"Gauss-Kruger forward", gk_forward_calls, "GeographicLib TransverseMercator::Forward", gk_forward, tm_forward},
        {"Gauss-Kruger forward", gk_forward_calls, "PROJ tmerc, proj_trans_generic batch", gk_forward, proj_forward},
        {"Gauss-Kruger inverse", gk_inverse_calls, "GeographicLib TransverseMercator::Reverse", gk_inverse, tm_reverse},
        {"Gauss-Kruger inverse", gk_inverse_calls, "PROJ tmerc inverse, batch", gk_inverse, proj_reverse},
        {"SK-42 -> PZ-90: one coordinate", "SK42_to_PZ90_latitude", helmert_peer, at_point<SK42_to_PZ90_latitude>(s),
         proj_helmert},
        {"SK-42 -> PZ-90: whole point", "SK42_to_PZ90_latitude, _longitude, _height", helmert_peer,
         at_point<SK42_to_PZ90_latitude, SK42_to_PZ90_longitude, SK42_to_PZ90_height>(s), proj_helmert},
        {"Geodetic -> geocentric: one coordinate", "spatial_value_x_wgs84", forward_peer,
         at_point<spatial_value_x_wgs84>(s), geocentric_forward},
        {"Geodetic -> geocentric: whole point", "spatial_value_x_wgs84, _y_wgs84, _z_wgs84", forward_peer,
         at_point<spatial_value_x_wgs84, spatial_value_y_wgs84, spatial_value_z_wgs84>(s), geocentric_forward},
        {"Geocentric -> geodetic: whole point", "geodesy_from_spatial", reverse_peer,
         each(s,
              [wgs84_e2, wgs84_a](const Sample &p) {
                  // The whole point comes back through three pointers from a single call, whereas
                  // the rows below make one export call per coordinate.
                  FLOAT lat, lon, h;
                  geodesy_from_spatial(p.X, p.Y, p.Z, wgs84_e2, wgs84_a, &lat, &lon, &h);
                  keep(lat), keep(lon), keep(h);
              }),
         geocentric_reverse},
        {"Geocentric -> geodetic: one coordinate", "geodesy_from_spatial_latitude_WGS84", reverse_peer,
         at_spatial<ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_WGS84>(s), geocentric_reverse},
        {"Geocentric -> geodetic: whole point", "geodesy_from_spatial_latitude_WGS84, _longitude_, _height_",
         reverse_peer,
         at_spatial<ORVAND_GEODESY_FROM_SPATIAL_LATITUDE_WGS84, ORVAND_GEODESY_FROM_SPATIAL_LONGITUDE_WGS84,
                    ORVAND_GEODESY_FROM_SPATIAL_HEIGHT_WGS84>(s),
         geocentric_reverse},
        {"Floor: haversine distance", "calc_distance_gaversinus_WGS84", inverse_s12,
         between<calc_distance_gaversinus_WGS84>(s), inverse_distance},
        {"Floor: arctangent great-circle distance", "calc_distance_gaversinus_large_WGS84", inverse_s12,
         between<calc_distance_gaversinus_large_WGS84>(s), inverse_distance},
        {"Floor: Euler-radius distance", "geo_distance_WGS84", inverse_s12, between<geo_distance_WGS84>(s),
         inverse_distance},
    };
}

}  // namespace bench
