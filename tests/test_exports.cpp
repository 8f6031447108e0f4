// The dynamic symbol table of orvand.so holds exactly the expected names,
// and each of them binds by name at run time.

#include "export_spellings.h"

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
