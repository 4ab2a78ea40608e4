#pragma once
// What the lead trust page tests share: a case of one to three plans written
// for the lead probe, the probe's run and the figures it prints, and readers
// of the amounts on plain-text pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "config/config.h"

// The whole file, empty when it cannot be read.
inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct plan_input {
  char letter;
  double rate = 0.05;
  int schedule = 0;  // 0 level, 1 step, 2 balloon
};

struct lead_case {
  const char* name;
  int type = 0;  // non-grantor, testamentary, grantor, super grantor
  int years = 20;
  double pv_rate = 0.05;
  std::vector<plan_input> plans;
  std::string extra;
};

// The case as the probe reads it, with the pages `pages` selected.
inline std::string case_text(const lead_case& c, const std::vector<int>& pages = {34, 35, 36, 37, 38, 55}) {
  std::ostringstream s;
  s << "totlist.prog_num=3\ntotlist.irs_rate=0.05\ntotlist.lead_dorate=3\ntotlist.head_save=0\n"
       "leadin.yr=2024\nleadin.principal=250000\nleadin.cost_basis=0.5\nleadin.donor_estate=2000000\n"
       "leadin.principal_method=1\n";
  s << "leadin.years=" << c.years << "\nleadin.lead_type=" << c.type << "\nleadin.pv_rate=" << c.pv_rate
    << "\nleadin.num_options=" << c.plans.size() << "\n";
  int charitable = 0;
  for (std::size_t i = 0; i < c.plans.size(); ++i) {
    const plan_input& p = c.plans[i];
    charitable += p.letter == 'a' || p.letter == 'u' ? 1 : 0;
    s << "leadin.char_opt[" << i << "]=" << static_cast<int>(p.letter) << "\nleadin.annuity[" << i << "]=" << p.rate
      << "\nnew66list.schedule_type[" << i << "]=" << p.schedule << "\n";
    if (p.schedule == 1) {
      s << "new66list.first_payment[" << i << "]=0.04\n";
      for (int k = 0; k <= c.years; ++k) s << "new66list.step[" << i * 76 + k << "]=0.03\n";
    } else if (p.schedule == 2) {
      s << "new66list.regular_payment[" << i << "]=8000\nnew66list.balloon_payment[" << i
        << "]=60000\nnew66list.balloon_years[" << i << "]=2\n";
    }
    for (int k = 0; k <= c.years; ++k)
      s << "leadin.yield[" << i * 76 + k << "]=0.04\nleadin.appreciation[" << i * 76 + k
        << "]=" << (k < 10 ? 0.03 : 0.05) << "\n";
  }
  s << "leadin.num_survey=" << charitable << "\nleadin.askfirst=0.04\nleadin.asklast=0.06\n" << c.extra;
  s << "totlist.num_charts[3]=" << pages.size() << "\n";
  for (std::size_t j = 0; j < pages.size(); ++j) s << "totlist.chart_format[" << 60 + j << "]=" << pages[j] << "\n";
  return s.str();
}

struct probe_output {
  std::vector<std::map<std::string, double>> plans;
  std::vector<int> page_counts;
  double at(int plan, const std::string& name) const {
    const auto& m = plans[static_cast<std::size_t>(plan)];
    auto it = m.find(name);
    return it == m.end() ? 0 : it->second;
  }
};

// The probe's figures of each plan, as it prints them ("plan" starts a plan),
// and the page counts it prints after the chart.
inline probe_output parse_probe_log(const std::string& log) {
  probe_output p;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
    if (name == "plan")
      p.plans.emplace_back();
    else if (name.rfind("pages[", 0) == 0)
      p.page_counts.push_back(std::atoi(value.c_str()));
    else if (!p.plans.empty())
      p.plans.back()[name] = std::atof(value.c_str());
  }
  return p;
}

// A file name prefix of the running test's own: tests that run at the same
// time (ctest -j) write the same cases under different names.
inline std::string test_scratch(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = std::string(info->test_suite_name()) + "." + info->name();
  for (char& ch : test)
    if (ch == '/') ch = '_';
  return ::testing::TempDir() + test + "_" + name;
}

