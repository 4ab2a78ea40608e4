#pragma once
// A case with every conditional block of the case file in use, files of
// older versions made from the case in memory, and the whole case as
// comparable bytes, for the case file and snapshot tests.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "case/case_snapshot.h"
#include "case/record_image.h"
#include "config/block_io.h"
#include "config/config.h"
#include "config/discount_rates.h"
#include "config/settings_files.h"
#include "config/tax_settings.h"
#include "shell/memory.h"
#include "support/fake_backend.h"

namespace case_file_test {

namespace fs = std::filesystem;

inline std::vector<std::uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}
inline void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <std::size_t N>
void put_text(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

inline void set_list(case_pointer<char*>& slot, const std::vector<std::string>& lines) {
  char** old = slot;
  free_string_list(&old);
  auto** list = static_cast<char**>(get_memory(static_cast<std::uint16_t>(lines.size() + 1), sizeof(char*)));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    list[i] = static_cast<char*>(get_memory(1, static_cast<std::uint16_t>(lines[i].size() + 1)));
    std::memcpy(list[i], lines[i].data(), lines[i].size());
  }
  slot = list;
}

inline std::vector<std::string> list_of(char** list) {
  std::vector<std::string> out;
  for (char** item = list; item && *item; ++item) out.emplace_back(*item);
  return out;
}

inline void set_installments(int slot, const std::vector<double>& payments) {
  double* old_payments = ibs70list->installment_payments[slot];
  free_and_null(&old_payments);
  char** old_dates = ibs70list->installment_dates[slot];
  free_string_list(&old_dates);
  new70list->num_installments[slot] = static_cast<std::int16_t>(payments.size());
  auto n = static_cast<std::uint16_t>(payments.size());
  auto* amounts = static_cast<double*>(get_memory(n, sizeof(double)));
  auto** dates = static_cast<char**>(get_memory(static_cast<std::uint16_t>(n + 1), sizeof(char*)));
  for (std::size_t k = 0; k < n; ++k) {
    amounts[k] = payments[k];
    dates[k] = static_cast<char*>(get_memory(1, 12));
    std::string date = "1/" + std::to_string(k + 1) + "/" + std::to_string(2027 + k);
    std::memcpy(dates[k], date.c_str(), date.size() < 11 ? date.size() : 11);
  }
  ibs70list->installment_payments[slot] = amounts;
  ibs70list->installment_dates[slot] = dates;
  // The first installment date is the first payment's, as the sale's screen
  // keeps it.
  std::snprintf(new70list->first_installment_date[slot], sizeof new70list->first_installment_date[slot], "%s",
                n > 0 ? dates[0] : "");
}

// Every record's image and every list and installment the records point
// to: two equal states are the same case.
inline std::vector<std::string> case_state() {
  std::vector<std::string> state;
  for (const case_record_entry& entry : case_record_entries()) {
    auto image = record_to_image(*entry.layout, entry.record);
    state.emplace_back(image.begin(), image.end());
  }
  for (auto& slot : narrlist->text_add) {
    std::string joined;
    for (const auto& line : list_of(slot)) joined += line + "\n";
    state.push_back((slot == nullptr ? "null:" : "list:") + joined);
  }
  for (int i = 0; i < MAX_OPTIONS; ++i) {
    const double* payments = ibs70list->installment_payments[i];
    std::string text;
    for (int k = 0; payments && k < new70list->num_installments[i]; ++k) text += std::to_string(payments[k]) + " ";
    state.push_back(text);
  }
  return state;
}

