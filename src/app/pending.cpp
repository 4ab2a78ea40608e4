#include "app/pending.h"

void init_font_dialog() {}
void apply_display_metrics() {}
bool display_device_found() { return true; }
void partial_payment_policy_prompt() {}
void tax_law_update_notice() {}
void initial_configuration_screen() {}
void new_rate_table_prompt() {}
