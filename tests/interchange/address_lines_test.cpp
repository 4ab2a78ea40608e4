/*
 * Checks how loose address lines are sorted into two street fields, city, state, zip and country.
 * A table of line lists runs through parse_address_lines and is compared as joined text, and a
 * second test tries the small line checks and the trimming alone. The cases cover a zip on its own
 * line, foreign addresses, attention lines, too many street lines and no lines at all.
 */
#include "interchange/address_lines.h"

#include <gtest/gtest.h>

namespace {
struct AddressCase {
  std::vector<std::string> lines;
  address_parts expected;
};
// The bars keep empty parts visible, so one text comparison shows which part a piece of text went
// to.
std::string show(const address_parts& a) {
  return a.street1 + "|" + a.street2 + "|" + a.city + "|" + a.state + "|" + a.zip + "|" + a.country;
}
}  // namespace

// Six street lines before the city share two fields: "1 2" and "3 4" are kept, 5 and 6 are
// dropped. A state written out in full is no state code and ends up as the country, with any zip
// behind it.
TEST(AddressLines, CityStateZipAndCountryLines) {
  // clang-format off
  const AddressCase cases[] = {
      {{"100 Main St", "Springfield, IL 62701"}, {"100 Main St", "", "Springfield", "IL", "62701", ""}},
      {{"100 Main St", "Springfield, Illinois"}, {"100 Main St", "", "Springfield", "", "", "Illinois"}},
      {{"100 Main St", "Springfield, IL"}, {"100 Main St", "", "Springfield", "IL", "", ""}},
      {{"Springfield IL 62701-1234"}, {"", "", "Springfield", "IL", "62701-1234", ""}},
      {{"PO Box 5", "Springfield, IL", "  62701"}, {"PO Box 5", "", "Springfield", "IL", "62701", ""}},
      {{"100 Main St", "Springfield", "IL 62701"}, {"100 Main St", "", "Springfield", "IL", "62701", ""}},
      {{"10 Downing Street", "London", "United Kingdom"}, {"10 Downing Street", "", "London", "", "", "United Kingdom"}},
      {{"1 Rue X", "Paris, FR 75001", "France"}, {"1 Rue X", "", "Paris", "FR", "75001", "France"}},
      {{"100 Main St", "Springfield, Illinois 62701"},
       {"100 Main St", "", "Springfield", "", "", "Illinois 62701"}},
      {{"100 Main St", "Suite 5", "Springfield, IL 62701", "Attn: Trust Office"},
       {"100 Main St Attn: Trust Office", "Suite 5", "Springfield", "IL", "62701", ""}},
      {{"1", "2", "3", "4", "5", "6", "Springfield, IL 62701"}, {"1 2", "3 4", "Springfield", "IL", "62701", ""}},
      {{"Somewhere"}, {"Somewhere", "", "", "", "", ""}},
      {{}, {}},
  };
  // clang-format on
  for (const AddressCase& c : cases) {
    // back() may not be called on an empty list, so the case without lines gets a label of its
    // own.
    SCOPED_TRACE(c.lines.empty() ? "(none)" : c.lines.back());
    EXPECT_EQ(show(parse_address_lines(c.lines, 0, true)), show(c.expected));
  }
  // Without the country rule a second plain line is a street line.
  EXPECT_EQ(show(parse_address_lines({"10 Downing Street", "London"}, 0, false)), "10 Downing Street|London||||");
}

TEST(AddressLines, LineTests) {
  EXPECT_TRUE(is_zip_code("62701"));
  // Nine digits pass without the hyphen as well as with it.
  EXPECT_TRUE(is_zip_code("627011234"));
  EXPECT_TRUE(is_zip_code("62701-1234"));
  EXPECT_FALSE(is_zip_code("6270"));
  EXPECT_FALSE(is_zip_code("6270a"));
  EXPECT_TRUE(is_state_code("IL"));
  // Small letters count, and a comma may follow the two letters; a third letter, as in "Ill", may
  // not.
  EXPECT_TRUE(is_state_code("il, x"));
  EXPECT_FALSE(is_state_code("Ill"));
  EXPECT_FALSE(is_state_code("I1"));
  EXPECT_TRUE(is_attention_line("c/o Bank"));
  EXPECT_EQ(trim_address_part("Springfield, \t"), "Springfield");
}
