#pragma once
// Golden texts: the expected output of a test, kept in the test folder's
// golden/ and compared as a whole. They are rewritten only on purpose: with
// VLM_UPDATE_GOLDEN=1 in the environment (scripts/update-golden.sh) the test
// writes the text it made instead, and the change is reviewed as a diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#ifndef VLM_GOLDEN_DIR
#error "VLM_GOLDEN_DIR names the test folder's golden texts"
#endif

inline void expect_golden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(VLM_GOLDEN_DIR) + "/" + name;
  const char* update = std::getenv("VLM_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden text " << path << " (write it with scripts/update-golden.sh)";
  const std::string expected(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(actual, expected) << "differs from " << path;
}
