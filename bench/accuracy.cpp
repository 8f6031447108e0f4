// Accuracy: every orvand family against the exact peer on the same samples.
// Positions are compared as the geodesic distance between the two answers on
// the target ellipsoid (metres on the ground), heights and distances in
// metres, bearings and azimuths in seconds of arc.

#include "bench/differences.h"
#include "bench/rows.h"
#include "orvand.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace bench {

namespace {

// Difference of two directions in seconds of arc, whatever turn each is
// given in.
double arc_seconds(double a, double b) { return std::remainder(a - b, 360.0) * 3600; }

// The distance in metres along the geodesic of g between the two points; Inverse is asked for the
// distance only, so a positional error reads as metres on the ground rather than as degrees, whose
// length in longitude shrinks toward the poles.
double ground(const GeographicLib::Geodesic &g, double lat1, double lon1, double lat2, double lon2) {
    double s12;
    g.Inverse(lat1, lon1, lat2, lon2, s12);
    return s12;
}

// The rigorous seven-parameter transformation with the frame rotation
//   X' = (1 + m) R X + T,  R = [1 wz -wy; -wz 1 wx; wy -wx 1],
// on GeographicLib's geocentric code: a check, independent of PROJ, that
// the PROJ pipeline applies the same rotation convention as orvand.
void rigorous_sk42_to_pz90(const Peers &peers, double lat, double lon, double h, double &lat2, double &lon2,
                           double &h2) {
    const Helmert &t = sk42_to_pz90;
    // Seconds of arc per radian, about 206265: the set's rotations are held in seconds of arc,
    // while the rotation matrix below takes radians.
    const double rho = 180 / pi * 3600;
    // The scale enters as 1 + m, with m used as stored; each rotated coordinate below is scaled
    // before the translation is added.
    const double wx = t.wx / rho, wy = t.wy / rho, wz = t.wz / rho, k = 1 + t.m;
    double x, y, z;
    // The SK-42 point is first turned into geocentric X, Y, Z on the Krassovsky ellipsoid.
    peers.krassovsky_geocentric.Forward(lat, lon, h, x, y, z);
    // Each of these three lines is one row of R times (x, y, z) in the small-angle form; the first
    // row 1, wz, -wy gives x + wz y - wy z. Flipping the signs of the w terms would give the
    // position-vector convention, which is what the check in accuracy_rows would catch.
    const double x2 = k * (x + wz * y - wy * z) + t.dx;
    const double y2 = k * (-wz * x + y + wx * z) + t.dy;
    const double z2 = k * (wy * x - wx * y + z) + t.dz;
    // The rotated and translated point is read back as latitude, longitude and height on the PZ-90
    // ellipsoid.
    peers.pz90_geocentric.Reverse(x2, y2, z2, lat2, lon2, h2);
}

}  // namespace

