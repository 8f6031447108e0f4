// orvand.parse_angle: angles written as people write them (decimal degrees,
// degrees, minutes and seconds with any keyboard's marks, Russian hemisphere
// words and unit words, decimal commas), read by the same reader as the
// orvand tool's text files and Kelmot's entries (text/angle_text.h).
#include "python/src/bindings.h"

#include "catalogue/checks.h"
#include "catalogue/names.h"
#include "text/angle_text.h"

#include <pybind11/numpy.h>

#include <cmath>
#include <limits>
#include <string>

namespace orvand::python {
namespace {

namespace py = pybind11;
using text::Quantity, text::ReadError, text::ReadResult;

// What a text is read as: an angle whose hemisphere (if it has one) says
// whether it is a latitude or a longitude, or one of the two.
enum class AngleKind : int { any = 0, latitude = 1, longitude = 2 };

struct Reading {
    double value;
    std::string why;  // empty: read
};

// Either decimal separator: a file's "55,7558" and a program's "55.7558".
constexpr text::TextSyntax syntax{true, true, false};

Reading latitude_checked(double value, const std::string &quoted) {
    if (!catalogue::latitude_in_range(value))
        return {value, "latitude " + quoted + " " + catalogue::verdict_reason(catalogue::Verdict::latitude_range)};
    return {value, {}};
}

Reading read_text(const std::string &s, AngleKind kind) {
    const std::string quoted = "\"" + s + "\"";
    const auto failed = [&](const ReadResult &r, Quantity q) {
        return Reading{std::numeric_limits<double>::quiet_NaN(), quoted + " " + text::read_error_words(s, r.error, q)};
    };
    if (kind == AngleKind::latitude) {
        const ReadResult r = text::read_field(s, Quantity::latitude, syntax);
        return r.error != ReadError::none ? failed(r, Quantity::latitude) : latitude_checked(r.value, quoted);
    }
    if (kind == AngleKind::longitude) {
        const ReadResult r = text::read_field(s, Quantity::longitude, syntax);
        return r.error != ReadError::none ? failed(r, Quantity::longitude) : Reading{r.value, {}};
    }
    // Any angle: one without a hemisphere reads as it is; one with a
    // hemisphere is a latitude (N S, С Ю) or a longitude (E W, В З).
    const ReadResult plain = text::read_field(s, Quantity::azimuth, syntax);
    if (plain.error == ReadError::none) return {plain.value, {}};
    const ReadResult lat = text::read_field(s, Quantity::latitude, syntax);
    if (lat.error == ReadError::none) return latitude_checked(lat.value, quoted);
    if (lat.error != ReadError::wrong_hemisphere) return failed(lat, Quantity::latitude);
    const ReadResult lon = text::read_field(s, Quantity::longitude, syntax);
    return lon.error != ReadError::none ? failed(lon, Quantity::longitude) : Reading{lon.value, {}};
}

// Reads every item of a sequence: a str is read as written; None and NaN
// are missing values (NaN, no fault); a real number is decimal degrees as
// it is. Returns (values, index of the first item that does not read or -1,
// why it does not).
py::tuple parse_angles(const py::sequence &items, int kind_code) {
    if (kind_code < 0 || kind_code > 2) throw py::value_error("no kind of angle " + std::to_string(kind_code));
    const auto kind = static_cast<AngleKind>(kind_code);
    const auto n = static_cast<py::ssize_t>(py::len(items));
    py::array_t<double> values(n);
    auto v = values.mutable_unchecked<1>();
    py::ssize_t first = -1;
    std::string first_why;
    for (py::ssize_t i = 0; i < n; ++i) {
        const py::object item = items[static_cast<std::size_t>(i)];
        Reading r{std::numeric_limits<double>::quiet_NaN(), {}};
        if (py::isinstance<py::str>(item)) {
            r = read_text(item.cast<std::string>(), kind);
        } else if (item.is_none()) {
            // a missing value
        } else if (py::isinstance<py::float_>(item) || py::isinstance<py::int_>(item) ||
                   py::hasattr(item, "__float__")) {
            const double d = py::float_(item).cast<double>();
            const std::string shown = py::repr(item).cast<std::string>();
            r.value = d;
            if (std::isinf(d))
                r.why = shown + " is not finite";
            else if (!std::isnan(d) && kind == AngleKind::latitude)
                r = latitude_checked(d, shown);
        } else {
            r.why = py::repr(item).cast<std::string>() + " is not text";
        }
        if (!r.why.empty()) {
            r.value = std::numeric_limits<double>::quiet_NaN();
            if (first < 0) {
                first = i;
                first_why = r.why;
            }
        }
        v(i) = r.value;
    }
    return py::make_tuple(values, first, first_why);
}

}  // namespace

void bind_angles(py::module_ &m) {
    m.def("parse_angles", &parse_angles, py::arg("items"), py::arg("kind"));
}

}  // namespace orvand::python
