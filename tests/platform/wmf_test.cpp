// Our metafile format: what the recorder writes, the placeable header, the
// reader's refusals of damaged files, the two players, and an independent
// reader (libwmf's wmf2svg) as judge of the files we write.
#include "platform/wmf.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <limits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include <unistd.h>

#include "platform/fake_surface.h"
#include "test_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;
using namespace platform;

Metafile recorded_page() {
  FakeSurface measure;
  WmfRecorder recorder(measure);
  draw_test_page(recorder);
  return recorder.finish({0, 0, 816, 1056}, 96);
}

std::vector<std::uint8_t> page_file() { return write_placeable(recorded_page()); }

fs::path temp_dir() {
  fs::path dir = fs::temp_directory_path() / ("vlm_wmf_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

void write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Offsets of the records in a placeable file, end record included.
std::vector<std::size_t> record_offsets(const std::vector<std::uint8_t>& file) {
  std::vector<std::size_t> out;
  for (std::size_t pos = 22 + 18; pos + 6 <= file.size();) {
    out.push_back(pos);
    std::uint32_t words = file[pos] | (file[pos + 1] << 8) | (file[pos + 2] << 16) | (file[pos + 3] << 24);
    if (file[pos + 4] == 0 && file[pos + 5] == 0) break;
    pos += 2 * words;
  }
  return out;
}

std::uint16_t function_at(const std::vector<std::uint8_t>& file, std::size_t pos) {
  return static_cast<std::uint16_t>(file[pos + 4] | (file[pos + 5] << 8));
}

TEST(PlaceableHeader, HoldsKeyBoxResolutionAndChecksum) {
  Metafile picture = recorded_page();
  picture.box = {0, 0, 960, 720};
  auto file = write_placeable(picture);
  const std::uint8_t expected[] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0xC0, 0x03, 0xD0, 0x02, 96, 0, 0, 0, 0, 0};
  ASSERT_GE(file.size(), 22u);
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), file.begin()));
  // The XOR of the ten words 0xCDD7, 0x9AC6, 0, 0, 0, 960, 720, 96, 0, 0.
  std::uint16_t sum = 0xCDD7 ^ 0x9AC6 ^ 960 ^ 720 ^ 96;
  EXPECT_EQ(file[20] | (file[21] << 8), sum);
  // The standard header: memory metafile, 9 words, version 3, its size in words.
  EXPECT_EQ(file[22], 1);
  EXPECT_EQ(file[24], 9);
  EXPECT_EQ(file[26] | (file[27] << 8), 0x0300);
  std::uint32_t words = file[28] | (file[29] << 8) | (file[30] << 16) | (file[31] << 24);
  EXPECT_EQ(2 * words, file.size() - 22);
}

TEST(Recorder, WritesStandardRecordsForEveryOperation) {
  auto file = page_file();
  std::set<std::uint16_t> seen;
  for (std::size_t pos : record_offsets(file)) seen.insert(function_at(file, pos));
  // Objects, colours, modes, mapping, states, clipping, and every primitive.
  for (std::uint16_t f :
       {0x02FA, 0x02FC, 0x02FB, 0x012D, 0x01F0, 0x0209, 0x0201, 0x0102, 0x0103, 0x020C, 0x020E, 0x020D, 0x001E,
        0x0127, 0x0416, 0x0214, 0x0213, 0x0325, 0x0324, 0x041B, 0x0418, 0x041F, 0x061D, 0x0521, 0x0F43, 0x0000})
    EXPECT_TRUE(seen.count(f)) << std::hex << f;
}

TEST(Reader, ReadsWhatWasWrittenAndPlaysTheSameCalls) {
  Metafile written = recorded_page();
  Metafile read;
  std::string error;
  ASSERT_TRUE(read_placeable(write_placeable(written), read, error)) << error;
  EXPECT_EQ(read.bits, written.bits);
  EXPECT_EQ(read.box, (Rect{0, 0, 816, 1056}));
  EXPECT_EQ(read.units_per_inch, 96);
  // Played back, the page makes the same drawing calls as drawn directly.
  FakeSurface direct, played;
  draw_test_page(direct);
  play_metafile(played, read);
  auto drawing_calls = [](const FakeSurface& s) {
    std::vector<std::string> out;
    for (const auto& c : s.calls)
      for (const char* kind : {"line_to", "polyline", "polygon", "rectangle", "ellipse", "pixel", "text", "bitmap"})
        if (c.rfind(kind, 0) == 0) out.push_back(c);
    return out;
  };
  EXPECT_EQ(drawing_calls(played), drawing_calls(direct));
  EXPECT_EQ(played.save_depth(), 0);
}

