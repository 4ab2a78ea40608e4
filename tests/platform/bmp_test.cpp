// The bitmap reader: every bit depth it reads, rows from the bottom and from
// the top, and the refusals of damaged and hostile files with their reasons.
#include "platform/bmp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <unistd.h>

extern "C" int fuzz_bmp_reader_entry(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;
using namespace platform;
using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
void set32(Bytes& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A bitmap file of `bits` per pixel whose pixel (x, y) has colour index
// (x + y) % colours (24 bits: the table colour itself), rows from the bottom
// unless `top_down`.
const Colour table[4] = {rgb(0, 0, 0), rgb(255, 0, 0), rgb(0, 160, 0), rgb(30, 60, 240)};
Colour expected(int bits, int x, int y) { return table[(x + y) % (bits == 1 ? 2 : 4)]; }

Bytes make_bmp(int bits, int width, int height, bool top_down = false) {
  const int colours = bits == 24 ? 0 : bits == 1 ? 2 : 4;
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  Bytes out{'B', 'M'};
  put32(out, 0);
  put32(out, 0);
  put32(out, static_cast<std::uint32_t>(54 + 4 * colours));
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(width));
  put32(out, static_cast<std::uint32_t>(top_down ? -height : height));
  put16(out, 1);
  put16(out, static_cast<unsigned>(bits));
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  put32(out, static_cast<std::uint32_t>(colours));
  put32(out, 0);
  for (int i = 0; i < colours; ++i) {
    out.push_back(static_cast<std::uint8_t>(blue_of(table[i])));
    out.push_back(static_cast<std::uint8_t>(green_of(table[i])));
    out.push_back(static_cast<std::uint8_t>(red_of(table[i])));
    out.push_back(0);
  }
  for (int r = 0; r < height; ++r) {
    const int y = top_down ? r : height - 1 - r;
    Bytes line(stride, 0);
    for (int x = 0; x < width; ++x) {
      const int index = (x + y) % (bits == 1 ? 2 : 4);
      if (bits == 24) {
        line[3 * x] = static_cast<std::uint8_t>(blue_of(table[index]));
        line[3 * x + 1] = static_cast<std::uint8_t>(green_of(table[index]));
        line[3 * x + 2] = static_cast<std::uint8_t>(red_of(table[index]));
      } else {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        line[bit / 8] |= static_cast<std::uint8_t>(index << (8 - bits - bit % 8));
      }
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  set32(out, 2, static_cast<std::uint32_t>(out.size()));
  return out;
}

TEST(BmpReader, ReadsEveryDepthBothRowOrders) {
  for (int bits : {1, 4, 8, 24})
    for (bool top_down : {false, true}) {
      Pixmap picture;
      std::string error;
      ASSERT_TRUE(read_bmp(make_bmp(bits, 13, 5, top_down), picture, error)) << bits << " " << error;
      ASSERT_EQ(picture.width, 13);
      ASSERT_EQ(picture.height, 5);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x)
          ASSERT_EQ(picture.at(x, y), expected(bits, x, y)) << bits << "-bit at " << x << "," << y;
    }
  // What we write reads back the same.
  Pixmap picture, again;
  std::string error;
  ASSERT_TRUE(read_bmp(make_bmp(24, 7, 3), picture, error));
  ASSERT_TRUE(read_bmp(write_bmp(picture), again, error)) << error;
  EXPECT_EQ(again.pixels, picture.pixels);
}

struct refusal {
  const char* what;
  std::function<void(Bytes&)> damage;
  BmpStage stage;
  const char* says;
};

TEST(BmpReader, RefusesDamagedAndHostileFilesSayingWhy) {
  // clang-format off
  const refusal cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, BmpStage::file_header, "file header"},
      {"cut in the info header", [](Bytes& b) { b.resize(30); }, BmpStage::info_header, "info header"},
      {"info header size 12", [](Bytes& b) { set32(b, 14, 12); }, BmpStage::bitmap, "wrong size"},
      {"info header past the end", [](Bytes& b) { set32(b, 14, 100000); }, BmpStage::bitmap, "wrong size"},
      {"width 0", [](Bytes& b) { set32(b, 18, 0); }, BmpStage::bitmap, "out of range"},
      {"negative width", [](Bytes& b) { set32(b, 18, 0xFFFFFFF0u); }, BmpStage::bitmap, "out of range"},
      {"height 0", [](Bytes& b) { set32(b, 22, 0); }, BmpStage::bitmap, "out of range"},
      {"gigabytes of pixels", [](Bytes& b) { set32(b, 18, 30000); set32(b, 22, 30000); }, BmpStage::bitmap,
       "more pixels"},
      {"16 bits", [](Bytes& b) { b[28] = 16; }, BmpStage::bitmap, "bits a pixel"},
      {"compressed", [](Bytes& b) { b[30] = 1; }, BmpStage::bitmap, "compressed"},
      {"two planes", [](Bytes& b) { b[26] = 2; }, BmpStage::bitmap, "planes"},
      {"colour table too large", [](Bytes& b) { set32(b, 46, 300); }, BmpStage::bitmap, "colour table"},
      {"colour table past the end", [](Bytes& b) { set32(b, 46, 256); b.resize(60); }, BmpStage::bitmap,
       "colour table"},
      {"pixels past the end", [](Bytes& b) { b.resize(b.size() - 3); }, BmpStage::bitmap, "cut short"},
      {"pixel offset past the end", [](Bytes& b) { set32(b, 10, 0x7FFFFFF0u); }, BmpStage::bitmap, "offset"},
      {"pixel offset inside the table", [](Bytes& b) { set32(b, 10, 20); }, BmpStage::bitmap, "offset"},
  };
  // clang-format on
  for (const auto& c : cases) {
    Bytes bytes = make_bmp(8, 9, 4);
    c.damage(bytes);
    Pixmap picture;
    picture.width = 99;
    std::string error;
    BmpStage stage = BmpStage::none;
    EXPECT_FALSE(read_bmp(bytes, picture, error, &stage)) << c.what;
    EXPECT_EQ(stage, c.stage) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(picture.width, 99) << c.what << ": a refused file changes nothing";
  }
}

