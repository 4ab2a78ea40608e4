// Reading the configuration file of every version. The file is read whole
// into a separate configuration; only when every block has been read and
// upgraded does it replace the one in memory, so a damaged file changes
// nothing.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "config/config.h"
#include "config/config_files.h"
#include "config/font_sizes.h"
#include "config/discount_rates.h"
#include "config/gar_list.h"
#include "config/settings_files.h"
#include "config/config_text.h"
#include "platform/system.h"
#include "shell/memory.h"
#include "shell/messages.h"

namespace {

// Pairs the version text a file carries with the number the reader compares. The numbers rise with
// the versions, so a test such as v_ >= 420 means "4.2I or later".
struct version_row {
  const char* text;
  int number;
};
// A version absent from this table cannot be read, because version_number gives 0 for it and the
// reader refuses 0. Tests that fall between rows pick the next row up: v_ > 659 first holds for
// 6.6I (660), and v_ > 719 for 7.2I (720).
const version_row config_versions[] = {
    {"2.1", 210},  {"2.7", 270},  {"3.0I", 300}, {"3.1", 310},  {"3.3", 330},    {"4.0I", 400}, {"4.2I", 420},
    {"4.3I", 430}, {"4.4I", 440}, {"5.0I", 500}, {"5.1I", 510}, {"5.3I", 530},   {"6.0I", 600}, {"6.1I", 610},
    {"6.2I", 620}, {"6.3I", 630}, {"6.4I", 640}, {"6.6I", 660}, {"6.7IT1", 670}, {"7.0I", 700}, {"7.2I", 720},
};

// The version number of a 10-byte version field: its text must equal a
// table entry, terminator included. 0 when it does not.
int version_number(const std::uint8_t* field, std::size_t size) {
  // The first zero byte ends the text. A field that is full to its last byte has no terminator and
  // is refused rather than read past its end.
  const std::uint8_t* end = std::find(field, field + size, 0);
  if (end == field + size) return 0;
  std::string text(reinterpret_cast<const char*>(field), static_cast<std::size_t>(end - field));
  // The whole text has to match, so "3.0" or "3.0I " gives 0 while "3.0I" gives 300.
  for (const auto& row : config_versions)
    if (text == row.text) return row.number;
  return 0;
}

// Indexed like printer_palettes. read_graphics uses these words just to build the names of the
// blocks it reads.
const char* const palette_names[3] = {"color", "b/w", "b/w mono"};

// upgrade_disclaimers compares these lines character by character, so the blanks at their ends
// count. Changing one here stops the upgrade from recognizing the text in old files.
const char* const old_disclaimer[5] = {"These calculations are for illustration purposes ",
                                       "only and should not be considered legal, ",
                                       "accounting, or other professional advice.  ",
                                       "Your actual benefits may vary depending on the ", "timing of the gift.  "};

// Reads one file front to back into the configuration it is given. The input is consumed in order,
// so each step has to take exactly the bytes its version stored or all later blocks are read from
// the wrong place. v_ keeps the file's own version throughout and decides which blocks exist, what
// shape their records have and which upgrades follow. A failing step leaves c_ half filled, and
// the caller has to discard it.
class config_reader {
 public:
  config_reader(block_input& in, config_source source, configuration_t& c, config_read_notes& notes)
      : in_(in), source_(source), c_(c), notes_(notes) {}

  // The built-in tables go in first, so that what the file holds is laid over them. The chain of
  // calls below follows the order of the blocks in the file and stops at the first failure; it
  // cannot be rearranged.
  bool read() {
    set_builtin_tables(c_);
    if (!read_version_and_header()) return false;
    notes_.version = v_;
    // Both flags can be set only now that the version is known, and all later reads pass them on.
    // A 6.4I file has neither, 6.6I to 7.0I files have scrambled_ alone, and a 7.2I file has both.
    scrambled_ = v_ > 659;
    per_record_ = v_ > 719;
    auto& h = c_.config_header;
    if (equal_ignoring_case(field_text(h.printer_name), "newprn")) set_text(h.printer_name, "default");
    return read_menus() && read_organizations() && read_pooled_funds() && read_irs_rates() && read_narratives() &&
           read_graphics() && read_headings() && read_disclaimers() && read_windows_blocks() && read_later_blocks() &&
           finish();
  }

 private:
  // Input, destination and notes belong to the caller and must outlive the reader.
  block_input& in_;
  config_source source_;
  configuration_t& c_;
  config_read_notes& notes_;
  // The version found in the file, not the current one that is written into version_record. It
  // stays 0 until the version field has been read.
  int v_ = 0;
  bool scrambled_ = false, per_record_ = false;
  // Set by read_organizations and raised from 0 to 1 by read_headings when the file has none. The
  // later organization arrays are sized by it.
  std::size_t n_ = 0;  // organizations

  // The message is kept in the input, where parse_configuration picks it up. Returning false lets
  // a caller report and stop in a single statement.
  bool fail(const std::string& message) {
    in_.fail(message);
    return false;
  }
  bool bad_count(const char* what, long count) {
    return fail("invalid " + std::string(what) + " count " + std::to_string(count) + " in " +
                platform::path_text(in_.path()) + "!");
  }
  // A count that must be 0 or more and, with `least` bytes per entry, fit in
  // what is left of the file.
  bool check_count(const char* what, long count, std::size_t least) {
    if (count < 0) return bad_count(what, count);
    // Comparing with the bytes left stops a damaged count before memory is allocated for it: 100
    // entries of at least 96 bytes need 9600 bytes still unread. A least of 0 skips this and
    // leaves the sign test alone, as the callers ask for files in which per_record_ is false.
    if (least > 0 && static_cast<std::size_t>(count) * least > in_.remaining()) return bad_count(what, count);
    return true;
  }

  // For a single record stored after the header, when scrambled_ is already set. The header itself
  // is read before that and passes its own flag.
  template <class Record>
  bool read_one(const char* name, Record& record) {
    return read_record(in_, name, record, scrambled_);
  }
  // count records into the first entries of the array.
  template <class Record>
  bool read_array(const char* name, std::vector<Record>& records, long count) {
    // The size of a record in the file, which sets the step through the image; the size of the C++
    // struct plays no part.
    constexpr std::size_t size = image_size<Record>;
    // Without entries nothing is taken from the input and the array keeps what it had.
    if (count <= 0) return true;
    std::vector<std::uint8_t> image(size * static_cast<std::size_t>(count));
    if (!read_records(in_, name, image.data(), size, count, scrambled_, per_record_)) return false;
    // The array must already hold at least count entries, since nothing is added here. Entries
    // beyond count are left alone, which read_irs_rates relies on.
    for (long i = 0; i < count; ++i) from_image(records[static_cast<std::size_t>(i)], image.data() + i * size);
    return true;
  }
  bool read_raw(const char* name, std::uint8_t* buffer, long size) {
    return read_block(in_, name, buffer, size, scrambled_);
  }
  bool read_list(text_list& list, const char* what) { return read_text_list(in_, list, scrambled_, what); }

