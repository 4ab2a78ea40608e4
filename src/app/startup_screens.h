#pragma once
// The one-time start-up screens and the gift minimums that start-up, the
// menus and the commands open.
#include <string>

#include "setup/gift_minimums.h"
#include "setup/startup_prompts.h"
