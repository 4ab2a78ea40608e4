/*
 * Checks the splitting of a written name into prefix, first, last and suffix, the splitting of
 * joined names and couple salutations, and the gender guess drawn from the resulting fields.
 * Inputs and expected texts are literals, so the tests share no state. The gender test passes the
 * result of parse_person_name straight to guess_gender, so a change in how names split can surface
 * there as a wrong guess.
 */
#include "interchange/person_names.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// The first two members go to the parser, the other four are the fields it must return. A suffix
// keeps the blank or comma before it: "John Smith III" gives " III".
struct NameCase {
  const char* name;
  const char* salutation;
  const char* prefix;
  const char* first;
  const char* last;
  const char* suffix;
};
}  // namespace

TEST(PersonNames, NameLinesSplitIntoFields) {
  const NameCase cases[] = {
      {"Dr. John Q. Van der Berg, Jr.", "", "Dr.", "John Q.", "Van der Berg", ", Jr."},
      {"Mary Ann de la Cruz", "", "", "Mary Ann", "de la Cruz", ""},
      {"Ronald Mc Donald", "", "", "Ronald", "Mc Donald", ""},
      {"Ludwig Van Beethoven", "", "", "Ludwig", "Van Beethoven", ""},
      {"John Smith III", "", "", "John", "Smith", " III"},
      {"John Smith (Dec'd)", "", "", "John", "Smith", " (Dec'd)"},
      {"John Smith Jr.", "", "", "John", "Smith", " Jr."},
      {"Jane Roe Esq.", "", "", "Jane", "Roe", " Esq."},
      {"Mr. and Mrs. John Smith", "", "Mr. and Mrs.", "John", "Smith", ""},
      {"John Smith", "Mr. Smith", "Mr.", "John", "Smith", ""},
      {"John Smith", "Dear Mr. Smith", "", "John", "Smith", ""},
      {"The Honorable Ann Lee", "", "The Honorable", "Ann", "Lee", ""},
      {"(12)#3 Ann Lee", "", "", "Ann", "Lee", ""},
      {"Smith", "", "", "", "Smith", ""},
      {"", "Mr. Smith", "", "", "", ""},
      // "Esq" inside a word is part of the name, not a suffix.
      {"Jerry Esquivel", "", "", "Jerry", "Esquivel", ""},
      {"Ann Srinivasan", "", "", "Ann", "Srinivasan", ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const person_name n = parse_person_name(c.name, c.salutation);
    EXPECT_EQ(n.prefix, c.prefix);
    EXPECT_EQ(n.first, c.first);
    EXPECT_EQ(n.last, c.last);
    EXPECT_EQ(n.suffix, c.suffix);
  }
}

TEST(PersonNames, JoinersAndCoupleSalutations) {
  std::string before, after;
  EXPECT_TRUE(split_at_joiner("John and Mary", before, after));
  EXPECT_EQ(before + "|" + after, "John|Mary");
  EXPECT_TRUE(split_at_joiner("Mr.&Mrs.", before, after));
  EXPECT_EQ(before + "|" + after, "Mr.|Mrs.");
  EXPECT_FALSE(split_at_joiner("Andrew", before, after));
  // Without a joiner the whole text goes to the first half and the second is emptied; after still
  // held "Mrs." from the call above.
  EXPECT_EQ(before + "|" + after, "Andrew|");
  EXPECT_FALSE(has_joiner("Sandor Orr"));
  EXPECT_TRUE(has_joiner("Pat / Sam"));

  split_couple_salutation("Dear Mr. and Mrs. Smith", before, after);
  // The shared surname goes to both halves, while "Dear" stays with the first.
  EXPECT_EQ(before + "|" + after, "Dear Mr. Smith|Mrs. Smith");
  split_couple_salutation("Dear John & Mary", before, after);
  EXPECT_EQ(before + "|" + after, "Dear John|Mary");
  split_couple_salutation("Dear Friend", before, after);
  EXPECT_EQ(before + "|" + after, "Dear Friend|");
}

TEST(PersonNames, GenderFromSuffixTitlesAndGivenNames) {
  auto guess = [](const char* name, const char* salutation = "") {
    const person_name n = parse_person_name(name, salutation);
    return guess_gender(salutation, n.prefix, n.first, n.last, n.suffix);
  };
  EXPECT_EQ(guess("Dr. Mary Smith"), "F");
  // Pat alone gives no guess further down, so here the title decides; with Mary above, the given
  // name outweighs the same title.
  EXPECT_EQ(guess("Dr. Pat Smith"), "M");
  EXPECT_EQ(guess("Francis Smith"), "F");
  EXPECT_EQ(guess("John Smith, Jr."), "M");
  EXPECT_EQ(guess("John Smith Jr."), "M");
  EXPECT_EQ(guess("Pat Smith, III"), "M");
  EXPECT_EQ(guess("J. Robert Smith"), "M");
  // Robert decides above once the initial is passed over; initials alone give no guess.
  EXPECT_EQ(guess("J. R. Smith"), "");
  EXPECT_EQ(guess("Pat Smith"), "");
  EXPECT_EQ(guess("Pat Smith", "Dear Ms. Smith"), "F");
  EXPECT_EQ(guess("Mrs. John Smith"), "F");
  EXPECT_EQ(guess("Sister Pat Smith"), "F");
  EXPECT_EQ(guess("Pat Smith", "Dear Mrs. and Mr. Smith"), "F");
  EXPECT_EQ(guess("zelma smith"), "F");  // tables compare ignoring case
  EXPECT_TRUE(is_male_given_name("Zane"));
  EXPECT_FALSE(is_male_given_name("Zelma"));
}
