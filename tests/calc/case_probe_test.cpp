// The case probe's assignments reach the element they name: an array of
// texts is indexed by its own texts, and an index past a field's end is an
// error rather than a write into a neighbour.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "case/case_file.h"
#include "case/case_records.h"
#include "engine_inputs.h"
#include "support/fake_backend.h"

namespace {

namespace fs = std::filesystem;

struct probe_run {
  int status;
  std::string output;
};

probe_run run_probe(const std::string& arguments) {
  probe_run run{-1, ""};
  if (std::FILE* p = ::popen(("VLMLIB= '" + std::string(VLM_PROBE_EXE) + "' " + arguments + " 2>&1").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) run.output += buffer;
    run.status = ::pclose(p);
  }
  return run;
}

fs::path write_case(const std::string& name, const std::string& text) {
  const fs::path path = fs::temp_directory_path() / ("vlm_case_probe_" + std::to_string(::getpid()) + "_" + name);
  std::ofstream(path) << text;
  return path;
}

TEST(CaseProbe, EachIndexedTextLandsInItsOwnElement) {
  FakeBackend fake;
  const fs::path text = write_case("texts.txt", "narrlist.text_string[3]=Ann Donor\n"
                                                "narrlist.text_state[1]=NY\n"
                                                "optlist.defer_date[1]=6/30/2034\n");
  const fs::path saved = fs::path(text).replace_extension(".inp");
  const probe_run run = run_probe("--save '" + saved.string() + "' '" + text.string() + "'");
  ASSERT_TRUE(fs::exists(saved)) << run.output;
  reset_engine_inputs();
  clear_option_inputs();
  ASSERT_GE(read_input_file(saved.parent_path().string(), saved.filename().string(), 1, 0), 0);
  EXPECT_STREQ(narrlist->text_string[3], "Ann Donor");
  EXPECT_STREQ(narrlist->text_string[0], "");  // 12-byte steps put text 3 here
  EXPECT_STREQ(narrlist->text_state[1], "NY");
  EXPECT_STRNE(narrlist->text_state[3], "NY");  // and state 1 here
  EXPECT_STREQ(optlist->defer_date[1], "6/30/2034");
  fs::remove(text);
  fs::remove(saved);
}

TEST(CaseProbe, AnIndexPastTheFieldsEndIsRefused) {
  const char* const lines[] = {
      "narrlist.text_string[100]=Ann Donor",  // 100 texts of 80 bytes
      "narrlist.text_state[100]=NY",          // 100 texts of 4 bytes
      "optlist.defer_date[9]=6/30/2034",      // one text per option
      "optlist.optchar[9]=g",                 // one letter per option
      "agelist.gift_date[1]=2/14/2024",       // a single text
      "agelist.ages[10]=70",
  };
  for (const char* line : lines) {
    const fs::path text = write_case("past_end.txt", std::string("optlist.num_options=1\n") + line + "\n");
    const probe_run run = run_probe("'" + text.string() + "'");
    EXPECT_NE(run.status, 0) << line;
    EXPECT_NE(run.output.find(":2: index out of range"), std::string::npos) << line << "\n" << run.output;
    fs::remove(text);
  }
}

}  // namespace
