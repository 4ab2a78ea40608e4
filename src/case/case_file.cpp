#include "case/case_file.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include <sys/stat.h>

#include "platform/system.h"
#include "case/case_defaults.h"
#include "case/case_hooks.h"
#include "case/case_ranges.h"
#include "case/case_records.h"
#include "case/case_snapshot.h"
#include "case/option_predicates.h"
#include "case/record_image.h"
#include "config/block_io.h"
#include "config/config.h"
#include "config/config_text.h"
#include "config/gar_list.h"
#include "config/gift_date.h"
#include "config/settings_files.h"
#include "config/tax_settings.h"
#include "shell/dates.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/numbers.h"

// The file, in order (sizes in bytes; "from" a version: that version's
// number or higher):
//   SIZE   CONTENT                                       PRESENT
//     10   tag, NUL-terminated, rest zero; never scrambled always
//   7088   totlist                                       always
//    414   paylist                                       always
//    222   agelist                                       always
//   4072   optlist                                       always
//   6664   leadin                                        totlist->lead_first 0
//  23610   bldlist                                       always
//     44   newlist                                       from 3.3D
//  12438   flexlist                                      from 4.3D, a slot in use is 'f'
//     22   new44list                                     from 4.4D
//  13396   new53list                                     from 5.3D
//    308   new60list                                     from 6.0D
//    388   new62list                                     from 6.2D
//     40   new63list                                     from 6.3D
//    104   new64list                                     from 6.4D
//   1926   new66list                                     from 6.6D
//   1408   new67list                                     from 6.7D
//    544   new70list                                     from 7.0D
//   8n+12n per 'b' slot in use with n > 1 installments:  from 7.0D
//          the payments (doubles), then each 12-byte date
//    162   new75list                                     from 7.5D
//   lines  50 text lists of totlist->old_text_add        up to 4.4D
//    816   vlm42_icons                                   from 4.2D
//    400   new45list                                     from 5.0D
//   lines  100 text_string lines, 100 text_state lines,  from 5.0D
//          100 text_add lists of narrlist
// From 6.6D every block and every text character is scrambled, positions
// counted from the start of its block, date or line.

