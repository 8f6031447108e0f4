// The attributes of a vector file's features, copied into the output.
#pragma once

#include "cli/options.h"
#include "cli/vector_formats.h"

#include <string>
#include <vector>

class OGRFeature;
class OGRLayer;

namespace orvand::cli {

// The attributes of a layer in the output, as far as the format can hold
// them: the map from input to output field, -1 for one it cannot hold,
// which is named, never dropped without a word.
std::vector<int> copy_fields(const std::string &file, OGRLayer &in, OGRLayer &out, const OutputFormat &format);

// The charset of an output layer's text: the input's unless --encoding
// names one, for the formats that keep a charset; "" where the input's
// bytes go on as they are (a CSV file, MapInfo's Neutral).
std::string output_charset(const Settings &s, const OutputFormat &format, const std::string &input_charset);

// The layer option that declares the charset in the format (MapInfo's
// Charset, a Shapefile's .cpg); empty for none.
std::string charset_option(const OutputFormat &format, const std::string &charset);

// A feature's text in the output's charset. GDAL hands over text as UTF-8
// and recodes it for MapInfo and Shapefiles; CSV text is recoded here. Text
// the charset cannot hold would be written as "?" by iconv: such a feature
// is refused instead, with the reason.
class TextCharsetCheck {
public:
    TextCharsetCheck(const OutputFormat &format, std::string charset, bool input_utf8);
    // "" when the feature's text is kept, otherwise why not.
    std::string apply(OGRFeature &feature) const;

private:
    std::string charset_;  // empty: nothing to check
    bool recode_;          // CSV: the bytes are written as they are given
};

}  // namespace orvand::cli
