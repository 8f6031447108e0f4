#include "cli/listings.h"

#include "catalogue/names.h"
#include "catalogue/spelling.h"
#include "catalogue/systems.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace orvand::cli {

using catalogue::EditionInfo, catalogue::EllipsoidInfo, catalogue::SystemInfo, catalogue::accuracy_text,
    catalogue::character_count, catalogue::editions, catalogue::find_ellipsoid, catalogue::listed_ellipsoids, catalogue::render_paths, catalogue::systems, catalogue::user_systems;

namespace {

// A column's text and the blanks to its width, counted in characters, not
// bytes: a Cyrillic letter is two bytes of UTF-8 and one place on screen.
std::string padded(std::string text, std::size_t width) {
    const std::size_t characters = character_count(text);
    if (characters < width) text.append(width - characters, ' ');
    return text;
}

std::string list_systems() {
    // The catalogue's systems, then the user's (from the systems files),
    // each of those with its definition on a line of its own.
    std::vector<const SystemInfo *> all;
    for (const SystemInfo &s : systems()) all.push_back(&s);
    const std::vector<const SystemInfo *> user = user_systems();
    all.insert(all.end(), user.begin(), user.end());
    std::size_t width = 0, datum_width = 9;
    for (const SystemInfo *s : all) {
        width = std::max(width, character_count(s->name) + 2);
        datum_width = std::max(datum_width, character_count(s->datum) + 1);
    }
    std::string t = padded("SYSTEM", width) + "KIND          " + padded("DATUM", datum_width) +
                    "ELLIPSOID (ROW)    DESCRIPTION\n";
    for (const SystemInfo *s : all) {
        const EllipsoidInfo &e = ellipsoid_of(*s);
        t += padded(s->name, width) + padded(kind_label(s->kind), 14) + padded(s->datum, datum_width) +
             padded(std::string(e.name) + " (" + std::to_string(e.row) + ")", 19) + s->description + "\n";
        if (is_user_system(*s)) t += padded("", width) + user_definition_text(*s) + "\n";
    }
    return t;
}

std::string list_ellipsoids() {
    std::string t = "ROW  NAME                   a (m)        b (m)            1/f             PUBLISHED NAME\n";
    for (const EllipsoidInfo &e : listed_ellipsoids()) {
        // a and b as published; 1/f to 12 digits, which shows each published
        // inverse flattening (the table keeps f).
        char a[32], b[32], inverse_f[32];
        std::snprintf(a, sizeof a, "%.3f", e.a);
        *std::to_chars(b, b + sizeof b - 1, e.b).ptr = 0;
        std::snprintf(inverse_f, sizeof inverse_f, "%.12g", 1 / e.f);
        // GSK-2011's ellipsoid is chosen by its name only: no row number
        // reaches it.
        const std::string row = std::to_string(e.row);
        t += padded(find_ellipsoid(row) == e.row ? row : "-", 5) + padded(e.name, 23) + padded(a, 13) + padded(b, 17) +
             padded(inverse_f, 16) + e.description + "\n";
    }
    return t;
}

std::string list_sets() {
    std::string t =
        "FROM     TO        dX (m)    dY (m)    dZ (m)    rX (\")    rY (\")    rZ (\")    dS (ppm)  CONVENTION  "
        "EPSG   ACCURACY    SET       SOURCE\n";
    for (const ParameterSet &set : parameter_sets()) {
        const Helmert &h = set.params;
        std::string values;
        for (const real v : {h.dx, h.dy, h.dz, h.wx, h.wy, h.wz, h.m * 1e6}) {
            char text[32];
            std::snprintf(text, sizeof text, "%.6g", static_cast<double>(v));
            values += padded(text, 10);
        }
        t += padded(set.source_datum, 9) + padded(set.target_datum, 10) + values +
             padded(set.convention == Convention::coordinate_frame ? "frame" : "position", 12) +
             padded(set.epsg != 0 ? std::to_string(set.epsg) : "-", 7) + padded(accuracy_text(set.accuracy), 12) +
             padded(set.edition, 10) + set.reference + "\n";
    }
    t += "\nRotations in seconds of arc; convention: the rotations turn the coordinate frame (EPSG 1032, 9607)\n"
         "or the position vector (EPSG 1033, 9606). A set is used forward or reversed. --set picks by SET:\n";
    for (const EditionInfo &e : editions()) t += "  " + padded(e.name, 10) + e.description + "\n";
    return t;
}

}  // namespace

std::string listing(const Settings &s) {
    // Neither system has a height system: a height is ellipsoidal on each
    // end's datum, so a datum shift changes it.
    if (!s.from.empty())
        return render_paths(*system_named(s.from).system, *system_named(s.to).system, s.edition, s.datum_method) +
               "Heights: ellipsoidal, changed with the datum; `convert --height keep` keeps the third field as it is "
               "(a normal height, for 2D work).\n";
    if (s.positional.empty()) return list_systems() + "\n" + list_ellipsoids() + "\n" + list_sets();
    if (s.positional[0] == "systems") return list_systems();
    return s.positional[0] == "sets" ? list_sets() : list_ellipsoids();
}

}  // namespace orvand::cli