// Replaying into a box follows the picture's window extent and origin and
// leaves text out.
TEST(PlayInBox, RescalesToTheBoxAndDrawsNoText) {
  FakeSurface measure;
  WmfRecorder recorder(measure);
  recorder.set_window_ext(1000, 500);
  recorder.rectangle({0, 0, 1000, 500});
  recorder.text_out(10, 10, "caption");
  recorder.set_window_org(100, 50);
  recorder.move_to(100, 50);
  recorder.line_to(600, 300);
  Metafile picture = recorder.finish({0, 0, 1000, 500}, 96);
  FakeSurface target;
  play_metafile_in_box(target, picture, {20, 30, 220, 130});
  EXPECT_EQ(target.calls_starting("rectangle"), std::vector<std::string>{"rectangle 20,30 220,130"});
  EXPECT_TRUE(target.calls_starting("text").empty());
  EXPECT_EQ(target.calls_starting("move_to"), std::vector<std::string>{"move_to 20,30"});
  EXPECT_EQ(target.calls_starting("line_to"), std::vector<std::string>{"line_to 120,80"});
}

TEST(DamagedFiles, AreRefusedWithAReason) {
  auto good = page_file();
  auto offsets = record_offsets(good);
  auto refused = [](const std::vector<std::uint8_t>& bytes) {
    Metafile picture;
    std::string error;
    bool ok = read_placeable(bytes, picture, error);
    return !ok && !error.empty();
  };
  // Cut short at every record, and inside the headers.
  for (std::size_t pos : offsets) EXPECT_TRUE(refused({good.begin(), good.begin() + pos})) << pos;
  for (std::size_t n : {0, 10, 22, 30}) EXPECT_TRUE(refused({good.begin(), good.begin() + n})) << n;
  // A record whose length runs past the end.
  auto long_record = good;
  long_record[offsets[3]] = 0xFF;
  long_record[offsets[3] + 1] = 0xFF;
  EXPECT_TRUE(refused(long_record));
  // A zero record length.
  auto zero = good;
  std::fill_n(zero.begin() + static_cast<long>(offsets[3]), 4, 0);
  EXPECT_TRUE(refused(zero));
  // An object index past the table.
  auto past = good;
  for (std::size_t pos : offsets)
    if (function_at(past, pos) == 0x012D) {
      past[pos + 6] = 200;
      break;
    }
  EXPECT_TRUE(refused(past));
  // A foreign file and an empty bounding box.
  auto foreign = good;
  foreign[22] = 7;
  EXPECT_TRUE(refused(foreign));
  auto empty_box = good;
  empty_box[10] = empty_box[11] = 0;
  EXPECT_TRUE(refused(empty_box));
}

// Old writers are not consistent about the key and checksum: a wrong one
// does not stop the picture.
TEST(DamagedFiles, WrongKeyStillDrawsInsideTheBox) {
  auto file = page_file();
  file[0] ^= 0xFF;
  file[20] ^= 0xFF;
  Metafile picture;
  std::string error;
  ASSERT_TRUE(read_placeable(file, picture, error)) << error;
  FakeSurface target;
  play_metafile_in_box(target, picture, {0, 0, 100, 100});
  EXPECT_FALSE(target.calls_starting("rectangle").empty());
}

// Random damage anywhere: refused or played, never a crash (the sanitizer
// build watches the reads).
TEST(DamagedFiles, RandomDamageNeverCrashes) {
  auto good = page_file();
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    auto bytes = good;
    for (int hits = 0; hits < 1 + round % 6; ++hits)
      bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
}

