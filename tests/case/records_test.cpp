// File images of the case records: sizes, offsets, byte-exact round trips.
// Expected sizes and offsets are typed from the case record layout tables,
// independently of the generated field tables they check.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "case/record_image.h"

namespace {

// Looks a layout up by its record name and throws when there is none, so a misspelt row in a test
// table fails with the name it asked for.
const record_layout& layout_named(const std::string& name) {
  for (const record_layout* layout : case_record_layouts)
    if (name == layout->name) return *layout;
  throw std::runtime_error("no record " + name);
}

// The first field with this name, or nullptr, which callers must check before using it. The
// pointer points into the layout's own field table, so nothing is to be freed.
const field_layout* field_named(const record_layout& layout, const std::string& name) {
  for (std::size_t i = 0; i < layout.field_count; ++i)
    if (name == layout.fields[i].name) return &layout.fields[i];
  return nullptr;
}

// Puts the number together from single bytes, low byte first, so the host's byte order plays no
// part. The cast turns 0xFFFE into -2, and at() throws if the offset runs past the image.
std::int16_t read16(const std::vector<std::uint8_t>& image, std::size_t at) {
  return static_cast<std::int16_t>(image.at(at) | (image.at(at + 1) << 8));
}
std::uint32_t read32(const std::vector<std::uint8_t>& image, std::size_t at) {
  // Only the top byte needs the cast before its shift: the others stay within an int, while 0xA1
  // << 24 would not.
  return image.at(at) | (image.at(at + 1) << 8) | (image.at(at + 2) << 16) |
         (static_cast<std::uint32_t>(image.at(at + 3)) << 24);
}
double read_double(const std::vector<std::uint8_t>& image, std::size_t at) {
  std::uint64_t bits = 0;
  // Starts at the highest byte, so the byte at the given offset ends up in the lowest eight bits.
  // The finished pattern is then copied, not converted, into the double.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | image.at(at + i);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A zero-filled in-memory record of a layout, as alloc_case_lists makes them.
struct raw_record {
  std::unique_ptr<unsigned char[]> bytes;
  // The trailing parentheses zero the bytes. The size is memory_size, not file_size, because a
  // record in memory can hold live pointers beside the words kept in the file.
  explicit raw_record(const record_layout& layout) : bytes(new unsigned char[layout.memory_size]()) {}
  void* get() { return bytes.get(); }
};

TEST(CaseRecordLayout, EveryRecordHasItsSizeAndNoGaps) {
  // clang-format off
  const struct {
    const char* name;
    std::uint32_t size;
  } sizes[] = {
      {"totlist", 7088},   {"paylist", 414},     {"agelist", 222},    {"optlist", 4072},
      {"leadin", 6664},    {"bldlist", 23610},   {"newlist", 44},     {"flexlist", 12438},
      {"new44list", 22},   {"new45list", 400},   {"narrlist", 8800},  {"new53list", 13396},
      {"new60list", 308},  {"new62list", 388},   {"new63list", 40},   {"new64list", 104},
      {"new66list", 1926}, {"new67list", 1408},  {"new70list", 544},  {"ibs70list", 72},
      {"new75list", 162},  {"vlm42_icons", 816},
  };
  // clang-format on
  ASSERT_EQ(std::size(sizes), static_cast<std::size_t>(case_record_count));
  for (const auto& expected : sizes) {
    const record_layout& layout = layout_named(expected.name);
    EXPECT_EQ(layout.file_size, expected.size) << expected.name;
    // The running end of the fields seen so far. Each field must start exactly here, so a gap, an
    // overlap or a field out of order shows at the first field it moves.
    std::uint32_t at = 0;
    std::set<std::string> names;
    for (std::size_t i = 0; i < layout.field_count; ++i) {
      const field_layout& field = layout.fields[i];
      EXPECT_EQ(field.file_offset, at) << expected.name << "." << field.name;
      // insert reports false for a repeated name. A duplicate would stay hidden from field_named,
      // which stops at the first match.
      EXPECT_TRUE(names.insert(field.name).second) << expected.name << "." << field.name;
      at += field.count * file_element_size(field.kind);
    }
    // Catches a missing or surplus field at the end, which the offset checks inside the loop
    // cannot see.
    EXPECT_EQ(at, expected.size) << expected.name;
  }
}

TEST(CaseRecordLayout, FieldsSitAtTheirOffsets) {
  // clang-format off
  const struct {
    const char* record;
    const char* field;
    std::uint32_t offset;
  } rows[] = {
      {"totlist", "cash_invest", 264},          {"totlist", "str_presentation", 988},
      {"totlist", "old_text_add", 6422},        {"totlist", "cgflag", 6622},
      {"totlist", "chart_format", 6816},        {"totlist", "text_format", 6986},
      {"totlist", "giftyear", 7050},            {"totlist", "chart_table", 7084},
      {"paylist", "part_flag", 396},            {"agelist", "bdays", 48},
      {"agelist", "birth_flag", 202},           {"optlist", "deduct_rows", 1156},
      {"optlist", "ret_adjust_table", 3100},    {"optlist", "optchar", 3136},
      {"optlist", "anschar", 3145},             {"optlist", "short_name1", 3154},
      {"optlist", "reserved", 3766},            {"optlist", "dollar_flag", 4054},
      {"leadin", "flags", 3856},                {"leadin", "years", 6136},
      {"leadin", "plan_desc", 6172},            {"leadin", "str_lead_type", 6624},
      {"bldlist", "flags", 12362},              {"bldlist", "s_flags", 14642},
      {"bldlist", "defer_date", 15402},         {"bldlist", "reserved", 19050},
      {"bldlist", "orig_annuity", 21786},       {"newlist", "spare_amount", 18},
      {"flexlist", "start_flag", 11070},        {"new44list", "flip_year", 4},
      {"new45list", "answers", 0},              {"narrlist", "text_add", 8400},
      {"new53list", "s_turnover", 12788},       {"new60list", "target_deduction", 284},
      {"new62list", "reserved", 236},           {"new62list", "lead_delay", 386},
      {"new66list", "balloon_years", 1920},     {"new67list", "year_state_gain_rate", 800},
      {"new70list", "first_installment_date", 436}, {"ibs70list", "installment_dates", 36},
      {"new75list", "year_state_deductible", 10},   {"vlm42_icons", "spouseb_file", 736},
  };
  // clang-format on
  for (const auto& row : rows) {
    const field_layout* field = field_named(layout_named(row.record), row.field);
    // This has to be an ASSERT, since the next line dereferences the pointer.
    ASSERT_NE(field, nullptr) << row.record << "." << row.field;
    EXPECT_EQ(field->file_offset, row.offset) << row.record << "." << row.field;
  }
}

// Values set through the records' own member names appear in the image at
// the offsets of the layout tables, little-endian, and come back.
TEST(CaseRecordImage, MembersLandAtTheirOffsets) {
  // make_unique zeroes the record, so whatever the test does not set is zero in the image too.
  auto tot = std::make_unique<totlist_record>();
  tot->principal = 10000.25;
  tot->prog_num = 3;
  tot->chart_table.file_word = 0x11223344;
  tot->old_text_add[49].file_word = 0xA1B2C3D4;
  tot->unit_type = -2;
  std::strcpy(tot->str_presentation[3], "BT ");
  auto image = record_to_image(totlist_layout, tot.get());
  EXPECT_EQ(read_double(image, 0), 10000.25);
  EXPECT_EQ(read16(image, 6812), 3);
  EXPECT_EQ(read32(image, 7084), 0x11223344u);
  // Element 49 is the last of old_text_add: 6422 + 49 * 4 = 6618, and its four bytes end at 6622,
  // where cgflag starts.
  EXPECT_EQ(read32(image, 6422 + 49 * 4), 0xA1B2C3D4u);
  EXPECT_EQ(read16(image, 7082), -2);
  // The text is read up to its zero byte, from 988 + 3 * 80 = 1228.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[988 + 3 * 80])), "BT ");

  auto bld = std::make_unique<bldlist_record>();
  bld->flags[2][75].word = SALE_SELL | SALE_CH_SELL;
  bld->flags[2][75].cost = 0.5;
  bld->s_flags[0].word = SALE_OLD_EXEMPT;
  bld->annuity[2][75] = 7.25;
  bld->orig_annuity[2][75] = -1e-300;
  bld->ages_deferred[1][3][1] = 66;
  std::strcpy(bld->defer_date[2][75], "12/31/2099");
  image = record_to_image(bldlist_layout, bld.get());
  // Rows hold 76 entries of 10 bytes, a two-byte word followed directly by an eight-byte cost.
  // Entry [2][75] is number 227, at 12362 + 2270 = 14632, and ends at 14642, where s_flags begins.
  const std::size_t flag_at = 12362 + (2 * 76 + 75) * 10;
  // The 6 is typed as a number so that the values of the two SALE_ constants are checked as well
  // as the place.
  EXPECT_EQ(read16(image, flag_at), 6);
  EXPECT_EQ(read_double(image, flag_at + 2), 0.5);
  EXPECT_EQ(read16(image, 14642), 1);
  EXPECT_EQ(read_double(image, 19962 + (2 * 76 + 75) * 8), 7.25);
  EXPECT_EQ(read_double(image, 23602), -1e-300);  // the record's last 8 bytes
  // Three dimensions flatten to (1 * 76 + 3) * 2 + 1 = 159 two-byte numbers, which gives 18138 +
  // 318 = 18456.
  EXPECT_EQ(read16(image, 18138 + ((1 * 76 + 3) * 2 + 1) * 2), 66);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[15402 + (2 * 76 + 75) * 12])), "12/31/2099");

  auto opt = std::make_unique<optlist_record>();
  opt->optchar[8] = 'g';
  opt->anschar[0] = 'B';
  opt->deduct_rows[10][8] = 0.125;
  image = record_to_image(optlist_layout, opt.get());
  // The last optchar and the first anschar are neighbours, at 3136 + 8 = 3144 and 3145, so an
  // array one byte too long or too short would show here.
  EXPECT_EQ(image[3144], 'g');
  EXPECT_EQ(image[3145], 'B');
  EXPECT_EQ(read_double(image, 1156 + (10 * 9 + 8) * 8), 0.125);

  // A second, zeroed record, so the values checked below can only have come from the image.
  auto back = std::make_unique<bldlist_record>();
  ASSERT_TRUE(record_from_image(bldlist_layout, back.get(), record_to_image(bldlist_layout, bld.get())));
  EXPECT_EQ(back->flags[2][75].word, SALE_SELL | SALE_CH_SELL);
  EXPECT_EQ(back->flags[2][75].cost, 0.5);
  EXPECT_EQ(back->annuity[2][75], 7.25);
}

