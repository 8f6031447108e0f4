// A conversion prepared once from one system to another along one datum
// path, then applied to many points.
#pragma once

#include "catalogue/model.h"
#include "catalogue/zones.h"
#include "orvand/core.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvand::catalogue {

// A prepared conversion from one system to another along one path, for
// applying to many points. apply() allocates nothing and may be called from
// many threads at once.
class Conversion {
public:
    // Throws std::invalid_argument for a path index beyond paths(from, to),
    // a zone outside the family's zones, a zone for a system that has none,
    // or a family without the zone prefix (and more than one zone) without
    // its zone.
    Conversion(const SystemInfo &from, const SystemInfo &to, const ConversionOptions &options = {});

    // The point in the target system. A result with any coordinate that is
    // not finite comes out as NaN in all three. An inverse projection reads
    // the zone from the millions figure of the easting, unless the source's
    // zone is given. A system to itself gives the point unchanged, unless a
    // zone is given: then the points are projected anew.
    //
    // Projections: a target zone is the point's own (its longitude taken
    // round the globe into [0, 360) for the zones' numbering: western
    // longitudes fall into zones 31 to 60) or the forced one. Inside their
    // own zone the Gauss-Kruger systems give the GOST series of the exports;
    // everything else is Krueger's series (TransverseMercator), within its
    // domain (1 mm of the exact projection, with a wide margin); beyond it,
    // or where a prefixed easting would leave its zone's million, the point
    // has no result.
    Triple apply(const Triple &in) const noexcept { return apply_checked(in).point; }
    // The same, with the reason when there is no result.
    ConversionOutcome apply_checked(const Triple &in) const noexcept;

    const SystemInfo &from() const noexcept { return *from_; }
    const SystemInfo &to() const noexcept { return *to_; }
    const Path &path() const noexcept { return path_; }
    Method method() const noexcept { return method_; }
    // A source zone was given: the source's eastings come without the prefix.
    bool source_zone_given() const noexcept { return source_zones_ && source_zones_->zone_given(); }

private:
    ConversionOutcome apply_differential(const Triple &in) const noexcept;
    ConversionOutcome apply_rigorous(const Triple &in) const noexcept;
    PointFault read_plane(const Triple &in, LatLon &out) const noexcept;
    ConversionOutcome write_plane(const Geodetic &p) const noexcept;

    const SystemInfo *from_;
    const SystemInfo *to_;
    Path path_;
    Method method_;
    std::vector<SimilarityStep> similarities_;  // the path's steps, prepared for the rigorous method
    bool zones_given_;                          // a zone given for either end
    std::optional<PreparedZones> source_zones_, target_zones_;
};

}  // namespace orvand::catalogue