namespace {

constexpr unsigned MSG_FILE = 0x20;  // passed with file messages; the reporter ignores it
constexpr int SCRAMBLED_FROM = 660;
constexpr std::size_t DATE_SIZE = 12;
constexpr int NUM_OLD_TEXTS = 50;

const struct {
  const char* tag;
  int number;
} case_versions[] = {{"3.0D", 300}, {"3.3D", 330}, {"4.2D", 420}, {"4.3D", 430}, {"4.4D", 440}, {"5.0D", 500},
                     {"5.2D", 520}, {"5.3D", 530}, {"6.0D", 600}, {"6.2D", 620}, {"6.3D", 630}, {"6.4D", 640},
                     {"6.6D", 660}, {"6.7D", 670}, {"7.0D", 700}, {"7.5D", 750}};

long long write_fault = -1;

// The case file as it was on disk when this session last read or saved it,
// so that a save notices another window or program changed it since.
struct file_stamp {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modified_ns = 0;
};
std::optional<file_stamp> case_file_stamp;

// One spelling for every way of naming the same file.
std::string stamp_path(const std::string& path) {
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : canonical.string();
}

std::optional<file_stamp> stamp_of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return file_stamp{stamp_path(path), st.st_dev, st.st_ino, st.st_size,
                    static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

bool same_stamp(const file_stamp& a, const file_stamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified_ns == b.modified_ns;
}

// True to go on with the save: the file is the one this session last read or
// saved, or is new, or the user chose to replace what is there now.
bool may_replace_case_file(const std::string& path) {
  if (!case_file_stamp || case_file_stamp->path != stamp_path(path)) return true;
  auto now = stamp_of(path);
  if (!now || same_stamp(*now, *case_file_stamp)) return true;
  return ask_yes_no({platform::path_text(path) +
                         " was changed on disk after this window last read or saved it (by another VLM window or "
                         "another program).",
                     "Replace it with the inputs you have here?"}) != 0;
}

const record_layout& layout_of(int r) { return *case_record_layouts[r]; }

const field_layout& field_of(int r, const char* name) {
  const record_layout& layout = layout_of(r);
  for (std::size_t i = 0; i < layout.field_count; ++i)
    if (std::strcmp(layout.fields[i].name, name) == 0) return layout.fields[i];
  std::abort();  // a name below that is not in the generated tables
}

// A 16-bit field (element `index`) of a record's file image.
std::int16_t image_i16(const std::vector<std::uint8_t>& image, int r, const char* name, int index = 0) {
  return get_i16(image.data() + field_of(r, name).file_offset + 2 * index);
}
char image_char(const std::vector<std::uint8_t>& image, int r, const char* name, int index) {
  return static_cast<char>(image[field_of(r, name).file_offset + static_cast<std::size_t>(index)]);
}
double image_f64(const std::vector<std::uint8_t>& image, int r, const char* name, int index) {
  return get_f64(image.data() + field_of(r, name).file_offset + 8 * static_cast<std::size_t>(index));
}

void call(const std::function<void()>& hook) {
  if (hook) hook();
}

double default_gst_exemption() {
  return case_hooks().default_gst_exemption ? case_hooks().default_gst_exemption() : tax_params.gst_exemption_from_2010;
}

// ---- the file read whole, before anything in memory changes ----

struct installment_image {
  std::vector<double> payments;
  std::vector<std::array<char, DATE_SIZE>> dates;
};

struct parsed_case {
  int version = 0;
  std::array<std::vector<std::uint8_t>, case_record_count> images;  // empty: not in the file
  std::vector<text_list> old_text_add;                              // up to 4.4D
  std::vector<std::string> text_string, text_state;                 // from 5.0D
  std::vector<text_list> text_add;
  std::array<installment_image, MAX_OPTIONS> installments;
};

enum class parse_status { ok, no_tag, unknown_tag, damaged };

bool read_image(block_input& in, parsed_case& pc, int r, bool scrambled) {
  const record_layout& layout = layout_of(r);
  std::vector<std::uint8_t>& image = pc.images[r];
  image.assign(layout.file_size, 0);
  return read_block(in, std::string(layout.name) + " input data", image.data(), static_cast<long>(layout.file_size),
                    scrambled);
}

// A count of the file that indexes an array must lie within it.
bool count_in_range(block_input& in, const char* what, int value, int low, int high) {
  if (value >= low && value <= high) return true;
  in.fail("cannot read " + std::string(what) + " from " + platform::path_text(in.path()) + "! Its value " +
          std::to_string(value) + " is outside " + std::to_string(low) + " to " + std::to_string(high) + ".");
  return false;
}

// One text line into a field of `size` bytes. Lines are taken whole, so a
// text too long for its field is cut without running into the next line.
bool read_text_line(block_input& in, std::string& text, std::size_t size, bool scrambled, const char* what) {
  std::string line;
  if (!in.take_line(line, ini_line_size - 1)) {
    in.fail("cannot read " + std::string(what) + " from " + platform::path_text(in.path()) + "!");
    return false;
  }
  if (scrambled)
    for (std::size_t i = 0; i < line.size(); ++i)
      line[i] =
          static_cast<char>(scramble_char(static_cast<std::uint8_t>(line[i]), static_cast<long>(i), SCRAMBLE_READ));
  text = line_text(line);
  if (text.size() > size - 1) text.resize(size - 1);
  return true;
}

parse_status parse_blocks(block_input& in, parsed_case& pc);

// Every number and date of the records within what its screen takes (values
// the program derives are reset instead); the installment payments within
// what their field takes.
bool numbers_in_range(block_input& in, parsed_case& pc) {
  std::string field;
  std::string why = check_case_ranges(pc.images, field);
  for (int i = 0; i < MAX_OPTIONS && why.empty(); ++i) {
    const std::vector<double>& payments = pc.installments[static_cast<std::size_t>(i)].payments;
    for (std::size_t k = 0; k < payments.size(); ++k) {
      const double amount = payments[k];
      if (amount >= 0 && amount <= most_installment_payment()) continue;
      char shown[40];
      if (std::isfinite(amount))
        std::snprintf(shown, sizeof shown, "%.6g", amount);
      else
        std::snprintf(shown, sizeof shown, "%s", std::isnan(amount) ? "not a number" : "infinite");
      field = "ibs70list installment payments";
      char most[40];
      std::snprintf(most, sizeof most, "%.0f", most_installment_payment());
      why = "Installment " + std::to_string(k + 1) + " of gift option " + std::to_string(i + 1) + " (" + shown +
            ") is outside 0 to " + most + ".";
      break;
    }
  }
  if (why.empty()) return true;
  in.fail("cannot read " + field + " from " + platform::path_text(in.path()) + "! " + why);
  return false;
}

// Reads and checks the whole file into pc; the case in memory is not touched.
parse_status parse_case(std::span<const std::uint8_t> bytes, const std::string& path, parsed_case& pc,
                        std::string& error) {
  block_input in(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), path);
  parse_status status = parse_blocks(in, pc);
  if (status == parse_status::damaged)
    error = in.error.empty() ? "cannot read " + platform::path_text(path) + "!" : in.error;
  return status;
}

parse_status parse_blocks(block_input& in, parsed_case& pc) {
  char tag[case_file_tag_size];
  if (!in.take(reinterpret_cast<std::uint8_t*>(tag), sizeof tag)) return parse_status::no_tag;
  pc.version = case_version_number(tag, sizeof tag);
  if (pc.version < 0) return parse_status::unknown_tag;
  const int v = pc.version;
  const bool scrambled = v >= SCRAMBLED_FROM;

  if (!read_image(in, pc, R_TOTLIST, scrambled) || !read_image(in, pc, R_PAYLIST, scrambled) ||
      !read_image(in, pc, R_AGELIST, scrambled) || !read_image(in, pc, R_OPTLIST, scrambled))
    return parse_status::damaged;
  const auto& tot = pc.images[R_TOTLIST];
  const auto& opt = pc.images[R_OPTLIST];
  const int num_options = image_i16(opt, R_OPTLIST, "num_options");
  if (!count_in_range(in, "totlist->num_text", image_i16(tot, R_TOTLIST, "num_text"), 0, 20) ||
      !count_in_range(in, "totlist->head_save", image_i16(tot, R_TOTLIST, "head_save"), 0, 32767) ||
      !count_in_range(in, "agelist->num_lives", image_i16(pc.images[R_AGELIST], R_AGELIST, "num_lives"), 0,
                      MAX_LIVES) ||
      !count_in_range(in, "optlist->num_options", num_options, 0, MAX_OPTIONS) ||
      !count_in_range(in, "totlist->prog_num", image_i16(tot, R_TOTLIST, "prog_num"), 0, NUM_PROGRAMS - 1))
    return parse_status::damaged;
  for (int p = 0; p < NUM_PROGRAMS; ++p)
    if (!count_in_range(in, "totlist->num_charts", image_i16(tot, R_TOTLIST, "num_charts", p), 0, 20))
      return parse_status::damaged;
  auto letter = [&](int slot) { return image_char(opt, R_OPTLIST, "optchar", slot); };
  // No one gives more than the whole property: a larger portion would make
  // the deduction a multiple of the gift.
  for (int i = 0; i < num_options; ++i) {
    const double portion = image_f64(opt, R_OPTLIST, "part_gift", i);
    if (letter(i) != 'o' || (std::isfinite(portion) && portion >= 0 && portion <= 1)) continue;
    char shown[40];
    if (std::isfinite(portion * 100))
      std::snprintf(shown, sizeof shown, "%.6g%%", portion * 100);
    else if (std::isfinite(portion))  // too large to be said as a percentage
      std::snprintf(shown, sizeof shown, "%.6g times the whole", portion);
    else
      std::snprintf(shown, sizeof shown, "%s", std::isnan(portion) ? "not a number" : "infinite");
    in.fail("cannot read optlist->part_gift from " + platform::path_text(in.path()) + "! The portion of property " +
            "given for gift option " + std::to_string(i + 1) + " (" + shown + ") is outside 0% to 100%.");
    return parse_status::damaged;
  }

  // Whether the lead trust's record follows: no other value says.
  if (!count_in_range(in, "totlist->lead_first", image_i16(tot, R_TOTLIST, "lead_first"), 0, 1))
    return parse_status::damaged;
  if (image_i16(tot, R_TOTLIST, "lead_first") == 0) {
    if (!read_image(in, pc, R_LEADIN, scrambled)) return parse_status::damaged;
    if (!count_in_range(in, "leadin->num_options", image_i16(pc.images[R_LEADIN], R_LEADIN, "num_options"), 0,
                        MAX_PLANS))
      return parse_status::damaged;
  }
  if (!read_image(in, pc, R_BLDLIST, scrambled)) return parse_status::damaged;
  if (v >= 330 && !read_image(in, pc, R_NEWLIST, scrambled)) return parse_status::damaged;
  bool flexible = false;
  for (int i = 0; i < num_options; ++i) flexible = flexible || letter(i) == 'f';
  if (v >= 430 && flexible && !read_image(in, pc, R_FLEXLIST, scrambled)) return parse_status::damaged;
  if (v >= 440 && !read_image(in, pc, R_NEW44, scrambled)) return parse_status::damaged;
  if (v >= 530 && !read_image(in, pc, R_NEW53, scrambled)) return parse_status::damaged;
  if (v >= 600) {
    if (!read_image(in, pc, R_NEW60, scrambled)) return parse_status::damaged;
    if (!count_in_range(in, "new60list->num_amounts", image_i16(pc.images[R_NEW60], R_NEW60, "num_amounts"), 0,
                        MAX_OPTIONS))
      return parse_status::damaged;
  }
  if (v >= 620 && !read_image(in, pc, R_NEW62, scrambled)) return parse_status::damaged;
  if (v >= 630 && !read_image(in, pc, R_NEW63, scrambled)) return parse_status::damaged;
  if (v >= 640 && !read_image(in, pc, R_NEW64, scrambled)) return parse_status::damaged;
  if (v >= 660 && !read_image(in, pc, R_NEW66, scrambled)) return parse_status::damaged;
  if (v >= 670 && !read_image(in, pc, R_NEW67, scrambled)) return parse_status::damaged;
  if (v >= 700) {
    if (!read_image(in, pc, R_NEW70, scrambled)) return parse_status::damaged;
    for (int i = 0; i < num_options; ++i) {
      int n = image_i16(pc.images[R_NEW70], R_NEW70, "num_installments", i);
      if (letter(i) != 'b' || n <= 1) continue;
      if (!count_in_range(in, "new70list->num_installments", n, 2, most_installments)) return parse_status::damaged;
      installment_image& inst = pc.installments[i];
      std::vector<std::uint8_t> block(static_cast<std::size_t>(n) * 8);
      if (!read_block(in, "ibs70list installment payments", block.data(), static_cast<long>(block.size()), scrambled))
        return parse_status::damaged;
      inst.payments.resize(static_cast<std::size_t>(n));
      for (int k = 0; k < n; ++k) inst.payments[static_cast<std::size_t>(k)] = get_f64(block.data() + 8 * k);
      inst.dates.resize(static_cast<std::size_t>(n));
      for (auto& date : inst.dates)
        if (!read_block(in, "ibs70list installment dates", reinterpret_cast<std::uint8_t*>(date.data()), DATE_SIZE,
                        scrambled))
          return parse_status::damaged;
    }
  }
  if (v >= 750 && !read_image(in, pc, R_NEW75, scrambled)) return parse_status::damaged;
  if (v <= 440) {
    pc.old_text_add.resize(NUM_OLD_TEXTS);
    for (auto& list : pc.old_text_add)
      if (!read_text_list(in, list, scrambled, "totlist old_text_add")) return parse_status::damaged;
  }
  if (v >= 420 && !read_image(in, pc, R_ICONS, scrambled)) return parse_status::damaged;
  if (v >= 500) {
    if (!read_image(in, pc, R_NEW45, scrambled)) return parse_status::damaged;
    pc.text_string.resize(NUM_NARRATIVES);
    pc.text_state.resize(NUM_NARRATIVES);
    pc.text_add.resize(NUM_NARRATIVES);
    for (auto& text : pc.text_string)
      if (!read_text_line(in, text, sizeof narrlist->text_string[0], scrambled, "narrlist text_string"))
        return parse_status::damaged;
    for (auto& text : pc.text_state)
      if (!read_text_line(in, text, sizeof narrlist->text_state[0], scrambled, "narrlist text_state"))
        return parse_status::damaged;
    for (auto& list : pc.text_add)
      if (!read_text_list(in, list, scrambled, "narrlist text_add")) return parse_status::damaged;
  }
  return numbers_in_range(in, pc) ? parse_status::ok : parse_status::damaged;
}

// ---- putting the file into the case ----

// The texts of a case file are read as C strings: one whose field holds no
// terminating zero stops at its field's end instead of running into the next
// field. Arrays of texts end each element; letter arrays and reserved bytes
// are taken as they are.
void end_texts(const record_layout& layout, void* record) {
  auto* base = static_cast<unsigned char*>(record);
  for (std::size_t f = 0; f < layout.field_count; ++f) {
    const field_layout& field = layout.fields[f];
    const std::string_view name = field.name;
    if (field.kind != field_kind::chars || name == "optchar" || name == "anschar" || name == "reserved") continue;
    const std::uint32_t size = field.row != 0 ? field.row : field.count;
    if (size == 0 || field.count % size != 0) continue;
    for (std::uint32_t end = size - 1; end < field.count; end += size) base[field.memory_offset + end] = 0;
  }
}

void take_image(const parsed_case& pc, int r, void* record) {
  if (record_from_image(layout_of(r), record, pc.images[r])) end_texts(layout_of(r), record);
}

char** make_text_list(const text_list& list) {
  auto** out = static_cast<char**>(get_memory(list.size() + 1, sizeof(char*)));
  for (std::size_t i = 0; i < list.size(); ++i) {
    out[i] = static_cast<char*>(get_memory(1, list[i].size() + 1));
    std::memcpy(out[i], list[i].data(), list[i].size());
  }
  return out;
}

void replace_text_list(case_pointer<char*>& slot, const text_list& list) {
  char** old = slot;
  free_string_list(&old);
  slot = make_text_list(list);
}

bool slot_in_use(int slot) { return slot < optlist->num_options; }

void install_installments(const parsed_case& pc) {
  for (int i = 0; i < MAX_OPTIONS; ++i) {
    free_installment_lists(i);
    const installment_image& inst = pc.installments[i];
    if (inst.payments.empty()) continue;
    const std::size_t n = inst.payments.size();
    auto* payments = static_cast<double*>(get_memory(n, sizeof(double)));
    std::memcpy(payments, inst.payments.data(), n * sizeof(double));
    ibs70list->installment_payments[i] = payments;
    auto** dates = static_cast<char**>(get_memory(n + 1, sizeof(char*)));
    for (std::size_t k = 0; k < n; ++k) {
      dates[k] = static_cast<char*>(get_memory(1, DATE_SIZE));
      std::memcpy(dates[k], inst.dates[k].data(), DATE_SIZE);
    }
    ibs70list->installment_dates[i] = dates;
  }
}

// Files before 6.2D chose a reduction rule per option; newer ones keep a
// property type per amount.
void upgrade_reduction_rules(int defaults) {
  set_new62list_defaults();
  if (leadin->cost_basis > 1 && leadin->principal > 0) leadin->cost_basis /= leadin->principal;
  bool some = false, all = true;
  for (int i = 0; i < optlist->num_options; ++i) {
    if (optlist->old_reduction[i]) {
      optlist->old_reduction[i] = 0;
      some = true;
    } else {
      all = false;
    }
  }
  std::int16_t* type = new62list->property_type;
  const std::int16_t* word = new60list->amount_word;
  if (new60list->compare_amounts) {
    int entered = new60list->num_amounts;
    for (int i = 0; i < entered; ++i) type[i] = word[i] ? 1 : 0;
    for (int i = entered > 1 ? entered : 1; i < MAX_OPTIONS && entered > 0; ++i) type[i] = type[entered - 1];
    if (some && !defaults)
      report_message(
          "Unable to convert reduction rules option for comparison of different principal amounts in saved case. "
          "Please review comparison option and property type in Principal Value - Cost Basis window.",
          MSG_WARNING);
    return;
  }
  if (bldlist->complex_bldup) {
    type[0] = word[0] ? 1 : 0;
    if (some && !defaults)
      report_message(
          "Unable to convert reduction rules option for buildup gift in saved case. Please review property type in "
          "Principal Value - Cost Basis window.",
          MSG_WARNING);
  } else {
    type[0] = some ? 2 : (word[0] ? 1 : 0);
    if (some && !all && !defaults)
      report_message(
          "Converted your saved case to short term gain property based on saved reduction rules option for at "
          "least one but not all of the saved gift options. Please review property type in Principal Value - Cost "
          "Basis window.",
          MSG_WARNING);
  }
  for (int i = 1; i < MAX_OPTIONS; ++i) type[i] = type[0];
}

// Older files numbered the narratives of the configuration's list from
// other starting points; a narrative split in two in 6.2D gets its second
// half when the case asked for it.
void renumber_narratives(int v) {
  std::int16_t* format = totlist->text_format;
  if (v <= 440)
    for (int i = 0; i < totlist->num_text; ++i)
      if (format[i] > 0) ++format[i];
  if (v <= 500)
    for (int i = 0; i < totlist->num_text; ++i)
      if (format[i] > 0) ++format[i];
  if (v > 620) return;
  std::int16_t* answers = new45list->answers;
  for (int i = 0; i < totlist->num_text; ++i) {
    if (format[i] == 3 && answers[43]) {
      // text_format holds 20 entries; a case that already selects 20 gets no
      // room for the second half, and the user is told rather than the list
      // overrun.
      if (totlist->num_text >= static_cast<int>(std::size(totlist->text_format))) {
        report_message("The case selects 20 narratives, the most it can hold, so narrative 4 that completes "
                       "narrative 3 was not added. Review the narratives selected.",
                       MSG_WARNING);
        continue;
      }
      for (int k = totlist->num_text; k > i + 1; --k) format[k] = format[k - 1];
      format[i + 1] = 4;
      ++totlist->num_text;
      ++i;
    } else if (format[i] > 3) {
      ++format[i];
    }
  }
  answers[43] = 1;
}

const char* organization_state() {
  if (org_info.empty()) return "";
  std::size_t org = static_cast<std::size_t>(totlist->head_save);
  if (org >= org_info.size()) org = org_info.size() - 1;
  return org_info[org].state;
}

// Narratives of files up to 4.4D lived in totlist.
void convert_old_narratives(const parsed_case& pc) {
  std::int16_t* answers = new45list->answers;
  const char* state = organization_state();
  for (int i = 0; i < NUM_NARRATIVES; ++i) {
    answers[100 + i] = 0;
    if (i < NUM_OLD_TEXTS) {
      set_text_keeping_tail(narrlist->text_state[i], std::string_view(state, strnlen(state, sizeof org_info[0].state)));
      set_text_keeping_tail(narrlist->text_string[i], field_view(totlist->old_text_string[i]));
      answers[i] = totlist->old_text_flag[i];
      replace_text_list(narrlist->text_add[i], pc.old_text_add[static_cast<std::size_t>(i)]);
    } else {
      set_text_keeping_tail(narrlist->text_string[i], "");
      answers[i] = i >= 25 && i <= 74 ? 1 : 0;
      replace_text_list(narrlist->text_add[i], {});
    }
  }
}

void commit_case(const parsed_case& pc, int defaults) {
  const int v = pc.version;
  alloc_case_lists();
  take_image(pc, R_TOTLIST, totlist);
  take_image(pc, R_PAYLIST, paylist);
  take_image(pc, R_AGELIST, agelist);
  take_image(pc, R_OPTLIST, optlist);
  if (!pc.images[R_LEADIN].empty()) {
    take_image(pc, R_LEADIN, leadin);
    call(case_hooks().refresh_lead_type_status);
    call(case_hooks().set_lead_trust_captions);
    relink_lead_plans();
    call(case_hooks().sync_lead_investment_table);
  }
  take_image(pc, R_BLDLIST, bldlist);
  if (v >= 330)
    take_image(pc, R_NEWLIST, newlist);
  else
    set_newlist_defaults();
  if (!pc.images[R_FLEXLIST].empty()) take_image(pc, R_FLEXLIST, flexlist);
  if (v >= 440)
    take_image(pc, R_NEW44, new44list);
  else
    set_new44list_defaults();
  if (v >= 530)
    take_image(pc, R_NEW53, new53list);
  else
    set_new53list_defaults(1);
  if (v >= 600)
    take_image(pc, R_NEW60, new60list);
  else
    set_new60list_defaults();
  if (v >= 620)
    take_image(pc, R_NEW62, new62list);
  else
    upgrade_reduction_rules(defaults);
  if (v >= 630)
    take_image(pc, R_NEW63, new63list);
  else
    set_new63list_defaults();
  if (v >= 640) {
    take_image(pc, R_NEW64, new64list);
  } else {
    if (totlist->payout_pool == 9) totlist->payout_pool = 3;
    set_new64list_defaults();
  }
  if (v >= 660)
    take_image(pc, R_NEW66, new66list);
  else
    set_new66list_defaults();
  if (v >= 670) {
    take_image(pc, R_NEW67, new67list);
  } else {
    // The net investment income tax did not exist for these cases.
    set_new67list_defaults();
    new67list->donor_niit = 0;
    new67list->ben_niit = 0;
    for (auto& flag : new67list->year_niit) flag = 0;
  }
  if (v >= 700) {
    take_image(pc, R_NEW70, new70list);
    install_installments(pc);
  } else {
    set_new70list_defaults();
    for (int i = 0; i < MAX_OPTIONS; ++i)
      new62list->commuted_term_type[i] = slot_in_use(i) && optlist->optchar[i] == 'c' ? 1 : 0;
  }
  if (v >= 750)
    take_image(pc, R_NEW75, new75list);
  else
    set_new75list_defaults();
  if (v >= 420) {
    take_image(pc, R_ICONS, vlm42_icons);
  } else if (case_hooks().reset_case_icons) {
    case_hooks().reset_case_icons();
  } else {
    reset_case_icon_files();
  }
  if (v >= 500) {
    take_image(pc, R_NEW45, new45list);
    for (int i = 0; i < NUM_NARRATIVES; ++i) {
      auto at = static_cast<std::size_t>(i);
      set_text_keeping_tail(narrlist->text_string[i], pc.text_string[at]);
      set_text_keeping_tail(narrlist->text_state[i], pc.text_state[at]);
      replace_text_list(narrlist->text_add[i], pc.text_add[at]);
    }
  } else {
    convert_old_narratives(pc);
  }
  renumber_narratives(v);
  if (v <= 660) fix_narrative_answers();
}

// ---- the steps after a read ----

void saved_case_steps() {
  load_current_gar_file();
  double exemption = default_gst_exemption();
  if (newlist->gst_flag == 0) newlist->gst_exemption = exemption;
  if (totlist->lead_first == 0 && leadin->pay_gst == 0) {
    leadin->askgst = exemption;
    for (double& most : leadin->gst_exmax) most = exemption;
  }
}

// Old top rates of the income tax brackets and the rates that replaced them.
double current_top_rate(double rate, bool& changed) {
  static const double old_rates[] = {0.396, 0.33, 0.28, 0.25, 0.15};
  static const double new_rates[] = {0.37, 0.32, 0.24, 0.22, 0.12};
  for (std::size_t i = 0; i < std::size(old_rates); ++i)
    if (std::fabs(rate - old_rates[i]) < 0.0001) {
      changed = true;
      return new_rates[i];
    }
  return rate;
}

bool date_before(int y1, int m1, int d1, int y2, int m2, int d2) {
  if (y1 != y2) return y1 < y2;
  if (m1 != m2) return m1 < m2;
  return d1 < d2;
}

void defaults_steps() {
  case_rate_fields* fields = config_hooks().case_fields ? config_hooks().case_fields() : nullptr;
  if (fields) set_rate_month_from_today(fields, 1);
  // The annual exclusion saved as a multiple of an old exclusion becomes the
  // same multiple of today's.
  for (double k = 10000; k <= 16000; k += 1000) {
    double ratio = bldlist->gift_exclusion / k;
    double whole = std::floor(ratio);
    if (ratio - whole < 0.001) {
      bldlist->gift_exclusion = whole * tax_params.annual_gift_exclusion;
      break;
    }
  }
  double exemption = default_gst_exemption();
  if (exemption > newlist->gst_exemption) newlist->gst_exemption = exemption;
  if (totlist->lead_first == 0 && exemption > leadin->askgst) {
    leadin->askgst = exemption;
    for (double& most : leadin->gst_exmax) most = exemption;
  }
  call(totlist->prog_num == PROGRAM_LEAD_TRUST ? case_hooks().refresh_lead_pv_status
                                               : case_hooks().refresh_projection_pv_status);
  bool changed = false;
  totlist->donor_bracket = current_top_rate(totlist->donor_bracket, changed);
  if (bldlist->complex_ben_tb == 0) {
    totlist->ben_bracket = current_top_rate(totlist->ben_bracket, changed);
    for (double& rate : bldlist->ben_bracket) rate = totlist->ben_bracket;
  }
  if (changed && case_hooks().refresh_tax_rates_status) case_hooks().refresh_tax_rates_status(0);
  set_gift_date_today(totlist, agelist, agelist->fixdate == 0 ? 1 : 0);
  if (agelist->fixdate) {
    if (date_before(totlist->termyear, totlist->termmonth, totlist->termday, totlist->giftyear, totlist->giftmonth,
                    totlist->giftday)) {
      agelist->fixdate = 0;
      agelist->hold_fix = 0;
    } else if (case_hooks().fixed_term_years) {
      double length = case_hooks().fixed_term_years();
      if (length != agelist->term_length || agelist->new_ages) agelist->new_ages = 1;
      agelist->term_length = length;
      call(case_hooks().refresh_lives_status);
    }
  }
  if (agelist->num_lives > 0 && agelist->isbirth && case_hooks().recompute_life_ages)
    case_hooks().recompute_life_ages(0);
  build_charts_inp_path();
}

// Saved starting ages of deferred annuities go back into the engine's
// working records, which are not part of the file.
void restore_starting_ages() {
  if (!case_hooks().store_option_work_age) return;
  int lives = agelist->num_lives < 2 ? agelist->num_lives : 2;
  int years = bldlist->endyr - bldlist->yr;
  if (years > MAX_YEARS - 1) years = MAX_YEARS - 1;
  for (int l = 0; l < lives; ++l)
    for (int slot = 0; slot < optlist->num_options; ++slot) {
      if (!letter_in(optlist->optchar[slot], fixed_start_annuity_letters)) continue;
      case_hooks().store_option_work_age(slot, -1, l, optlist->ages_deferred[slot][l]);
      if (!bldlist->complex_bldup || slot >= MAX_PLANS) continue;
      for (int y = 0; y <= years; ++y) {
        int k = bldlist->princ_pos[y];
        if (bldlist->principal[y] == 0 || k < 0 || k >= MAX_YEARS) continue;
        case_hooks().store_option_work_age(slot, k, l, bldlist->ages_deferred[slot][k][l]);
      }
    }
}

// Entry of the IRS rate table for a month (2-digit years in the 1900s).
bool month_has_irs_rate(const char* date) {
  std::int16_t y = 0, m = 0, d = 0;
  if (!parse_date(&y, &m, &d, date, 0, 0, 1900)) return true;
  int entry = (y - 1980) * 12 + m - 110;
  return entry < irs_rate_count();
}

// An installment sale saved without a readable first installment date (a
// damaged file: the date field refuses such dates) would stop its pages. The
// first of its saved payment dates takes the place, else the default date and
// the dates after it; the user is told which option.
void mend_first_installment_dates() {
  for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) {
    if (optlist->optchar[i] != 'b' || new70list->num_installments[i] < 2) continue;
    char* first = new70list->first_installment_date[i];
    char text[sizeof new70list->first_installment_date[0] + 1] = {};
    std::memcpy(text, first, sizeof new70list->first_installment_date[0]);
    std::int16_t y = 0, m = 0, d = 0;
    if (parse_date(&y, &m, &d, text, 0, 0, 2000)) continue;
    char* const* dates = ibs70list->installment_dates[i];
    char saved[DATE_SIZE + 1] = {};
    if (dates != nullptr && dates[0] != nullptr) std::memcpy(saved, dates[0], DATE_SIZE);
    if (parse_date(&y, &m, &d, saved, 0, 0, 2000))
      set_text_keeping_tail(new70list->first_installment_date[i], saved);
    else if (case_hooks().default_first_installment_date)
      case_hooks().default_first_installment_date(i);
    else
      continue;
    std::memcpy(text, first, sizeof new70list->first_installment_date[0]);
    char note[300];
    std::snprintf(note, sizeof note,
                  "Installment bargain sale (option %d) was saved without the date of its first installment; it "
                  "is now %s. Review the installment dates of option %d.",
                  i + 1, text, i + 1);
    report_message(note, MSG_WARNING);
  }
}