TEST(BmpReader, FilesOnlyRegularAndReadWhole) {
  fs::path dir = fs::temp_directory_path() / ("vlm_bmp_test_" + std::to_string(::getpid()));
  fs::create_directories(dir / "folder.bmp");
  const Bytes bytes = make_bmp(4, 6, 6);
  std::ofstream(dir / "logo.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  Pixmap picture;
  std::string error;
  BmpStage stage = BmpStage::none;
  EXPECT_TRUE(read_bmp_file((dir / "logo.bmp").string(), picture, error, &stage)) << error;
  EXPECT_EQ(picture.at(5, 5), expected(4, 5, 5));
  EXPECT_FALSE(read_bmp_file((dir / "folder.bmp").string(), picture, error, &stage));
  EXPECT_EQ(stage, BmpStage::open);
  EXPECT_FALSE(read_bmp_file((dir / "missing.bmp").string(), picture, error, &stage));
  EXPECT_EQ(stage, BmpStage::open);
  fs::remove_all(dir);
}

// Random damage: refused or read, never a crash (the sanitizer build
// watches); then the fuzz corpus.
TEST(BmpReader, RandomDamageAndCorpusNeverCrash) {
  std::mt19937 random(11);
  for (int bits : {1, 4, 8, 24}) {
    const Bytes good = make_bmp(bits, 10, 7);
    for (int round = 0; round < 200; ++round) {
      Bytes bytes = good;
      for (int hits = 0; hits < 1 + round % 5; ++hits)
        bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
      if (round % 7 == 0) bytes.resize(random() % bytes.size());
      fuzz_bmp_reader_entry(bytes.data(), bytes.size());
    }
  }
  // The seed corpus, one small file of each depth, is written by hand with
  // VLM_WRITE_FUZZ_CORPUS=1.
  if (std::getenv("VLM_WRITE_FUZZ_CORPUS"))
    for (int bits : {1, 4, 8, 24}) {
      const Bytes bytes = make_bmp(bits, 5, 3, bits == 8);
      std::ofstream(fs::path(VLM_FUZZ_CORPUS_DIR "/fuzz_bmp_reader") / ("depth-" + std::to_string(bits) + ".bmp"),
                    std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  int files = 0;
  for (const auto& entry : fs::directory_iterator(VLM_FUZZ_CORPUS_DIR "/fuzz_bmp_reader")) {
    std::ifstream in(entry.path(), std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    fuzz_bmp_reader_entry(bytes.data(), bytes.size());
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
