// Every export of orvand.so as data: its name, the kinds of its parameters
// and one generic way to call it. The fuzzer, the corpus replay and the
// thread test call any export with any arguments through this one table.
//
// A call has a byte form (what libFuzzer mutates) and a text form (the seed
// corpus, and what a finding is reported as):
//  - bytes: byte 0 selects the export (modulo the number of exports), then
//    each parameter in order takes 8 bytes (a FLOAT, the little-endian
//    binary64 bit pattern: every NaN, infinity and subnormal is reachable)
//    or 4 bytes (an ellipsoid index, little-endian int32); a result
//    parameter takes none. An export with result parameters takes one more
//    byte: bit k set passes a null pointer for its k-th result (the
//    procedures skip a result whose pointer is null). Missing bytes read as
//    zero, extra ones are ignored.
//  - text: the export's name, then one token per FLOAT or index parameter:
//    a decimal number, nan, -nan, inf, -inf, or bits:<16 hex digits> for an
//    exact bit pattern (a NaN with a payload); then nulls:<mask> when some
//    result pointers are null.
#pragma once

#include "orvand.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace orvand::calls {

static_assert(std::is_same_v<FLOAT, double>, "the call encoding carries binary64 bit patterns");

enum class Kind : std::uint8_t {
    real,    // FLOAT by value
    index,   // int32 ellipsoid index
    result,  // FLOAT * that the export writes
};

inline constexpr std::size_t max_params = 19;  // transform_coo

enum class Returns : std::uint8_t { nothing, real, int32 };

// The argument values of one call by parameter position; a result
// parameter's slot is unused (the call passes a fresh variable, or a null
// pointer when bit k of null_results is set for the k-th result).
struct Arguments {
    std::array<double, max_params> real{};
    std::array<std::int32_t, max_params> index{};
    std::uint8_t null_results = 0;
};

// What a call gives back, bit for bit: the return value, if any (an int32
// zero-extended), then every result variable passed (not null) in parameter
// order.
struct Outcome {
    std::array<std::uint64_t, 4> bits{};
    std::size_t count = 0;
    bool operator==(const Outcome &) const = default;
};

// Calls an erased export; result variables start out holding `fill`.
using Invoker = Outcome (*)(void (*fn)(), const Arguments &args, double fill);

struct Export {
    const char *name;
    Returns returns;
    std::vector<Kind> params;
    Invoker invoke;
    void (*fn)();

    std::size_t result_count() const;
};

struct Call {
    const Export *target = nullptr;
    Arguments args;
};

// The table: every export, in the order of the list of exports.
std::span<const Export> exports();
const Export *find_export(std::string_view name);

// Calls target with args; every result variable is a separate heap object
// holding `fill` beforehand, so that a write past it is a heap overflow.
Outcome invoke(const Call &call, double fill = 0.0);

Call decode(std::span<const std::uint8_t> bytes, std::span<const Export> table = exports());
std::vector<std::uint8_t> encode(const Call &call, std::span<const Export> table = exports());

std::string to_text(const Call &call);
// Parses a text line (without comment); on failure returns nothing and says
// why in *error.
std::optional<Call> from_text(std::string_view line, std::string *error);

// The outcome as text, one token per value (int32 results as integers).
std::string to_text(const Export &target, const Outcome &outcome);

// ---------------------------------------------------------------------------
// How an entry of the table is made from a declaration.

namespace detail {

template <typename T>
constexpr Kind kind_of() {
    if constexpr (std::is_same_v<T, FLOAT>)
        return Kind::real;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return Kind::index;
    else {
        static_assert(std::is_same_v<T, FLOAT *>, "an export parameter is FLOAT, int32_t or FLOAT *");
        return Kind::result;
    }
}

// The result variables of a call. Each is a separate heap object, so that a
// write past one is a heap overflow for AddressSanitizer; the objects are
// allocated once per thread and reused, so that a call allocates nothing
// (and the watchdog times the export, not the allocator).
inline constexpr std::size_t max_results = 3;

class ResultVariables {
public:
    ResultVariables(double fill, std::uint8_t null_results) : fill_(fill), null_results_(null_results) {}
    // The variable for the k-th result, or nullptr when it is to be null.
    FLOAT *make(std::size_t k);
    void append_to(Outcome &outcome) const;

private:
    double fill_;
    std::uint8_t null_results_;
    std::array<FLOAT *, max_results> variables_{};  // nullptr: not passed
};

void append(Outcome &outcome, double value);
void append(Outcome &outcome, std::int32_t value);

// For each parameter, how many result parameters precede it.
template <typename... P>
constexpr std::array<std::size_t, sizeof...(P)> results_before() {
    std::array<std::size_t, sizeof...(P)> before{};
    const std::array<bool, sizeof...(P)> is_result{(kind_of<P>() == Kind::result)...};
    for (std::size_t i = 1; i < before.size(); ++i) before[i] = before[i - 1] + (is_result[i - 1] ? 1 : 0);
    return before;
}

template <typename P>
P argument(const Arguments &args, ResultVariables &results, std::size_t position, std::size_t results_before) {
    if constexpr (kind_of<P>() == Kind::real)
        return args.real[position];
    else if constexpr (kind_of<P>() == Kind::index)
        return args.index[position];
    else
        return results.make(results_before);
}

template <typename R, typename... P, std::size_t... I>
Outcome invoke_as(void (*erased)(), const Arguments &args, double fill, std::index_sequence<I...>) {
    const auto fn = reinterpret_cast<R (*)(P...) noexcept>(erased);
    constexpr auto before = results_before<P...>();
    ResultVariables results(fill, args.null_results);
    Outcome outcome;
    if constexpr (std::is_void_v<R>)
        fn(argument<P>(args, results, I, before[I])...);
    else
        append(outcome, fn(argument<P>(args, results, I, before[I])...));
    results.append_to(outcome);
    return outcome;
}

template <typename R, typename... P>
Outcome invoke_as(void (*erased)(), const Arguments &args, double fill) {
    return invoke_as<R, P...>(erased, args, fill, std::index_sequence_for<P...>{});
}

}  // namespace detail

template <typename R, typename... P>
Export make_export(const char *name, R (*fn)(P...) noexcept) {
    static_assert(sizeof...(P) <= max_params);
    static_assert(((detail::kind_of<P>() == Kind::result ? 1 : 0) + ... + 0) <= detail::max_results);
    static_assert(std::is_void_v<R> || std::is_same_v<R, FLOAT> || std::is_same_v<R, std::int32_t>);
    constexpr Returns returns = std::is_void_v<R>          ? Returns::nothing
                                : std::is_same_v<R, FLOAT> ? Returns::real
                                                           : Returns::int32;
    return {name, returns, {detail::kind_of<P>()...}, &detail::invoke_as<R, P...>, reinterpret_cast<void (*)()>(fn)};
}

}  // namespace orvand::calls
