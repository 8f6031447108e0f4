/*
 * Builds the table of exports, converts a call between its byte form and its text form, and turns
 * an outcome into text. Byte input flows through decode into a Call, invoke passes it to the
 * export's Invoker, and the resulting Outcome is printed by the second to_text. Text lines come
 * back through from_text, which looks the name up in the same table. The table is built once and
 * shared by every caller, and each thread reuses one set of result variables from
 * ResultVariables::make.
 */
#include "tests/fuzz/calls.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace orvand::calls {
namespace {

// Every row of the list of exports (orvand/exports.txt), by this
// platform's name, with the header's declaration of it.
const std::vector<Export> &table() {
    // Built on first use. Each ORVAND_EXPORT_ROW in the included list expands to one make_export
    // entry, so the table keeps the list's order, and byte 0 of the byte form indexes into that
    // order.
    static const std::vector<Export> exports = {
#define ORVAND_EXPORT_ROW(NAME, ...) make_export(#NAME, &NAME),
#include "orvand_exports.inc"
#undef ORVAND_EXPORT_ROW
    };
    return exports;
}

// The bytes each parameter kind takes in the byte form. A result parameter takes none because its
// pointer comes from ResultVariables, not from the input.
std::size_t bytes_of(Kind kind) {
    switch (kind) {
        case Kind::real: return 8;
        case Kind::index: return 4;
        case Kind::result: return 0;
    }
    return 0;
}

// Reads `size` little-endian bytes at `pos` (zeros past the end).
std::uint64_t read_le(std::span<const std::uint8_t> bytes, std::size_t pos, std::size_t size) {
    // Example: bytes {0x01, 0x02}, pos 0, size 4 gives 0x0201, since the two missing bytes count
    // as zero. A short fuzz input therefore still decodes.
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i)
        if (pos + i < bytes.size()) v |= static_cast<std::uint64_t>(bytes[pos + i]) << (8 * i);
    return v;
}

void write_le(std::vector<std::uint8_t> &bytes, std::uint64_t v, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A quiet NaN of either sign gets a name. Any other NaN, such as one with a payload or a
// signalling one, is written as its exact bits so that parse_real restores the same bit pattern.
std::string real_token(double v) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    if (std::isnan(v)) {
        if (bits == std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN())) return "nan";
        if (bits == std::bit_cast<std::uint64_t>(-std::numeric_limits<double>::quiet_NaN())) return "-nan";
        char hex[32];
        std::snprintf(hex, sizeof hex, "bits:%016llx", static_cast<unsigned long long>(bits));
        return hex;
    }
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);  // shortest form that reads back exactly
    return std::string(buf, res.ptr);
}

// The inverse of real_token. Every branch requires the whole token to be consumed, so "1.5x" is
// rejected.
std::optional<double> parse_real(std::string_view token) {
    if (token == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (token == "-nan") return -std::numeric_limits<double>::quiet_NaN();
    if (token == "inf") return std::numeric_limits<double>::infinity();
    if (token == "-inf") return -std::numeric_limits<double>::infinity();
    if (token.starts_with("bits:")) {
        token.remove_prefix(5);
        std::uint64_t bits = 0;
        const auto res = std::from_chars(token.data(), token.data() + token.size(), bits, 16);
        // Exactly 16 hex digits are required, so "bits:ff" is rejected even though it parses.
        if (token.size() != 16 || res.ec != std::errc{} || res.ptr != token.data() + token.size()) return std::nullopt;
        return std::bit_cast<double>(bits);
    }
    double v = 0;
    const auto res = std::from_chars(token.data(), token.data() + token.size(), v);
    if (res.ec != std::errc{} || res.ptr != token.data() + token.size()) return std::nullopt;
    return v;
}

std::optional<std::int32_t> parse_index(std::string_view token) {
    std::int32_t v = 0;
    const auto res = std::from_chars(token.data(), token.data() + token.size(), v);
    if (res.ec != std::errc{} || res.ptr != token.data() + token.size()) return std::nullopt;
    return v;
}

// Splits on runs of spaces and tabs and never yields an empty token. For example, " a\t b " gives
// {"a", "b"}.
std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

}  // namespace

std::size_t Export::result_count() const {
    std::size_t n = 0;
    for (Kind kind : params) n += kind == Kind::result ? 1 : 0;
    return n;
}

std::span<const Export> exports() { return table(); }

// A linear search that returns the first entry whose name matches, or nullptr when none does.
const Export *find_export(std::string_view name) {
    for (const Export &e : table())
        if (name == e.name) return &e;
    return nullptr;
}

Outcome invoke(const Call &call, double fill) { return call.target->invoke(call.target->fn, call.args, fill); }

Call decode(std::span<const std::uint8_t> bytes, std::span<const Export> table) {
    Call call;
    // Empty input selects export 0. Otherwise byte 0 is taken modulo the table size, so every byte
    // value selects some export: 7 with 5 exports selects index 2.
    call.target = &table[bytes.empty() ? 0 : bytes[0] % table.size()];
    std::size_t pos = 1;
    for (std::size_t i = 0; i < call.target->params.size(); ++i) {
        const Kind kind = call.target->params[i];
        // Values are stored at the parameter's own position i, so real[i] and index[i] line up
        // with params when the Invoker reads them.
        if (kind == Kind::real)
            call.args.real[i] = std::bit_cast<double>(read_le(bytes, pos, 8));
        else if (kind == Kind::index)
            call.args.index[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(read_le(bytes, pos, 4)));
        pos += bytes_of(kind);
    }
    if (const std::size_t n = call.target->result_count(); n > 0)
        call.args.null_results = static_cast<std::uint8_t>(read_le(bytes, pos, 1) & ((1u << n) - 1));
    return call;
}

