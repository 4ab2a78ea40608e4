// The cutting of a case into web cases: sets of at most three options, the
// long-term and short-term parts of a gift of several property types, their
// names and notes, and the cases refused.
#include "conversion_fixture.h"
#include "interchange/case_splitting.h"
#include "interchange/interchange_file.h"

#include <tuple>

namespace {
// new63list: cash, long-term value and basis, short-term value and basis.
void several_types(double cash, double ltg, double stg) {
  // Type 5 in the first slot marks a gift of several property types. new_case writes 1 into the
  // slots it fills, so this has to run after it.
  new62list->property_type[0] = 5;
  *new63list = {cash, ltg, ltg / 2, stg, stg / 2};
}
}  // namespace

TEST_F(ConversionTest, PartsOfEachKindOfSplit) {
  // The number is the count of all parts, not of sets: five options make two sets, and a long-term
  // and short-term split doubles them to 4 parts.
  const std::string n2 = "The VLM desktop file was converted in 2 parts, this case is ";
  const std::string n3 = "The VLM desktop file was converted in 3 parts, this case is ";
  const std::string n4 = "The VLM desktop file was converted in 4 parts, this case is ";
  const std::string n6 = "The VLM desktop file was converted in 6 parts, this case is ";
  struct Case {
    const char* what;
    std::int16_t program;
    // One letter per option, in slot order; the length of the text is the number of options.
    const char* letters;
    double cash, ltg, stg;
    std::vector<std::tuple<int, int, std::string, std::string>> parts;  // slot, short-term, suffix, note
  };
  // clang-format off
  const Case cases[] = {
      {"three options", 0, "uau", 0, 0, 0, {{0, 0, "", ""}}},
      {"four options", 0, "uaua", 0, 0, 0,
       {{0, 0, " (1 of 2)", n2 + "part 1 of 2 sets of gift options."},
        {3, 0, " (2 of 2)", n2 + "part 2 of 2 sets of gift options."}}},
      // An outright gift is no web gift: it is not counted and does not
      // move where a set starts.
      {"three options and an outright gift", 0, "uoau", 0, 0, 0, {{0, 0, "", ""}}},
      {"four options around an outright gift", 0, "uouau", 0, 0, 0,
       {{0, 0, " (1 of 2)", n2 + "part 1 of 2 sets of gift options."},
        {4, 0, " (2 of 2)", n2 + "part 2 of 2 sets of gift options."}}},
      {"seven options", 1, "uuuuuuu", 0, 0, 0,
       {{0, 0, " (1 of 3)", n3 + "part 1 of 3 sets of gift options."},
        {3, 0, " (2 of 3)", n3 + "part 2 of 3 sets of gift options."},
        {6, 0, " (3 of 3)", n3 + "part 3 of 3 sets of gift options."}}},
      {"long, short and cash", 0, "ua", 5000, 60000, 40000,
       {{0, 0, " (LTG+cash)", n2 + "the LTG+cash part."}, {0, 1, " (STG)", n2 + "the STG part."}}},
      {"long and short", 0, "u", 0, 60000, 40000,
       {{0, 0, " (LTG)", n2 + "the LTG part."}, {0, 1, " (STG)", n2 + "the STG part."}}},
      {"long and cash only: one part", 0, "u", 5000, 60000, 0, {{0, 0, "", ""}}},
      {"long, short and cash, five options", 0, "uuuua", 5000, 60000, 40000,
       {{0, 0, " (LTG+cash for 1 of 2)", n4 + "the LTG+cash part for 1 of 2 sets of gift options."},
        {0, 1, " (STG for 1 of 2)", n4 + "the STG part for 1 of 2 sets of gift options."},
        {3, 0, "[LTG+cash for 2 of 2]", n4 + "the LTG+cash part for 2 of 2 sets of gift options."},
        {3, 1, "(STG for 2 of 2)", n4 + "the STG part for 2 of 2 sets of gift options."}}},
      {"long and short, nine options", 1, "uuuuuuuuu", 0, 60000, 40000,
       {{0, 0, " (LTG for 1 of 3)", n6 + "the LTG part for 1 of 3 sets of gift options."},
        {0, 1, " (STG for 1 of 3)", n6 + "the STG part for 1 of 3 sets of gift options."},
        {3, 0, " (LTG for 2 of 3)", n6 + "the LTG part for 2 of 3 sets of gift options."},
        {3, 1, " (STG for 2 of 3)", n6 + "the STG part for 2 of 3 sets of gift options."},
        {6, 0, " (LTG for 3 of 3)", n6 + "the LTG part for 3 of 3 sets of gift options."},
        {6, 1, " (STG for 3 of 3)", n6 + "the STG part for 3 of 3 sets of gift options."}}},
      // Lead trusts hold one kind of property and at most three plans.
      {"lead trust", 3, "aun", 5000, 60000, 40000, {{0, 0, "", ""}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_case(c.program, c.letters);
    // Rows without amounts keep the plain property type from new_case, so they can be split by the
    // number of options only.
    if (c.ltg + c.stg + c.cash > 0) several_types(c.cash, c.ltg, c.stg);
    const auto parts = web_case_parts();
    // The loop below indexes the expected parts with the same k, so the counts must agree before
    // it starts.
    ASSERT_EQ(parts.size(), c.parts.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
      // The slot counts outright gifts although they fill no place in a set: in "uouau" the web
      // gifts stand in slots 0, 2, 3 and 4, so the first set takes three of them and the second
      // starts at slot 4.
      EXPECT_EQ(parts[k].first_slot, std::get<0>(c.parts[k])) << k;
      // Within a set the long-term part comes first and the short-term part follows with the same
      // first slot.
      EXPECT_EQ(parts[k].short_term_part, std::get<1>(c.parts[k])) << k;
      // The leading blank is part of the suffix, because the suffix is put straight behind the
      // case name.
      EXPECT_EQ(parts[k].suffix, std::get<2>(c.parts[k])) << k;
      EXPECT_EQ(parts[k].note, std::get<3>(c.parts[k])) << k;
    }
  }
}

// Names are cut before their suffix; refused cases write nothing and say why.
TEST_F(ConversionTest, SplitCaseNamesAndRefusedCases) {
  // The suffix " (1 of 2)" has 9 characters, so a name of 95 is cut to 91 to make 100 in all. Both
  // parts are cut alike and differ only in their suffix.
  const std::string long_name(95, 'n');
  struct Case {
    const char* what;
    std::int16_t program;
    const char* letters;
    bool build_up;
    bool undefined;
    std::vector<std::string> names;
    const char* message;
  };
  // clang-format off
  const Case cases[] = {
      {"two sets of a long name", 0, "uuuu", false, false,
       {long_name.substr(0, 91) + " (1 of 2)", long_name.substr(0, 91) + " (2 of 2)"}, ""},
      {"a build-up gift", 2, "u", true, false, {},
       "Unable to convert: build-up gift is not implemented in the web edition\n"},
      {"several types without amounts", 0, "u", false, true, {}, "Unable to convert: multiple property type undefined\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.windows.clear();
    // The counters add up over conversions, so they are cleared for each row; the expected values
    // below are for one file.
    conversion_counts = web_conversion_counts{};
    new_case(c.program, c.letters);
    // Set after new_case, which loads the defaults of the program first.
    bldlist->complex_bldup = c.build_up ? 1 : 0;
    // Several property types with all amounts at zero give nothing to split by, and the case is
    // refused as undefined.
    if (c.undefined) several_types(0, 0, 0);
    // The call is expected to return 1 for refused cases too: the "cases" element is opened and
    // closed around the conversion, so the file is written without a case in it.
    ASSERT_EQ(write_interchange_file(path("c.xml"), false,
                                     [&] {
                                       xml_begin_document("  ");
                                       xml_open_element("cases");
                                       convert_case_file(long_name, "");
                                       xml_close_element("cases");
                                       return true;
                                     }),
              1);
    // An empty list of names means that a refused case left no CaseName element in the file.
    EXPECT_EQ(elements("c.xml", "CaseName"), c.names);
    EXPECT_EQ(shown(), c.message);
    // Files and cases are counted apart: the row with four options is one file converted into two
    // cases, and a refused file adds to neither.
    EXPECT_EQ(conversion_counts.files_converted, c.names.empty() ? 0 : 1);
    EXPECT_EQ(conversion_counts.cases_converted, static_cast<int>(c.names.size()));
    // A refusal is counted under its own reason, so each of the two counters must stay at 0 for
    // the other rows.
    EXPECT_EQ(conversion_counts.build_up, c.build_up ? 1 : 0);
    EXPECT_EQ(conversion_counts.property_undefined, c.undefined ? 1 : 0);
  }
}
