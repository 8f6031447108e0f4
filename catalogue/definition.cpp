// PROJ strings and systems-file entries read into a neutral definition.

#include "catalogue/definition.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvand::catalogue {
namespace {

// PROJ's ellipsoid names, with the values PROJ defines them by: a and the
// inverse flattening, or a and b. Where the catalogue's table has the same
// a and f (to the last bit) a definition takes that row; Clarke 1866 is
// defined by b here and by 1/f in the table, and keeps its own.
constexpr std::array<ProjEllipsoid, 29> proj_ellipsoid_table = {{
    {"airy", "Airy 1830", 6377563.396, 299.3249646, 0},
    {"mod_airy", "Modified Airy", 6377340.189, 0, 6356034.446},
    {"aust_SA", "Australian National and South American 1969", 6378160.0, 298.25, 0},
    {"bessel", "Bessel 1841", 6377397.155, 299.1528128, 0},
    {"bess_nam", "Bessel 1841 (Namibia)", 6377483.865, 299.1528128, 0},
    {"clrk66", "Clarke 1866", 6378206.4, 0, 6356583.8},
    {"clrk80", "Clarke 1880 (modified)", 6378249.145, 293.4663, 0},
    {"clrk80ign", "Clarke 1880 (IGN)", 6378249.2, 293.4660212936269, 0},
    {"evrstSS", "Everest (Sabah and Sarawak)", 6377298.556, 300.8017, 0},
    {"evrst30", "Everest 1830", 6377276.345, 300.8017, 0},
    {"evrst56", "Everest 1956", 6377301.243, 300.8017, 0},
    {"evrst48", "Everest 1948", 6377304.063, 300.8017, 0},
    {"evrst69", "Everest 1969", 6377295.664, 300.8017, 0},
    {"GRS80", "GRS 1980", 6378137.0, 298.257222101, 0},
    {"GRS67", "GRS 1967", 6378160.0, 298.247167427, 0},
    {"helmert", "Helmert 1906", 6378200.0, 298.3, 0},
    {"hough", "Hough 1960", 6378270.0, 297.0, 0},
    {"intl", "International 1924", 6378388.0, 297.0, 0},
    {"krass", "Krassovsky 1940", 6378245.0, 298.3, 0},
    {"fschr60m", "Modified Fischer 1960", 6378155.0, 298.3, 0},
    {"new_intl", "New International 1967", 6378157.5, 0, 6356772.2},
    {"SGS85", "Soviet Geodetic System 1985", 6378136.0, 298.257, 0},
    {"WGS60", "WGS 60", 6378165.0, 298.3, 0},
    {"WGS66", "WGS 66", 6378145.0, 298.25, 0},
    {"WGS72", "WGS 72", 6378135.0, 298.26, 0},
    {"WGS84", "WGS 84", 6378137.0, 298.257223563, 0},
    {"PZ90", "PZ-90", 6378136.0, 298.25784, 0},
    {"GSK2011", "GSK-2011", 6378136.5, 298.2564151, 0},
    {"sphere", "Normal sphere (r = 6370997 m)", 6370997.0, 0, 6370997.0},
}};

// One word of a definition, split at its first '='. The value is absent for a flag such as
// "+south" and present, though perhaps empty, for "k=". Both views point into the text given to
// tokens_of, which must outlive every token and the Reader built from them.
struct Token {
    std::string_view key;
    std::optional<std::string_view> value;
};

// Splits a definition at spaces and tabs only, drops one leading '+' from each word and cuts it at
// its first '='. For example, "+proj=utm +zone=37 +south" gives proj with value "utm", zone with
// value "37", and south with no value.
std::vector<Token> tokens_of(std::string_view text) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
        // After the blanks are skipped, j equals i only at the end of the text, so trailing blanks
        // end the loop.
        if (j == i) break;
        std::string_view word = text.substr(i, j - i);
        i = j;
        // Only one '+' is dropped, so "++k" keeps the key "+k", which no reader asks for and
        // all_read then names.
        if (word.front() == '+') word.remove_prefix(1);
        if (word.empty()) throw std::invalid_argument("a '+' without a key");
        const std::size_t eq = word.find('=');
        if (eq == std::string_view::npos) {
            out.push_back({word, std::nullopt});
        } else {
            if (eq == 0) throw std::invalid_argument("a value without a key: " + std::string(word));
            // Everything after the first '=' is the value, so "a=b=c" has key "a" and value "b=c".
            out.push_back({word.substr(0, eq), word.substr(eq + 1)});
        }
    }
    return out;
}