  // The version field has ten bytes, so at most nine characters of it are shown, whatever a
  // damaged field holds.
  std::string wrong_version(const std::string& found) {
    return "Wrong version of " + file_part_of_path(platform::path_text(in_.path())) + "!  Expected " +
           current_config_version + ", found " + found.substr(0, 9) + ".";
  }

  // Ends with v_ set and the header filled in, from one of three layouts. An options file is a
  // single 562-byte block. Any other file starts with a 100-byte version record, followed by a
  // 500-byte block for 2.7 or by header records from 3.0I on.
  bool read_version_and_header() {
    if (source_ == config_source::options) {
      // The version is taken from the kind of file here, and read_config_v21 then checks that the
      // block says the same.
      v_ = 210;
      std::uint8_t block[562] = {};
      if (!read_block(in_, "VLM 2.1 configuration", block, sizeof block, false)) return false;
      return read_config_v21(block);
    }
    std::uint8_t image[100];
    if (!read_block(in_, "configuration version", image, sizeof image, false)) return false;
    from_image(c_.version_record, image);
    // The last ten bytes of the 100-byte record hold the version text.
    v_ = version_number(image + 90, 10);
    if (v_ == 270) {
      std::uint8_t block[500] = {};
      if (!read_block(in_, "VLM 2.7 configuration", block, sizeof block, false)) return false;
      read_config_v27(block);
    } else if (v_ < 300) {
      // Catches the 0 of an unknown version, and also 210: version 2.1 is accepted from an options
      // file but not in this layout.
      return fail(wrong_version(image_text(image + 90, 10)));
    } else {
      // Worked out again here because read() sets scrambled_ after this method has returned.
      bool scrambled = v_ > 659;
      if (!read_record(in_, "header configuration", c_.config_header, scrambled)) return false;
      if (v_ >= 330 && !read_record(in_, "new_header configuration", c_.new_header, scrambled)) return false;
    }
    // From here on the record in memory carries the current version, while v_ still tells what the
    // file was.
    set_text(c_.version_record.version, current_config_version);
    return true;
  }

  // Picks the fields out of the block by their offsets. The first 100 bytes are the version area,
  // with the version at offset 90. Each length given to image_text is what remains of the block
  // from that offset, as in 110 + 452 = 562, so a text without an end cannot be read past the
  // block.
  bool read_config_v21(const std::uint8_t* b) {
    // The fourth byte must be zero as well, so a longer version text that begins with "2.1" is
    // refused.
    if (image_text(b + 90, 10) != "2.1" || b[90 + 3] != 0) return fail(wrong_version(image_text(b + 90, 10)));
    auto& vr = c_.version_record;
    std::string first = image_text(b, 80), second = image_text(b + 80, 10);
    // Copies at most 79 and 9 characters, which leaves the last byte of the 80-byte and the
    // 10-byte part untouched.
    std::memcpy(vr.reserved_0, first.data(), std::min<std::size_t>(first.size(), 79));
    std::memcpy(vr.reserved_0 + 80, second.data(), std::min<std::size_t>(second.size(), 9));
    auto& h = c_.config_header;
    set_text(h.old_modified_date, image_text(b + 100, 462));
    set_text(h.printer_name, image_text(b + 110, 452));
    set_text(h.output_device_2, image_text(b + 160, 402));
    set_text(h.output_device_3, image_text(b + 210, 352));
    set_text(h.old_data_folder, image_text(b + 260, 302));
    set_text(h.reserved_text_200, image_text(b + 300, 262));
    set_text(h.reserved_text_220, image_text(b + 320, 242));
    set_text(h.reserved_text_240, image_text(b + 340, 222));
    set_text(h.reserved_260, image_text(b + 360, 202));
    h.reserved_590 = get_i16(b + 530);
    h.reserved_592 = get_i16(b + 532);
    h.reserved_596 = get_i16(b + 538);
    h.num_disclaimers = get_i16(b + 540);
    h.output_option_3 = get_i16(b + 542);
    h.left_margin_offset = get_i16(b + 544);
    h.top_margin_offset = get_i16(b + 546);
    std::memcpy(h.reserved_648, b + 548, 8);
    h.num_menus = get_i16(b + 556);
    h.num_orgs = get_i16(b + 558);
    h.num_pooled_funds = get_i16(b + 560);
    // This layout supplies no rate count. With 0 here read_irs_rates takes nothing from the file
    // and uses the built-in rates.
    h.irs_rate_count = 0;
    h.payment_rounding = h.credit_day_after_gift = h.payment_period_start = h.reserved_614 = h.irs_rate_line = 0;
    default_config_header(c_);
    notes_.initial_configuration = true;
    // Set here too, because the caller returns straight after this method and does not reach its
    // own assignment.
    set_text(c_.version_record.version, current_config_version);
    return true;
  }

  // Works like read_config_v21 on a 500-byte block, but the version record came before it, so
  // offsets start at the first header field and the lengths add up to 500. The IRS rate count and
  // the payment settings, which 2.1 files lack, are taken from the block.
  void read_config_v27(const std::uint8_t* b) {
    auto& h = c_.config_header;
    set_text(h.old_modified_date, image_text(b, 500));
    set_text(h.printer_name, image_text(b + 10, 490));
    set_text(h.output_device_2, image_text(b + 60, 440));
    set_text(h.output_device_3, image_text(b + 110, 390));
    set_text(h.old_data_folder, image_text(b + 160, 340));
    set_text(h.reserved_text_200, image_text(b + 200, 300));
    set_text(h.reserved_text_220, image_text(b + 220, 280));
    set_text(h.reserved_text_240, image_text(b + 240, 260));
    set_text(h.reserved_260, image_text(b + 260, 240));
    h.reserved_590 = get_i16(b + 430);
    h.reserved_592 = get_i16(b + 432);
    h.reserved_596 = get_i16(b + 436);
    h.num_disclaimers = get_i16(b + 438);
    h.output_option_3 = get_i16(b + 440);
    h.left_margin_offset = get_i16(b + 442);
    h.top_margin_offset = get_i16(b + 444);
    std::memcpy(h.reserved_648, b + 466, 8);
    h.num_menus = get_i16(b + 490);
    h.num_orgs = get_i16(b + 492);
    h.num_pooled_funds = get_i16(b + 494);
    h.irs_rate_count = get_i16(b + 498);
    h.payment_rounding = get_i16(b + 446);
    h.credit_day_after_gift = get_i16(b + 448);
    h.payment_period_start = get_i16(b + 450);
    h.reserved_614 = get_i16(b + 454);
    h.irs_rate_line = get_i16(b + 456);
    default_config_header(c_);
    notes_.initial_configuration = true;
  }

