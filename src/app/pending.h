#pragma once
// Services of subsystems that are not built yet. Each stands in for the real
// operation with the least the start-up sequence needs, and is removed here
// when its subsystem provides it.
#include <string>

#include "setup/gift_minimums.h"
#include "setup/startup_prompts.h"

void apply_display_metrics();
