#pragma once
// Saved cases in a scratch folder for the conversion tests: a new case of a
// program with the option letters given, saved as a case file; the
// conversion hooks connected, the log and the import file read back.
#include <sys/stat.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "calc/compute.h"
#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "case/case_snapshot.h"
#include "config/config.h"
#include "config/config_hooks.h"
#include "config/discount_rates.h"
#include "interchange/folder_conversion.h"
#include "interchange/web_case_xml.h"
#include "interchange_fixture.h"
#include "shell/hooks.h"

class ConversionTest : public InterchangeTest {
 protected:
  void SetUp() override {
    InterchangeTest::SetUp();
    case_hooks() = CaseHooks{};
    config_hooks() = ConfigHooks{};
    shell_hooks() = ShellHooks{};
    set_configuration(builtin_configuration());
    std::strcpy(configured_gar_name(), "fixed.gar");
    while (irs_rate_count() < irs_months_needed(2026, 12)) append_irs_rate(0.05);
    alloc_case_lists();
    install_conversion_hooks();
  }
  void TearDown() override {
    conversion_batch_mode = 0;
    conversion_log_sink = nullptr;
    conversion_counts = web_conversion_counts{};
    free_case_notes();
    shell_hooks() = ShellHooks{};
    compute_hooks().batch_converting = nullptr;
    free_case_snapshot();
    InterchangeTest::TearDown();
  }

  // A new case of the program (0 to 3) with one option per letter.
  static void new_case(std::int16_t program, const std::string& letters) {
    set_case_defaults(program);
    totlist->prog_num = program;
    if (program == 3) {
      leadin->num_options = static_cast<std::int16_t>(letters.size());
      for (std::size_t i = 0; i < letters.size(); ++i) leadin->char_opt[i] = letters[i];
      relink_lead_plans();
    } else {
      optlist->num_options = static_cast<std::int16_t>(letters.size());
      for (std::size_t i = 0; i < letters.size(); ++i) {
        optlist->optchar[i] = letters[i];
        new62list->property_type[i] = 1;
      }
    }
  }
  // Saves the case in memory as name under the scratch folder.
  void save(const std::string& name) const {
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    ASSERT_EQ(save_input_file("", path(name), 1), 1) << name;
  }
  // The lines of a text file.
  std::vector<std::string> lines_of(const std::string& name) const {
    std::vector<std::string> lines;
    std::string text = read(name), line;
    for (char c : text) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  }
  static int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // The values of every element of the name in the file, in order.
  std::vector<std::string> elements(const std::string& name, const std::string& element) const {
    std::vector<std::string> out;
    const std::string text = read(name);
    const std::regex pattern("<" + element + ">([^<]*)</" + element + ">");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
      out.push_back((*it)[1].str());
    return out;
  }
};
