// Fuzz target of the Fund ID list reader ("re.csv"): any text gives a list
// or a refusal; every code read is a non-empty field of one line and every
// display line fits its 56-character buffer.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "interchange/fund_ids.h"
#include "shell/messages.h"
#include "support/fake_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FakeBackend fake;
  fake.windows.clear();
  message_counting = false;
  fund_id_codes.clear();
  fund_id_lines.clear();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int result = load_fund_ids_text(text, fund_id_file_name);
  if (result != 0 && result != 1) std::abort();
  if (fund_id_codes.size() != fund_id_lines.size()) std::abort();
  for (std::size_t i = 0; i < fund_id_codes.size(); ++i) {
    if (fund_id_codes[i].empty() || fund_id_codes[i].size() > fund_id_line_limit) std::abort();
    if (fund_id_lines[i].size() != 53) std::abort();
  }
  if (result == 0 && fake.windows.empty()) std::abort();  // a refusal always says why
  return 0;
}
