// Every file of the narrative interpreter's fuzz corpus, fed through the
// fuzz target's own entry: what is looked for is a crash, an abort or a
// sanitizer report, not what the templates say.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "case/case_records.h"
#include "output/output_hooks.h"
#include "shell/memory.h"
#include "shell/hooks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(FuzzCorpus, NarrativeTemplatesReplayWithoutCrashing) {
  // The lists other tests lent the case are not the case's to free.
  alloc_case_lists();
  for (auto& list : narrlist->text_add) list = nullptr;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VLM_FUZZ_CORPUS_DIR "/fuzz_narrative_template")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    ++files;
  }
  EXPECT_GT(files, 0);
  // The lists the replayed cases made are freed here: later tests clear the
  // records without freeing what they point at.
  for (auto& slot : narrlist->text_add) {
    char** list = slot;
    free_string_list(&list);
    slot = nullptr;
  }
  output_hooks() = OutputHooks{};
  shell_hooks() = ShellHooks{};
}

}  // namespace