void post_load(const std::string& path, int defaults) {
  static const char empty_text[] = "";
  for (int i = 0; i < optlist->num_options; ++i) {
    optlist->ret_adjust_table[i] = nullptr;
    optlist->short_name1[i] = empty_text;
    optlist->short_name2[i] = empty_text;
    optlist->code[i] = empty_text;
    optlist->long_name[i] = empty_text;
    optlist->rate_kind[i] = empty_text;
    optlist->freq_name[i] = empty_text;
  }
  call(case_hooks().forget_marked_changes);
  set_case_page_table();
  call(case_hooks().rebuild_page_lists);
  if (!defaults)
    saved_case_steps();
  else
    defaults_steps();

  int orgs = config_header->num_orgs;
  if (totlist->head_save > orgs - 1) totlist->head_save = static_cast<std::int16_t>(orgs > 0 ? orgs - 1 : 0);
  if (totlist->num_disc > config_header->num_disclaimers) totlist->num_disc = config_header->num_disclaimers;
  if (defaults) {
    const char* state = organization_state();
    for (auto& text : narrlist->text_state) set_text_keeping_tail(text, std::string_view(state, strnlen(state, 4)));
  }
  call(case_hooks().sync_projection_investment_table);
  if (case_hooks().normalize_gift_options) case_hooks().normalize_gift_options(0, 1, 0);
  call(case_hooks().mend_saved_start_ages);
  if (defaults) {
    totlist->new_year = 1;
    restore_starting_ages();
    if (case_hooks().reset_changed_values) case_hooks().reset_changed_values(0);
    if (bldlist->yr != totlist->giftyear && case_hooks().update_projection_years)
      case_hooks().update_projection_years(0);
    update_gift_date_line();
    if (case_hooks().force_reset_changed_values) case_hooks().force_reset_changed_values(0);
  }
  // No rate note while a folder of cases is converted.
  if (case_hooks().check_saved_annuity_rates)
    case_hooks().check_saved_annuity_rates(defaults,
                                           config_header->suppress_rate_warning || conversion_batch_mode != 0 ? 0 : 1);
  call(config_hooks().select_irs_mortality_table);
  if (!defaults) check_saved_rate_month();
  note_saved_rate_choices(defaults);

  if (!defaults)
    set_text_keeping_tail(vlm42_icons->case_path, path);
  else
    build_charts_inp_path();
  call(case_hooks().convert_page_lists_diagram_style);

  totlist->part_gift = 1;
  for (int i = 0; i < optlist->num_options; ++i) {
    if (optlist->optchar[i] != 'o' || optlist->part_gift[i] >= 1) continue;
    char portion[40];
    format_percent(portion, 100 * optlist->part_gift[i], 2);
    char note[400];
    std::snprintf(note, sizeof note,
                  "Outright gift (option %d) saved with %s portion of property to be donated will now be 100%%. If "
                  "you wish to show a planned gift next to a smaller outright gift, use the compare different "
                  "principal amounts option under Principal Value - Cost Basis.",
                  i + 1, portion);
    report_message(note, MSG_NOTE);
    optlist->part_gift[i] = 1;
  }
  mend_first_installment_dates();

  if (!defaults) {
    char gift[sizeof agelist->gift_date + 1] = {};
    std::memcpy(gift, agelist->gift_date, sizeof agelist->gift_date);
    char lead[sizeof totlist->lead_date + 1] = {};
    std::memcpy(lead, totlist->lead_date, sizeof totlist->lead_date);
    std::int16_t y, m, d;
    // The lead date is the lead trust program's own: in the other programs
    // it is a default the user never saw, and its month says nothing.
    const bool lead_in_use = totlist->prog_num == PROGRAM_LEAD_TRUST;
    if (parse_date(&y, &m, &d, gift, 0, 0, 1900) &&
        (!month_has_irs_rate(gift) || (lead_in_use && !month_has_irs_rate(lead))))
      report_message(
          "VLM is missing the IRS discount rate for the month of your retrieved case, which could cause inaccurate "
          "calculations.  Update your IRS Discount Rate Table under the Customize menu through the latest month.",
          MSG_WARNING);
  }
  const calendar_date& required = table_2010cm_required_date;
  if (totlist->ask_mort_table != TABLE_2010CM && !date_before(totlist->giftyear, totlist->giftmonth, totlist->giftday,
                                                              required.year, required.month, required.day)) {
    if (!defaults) {
      static const char* const names[] = {"LN", "80CNSMT", "90CM", "2000CM"};
      int table = totlist->ask_mort_table;
      const char* name = table >= 0 && table < 4 ? names[table] : "IRS";
      char text[300];
      std::snprintf(text, sizeof text,
                    "The %s mortality table selected in the case is no longer allowed for the %d/%d/%d gift date. "
                    "The 2010CM mortality table will be used instead.",
                    name, totlist->giftmonth, totlist->giftday, totlist->giftyear);
      report_message(text, MSG_WARNING);
    }
    totlist->ask_mort_table = TABLE_2010CM;
  }
  snapshot_case_inputs();
  call(case_hooks().set_main_caption);
}