// A file of an older version made from the case in memory, laid out as that
// version laid it out.
inline std::vector<std::uint8_t> old_case_file(const char* tag, int v,
                                               const std::vector<std::vector<std::string>>& old_lists = {}) {
  std::vector<std::uint8_t> out(10, 0);
  std::memcpy(out.data(), tag, std::strlen(tag));
  const bool scramble = v >= 660;
  auto block = [&](const record_layout& layout, const void* record) {
    auto image = record_to_image(layout, record);
    if (scramble) scramble_bytes(image.data(), image.size(), SCRAMBLE_WRITE);
    out.insert(out.end(), image.begin(), image.end());
  };
  auto raw = [&](std::vector<std::uint8_t> bytes) {
    if (scramble) scramble_bytes(bytes.data(), bytes.size(), SCRAMBLE_WRITE);
    out.insert(out.end(), bytes.begin(), bytes.end());
  };
  auto line = [&](const std::string& text) { raw(std::vector<std::uint8_t>(text.begin(), text.end())), raw({'\n'}); };
  auto list = [&](const std::vector<std::string>& lines) {
    for (const auto& text : lines) line(text);
    line("+");
  };
  const int options = optlist->num_options < MAX_OPTIONS ? optlist->num_options : MAX_OPTIONS;
  bool flexible = false;
  for (int i = 0; i < options; ++i) flexible = flexible || optlist->optchar[i] == 'f';
  block(totlist_layout, totlist);
  block(paylist_layout, paylist);
  block(agelist_layout, agelist);
  block(optlist_layout, optlist);
  if (totlist->lead_first == 0) block(leadin_layout, leadin);
  block(bldlist_layout, bldlist);
  if (v >= 330) block(newlist_layout, newlist);
  if (v >= 430 && flexible) block(flexlist_layout, flexlist);
  if (v >= 440) block(new44list_layout, new44list);
  if (v >= 530) block(new53list_layout, new53list);
  if (v >= 600) block(new60list_layout, new60list);
  if (v >= 620) block(new62list_layout, new62list);
  if (v >= 630) block(new63list_layout, new63list);
  if (v >= 640) block(new64list_layout, new64list);
  if (v >= 660) block(new66list_layout, new66list);
  if (v >= 670) block(new67list_layout, new67list);
  if (v >= 700) {
    block(new70list_layout, new70list);
    for (int i = 0; i < options; ++i) {
      int n = new70list->num_installments[i];
      if (optlist->optchar[i] != 'b' || n <= 1) continue;
      std::vector<std::uint8_t> payments(static_cast<std::size_t>(n) * 8);
      for (int k = 0; k < n; ++k) put_f64(payments.data() + 8 * k, ibs70list->installment_payments[i][k]);
      raw(payments);
      for (int k = 0; k < n; ++k)
        raw(std::vector<std::uint8_t>(ibs70list->installment_dates[i][k], ibs70list->installment_dates[i][k] + 12));
    }
  }
  if (v >= 750) block(new75list_layout, new75list);
  if (v <= 440)
    for (int i = 0; i < 50; ++i)
      list(i < static_cast<int>(old_lists.size()) ? old_lists[static_cast<std::size_t>(i)]
                                                  : std::vector<std::string>{});
  if (v >= 420) block(vlm42_icons_layout, vlm42_icons);
  if (v >= 500) {
    block(new45list_layout, new45list);
    for (const auto& text : narrlist->text_string) line(std::string(text, strnlen(text, 80)));
    for (const auto& text : narrlist->text_state) line(std::string(text, strnlen(text, 4)));
    for (const auto& slot : narrlist->text_add) list(list_of(slot));
  }
  return out;
}

class CaseFileTest : public ::testing::Test {
 protected:
  FakeBackend fake;
  fs::path dir;
  std::vector<std::string> calls;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two runs of the same test (two checkouts) apart.
    dir = fs::temp_directory_path() /
          ("vlm_case_" + std::to_string(::getpid()) + "_" + std::string(info->test_suite_name()) + "_" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    case_hooks() = CaseHooks{};
    config_hooks() = ConfigHooks{};
    reset_tax_settings();
    reset_settings_defaults();
    tax_params.annual_gift_exclusion = 19000;
    set_configuration(builtin_configuration());
    put_text(org_info.at(0).state, "PA");
    // A fixed rate table: no rate file is looked for by the date of gift.
    std::strcpy(configured_gar_name(), "fixed.gar");
    // Rates through the pinned today, December 2026.
    while (irs_rate_count() < irs_months_needed(2026, 12)) append_irs_rate(0.05);
    case_hooks().set_main_caption = [this] { calls.push_back("caption"); };
    alloc_case_lists();
    clear_case_records();
    full_case();
    set_case_write_fault(-1);
  }
  void TearDown() override {
    set_case_write_fault(-1);
    free_case_snapshot();
    case_hooks() = CaseHooks{};
    config_hooks() = ConfigHooks{};
    fs::remove_all(dir);
  }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  // The records as a fresh process has them: the case lists outlive a test,
  // and what an earlier test computed into them (an option's factors worked
  // out without a discount rate are not numbers) would be written with this
  // test's case and read back otherwise. The lists they point to are kept for
  // full_case to replace.
  static void clear_case_records() {
    for (const case_record_entry& entry : case_record_entries()) {
      const std::vector<std::uint8_t> zeros(entry.layout->file_size, 0);
      record_from_image(*entry.layout, entry.record, zeros);
    }
  }

