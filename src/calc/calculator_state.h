#pragma once
// The state of the financial calculators of the Tools menu that the engine
// reads: which calculator is open and the answers to their sunset questions.
// The calculators write it; the tax table choice reads it.
#include <cstdint>

struct calculator_state_record {
  std::int16_t tool_open = 0;      // 1 while a calculator window is open
  std::int16_t current_tool = -1;  // command id of the open calculator, -1 none
  std::int16_t estate_sunset = 0;  // Estate Tax calculator: doubling expires (1 yes)
  std::int16_t gift_sunset = 0;    // Gift Tax calculator: the same question
};

inline constexpr std::int16_t TOOL_ESTATE_TAX = 155;
inline constexpr std::int16_t TOOL_GIFT_TAX = 156;

extern calculator_state_record calculator_state;
