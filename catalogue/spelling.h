// How the catalogue reads a name as written: compared with another without
// regard to case, folded for the comparisons that also forgive spaces,
// hyphens and underscores, and trimmed of the blanks around it. Plain text
// rules, with no knowledge of any system: the tables, the registry and the
// lookup of names all compare names by these.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvand::catalogue {

// The two texts are equal but for the case of ASCII letters.
bool equal_ignoring_case(std::string_view x, std::string_view y) noexcept;

// A name folded for comparison: letters to lower case (Latin and
// Cyrillic, read as UTF-8), spaces, hyphens and underscores left out. A
// byte that is not valid UTF-8 is kept as it is.
std::u32string folded_name(std::string_view name);

// The number of characters (UTF-8 code points; an invalid byte counts as
// one) of a text, the width it takes in a listing's column.
std::size_t character_count(std::string_view text) noexcept;

// Levenshtein's edit distance between two folded names: the least number
// of insertions, deletions and substitutions of one code point each.
std::size_t edit_distance(const std::u32string &x, const std::u32string &y);

// Of the candidates, those nearest to a text by edit distance on the
// folded names, nearest first (candidates at the same distance in their
// given order), at most `count`, none farther than half the folded text's
// length (one for a text of one or two characters), each name once.
std::vector<std::string> nearest_names(std::string_view text, const std::vector<std::string> &candidates,
                                       std::size_t count = 3);

// The text without the spaces and tabs around it (and a carriage return at
// its end, from a file with Windows line ends).
std::string trimmed(std::string_view text);

}  // namespace orvand::catalogue
