// Record images: each record's size, fields at their offsets in
// little-endian order, and every byte of an image kept through a round trip.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "config/config.h"
#include "config/config_text.h"

namespace {

// Writes a record into a buffer of image_size<R> bytes. That size, not sizeof, is the one that
// counts in a file, since the compiler may pad the struct in memory.
template <class R>
std::vector<std::uint8_t> image_of(const R& r) {
  std::vector<std::uint8_t> image(image_size<R>);
  to_image(r, image.data());
  return image;
}

// Pins the byte count of each record image. A field added, dropped or resized moves everything
// behind it in a stored file, and this table is the first place where that shows.
TEST(ConfigRecords, ImageSizes) {
  // clang-format off
  struct Row {
    // Used only to name the record in a failure message.
    const char* record;
    // The first number comes from the code under test, the second is the fixed size written out by
    // hand; deriving the second from the first would make the test pass on any change.
    std::size_t size, expected;
  } rows[] = {
      {"version_record", image_size<version_record_t>, 100}, {"config_header", image_size<config_header_t>, 700},
      {"new_header", image_size<new_header_t>, 80},          {"windows_config", image_size<windows_config_t>, 378},
      {"graphics_config", image_size<graphics_config_t>, 4854}, {"config_42", image_size<config_42_t>, 842},
      {"config_43", image_size<config_43_t>, 2},             {"config_44", image_size<config_44_t>, 2},
      {"config_50", image_size<config_50_t>, 8},             {"config_51", image_size<config_51_t>, 18},
      {"data_folder", image_size<data_folder_t>, 512},       {"config_66", image_size<config_66_t>, 618},
      {"charity_rec", image_size<charity_rec_t>, 72},        {"org_info", image_size<org_info_t>, 478},
      {"org_info_53", image_size<org_info_53_t>, 470},       {"org_info_60", image_size<org_info_60_t>, 18},
      {"org_info_61", image_size<org_info_61_t>, 312},       {"org_info_62", image_size<org_info_62_t>, 10},
      {"org_info_66", image_size<org_info_66_t>, 5456},      {"org_info_70", image_size<org_info_70_t>, 160},
      {"org_info_72", image_size<org_info_72_t>, 54},        {"pifentry", image_size<pifentry_t>, 148},
      {"o_pifentry", image_size<o_pifentry_t>, 68},          {"o44_pifentry", image_size<o44_pifentry_t>, 138},
      {"narr_entry", image_size<narr_entry_t>, 108},         {"narr_entry (old)", image_size<narr_entry_104_t>, 104},
  };
  // clang-format on
  for (const auto& r : rows) EXPECT_EQ(r.size, r.expected) << r.record;
}

// One field set on an empty record shows up at its offset and nowhere else.
TEST(ConfigRecords, FieldsAtTheirOffsets) {
  // clang-format off
  struct Row {
    // Names the row when it fails; several labels are descriptions and not the member's spelling.
    const char* field;
    // Each row builds its own record type, and std::function hides that type behind a common
    // result, so that rows for different records fit in one table.
    std::function<std::vector<std::uint8_t>()> image;
    // Counted in bytes from the start of the record's image. For an array element it includes the
    // elements before it: graphics record 7 starts at 246 + 7 * 256 = 2038.
    std::size_t offset;
    // Low byte first: 401 is 0x0191 and appears as 0x91, 0x01; -2 is 0xFFFE and appears as 0xFE,
    // 0xFF. The double 1.0 is 0x3FF0000000000000, so its only nonzero bytes come last. Bytes not
    // listed are expected to be zero, which is why {9} is enough for a wider field.
    std::vector<std::uint8_t> bytes;
  } rows[] = {
      {"version", [] { version_record_t r; set_text(r.version, "7.2I"); return image_of(r); }, 90, {'7', '.', '2', 'I'}},
      {"old_data_folder", [] { config_header_t r; set_text(r.old_data_folder, "C"); return image_of(r); }, 160, {'C'}},
      {"calendar_years", [] { config_header_t r; r.calendar_years = 0x0102; return image_of(r); }, 594, {2, 1}},
      {"num_disclaimers", [] { config_header_t r; r.num_disclaimers = -2; return image_of(r); }, 598, {0xFE, 0xFF}},
      {"irs_rate_line", [] { config_header_t r; r.irs_rate_line = 2; return image_of(r); }, 616, {2, 0}},
      {"suppress_rate_warning", [] { config_header_t r; r.suppress_rate_warning = 1; return image_of(r); }, 644, {1, 0}},
      {"num_orgs", [] { config_header_t r; r.num_orgs = 70; return image_of(r); }, 690, {70, 0}},
      {"irs_rate_count", [] { config_header_t r; r.irs_rate_count = 401; return image_of(r); }, 698, {0x91, 0x01}},
      {"output_words[3]", [] { new_header_t r; r.output_words[3] = 2; return image_of(r); }, 50, {2, 0}},
      {"flat_fee_to_income", [] { new_header_t r; r.flat_fee_to_income = 1.0; return image_of(r); }, 72,
       {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"printer_colors", [] { windows_config_t r; r.printer_colors = 1; return image_of(r); }, 276, {1, 0}},
      {"font_italic", [] { windows_config_t r; r.font_italic = 1; return image_of(r); }, 376, {1, 0}},
      {"graphics old word", [] { graphics_config_t r; r.old_graphics = 3; return image_of(r); }, 6, {3, 0}},
      {"graphics record 7", [] { graphics_config_t r; r.records[7][0] = 'x'; return image_of(r); }, 246 + 7 * 256, {'x'}},
      {"last_modified", [] { config_42_t r; set_text(r.last_modified, "1"); return image_of(r); }, 780, {'1'}},
      {"diagram_style", [] { config_42_t r; r.diagram_style = 1; return image_of(r); }, 800, {1, 0}},
      {"view_zoom", [] { config_51_t r; r.view_zoom = 6; return image_of(r); }, 8, {6, 0}},
      {"fiscal_year_start", [] { config_66_t r; set_text(r.fiscal_year_start, "1/1"); return image_of(r); }, 106,
       {'1', '/', '1'}},
      {"download_args", [] { config_66_t r; set_text(r.download_args, "-q"); return image_of(r); }, 118, {'-', 'q'}},
      {"heading slot", [] { charity_rec_t r; r.heading_slot = 0x04030201; return image_of(r); }, 68, {1, 2, 3, 4}},
      {"charity narrative name", [] { charity_rec_t r; set_text(r.narrative_name, "N"); return image_of(r); }, 26, {'N'}},
      {"org state", [] { org_info_t r; set_text(r.state, "MT"); return image_of(r); }, 466, {'M', 'T'}},
      {"org signing officers", [] { org_info_t r; r.signing_officers = 1; return image_of(r); }, 8, {1, 0}},
      {"financial address slot", [] { org_info_t r; r.financial_address_slot = 9; return image_of(r); }, 474, {9}},
      {"contact slot", [] { org_info_53_t r; r.annuity_contact_slot = 7; return image_of(r); }, 466, {7}},
      {"ny attest", [] { org_info_60_t r; r.ny_attest_line = 1; return image_of(r); }, 12, {1, 0}},
      {"legal name 2", [] { org_info_61_t r; set_text(r.legal_name_2, "F"); return image_of(r); }, 200, {'F'}},
      {"bequest name", [] { org_info_66_t r; set_text(r.bequest_name, "B"); return image_of(r); }, 80, {'B'}},
      {"bequest general", [] { org_info_66_t r; set_text(r.bequest_general, "G"); return image_of(r); }, 4432, {'G'}},
      {"icon file", [] { org_info_70_t r; set_text(r.icon_file, "i"); return image_of(r); }, 80, {'i'}},
      {"min clt", [] { org_info_72_t r; r.min_clt = 2.0; return image_of(r); }, 46, {0, 0, 0, 0, 0, 0, 0, 0x40}},
      {"fund key", [] { pifentry_t r; set_text(r.fund_key, "K"); return image_of(r); }, 121, {'K'}},
      {"fund highest return", [] { pifentry_t r; r.highest_return = 2.0; return image_of(r); }, 140,
       {0, 0, 0, 0, 0, 0, 0, 0x40}},
      {"old fund rate", [] { o_pifentry_t r; r.quote_rate = 2.0; return image_of(r); }, 52, {0, 0, 0, 0, 0, 0, 0, 0x40}},
      {"o44 fund rate", [] { o44_pifentry_t r; r.quote_rate = 2.0; return image_of(r); }, 122, {0, 0, 0, 0, 0, 0, 0, 0x40}},
      {"narrative layout[4]", [] { narr_entry_t r; r.layout[4] = 66; return image_of(r); }, 102, {66, 0}},
      {"narrative enabled", [] { narr_entry_t r; r.enabled = 1; return image_of(r); }, 106, {1, 0}},
  };
  // clang-format on
  for (const auto& row : rows) {
    auto image = row.image();
    // Starting from zeros also tests the defaults: a new record must give an image of zeros, or
    // its row fails on a field it never set.
    std::vector<std::uint8_t> expected(image.size(), 0);
    // The bytes must end within the image, as std::copy does not check the room left after the
    // offset.
    std::copy(row.bytes.begin(), row.bytes.end(), expected.begin() + static_cast<long>(row.offset));
    // Comparing whole images, not just the bytes at the offset, catches a field that spills into
    // its neighbours.
    EXPECT_EQ(image, expected) << row.field;
  }
}

// Goes from image to record and back, the direction in which loading and saving a file would lose
// data. A byte that from_image skips or tidies up comes out different. The generator is taken by
// reference so that its sequence runs on; a copy would hand the same bytes to each record.
template <class R>
void expect_round_trip(const char* name, std::mt19937& random) {
  std::vector<std::uint8_t> image(image_size<R>);
  // The generator yields 32 bits at a time and the cast keeps the lowest eight.
  for (auto& b : image) b = static_cast<std::uint8_t>(random());
  R record;
  from_image(record, image.data());
  EXPECT_EQ(image_of(record), image) << name;
}

// Arbitrary bytes, NaN patterns and bytes after text terminators included,
// come back unchanged.
TEST(ConfigRecords, EveryByteKeptThroughARoundTrip) {
  // The fixed seed makes a failure repeat exactly. Adding or moving a record in the list below
  // changes the bytes that the later ones receive.
  std::mt19937 random(7);
  // The generator is not reseeded between passes, so each of the four tries new bytes.
  for (int i = 0; i < 4; ++i) {
    expect_round_trip<version_record_t>("version_record", random);
    expect_round_trip<config_header_t>("config_header", random);
    expect_round_trip<new_header_t>("new_header", random);
    expect_round_trip<windows_config_t>("windows_config", random);
    expect_round_trip<graphics_config_t>("graphics_config", random);
    expect_round_trip<config_42_t>("config_42", random);
    expect_round_trip<config_50_t>("config_50", random);
    expect_round_trip<config_51_t>("config_51", random);
    expect_round_trip<config_66_t>("config_66", random);
    expect_round_trip<charity_rec_t>("charity_rec", random);
    expect_round_trip<org_info_t>("org_info", random);
    expect_round_trip<org_info_53_t>("org_info_53", random);
    expect_round_trip<org_info_60_t>("org_info_60", random);
    expect_round_trip<org_info_61_t>("org_info_61", random);
    expect_round_trip<org_info_62_t>("org_info_62", random);
    expect_round_trip<org_info_66_t>("org_info_66", random);
    expect_round_trip<org_info_70_t>("org_info_70", random);
    expect_round_trip<org_info_72_t>("org_info_72", random);
    expect_round_trip<pifentry_t>("pifentry", random);
    expect_round_trip<narr_entry_t>("narr_entry", random);
    expect_round_trip<o44_pifentry_t>("o44_pifentry", random);
  }
}

// Spot checks of four entries. The entry number is the index given to builtin_narrative and is
// independent of the menu position: entry 2 stands at position 9, while entry 7 stands at 5. ENV
// is the one row here that starts out disabled.
TEST(ConfigRecords, BuiltinNarrativeList) {
  // entry, abbreviation, layout, position, enabled
  // clang-format off
  struct Row {
    std::size_t entry;
    const char* abbreviation;
    std::int16_t layout[5];
    std::int16_t position, enabled;
  } rows[] = {{0, "PL", {8, 10, 67, 40, 66}, 1, 1},   {2, "GAA", {2, 8, 64, 40, 66}, 9, 1},
              {7, "CD", {0, 4, 72, 40, 57}, 5, 1},    {9, "ENV", {22, 45, 100, 40, 66}, 10, 0}};
  // clang-format on
  for (const auto& r : rows) {
    narr_entry_t n = builtin_narrative(r.entry);
    EXPECT_EQ(field_text(n.abbreviation), r.abbreviation);
    // std::equal takes its length from the row, so n.layout must hold at least five values.
    EXPECT_TRUE(std::equal(r.layout, r.layout + 5, n.layout)) << r.abbreviation;
    EXPECT_EQ(n.menu_position, r.position) << r.abbreviation;
    EXPECT_EQ(n.enabled, r.enabled) << r.abbreviation;
  }
}

// Takes the same two records through three continuations: none, blanks only, and real text. The
// first two must leave the legal name as it is, without a trailing space; the third is joined to
// it by one space.
TEST(ConfigRecords, BequestNameJoinsLegalNameAndContinuation) {
  // New records hold empty text, so the first expectation covers a missing continuation without
  // setting it.
  org_info_t info;
  org_info_61_t more;
  set_text(info.legal_name, "First Church");
  EXPECT_EQ(field_text(default_org_info_66_record(info, more).bequest_name), "First Church");
  set_text(more.legal_name_2, "   ");
  EXPECT_EQ(field_text(default_org_info_66_record(info, more).bequest_name), "First Church");
  set_text(more.legal_name_2, "of Springfield");
  auto r = default_org_info_66_record(info, more);
  EXPECT_EQ(field_text(r.bequest_name), "First Church of Springfield");
  // The bequest wording keeps its placeholder instead of the organization's name, so a later
  // change of bequest_name does not leave an old name inside the text.
  EXPECT_EQ(field_text(r.bequest_residuary),
            "I give [all -or- ___  percent (___%)] of the residue of my estate to <BEQUESTORGNAME>.");
}

}  // namespace