// Any image, text tails, NaN payloads and pointer words included, is written
// back byte for byte.
TEST(CaseRecordImage, ReadAndWrittenBackIsByteIdentical) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(20261214);
  for (const record_layout* layout : case_record_layouts) {
    std::vector<std::uint8_t> image(layout->file_size);
    for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
    raw_record record(*layout);
    ASSERT_TRUE(record_from_image(*layout, record.get(), image)) << layout->name;
    // Compares images rather than records, because the bytes in the file are what must survive.
    EXPECT_EQ(record_to_image(*layout, record.get()), image) << layout->name;
  }
}

TEST(CaseRecordImage, EntriesPairEveryRecordWithItsLayout) {
  alloc_case_lists();
  auto entries = case_record_entries();
  for (int i = 0; i < case_record_count; ++i) {
    EXPECT_EQ(entries[i].layout, case_record_layouts[i]);
    EXPECT_NE(entries[i].record, nullptr) << entries[i].layout->name;
  }
  // The loop above compares layouts only. These two checks tie the first and the last of the 22
  // entries to the actual global records.
  EXPECT_EQ(entries[0].record, totlist);
  EXPECT_EQ(entries[21].record, vlm42_icons);
}

TEST(CaseRecordImage, ReadingKeepsLivePointersAndRefusesAWrongSize) {
  // Only the address of this array matters: the test looks for this very pointer after the read,
  // not for an equal text.
  static const char empty[] = "";
  auto opt = std::make_unique<optlist_record>();
  opt->short_name1[4] = empty;
  opt->num_options = 4;
  std::vector<std::uint8_t> image(optlist_layout.file_size, 0);
  image[0] = 2;
  // The low byte of the file word of short_name1[4], at 3154 + 4 * 4 = 3170. The read must store
  // it in file_word and leave the pointer beside it alone.
  image[3154 + 4 * 4] = 0x78;
  ASSERT_TRUE(record_from_image(optlist_layout, opt.get(), image));
  EXPECT_EQ(opt->num_options, 2);
  EXPECT_EQ(static_cast<const char*>(opt->short_name1[4]), empty);
  EXPECT_EQ(opt->short_name1[4].file_word, 0x78u);

  image.pop_back();
  // The image still begins with 2, so a refused read that had already stored its first field would
  // leave 2 here instead of 5. One byte too few and one too many are both tried.
  opt->num_options = 5;
  EXPECT_FALSE(record_from_image(optlist_layout, opt.get(), image));
  EXPECT_EQ(opt->num_options, 5);
  image.resize(optlist_layout.file_size + 1);
  EXPECT_FALSE(record_from_image(optlist_layout, opt.get(), image));
  EXPECT_EQ(opt->num_options, 5);
}

}  // namespace
