#pragma once
// Services of subsystems that are not built yet. Each stands in for the real
// operation with the least the start-up sequence needs, and is removed here
// when its subsystem provides it.
#include <string>

void apply_display_metrics();
void partial_payment_policy_prompt();
void tax_law_update_notice();
void initial_configuration_screen();
void new_rate_table_prompt();