// The datum of that name among those given, or nullptr.
const CatalogueDatum *datum_named(std::span<const CatalogueDatum> datums, std::string_view name) noexcept {
    for (const CatalogueDatum &d : datums)
        if (name == d.name) return &d;
    return nullptr;
}

// Hands out each token's value once asked for and marks it used. The caller reads every key it
// accepts, then calls all_read, so any key left unread is an error. has() and refuse() only look
// and mark nothing.
class Reader {
public:
    // Each key once: the first repeated is named. The index makes a line of
    // many keys cost in proportion to its length.
    explicit Reader(std::vector<Token> tokens) : tokens_(std::move(tokens)), used_(tokens_.size(), false) {
        index_.reserve(tokens_.size());
        for (std::size_t i = 0; i < tokens_.size(); ++i)
            if (!index_.emplace(tokens_[i].key, i).second)
                throw std::invalid_argument("+" + std::string(tokens_[i].key) + " is given twice");
    }

    // Marks nothing: a key that is only tested with has() and never read still fails all_read.
    bool has(std::string_view key) const noexcept { return index(key) >= 0; }

    // The value of a key=value; nothing when the key is absent.
    std::optional<std::string_view> text(std::string_view key) {
        // Marks the token used before it checks the value, so a key present with a missing or
        // empty value ("+ellps" or "ellps=") throws here rather than in all_read.
        const std::ptrdiff_t i = index(key);
        if (i < 0) return std::nullopt;
        used_[static_cast<std::size_t>(i)] = true;
        const Token &t = tokens_[static_cast<std::size_t>(i)];
        if (!t.value || t.value->empty()) throw std::invalid_argument("+" + std::string(key) + " needs a value");
        return t.value;
    }

    // A flag (no value).
    bool flag(std::string_view key) {
        const std::ptrdiff_t i = index(key);
        if (i < 0) return false;
        used_[static_cast<std::size_t>(i)] = true;
        if (tokens_[static_cast<std::size_t>(i)].value)
            throw std::invalid_argument("+" + std::string(key) + " takes no value");
        return true;
    }

    std::optional<double> number(std::string_view key) {
        const std::optional<std::string_view> v = text(key);
        if (!v) return std::nullopt;
        return number_of(key, *v);
    }

