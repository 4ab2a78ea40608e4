/*
 * Reports the current option's screen as not available, under its long name.
 */
#include "case/case_records.h"
#include "screens/follow_up.h"
#include "screens/gift_options.h"
#include "screens/not_available.h"

void lead_trust_follow_up() { screen_not_available(optlist->long_name[current_option], 2, refresh_option_row); }