// A picture over 65536 bytes comes in pieces and reads like a small one; the
// same file cut short is refused.
TEST(ReaderFiles, LargePictureReadInPiecesAndCutFileRefused) {
  FakeSurface measure;
  WmfRecorder recorder(measure);
  for (int i = 0; recorder.record_count() < 7000; ++i) {
    recorder.move_to(i % 800, i % 1000);
    recorder.line_to((i * 7) % 800, (i * 3) % 1000);
  }
  Metafile picture = recorder.finish({0, 0, 800, 1000}, 96);
  auto bytes = write_placeable(picture);
  ASSERT_GT(bytes.size(), 70000u);
  fs::path dir = temp_dir();
  write_file(dir / "big.wmf", bytes);
  Metafile read;
  std::string error;
  ASSERT_TRUE(read_placeable_file((dir / "big.wmf").string(), read, error)) << error;
  EXPECT_EQ(read.bits, picture.bits);
  write_file(dir / "cut.wmf", {bytes.begin(), bytes.begin() + 69000});
  EXPECT_FALSE(read_placeable_file((dir / "cut.wmf").string(), read, error));
  EXPECT_FALSE(read_placeable_file(dir.string(), read, error));  // a folder
  EXPECT_FALSE(read_placeable_file((dir / "missing.wmf").string(), read, error));
  fs::remove_all(dir);
}

// libwmf reads our files without complaint.
// A frame set once the drawing is done maps that part of the page to the
// picture: what stands in it fills the box, whatever was drawn first.
TEST(PlayInBox, AFrameSetAfterTheDrawingCutsThePictureToIt) {
  FakeSurface measure;
  WmfRecorder recorder(measure);
  recorder.rectangle({100, 200, 400, 500});
  recorder.move_to(100, 200);
  recorder.line_to(250, 350);
  recorder.frame_window({100, 200, 400, 500});
  Metafile picture = recorder.finish({0, 0, 300, 300}, 96);
  Metafile read;
  std::string error;
  ASSERT_TRUE(read_placeable(write_placeable(picture), read, error)) << error;
  FakeSurface target;
  play_metafile_in_box(target, read, {10, 20, 160, 170});
  EXPECT_EQ(target.calls_starting("rectangle"), std::vector<std::string>{"rectangle 10,20 160,170"});
  EXPECT_EQ(target.calls_starting("line_to"), std::vector<std::string>{"line_to 85,95"});
}

TEST(IndependentReader, Wmf2svgReadsOurPage) {
  if (std::system("command -v wmf2svg >/dev/null 2>&1") != 0) GTEST_SKIP() << "wmf2svg (libwmf-bin) not installed";
  fs::path dir = temp_dir();
  write_file(dir / "page.wmf", page_file());
  std::string command = "wmf2svg -o '" + (dir / "page.svg").string() + "' '" + (dir / "page.wmf").string() + "' 2>'" +
                        (dir / "errors.txt").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream svg(dir / "page.svg"), errors(dir / "errors.txt");
  std::string text((std::istreambuf_iterator<char>(svg)), {}), complaints((std::istreambuf_iterator<char>(errors)), {});
  EXPECT_NE(text.find("<svg"), std::string::npos);
  EXPECT_NE(text.find("Courier underlined"), std::string::npos);
  EXPECT_EQ(complaints, "");
  fs::remove_all(dir);
}

// A placeable metafile made of raw records (function, then parameter words),
// as a hostile file would be; the reader checks each record.
std::vector<std::uint8_t> raw_picture(const std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>>& records,
                                      std::size_t repeat_first = 1) {
  std::vector<std::uint8_t> bits = {1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 4, 0, 3, 0, 0, 0, 0, 0};
  auto word = [&](std::uint16_t w) {
    bits.push_back(static_cast<std::uint8_t>(w));
    bits.push_back(static_cast<std::uint8_t>(w >> 8));
  };
  auto record = [&](std::uint16_t function, const std::vector<std::uint16_t>& params) {
    const auto size = static_cast<std::uint32_t>(3 + params.size());
    word(static_cast<std::uint16_t>(size));
    word(static_cast<std::uint16_t>(size >> 16));
    word(function);
    for (std::uint16_t p : params) word(p);
  };
  for (std::size_t i = 0; i < records.size(); ++i)
    for (std::size_t k = 0; k < (i == 0 ? repeat_first : 1); ++k) record(records[i].first, records[i].second);
  record(0, {});
  const auto words = static_cast<std::uint32_t>(bits.size() / 2);
  bits[6] = static_cast<std::uint8_t>(words);
  bits[7] = static_cast<std::uint8_t>(words >> 8);
  bits[8] = static_cast<std::uint8_t>(words >> 16);
  bits[9] = static_cast<std::uint8_t>(words >> 24);
  Metafile picture;
  picture.box = {0, 0, 1000, 500};
  picture.units_per_inch = 96;
  picture.bits = std::move(bits);
  return write_placeable(picture);
}

