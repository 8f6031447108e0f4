#include "geodesics/geodesics.h"

#include <cmath>

namespace orvand::geodesics {
namespace {

namespace gl = GeographicLib;

// What each call asks GeographicLib to compute: the front ends write the
// distance, the azimuths and the positions, never the reduced length, the
// geodesic scales or the area under a single line, so those are left out.
constexpr unsigned inverse_outputs = gl::Geodesic::DISTANCE | gl::Geodesic::AZIMUTH;
constexpr unsigned position_outputs = gl::Geodesic::LATITUDE | gl::Geodesic::LONGITUDE | gl::Geodesic::AZIMUTH;
// A line whose points are asked by distance: the series for longitude and
// for the arc of a distance (DISTANCE_IN).
constexpr unsigned line_capabilities = position_outputs | gl::Geodesic::DISTANCE_IN;

// A longitude as the library writes one, in (-180, 180]: GeographicLib
// gives -180 where a sum of longitudes lands on the antimeridian from the
// west.
double half_open_longitude(double lon) noexcept { return lon == -180 ? 180 : lon; }

// A point GeographicLib answers in full: a latitude within 90 degrees of
// the equator (false for NaN) and a finite longitude.
bool valid_point(double lat, double lon) noexcept { return std::fabs(lat) <= 90 && std::isfinite(lon); }

}  // namespace

GeodesicInverse Geodesic::inverse(real lat1, real lon1, real lat2, real lon2) const noexcept {
    // GeographicLib gives NaN in every field itself for a latitude beyond 90
    // degrees or an input that is not finite.
    double s12, azi1, azi2, unused;
    earth_.GenInverse(static_cast<double>(lat1), static_cast<double>(lon1), static_cast<double>(lat2),
                      static_cast<double>(lon2), inverse_outputs, s12, azi1, azi2, unused, unused, unused, unused);
    return {static_cast<real>(s12), static_cast<real>(azi1), static_cast<real>(azi2)};
}

GeodesicPosition Geodesic::direct(real lat1, real lon1, real azi1, real s12) const noexcept {
    const double lat = static_cast<double>(lat1), lon = static_cast<double>(lon1);
    const double azi = static_cast<double>(azi1), s = static_cast<double>(s12);
    // GeographicLib's direct problem from an infinite longitude gives the
    // latitude and azimuth of the end point and NaN for its longitude only;
    // an answer is whole or not at all.
    if (!valid_point(lat, lon) || !std::isfinite(azi) || !std::isfinite(s)) return {nan, nan, nan};
    double lat2, lon2, azi2, unused;
    earth_.GenDirect(lat, lon, azi, false, s, position_outputs, lat2, lon2, azi2, unused, unused, unused, unused,
                     unused);
    return {static_cast<real>(lat2), static_cast<real>(half_open_longitude(lon2)), static_cast<real>(azi2)};
}

GeodesicLine Geodesic::line_between(real lat1, real lon1, real lat2, real lon2) const noexcept {
    // The line leaves point 1 in the azimuth of the inverse problem, in
    // degrees as inverse() gives it, and its length is the inverse problem's
    // distance itself: the last waypoint is written with the distance that
    // the inverse problem writes. (GeographicLib's InverseLine would give
    // the length again from the arc, which may differ in the last bits.)
    // Points without a line give NaN for the azimuth, and so a line of NaN
    // length whose every position is NaN.
    const double lat = static_cast<double>(lat1), lon = static_cast<double>(lon1);
    double s13, azi1, azi2, unused;
    earth_.GenInverse(lat, lon, static_cast<double>(lat2), static_cast<double>(lon2), inverse_outputs, s13, azi1, azi2,
                      unused, unused, unused, unused);
    return GeodesicLine(earth_.Line(lat, lon, azi1, line_capabilities), s13);
}

GeodesicPosition GeodesicLine::position(real s) const noexcept {
    double lat2, lon2, azi2, unused;
    line_.GenPosition(false, static_cast<double>(s), position_outputs, lat2, lon2, azi2, unused, unused, unused,
                      unused, unused);
    return {static_cast<real>(lat2), static_cast<real>(half_open_longitude(lon2)), static_cast<real>(azi2)};
}

void PolygonAccumulator::add(real lat, real lon) noexcept {
    polygon_.AddPoint(static_cast<double>(lat), static_cast<double>(lon));
}

PolygonArea PolygonAccumulator::result() const noexcept {
    double perimeter, area;
    // Not reversed (counter-clockwise positive), signed.
    const unsigned count = polygon_.Compute(false, true, perimeter, area);
    return {count, static_cast<real>(perimeter), static_cast<real>(area)};
}

}  // namespace orvand::geodesics