    // Splits at commas and parses each piece, so "1,2,3" gives {1, 2, 3}. An empty piece, as in
    // "1,,3" or a trailing comma, fails number_of.
    std::vector<double> numbers(std::string_view key) {
        std::vector<double> out;
        const std::optional<std::string_view> v = text(key);
        if (!v) return out;
        std::string_view rest = *v;
        for (;;) {
            const std::size_t comma = rest.find(',');
            out.push_back(number_of(key, rest.substr(0, comma)));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        return out;
    }

    // Every key must have been read: the first that was not is named.
    void all_read() const {
        for (std::size_t i = 0; i < tokens_.size(); ++i)
            if (!used_[i]) throw std::invalid_argument("unknown or unsupported key +" + std::string(tokens_[i].key));
    }

    // A key that this kind of definition does not take.
    void refuse(std::string_view key, std::string_view why) const {
        if (has(key)) throw std::invalid_argument("+" + std::string(key) + " " + std::string(why));
    }

    // from_chars takes no leading '+', so one is skipped first. The whole text must be consumed,
    // so "12m" fails. "inf" and "nan" parse but fail the finiteness test, and "+" alone leaves
    // nothing to parse and fails.
    static double number_of(std::string_view key, std::string_view v) {
        double x = 0;
        const char *first = v.data();
        const char *last = first + v.size();
        if (!v.empty() && *first == '+') ++first;  // "+0.5", as a user may write it
        const auto [end, ec] = std::from_chars(first, last, x);
        if (v.empty() || ec != std::errc() || end != last || !std::isfinite(x))
            throw std::invalid_argument("+" + std::string(key) + "=" + std::string(v) + " is not a number");
        return x;
    }

private:
    std::ptrdiff_t index(std::string_view key) const noexcept {
        const auto found = index_.find(key);
        return found == index_.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
    }

    std::vector<Token> tokens_;
    // Parallel to tokens_: entry i becomes true once token i has been read.
    std::vector<bool> used_;
    std::unordered_map<std::string_view, std::size_t> index_;
};

// Compares a and f bit for bit over rows 0 to row_gsk2011 and returns the first match. A value
// that differs in its last bit finds no row, and the ellipsoid then keeps its own a and f.
std::optional<int> row_with(double a, double f) noexcept {
    for (int row = 0; row <= row_gsk2011; ++row) {
        const Ellipsoid &e = datum_row(row);
        if (e.a == a && e.f == f) return row;
    }
    return std::nullopt;
}

// A table entry gives either rf or b. For "sphere", b equals a, so f is 0.
DefinedEllipsoid ellipsoid_of_proj(const ProjEllipsoid &p) noexcept {
    const double f = p.rf != 0 ? 1 / p.rf : (p.a - p.b) / p.a;
    return {p.a, f, row_with(p.a, f)};
}

// Returns a default ellipsoid with a of 0 when neither ellps nor a is given; parse_definition
// takes that as "no ellipsoid". An rf, b or f given without a is never read here, so all_read
// names it.
DefinedEllipsoid read_ellipsoid(Reader &r) {
    const std::optional<std::string_view> name = r.text("ellps");
    const bool axes = r.has("a") || r.has("b") || r.has("rf") || r.has("f");
    if (name && axes) throw std::invalid_argument("+ellps and +a/+b/+rf/+f are given together: give one or the other");
    if (name) {
        for (const ProjEllipsoid &p : proj_ellipsoid_table)
            if (*name == p.name) return ellipsoid_of_proj(p);
        // Names are matched exactly and case-sensitively against the table, so "Krass" is unknown.
        throw std::invalid_argument("+ellps=" + std::string(*name) + " is not an ellipsoid known here");
    }
    const std::optional<double> a = r.number("a");
    if (!a) return {};
    if (!(*a > 0)) throw std::invalid_argument("+a must be positive");
    const std::optional<double> rf = r.number("rf"), b = r.number("b"), f = r.number("f");
    // At most one of the three may be given. With none, the flattening stays 0 and the ellipsoid
    // is a sphere of radius a.
    if ((rf ? 1 : 0) + (b ? 1 : 0) + (f ? 1 : 0) > 1)
        throw std::invalid_argument("give one of +rf, +b and +f with +a");
    double flattening = 0;
    if (rf) {
        // rf above 1 keeps f = 1/rf below 1. For example, rf = 298.257223563 gives f ≈ 0.0033528.
        if (!(*rf > 1)) throw std::invalid_argument("+rf must be greater than 1");
        flattening = 1 / *rf;
    } else if (b) {
        if (!(*b > 0 && *b <= *a)) throw std::invalid_argument("+b must be positive and at most +a");
        flattening = (*a - *b) / *a;
    } else if (f) {
        if (!(*f >= 0 && *f < 1)) throw std::invalid_argument("+f must be from 0 to below 1");
        flattening = *f;
    }
    return {*a, flattening, row_with(*a, flattening)};
}

// Three values are a pure translation. With seven, the rotations stay in seconds of arc and the
// scale goes from ppm to a pure number, so 0.25 becomes 2.5e-7.
Helmert helmert_of(std::string_view key, const std::vector<double> &v) {
    if (v.size() == 3) return {v[0], v[1], v[2], 0, 0, 0, 0};
    if (v.size() == 7) return {v[0], v[1], v[2], v[3], v[4], v[5], v[6] / 1000000};
    throw std::invalid_argument("+" + std::string(key) + " takes 3 or 7 values, not " + std::to_string(v.size()));
}

// The zone numbers of zones=FIRST-LAST (or a single number): whole
// numbers from 1 to 60, the first no greater than the last.
std::pair<int, int> zone_range(std::string_view v) {
    // from_chars rejects a sign, and the whole piece must be consumed. "07" reads as 7, while "7a"
    // and "0" fail.
    const auto whole = [&](std::string_view t) {
        int n = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size() || n < 1 || n > 60)
            throw std::invalid_argument("zones=" + std::string(v) +
                                        " is no range of zones (FIRST-LAST, whole numbers from 1 to 60)");
        return n;
    };
    // "3-7" gives {3, 7}, and "5" with no dash gives {5, 5}. "-3" leaves an empty first piece,
    // which fails.
    const std::size_t dash = v.find('-');
    const int first = whole(v.substr(0, dash));
    const int last = dash == std::string_view::npos ? first : whole(v.substr(dash + 1));
    if (last < first) throw std::invalid_argument("zones=" + std::string(v) + ": the first zone is after the last");
    return {first, last};
}

