// A small console application frame: checks the command line against short
// and long options, answers option queries, runs a step in a loop until told
// to stop, and shows errors on stderr.
//
// Option syntax: short options are single letters after one dash, grouped or
// not ("-G", "-GB"), and never take a value of their own: the value of a
// short option is the next argument, taken whole. Long options follow two
// dashes; a long option declared with a trailing colon ("lat:") requires a
// value written as --lat=value, one without it accepts none. Every argument
// that begins with a dash is checked as an option.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvand::cli {

// An error that ends the program with the given exit status once shown.
class Failure : public std::runtime_error {
public:
    Failure(const std::string &message, int exit_status) : std::runtime_error(message), exit_status_(exit_status) {}
    int exit_status() const noexcept { return exit_status_; }

private:
    int exit_status_;
};

class CustomApplication {
public:
    CustomApplication(int argc, char **argv);
    virtual ~CustomApplication() = default;
    CustomApplication(const CustomApplication &) = delete;
    CustomApplication &operator=(const CustomApplication &) = delete;

    // Checks every argument; returns the first problem as a message, or an
    // empty text when the command line is valid.
    std::string CheckOptions(std::string_view short_options, const std::vector<std::string> &long_options) const;

    // Whether -letter (alone or in a group) or --long_name is present.
    bool HasOption(char letter, std::string_view long_name) const;
    // The value of the last occurrence of -letter or --long_name: the text
    // after the first '=' of the long form, the next argument for the short
    // form; empty when there is none.
    std::string GetOptionValue(char letter, std::string_view long_name) const;

    const std::string &ExeName() const noexcept { return exe_name_; }
    const std::string &Title() const noexcept { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }

    // Ends the run loop after the current step, with this exit status.
    void Terminate(int exit_status = 0) noexcept;
    bool Terminated() const noexcept { return terminated_; }

    // Writes the error's message to stderr.
    void ShowException(const std::exception &error) const;

    // Calls DoRun until terminated. An error escaping DoRun is shown; with
    // StopOnException set the run ends with the error's exit status (1 for
    // errors that carry none). Returns the exit status.
    int Run();

protected:
    virtual void DoRun() = 0;
    bool StopOnException = false;

private:
    std::vector<std::string> args_;  // without the program name
    std::string exe_name_;
    std::string title_;
    bool terminated_ = false;
    int exit_status_ = 0;
};

}  // namespace orvand::cli