  // Old program menus are read and dropped.
  bool read_menus() {
    auto& h = c_.config_header;
    // The entries must be read even though nobody keeps them, since the organizations follow them
    // in the file. A negative count is treated as none instead of as damage.
    if (h.num_menus > 0) {
      if (!check_count("program menu", h.num_menus, per_record_ ? 95 : 0)) return false;
      std::vector<menu_entry_t> menus(static_cast<std::size_t>(h.num_menus));
      if (!read_array("menulist configuration", menus, h.num_menus)) return false;
    }
    // Cleared so that the header no longer announces menus that were dropped.
    h.num_menus = 0;
    return true;
  }

  bool read_organizations() {
    long n = c_.config_header.num_orgs;
    // Every organization has at least its heading list's end line in the
    // file; in version 2.1 its 96-byte record.
    if (!check_count("organization", n, v_ >= 270 ? 2 : 96)) return false;
    // At least one record exists even when the file has no organization. read_headings fills that
    // first record with a sample and would otherwise write outside the array.
    c_.charity_rec.assign(static_cast<std::size_t>(std::max(n, 1L)), charity_rec_t{});
    n_ = static_cast<std::size_t>(n);
    if (v_ == 210) {
      // A 2.1 record is 1 byte of letter, 70 of heading and 25 of name, 96 in all. The one name
      // serves as both short name and narrative name.
      std::vector<std::uint8_t> image(96 * n_);
      if (!read_records(in_, "VLM 2.1 charity information", image.data(), 96, n, false, false)) return false;
      for (std::size_t i = 0; i < n_; ++i) {
        const std::uint8_t* r = image.data() + 96 * i;
        auto& charity = c_.charity_rec[i];
        charity.letter = static_cast<char>(r[0]);
        set_text(charity.short_name, image_text(r + 71, 25));
        set_text(charity.narrative_name, image_text(r + 71, 25));
        charity.reserved_66 = 0;
        // The single heading line becomes a list of one entry. From 2.7 on the lists are stored
        // separately and read_headings collects them.
        charity.heading = {image_text(r + 1, 70)};
      }
      return true;
    }
    return read_array("charity information", c_.charity_rec, n);
  }

  // Three record shapes share one count: the oldest before 3.0I, another up to 4.4I, and the
  // current one from 5.0I. The first two are read in their own type and copied field by field.
  bool read_pooled_funds() {
    long m = c_.config_header.num_pooled_funds;
    if (!check_count("pooled fund", m, per_record_ ? 148 : 0)) return false;
    auto count = static_cast<std::size_t>(m);
    c_.pifentry.assign(count, pifentry_t{});
    // Runs after the copied fields are in place, since it is handed the fund to complete. It does
    // nothing when no such hook is installed.
    auto rebuild = [](pifentry_t& fund) {
      if (config_hooks().build_pooled_fund_names) config_hooks().build_pooled_fund_names(fund);
    };
    // This shape has no short name or display name to copy, unlike the next one.
    if (v_ < 300) {
      std::vector<o_pifentry_t> old(count);
      if (!read_array("o_pifentry configuration", old, m)) return false;
      for (std::size_t i = 0; i < count; ++i) {
        auto& fund = c_.pifentry[i];
        fund.letter = old[i].letter;
        std::memcpy(fund.name_1, old[i].name_1, 25);
        std::memcpy(fund.name_2, old[i].name_2, 25);
        fund.quote_rate = old[i].quote_rate;
        fund.highest_return = old[i].highest_return;
        rebuild(fund);
      }
      return true;
    }
    if (v_ <= 440) {
      std::vector<o44_pifentry_t> old(count);
      if (!read_array("o44_pifentry configuration", old, m)) return false;
      for (std::size_t i = 0; i < count; ++i) {
        auto& fund = c_.pifentry[i];
        fund.letter = old[i].letter;
        std::memcpy(fund.name_1, old[i].name_1, 25);
        std::memcpy(fund.name_2, old[i].name_2, 25);
        std::memcpy(fund.short_name, old[i].short_name, 10);
        std::memcpy(fund.display_name, old[i].display_name, 60);
        fund.quote_rate = old[i].quote_rate;
        fund.highest_return = old[i].highest_return;
        rebuild(fund);
      }
      return true;
    }
    return read_array("pifentry configuration", c_.pifentry, m);
  }

  bool read_irs_rates() {
    auto& h = c_.config_header;
    long stored = h.irs_rate_count;
    // A negative count becomes 0 here and so does not fail the file.
    if (v_ == 210 || stored <= 0) stored = 0;
    if (!check_count("IRS discount rate", stored, per_record_ ? 8 : 0)) return false;
    // The table never has fewer months than the program has rates for. Months that neither the
    // file nor the built-in rates supply cannot occur, because the table is as long as the longer
    // of the two.
    c_.irs_rates.assign(std::max<std::size_t>(static_cast<std::size_t>(stored), builtin_irs_months), 0.0);
    if (!read_array("IRS discount rates", c_.irs_rates, stored)) return false;
    // The built-in rates replace the stored ones for the months they cover, so the file's figures
    // survive only past builtin_irs_months. A file with three more months than that keeps its last
    // three. The built-in table is in percent and the result is a fraction: 5 becomes 0.05.
    for (int i = 0; i < builtin_irs_months; ++i)
      c_.irs_rates[static_cast<std::size_t>(i)] = builtin_irs_rate_percent[i] / 100;
    // Counts the filled-up table, which may be longer than the one stored in the file.
    h.irs_rate_count = static_cast<std::int16_t>(c_.irs_rates.size());
    return true;
  }

