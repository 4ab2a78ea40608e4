/*
 * Checks the CSV and XML writers first against exact expected bytes, then through real files. Most
 * tests pass a lambda of writer calls to capture, which points the global output_file at a memory
 * stream and returns what was written. Later ones hand a similar lambda to write_interchange_file
 * and inspect the saved file, its mode and the messages, partly with xmllint and Python. The
 * writers keep state between calls: csv_first_field has to be set before each row, and
 * xml_begin_document has to run before elements whose indentation is compared.
 */
#include "interchange/interchange_file.h"

#include <cmath>
#include <cstdlib>

#include "interchange_fixture.h"
#include "shell/output_device.h"

namespace {
// What the primitives write while `body` runs.
template <class Body>
std::string capture(Body body) {
  // The stream owns this buffer while open and may move it, so bytes and size can be relied on
  // only after fclose. The buffer then belongs to the caller, hence the free once it has been
  // copied.
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* stream = ::open_memstream(&bytes, &size);
  output_file = stream;
  body();
  std::fclose(stream);
  // Cleared so that no later write can reach the closed stream.
  output_file = nullptr;
  std::string text(bytes, size);
  std::free(bytes);
  return text;
}

// Each text is awkward in its own way: quotes, commas, line breaks, markup, a byte above 127, and
// references typed as plain text. The null at the end stops the loops below and lets the array go
// straight to xml_write_lines and xml_write_joined.
const char* const hostile[] = {"Smith & Jones",
                               "O\"Brien, \"Pat\"",
                               "Line one\r\nline two",
                               "<b>bold</b>",
                               "Caf\xE9 d'Or",
                               "AT&amp;T",
                               "R&#1;D Trust &#0; &#x1F; &#xD800; &#99999999999;",
                               nullptr};
}  // namespace

using InterchangeFileTest = InterchangeTest;

TEST_F(InterchangeFileTest, CsvFieldsSeparateQuoteAndFormat) {
  EXPECT_EQ(capture([] {
              // Setting the flag to 1 keeps the separator away from the next field. No writer is
              // asked to reset it at a row's end, so each row sets it again.
              csv_first_field = 1;
              csv_write_amount(1);
              csv_write_amount(2.5);
              csv_write_amount(3);
              csv_end_row();
            }),
            "1.00,2.50,3.00\r\n");
  EXPECT_EQ(capture([] {
              csv_first_field = 1;
              // csv_write_string quotes even where nothing requires it and doubles inner quotes,
              // while csv_write_raw quotes only when the content needs it: plain stays bare, but
              // a,b is wrapped.
              csv_write_string("say \"hi\"");
              csv_write_raw("plain");
              csv_write_raw("a,b");
              csv_write_rate(0.0875);
              csv_write_whole(10.4);
              csv_write_int(-3);
              csv_end_row();
            }),
            "\"say \"\"hi\"\"\",plain,\"a,b\",0.08750000,10,-3\r\n");
  // One routine gives both rows: names unquoted, then the values.
  auto row = [](std::int16_t header) {
    csv_first_field = 1;
    csv_cell_amount("GFTAmt", header, 1234.5);
    csv_cell_text("FundID", header, "ENDOW");
    // Whole figures are rounded, not cut: 10.75 gives 11 here, and 10.4 gave 10 above.
    csv_cell_whole("GFTermYears", header, 10.75);
    csv_cell_rate("GFDiscountRt", header, 5.2);
    csv_end_row();
  };
  EXPECT_EQ(capture([&] {
              row(1);
              row(0);
            }),
            "GFTAmt,FundID,GFTermYears,GFDiscountRt\r\n1234.50,ENDOW,11,5.20000000\r\n");
}