// ---- writing ----

bool write_record_block(block_output& file, int r, const void* record) {
  const record_layout& layout = layout_of(r);
  std::vector<std::uint8_t> image = record_to_image(layout, record);
  return write_block(file, std::string(layout.name) + " input data", image.data(), static_cast<long>(image.size()),
                     true);
}

bool write_installments(block_output& file) {
  for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) {
    int n = new70list->num_installments[i];
    if (optlist->optchar[i] != 'b' || n <= 1) continue;
    // An installment sale whose arrays are missing is written with zero
    // payments and empty dates, so the file still reads.
    const double* payments = ibs70list->installment_payments[i];
    char** dates = ibs70list->installment_dates[i];
    std::vector<std::uint8_t> block(static_cast<std::size_t>(n) * 8, 0);
    for (int k = 0; k < n && payments; ++k) put_f64(block.data() + 8 * k, payments[k]);
    if (!write_block(file, "ibs70list installment payments", block.data(), static_cast<long>(block.size()), true))
      return false;
    bool dates_end = dates == nullptr;
    for (int k = 0; k < n; ++k) {
      std::uint8_t date[DATE_SIZE] = {};
      if (!dates_end && dates[k] == nullptr) dates_end = true;
      if (!dates_end) std::memcpy(date, dates[k], DATE_SIZE);
      if (!write_block(file, "ibs70list installment dates", date, DATE_SIZE, true)) return false;
    }
  }
  return true;
}

