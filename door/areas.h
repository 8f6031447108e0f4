// The area and perimeter of polygons as vector files hold them: rings of
// vertices in a system's own coordinates (latitude and longitude, a
// projection's northing and easting, or X, Y, Z), each ring a geodesic
// polygon by Karney's method (door/lines.h), the exterior rings counted and
// the holes subtracted.
//
// A vertex is taken to geodetic latitude and longitude on the system's own
// datum: a projection's inverse in its zone as the catalogue's conversion
// reads a plane point, geocentric coordinates by the closed form on the
// system's ellipsoid. No datum is shifted, so the area is that of the
// figure on the ellipsoid given (the system's own unless the caller names
// another).
#pragma once

#include "catalogue/checks.h"
#include "catalogue/model.h"
#include "catalogue/zones.h"
#include "door/lines.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvand::door {

using catalogue::SystemInfo, catalogue::Triple;

// The area and perimeter of one surface (a polygon with holes, or the
// polygons of a multi-polygon), ring by ring.
//
// Files wind their rings either way (a Shapefile's exterior rings turn
// clockwise, GeoJSON's counter-clockwise), so a ring's sense says nothing
// here: each ring stands for the smaller of the two regions it bounds on
// the ellipsoid, an exterior ring's area added and a hole's subtracted. The
// perimeter is the length of every ring, holes included.
class SurfaceMeasure {
public:
    // The system as the file or the user named it; `from_zone`, the zone
    // of a projected system whose eastings carry none, where the user gave
    // one (an EPSG code of one zone gives its own, which a zone given may
    // only repeat; a prefixed family reads each easting's). The ellipsoid is
    // the system's own, or the row given. Throws std::invalid_argument for a
    // zone that contradicts the code or lies outside the family, a zone for a
    // system without zones, or a family of several zones without the prefix
    // and without its zone; the zone option is named as spelled.
    SurfaceMeasure(const catalogue::SystemChoice &system, std::optional<std::int32_t> from_zone,
                   const catalogue::ZoneSpelling &spelling, std::optional<int> ellipsoid_row);

    // One ring; its closing vertex (the first repeated) may be given or
    // not. The verdict of the first vertex that cannot be taken to latitude
    // and longitude, or ok; after one, the surface has no result.
    Verdict add_ring(const std::vector<Triple> &ring, bool hole);

    // The area (m^2) and the perimeter (m), both finite, or NaN in both
    // with the verdict of the first vertex refused (no_result where the
    // geodesic polygon itself has no finite answer).
    Answer<2> result() const noexcept;

    // Ready for the next surface.
    void clear() noexcept;

    // The zone the plane coordinates are read in, where one is fixed.
    std::optional<std::int32_t> zone() const noexcept { return zone_; }

private:
    Verdict geodetic(const Triple &p, double &lat, double &lon) const noexcept;

    const SystemInfo &system_;
    Geodesics geodesics_;
    std::optional<std::int32_t> zone_;
    std::optional<catalogue::PreparedZones> zones_;
    Polygon polygon_;
    double area_ = 0, perimeter_ = 0;
    Verdict verdict_ = Verdict::ok;
};

}  // namespace orvand::door
