#pragma once
// Helpers of the Word and WordPerfect writer tests: a small metafile picture,
// the bytes of a file, and LibreOffice turning documents into PDF (one run for
// many documents, with a profile of its own).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fake_surface.h"
#include "platform/wmf.h"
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

// A fresh folder for one test's files.
inline std::string folder(const std::string& name) {
  const std::string dir = ::testing::TempDir() + name + "/";
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// LibreOffice turns every file into a PDF beside it in one run; the text of
// each PDF as pdftotext gives it (empty when there is none).
inline std::vector<std::string> pdf_texts(const std::string& dir, const std::vector<std::string>& files) {
  std::string list;
  for (const std::string& f : files) list += " '" + f + "'";
  test_support::run("soffice -env:UserInstallation=file://" + dir + "profile --headless --convert-to pdf --outdir '" +
                    dir + "'" + list + " > '" + dir + "convert.log' 2>&1");
  std::vector<std::string> texts;
  for (const std::string& f : files) {
    const std::string pdf = dir + fs::path(f).stem().string() + ".pdf";
    texts.push_back(fs::exists(pdf) ? test_support::run("pdftotext -layout '" + pdf + "' - 2>/dev/null") : "");
  }
  return texts;
}

// The number of pictures pdfimages finds in a PDF (vector drawings count
// only when LibreOffice made a bitmap of them, so callers compare with care).
inline std::string pdf_path(const std::string& file) {
  fs::path p(file);
  return (p.parent_path() / (p.stem().string() + ".pdf")).string();
}
}  // namespace documents
