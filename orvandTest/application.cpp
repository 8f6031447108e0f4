/*
 * Checks and answers queries on the command line of a CustomApplication and drives its run loop.
 * The constructor stores the program name apart and each later argument as text. CheckOptions,
 * HasOption and GetOptionValue rescan that stored list on every call and keep no parsed state
 * between calls. Run calls the subclass's DoRun again and again, shows any escaping exception on
 * stderr, and stops only once Terminate has set the flag, returning the status it recorded.
 */
#include "orvandTest/application.h"

#include <cstdio>
#include <iostream>

namespace orvand::cli {
namespace {

// An argument of two or more characters is long after two dashes and short after one; a lone "-"
// is neither, so HasOption and GetOptionValue pass it over.
bool is_long(std::string_view arg) { return arg.size() >= 2 && arg[0] == '-' && arg[1] == '-'; }
bool is_short(std::string_view arg) { return arg.size() >= 2 && arg[0] == '-' && arg[1] != '-'; }

// Expects an argument that starts with "--": "--lat=55" gives "lat", and without '=' find returns
// npos and substr keeps the whole rest.
std::string_view long_name_of(std::string_view arg) {
    arg.remove_prefix(2);
    return arg.substr(0, arg.find('='));
}

// format must hold exactly one %lu; snprintf cuts the head to 127 characters, while the option
// text is appended at full length.
std::string format_position(const char *format, std::size_t position, std::string_view option) {
    char head[128];
    std::snprintf(head, sizeof head, format, static_cast<unsigned long>(position));
    return std::string(head) + std::string(option);
}

}  // namespace

CustomApplication::CustomApplication(int argc, char **argv) {
    // A null argv entry is stored as an empty argument, which CheckOptions then skips as a
    // non-option.
    if (argc > 0 && argv[0] != nullptr) exe_name_ = argv[0];
    for (int i = 1; i < argc; ++i) args_.emplace_back(argv[i] ? argv[i] : "");
}

std::string CustomApplication::CheckOptions(std::string_view short_options,
                                            const std::vector<std::string> &long_options) const {
    auto declared = [&](std::string_view name) {
        for (const std::string &o : long_options)
            if (o == name) return true;
        return false;
    };
    for (std::size_t i = 0; i < args_.size(); ++i) {
        const std::string &arg = args_[i];
        const std::size_t position = i + 1;
        // Values that follow a short option are skipped here as non-options; position counts from
        // 1 for the first argument after the program name.
        if (arg.empty() || arg[0] != '-') continue;  // not an option
        if (arg.size() < 2) return format_position("Invalid option at position %lu: ", position, "\"" + arg + "\"");
        if (is_long(arg)) {
            const std::string name(long_name_of(arg));
            const bool has_value = arg.find('=') != std::string::npos;
            // A name declared plain must not carry '='; one declared only with a trailing colon
            // must. For "--lat" with "lat:" declared, the lookup of "lat" fails, the lookup of
            // "lat:" succeeds, and the missing '=' is reported. "--lat=" passes here with an empty
            // value.
            if (declared(name)) {
                if (has_value)
                    return format_position("Option at position %lu does not allow an argument: ", position, name);
            } else if (declared(name + ":")) {
                if (!has_value) return format_position("Option at position %lu needs an argument : ", position, name);
            } else {
                return format_position("Invalid option at position %lu: ", position, "\"" + name + "\"");
            }
        } else {
            // Each letter of a group such as "-GB" is checked; ':' is refused outright, so a colon
            // inside short_options never makes it a valid letter.
            for (std::size_t j = 1; j < arg.size(); ++j) {
                const char letter = arg[j];
                // The quoted letter is built in one piece: GCC 12 at -O3 warns,
                // falsely, that "\"" + std::string(1, letter) overlaps in memcpy
                // (-Wrestrict inside std::string's _M_replace, GCC bug 105329).
                if (letter == ':' || short_options.find(letter) == std::string_view::npos)
                    return format_position("Invalid option at position %lu: ", position, std::string{'"', letter, '"'});
            }
        }
    }
    return {};
}

bool CustomApplication::HasOption(char letter, std::string_view long_name) const {
    for (const std::string &arg : args_) {
        if (is_long(arg) && long_name_of(arg) == long_name) return true;
        // The letter may appear anywhere after the dash, so "-GB" answers for both 'G' and 'B'.
        if (is_short(arg) && arg.find(letter, 1) != std::string::npos) return true;
    }
    return false;
}

std::string CustomApplication::GetOptionValue(char letter, std::string_view long_name) const {
    std::string value;
    // No early exit: a later occurrence overwrites the value, so the last one wins. A short option
    // in last place yields an empty value, and the next argument is taken even when it begins with
    // a dash.
    for (std::size_t i = 0; i < args_.size(); ++i) {
        const std::string &arg = args_[i];
        if (is_long(arg) && long_name_of(arg) == long_name) {
            const std::size_t eq = arg.find('=');
            value = eq == std::string::npos ? std::string() : arg.substr(eq + 1);
        } else if (is_short(arg) && arg.find(letter, 1) != std::string::npos) {
            value = i + 1 < args_.size() ? args_[i + 1] : std::string();
        }
    }
    return value;
}

void CustomApplication::Terminate(int exit_status) noexcept {
    terminated_ = true;
    exit_status_ = exit_status;
}

void CustomApplication::ShowException(const std::exception &error) const {
    std::string program = exe_name_;
    const std::size_t slash = program.find_last_of('/');
    if (slash != std::string::npos) program.erase(0, slash + 1);
    // The directory part of argv[0] is dropped; the title is used only when nothing is left.
    std::cerr << (program.empty() ? title_ : program) << ": " << error.what() << '\n';
}

int CustomApplication::Run() {
    while (!terminated_) {
        try {
            DoRun();
        } catch (const Failure &failure) {
            ShowException(failure);
            if (StopOnException) Terminate(failure.exit_status());
        } catch (const std::exception &error) {
            ShowException(error);
            if (StopOnException) Terminate(1);
        }
    }
    std::cout.flush();
    return exit_status_;
}

}  // namespace orvand::cli
