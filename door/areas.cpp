/*
 * Measures a surface ring by ring. Each vertex is taken to geodetic latitude and longitude on the
 * system's own datum and fed to a geodesic Polygon; each ring's area and perimeter are added into
 * running totals. The first vertex or ring that fails sets verdict_. After that, every later
 * add_ring returns that verdict at once and result gives NaN, until clear starts the next surface.
 * The zone for plane coordinates is fixed once, in the constructor.
 */
#include "door/areas.h"

#include "catalogue/systems.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace orvand::door {

using catalogue::PointFault, catalogue::SystemKind;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The zone a projected system's plane coordinates are read in: as a
// conversion's source zone is chosen and checked.
std::optional<std::int32_t> source_zone(const catalogue::SystemChoice &system, std::optional<std::int32_t> from_zone,
                                        const catalogue::ZoneSpelling &spelling) {
    const SystemInfo &s = *system.system;
    const catalogue::ZoneFamily *f = s.zones;
    std::optional<std::int32_t> zone = from_zone;
    // A system with a zone family chooses its source zone as a conversion from the system to
    // itself would, so an EPSG code's own zone and a zone the user gave are reconciled by the same
    // rules.
    if (f) zone = catalogue::choose_zones(system, {system.system, {}, 0}, {{}, from_zone}, spelling).from_zone;
    catalogue::check_zone(s, zone, "source", spelling.from_zone);
    return zone;
}

}  // namespace

SurfaceMeasure::SurfaceMeasure(const catalogue::SystemChoice &system, std::optional<std::int32_t> from_zone,
                               const catalogue::ZoneSpelling &spelling, std::optional<int> ellipsoid_row)
    : system_(*system.system),
      geodesics_(ellipsoid_row ? Geodesics(*ellipsoid_row) : Geodesics(catalogue::system_ellipsoid(*system.system))),
      polygon_(geodesics_.polygon()) {
    zone_ = source_zone(system, from_zone, spelling);
    // An EPSG code of one zone of a prefixed family: its eastings must carry it.
    if (system_.zones) zones_.emplace(system_, zone_, system.zone);
}

Verdict SurfaceMeasure::geodetic(const Triple &p, double &lat, double &lon) const noexcept {
    switch (system_.kind) {
        case SystemKind::geodetic: {
            const Verdict v = catalogue::check_latitude_longitude(static_cast<double>(p.a), static_cast<double>(p.b));
            lat = static_cast<double>(p.a);
            lon = static_cast<double>(p.b);
            return v;
        }
        case SystemKind::geocentric: {
            if (const Verdict v = catalogue::check_point(system_.kind, p); v != Verdict::ok) return v;
            const Geodetic g = geodetic_exact(catalogue::system_ellipsoid(system_), {p.a, p.b, p.c});
            lat = static_cast<double>(g.lat);
            lon = static_cast<double>(g.lon);
            return std::isfinite(lat) && std::isfinite(lon) ? Verdict::ok : Verdict::no_result;
        }
        case SystemKind::gauss_kruger:
        case SystemKind::projected: {
            // The height plays no part in the inverse projection.
            if (const Verdict v = catalogue::check_point(system_.kind, {p.a, p.b, 0}); v != Verdict::ok) return v;
            LatLon g{};
            const PointFault fault = zones_->inverse(p.a, p.b, g);
            if (fault != PointFault::none) return catalogue::verdict_of(fault);
            lat = static_cast<double>(g.lat);
            lon = static_cast<double>(g.lon);
            return Verdict::ok;
        }
    }
    // Reached only for a kind outside the cases above.
    return Verdict::no_result;
}

Verdict SurfaceMeasure::add_ring(const std::vector<Triple> &ring, bool hole) {
    if (verdict_ != Verdict::ok) return verdict_;
    std::size_t n = ring.size();
    // The closing vertex would add an edge of no length.
    if (n > 1 && ring[0].a == ring[n - 1].a && ring[0].b == ring[n - 1].b && ring[0].c == ring[n - 1].c) --n;
    // The accumulator restarts for each ring, so each ring is its own polygon and only area_ and
    // perimeter_ carry over.
    polygon_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        double lat = 0, lon = 0;
        if (const Verdict v = geodetic(ring[i], lat, lon); v != Verdict::ok) {
            verdict_ = v;
            return v;
        }
        polygon_.add(lat, lon);
    }
    const std::array<double, 3> r = polygon_.result();
    // Only the perimeter r[1] and the area r[2] are checked; r[0] is the vertex count.
    if (!std::isfinite(r[1]) || !std::isfinite(r[2])) {
        verdict_ = Verdict::no_result;
        return verdict_;
    }
    const double a = std::fabs(r[2]);
    // An exterior of 100 m^2 with a hole of 10 m^2 totals 90 m^2, while the perimeter adds the
    // lengths of both rings.
    area_ += hole ? -a : a;
    perimeter_ += r[1];
    return Verdict::ok;
}

Answer<2> SurfaceMeasure::result() const noexcept {
    if (verdict_ != Verdict::ok) return {{nan, nan}, verdict_};
    return {{area_, perimeter_}, Verdict::ok};
}

void SurfaceMeasure::clear() noexcept {
    // verdict_ is reset too, so a refused surface does not carry its failure into the next one.
    area_ = perimeter_ = 0;
    verdict_ = Verdict::ok;
    polygon_.clear();
}

}  // namespace orvand::door
