// User systems: a systems file's entries become systems that chain through
// the catalogue's datums, a bad line is refused with its file and line, and
// a system is registered only by the explicit call, never by a lookup.

#include "catalogue/conversion.h"
#include "catalogue/lookup.h"
#include "catalogue/paths.h"
#include "catalogue/registry.h"
#include "catalogue/systems.h"
#include "catalogue/systems_file.h"
#include "catalogue/user_systems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

namespace catalogue = orvand::catalogue;

std::string written(const std::string &name, const std::string &text) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

constexpr const char *msk50_set = "23.57,-140.95,-79.8,0,0.35,0.79,-0.22";

TEST(UserSystems, EntriesChainThroughTheCataloguesDatums) {
    const std::string path = written("orvand_user_systems.txt",
                                     std::string("\xEF\xBB\xBF# regional systems\n\n") +
                                         "MSK-50-1  proj=tmerc lon_0=35.48333333333 x_0=1250000 y_0=-5712900.566 "
                                         "ellps=krass position_vector=" + msk50_set + "  # zone 1\n"
                                         "MSK-50-2  +proj=tmerc +lon_0=38.48333333333 +x_0=2250000 "
                                         "+y_0=-5712900.566 +ellps=krass +towgs84=" + msk50_set + "\n"
                                         "SK42-LOCAL proj=tmerc lon_0=37.5 lat_0=55.66666666667 datum=SK42\n"
                                         "GSK-GEO   proj=longlat datum=GSK2011\n");
    ASSERT_EQ(catalogue::load_systems_file(path), 4u);
    const catalogue::SystemInfo &zone1 = *catalogue::resolve_system("msk-50-1").system;
    const catalogue::SystemInfo &zone2 = *catalogue::resolve_system("MSK-50-2").system;
    // One set, one datum node: the two zones share it (no datum step between them).
    EXPECT_STREQ(zone1.datum, zone2.datum);
    EXPECT_TRUE(catalogue::paths(zone1, zone2).front().steps.empty());
    // To PZ-90.11: the user's set, then the catalogue's own path from WGS 84.
    const catalogue::Path p = catalogue::paths(zone1, *catalogue::find_system("PZ90.11")).front();
    ASSERT_GE(p.steps.size(), 2u);
    EXPECT_STREQ(p.steps.front().from_datum, zone1.datum);
    EXPECT_STREQ(p.steps.front().to_datum, "WGS84");
    EXPECT_STREQ(p.steps.back().to_datum, "PZ90.11");
    // A system on a catalogue datum needs no set of its own.
    EXPECT_STREQ(catalogue::resolve_system("SK42-LOCAL").system->datum, "SK42");
    EXPECT_STREQ(catalogue::resolve_system("gsk-geo").system->datum, "GSK2011");
    // Zone 1 to zone 2 and back: a point of zone 1's central meridian, at
    // 56 N (a northing of 6,200,000 with this false northing lies past the
    // pole, beyond either zone's projection).
    const catalogue::Conversion there(zone1, zone2), back(zone2, zone1);
    const catalogue::Triple a{500000, 1250000, 150};
    const catalogue::Triple past_pole = there.apply_checked({6200000, 1250000, 150}).point;
    EXPECT_TRUE(std::isnan(past_pole.a) && std::isnan(past_pole.b) && std::isnan(past_pole.c));
    const catalogue::Triple b = back.apply(there.apply(a));
    EXPECT_NEAR(b.a, a.a, 1e-6);
    EXPECT_NEAR(b.b, a.b, 1e-6);
    EXPECT_NEAR(b.c, a.c, 1e-6);
    // Listed with the catalogue's systems.
    bool listed = false;
    for (const catalogue::SystemInfo *s : catalogue::user_systems()) listed = listed || s == &zone1;
    EXPECT_TRUE(listed);
    EXPECT_EQ(catalogue::user_definition_text(zone2).substr(0, 12), "+proj=tmerc ");
}

