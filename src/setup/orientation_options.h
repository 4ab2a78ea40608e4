#pragma once
// Customize > Portrait/Landscape Options and PowerPoint Preview Options.
#include <cstdint>

// Command 139; returns 1.
std::int16_t orientation_options_screen();
// Command 144.
void powerpoint_preview_options_screen();