// Every number of the calls (colours aside) is a 16-bit coordinate.
bool coordinates_are_16_bit(const FakeSurface& surface) {
  for (const std::string& call : surface.calls) {
    if (call.rfind("move_to", 0) != 0 && call.rfind("line_to", 0) != 0 && call.rfind("rectangle", 0) != 0) continue;
    for (std::size_t i = call.find(' '); i < call.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(call[i])) && call[i] != '-') continue;
      std::size_t used = 0;
      const long long v = std::stoll(call.substr(i), &used);
      if (v < -32768 || v > 32767) return false;
      i += used;
    }
  }
  return true;
}

// Hostile pictures whose sums and products of extents, origins and scales
// once overflowed: they end at the largest value instead of wrapping, and
// the boxed player's scale never becomes infinite or NaN.
TEST(HostilePictures, ExtentsOriginsAndScalesStopAtTheirLimits) {
  const fs::path corpus = VLM_FUZZ_CORPUS_DIR "/fuzz_wmf_reader";
  auto read = [&](const char* name) {
    std::ifstream in(corpus / name, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
  };
  const std::string largest = std::to_string(std::numeric_limits<int>::max());
  std::string error;
  {
    // Three SCALEWINDOWEXT by 32767 from an extent of 1.
    Metafile picture;
    ASSERT_TRUE(read_placeable(read("regress-scale-window-ext.wmf"), picture, error)) << error;
    FakeSurface surface;
    play_metafile(surface, picture);
    ASSERT_FALSE(surface.calls_starting("window_ext").empty());
    EXPECT_EQ(surface.calls_starting("window_ext").back(), "window_ext " + largest + "," + largest);
  }
  {
    // About seventy scale records, then drawing: inside the box.
    Metafile picture;
    ASSERT_TRUE(read_placeable(read("regress-box-scale-nan.wmf"), picture, error)) << error;
    FakeSurface surface;
    play_metafile_in_box(surface, picture, {0, 0, 640, 480});
    EXPECT_FALSE(surface.calls_starting("line_to").empty());
    EXPECT_TRUE(coordinates_are_16_bit(surface));
  }
  {
    // 70,000 OFFSETVIEWPORTORG records of 32767 each.
    Metafile picture;
    ASSERT_TRUE(read_placeable(raw_picture({{0x0211, {32767, 32767}}, {0x0214, {0, 0}}, {0x0213, {1, 1}}}, 70000),
                               picture, error))
        << error;
    FakeSurface surface;
    play_metafile(surface, picture);
    EXPECT_EQ(surface.calls_starting("viewport_org").back(), "viewport_org " + largest + "," + largest);
  }
  // The surface's own origin and mapping saturate the same way.
  FakeSurface surface;
  surface.set_map_mode(MM_ANISOTROPIC);
  surface.set_window_org(-2147483000, 0);
  for (int i = 0; i < 3; ++i) surface.offset_window_org(-32767, 32767);
  EXPECT_EQ(surface.state().window_org.x, std::numeric_limits<int>::min());
  EXPECT_EQ(surface.to_device(Point{2147483000, 0}).x, std::numeric_limits<int>::max());
  surface.set_viewport_ext(2000000000, 1);
  surface.scale_viewport_ext(4, 1, 1, 1);
  EXPECT_EQ(surface.state().viewport_ext.cx, std::numeric_limits<int>::max());
}

TEST(FuzzCorpus, WmfReaderReplaysWithoutCrashing) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(VLM_FUZZ_CORPUS_DIR "/fuzz_wmf_reader")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    ++files;
  }
  EXPECT_GT(files, 0);
}

