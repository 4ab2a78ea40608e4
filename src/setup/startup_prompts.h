#pragma once
// The one-time windows start-up shows when the configuration read comes from
// an older version or a new gift annuity rate table has come. Each saves the
// configuration at its end, so it does not come again.
#include <cstdint>

void partial_payment_policy_prompt();
void partial_payment_layout(std::int16_t window, std::int16_t rebuild);
void tax_law_update_notice();
void new_rate_table_prompt();