TEST(UserSystems, BadLinesAreRefusedWithFileAndLine) {
    struct Row {
        std::string text;
        const char *message;  // after "FILE:"
    };
    const Row rows[] = {
        {"# fine\nONLY-A-NAME\n", "2: a name without a definition"},
        {"A proj=tmerc ellps=krass lat_1=3\n", "1: unknown or unsupported key +lat_1"},
        {"SK-42 proj=longlat ellps=krass\n", "1: \"SK-42\" is already the name of a system"},
        {"28407 proj=longlat ellps=krass\n", "1: \"28407\" reads as an EPSG code"},
        {"B proj=longlat ellps=krass\nb proj=longlat ellps=krass\n", "2: \"b\" is already the name of a system"},
        {"C proj=tmerc ellps=krass datum=SK43\n", "1: datum=SK43 is not a catalogue datum"},
        {"x=1 proj=tmerc ellps=krass\n", "1: \"x=1\" is no name"},
        // A PROJ string's look-alike is no name either.
        {"+proj=longlat proj=longlat ellps=krass\n", "1: \"+proj=longlat\" is no name"},
        {"xproj=y proj=longlat ellps=krass\n", "1: \"xproj=y\" is no name"},
        // A NUL byte would cut the name short where it is printed.
        {std::string("D\0X proj=longlat ellps=krass\n", 29), "1: a NUL byte in the line"},
        // A file saved in Windows-1251: "МСК-50" is named by its encoding.
        {"\xCC\xD1\xCA-50 proj=longlat ellps=krass\n", "1: the file is not UTF-8: it reads as Windows-1251"},
        {"E proj=longlat ellps=krass # \x80\n", "1: the file is not UTF-8 text"},
        // A zone family: both keys, a range of whole zones, the first zone's
        // million in x_0, a transverse Mercator only.
        {"F proj=tmerc lon_0=35.5 x_0=1250000 ellps=krass zones=1-2\n", "1: zones= needs zone_width="},
        {"F proj=tmerc lon_0=35.5 x_0=1250000 ellps=krass zone_width=3\n", "1: zone_width= needs zones=FIRST-LAST"},
        {"F proj=tmerc lon_0=35.5 x_0=250000 ellps=krass zones=1-2 zone_width=3\n",
         "1: x_0= must be the first zone's false easting"},
        {"F proj=tmerc lon_0=35.5 x_0=2250000 ellps=krass zones=1-2 zone_width=3\n",
         "1: x_0= must be the first zone's false easting"},
        {"F proj=tmerc lon_0=35.5 x_0=1250000 ellps=krass zones=2-1 zone_width=3\n",
         "1: zones=2-1: the first zone is after the last"},
        {"F proj=tmerc lon_0=35.5 x_0=250000 ellps=krass zones=0-2 zone_width=3\n", "1: zones=0-2 is no range"},
        {"F proj=tmerc lon_0=35.5 x_0=1250000 ellps=krass zones=1-x zone_width=3\n", "1: zones=1-x is no range"},
        {"F proj=tmerc lon_0=35.5 x_0=1250000 ellps=krass zones=1-2 zone_width=0\n", "1: zone_width= must be above 0"},
        {"F proj=longlat ellps=krass zones=1-2 zone_width=3\n", "1: zones= and zone_width= are taken by proj=tmerc only"},
        {"F proj=utm zone=37 ellps=krass zones=1-2 zone_width=3\n", "1: zones= and zone_width= are taken by proj=tmerc"},
    };
    int n = 0;
    for (const Row &row : rows) {
        const std::string path = written("orvand_bad_systems_" + std::to_string(n++) + ".txt", row.text);
        SCOPED_TRACE(row.text);
        try {
            catalogue::load_systems_file(path);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(std::string(e.what()).substr(0, path.size() + 1 + std::string(row.message).size()),
                      path + ":" + row.message);
        }
    }
    EXPECT_THROW(catalogue::load_systems_file(testing::TempDir() + "no such file"), std::invalid_argument);
}

// What is no systems file is refused as a file that cannot be read (not
// as a bad line), before anything is read from it: a directory, a device
// that never ends, a missing file.
TEST(UserSystems, OnlyRegularFilesAreRead) {
    const std::string directory = testing::TempDir() + "orvand_systems_directory";
    std::filesystem::create_directories(directory);
    const std::string paths[] = {directory, "/dev/zero", testing::TempDir() + "no such file"};
    for (const std::string &path : paths) {
        SCOPED_TRACE(path);
        EXPECT_THROW(catalogue::load_systems_file(path), catalogue::SystemsFileUnreadable);
    }
}

