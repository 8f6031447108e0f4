// The dynamic symbol table of orvand.so holds exactly the expected names,
// and each of them binds by name at run time.

#include "tests/cross/export_spellings.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

std::set<std::string> expected_names() {
    std::ifstream in(EXPECTED_EXPORTS);
    std::set<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        names.insert(line);
    }
    return names;
}

// Names that `nm -D --defined-only` lists for the library (the target's nm,
// which reads the library of a cross build too).
std::set<std::string> defined_dynamic_symbols() {
    std::set<std::string> names;
    FILE *pipe = popen("'" ORVAND_NM "' -D --defined-only '" ORVAND_SO "'", "r");
    if (pipe == nullptr) return names;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
        std::istringstream fields(buf);
        std::string address, type, name;
        if (fields >> address >> type >> name) names.insert(name);
    }
    pclose(pipe);
    return names;
}

TEST(Exports, DynamicSymbolTableHoldsExactlyTheExpectedNames) {
    const std::set<std::string> expected = expected_names();
    ASSERT_FALSE(expected.empty()) << "no names read from " << EXPECTED_EXPORTS;
    const std::set<std::string> defined = defined_dynamic_symbols();
    for (const std::string &name : expected) EXPECT_TRUE(defined.count(name)) << "missing export: " << name;
    for (const std::string &name : defined) EXPECT_TRUE(expected.count(name)) << "unexpected export: " << name;
}

// The names of the C++ functions and objects a file defines itself (not the
// weak copies of inline functions and templates that any user of a header
// may carry), demangled, from `nm -C --defined-only`.
std::set<std::string> strong_cpp_definitions(const char *file) {
    std::set<std::string> names;
    FILE *pipe = popen(("'" ORVAND_NM "' -C --defined-only '" + std::string(file) + "'").c_str(), "r");
    if (pipe == nullptr) return names;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        // "ADDRESS TYPE NAME": the name may hold blanks.
        const std::size_t first = line.find(' ');
        if (first == std::string::npos || first + 3 > line.size()) continue;
        const char type = line[first + 1];
        if (std::string("TtDdRrBb").find(type) == std::string::npos) continue;
        const std::string name = line.substr(first + 3);
        if (name.rfind("orvand::", 0) == 0) names.insert(name);
    }
    pclose(pipe);
    return names;
}

// The catalogue (systems, paths, conversions, names) is for the tool and the
// Python package; no export reaches it, so orvand.so must not carry it.
TEST(Exports, TheLibraryCarriesNoCatalogueCode) {
    const std::set<std::string> library = strong_cpp_definitions(ORVAND_SO);
    // The check can see the library's internal functions at all.
    ASSERT_TRUE(library.count("orvand::gauss_kruger_forward(double, double)") ||
                library.count("orvand::gauss_kruger_forward(long double, long double)"))
        << "nm shows no internal function of " << ORVAND_SO;
    const std::set<std::string> catalogue = strong_cpp_definitions(CATALOGUE_ARCHIVE);
    ASSERT_TRUE(
        catalogue.count("orvand::catalogue::find_system(std::basic_string_view<char, std::char_traits<char> >)"))
        << "nm shows no catalogue function in " << CATALOGUE_ARCHIVE;
    for (const std::string &name : catalogue)
        EXPECT_FALSE(library.count(name)) << "catalogue code in orvand.so: " << name;
}

#ifdef GEODESICS_ARCHIVE
// The libraries that `readelf -d` lists as needed by the library
// ("[libm.so.6]").
std::set<std::string> needed_libraries() {
    std::set<std::string> names;
    FILE *pipe = popen("'" ORVAND_READELF "' -d '" ORVAND_SO "'", "r");
    if (pipe == nullptr) return names;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
        const std::string line(buf);
        const std::size_t name = line.find('[');
        if (line.find("(NEEDED)") != std::string::npos && name != std::string::npos)
            names.insert(line.substr(name, line.find(']', name) + 1 - name));
    }
    pclose(pipe);
    return names;
}

// The geodesics of the tool and the Python package (geodesics/) come from
// GeographicLib; no export reaches them, so orvand.so neither carries their
// code nor needs GeographicLib.
TEST(Exports, TheLibraryCarriesNoGeodesicsOfTheFrontEnds) {
    const std::set<std::string> library = strong_cpp_definitions(ORVAND_SO);
    const std::set<std::string> geodesics = strong_cpp_definitions(GEODESICS_ARCHIVE);
    ASSERT_FALSE(geodesics.empty()) << "nm shows no function in " << GEODESICS_ARCHIVE;
    for (const std::string &name : geodesics)
        EXPECT_FALSE(library.count(name)) << "code of the geodesics in orvand.so: " << name;
    const std::set<std::string> needed = needed_libraries();
    ASSERT_FALSE(needed.empty()) << "readelf shows no needed library of " << ORVAND_SO;
    for (const std::string &name : needed)
        EXPECT_EQ(name.find("GeographicLib"), std::string::npos) << "orvand.so needs " << name;
}
#endif

TEST(Exports, EveryExpectedNameBindsByName) {
    void *library = dlopen(ORVAND_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const std::string &name : expected_names())
        EXPECT_NE(dlsym(library, name.c_str()), nullptr) << "dlsym failed for " << name;
    dlclose(library);
}

TEST(Exports, WindowsSpellingsOfTheCaseVariantNamesAreAbsent) {
    void *library = dlopen(ORVAND_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    int differing = 0;
    for (const orvand::cross::Spellings &s : orvand::cross::export_spellings) {
        if (std::string(s.linux_name) == s.windows_name) continue;
        ++differing;
        EXPECT_EQ(dlsym(library, s.windows_name), nullptr) << s.windows_name << " must only exist as " << s.linux_name;
    }
    EXPECT_EQ(differing, 12);  // the twelve names that differ in letter case
    dlclose(library);
}

}  // namespace