// A systems file's zone family of a transverse Mercator: zones= and
// zone_width= together. The entry's x_0 is the first zone's, its million
// that zone's number (as a Gauss-Kruger easting carries it), so that every
// easting names its zone.
void read_zones(Reader &r, Definition &d, std::string_view proj) {
    const std::optional<std::string_view> range = r.text("zones");
    const std::optional<double> width = r.number("zone_width");
    if (!range && !width) return;
    if (proj != "tmerc" && proj != "etmerc")
        throw std::invalid_argument("zones= and zone_width= are taken by proj=tmerc only");
    if (!range) throw std::invalid_argument("zone_width= needs zones=FIRST-LAST");
    if (!width) throw std::invalid_argument("zones= needs zone_width= (degrees from one central meridian to the next)");
    if (!(*width > 0 && *width <= 6)) throw std::invalid_argument("zone_width= must be above 0 and at most 6 degrees");
    const auto [first, last] = zone_range(*range);
    // Needs the projection's parameters already read. For zones=2-4, x_0=2250000 passes (floor
    // 2.25 = 2), while x_0=250000 fails.
    if (!(std::floor(d.false_easting / 1000000) == first))
        throw std::invalid_argument("x_0= must be the first zone's false easting, its millions the zone's number (" +
                                    std::to_string(first) + "xxxxxx)");
    d.zones = Definition::Zones{first, last, *width};
}

}  // namespace

std::span<const ProjEllipsoid> proj_ellipsoids() noexcept { return proj_ellipsoid_table; }

std::optional<int> proj_ellipsoid_row(const ProjEllipsoid &ellipsoid) noexcept {
    return ellipsoid_of_proj(ellipsoid).row;
}

// A plain substring test: any text that holds "proj=", wherever it appears, counts.
bool looks_like_proj_string(std::string_view text) noexcept { return text.find("proj=") != std::string_view::npos; }

