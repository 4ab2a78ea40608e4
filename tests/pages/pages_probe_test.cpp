// The pages probe writes what Save Chart File writes: a lead trust case's
// plans carry the captions the program gives them after loading the case, a
// name ending in .pdf is refused rather than filled with a text chart, and
// --help says what it writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/run_command.h"

namespace {
namespace fs = std::filesystem;
using test_support::read_text;
using test_support::run;

class PagesProbe : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    dir = ::testing::TempDir() + "pages_probe_" + std::to_string(::getpid()) + "_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The probe's exit status on the case, its output in `out`.
  int chart(const std::string& file, const std::string& case_name, std::string& out) {
    const std::string log = dir + "probe.log";
    const int status = std::system((std::string(VLM_PAGES_PROBE) + " --chart '" + dir + file + "' '" + VLM_PAGE_CASES +
                                    "/" + case_name + ".txt' > '" + log + "' 2>&1")
                                       .c_str());
    out = read_text(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(PagesProbe, LeadTrustPlansCarryTheCaptionsOfTheTrustType) {
  std::string out;
  ASSERT_EQ(chart("lead.txt", "diagram_lead_0", out), 0) << out;
  const std::string text = read_text(dir + "lead.txt");
  // The column heads of the two plans: "Non-Grantor" over "Lead Annuity".
  EXPECT_NE(text.find("Non-Grantor"), std::string::npos) << text;
}

TEST_F(PagesProbe, RefusesToWriteAChartFileNamedPdfAndSaysWhatItWrites) {
  std::string out;
  for (const char* name : {"deck.pdf", "deck.PDF"}) {
    EXPECT_EQ(chart(name, "diagram_lead_0", out), 2) << out;
    EXPECT_NE(out.find("not a PDF"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir + name));
  }
  const std::string help = run(std::string(VLM_PAGES_PROBE) + " --help 2>&1");
  for (const char* kind : {".rtf", ".doc", ".wpd", ".xls", ".pdf", "lead trust captions", "real fonts"})
    EXPECT_NE(help.find(kind), std::string::npos) << kind;
}
}  // namespace