// A configuration folder of the running test's own holding the data files
// of `data_dir` and an organization called by a long short name
// ("Riverside Community"), in a presentation font of `font_size` (0 keeps
// the default); the configuration in use is set to it too.
inline std::string long_name_configuration(const std::string& name, const std::string& data_dir, int font_size = 0) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(test_scratch(name));
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(data_dir))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
  configuration_t config = builtin_configuration();
  if (config.charity_rec.empty()) config.charity_rec.resize(1);
  std::snprintf(config.charity_rec[0].short_name, sizeof config.charity_rec[0].short_name, "%s", "Riverside Community");
  if (font_size != 0) config.windows_config.base_font_size = static_cast<std::int16_t>(font_size);
  set_configuration(std::move(config));
  EXPECT_NE(write_configuration_file(folder.string()), 0);
  return folder.string();
}

// Writes the case's selected pages to `chart` (its ending names the device),
// saving the case just before and after them; the probe's figures.
inline probe_output run_probe(const lead_case& c, const std::string& chart,
                              const std::vector<int>& pages = {34, 35, 36, 37, 38, 55}) {
  const std::string base = test_scratch(std::string("lead_") + c.name);
  std::ofstream(base + ".case") << case_text(c, pages);
  std::remove(chart.c_str());
  const std::string command = std::string(VLM_LEAD_PROBE) + " --save-pages " + base + "_before.inp --save-after " +
                              base + "_after.inp --chart " + chart + " " + base + ".case > " + base + ".log 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << read_text(base + ".log");
  return parse_probe_log(read_text(base + ".log"));
}

// The whole-dollar amounts of a line.
inline std::vector<double> numbers_of(const std::string& line) {
  std::vector<double> out;
  static const std::regex amount(R"((\$?)(-?)([0-9]{1,3}(?:,[0-9]{3})*)(?![0-9%,.]))");
  for (auto it = std::sregex_iterator(line.begin(), line.end(), amount); it != std::sregex_iterator(); ++it) {
    std::string digits;
    for (char ch : (*it)[3].str())
      if (ch != ',') digits += ch;
    out.push_back(((*it)[2].length() > 0 ? -1 : 1) * std::atof(digits.c_str()));
  }
  return out;
}

// The lines of the pages under a title ("Summary of Benefits" ...).
inline std::vector<std::string> lines_under(const std::string& text, const std::string& title) {
  std::vector<std::string> out;
  std::istringstream in(text);
  bool in_page = false;
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(' ');
    if (first != std::string::npos && line.compare(first, std::string::npos, line.substr(first)) == 0 &&
        line.find("SAMPLE HEADING") != std::string::npos)
      continue;
    const std::string trimmed =
        first == std::string::npos ? "" : line.substr(first, line.find_last_not_of(' ') - first + 1);
    if (trimmed == "Benefits and Tax Consequences" || trimmed == "Summary of Benefits" ||
        trimmed == "Cash Flow Comparison" || trimmed == "Detailed Cash Flow Analysis" ||
        trimmed == "Payout Comparison Survey" || trimmed == "Taxation Schedule")
      in_page = trimmed == title;
    if (in_page) out.push_back(line);
  }
  return out;
}

inline int pages_titled(const std::string& text, const std::string& title) {
  int count = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(' ');
    if (first != std::string::npos && line.substr(first, line.find_last_not_of(' ') - first + 1) == title) ++count;
  }
  return count;
}

// The amounts of the first row whose label starts the line.
inline std::vector<double> row(const std::vector<std::string>& lines, const std::string& label) {
  for (const std::string& line : lines) {
    const auto first = line.find_first_not_of(' ');
    if (first != std::string::npos && line.compare(first, label.size(), label) == 0)
      return numbers_of(line.substr(first + label.size()));
  }
  ADD_FAILURE() << "no row " << label;
  return {};
}