// A file of 100,000 entries loads whole, each of its systems found by its
// name afterwards, the last as well as the first (the time it takes is
// scripts/bench_systems_file.sh's to measure).
TEST(UserSystems, ALargeFileLoadsWhole) {
    constexpr int entries = 100000;
    std::string text;
    for (int i = 1; i <= entries; ++i)
        text += "BULK-" + std::to_string(i) + " proj=tmerc lon_0=" + std::to_string(20 + i % 40) + " x_0=" +
                std::to_string(1000000 + i) + " ellps=krass towgs84=23.57,-140.95,-79.8,0,0.35,0.79," +
                (i % 2 ? "-0.22" : "-0.12") + "\n";
    const std::string path = written("orvand_bulk_systems.txt", text);
    ASSERT_EQ(catalogue::load_systems_file(path), static_cast<std::size_t>(entries));
    for (const int i : {1, 2, entries / 2, entries}) {
        const std::string name = "bulk-" + std::to_string(i);
        const catalogue::SystemChoice c = catalogue::resolve_system(name);
        EXPECT_EQ(std::string(c.system->name), "BULK-" + std::to_string(i));
        EXPECT_EQ(c.system->zones->false_easting, 1000000 + i);
    }
    // The two sets make two datum nodes, shared by every other system.
    EXPECT_STREQ(catalogue::resolve_system("BULK-3").system->datum, catalogue::resolve_system("BULK-1").system->datum);
    EXPECT_STRNE(catalogue::resolve_system("BULK-2").system->datum, catalogue::resolve_system("BULK-1").system->datum);
}

// A PROJ string and the EPSG code of a projection that no family holds name
// no system until resolve_or_register_system registers them; looking them
// up (or failing to) leaves the registry as it was, and once registered the
// lookup finds the same system under the same code every time.
TEST(UserSystems, OnlyTheExplicitCallRegisters) {
    const catalogue::EpsgSystem *own = nullptr;  // a projection of its own not registered in this process yet
    for (const catalogue::EpsgSystem &e : catalogue::epsg_systems())
        if (!own && e.kind == catalogue::EpsgKind::projected && !catalogue::epsg_family_zone(e) &&
            !catalogue::registered_system(catalogue::epsg_system_name(e)))
            own = &e;
    ASSERT_NE(own, nullptr);
    struct Row {
        std::string text;
        int epsg;  // the code the system is named by, 0 for none
    };
    const Row rows[] = {
        {"+proj=tmerc +lon_0=41.25 +x_0=1300000 +ellps=krass +towgs84=" + std::string(msk50_set), 0},
        {"EPSG:" + std::to_string(own->code), own->code},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const std::size_t before = catalogue::user_systems().size();
        EXPECT_FALSE(catalogue::find_system_choice(row.text));
        EXPECT_THROW(catalogue::resolve_system(row.text), std::invalid_argument);
        EXPECT_EQ(catalogue::user_systems().size(), before);
        const catalogue::SystemChoice registered = catalogue::resolve_or_register_system(row.text);
        EXPECT_EQ(catalogue::user_systems().size(), before + 1);
        EXPECT_EQ(registered.epsg, row.epsg);
        for (int again = 0; again < 2; ++again) {
            const std::optional<catalogue::SystemChoice> found = catalogue::find_system_choice(row.text);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->system, registered.system);
            EXPECT_EQ(found->epsg, row.epsg);
            EXPECT_EQ(catalogue::resolve_or_register_system(row.text).system, registered.system);
        }
        EXPECT_EQ(catalogue::user_systems().size(), before + 1);
    }
    // A PROJ string that the reader refuses registers nothing.
    const std::size_t before = catalogue::user_systems().size();
    EXPECT_THROW(catalogue::resolve_or_register_system("+proj=tmerc +ellps=krassowsky"), std::invalid_argument);
    EXPECT_EQ(catalogue::user_systems().size(), before);
}

// An MSK zone family gives each point the numbers of its own zone's
// string, bit for bit: forward by the longitude's zone, back by the
// easting's million, whichever zone the point before it was in; an easting
// of no zone of the family is refused, not read in the first zone.
TEST(UserSystems, AZoneFamilyConvertsEachPointInItsOwnZone) {
    const std::string tail = " y_0=-5712900.566 ellps=krass towgs84=" + std::string(msk50_set);
    const std::string path =
        written("orvand_zone_family.txt", "MSK-50-FAMILY proj=tmerc lon_0=35.48333333333 x_0=1250000" + tail +
                                              " zones=1-2 zone_width=3\n");
    ASSERT_EQ(catalogue::load_systems_file(path), 1u);
    const catalogue::SystemInfo &family = *catalogue::resolve_system("MSK-50-FAMILY").system;
    const catalogue::SystemInfo &wgs84 = *catalogue::find_system("WGS84");
    const catalogue::SystemInfo *zone[] = {
        &catalogue::system_of_proj_string("proj=tmerc lon_0=35.48333333333 x_0=1250000" + tail),
        &catalogue::system_of_proj_string("proj=tmerc lon_0=38.48333333333 x_0=2250000" + tail)};
    const catalogue::Conversion forward(wgs84, family), back(family, wgs84);
    struct Row {
        double lat, lon;
        int zone;
    };
    // Each side of the boundary between zones 1 and 2 (36.98333 E), and
    // inside each zone.
    const Row rows[] = {{55.5, 36.2, 1}, {55.75, 37.62, 2}, {55.9, 36.98, 1}, {54.9, 36.99, 2}, {56.1, 39.5, 2}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.lon);
        const catalogue::Triple in{r.lat, r.lon, 120};
        const catalogue::Triple got = forward.apply(in);
        const catalogue::Triple want = catalogue::Conversion(wgs84, *zone[r.zone - 1]).apply(in);
        EXPECT_EQ(got.a, want.a);
        EXPECT_EQ(got.b, want.b);
        EXPECT_EQ(got.c, want.c);
        const catalogue::Triple again = back.apply(got);
        const catalogue::Triple own = catalogue::Conversion(*zone[r.zone - 1], wgs84).apply(got);
        EXPECT_EQ(again.a, own.a);
        EXPECT_EQ(again.b, own.b);
        EXPECT_EQ(again.c, own.c);
    }
    // Zone 3's million and one below the first zone: no zone of the family.
    for (const double y : {3195904.5153, 468267.261}) {
        const catalogue::ConversionOutcome o = back.apply_checked({468267.261, y, 0});
        EXPECT_EQ(o.fault, catalogue::PointFault::no_zone_in_easting) << y;
        EXPECT_TRUE(std::isnan(o.point.a));
    }
}

