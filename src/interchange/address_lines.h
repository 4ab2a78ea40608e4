#pragma once
// A person's address typed freely as the lines of a follow-up answer, split
// into the fields of the gift-administration file: the city, state and zip
// line (or two lines) at the end of the list is recognised, an optional
// country line after it, and the lines before fold into two street lines.
// Comparisons ignore case. The caller's lines are never changed.
#include <string>
#include <string_view>
#include <vector>

struct address_parts {
  std::string street1, street2, city, state, zip, country;
};

bool is_attention_line(std::string_view line);
// Exactly 5, 9 or 10 characters, each a digit or "-".
bool is_zip_code(std::string_view text);
// At least 2 characters, the first two letters, the third the end, a comma
// or white space.
bool is_state_code(std::string_view text);
// A state code followed by a zip code word.
bool is_state_and_zip(std::string_view text);
// Removes trailing white space, then one trailing comma.
std::string trim_address_part(std::string_view text);

// The lines from `first` on; `country` allows a country line after the city.
address_parts parse_address_lines(const std::vector<std::string>& lines, std::size_t first, bool country);