// Writes the seed corpus: the test page and a small picture with a window
// extent. Run by hand with VLM_WRITE_FUZZ_CORPUS=1.
TEST(FuzzCorpus, WriteSeedCorpus) {
  if (!std::getenv("VLM_WRITE_FUZZ_CORPUS")) GTEST_SKIP() << "set VLM_WRITE_FUZZ_CORPUS=1 to write the corpus";
  fs::path corpus = VLM_FUZZ_CORPUS_DIR "/fuzz_wmf_reader";
  fs::create_directories(corpus);
  write_file(corpus / "test-page.wmf", page_file());
  FakeSurface measure;
  WmfRecorder recorder(measure);
  recorder.set_window_ext(1000, 500);
  recorder.set_window_org(10, 10);
  recorder.select_brush({BS_SOLID, rgb(1, 2, 3)});
  recorder.ellipse({0, 0, 1000, 500});
  write_file(corpus / "window-extent.wmf", write_placeable(recorder.finish({0, 0, 100, 50}, 1440)));
}

}  // namespace

namespace {
using namespace platform;

// What a picture recorded for a document must hold: every pixel drawn,
// a frame's right and bottom borders and the ink of a text included, so
// that the picture's box can be made to take it all in.
TEST(WmfRecorderDrawnBox, HoldsEveryPixelDrawn) {
  FakeSurface measure;
  const Size ink = measure.text_extent("costs.");
  const int lead = measure.text_extent("  ").cx;
  // clang-format off
  struct Case {
    const char* what;
    void (*draw)(WmfRecorder&);
    Rect box;
  } cases[] = {
      {"a 1-pixel frame", [](WmfRecorder& r) { r.rectangle({0, 0, 200, 100}); }, {0, 0, 201, 101}},
      {"a 3-pixel frame",
       [](WmfRecorder& r) {
         r.select_pen({PS_SOLID, 3, 0});
         r.rectangle({10, 10, 200, 100});
       },
       {9, 9, 202, 102}},
      {"a line up and left",
       [](WmfRecorder& r) {
         r.move_to(50, 60);
         r.line_to(20, 30);
       },
       {20, 30, 51, 61}},
      {"a fill", [](WmfRecorder& r) { r.fill_rect({5, 5, 15, 25}, rgb(255, 0, 0)); }, {5, 5, 15, 25}},
      {"a polygon", [](WmfRecorder& r) { r.polygon(std::vector<Point>{{1, 2}, {30, 4}, {8, 40}}); }, {1, 2, 31, 41}},
      {"a bitmap", [](WmfRecorder& r) { r.stretch_bitmap({1, 1, {0}}, {0, 0, 1, 1}, {3, 4, 13, 14}); }, {3, 4, 13, 14}},
  };
  // clang-format on
  for (const Case& c : cases) {
    WmfRecorder recorder(measure);
    c.draw(recorder);
    const Rect box = recorder.drawn_box();
    EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}),
              (std::vector<int>{c.box.left, c.box.top, c.box.right, c.box.bottom}))
        << c.what;
  }
  // A text: its ink, from the first mark to the last (blanks around draw
  // nothing).
  WmfRecorder recorder(measure);
  recorder.text_out(100, 40, "  costs.  ");
  const Rect box = recorder.drawn_box();
  EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}),
            (std::vector<int>{100 + lead, 40, 100 + lead + ink.cx, 40 + ink.cy}));
  // A drawing that sets a mapping of its own has no box in these units, and
  // finishing starts afresh.
  recorder.set_window_org(10, 10);
  recorder.rectangle({0, 0, 5, 5});
  EXPECT_EQ(recorder.drawn_box().right, 0);
  recorder.finish({0, 0, 10, 10}, 96);
  recorder.rectangle({0, 0, 5, 5});
  EXPECT_EQ(recorder.drawn_box().right, 6);
}
}  // namespace