text_list list_of(char** list) {
  text_list out;
  for (char** item = list; item && *item; ++item) out.emplace_back(*item);
  return out;
}

}  // namespace

int case_version_number(const char* tag, std::size_t size) {
  std::size_t length = strnlen(tag, size);
  if (length == size) return -1;
  for (const auto& version : case_versions)
    if (std::strcmp(tag, version.tag) == 0) return version.number;
  return -1;
}

void relink_lead_plans() {
  for (auto& plan : leadin->plan_desc) plan = nullptr;
  int plans = leadin->num_options < MAX_PLANS ? leadin->num_options : MAX_PLANS;
  for (int i = 0; i < plans; ++i)
    if (case_hooks().lead_plan_descriptor_of)
      leadin->plan_desc[i] = case_hooks().lead_plan_descriptor_of(static_cast<char>(leadin->char_opt[i]));
}

void fix_narrative_answers() {
  std::int16_t* answers = new45list->answers;
  bool selected = false;
  for (int i = 0; i < totlist->num_text && i < 20; ++i) {
    auto entry = static_cast<std::size_t>(totlist->text_format[i]);
    if (entry < narr_entry.size() && std::strncmp(narr_entry[entry].abbreviation, "AL", 3) == 0) selected = true;
  }
  if (selected && answers[30] && agelist->num_lives >= 2 && answers[101] == 1 && (answers[33] == 0 || answers[36] == 0))
    answers[49] = 0;
}

