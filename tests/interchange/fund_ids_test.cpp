/*
 * Writes small re.csv files into the test folder and checks what load_fund_ids makes of them: its
 * return value, the parallel lists fund_id_codes and fund_id_lines, and the message shown. Both
 * lists start with one old entry, so a load that left them alone can be told from one that
 * replaced them.
 */
#include "interchange/fund_ids.h"

#include <sys/stat.h>

#include "config/config.h"
#include "interchange_fixture.h"

namespace {
class FundIdTest : public InterchangeTest {
 protected:
  void SetUp() override {
    InterchangeTest::SetUp();
    config_path = folder.string() + "/";
    fund_id_codes = {"OLD"};
    fund_id_lines = {"old"};
  }
};
const char* const refusal =
    "The re.csv file is not a valid Fund ID file. The file must be a text file and its data must be comma and quote "
    "delimited. ";
}  // namespace

TEST_F(FundIdTest, QuotedAndBareFieldsAreRead) {
  // One line end of each kind, blanks around a quoted field, a quote inside a bare field, a tab as
  // the separator and a closing \x1a that must not end up in the description.
  write("re.csv", "\"ENDOW\",\"Endowment\"\r\nSCHOL,Scholarship Fund\n  \"A,1\" ,\tB\"x\nTAB\tTabbed\x1a\n");
  EXPECT_EQ(load_fund_ids(), 1);
  EXPECT_EQ(fund_id_codes, (std::vector<std::string>{"ENDOW", "SCHOL", "A,1", "TAB"}));
  ASSERT_EQ(fund_id_lines.size(), 4u);
  // A display line is 53 characters: 2 blanks, 21 columns for the code and its gap, then 30 for
  // the description.
  EXPECT_EQ(fund_id_lines[0], "  ENDOW                Endowment                     ");
  EXPECT_EQ(fund_id_lines[2], "  A,1                  B\"x                           ");
  EXPECT_EQ(fund_id_lines[3], "  TAB                  Tabbed                        ");
  EXPECT_EQ(shown(), "");

  // The first line with neither field ends the list; long fields are cut
  // in the display line only.
  write("re.csv", "\"" + std::string(25, 'C') + "\"," + std::string(40, 'd') + "\n,\nIGNORED,x\n");
  EXPECT_EQ(load_fund_ids(), 1);
  EXPECT_EQ(fund_id_codes, std::vector<std::string>{std::string(25, 'C')});
  EXPECT_EQ(fund_id_lines[0].size(), 53u);
}

TEST_F(FundIdTest, InvalidFilesAreRefusedWithTheLine) {
  struct Case {
    std::string text;
    std::vector<std::string> codes;
    std::string message;
  };
  const Case cases[] = {
      {"ENDOW,\n", {"OLD"}, "No Fund ID description found on line 1."},
      {"A,a\n,desc\n", {"A"}, "No Fund ID code found on line 2."},
      {"A,a\nB," + std::string(128, 'b') + "\n", {"A"}, "Line 2 is too long."},
      {std::string("\0\0\0", 3), {"OLD"}, ""},  // ends the list at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    fund_id_codes = {"OLD"};
    fake.windows.clear();
    write("re.csv", c.text);
    EXPECT_EQ(load_fund_ids(), c.message.empty() ? 1 : 0);
    EXPECT_EQ(fund_id_codes, c.codes);
    EXPECT_EQ(shown(), c.message.empty() ? "" : refusal + c.message + "\n");
  }
  // A line of exactly 130 characters with its line end is taken.
  write("re.csv", "B," + std::string(126, 'b') + "\r\n");
  EXPECT_EQ(load_fund_ids(), 1);
}

TEST_F(FundIdTest, OnlyARegularFileOfSaneSizeIsRead) {
  EXPECT_EQ(load_fund_ids(), 0);  // missing: no message, the Fund ID is typed
  EXPECT_EQ(shown(), "");
  std::filesystem::create_directory(folder / "re.csv");
  EXPECT_EQ(load_fund_ids(), 0);
  std::filesystem::remove(folder / "re.csv");
  ASSERT_EQ(::mkfifo(path("re.csv").c_str(), 0600), 0);
  EXPECT_EQ(load_fund_ids(), 0);  // never waited on
  std::filesystem::remove(folder / "re.csv");
  // One byte over the limit.
  write("re.csv", std::string(fund_id_file_limit + 1, '\n'));
  EXPECT_EQ(load_fund_ids(), 0);
  EXPECT_EQ(fund_id_codes, std::vector<std::string>{"OLD"});
  // The folder, the FIFO and the oversized file gave one window each; the missing file gave none.
  EXPECT_EQ(fake.windows.size(), 3u);
}
