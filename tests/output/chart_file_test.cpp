// Chart files read back (untrusted text and pictures) and the ring of
// picture file names beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "output/chart_file.h"
#include "output/page_pictures.h"
#include "platform/fake_surface.h"
#include "platform/wmf.h"

#include <unistd.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
// The folders of this run, under one of the process's own so that runs of
// other builds on this machine keep out of them; removed when the run ends.
struct RunFolder {
  std::string path = ::testing::TempDir() + "chart_file_" + std::to_string(::getpid()) + "/";
  ~RunFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

std::string folder_for(const char* name) {
  static RunFolder run;
  std::string folder = run.path + name + "/";
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::vector<std::uint8_t> a_picture_file() {
  platform::FakeSurface measure;
  platform::WmfRecorder recorder(measure);
  recorder.rectangle({0, 0, 40, 20});
  return platform::write_placeable(recorder.finish({0, 0, 40, 20}, 96));
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Fills the slots of the ring with our pictures, except those left out.
void fill_ring(const std::string& folder, int last, std::set<int> missing = {}) {
  const auto picture = a_picture_file();
  for (int n = 1; n <= last; ++n)
    if (!missing.count(n)) write_bytes(folder + "Pres" + std::to_string(n) + ".WMF", picture);
}

TEST(ChartPictureNames, TheRingUsesTheFirstGapAndMovesItOn) {
  struct Case {
    const char* name;
    int filled;
    std::set<int> missing;
    int next;
    std::vector<int> deleted;
  };
  const Case cases[] = {
      {"Empty", 0, {}, 1, {}},
      {"UpTo997", 997, {}, 998, {}},
      {"AllTaken", 998, {}, 1, {1, 2}},
      {"OnlyThreeMissing", 5, {3}, 3, {4}},
  };
  for (const Case& c : cases) {
    const std::string folder = folder_for(c.name);
    fill_ring(folder, c.filled, c.missing);
    EXPECT_EQ(chart_picture_name(folder + "Pres.TXT"), folder + "Pres" + std::to_string(c.next) + ".WMF") << c.name;
    for (int n : c.deleted) EXPECT_FALSE(fs::exists(folder + "Pres" + std::to_string(n) + ".WMF")) << c.name << n;
  }
}

TEST(ChartPictureNames, OnlyOurPicturesAreDeletedAndTheBaseComesFromTheName) {
  const std::string folder = folder_for("Foreign");
  fill_ring(folder, 5, {3});
  std::ofstream(folder + "Pres4.WMF") << "someone else's file";
  EXPECT_EQ(chart_picture_name(folder + "Pres.TXT"), folder + "Pres3.WMF");
  EXPECT_TRUE(fs::exists(folder + "Pres4.WMF"));
  // Six characters of the name before its last full stop; "CHART" when none.
  EXPECT_EQ(chart_picture_name(folder + "MyPresentation.TXT"), folder + "MyPres1.WMF");
  EXPECT_EQ(chart_picture_name(folder + ".TXT"), folder + "CHART1.WMF");
  fs::create_directories(folder + "out.d");
  EXPECT_EQ(chart_picture_name(folder + "out.d/X"), folder + "out.d/X1.WMF");
}

// The pictures' names are in the case the chart file's name was typed in:
// that of its extension's letters, or of its whole name without them.
TEST(ChartPictureNames, TakeTheCaseOfTheChartFilesName) {
  const std::string folder = folder_for("Case");
  fs::create_directories(folder + "Out.D");
  // clang-format off
  const struct {
    const char* chart;
    const char* picture;
  } cases[] = {
      {"x.txt", "x1.wmf"},         {"X.TXT", "X1.WMF"},       {"MyPresentation.txt", "MyPres1.wmf"},
      {"plan.Txt", "plan1.wmf"},   {"PLAN.txt", "PLAN1.wmf"}, {"plan", "plan1.wmf"},
      {"PLAN", "PLAN1.WMF"},       {"Plan", "Plan1.wmf"},     {".txt", "chart1.wmf"},
      {"2026.txt", "20261.wmf"},   {"2026", "20261.wmf"},     {"Out.D/BIG.TXT", "Out.D/BIG1.WMF"},
      {"Out.D/big", "Out.D/big1.wmf"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(chart_picture_name(folder + c.chart), folder + c.picture) << c.chart;
}

TEST(ChartFileReader, PagesLinesPicturesAndOffsets) {
  const std::string folder = folder_for("Reader");
  write_bytes(folder + "good.WMF", a_picture_file());
  write_bytes(folder + "bad.WMF", {0xD7, 0xCD, 0xC6, 0x9A, 1, 2, 3});
  const std::string text = "\nfirst\tline\n"
                           ".WMF  PORT " +
                           folder +
                           "good.WMF\nX_OFFSET-5 Y_OFFSET7\n"
                           "\n\f\n"
                           "\nsecond\n"
                           ".WMF dark LAND " +
                           folder +
                           "bad.WMF\nX_OFFSET0 Y_OFFSET0\n"
                           ".WMF  PORT " +
                           folder +
                           "missing.WMF\nX_OFFSET0 Y_OFFSET0\n"
                           "X_OFFSET1 Y_OFFSET1\n" +
                           std::string(300, 'x') +
                           "\n"
                           "\n\f\n"
                           "after the last mark\n";
  chart_document doc;
  parse_chart_text(text, doc, load_chart_picture);
  ASSERT_EQ(doc.pages.size(), 2u);  // the text after the last mark is no page
  const auto& one = doc.pages[0];
  ASSERT_EQ(one.size(), 4u);
  EXPECT_EQ(one[1].text, "first        line");  // a tab is 8 blanks
  ASSERT_TRUE(one[2].has_picture);
  EXPECT_EQ(one[2].x_offset, 5);  // signs are not read
  EXPECT_EQ(one[2].y_offset, 7);
  ASSERT_NE(one[2].picture, nullptr);
  EXPECT_EQ(one[2].picture->box.width(), 40);
  const auto& two = doc.pages[1];
  // The damaged and the missing picture are left out, an offsets line
  // without a picture moves nothing, and a long line is cut.
  ASSERT_EQ(two.size(), 4u);
  EXPECT_FALSE(two[2].has_picture);
  EXPECT_EQ(two[2].text.size(), chart_line_limit);
  ASSERT_EQ(doc.refused_pictures.size(), 1u);
  EXPECT_EQ(doc.refused_pictures[0].rfind(folder + "bad.WMF: ", 0), 0u);

  platform::FakeSurface paper;
  layout_chart_page(paper, doc, 0, 0, 0, 2, 1.0);
  EXPECT_EQ(paper.calls_starting("text ").size(), 1u);
  EXPECT_EQ(paper.calls_starting("rectangle").size(), 1u);
}

// A hostile chart file is bounded: a picture named many times is read once
// and shared, the distinct pictures' bytes and the lines read have limits a
// message names, and the pen stays within ints however far the offsets move it.
TEST(ChartFileReader, PicturesLinesAndThePenAreBounded) {
  const std::vector<std::uint8_t> small = a_picture_file();
  int reads = 0;
  const auto loader = [&](const std::string& path, platform::Metafile& picture, std::string& error) {
    ++reads;
    if (!platform::read_placeable(small, picture, error)) return false;
    if (path.rfind("big", 0) == 0) picture.bits.resize(40u << 20);  // as a large picture would be
    return true;
  };
  std::string text;
  for (int i = 0; i < 1000; ++i) text += ".WMF  PORT same.wmf\nX_OFFSET32767 Y_OFFSET32767\n";
  text += ".WMF  PORT big1.wmf\nX_OFFSET0 Y_OFFSET0\n.WMF  PORT big2.wmf\nX_OFFSET0 Y_OFFSET0\n\f\n";
  chart_document doc;
  parse_chart_text(text, doc, loader);
  EXPECT_EQ(reads, 3);
  ASSERT_EQ(doc.pages.size(), 1u);
  ASSERT_EQ(doc.pages[0].size(), 1001u);  // the second large picture is left out
  EXPECT_EQ(doc.pages[0][0].picture, doc.pages[0][999].picture);
  ASSERT_EQ(doc.refused_pictures.size(), 1u);
  EXPECT_EQ(doc.refused_pictures[0],
            "big2.wmf: the pictures of a chart file may hold 64 MB in all, and this one would pass that.");

  // At a large scale the offsets would carry the pen past the ints.
  platform::FakeSurface paper;
  layout_chart_page(paper, doc, 0, 0, 0, 2, 1000.0);
  EXPECT_EQ(paper.calls_starting("rectangle").size(), 1001u);
  for (const std::string& call : paper.calls_starting("rectangle"))
    EXPECT_EQ(call.find("-"), std::string::npos) << call;

  const std::string folder = folder_for("Long");
  std::ofstream(folder + "long.txt") << std::string(most_chart_lines, '\n') << "\f\n";
  std::string error;
  EXPECT_FALSE(read_chart_document(folder + "long.txt", doc, error));
  EXPECT_EQ(error,
            "The chart file " + folder + "long.txt holds more than 200000 lines, more than a chart file can show.");
  EXPECT_TRUE(doc.pages.empty());
}

// Every file of the chart file reader's fuzz corpus, fed through the fuzz
// target's own entry.
TEST(FuzzCorpus, ChartFileReplaysWithoutCrashing) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(VLM_FUZZ_CORPUS_DIR "/fuzz_chart_file")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    ++files;
  }
  EXPECT_GT(files, 1);
}

TEST(ChartFileReader, RefusesWhatIsNoChartFile) {
  const std::string folder = folder_for("Refused");
  std::ofstream(folder + "plain.txt") << "no page mark here\n";
  chart_document doc;
  std::string error;
  EXPECT_FALSE(read_chart_document(folder + "plain.txt", doc, error));
  EXPECT_EQ(error, "The file that was loaded produced no pages. Perhaps this file is not a chart produced by VLM.");
  for (const std::string& path : {folder, folder + "missing.txt", std::string("/dev/zero")}) {
    EXPECT_FALSE(read_chart_document(path, doc, error)) << path;
    EXPECT_EQ(error, "Can't open chart file: " + path + "!");
  }
}
}  // namespace
