#pragma once
// Helpers of the Word and WordPerfect writer tests: a small metafile picture,
// the bytes of a file, and LibreOffice turning documents into PDF (one run for
// many documents, with a profile of its own).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_hooks.h"
#include "platform/fake_surface.h"
#include "platform/wmf.h"
#include "support/libreoffice.h"
#include "support/run_command.h"

namespace documents {
namespace fs = std::filesystem;

// A red rectangle with a black frame on a 400 x 200 picture: the bits of a
// standard metafile, as the graphs hand them to the writers.
inline std::vector<std::uint8_t> red_box(int extra_records = 0) {
  platform::FakeSurface measure;
  platform::WmfRecorder recorder(measure);
  recorder.select_brush({platform::BS_SOLID, platform::rgb(220, 0, 0)});
  recorder.rectangle({10, 10, 390, 190});
  for (int i = 0; i < extra_records; ++i) recorder.line_to(10 + i, 10);
  return recorder.finish({0, 0, 400, 200}, 96).bits;
}

inline std::vector<std::uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A fresh folder for one test's files: the process id and the test's name keep
// tests run at once by CTest apart.
inline std::string folder(const std::string& name) {
  std::string unique = name + "_" + std::to_string(::getpid());
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    unique += std::string("_") + info->name();
  const std::string dir = ::testing::TempDir() + unique + "/";
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// LibreOffice turns every file into a PDF beside it in one run; the text of
// each PDF as pdftotext gives it (empty when there is none).
inline std::vector<std::string> pdf_texts(const std::string& dir, const std::vector<std::string>& files) {
  std::string list;
  for (const std::string& f : files) list += " '" + f + "'";
  test_support::run(test_support::soffice() + " --headless --convert-to pdf --outdir '" + dir + "'" + list + " > '" +
                    dir + "convert.log' 2>&1");
  std::vector<std::string> texts;
  for (const std::string& f : files) {
    const std::string pdf = dir + fs::path(f).stem().string() + ".pdf";
    texts.push_back(fs::exists(pdf) ? test_support::run("pdftotext -layout '" + pdf + "' - 2>/dev/null") : "");
  }
  return texts;
}

// The PDF LibreOffice made beside a document.
inline std::string pdf_path(const std::string& file) {
  fs::path p(file);
  return (p.parent_path() / (p.stem().string() + ".pdf")).string();
}

// A PDF page drawn by pdftoppm at `resolution` pixels an inch: its size and
// its pixels, three bytes (red, green, blue) each, row by row; empty when
// the page cannot be drawn.
struct page_pixels {
  long width = 0, height = 0;
  std::string rgb;
  const unsigned char* at(long x, long y) const {
    return reinterpret_cast<const unsigned char*>(rgb.data()) + 3 * (y * width + x);
  }
};
inline page_pixels pdf_page_pixels(const std::string& pdf, int page, int resolution) {
  const std::string ppm =
      test_support::run("pdftoppm -r " + std::to_string(resolution) + " -f " + std::to_string(page) + " -l " +
                        std::to_string(page) + " '" + pdf + "' 2>/dev/null");
  std::istringstream header(ppm);
  std::string magic;
  long w = 0, h = 0, depth = 0;
  header >> magic >> w >> h >> depth;
  page_pixels pixels;
  if (magic != "P6" || w <= 0 || h <= 0 || !header) return pixels;
  const auto start = static_cast<std::size_t>(header.tellg()) + 1;
  if (ppm.size() < start + static_cast<std::size_t>(3 * w * h)) return pixels;
  pixels.width = w;
  pixels.height = h;
  pixels.rgb = ppm.substr(start, static_cast<std::size_t>(3 * w * h));
  return pixels;
}

// How many pixels of a PDF page, drawn at 30 pixels an inch, are strongly
// red (the colour of red_box).
inline long red_pixels(const std::string& pdf, int page = 1) {
  const page_pixels pixels = pdf_page_pixels(pdf, page, 30);
  long red = 0;
  for (long y = 0; y < pixels.height; ++y)
    for (long x = 0; x < pixels.width; ++x) {
      const unsigned char* p = pixels.at(x, y);
      if (p[0] > 180 && p[1] < 60 && p[2] < 60) ++red;
    }
  return red;
}

// The top of each word `word` of a PDF's pages (points from the page's
// top), page by page as pdftotext -bbox reads them.
inline std::vector<std::vector<double>> word_tops(const std::string& pdf, const std::string& word) {
  const std::string xml = test_support::run("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
  std::vector<std::vector<double>> pages;
  const std::string end = "\">" + word + "</word>";
  for (std::size_t at = 0; (at = xml.find("<page", at)) != std::string::npos; ++at) {
    const std::size_t stop = xml.find("</page>", at);
    pages.emplace_back();
    for (std::size_t w = xml.find(end, at); w < stop; w = xml.find(end, w + 1)) {
      const std::size_t y = xml.rfind("yMin=\"", w);
      pages.back().push_back(std::stod(xml.substr(y + 6)));
    }
  }
  return pages;
}

// The two pages of a footer test: a title, blank lines of the text's and
// the footer's sizes, and the footer; then a title, a diagram heading's blank
// lines and a picture as high as the first page's blank lines. The writers'
// hooks give the program's 12.65-point line of its 11-point font on a letter
// page; heights in twips.
struct footer_pages {
  static constexpr int text = 11, footer = 9, text_blanks = 20, footer_blanks = 6, heading_blanks = 3;
  double text_line = 0, footer_line = 0, picture_twips = 0;
  // Where the footer's top stands under the title's, in points.
  double footer_under_title() const { return ((1 + text_blanks) * text_line + footer_blanks * footer_line) / 20; }
};

inline footer_pages set_up_footer_pages() {
  export_hooks().line_points = [] { return 12.65; };
  export_hooks().paper_points = [] { return 792.0; };
  export_hooks().get_base_font_size = [] { return 110; };
  // The writer's lines, fitted to the margins, each as high as the
  // program's line of its size; the picture is fitted alike.
  footer_pages p;
  const double line = export_document_line_twips(0.25, 0.25) / 11;
  p.text_line = line * footer_pages::text;
  p.footer_line = line * footer_pages::footer;
  p.picture_twips = ((footer_pages::text_blanks - footer_pages::heading_blanks) * p.text_line +
                     footer_pages::footer_blanks * p.footer_line) /
                    export_document_fit(0.25, 0.25);
  return p;
}

// A document of two pages, each a "Title" and a "Footer" (text, then a
// picture), read through LibreOffice: on both pages the footer's top stands
// `expected` points under the title's.
inline void expect_footers_under_titles(const std::string& document, double expected) {
  const std::string dir = fs::path(document).parent_path().string() + "/";
  pdf_texts(dir, {document});
  const std::string pdf = pdf_path(document);
  const auto titles = word_tops(pdf, "Title"), footers = word_tops(pdf, "Footer");
  ASSERT_EQ(titles.size(), 2u);
  ASSERT_EQ(footers.size(), 2u);
  for (std::size_t page = 0; page < 2; ++page) {
    ASSERT_EQ(titles[page].size(), 1u);
    ASSERT_EQ(footers[page].size(), 1u);
    EXPECT_NEAR(footers[page][0] - titles[page][0], expected, 2.0) << "page " << page + 1;
  }
}
}  // namespace documents
