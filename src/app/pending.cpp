#include "app/pending.h"

void apply_display_metrics() {}
void partial_payment_policy_prompt() {}
void tax_law_update_notice() {}
void initial_configuration_screen() {}
void new_rate_table_prompt() {}