  // Nine options, a flexible annuity, an installment sale of three
  // payments, the lead trust in use and narratives with added lines.
  void full_case() {
    set_case_defaults(0);
    // The program is part of the saved case; an earlier test may leave it damaged.
    totlist->prog_num = 0;
    set_case_page_table();
    set_lead_trust_defaults();
    totlist->lead_first = 0;
    leadin->num_options = 2;
    leadin->char_opt[0] = 'a';
    leadin->char_opt[1] = 'u';
    leadin->pay_gst = 1;
    const char letters[] = "gfbcaduxo";
    optlist->num_options = 9;
    for (int i = 0; i < 9; ++i) {
      optlist->optchar[i] = optlist->anschar[i] = letters[i];
      optlist->interest[i] = 5 + i * 0.25;
      optlist->part_gift[i] = 1;
    }
    optlist->anschar[7] = 'A';
    for (auto& n : new70list->num_installments) n = 1;
    set_installments(2, {10000, 20000.5, 30000.25});
    flexlist->start_rate[1][5] = 0.071;
    newlist->gst_flag = 1;
    totlist->ask_mort_table = 4;
    totlist->principal = 1234567.89;
    put_text(totlist->name, "Mr. & Mrs. Donor");
    // Bytes after a text's terminator travel with the record.
    totlist->bypass[70] = 'z';
    totlist->num_text = 3;
    totlist->text_format[0] = 1;
    totlist->text_format[1] = 5;
    totlist->text_format[2] = 7;
    put_text(narrlist->text_string[0], "In memory of her mother \x96 a gift");
    put_text(narrlist->text_string[1], "+ begins with a plus sign");
    put_text(narrlist->text_string[2], std::string(79, 'x'));
    set_list(narrlist->text_add[0], {"first added line", "+ second, with a plus", ""});
    std::vector<std::string> long_list;
    for (int k = 0; k < 48; ++k) long_list.push_back("line " + std::to_string(k));
    set_list(narrlist->text_add[5], long_list);
    bldlist->endyr = static_cast<std::int16_t>(bldlist->yr + 9);
    put_text(vlm42_icons->case_path, path("case.inp"));
  }

  // The writer's image of the case in memory.
  std::vector<std::uint8_t> saved_image(const std::string& name = "image.inp") {
    EXPECT_EQ(save_input_file(dir.string(), name, 1), 1);
    return read_bytes(dir / name);
  }

  // Reads an image as a saved case (or as defaults); the program or -1.
  int read_image(const std::vector<std::uint8_t>& bytes, int defaults = 0, int quiet = 0,
                 const std::string& name = "case.inp") {
    write_bytes(dir / name, bytes);
    return read_input_file(dir.string(), name, quiet, defaults);
  }

  // Each message window's lines joined by blanks.
  std::vector<std::string> window_texts() const {
    std::vector<std::string> texts;
    for (const auto& window : fake.windows) {
      std::string text;
      for (const auto& line : window.lines) text += (text.empty() ? "" : " ") + line;
      // Wrapped lines may end or begin with blanks; one blank stands for a run.
      std::string single;
      for (char c : text)
        if (c != ' ' || single.empty() || single.back() != ' ') single += c;
      texts.push_back(single);
    }
    return texts;
  }
  bool shown(const std::string& part) const {
    for (const auto& text : window_texts())
      if (text.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace case_file_test
