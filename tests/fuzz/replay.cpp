// Runs calls through the same checks as the fuzzer, without libFuzzer, in
// any build (normal, sanitizers): the seed corpus as a test, and findings.
//
//   orvand_fuzz_replay FILE...             check every call: a .txt file is
//                                          the text form, one call a line
//                                          ('#' starts a comment); any other
//                                          file is one input in byte form
//   orvand_fuzz_replay --corpus SEEDS DIR  write each call of SEEDS as a
//                                          byte-form file into DIR (libFuzzer's
//                                          seed corpus)
//   orvand_fuzz_replay --print FILE...     print byte-form inputs (libFuzzer's
//                                          crash files) in text form

#include "tests/fuzz/checked_call.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

using namespace orvand::calls;
namespace fs = std::filesystem;

struct Seed {
    std::string where;  // file:line
    Call call;
};

std::ifstream open_or_exit(const fs::path &path, std::ios::openmode mode = std::ios::in) {
    std::ifstream in(path, mode);
    if (!in) {
        std::cerr << path.string() << ": cannot read\n";
        std::exit(2);
    }
    return in;
}

// The calls of a text file; exits with a message on a line that is no call.
std::vector<Seed> read_text(const fs::path &path) {
    std::ifstream in = open_or_exit(path);
    std::vector<Seed> seeds;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string_view content = std::string_view(line).substr(0, line.find('#'));
        if (content.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        std::string error;
        const std::optional<Call> call = from_text(content, &error);
        const std::string where = path.string() + ":" + std::to_string(number);
        if (!call) {
            std::cerr << where << ": " << error << "\n";
            std::exit(2);
        }
        seeds.push_back({where, *call});
    }
    return seeds;
}

std::vector<std::uint8_t> read_bytes(const fs::path &path) {
    std::ifstream in = open_or_exit(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int write_corpus(const fs::path &seeds, const fs::path &dir) {
    fs::create_directories(dir);
    int count = 0;
    for (const Seed &seed : read_text(seeds)) {
        const std::vector<std::uint8_t> bytes = encode(seed.call);
        char name[32];
        std::snprintf(name, sizeof name, "seed-%04d-", ++count);
        std::ofstream out(dir / (name + std::string(seed.call.target->name)), std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::cout << count << " seeds written to " << dir.string() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << "usage: orvand_fuzz_replay FILE... | --corpus SEEDS DIR | --print FILE...\n";
        return 2;
    }
    if (args[0] == "--corpus" && args.size() == 3) return write_corpus(args[1], args[2]);
    if (args[0] == "--print") {
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::vector<std::uint8_t> bytes = read_bytes(args[i]);
            std::cout << to_text(decode(bytes)) << "\n";
        }
        return 0;
    }
    std::size_t checked = 0;
    for (const std::string &arg : args) {
        if (fs::path(arg).extension() == ".txt") {
            for (const Seed &seed : read_text(arg)) {
                std::cerr << seed.where << ": " << to_text(seed.call) << "\n";
                check(seed.call);
                ++checked;
            }
        } else {
            const std::vector<std::uint8_t> bytes = read_bytes(arg);
            std::cerr << arg << ": " << to_text(decode(bytes)) << "\n";
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++checked;
        }
    }
    std::cout << checked << " calls checked\n";
    return 0;
}