  // Ends with a list that starts with the built-in narratives in the program's own order. Code
  // elsewhere in this reader indexes entries such as narr_entry[5] directly and depends on that.
  bool read_narratives() {
    auto& h = c_.config_header;
    if (v_ < 300) {
      c_.narr_entry.clear();
      for (std::size_t i = 0; i < builtin_narrative_count; ++i) {
        narr_entry_t entry = builtin_narrative(i);
        // The built-in entries start without a menu position and switched off when the file has no
        // narrative list.
        entry.menu_position = entry.enabled = 0;
        c_.narr_entry.push_back(entry);
      }
      h.num_narratives = static_cast<std::int16_t>(builtin_narrative_count);
      h.num_builtin_narratives = static_cast<std::int16_t>(builtin_narrative_count);
      // Supplied here because read_graphics returns at once for these versions.
      c_.graphics_config = builtin_graphics_config();
      return true;
    }
    // A 6.6I file is already scrambled but still has the old 104-byte narrative entries, so this
    // limit differs from the one for scrambled_.
    if (v_ <= 660) {
      if (!read_old_narrative_list()) return false;
    } else {
      long count = std::max<long>(h.num_narratives, 0);
      // Tests the count as stored, so a negative one fails; the count raised to 0 above would hide
      // it.
      if (!check_count("narrative", h.num_narratives, per_record_ ? 108 : 0)) return false;
      c_.narr_entry.assign(static_cast<std::size_t>(count), narr_entry_t{});
      if (!read_array("narrative list", c_.narr_entry, count)) return false;
    }
    // The list always begins with the built-in narratives; a shorter one can
    // only come from a damaged file.
    if (c_.narr_entry.size() < builtin_narrative_count)
      return fail("cannot read narrative list from " + platform::path_text(in_.path()) + "!");
    // Name, file name and abbreviation always come from the program, whatever the file says.
    // Layout, menu position and the enabled flag stay as read, as they are the user's settings.
    for (std::size_t i = 0; i < builtin_narrative_count; ++i) {
      narr_entry_t builtin = builtin_narrative(i);
      auto& entry = c_.narr_entry[i];
      std::memcpy(entry.name, builtin.name, sizeof entry.name);
      std::memcpy(entry.file_name, builtin.file_name, sizeof entry.file_name);
      std::memcpy(entry.abbreviation, builtin.abbreviation, sizeof entry.abbreviation);
    }
    return true;
  }

  // Reads the 104-byte entries, brings the built-in part up to ten, then gives each entry the menu
  // position and enabled flag that the old shape is not copied from. With 8 entries of which 7 are
  // built-in, 3 places are added: the user's entry moves from index 7 to 10, the places 7 to 9 are
  // open, and the list ends with 11 entries.
  bool read_old_narrative_list() {
    auto& h = c_.config_header;
    long c = h.num_narratives, k = h.num_builtin_narratives;
    if (!check_count("narrative", c, 0)) return false;
    // The installed built-ins are among the stored entries.
    if (k < 0 || (k < 10 && k > c)) return bad_count("installed narrative", k);
    std::vector<narr_entry_104_t> entries;
    if (k >= 10) {
      entries.resize(static_cast<std::size_t>(c));
      if (!read_array("narrative list", entries, c)) return false;
    } else {
      std::size_t add = static_cast<std::size_t>(10 - k);
      entries.resize(static_cast<std::size_t>(c) + add);
      if (!read_array("narrative list", entries, c)) return false;
      // The user's own entries move up to make room for the missing built-ins.
      for (long i = c - 1; i >= k; --i)
        entries[static_cast<std::size_t>(i) + add] = entries[static_cast<std::size_t>(i)];
      // The opened places may still hold what was there before the move. Without an abbreviation
      // they cannot pass for a built-in entry in the comparison below.
      for (std::size_t i = static_cast<std::size_t>(k); i < static_cast<std::size_t>(k) + add; ++i)
        std::memset(entries[i].abbreviation, 0, sizeof entries[i].abbreviation);
      // Counts the built-in places in use. It bounds the shifting, so that empty places are not
      // moved about.
      std::size_t filled = static_cast<std::size_t>(k);
      for (std::size_t i = 0; i < builtin_narrative_count; ++i) {
        narr_entry_t builtin = builtin_narrative(i);
        // Both lists are walked in the program's order, and an entry already in its place stays
        // with its stored layout.
        if (field_text(entries[i].abbreviation) == field_text(builtin.abbreviation)) continue;
        // Makes room by moving the entries from i on up by one, starting at the top so that none
        // is overwritten before it is copied. If 7 are stored and the one for index 2 is missing,
        // entries 2 to 6 go to 3 to 7 and the built-in is put at 2. The limit keeps the shift
        // inside the built-in places, away from the user's entries.
        for (std::size_t j = std::min<std::size_t>(filled, builtin_narrative_count - 1); j > i; --j)
          entries[j] = entries[j - 1];
        entries[i] = narr_entry_104_t{};
        copy_builtin_narrative(entries[i], i);
        ++filled;
      }
      // From here c and k describe the enlarged list, and the code below depends on it: c gives
      // the last menu position and k the end of the built-in part.
      c += static_cast<long>(add);
      k = 10;
      h.num_narratives = static_cast<std::int16_t>(c);
      h.num_builtin_narratives = 10;
    }
    c_.narr_entry.assign(entries.size(), narr_entry_t{});
    for (std::size_t i = 0; i < entries.size(); ++i) {
      auto& to = c_.narr_entry[i];
      std::memcpy(to.name, entries[i].name, sizeof to.name);
      std::memcpy(to.file_name, entries[i].file_name, sizeof to.file_name);
      std::memcpy(to.abbreviation, entries[i].abbreviation, sizeof to.abbreviation);
      std::copy(entries[i].layout, entries[i].layout + 5, to.layout);
      // Tested before the built-in case so that it wins wherever the entry stands. Its position is
      // the number of entries, one past the highest index: in a list of 11 the last ordinary entry
      // can get 10 and this one gets 11.
      if (field_text(to.abbreviation) == "ENV") {
        to.menu_position = static_cast<std::int16_t>(c);
        to.enabled = 0;
      } else if (i < static_cast<std::size_t>(std::min<long>(k, 10))) {
        narr_entry_t builtin = builtin_narrative(i);
        to.menu_position = builtin.menu_position;
        to.enabled = builtin.enabled;
      } else {
        // The user's own entries keep the order of the list and are switched on.
        to.menu_position = static_cast<std::int16_t>(i);
        to.enabled = 1;
      }
    }
    return true;
  }

  // Versions before 3.0I have no such blocks. The later ones have the graphics configuration,
  // three palettes of three 32-byte tables and one 138-byte pen palette; 3.3 adds two more pen
  // palettes and two tables.
  bool read_graphics() {
    if (v_ < 300) return true;
    std::uint8_t image[image_size<graphics_config_t>];
    if (!read_raw("bad graphics configuration", image, sizeof image)) return false;
    from_image(c_.graphics_config, image);
    for (int p = 0; p < 3; ++p) {
      auto& palette = c_.printer_palettes[p];
      std::string name = palette_names[p];
      // The tables of one palette stand together in the file, shades first. The temporary name
      // strings live until the whole condition has been evaluated, so passing c_str() is valid
      // here.
      if (!read_raw(("shade table for " + name + " graphics palette").c_str(), palette.shades, 32) ||
          !read_raw(("Epson color table for " + name + " graphics palette").c_str(), palette.epson, 32) ||
          !read_raw(("DeskJet color table for " + name + " graphics palette").c_str(), palette.deskjet, 32))
        return false;
    }
    if (!read_raw("HP plotter pen palette", c_.plotter_pen_palettes[0], 138)) return false;
    if (v_ < 330) return true;
    return read_raw("HP plotter color pen palette", c_.plotter_pen_palettes[1], 138) &&
           read_raw("HP plotter b/w pen palette", c_.plotter_pen_palettes[2], 138) &&
           read_raw("plotter driver RGB change table", c_.plotter_rgb_change, 16) &&
           read_raw("plotter driver RGB color table", c_.plotter_rgb_colors, 48);
  }