// Each block below runs one family over all samples, gathers per-sample differences from its peer
// in Differences objects and turns them into rows; rows come back in the order they are pushed.
std::vector<AccuracyRow> accuracy_rows(const Samples &samples, const Peers &peers) {
    const GeographicLib::Geodesic &wgs84 = peers.wgs84_geodesic;
    const std::size_t n = samples.size();
    std::vector<AccuracyRow> rows;

    {
        Differences distance, initial, reverse;
        for (const Sample &p : samples) {
            double s12, azi1, azi2;
            // The peer gives the distance, the azimuth at the first point and the forward azimuth
            // at the second point.
            wgs84.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12, azi1, azi2);
            const double d = calc_vincent_distance(p.lat1, p.lon1, p.lat2, p.lon2, wgs84_index);
            const double b1 = calc_vincent_inial_bearing(p.lat1, p.lon1, p.lat2, p.lon2, wgs84_index);
            const double b2 = calc_vincent_reverse_bearing(p.lat1, p.lon1, p.lat2, p.lon2, wgs84_index);
            // Distances are compared as signed differences in metres, orvand minus peer.
            distance.add(d, d - s12);
            initial.add(b1, arc_seconds(b1, azi1));
            // The reverse bearing points from the second point back to the first, so it is matched
            // with the peer's azimuth there turned by 180 degrees. arc_seconds takes the remainder
            // by 360, so a bearing of -170 against 10 + 180 = 190 differs by 0, not by 360
            // degrees.
            reverse.add(b2, arc_seconds(b2, azi2 + 180));
        }
        const std::string peer = "GeographicLib Geodesic::Inverse";
        rows.push_back(distance.row("Vincenty inverse", "calc_vincent_distance", peer, "m"));
        rows.push_back(initial.row("Vincenty inverse", "calc_vincent_inial_bearing (one pass)", peer, "arc s"));
        rows.push_back(reverse.row("Vincenty inverse", "calc_vincent_reverse_bearing (one pass)", peer, "arc s"));
    }
    {
        Differences end_point, azimuth;
        for (const Sample &p : samples) {
            double lat2, lon2, azi2;
            wgs84.Direct(p.lat1, p.lon1, p.azi1, p.s12, lat2, lon2, azi2);
            const double lat = calc_vincent_reverse_latitude(p.lat1, p.lon1, p.azi1, p.s12, wgs84_index);
            const double lon = calc_vincent_reverse_longitude(p.lat1, p.lon1, p.azi1, p.s12, wgs84_index);
            const double az = calc_vincent_reverse_azimuth(p.lat1, p.lon1, p.azi1, p.s12, wgs84_index);
            // The end point is scored as the geodesic distance between orvand's point and the
            // peer's; the sum lat + lon carries both answers in one value and is NaN if either is.
            end_point.add(lat + lon, ground(wgs84, lat, lon, lat2, lon2));
            azimuth.add(az, arc_seconds(az, azi2 + 180));
        }
        const std::string peer = "GeographicLib Geodesic::Direct";
        rows.push_back(end_point.row("Vincenty direct", "end point (_latitude, _longitude)", peer, "m"));
        rows.push_back(azimuth.row("Vincenty direct", "calc_vincent_reverse_azimuth", peer, "arc s"));
    }
    {
        Differences tm_forward, proj_forward, tm_inverse;
        std::vector<double> x(n), y(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Each longitude is taken as an offset from the central meridian of its own zone, so a
            // projection on meridian 0 sees the same point as the zone's projection.
            const int zone = gk_zone(samples[i].gk_lon);
            x[i] = (samples[i].gk_lon - gk_central_meridian(zone)) * deg;
            y[i] = samples[i].lat1 * deg;
        }
        // PROJ projects in place, overwriting x and y; the zone's false easting is added below.
        peers.proj_tmerc.forward(x.data(), y.data(), nullptr, n);
        for (std::size_t i = 0; i < n; ++i) {
            const Sample &p = samples[i];
            const double gx = gauss_kruger_x(p.lat1, p.gk_lon), gy = gauss_kruger_y(p.lat1, p.gk_lon);
            // Against the sample's stored plane coordinates, the error is the plane distance
            // between the two points.
            tm_forward.add(gx + gy, std::hypot(gx - p.gk_x, gy - p.gk_y));
            // Gauss-Kruger x is the northing and y the easting, so PROJ's northing in y[i] pairs
            // with gx, and its easting, shifted by the zone's false easting, pairs with gy.
            const double proj_y = gk_false_easting(gk_zone(p.gk_lon)) + x[i];
            proj_forward.add(gx + gy, std::hypot(gx - y[i], gy - proj_y));
            const double lat = gauss_kruger_latitude(p.gk_x, p.gk_y), lon = gauss_kruger_longitude(p.gk_x, p.gk_y);
            // The inverse starts from the sample's stored plane coordinates and is scored by how
            // far its answer lands from the sample's latitude and zone longitude on the Krassovsky
            // ellipsoid.
            tm_inverse.add(lat + lon, ground(peers.krassovsky_geodesic, lat, lon, p.lat1, p.gk_lon));
        }
        rows.push_back(tm_forward.row("Gauss-Kruger forward", "x, y", "GeographicLib TransverseMercator", "m"));
        rows.push_back(proj_forward.row("Gauss-Kruger forward", "x, y", "PROJ tmerc", "m"));
        rows.push_back(
            tm_inverse.row("Gauss-Kruger inverse", "latitude, longitude", "GeographicLib TransverseMercator", "m"));
    }
    {
        Differences horizontal, height, convention;
        std::vector<double> lon(n), lat(n), h(n);
        for (std::size_t i = 0; i < n; ++i)
            lon[i] = samples[i].lon1 * deg, lat[i] = samples[i].lat1 * deg, h[i] = samples[i].h1;
        // PROJ takes longitude first, in radians, and overwrites the three arrays with the
        // transformed point.
        peers.proj_helmert.forward(lon.data(), lat.data(), h.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            const Sample &p = samples[i];
            const double plat = lat[i] / deg, plon = lon[i] / deg;
            const double olat = SK42_to_PZ90_latitude(p.lat1, p.lon1, p.h1);
            const double olon = SK42_to_PZ90_longitude(p.lat1, p.lon1, p.h1);
            const double oh = SK42_to_PZ90_height(p.lat1, p.lon1, p.h1);
            horizontal.add(olat + olon, ground(peers.pz90_geodesic, olat, olon, plat, plon));
            // Height differences are signed, orvand minus PROJ, in metres.
            height.add(oh, oh - h[i]);
            double rlat, rlon, rh;
            rigorous_sk42_to_pz90(peers, p.lat1, p.lon1, p.h1, rlat, rlon, rh);
            // The rigorous formula is scored as horizontal distance plus absolute height
            // difference, so one number per sample bounds both; it feeds no row.
            convention.add(0, ground(peers.pz90_geodesic, rlat, rlon, plat, plon) + std::fabs(rh - h[i]));
        }
        const AccuracyRow check = convention.row("", "", "", "");
        // A non-finite difference, or one above 1 mm, stops the run; otherwise the SK-42 -> PZ-90
        // rows could compare orvand against a pipeline with another rotation convention.
        if (check.non_finite != 0 || check.max > 1e-3)
            throw std::runtime_error("the PROJ Helmert pipeline disagrees with the coordinate-frame rotation by " +
                                     std::to_string(check.max) + " m");
        const std::string peer = "PROJ cart + helmert (coordinate frame) + inverse cart";
        rows.push_back(horizontal.row("SK-42 -> PZ-90", "latitude, longitude", peer, "m"));
        rows.push_back(height.row("SK-42 -> PZ-90", "height", peer, "m"));
    }
    {
        Differences forward, horizontal, height;
        // The inverse is given WGS-84's e2 and semi-major axis from orvand's own accessors.
        const double e2 = e2_WGS84(), a = ellipse_WGS84();
        for (const Sample &p : samples) {
            const double x = spatial_value_x_wgs84(p.lat1, p.lon1, p.h1);
            const double y = spatial_value_y_wgs84(p.lat1, p.lon1, p.h1);
            const double z = spatial_value_z_wgs84(p.lat1, p.lon1, p.h1);
            // The three-argument hypot gives the straight-line distance in metres between orvand's
            // X, Y, Z and the sample's.
            forward.add(x + y + z, std::hypot(x - p.X, y - p.Y, z - p.Z));
            FLOAT phi, lam, h;
            // geodesy_from_spatial writes latitude and longitude in radians through the pointers,
            // hence the division by deg before the geodesic distance.
            geodesy_from_spatial(p.X, p.Y, p.Z, e2, a, &phi, &lam, &h);
            horizontal.add(phi + lam, ground(wgs84, phi / deg, lam / deg, p.lat1, p.lon1));
            height.add(h, h - p.h1);
        }
        const std::string peer = "GeographicLib Geocentric";
        rows.push_back(forward.row("Geodetic -> geocentric", "X, Y, Z (WGS-84)", peer, "m"));
        rows.push_back(horizontal.row("Geocentric -> geodetic", "latitude, longitude (WGS-84)", peer, "m"));
        rows.push_back(height.row("Geocentric -> geodetic", "height (WGS-84)", peer, "m"));
    }
    {
        Differences haversine, arctangent, euler;
        for (const Sample &p : samples) {
            // Each spherical formula is measured against the ellipsoidal geodesic distance, so
            // these rows show the accuracy floor that a sphere model can reach.
            const double s12 = ground(wgs84, p.lat1, p.lon1, p.lat2, p.lon2);
            const double d1 = calc_distance_gaversinus_WGS84(p.lat1, p.lon1, p.lat2, p.lon2);
            const double d2 = calc_distance_gaversinus_large_WGS84(p.lat1, p.lon1, p.lat2, p.lon2);
            const double d3 = geo_distance_WGS84(p.lat1, p.lon1, p.lat2, p.lon2);
            haversine.add(d1, d1 - s12);
            arctangent.add(d2, d2 - s12);
            euler.add(d3, d3 - s12);
        }
        const std::string peer = "GeographicLib Geodesic::Inverse";
        rows.push_back(haversine.row("Floor: sphere of radius a", "calc_distance_gaversinus_WGS84", peer, "m"));
        rows.push_back(arctangent.row("Floor: sphere of radius a", "calc_distance_gaversinus_large_WGS84", peer, "m"));
        rows.push_back(euler.row("Floor: Euler's radius", "geo_distance_WGS84", peer, "m"));
    }
    return rows;
}

}  // namespace bench
