// Fuzz target of the case file reader. Each input is read as a saved case
// into a new case; a file the reader accepts must write back as a file that
// reads again and writes the same bytes. The reader's refusals go to the
// fake windows, not to the terminal, so the run stays quiet and fast.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "config/block_io.h"
#include "support/fake_backend.h"

namespace {

std::vector<std::uint8_t> case_image() {
  std::vector<std::uint8_t> bytes;
  std::FILE* file = std::tmpfile();
  if (file == nullptr) std::abort();
  block_output out(file, "fuzz.inp");
  if (!write_case_blocks(out)) std::abort();
  std::fflush(file);
  bytes.resize(static_cast<std::size_t>(std::ftell(file)));
  std::rewind(file);
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
  std::fclose(file);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FakeBackend fake;
  fake.windows.clear();
  alloc_case_lists();
  set_case_defaults(0);
  if (read_input_image(std::span(data, size), "fuzz.inp", 1, 0) < 0) return 0;
  auto first = case_image();
  if (read_input_image(first, "fuzz.inp", 1, 0) < 0) std::abort();
  if (case_image() != first) std::abort();
  return 0;
}