  bool read_headings() {
    // Version 2.1 is left out because its heading came with the organization record.
    if (v_ >= 270)
      for (std::size_t i = 0; i < n_; ++i)
        if (!read_list(c_.charity_rec[i].heading, "heading list")) return false;
    // The rest of the program is given at least one organization. The record filled here is the
    // spare one that read_organizations made.
    if (n_ == 0) {
      auto& charity = c_.charity_rec[0];
      set_text(charity.short_name, "Charity");
      set_text(charity.narrative_name, "Charity");
      charity.reserved_66 = 0;
      charity.heading = {"SAMPLE HEADING"};
      n_ = 1;
    }
    // Brings the header in line with n_, which may just have changed.
    c_.config_header.num_orgs = static_cast<std::int16_t>(n_);
    return true;
  }

  bool read_disclaimers() {
    long d = c_.config_header.num_disclaimers;
    // Two bytes is the least a list takes, so the count is held against the file's length before
    // that many lists are made.
    if (!check_count("disclaimer", d, 2)) return false;
    c_.disclaimers.assign(static_cast<std::size_t>(d), text_list{});
    for (auto& list : c_.disclaimers)
      if (!read_list(list, "disclaimer list")) return false;
    return true;
  }

  bool read_windows_blocks() {
    // Both conditions are needed: a fallback or options file gets the defaults whatever its
    // version, and so does a Windows file older than 4.0I.
    bool windows = (source_ == config_source::vlmw32 || source_ == config_source::vlmw) && v_ >= 400;
    if (!windows) {
      c_.windows_config = default_windows_config();
      return true;
    }
    if (!read_one("Windows information", c_.windows_config)) return false;
    // Before 4.2I the color tables were shorter. Reading the new length from such a file would
    // take bytes of the next table.
    std::size_t e = v_ < 420 ? old_color_entries : color_entries;
    const char* set_names[3] = {"lt", "dk", "bw"};
    for (int s = 0; s < 3; ++s) {
      // The black-and-white set came with 4.2I, so an older file ends after the light and dark
      // ones.
      if (s == COLORS_BW && v_ < 420) break;
      auto& set = c_.color_sets[s];
      std::string name = std::string("Windows ") + set_names[s];
      // The black-and-white set has no color table in the file, only the two RGB tables. The color
      // table has 2 bytes per entry, the RGB index table 2 and the RGB color table 3.
      if (s != COLORS_BW && !read_words((name + " color table").c_str(), set.color_table, e)) return false;
      if (!read_words((name + " RGB index table").c_str(), set.rgb_index, e)) return false;
      if (!read_raw((name + " RGB color table").c_str(), &set.rgb[0][0], static_cast<long>(3 * e))) return false;
    }
    return true;
  }
  // The presentation font's size and the sizes, margins and scaling factors
  // of text and graphics a page is laid out by, each within what its field
  // or the font window takes: any other value (a font size or a landscape
  // font factor of 0 gives a font of no height, a NaN or a huge one a size
  // out of any integer's range) is a damaged file.
  bool page_settings_in_range() {
    // Stops at the first setting out of range, in table order, and names it with its value. It
    // looks at windows_config and config_42 together, so both must have been read or given their
    // defaults.
    const auto& w = c_.windows_config;
    const auto& c = c_.config_42;
    constexpr double least_font = least_landscape_scale, most_font = most_landscape_scale;
    constexpr double most = most_graphics_setting;
    // clang-format off
    const struct {
      const char* what;
      double value, least, most;
    } settings[] = {
        {"presentation font size", static_cast<double>(w.base_font_size), least_base_font_size, most_base_font_size},
        {"manual vertical line spacing for text", w.line_spacing, 0, most},
        {"manual column width", w.column_width, 0, most},
        {"graphics height for portrait", w.portrait_height, 0, most},
        {"graphics width for portrait", w.portrait_width, 0, most},
        {"small type scaling factor for portrait", w.portrait_small_scale, 0, most},
        {"large type scaling factor for portrait", w.portrait_large_scale, 0, most},
        {"graphics top margin for landscape", w.landscape_top, 0, most},
        {"graphics left margin for landscape", w.landscape_left, 0, most},
        {"graphics height for landscape", w.landscape_height, 0, most},
        {"graphics width for landscape", w.landscape_width, 0, most},
        {"small type scaling factor for landscape", w.landscape_small_scale, 0, most},
        {"large type scaling factor for landscape", w.landscape_large_scale, 0, most},
        {"landscape font scaling factor for charts", c.charts_landscape_scale, least_font, most_font},
        {"landscape font scaling factor for graphs", c.graphs_landscape_scale, least_font, most_font},
        {"landscape font scaling factor for diagrams", c.diagrams_landscape_scale, least_font, most_font},
        {"landscape font scaling factor for narratives", c.narratives_landscape_scale, least_font, most_font},
    };
    // clang-format on
    for (const auto& s : settings) {
      // Written as a test for being inside the range because every comparison with a NaN is false:
      // a NaN fails it and is reported, where a test for being outside would let it pass. Both
      // limits are themselves allowed.
      if (s.value >= s.least && s.value <= s.most) continue;
      char value[32];
      std::snprintf(value, sizeof value, "%g", s.value);
      return fail("invalid " + std::string(s.what) + " " + value + " in " + platform::path_text(in_.path()) + "!");
    }
    return true;
  }
  // Words are decoded one by one with get_i16 from a byte image of 2 * count bytes, so words must
  // have room for count entries.
  bool read_words(const char* name, std::int16_t* words, std::size_t count) {
    std::vector<std::uint8_t> image(2 * count);
    if (!read_raw(name, image.data(), static_cast<long>(image.size()))) return false;
    for (std::size_t i = 0; i < count; ++i) words[i] = get_i16(image.data() + 2 * i);
    return true;
  }