// A definition without a datum tie (no towgs84, no datum) converts to and
// from the other untied definitions on its ellipsoid, as cs2cs converts
// them, with no datum step; to anything else, a catalogue datum on the same
// ellipsoid among them, the conversion says what the definition lacks.
TEST(UserSystems, WithoutADatumTieOnlyTheEllipsoidsOwnSystemsConvert) {
    const std::string path = written("orvand_untied.txt", "UNTIED-TM proj=tmerc lon_0=37 ellps=krass\n");
    ASSERT_EQ(catalogue::load_systems_file(path), 1u);
    const catalogue::SystemInfo &file_tm = *catalogue::resolve_system("untied-tm").system;
    const catalogue::SystemInfo &tm = catalogue::system_of_proj_string("+proj=tmerc +lon_0=37 +ellps=krass");
    const catalogue::SystemInfo &geo = catalogue::system_of_proj_string("+proj=longlat +ellps=krass");
    // cs2cs +proj=longlat +ellps=krass +to +proj=tmerc +lon_0=37 +ellps=krass: 38933.226715 6181010.538340.
    for (const catalogue::SystemInfo *to : {&tm, &file_tm}) {
        ASSERT_EQ(catalogue::paths(geo, *to).size(), 1u);
        EXPECT_TRUE(catalogue::paths(geo, *to).front().steps.empty());
        const catalogue::Triple p = catalogue::Conversion(geo, *to).apply({55.75, 37.62, 10});
        EXPECT_NEAR(p.a, 6181010.538340, 1e-4);
        EXPECT_NEAR(p.b, 38933.226715, 1e-4);
        EXPECT_EQ(p.c, 10);
        const catalogue::Triple q = catalogue::Conversion(*to, geo).apply(p);
        EXPECT_NEAR(q.a, 55.75, 1e-10);
        EXPECT_NEAR(q.b, 37.62, 1e-10);
    }
    const catalogue::SystemInfo &wgs_untied = catalogue::system_of_proj_string("+proj=longlat +ellps=WGS84");
    const catalogue::SystemInfo *others[] = {catalogue::find_system("SK42"), catalogue::find_system("WGS84"),
                                             &wgs_untied};
    for (const catalogue::SystemInfo *other : others) {
        for (const bool outward : {true, false}) {
            SCOPED_TRACE(std::string(other->name) + (outward ? " as target" : " as source"));
            try {
                if (outward) catalogue::Conversion(tm, *other);
                else catalogue::Conversion(*other, tm);
                ADD_FAILURE() << "converted without a tie";
            } catch (const std::invalid_argument &e) {
                EXPECT_NE(std::string(e.what()).find("no datum tie: add +towgs84= or datum="), std::string::npos)
                    << e.what();
            }
        }
    }
}

TEST(UserSystems, DefaultFileFollowsXdgConfigHome) {
    ::setenv("XDG_CONFIG_HOME", "/etc/xdg-test", 1);
    EXPECT_EQ(catalogue::default_systems_file(), "/etc/xdg-test/orvand/systems");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
    ::setenv("HOME", "/home/surveyor", 1);
    EXPECT_EQ(catalogue::default_systems_file(), "/home/surveyor/.config/orvand/systems");
}

}  // namespace
