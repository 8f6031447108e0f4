// How the catalogue reads a name as written: compared with another without
// regard to case, folded for the comparisons that also forgive spaces,
// hyphens and underscores, and trimmed of the blanks around it. Plain text
// rules, with no knowledge of any system: the tables, the registry and the
// lookup of names all compare names by these.
#pragma once

#include <string>
#include <string_view>

namespace orvand::catalogue {

// The two texts are equal but for the case of ASCII letters.
bool equal_ignoring_case(std::string_view x, std::string_view y) noexcept;

// A name folded for comparison: letters to lower case (Latin and
// Cyrillic, read as UTF-8), spaces, hyphens and underscores left out. A
// byte that is not valid UTF-8 is kept as it is.
std::u32string folded_name(std::string_view name);

// The text without the spaces and tabs around it (and a carriage return at
// its end, from a file with Windows line ends).
std::string trimmed(std::string_view text);

}  // namespace orvand::catalogue