std::vector<std::uint8_t> encode(const Call &call, std::span<const Export> table) {
    // The inverse of decode. target must point into table, and its position there becomes byte 0.
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(call.target - table.data())};
    for (std::size_t i = 0; i < call.target->params.size(); ++i) {
        const Kind kind = call.target->params[i];
        if (kind == Kind::real)
            write_le(bytes, std::bit_cast<std::uint64_t>(call.args.real[i]), 8);
        else if (kind == Kind::index)
            write_le(bytes, static_cast<std::uint32_t>(call.args.index[i]), 4);
    }
    // The mask byte is written only when decode would read one.
    if (call.target->result_count() > 0) bytes.push_back(call.args.null_results);
    return bytes;
}

std::string to_text(const Call &call) {
    std::string text = call.target->name;
    // Appended piece by piece: GCC 12 at -O3 warns falsely on
    // " " + real_token(...) (-Wrestrict inside std::string's _M_replace,
    // GCC bug 105329).
    for (std::size_t i = 0; i < call.target->params.size(); ++i) {
        const Kind kind = call.target->params[i];
        if (kind == Kind::real)
            text.append(" ").append(real_token(call.args.real[i]));
        else if (kind == Kind::index)
            text.append(" ").append(std::to_string(call.args.index[i]));
    }
    // A zero mask is omitted, and from_text treats a missing mask as zero.
    if (call.args.null_results != 0) text += " nulls:" + std::to_string(call.args.null_results);
    return text;
}

std::optional<Call> from_text(std::string_view line, std::string *error) {
    const std::vector<std::string_view> tokens = split(line);
    if (tokens.empty()) {
        *error = "empty line";
        return std::nullopt;
    }
    Call call;
    call.target = find_export(tokens[0]);
    if (call.target == nullptr) {
        *error = "no export named " + std::string(tokens[0]);
        return std::nullopt;
    }
    std::size_t t = 1;
    // Result parameters take no token, so t advances only for real and index parameters while i
    // follows params.
    for (std::size_t i = 0; i < call.target->params.size(); ++i) {
        const Kind kind = call.target->params[i];
        if (kind == Kind::result) continue;
        if (t >= tokens.size()) {
            *error = std::string(call.target->name) + ": too few arguments";
            return std::nullopt;
        }
        const std::string_view token = tokens[t++];
        bool ok = false;
        if (kind == Kind::real) {
            const std::optional<double> v = parse_real(token);
            if ((ok = v.has_value())) call.args.real[i] = *v;
        } else {
            const std::optional<std::int32_t> v = parse_index(token);
            if ((ok = v.has_value())) call.args.index[i] = *v;
        }
        if (!ok) {
            *error = std::string(call.target->name) + ": bad argument " + std::string(token);
            return std::nullopt;
        }
    }
    // A "nulls:" token counts only for an export with results. For any other export it is left
    // over and reported as too many arguments.
    if (t < tokens.size() && tokens[t].starts_with("nulls:") && call.target->result_count() > 0) {
        const std::string_view mask = tokens[t++].substr(6);
        unsigned v = 0;
        const auto res = std::from_chars(mask.data(), mask.data() + mask.size(), v);
        // The mask must fit the result count. With 2 results, 0 through 3 are accepted and 4 is
        // rejected.
        if (res.ec != std::errc{} || res.ptr != mask.data() + mask.size() || v >= (1u << call.target->result_count())) {
            *error = std::string(call.target->name) + ": bad null mask " + std::string(mask);
            return std::nullopt;
        }
        call.args.null_results = static_cast<std::uint8_t>(v);
    }
    // Any token still unread means the line had extra arguments.
    if (t != tokens.size()) {
        *error = std::string(call.target->name) + ": too many arguments";
        return std::nullopt;
    }
    return call;
}

std::string to_text(const Export &target, const Outcome &outcome) {
    // Only the first value can be the int32 return value. Every later value is a FLOAT result
    // variable.
    const bool integer_result = target.returns == Returns::int32;
    std::string text;
    for (std::size_t i = 0; i < outcome.count; ++i) {
        if (i > 0) text += ' ';
        if (i == 0 && integer_result)
            text += std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(outcome.bits[i])));
        else
            text += real_token(std::bit_cast<double>(outcome.bits[i]));
    }
    return text;
}

namespace detail {

FLOAT *ResultVariables::make(std::size_t k) {
    // One pool per thread holds max_results separate heap objects, reused on every call so that
    // the call itself allocates nothing.
    thread_local const std::array<std::unique_ptr<FLOAT>, max_results> pool = {
        std::make_unique<FLOAT>(), std::make_unique<FLOAT>(), std::make_unique<FLOAT>()};
    // A nulled result leaves variables_[k] as nullptr, so append_to skips it and the outcome holds
    // only the passed results.
    if ((null_results_ >> k) & 1u) return nullptr;
    FLOAT *variable = pool.at(k).get();
    *variable = fill_;
    variables_[k] = variable;
    return variable;
}

void ResultVariables::append_to(Outcome &outcome) const {
    // In the order of the results, which is their parameter order.
    for (const FLOAT *variable : variables_)
        if (variable != nullptr) append(outcome, *variable);
}

// The four slots hold a return value plus up to max_results results. at() throws std::out_of_range
// instead of writing past them.
void append(Outcome &outcome, double value) { outcome.bits.at(outcome.count++) = std::bit_cast<std::uint64_t>(value); }

void append(Outcome &outcome, std::int32_t value) {
    // Stored through uint32, so the value is zero-extended: -1 becomes 0x00000000ffffffff, and
    // to_text casts it back to -1.
    outcome.bits.at(outcome.count++) = static_cast<std::uint32_t>(value);
}

}  // namespace detail
}  // namespace orvand::calls