// Texts a spreadsheet would take as formulas get a leading apostrophe in
// both kinds of text field; figures keep their sign.
TEST_F(InterchangeFileTest, CsvTextsThatLookLikeFormulasGetAnApostrophe) {
  // clang-format off
  const struct {
    const char* text;
    // The result expected from csv_field, including any quotes it adds. What csv_quote should give
    // is derived from it.
    const char* field;
  } cases[] = {
      {"=1+1", "\"'=1+1\""},         {"+cmd|calc!A0", "\"'+cmd|calc!A0\""}, {"-2+3", "\"'-2+3\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""}, {"\t=1", "\"'\t=1\""},                 {"\r=1", "\"'\r=1\""},
      {"a=b", "a=b"},                {"", ""},                              {"Smith-Jones", "Smith-Jones"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(csv_field(c.text), c.field);
    // csv_quote always wraps, so a bare expected field gains quotes: a=b becomes "a=b" and the
    // empty text becomes a pair of quotes. Reading field[0] of an empty text is fine, as it is the
    // terminating null.
    EXPECT_EQ(csv_quote(c.text), c.field[0] == '"' ? std::string(c.field) : "\"" + std::string(c.field) + "\"");
  }
  EXPECT_EQ(capture([] {
              csv_first_field = 1;
              csv_write_amount(-5);
              csv_write_int(-3);
              // A lone minus sign is already enough to earn the apostrophe when it arrives as
              // text.
              csv_write_string("-");
              csv_end_row();
            }),
            "-5.00,-3,\"'-\"\r\n");
}

TEST_F(InterchangeFileTest, XmlLinesIndentByDepth) {
  EXPECT_EQ(capture([] {
              // The argument is the indent for one level. Depth starts at zero and grows with each
              // open element, so n, inside cases and case, gets two units, or four spaces.
              xml_begin_document("  ");
              xml_open_element("cases");
              xml_write_element("name", "x");
              // Blank text and a null pointer both end up as the short empty form.
              xml_write_text_or_empty("blank", "   ");
              xml_write_text_or_empty("absent", nullptr);
              // The attributes come ready formatted and appear in the tag just as passed.
              xml_open_element_attrs("case", "id=\"1\"");
              xml_write_int("n", 7);
              xml_close_element("case");
              xml_close_element("cases");
            }),
            "<cases>\r\n  <name>x</name>\r\n  <blank />\r\n  <absent />\r\n  <case id=\"1\">\r\n    <n>7</n>\r\n"
            "  </case>\r\n</cases>\r\n");
  const char* const two[] = {"first", "second", nullptr};
  const char* const none[] = {nullptr};
  EXPECT_EQ(capture([&] {
              xml_begin_document("\t");
              xml_open_element("a");
              // The lines share one element, joined by CR LF. Continuation lines get no indent,
              // since it would become part of the text; an empty list gives the short form.
              xml_write_lines("Notes", two);
              xml_write_lines("Empty", none);
              xml_close_element("a");
            }),
            "<a>\r\n\t<Notes>first\r\nsecond</Notes>\r\n\t<Empty />\r\n</a>\r\n");
}

TEST_F(InterchangeFileTest, XmlNumbersAndDates) {
  struct Case {
    // The captures run in order while the array is being built, so every message they could raise
    // has been raised before the first comparison.
    std::string written, expected;
  };
  xml_begin_document("");
  const Case cases[] = {
      {capture([] { xml_write_decimal("r", 0.0875); }), "<r>0.0875</r>\r\n"},
      {capture([] { xml_write_decimal("r", 2.0); }), "<r>2.0</r>\r\n"},
      {capture([] { xml_write_decimal("r", 5.25); }), "<r>5.25</r>\r\n"},
      {capture([] { xml_write_decimal("r", 1.0 / 3.0); }), "<r>0.33333333</r>\r\n"},
      {capture([] { xml_write_amount("a", 1234.567); }), "<a>1234.57</a>\r\n"},
      {capture([] { xml_write_rate("a", 0.05); }), "<a>0.05000000</a>\r\n"},
      {capture([] { xml_write_fixed("a", 10.75, 1); }), "<a>10.8</a>\r\n"},
      {capture([] { xml_write_iso_date("d", "7/4/21", 1); }), "<d>2021-07-04T00:00:00</d>\r\n"},
      {capture([] { xml_write_slash_date("d", "07/04/2021", 1); }), "<d>7/4/2021</d>\r\n"},
      {capture([] { xml_write_iso_date("d", "", 1); }), "<d></d>\r\n"},
      {capture([] { xml_write_iso_date("d", "13/1/2020", 0); }), "<d></d>\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.written, c.expected);
  // Two cases matter here: the empty date is silent even with reporting on, and month 13 is silent
  // because reporting is off.
  EXPECT_EQ(shown(), "");  // no report asked, none shown
  EXPECT_EQ(capture([] { xml_write_iso_date("GiftDate", "13/1/2020", 1); }), "<GiftDate></GiftDate>\r\n");
  EXPECT_EQ(shown(), "Error: GiftDate \"13/1/2020\" is invalid and will not be included in gift information file.\n");
}

TEST_F(InterchangeFileTest, LimitedTextsAreCutWithOneWarning) {
  xml_begin_document("");
  EXPECT_EQ(capture([] { xml_write_limited("Zip", "abcdefg", 5, 1); }), "<Zip>abcde</Zip>\r\n");
  EXPECT_EQ(shown(), "Warning: Zip will be truncated from \"abcdefg\" to \"abcde\". Edit this field in VLM and resave, "
                     "or edit in gift "
                     "administration.\n");
  // Exactly five characters fit a limit of five, so nothing is cut and no warning is due.
  EXPECT_EQ(capture([] { xml_write_limited("Zip", "abcde", 5, 1); }), "<Zip>abcde</Zip>\r\n");
  EXPECT_EQ(capture([] { xml_write_limited("Zip", "abcdefg", 5, 0); }), "<Zip>abcde</Zip>\r\n");
  // Three calls, one window: neither the text that fits nor the cut with reporting off adds a
  // warning.
  EXPECT_EQ(fake.windows.size(), 1u);
  // The cut counts the text's characters, not its entities.
  EXPECT_EQ(capture([] { xml_write_limited("N", "A&B&C", 3, 0); }), "<N>A&amp;B</N>\r\n");
  const char* const parts[] = {"Scholarship", "fund", "for", "music", nullptr};
  EXPECT_EQ(capture([&] { xml_write_joined("Purpose", parts, 80, 0); }),
            "<Purpose>Scholarship fund for music</Purpose>\r\n");
}

TEST_F(InterchangeFileTest, XmlTextsAreEscapedOnce) {
  EXPECT_EQ(xml_escape("Smith & Jones <x> \"q\" 'a'"), "Smith &amp; Jones &lt;x&gt; &quot;q&quot; &apos;a&apos;");
  // A reference typed into a text is that text, never a character.
  EXPECT_EQ(xml_escape("AT&amp;T &#38; &#x26; & ;"), "AT&amp;amp;T &amp;#38; &amp;#x26; &amp; ;");
  // XML 1.0 has no way to hold the control character 7, so it turns into a space, which with the
  // typed one makes two. Bytes above 127 become numeric references by Windows-1252: E9 gives 233
  // and 96 gives 8211, the en dash.
  EXPECT_EQ(xml_escape("bell\x07 Caf\xE9 \x96"), "bell  Caf&#233; &#8211;");
}

TEST_F(InterchangeFileTest, HostileTextsGiveFilesTheReadersAccept) {
  ASSERT_EQ(write_interchange_file(path("hostile.xml"), false,
                                   [] {
                                     xml_begin_document("\t");
                                     xml_open_element("Gifts");
                                     for (int i = 0; hostile[i] != nullptr; ++i) xml_write_element("Name", hostile[i]);
                                     xml_write_lines("Lines", hostile);
                                     // The limit of 30 falls inside the list, so a joined and cut
                                     // text must also leave the file well formed.
                                     xml_write_joined("Joined", hostile, 30, 0);
                                     xml_write_custom_text("A&B", "x<y");
                                     xml_write_narrative_value("k", "v&w");
                                     xml_close_element("Gifts");
                                     return true;
                                   }),
            1);
  EXPECT_EQ(xmllint("hostile.xml"), "status 0\n");
  EXPECT_NE(read("hostile.xml").find("<Name>Smith &amp; Jones</Name>"), std::string::npos);
  EXPECT_NE(read("hostile.xml").find("<Name>AT&amp;amp;T</Name>"), std::string::npos);
  // Read back by an independent reader, every typed text is what was typed.
  EXPECT_EQ(test_support::run("python3 -c 'import sys, xml.etree.ElementTree as E\n"
                              "for n in E.parse(sys.argv[1]).getroot().iter(\"Name\"): print(n.text)' '" +
                              path("hostile.xml") + "' 2>&1"),
            "Smith & Jones\nO\"Brien, \"Pat\"\nLine one\nline two\n<b>bold</b>\nCaf\u00e9 d'Or\nAT&amp;T\n"
            "R&#1;D Trust &#0; &#x1F; &#xD800; &#99999999999;\n");

  ASSERT_EQ(write_interchange_file(path("hostile.csv"), false,
                                   [] {
                                     // The first pass writes the column names and the second the
                                     // values. The row after the loop sends the same texts through
                                     // csv_write_string, so both routes must read back alike.
                                     for (std::int16_t header : {1, 0}) {
                                       csv_first_field = 1;
                                       for (int i = 0; hostile[i] != nullptr; ++i)
                                         csv_cell_text("Col", header, hostile[i]);
                                       csv_cell_amount("Amt", header, 1.5);
                                       csv_end_row();
                                     }
                                     csv_first_field = 1;
                                     for (int i = 0; hostile[i] != nullptr; ++i) csv_write_string(hostile[i]);
                                     csv_write_int(1);
                                     csv_end_row();
                                     return true;
                                   }),
            1);
  // A line break inside a field is shown as a backslash and n, and the typed CR LF comes back as
  // one such mark. The 8 before each row is its field count: seven texts and one figure.
  const std::string values = "Smith & Jones|O\"Brien, \"Pat\"|Line one\\nline two|<b>bold</b>|Caf\u00e9 d'Or|AT&amp;T|"
                             "R&#1;D Trust &#0; &#x1F; &#xD800; &#99999999999;|";
  EXPECT_EQ(python_csv("hostile.csv"),
            "8: Col|Col|Col|Col|Col|Col|Col|Amt\n8: " + values + "1.50\n8: " + values + "1\n");
}

TEST_F(InterchangeFileTest, FilesAreSavedWholeOrNotAtAll) {
  // A refused file leaves nothing, not even an empty file.
  EXPECT_EQ(write_interchange_file(path("refused.csv"), false, [] { return false; }), 0);
  EXPECT_FALSE(std::filesystem::exists(path("refused.csv")));
  // A fatal message's error exit keeps the old file as it was.
  write("old.csv", "old");
  EXPECT_EQ(write_interchange_file(path("old.csv"), false,
                                   [] {
                                     // By the time the message comes, new has already been
                                     // written, yet old.csv must still read old. Output therefore
                                     // cannot go straight into the target.
                                     csv_write_raw("new");
                                     report_message("stop", MSG_ERROR | MSG_LONGJMP);
                                     return true;
                                   }),
            0);
  EXPECT_EQ(read("old.csv"), "old");
  // Files holding social security numbers or birth dates are the owner's alone.
  const mode_t mask = ::umask(022);
  EXPECT_EQ(write_interchange_file(path("persons.xml"), true, [] { return true; }), 1);
  EXPECT_EQ(write_interchange_file(path("gift.xml"), false, [] { return true; }), 1);
  ::umask(mask);
  EXPECT_EQ(mode("persons.xml"), 0600);
  EXPECT_EQ(mode("gift.xml"), 0644);
  // The three are old.csv, persons.xml and gift.xml.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3);  // no temporary left
  // A folder that cannot be written says so and writes nothing.
  EXPECT_EQ(write_interchange_file(path("missing/x.csv"), false, [] { return true; }), 0);
  EXPECT_NE(shown().find("missing/x.csv"), std::string::npos);
}

// Interchange files are saved as case files are: through a link to its
// target, never over a read-only file (its mode kept where root may write it
// anyway), and never over a FIFO, device or folder, which are named and left
// as they were.
TEST_F(InterchangeFileTest, SavesFollowLinksAndRefuseWhatIsNoWritableFile) {
  auto save = [&](const std::string& name, bool owner_only = false) {
    return write_interchange_file(path(name), owner_only, [] {
      csv_first_field = 1;
      csv_write_raw("new");
      csv_end_row();
      return true;
    });
  };
  write("target.csv", "old");
  // The link's target is relative, so it has to be resolved against the link's own folder, not the
  // working directory.
  std::filesystem::create_symlink("target.csv", folder / "link.csv");
  EXPECT_EQ(save("link.csv"), 1);
  // Renaming a new file onto the link's own name would leave a plain file here and the target
  // unchanged.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.csv"));
  EXPECT_EQ(read("target.csv"), "new\r\n");

  write("readonly.csv", "old");
  ::chmod(path("readonly.csv").c_str(), 0444);
  if (::access(path("readonly.csv").c_str(), W_OK) != 0) {  // root may write anything
    EXPECT_EQ(save("readonly.csv"), 0);
    EXPECT_EQ(read("readonly.csv"), "old");
    EXPECT_NE(shown().find("Can't save " + path("readonly.csv") + ": the file or its folder is read-only."),
              std::string::npos)
        << shown();
  } else {
    EXPECT_EQ(save("readonly.csv"), 1);
  }
  // Holds for both branches: the refused file was not touched, and the one root rewrote must get
  // its old mode back.
  EXPECT_EQ(mode("readonly.csv"), 0444);
  // A file with private data loses the group's and others' reading.
  write("private.xml", "old");
  ::chmod(path("private.xml").c_str(), 0644);
  EXPECT_EQ(save("private.xml", true), 1);
  EXPECT_EQ(mode("private.xml"), 0600);

  // Opening a FIFO for writing normally waits until a reader appears, so a save that opened it
  // before checking its type would hang this test.
  ASSERT_EQ(::mkfifo(path("pipe.csv").c_str(), 0600), 0);
  // Reached through a link, so the type check has to look at what the link leads to.
  std::filesystem::create_symlink("/dev/null", folder / "device.csv");
  std::filesystem::create_directory(folder / "folder.csv");
  // Two links that name each other lead nowhere.
  std::filesystem::create_symlink("loop-b.csv", folder / "loop-a.csv");
  std::filesystem::create_symlink("loop-a.csv", folder / "loop-b.csv");
  const struct {
    const char* name;
    const char* said;
  } refused[] = {{"pipe.csv", "it is a named pipe (FIFO), not a file."},
                 {"device.csv", "it is a device, not a file."},
                 {"folder.csv", "it is a folder, not a file."},
                 {"loop-a.csv", "its symbolic links lead round in a loop."}};
  for (const auto& r : refused) {
    // Earlier messages are dropped so that each search sees only what this save said.
    fake.windows.clear();
    EXPECT_EQ(save(r.name), 0) << r.name;
    EXPECT_NE(shown().find("Can't save " + path(r.name) + ": " + r.said), std::string::npos) << shown();
  }
  EXPECT_EQ(std::filesystem::status(folder / "pipe.csv").type(), std::filesystem::file_type::fifo);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "device.csv"));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "folder.csv"));
  // read_symlink looks at the link itself; a call that follows links would fail on the loop.
  EXPECT_EQ(std::filesystem::read_symlink(folder / "loop-a.csv"), "loop-b.csv");
  EXPECT_EQ(std::filesystem::read_symlink(folder / "loop-b.csv"), "loop-a.csv");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 9);
}
