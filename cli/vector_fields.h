// The attributes of a vector file's features, copied into the output.
#pragma once

#include "cli/vector_formats.h"

#include <string>
#include <vector>

class OGRLayer;

namespace orvand::cli {

// The attributes of a layer in the output, as far as the format can hold
// them: the map from input to output field, -1 for one it cannot hold,
// which is named, never dropped without a word.
std::vector<int> copy_fields(const std::string &file, OGRLayer &in, OGRLayer &out, const OutputFormat &format);

}  // namespace orvand::cli