std::int16_t read_input_image(std::span<const std::uint8_t> bytes, const std::string& path, int quiet, int defaults) {
  parsed_case pc;
  std::string error;
  parse_status status = parse_case(bytes, path, pc, error);
  if (status == parse_status::no_tag) {
    if (!quiet)
      report_message(platform::path_text(path) + " file does not contain valid .inp version information for VLM.",
                     MSG_ERROR | MSG_FILE);
    return -1;
  }
  if (status == parse_status::unknown_tag) {
    if (!quiet) {
      // The tag of a foreign file may hold any bytes: only printable ones
      // are quoted.
      std::string tag;
      for (std::size_t i = 0; i < case_file_tag_size && bytes[i] != 0; ++i)
        if (bytes[i] >= 0x20 && bytes[i] < 0x7F) tag += static_cast<char>(bytes[i]);
      report_message(platform::path_text(path) + " file contains incompatible .inp version: " + tag +
                         ". You may need to update to the latest version of VLM.",
                     MSG_ERROR | MSG_FILE);
    }
    return -1;
  }
  if (status == parse_status::damaged) {
    // A damaged file is reported even when read quietly: it exists, and the
    // case in memory stays as it was.
    report_message(error + " The file is damaged or incomplete and was not read.", MSG_ERROR | MSG_FILE);
    return -1;
  }
  commit_case(pc, defaults);
  post_load(path, defaults);
  return totlist->prog_num;
}

