#pragma once
// Person names and salutations typed freely into follow-up answers, split
// into the fields of the gift-administration file: prefix, first (given and
// middle names), last name and suffix, a couple's salutation split into the
// two persons', and a gender guessed from suffix, titles and given name.
// Every comparison ignores case; "begins with" is a prefix match.
#include <string>
#include <string_view>

struct person_name {
  std::string prefix, first, last, suffix;
};

// The given-name tables, each ended by an empty text.
extern const char* const female_given_names[];
extern const char* const male_given_names[];

// Position after the title words at the start of text (0 when none).
std::size_t skip_title(std::string_view text);
// Position after leading "(", ")", "#" and digits and the white space after.
std::size_t skip_number_prefix(std::string_view text);
// The title a salutation begins with, trailing blanks removed; empty when it
// has none ("Dear ..." has none).
std::string title_of_salutation(std::string_view salutation);
// Splits a name line; a name without a title takes the salutation's.
person_name parse_person_name(std::string_view name, std::string_view salutation);

// Joiners, tried in list order: " and ", " & ", "&", " / ", "/", " or ",
// " and/or ".
bool has_joiner(std::string_view text);
// The text before the first joiner found (trailing white space removed) and
// after it (leading white space skipped); without one, the whole text and an
// empty text, and false.
bool split_at_joiner(std::string_view text, std::string& before, std::string& after);
// "Dear Mr. and Mrs. Smith" gives "Dear Mr. Smith" and "Mrs. Smith".
void split_couple_salutation(std::string_view salutation, std::string& first, std::string& second);

// "M", "F" or empty.
std::string guess_gender(std::string_view salutation, std::string_view prefix, std::string_view first,
                         std::string_view last, std::string_view suffix);
// True when the title decides; `gender` is set or kept as the rules say.
bool gender_from_title(std::string_view text, std::string& gender);
void gender_from_suffix(std::string_view suffix, std::string& gender);
bool is_female_given_name(std::string_view first);
bool is_male_given_name(std::string_view first);