  // The blocks added from 4.2I on, each read when the file has it, else given
  // its defaults, with the upgrades of the versions that follow.
  bool read_later_blocks() {
    auto& c = c_;
    auto n = static_cast<long>(n_);
    // Has to come first: read_array and the default functions below write into entries that must
    // already exist, one for each organization.
    c.resize_organizations(n_);
    // Arrays of a version the file has are read over whatever the defaults put there.
    if (v_ >= 420) {
      if (!read_one("VLM 4.2 information", c.config_42)) return false;
    } else {
      c.config_42 = default_config_42();
      // The older header carries the only modification date such a file has.
      set_text(c.config_42.last_modified, field_text(c.config_header.old_modified_date));
      c.windows_config.printer_colors = 0;
      // Index 5 exists because read_narratives refuses a list shorter than the built-in one.
      c.narr_entry[5].layout[1] = 11;
      c.narr_entry[5].layout[2] = 60;
    }
    if (v_ >= 430) {
      if (!read_one("VLM 4.3 information", c.config_43)) return false;
    } else {
      c.config_43.deferred_end_of_period = 1;
    }
    if (v_ >= 440) {
      if (!read_one("VLM 4.4 information", c.config_44)) return false;
    } else {
      c.config_44.reserved_0 = 2;
    }
    if (v_ >= 500) {
      if (!read_one("VLM 5.0 information", c.config_50)) return false;
      if (!read_array("organization information", c.org_info, n)) return false;
      // Two separate passes, since the file has the addresses of all organizations before the
      // first financial address. For two organizations the order is address 1, address 2,
      // financial 1, financial 2.
      for (auto& info : c.org_info)
        if (!read_list(info.address, "charity address list")) return false;
      for (auto& info : c.org_info)
        if (!read_list(info.financial_address, "financial information address list")) return false;
    } else {
      c.config_50 = {2, 1, 1, 1};
      default_org_info(c);
    }
    if (v_ >= 510) {
      if (!read_one("VLM 5.1 information", c.config_51)) return false;
    } else {
      c.config_51 = config_51_t{};
      c.config_51.view_zoom = 6;
      c.config_51.tax_rate_option = c.config_51.show_opening_window = c.config_51.prorate_first_payment =
          c.config_51.ask_combine_partial = 1;
    }
    if (v_ >= 530) {
      // All fixed-size records come first and the contact lists follow, one for each organization.
      if (!read_array("VLM 5.3 organization information", c.org_info_53, n)) return false;
      for (auto& info : c.org_info_53)
        if (!read_list(info.annuity_contact, "gift annuity program contact list")) return false;
    } else {
      default_org_info_53(c);
    }
    if (v_ >= 600) {
      if (!read_array("VLM 6.0 organization information", c.org_info_60, n)) return false;
    } else {
      std::fill(c.org_info_60.begin(), c.org_info_60.end(), default_org_info_60_record());
    }
    if (v_ >= 610) {
      if (!read_array("VLM 6.1 organization information", c.org_info_61, n)) return false;
    } else {
      default_org_info_61(c);
    }
    if (v_ >= 620) {
      if (!read_array("VLM 6.2 organization information", c.org_info_62, n)) return false;
      if (!read_one("VLM 6.2 information", c.data_folder)) return false;
    } else {
      std::fill(c.org_info_62.begin(), c.org_info_62.end(), org_info_62_t{});
      c.data_folder = data_folder_t{};
      // Before 6.2I the folder was kept in the header, and it is carried over so that the user's
      // choice survives.
      set_text(c.data_folder.folder, field_text(c.config_header.old_data_folder));
    }
    // Applies to every older file, including those from 5.1I on whose view_zoom was just read:
    // that value is replaced by 6. The fifth narrative takes over the layout of the fourth.
    if (v_ < 630) {
      c.config_51.view_zoom = 6;
      std::copy(c.narr_entry[3].layout, c.narr_entry[3].layout + 5, c.narr_entry[4].layout);
      notes_.partial_payment_policy = true;
    }
    if (v_ < 640) notes_.tax_law_notice = true;
    if (v_ >= 660) {
      if (!read_array("VLM 6.6 organization information", c.org_info_66, n)) return false;
      if (!read_one("VLM 6.6 information", c.config_66)) return false;
      // An empty start of the fiscal year marks the block as not filled in. The two texts after it
      // are then cleared as well, not kept.
      if (field_text(c.config_66.fiscal_year_start).empty()) {
        set_text(c.config_66.fiscal_year_start, "1/1");
        set_text(c.config_66.download_args, "");
        set_text(c.config_66.reserved_text_198, "");
      }
    } else {
      // These settings are overwritten even where the file had them, so the upgrade must follow
      // the reading of the header and of the 5.0 block.
      c.config_header.show_lead_estate_tax = 0;
      c.config_50.ppt_palette = 1;
      upgrade_disclaimers();
      c.config_66 = default_config_66();
      // Needs org_info, org_info_60 and org_info_61 complete, whether read or defaulted. An
      // organization with exactly one signing officer gets the attest line; any other number turns
      // it off.
      for (std::size_t i = 0; i < n_; ++i) {
        set_text(c.org_info_61[i].officer2_name, "<Name of 2nd Signing Officer>");
        set_text(c.org_info_61[i].officer2_title, "<Title>");
        c.org_info_60[i].ny_attest_line = c.org_info[i].signing_officers == 1 ? 1 : 0;
      }
      default_org_info_66(c);
    }
    if (v_ >= 700) {
      if (!read_array("VLM 7.0 organization information", c.org_info_70, n)) return false;
    } else {
      for (std::size_t i = 0; i < n_; ++i) {
        c.org_info_70[i] = org_info_70_t{};
        // Decided from the state in org_info without regard to case, so "mt" sets it too.
        c.org_info_60[i].mt_payout_warning = equal_ignoring_case(field_text(c.org_info[i].state), "MT") ? 1 : 0;
      }
      // Just this one file name is moved to the new one; a table the user chose stays. The table
      // itself is loaded later, by read_configuration, once the new configuration is in place.
      if (equal_ignoring_case(field_text(c.new_header.gar_file), "acga2012.gar")) {
        set_text(c.new_header.gar_file, "acgacurrent.gar");
        notes_.load_current_gar = true;
      }
      notes_.copy_icons = true;
    }
    if (v_ >= 720) {
      if (!read_array("VLM 7.2 organization information", c.org_info_72, n)) return false;
    } else {
      // Comes after the other arrays are settled, because it may put defaults over several of
      // them.
      repair_organizations();
      std::fill(c.org_info_72.begin(), c.org_info_72.end(), default_org_info_72_record());
      notes_.gift_minimums = true;
    }
    return true;
  }

  void upgrade_disclaimers() {
    for (auto& list : c_.disclaimers) {
      // Only a disclaimer that still has all five old lines, unchanged, gets the new wording. One
      // that the user has edited by a single character is left as it is.
      if (list.size() != 5 || !std::equal(list.begin(), list.end(), old_disclaimer)) continue;
      list[3] = "Your actual benefits may vary depending on ";
      list[4] = "several factors, including the timing of your gift.";
    }
  }