std::int16_t read_input_file(const std::string& folder, const std::string& name, int quiet, int defaults) {
  std::string path = join_path(folder, name);
  std::vector<std::uint8_t> bytes;
  std::string error;
  open_status status = open_status::opened;
  // A case file is about 80 KB; the limit only keeps a stray huge file out.
  if (!load_file_bytes(path, bytes, error, case_file_size_limit, &status)) {
    // A name that is there but is no case file is said so, even quietly.
    if (status == open_status::too_large || status == open_status::not_a_file)
      report_message(error, MSG_ERROR | MSG_FILE);
    else if (!quiet)
      report_message("can't open " + platform::path_text(path) + " to retrieve input file!", MSG_ERROR | MSG_FILE);
    return -1;
  }
  std::int16_t program = read_input_image(bytes, path, quiet, defaults);
  if (program >= 0 && defaults == 0) case_file_stamp = stamp_of(path);
  return program;
}

bool write_case_blocks(block_output& file) {
  std::uint8_t tag[case_file_tag_size] = {};
  std::memcpy(tag, case_file_version, std::strlen(case_file_version));
  if (!file.put(tag, sizeof tag)) {
    report_write_error(file.what(), file.path(), file.error);
    return false;
  }
  if (!write_record_block(file, R_TOTLIST, totlist) || !write_record_block(file, R_PAYLIST, paylist) ||
      !write_record_block(file, R_AGELIST, agelist) || !write_record_block(file, R_OPTLIST, optlist))
    return false;
  if (totlist->lead_first == 0 && !write_record_block(file, R_LEADIN, leadin)) return false;
  if (!write_record_block(file, R_BLDLIST, bldlist) || !write_record_block(file, R_NEWLIST, newlist)) return false;
  bool flexible = false;
  for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) flexible = flexible || optlist->optchar[i] == 'f';
  if (flexible && !write_record_block(file, R_FLEXLIST, flexlist)) return false;
  if (!write_record_block(file, R_NEW44, new44list) || !write_record_block(file, R_NEW53, new53list) ||
      !write_record_block(file, R_NEW60, new60list) || !write_record_block(file, R_NEW62, new62list) ||
      !write_record_block(file, R_NEW63, new63list) || !write_record_block(file, R_NEW64, new64list) ||
      !write_record_block(file, R_NEW66, new66list) || !write_record_block(file, R_NEW67, new67list) ||
      !write_record_block(file, R_NEW70, new70list) || !write_installments(file) ||
      !write_record_block(file, R_NEW75, new75list) || !write_record_block(file, R_ICONS, vlm42_icons) ||
      !write_record_block(file, R_NEW45, new45list))
    return false;
  for (const auto& text : narrlist->text_string)
    if (!write_text_line(file, field_view(text), true)) return false;
  for (const auto& text : narrlist->text_state)
    if (!write_text_line(file, field_view(text), true)) return false;
  for (const auto& list : narrlist->text_add)
    if (!write_text_list(file, list_of(list), true)) return false;
  return true;
}

