// Every file of the configuration reader's fuzz corpus, fed through the fuzz
// target's own entry: what is looked for is a crash or an abort, not whether
// a file is accepted.
#include <algorithm>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "config_fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(FuzzCorpus, ConfigReaderReplaysWithoutCrashing) {
  std::filesystem::path corpus = VLM_FUZZ_CORPUS_DIR "/fuzz_config_reader";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    auto bytes = read_bytes(entry.path());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    ++files;
  }
  EXPECT_GT(files, 0);
}

// A configuration file of 879 bytes once read as 17,473 organizations: a
// count is held against the bytes the file has left.
TEST(FuzzCorpus, CountsMustFitTheBytesOfTheFile) {
  const auto bytes =
      read_bytes(std::filesystem::path(VLM_FUZZ_CORPUS_DIR) / "fuzz_config_reader/regress-options-count");
  ASSERT_EQ(bytes.size(), 879u);
  configuration_t c;
  config_read_notes notes;
  std::string error;
  EXPECT_FALSE(parse_configuration(std::span(bytes.data() + 1, bytes.size() - 1), config_source::options, "options.dat",
                                   c, notes, error));
  EXPECT_EQ(error, "invalid organization count 17473 in options.dat!");
}

// Writes the seed corpus: our own files and files of older versions, each
// behind the byte that names the file they were found under. Run by hand with
// VLM_WRITE_FUZZ_CORPUS=1 when the layouts change.
TEST(FuzzCorpus, WriteSeedCorpus) {
  if (!std::getenv("VLM_WRITE_FUZZ_CORPUS")) GTEST_SKIP() << "set VLM_WRITE_FUZZ_CORPUS=1 to write the corpus";
  std::filesystem::path corpus = VLM_FUZZ_CORPUS_DIR "/fuzz_config_reader";
  std::filesystem::create_directories(corpus);
  auto seed = [&](const std::string& name, std::uint8_t source, const std::vector<std::uint8_t>& file) {
    std::vector<std::uint8_t> bytes(file.size() + 1);
    bytes[0] = source;
    std::copy(file.begin(), file.end(), bytes.begin() + 1);
    write_bytes(corpus / name, bytes);
  };
  seed("builtin-7.2I", 0, config_image(builtin_configuration()));
  seed("filled-7.2I", 0, config_image(filled_configuration()));
  configuration_t small = builtin_configuration();
  for (int v : {270, 300, 330, 400, 420, 500, 530, 620, 640, 660, 670, 700})
    seed("v" + std::to_string(v), 1, old_config_file(v, small));
  seed("v640-fallback", 2, old_config_file(640, small, false));
  seed("v210-options", 3, old_config_file(210, small));
}
