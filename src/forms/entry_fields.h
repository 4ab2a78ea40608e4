#pragma once
// The typed-entry fields: real numbers (money, rates, percentages), integers,
// and the adders of text, date and file-name fields.
#include <cstdint>

#include "forms/fields.h"

// Flag bits of real fields.
enum real_flag : std::int16_t {
  REAL_NO_MAXIMUM = 0x1,         // the maximum itself is not accepted
  REAL_NO_MINIMUM = 0x8,         // the minimum itself is not accepted
  REAL_SHARE_OF_MAXIMUM = 0x10,  // with 0x40: a bound value up to 100 shows as a share of the maximum
  REAL_MAXIMUM_100 = 0x20,       // with 0x40: a maximum below 100 is raised to 100
  REAL_PERCENT_OR_AMOUNT = 0x40,
  REAL_PERCENT_FRACTION = 0x80,
  REAL_PERCENT_OF_MAXIMUM = 0x100,
};

void setup_real_field(std::int16_t window, std::int16_t slot);
std::int16_t add_real_field(std::int16_t window, double* bound, const char* prompt, double minimum, double maximum,
                            std::int16_t flags, std::int16_t min_decimals, field_handler before_enter,
                            field_handler after_leave, std::int16_t help_id, std::int16_t prompt_left,
                            std::int16_t control_left);
double get_real_field(std::int16_t window, std::int16_t slot);
double* real_field_ptr(std::int16_t window, std::int16_t slot);
void set_real_field(std::int16_t window, std::int16_t slot, double value);
std::int16_t validate_real_field(std::int16_t window, std::int16_t slot, input_event* event);
// The text a real field shows for a value (shown, minimum or maximum).
void real_value_text(const field_record& f, double value, char* buffer);

void setup_integer_field(std::int16_t window, std::int16_t slot);
std::int16_t add_integer_field(std::int16_t window, std::int16_t* bound, const char* prompt, std::int16_t minimum,
                               std::int16_t maximum, field_handler before_enter, field_handler after_leave,
                               std::int16_t help_id, std::int16_t prompt_left, std::int16_t control_left);
void set_integer_field_range(std::int16_t window, std::int16_t slot, std::int16_t minimum, std::int16_t maximum);
std::int16_t get_integer_field(std::int16_t window, std::int16_t slot);
void set_integer_field(std::int16_t window, std::int16_t slot, std::int16_t value);

std::int16_t add_text_field_lines(std::int16_t window, char* buffer, const char* prompt, std::int16_t size,
                                  std::int16_t lines, field_handler before_enter, field_handler after_leave,
                                  std::int16_t help_id, std::int16_t prompt_left, std::int16_t control_left);
std::int16_t add_text_field(std::int16_t window, char* buffer, const char* prompt, std::int16_t size,
                            field_handler before_enter, field_handler after_leave, std::int16_t help_id,
                            std::int16_t prompt_left, std::int16_t control_left);
std::int16_t add_date_field(std::int16_t window, char* buffer, const char* prompt, std::int16_t size,
                            std::int16_t century_base, field_handler before_enter, field_handler after_leave,
                            std::int16_t help_id, std::int16_t prompt_left, std::int16_t control_left);
std::int16_t normalize_date_field(std::int16_t window, std::int16_t slot, input_event* event);
// Rewrites a date text (a buffer of at least 11 bytes) as month/day/year with
// a four-digit year; 0 when blank or not a date.
std::int16_t normalize_date_text(char* text, std::int16_t century_base);
std::int16_t add_file_name_field(std::int16_t window, char* buffer, const char* prompt, std::int16_t size,
                                 field_handler before_enter, field_handler after_leave, std::int16_t help_id,
                                 std::int16_t prompt_left, std::int16_t control_left);
int date_char(int c);
int file_name_char(int c);