// Reads the keys in a fixed order: proj, datum, ellipsoid, the seven-parameter set, the projection
// and zones, then units and the keys that change nothing. all_read comes last, so every key is
// read before it runs. The ellipsoid checks need d.datum, and read_zones needs false_easting, so
// the order matters.
Definition parse_definition(std::string_view text, DefinitionSyntax syntax, std::span<const CatalogueDatum> datums) {
    Reader r(tokens_of(text));
    Definition d;

    const std::optional<std::string_view> proj = r.text("proj");
    if (!proj) throw std::invalid_argument("+proj is missing");
    // utm is a transverse Mercator whose parameters come from its zone further down.
    if (*proj == "tmerc" || *proj == "etmerc" || *proj == "utm") {
        d.kind = DefinitionKind::transverse_mercator;
    } else if (*proj == "longlat" || *proj == "latlong") {
        d.kind = DefinitionKind::geographic;
    } else if (*proj == "geocent") {
        d.kind = DefinitionKind::geocentric;
    } else {
        throw std::invalid_argument("+proj=" + std::string(*proj) +
                                    " is not supported (tmerc, etmerc, utm, longlat, latlong or geocent)");
    }

    // PROJ's datum=WGS84: the WGS 84 ellipsoid on the WGS 84 datum. Any
    // other name must be one of the catalogue's datums, in a PROJ string as
    // in a systems file; PROJ's other datum names are not taken (their sets
    // are PROJ's, not the catalogue's).
    bool datum_wgs84 = false;
    // In a PROJ string "WGS84" is always PROJ's datum. In a systems file a catalogue datum of that
    // name is taken first, and PROJ's is the fallback.
    if (const std::optional<std::string_view> datum = r.text("datum")) {
        const bool proj_string = syntax == DefinitionSyntax::proj_string;
        if (proj_string && *datum == "WGS84") {
            datum_wgs84 = true;
        } else if (datum_named(datums, *datum)) {
            d.datum = *datum;
        } else if (*datum == "WGS84") {
            datum_wgs84 = true;
        } else {
            std::string t;
            // Joins the catalogue's datum names with ", " for the message. When no datums are
            // given, a PROJ string's message suggests WGS84 alone.
            for (const CatalogueDatum &n : datums) t += (t.empty() ? "" : ", ") + std::string(n.name);
            if (proj_string)
                throw std::invalid_argument("+datum=" + std::string(*datum) + " is not supported (" +
                                            (t.empty() ? std::string("WGS84") : t) + "; or give +ellps and +towgs84)");
            throw std::invalid_argument("datum=" + std::string(*datum) + " is not a catalogue datum (" + t + ")");
        }
    }

    d.ellipsoid = read_ellipsoid(r);
    // No ellipsoid was given, so it comes from the datum: WGS 84's row for PROJ's WGS84, otherwise
    // the named catalogue datum's row. Failing both, the definition is refused.
    if (d.ellipsoid.a == 0) {
        if (datum_wgs84) {
            d.ellipsoid = {datum_row(row_wgs84).a, datum_row(row_wgs84).f, row_wgs84};
        } else if (const CatalogueDatum *named = datum_named(datums, d.datum)) {
            const Ellipsoid &e = datum_row(named->ellipsoid_row);
            d.ellipsoid = {e.a, e.f, named->ellipsoid_row};
        } else {
            throw std::invalid_argument("no ellipsoid: give +ellps or +a with +rf, +b or +f");
        }
    } else if (const CatalogueDatum *named = datum_named(datums, d.datum)) {
        const Ellipsoid &e = datum_row(named->ellipsoid_row);
        if (e.a != d.ellipsoid.a || e.f != d.ellipsoid.f)
            throw std::invalid_argument("the ellipsoid given is not that of the datum " + d.datum);
    }

    // The datum's seven parameters.
    const bool pv = syntax == DefinitionSyntax::systems_file && r.has("position_vector");
    const bool cf = syntax == DefinitionSyntax::systems_file && r.has("coordinate_frame");
    // Each source of the datum counts once, so "+datum=WGS84 +towgs84=0,0,0" counts 2 and is
    // refused.
    const int sets = (r.has("towgs84") ? 1 : 0) + (pv ? 1 : 0) + (cf ? 1 : 0) + (datum_wgs84 || !d.datum.empty() ? 1 : 0);
    if (sets > 1)
        throw std::invalid_argument(syntax == DefinitionSyntax::proj_string
                                        ? "give one of +towgs84 and +datum"
                                        : "give one of datum=, towgs84=, position_vector= and coordinate_frame=");
    if (r.has("towgs84")) {
        // PROJ defines towgs84 as a position-vector set, so it takes that convention in either
        // syntax.
        d.shift = DefinedShift{helmert_of("towgs84", r.numbers("towgs84")), Convention::position_vector};
    } else if (pv || cf) {
        const char *key = pv ? "position_vector" : "coordinate_frame";
        d.shift = DefinedShift{helmert_of(key, r.numbers(key)),
                               pv ? Convention::position_vector : Convention::coordinate_frame};
    } else if (datum_wgs84) {
        d.datum = "WGS84";
    }
    if (syntax == DefinitionSyntax::systems_file) {
        // Redirects the set's target from its default WGS84. It is meaningless without a set,
        // hence the check. In a PROJ string to= stays unread and all_read rejects it.
        if (const std::optional<std::string_view> to = r.text("to")) {
            if (!d.shift) throw std::invalid_argument("to= names the target of a position_vector= or coordinate_frame= set");
            if (!datum_named(datums, *to))
                throw std::invalid_argument("to=" + std::string(*to) + " is not a catalogue datum");
            d.shift->target_datum = *to;
        }
    }

    // The projection's parameters.
    if (d.kind == DefinitionKind::transverse_mercator && *proj == "utm") {
        for (const char *key : {"lat_0", "lon_0", "k", "k_0", "x_0", "y_0"})
            r.refuse(key, "is not taken by +proj=utm (its zone sets the projection)");
        const std::optional<double> zone = r.number("zone");
        if (!zone) throw std::invalid_argument("+proj=utm needs +zone");
        // Rejects a fractional zone such as 37.5 as well as anything outside 1 to 60.
        if (!(*zone >= 1 && *zone <= 60 && *zone == std::floor(*zone)))
            throw std::invalid_argument("+zone must be a whole number from 1 to 60");
        d.utm_zone = static_cast<int>(*zone);
        d.south = r.flag("south");
        d.lat0 = 0;
        // For example, zone 37 gives a central meridian of 39° and zone 1 gives -177°. The south
        // flag moves the false northing to 10 000 000 m.
        d.lon0 = 6 * *zone - 183;
        d.k0 = 0.9996;
        d.false_easting = 500000;
        d.false_northing = d.south ? 10000000 : 0;
    } else if (d.kind == DefinitionKind::transverse_mercator) {
        for (const char *key : {"zone", "south"}) r.refuse(key, "is taken by +proj=utm only");
        if (r.has("k") && r.has("k_0")) throw std::invalid_argument("give one of +k and +k_0");
        d.lat0 = r.number("lat_0").value_or(0);
        d.lon0 = r.number("lon_0").value_or(0);
        // k and k_0 are the same parameter, with 1 as its default. Once has("k") holds,
        // number("k") either returns a value or throws, so the dereference cannot be of an empty
        // optional.
        d.k0 = r.has("k") ? *r.number("k") : r.number("k_0").value_or(1);
        d.false_easting = r.number("x_0").value_or(0);
        d.false_northing = r.number("y_0").value_or(0);
        // Written as negations so that any comparison that fails is refused. The central meridian
        // may be given anywhere from -360 to 360.
        if (!(std::fabs(d.lat0) <= 90)) throw std::invalid_argument("+lat_0 must be from -90 to 90");
        if (!(std::fabs(d.lon0) <= 360)) throw std::invalid_argument("+lon_0 must be from -360 to 360");
        if (!(d.k0 > 0)) throw std::invalid_argument("+k must be positive");
    } else {
        // Geographic and geocentric systems take no projection parameters, and any of them, if
        // present, is refused by name.
        for (const char *key : {"lat_0", "lon_0", "k", "k_0", "x_0", "y_0", "zone", "south"})
            r.refuse(key, std::string("is not taken by +proj=") + std::string(*proj));
    }
    // Runs after the projection so that x_0 is known. In a PROJ string zones= and zone_width= stay
    // unread and all_read rejects them.
    if (syntax == DefinitionSyntax::systems_file) read_zones(r, d, *proj);

    if (const std::optional<std::string_view> units = r.text("units"); units && *units != "m")
        throw std::invalid_argument("+units=" + std::string(*units) + " is not supported (only m)");
    // Read only so that all_read does not name it. The result is ignored, and "no_defs=1" still
    // throws.
    r.flag("no_defs");
    if (const std::optional<std::string_view> type = r.text("type"); type && *type != "crs")
        throw std::invalid_argument("+type=" + std::string(*type) + " is not supported (only crs)");
    r.all_read();
    return d;
}

}  // namespace orvand::catalogue