void set_case_write_fault(long long bytes) { write_fault = bytes; }

int save_input_file(const std::string& folder, const std::string& name, int keep_path) {
  std::string path = join_path(folder, name);
  if (!may_replace_case_file(path)) return 0;
  bool reported = false;
  int error = 0;
  save_result result = save_file_safely(
      path,
      [&](block_output& file) {
        bool ok = write_case_blocks(file);
        reported = !ok;
        return ok;
      },
      write_fault, "input file data", &error);
  if (result == save_result::cannot_open) {
    if (error == 0 || error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR) {
      std::vector<std::string> lines{"Can't open " + platform::path_text(path) + " to save input file!"};
      if (error != 0) lines.push_back("  " + save_error_text(path, error) + ".");
      report_message_list(lines, MSG_ERROR | MSG_FILE);
    } else
      report_write_error("input file data", path, error);
    return 0;
  }
  if (result == save_result::write_failed) {
    if (!reported) report_write_error("input file data", path, error);
    return 0;
  }
  snapshot_case_inputs();
  if (!keep_path) {
    case_file_stamp = stamp_of(path);
    set_text_keeping_tail(vlm42_icons->case_path, path);
    call(case_hooks().set_main_caption);
  }
  return 1;
}

bool case_file_image(std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (!case_lists_exist()) return false;
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* memory = ::open_memstream(&data, &size);
  if (memory == nullptr) return false;
  bool written = false;
  {
    block_output out(memory, "memory");
    written = write_case_blocks(out);
  }
  const bool closed = std::fclose(memory) == 0;
  if (written && closed && data != nullptr) bytes.assign(data, data + size);
  std::free(data);
  return written && closed;
}

int save_rescue_case(const std::string& path) {
  if (!case_lists_exist()) return 0;
  return save_file_safely(path, write_case_blocks) == save_result::saved ? 1 : 0;
}
