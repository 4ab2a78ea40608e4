#include "shell/output_device.h"

std::int16_t output_device = OUTPUT_SCREEN;
std::int16_t output_suppressed = 0;
std::int16_t page_break_pending = 0;
std::int16_t page_full = 0;
std::int16_t auto_page_breaks = 0;
std::int16_t starting_page = 0;
std::FILE* output_file = nullptr;