  // Versions before 7.2I stored an organization array only when its size
  // fitted in 16 bits; larger arrays came back as zeros and get their
  // defaults again.
  void repair_organizations() {
    std::size_t n = n_;
    // Each limit is the largest count at which that array was still stored, so the larger its
    // records, the lower the limit. With 70 organizations org_info, org_info_53 and org_info_66
    // get their defaults and org_info_61 stays; from 106 on it is reset as well.
    if (n > 68) default_org_info(c_);
    if (n > 69) default_org_info_53(c_);
    if (n > 105) default_org_info_61(c_);
    if (n > 6) default_org_info_66(c_);
    if (n <= 6) return;
    std::string first;
    // The wording follows the limits above: 7 to 68 organizations lose one group of settings, 69
    // loses two, and 70 or more lose three.
    if (n >= 70)
      first = "Gift annuity agreement, disclosure statement, and narrative bequest language settings have been "
              "reset to their defaults to cure a software bug that blanked out those settings.";
    else if (n == 69)
      first = "Gift annuity agreement and narrative bequest language settings have been reset to their defaults "
              "to cure a software bug that blanked out those settings.";
    else
      first = "Narrative bequest language settings have been reset to their defaults to cure a software bug that "
              "blanked out those settings.";
    notes_.repair_notice = {first, "", "Please choose Customize - Organization Information to review these settings."};
  }

  // The last upgrades, then the counts, then the range check, so that the check sees the values
  // the program will really use.
  bool finish() {
    auto& c = c_;
    if (v_ <= 660) c.config_51.reserved_0 = 0;
    set_text(c.version_record.version, current_config_version);
    if (v_ < 330) {
      auto& h = c.config_header;
      h.top_margin_offset = -3;
      h.suppress_rate_warning = 0;
      h.print_assumption_pages = 0;
      c.graphics_config.records[7][0] = 0;
      c.graphics_config.records[16][0] = 0;
      auto& w = c.new_header.output_words;
      // Spreads the single old graphics choice over several words: w[5] takes the kind, and w[3]
      // or w[4] the variant within it. The old value 3 gives w[5] = 1 and w[4] = 2, and 4 sets
      // w[5] alone. Any other value leaves the words as they were.
      switch (c.graphics_config.old_graphics) {
        case 0: w[5] = 0, w[3] = 1; break;
        case 1: w[5] = 0, w[3] = 2; break;
        case 2: w[5] = 1, w[4] = 1; break;
        case 3: w[5] = 1, w[4] = 2; break;
        case 4: w[5] = 2; break;
        default: break;
      }
    }
    // The lists may have grown or been replaced since the header was read, so their real lengths
    // are put back into it.
    c.config_header.num_pooled_funds = static_cast<std::int16_t>(c.pifentry.size());
    c.config_header.num_narratives = static_cast<std::int16_t>(c.narr_entry.size());
    c.config_header.num_disclaimers = static_cast<std::int16_t>(c.disclaimers.size());
    return page_settings_in_range();
  }
};

}  // namespace

// On failure out and notes keep their old contents and error has a text. The bytes are copied into
// the input, so the caller's buffer is needed only during the call.
bool parse_configuration(std::span<const std::uint8_t> bytes, config_source source, const std::string& path,
                         configuration_t& out, config_read_notes& notes, std::string& error) {
  block_input in(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), path);
  configuration_t staged;
  config_read_notes staged_notes;
  config_reader reader(in, source, staged, staged_notes);
  if (!reader.read()) {
    // A step may fail without leaving a message, and the user still gets one that names the file.
    error = in.error.empty() ? "cannot read " + platform::path_text(path) + "!" : in.error;
    return false;
  }
  out = std::move(staged);
  notes = std::move(staged_notes);
  return true;
}

namespace {
// An environment variable that names one folder for everything. It is put before the user's own
// folders by both config_folder and user_data_folder. An unset or empty one counts as absent.
std::string vlmlib_folder() {
  auto folder = platform::services().environment("VLMLIB");
  if (!folder || folder->empty()) return "";
  std::string f = to_slashes(*folder);
  if (f.back() != '/') f += '/';
  return f;
}

// $<variable>/vlm/, else ~/<below_home>/vlm/, made when missing; empty
// without a home or when it cannot be made.
std::string user_folder(const char* variable, const char* below_home) {
  auto& system = platform::services();
  std::string base;
  // A relative path in the variable is ignored and HOME is used instead. With the value /cfg the
  // result is /cfg/vlm/, with cfg it is built from HOME.
  if (auto value = system.environment(variable); value && !value->empty() && (*value)[0] == '/')
    base = *value;
  else if (auto home = system.environment("HOME"); home && !home->empty())
    base = *home + "/" + below_home;
  if (base.empty()) return "";
  std::string folder = to_slashes(base);
  if (folder.back() != '/') folder += '/';
  folder += "vlm/";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The outcome is judged by whether the folder is there, not by the error of creating it, since
  // it may have existed before.
  return std::filesystem::is_directory(folder, ec) ? folder : "";
}

// Set when the user's folder got the installed configuration on this start:
// the organization then sets its gift acceptance policies once.
bool configuration_seeded = false;

// A user's folder without a configuration gets the installed seed, copied
// whole under a temporary name first. A configuration already there (saved
// by the user) is never replaced.
void seed_user_folder(const std::string& folder, const std::string& installed) {
  // Older names count as well. read_configuration looks for vlmw32.dat first, so a seed placed
  // beside an older file would be read in its place.
  for (const char* name : {"vlmw32.dat", "vlmw.dat", "vlm.dat", "options.dat"})
    if (find_file_ignoring_case(folder, name)) return;
  auto seed = find_file_ignoring_case(installed, "vlmw32.dat");
  if (!seed) return;
  std::vector<std::uint8_t> bytes;
  std::string error;
  // Failures here are silent and leave the folder without a seed. If no other configuration is
  // found there, read_configuration reports that.
  if (!load_file_bytes(*seed, bytes, error)) return;
  if (save_file_safely(
          folder + "vlmw32.dat", [&](block_output& out) { return out.put(bytes.data(), bytes.size()); }, -1,
          "configuration") == save_result::saved)
    configuration_seeded = true;
}
}  // namespace

std::string installed_data_folder() {
  // An installed program keeps its data in share/vlm beside its bin folder.
  std::string program_folder = folder_of_path(platform::services().program_path());
  std::string installed = program_folder + "../share/vlm/";
  std::error_code ec;
  if (std::filesystem::is_directory(installed, ec)) {
    // Asked for every picture a diagram draws: the folder's real name is
    // worked out once (an installation's links do not move under it).
    static std::string known_installed, known_canonical;
    // The result is kept together with the path it was worked out from, so a different program
    // folder is worked out anew.
    if (installed == known_installed) return known_canonical;
    std::string canonical = std::filesystem::weakly_canonical(installed, ec).string();
    if (!ec) {
      known_installed = installed;
      known_canonical = canonical.back() == '/' ? canonical : canonical + "/";
      return known_canonical;
    }
  }
  // Reached when there is no such folder or its real name cannot be found; the data is then
  // expected beside the program.
  return program_folder;
}

