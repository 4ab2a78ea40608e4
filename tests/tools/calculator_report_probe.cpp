// The calculators' part of the every-page probe: the report of a 30-year
// monthly loan of $100,000 at 6% (360 rows over several pages) or of an
// estate tax on $20,000,000 with a deceased spouse's unused exclusion.
#include <string>

#include "calc/calculator_state.h"
#include "tools/calculators.h"
#include "tools/tool_report.h"

extern bool (*set_up_calculator_report)(const char* name);

namespace {
bool set_up(const char* name) {
  install_tool_report();
  tool_inputs = calculator_inputs_record{};
  const std::string calculator = name;
  if (calculator == "loan") {
    calculator_state.current_tool = 150;
    tool_inputs.loan.principal = 100000;
    tool_inputs.loan.payments = 360;
    tool_inputs.loan.rate = 6;
    tool_inputs.loan.frequency = 3;  // monthly
  } else if (calculator == "estate") {
    calculator_state.current_tool = TOOL_ESTATE_TAX;
    tool_inputs.estate.amount = 20000000;
    tool_inputs.estate.charitable = 2000000;
    tool_inputs.estate.prior = 1000000;
    tool_inputs.estate.spousal = 5000000;
    tool_inputs.estate.year = 2026;
    tool_inputs.estate.first_use = false;
  } else {
    return false;
  }
  compute_tool_result();
  return true;
}

const bool registered = (set_up_calculator_report = set_up, true);
}  // namespace
