#pragma once
// Key codes and command identifiers of the forms, and the program's one
// accelerator table.
#include <cstdint>
#include <vector>

#include "platform/platform.h"

// `key_code`: what the form loop receives for a key. Printable keys of fields
// without an edit control are their lower-case letter or digit.
enum key_code : std::int16_t {
  KEY_TAB = 9,
  KEY_BACKTAB = -15,
  KEY_ENTER = 13,
  KEY_ESC = 27,
  KEY_SPACE = 32,
  KEY_F2 = -60,
  KEY_HOME = -71,
  KEY_UP = -72,
  KEY_PGUP = -73,
  KEY_LEFT = -75,
  KEY_RIGHT = -77,
  KEY_END = -79,
  KEY_DOWN = -80,
  KEY_PGDN = -81,
  KEY_INSERT = -82,
  KEY_DELETE = -83,
};

// `command_id` ranges of WM_COMMAND: below 1000 menu and toolbar commands;
// from 1000 the control of field slot id - 1000; from 2000 to 5000 the two
// radio buttons of a yes/no field, slot (id - 2000) / 2, the even id first.
inline constexpr int CMD_FIELD_BASE = 1000;
inline constexpr int CMD_BUTTON_BASE = 2000;
inline constexpr int CMD_BUTTON_LAST = 5000;

enum class command_range { menu, field, choice, other };
command_range range_of_command(int id);
// Field slot of a field or choice command.
std::int16_t slot_of_command(int id);

// The menu and toolbar commands, by the menu item that carries each. The
// accelerator table below sends some of them, so they live at this layer.
enum command_id : std::int16_t {
  // File
  CMD_NEW = 146,
  CMD_TEMPLATES = 145,
  CMD_OPEN = 101,
  CMD_SAVE = 100,
  CMD_SAVE_AS = 163,
  CMD_STARTUP_DEFAULTS = 102,
  CMD_SAVE_CHART_FILE = 103,
  CMD_SAVE_GIFT_ADMINISTRATION_FILE = 104,
  CMD_SAVE_GIFT_INFORMATION_FILE = 147,  // for The Raiser's Edge
  CMD_CONVERT_FOR_WEB = 162,
  CMD_PRINT_CHART_FILE = 105,
  CMD_EDIT_IN_WORD = 136,  // "Edit in WordPerfect" when that is the word processor
  CMD_TRANSFER_TO_EXCEL = 137,
  CMD_POWERPOINT_PREVIEW = 143,
  CMD_SAVE_CONFIGURATION = 106,
  CMD_PRINT_CONFIGURATION = 107,
  CMD_PRINT_SETUP = 125,
  CMD_PRINT_PREVIEW = 135,
  CMD_PRINT = 133,
  CMD_EXIT = 118,
  // Edit
  CMD_UNDO = 120,
  CMD_CUT = 121,
  CMD_COPY = 122,  // in a page view: the page to the clipboard
  CMD_PASTE = 123,
  CMD_CLEAR = 124,
  CMD_SELECT_ALL = 132,
  // Programs: the command is the program's number.
  CMD_DEDUCTIONS_AND_BENEFITS = 0,
  CMD_COSTS_AND_RETURNS = 1,
  CMD_LIFE_INCOME_PROJECTIONS = 2,
  CMD_LEAD_TRUST_PROJECTIONS = 3,
  // Tools: a calculator's command is also its identity while it is open.
  CMD_PRESENT_VALUE = 148,
  CMD_FUTURE_VALUE = 149,
  CMD_LOAN_AMORTIZATION = 150,
  CMD_LIFE_EXPECTANCY = 151,
  CMD_FUTURE_BEQUEST = 152,
  CMD_INCOME_TAX = 153,
  CMD_CAPITAL_GAINS_TAX = 154,
  CMD_ESTATE_TAX = 155,
  CMD_GIFT_TAX = 156,
  CMD_ANNUITY_TERMINATION = 157,
  CMD_STOCK_VALUATION = 161,
  CMD_BLENDED_TAX_RATES = 158,
  CMD_BLENDED_INVESTMENTS = 159,
  // Customize
  CMD_FONT = 126,
  CMD_ORIENTATION_OPTIONS = 139,
  CMD_POWERPOINT_PREVIEW_OPTIONS = 144,
  CMD_CHART_FORMAT_OPTIONS = 111,
  CMD_ORGANIZATION_INFORMATION = 108,
  CMD_DISCLAIMERS = 109,
  CMD_POOLED_FUNDS = 112,
  CMD_NARRATIVES = 113,
  CMD_IRS_DISCOUNT_RATE_TABLE = 114,
  CMD_GIFT_ANNUITY_RATE_TABLES = 134,
  CMD_CALCULATION_OPTIONS = 110,
  CMD_SETUP = 115,
  // View
  CMD_PREVIOUS_PAGE = 129,
  CMD_NEXT_PAGE = 130,
  CMD_ZOOM = 131,
  // Help
  CMD_HELP_CONTENTS = 140,
  CMD_GLOSSARY = 141,
  CMD_HELP_CURRENT_TOPIC = 127,
  CMD_DEMONSTRATION = 160,
  CMD_ABOUT = 117,
};

// The accelerator table: Alt+1 to Alt+4 the programs, Ctrl+A Select All,
// Ctrl+C Copy, Ctrl+N New, Ctrl+O Open, Ctrl+P Print, Ctrl+S Save, F1 help
// on the current topic.
const std::vector<platform::Accelerator>& accelerator_table();

// The key code of a WM_KEYDOWN message, or 0 when the key makes no form event.
// In edit fields only Tab, Shift-Tab, Enter, Esc, Up, Down, PgUp and PgDn
// make events; every other key belongs to the edit control.
std::int16_t key_code_of(const platform::Message& message, bool edit_field);