// Chooses the folder in this order: VLMLIB, the user's folder, the installed data. The user's
// folder is seeded before it is returned, so a first start finds a configuration to read.
std::string config_folder() {
  // Cleared on entry so that it is set only when the user's folder is chosen, and a path from an
  // earlier call does not linger.
  installed_data_path.clear();
  if (std::string lib = vlmlib_folder(); !lib.empty()) return lib;
  std::string installed = installed_data_folder();
  std::string user = user_folder("XDG_CONFIG_HOME", ".config");
  if (user.empty()) return installed;
  seed_user_folder(user, installed);
  installed_data_path = installed;
  return user;
}

// Unlike config_folder it falls back to the program's own folder, and it seeds nothing.
std::string user_data_folder() {
  if (std::string lib = vlmlib_folder(); !lib.empty()) return lib;
  std::string user = user_folder("XDG_DATA_HOME", ".local/share");
  return user.empty() ? folder_of_path(platform::services().program_path()) : user;
}

// Carries settings from the configuration into the variables other code uses. read_configuration
// calls it twice during one load, so the hook at the end must stand being called again.
void apply_configuration_header() {
  error_bell_setting = config_header->error_bell;
  case_file_folder = to_slashes(field_text(data_folder->folder));
  // Without a configured folder, cases and chart files go to the user's own.
  if (case_file_folder.find_first_not_of(' ') == std::string::npos) case_file_folder = user_data_folder();
  if (config_hooks().output_settings_configured) config_hooks().output_settings_configured();
}

// Takes over the configuration and moves its IRS rates into irs_rate_table, freeing the previous
// table. Pointers into the old table are invalid afterwards.
void set_configuration(configuration_t&& c) {
  configuration = std::move(c);
  free_and_null(&irs_rate_table);
  std::size_t months = configuration.irs_rates.size();
  irs_rate_table = static_cast<double*>(get_memory(months, 8));
  std::copy(configuration.irs_rates.begin(), configuration.irs_rates.end(), irs_rate_table);
  // The count must be kept in the header because the vector is emptied next. From then on it is
  // the length of irs_rate_table, and configuration.irs_rates must not be used for rates.
  configuration.config_header.irs_rate_count = static_cast<std::int16_t>(months);
  configuration.irs_rates.clear();
}

void config_loaded_hook() {
  if (config_hooks().config_loaded) config_hooks().config_loaded();
}

// Finds the first readable file, parses it aside and then installs it; until then nothing in
// memory changes. The steps after that work on the installed configuration, so set_configuration
// has to stay ahead of them.
void read_configuration(const std::string& folder, const std::string& fallback_name) {
  const unsigned fatal = MSG_FATAL_PROGRAM | MSG_EXIT | MSG_SYSTEM_BOX;
  // Tried in this order, newest kind first. The source goes with the name because it decides how
  // the file is read: options.dat means the 2.1 layout, and the Windows blocks are expected only
  // in the first two.
  struct candidate {
    std::string name;
    config_source source;
  } candidates[] = {{"vlmw32.dat", config_source::vlmw32},
                    {"vlmw.dat", config_source::vlmw},
                    {fallback_name, config_source::fallback},
                    {"options.dat", config_source::options}};
  std::vector<std::uint8_t> bytes;
  std::string path, error;
  config_source source = config_source::vlmw32;
  bool found = false;
  for (const auto& c : candidates) {
    if (c.name.empty()) continue;
    auto existing = find_file_ignoring_case(folder, c.name);
    if (!existing) continue;
    std::string open_error;
    open_status status = open_status::opened;
    // A file that cannot be opened lets the next candidate have its turn. Any other failure ends
    // the search, so that an older configuration is not silently used in place of a damaged newer
    // one. The limit is 256 * 1048576 = 268435456 bytes.
    if (!load_file_bytes(*existing, bytes, open_error, 256u << 20, &status)) {
      if (status == open_status::cannot_open) continue;
      report_message(open_error, fatal);
      return;
    }
    path = *existing;
    source = c.source;
    found = true;
    break;
  }
  if (!found) {
    report_message(
        "can't open " + platform::path_text(join_path(folder, "vlmw32.dat")) + " to read configuration file!", fatal);
    return;
  }
  configuration_t staged;
  config_read_notes notes;
  if (!parse_configuration(bytes, source, path, staged, notes, error)) {
    report_message(error, fatal);
    return;
  }

  set_configuration(std::move(staged));
  config_path = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  partial_payment_policy_flag = notes.partial_payment_policy;
  tax_law_notice_flag = notes.tax_law_notice;
  // Set for a file older than 7.2I and also for a freshly seeded folder. The seeded mark is then
  // cleared, so reading the configuration again does not raise the flag a second time.
  gift_minimums_flag = notes.gift_minimums || configuration_seeded;
  configuration_seeded = false;
  initial_configuration_flag = notes.initial_configuration;
  new_rate_table_flag = false;
  auto& hooks = config_hooks();
  apply_configuration_header();
  if (!notes.repair_notice.empty()) report_message_list(notes.repair_notice, MSG_WARNING);
  // Held back until now because it follows the change of name in the header, which takes effect
  // with the new configuration.
  if (notes.load_current_gar) load_current_gar_file();
  if (notes.copy_icons && hooks.copy_icon_sets) hooks.copy_icon_sets();
  if (hooks.set_default_investment_rates) hooks.set_default_investment_rates({0.03, 0.05, 0, 0, 0});
  if (hooks.set_view_zoom) hooks.set_view_zoom(config_51->view_zoom);
  apply_configuration_header();
  config_loaded_hook();
  if (hooks.set_main_caption) hooks.set_main_caption(1);
  int tables = read_gar_file_list(0, 0, 1);
  // The stored number is updated and the user told only when both hold: the number of tables
  // differs and the newest one is in effect. Otherwise the old number stays, so the difference is
  // found again at the next reading.
  if (tables != config_51->num_gar_tables && newest_gar_in_effect() == 1) {
    config_51->num_gar_tables = static_cast<std::int16_t>(tables);
    new_rate_table_flag = true;
  }
  read_tax_ini();
  // A configuration from an older kind of file is written out at once. One from vlmw32.dat is not
  // written here, even if it was upgraded in memory.
  if (source != config_source::vlmw32) write_configuration_file(folder);
}

bool opening_window_at_startup() { return config_51->show_opening_window != 0; }

// Gives the flags left by the last successful read_configuration. Asking does not clear a flag, so
// acting on it once is up to the caller. Numbers outside 0 to 3 give false.
bool one_time_flag(int which) {
  switch (which) {
    case 0: return partial_payment_policy_flag;
    case 1: return tax_law_notice_flag;
    case 2: return gift_minimums_flag;
    case 3: return new_rate_table_flag;
    default: return false;
  }
}
