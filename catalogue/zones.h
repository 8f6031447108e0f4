// The zones of the catalogue's transverse Mercator families: the
// parameters of a zone, the zone of a longitude or of an easting, the zones
// a conversion takes from the options a user gave, and a family's zones
// prepared for one end of a conversion.
#pragma once

#include "catalogue/model.h"
#include "orvand/core.h"
#include "orvand/transverse_mercator.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvand::catalogue {

// The parameters of one zone of a family on an ellipsoid (the zone is not
// checked against the family's range).
TransverseMercatorParameters zone_parameters(const ZoneFamily &family, const Ellipsoid &ellipsoid, int zone) noexcept;
// The zone whose strip holds the longitude (degrees): the nearest central
// meridian, with the strip's western edge included; for a global family
// after bringing the longitude round the globe. Nothing for a longitude that
// no zone of the family holds, or that is not finite.
std::optional<int> zone_of_longitude(const ZoneFamily &family, real lon) noexcept;
// The zone in the millions of an easting (trunc(y / 10^6)), if it is one of
// the family's; nothing for a family without the prefix.
std::optional<int> zone_of_easting(const ZoneFamily &family, real y) noexcept;

// The zones of a conversion: the target's (a forced zone of a family whose
// easting carries it, the zone of one without) and the source's (its
// eastings are then read without the zone prefix).
struct ZoneChoice {
    std::optional<std::int32_t> zone, from_zone;
    // The zone a source's EPSG code names where its eastings carry their
    // zone: they are read with the prefix, and one of another million is
    // refused rather than read in that other zone.
    std::optional<std::int32_t> from_declared{};
};

// How a front end spells its zone options in messages: "--zone " and
// "--from-zone ", or "zone=" and "from_zone=".
struct ZoneSpelling {
    const char *zone, *from_zone;
};

// A zone given for one end ("source" or "target") of a conversion or a
// measure: the system must have zones, and the zone must be one of them. A
// family without the prefix and with more than one zone needs its zone;
// `zone_option` ("--from-zone ") names the option that gives it.
void check_zone(const SystemInfo &system, std::optional<std::int32_t> zone, const char *end,
                const char *zone_option = nullptr);

// The zones of a conversion between two systems as named, from the zones
// the user gave. `zone` is the target's where the target has zones, else
// the source's (a plane source's zone to a geodetic or geocentric target);
// `from_zone` is the source's. An EPSG code of one zone gives its end that
// zone, and a zone given for that end may only repeat it: otherwise
// std::invalid_argument, naming the option as spelled. (A prefixed family's
// code names no source zone, since its eastings carry their own: the code's
// zone is from_declared, which they must carry.)
ZoneChoice choose_zones(const SystemChoice &from, const SystemChoice &to, ZoneChoice given,
                        const ZoneSpelling &spelling);

// The zones of the way back, from `to` to `from`, that undo a conversion
// made with `chosen` (as choose_zones gives them): the target's zone is the
// source's on the way back where the target's eastings carry no zone (a
// prefixed easting names its own), and the source's zone, given, is the
// target's. Without it the way back puts each point into its own zone.
ZoneChoice reversed_zones(const SystemInfo &to, const ZoneChoice &chosen);

// One end's projection: a zone family on the system's ellipsoid, every
// zone of it prepared (at most 120), or the one zone given.
class PreparedZones {
public:
    // `declared`: the zone a prefixed easting must carry (ignored where
    // `zone` is given).
    PreparedZones(const SystemInfo &system, std::optional<std::int32_t> zone,
                  std::optional<std::int32_t> declared = {});
    // Geodetic to plane (x northing, y easting); the fault if none. A point
    // more than 90 degrees of longitude from its zone's central meridian
    // (possible only in a forced zone) is beyond the projection: the
    // transverse Mercator maps it past the pole, where the northing no
    // longer reads back as a latitude on this side of it.
    PointFault forward(real lat, real lon, PlanePoint &out) const noexcept;
    // Plane (with the prefix unless the zone is given) to geodetic. An
    // answer beyond the pole or more than 90 degrees from the zone's central
    // meridian is beyond the projection, as forward() refuses its point.
    PointFault inverse(real x, real y, LatLon &out) const noexcept;
    bool zone_given() const noexcept { return zone_.has_value(); }

private:
    const TransverseMercator &zone(int n) const noexcept {
        return projections_[static_cast<std::size_t>(n - family_->first_zone)];
    }
    const ZoneFamily *family_;
    std::optional<std::int32_t> zone_, declared_;
    std::vector<TransverseMercator> projections_;
};

}  // namespace orvand::catalogue
