/*
 * Maps Windows command ids and key-down messages to the field slots and key codes the forms work
 * with, and holds the accelerator table; slot_of_command builds on the ranges of range_of_command.
 */
#include "forms/keys.h"

#include <cctype>

using namespace platform;

command_range range_of_command(int id) {
  if (id >= 0 && id < CMD_FIELD_BASE) return command_range::menu;
  if (id >= CMD_FIELD_BASE && id < CMD_BUTTON_BASE) return command_range::field;
  if (id >= CMD_BUTTON_BASE && id <= CMD_BUTTON_LAST) return command_range::choice;
  return command_range::other;
}

std::int16_t slot_of_command(int id) {
  // Halving drops the odd bit, so both buttons of a yes/no field give one slot: 2006 and 2007 both
  // become 3. Menu and other ids have no slot and give -1.
  switch (range_of_command(id)) {
    case command_range::field: return static_cast<std::int16_t>(id - CMD_FIELD_BASE);
    case command_range::choice: return static_cast<std::int16_t>((id - CMD_BUTTON_BASE) / 2);
    default: return -1;
  }
}

const std::vector<Accelerator>& accelerator_table() {
  static const std::vector<Accelerator> table = {
      {'1', MOD_ALT, CMD_DEDUCTIONS_AND_BENEFITS},
      {'2', MOD_ALT, CMD_COSTS_AND_RETURNS},
      {'3', MOD_ALT, CMD_LIFE_INCOME_PROJECTIONS},
      {'4', MOD_ALT, CMD_LEAD_TRUST_PROJECTIONS},
      {'A', MOD_CONTROL, CMD_SELECT_ALL},
      {'C', MOD_CONTROL, CMD_COPY},
      {'N', MOD_CONTROL, CMD_NEW},
      {'O', MOD_CONTROL, CMD_OPEN},
      {'P', MOD_CONTROL, CMD_PRINT},
      {'S', MOD_CONTROL, CMD_SAVE},
      {VK_F1, 0, CMD_HELP_CURRENT_TOPIC},
  };
  return table;
}

std::int16_t key_code_of(const Message& message, bool edit_field) {
  if (message.message != WM_KEYDOWN) return 0;
  bool shift = (message.modifiers & MOD_SHIFT) != 0;
  switch (message.wparam) {
    case VK_TAB: return shift ? KEY_BACKTAB : KEY_TAB;
    case VK_RETURN: return KEY_ENTER;
    case VK_ESCAPE: return KEY_ESC;
    case VK_PRIOR: return KEY_PGUP;
    case VK_NEXT: return KEY_PGDN;
    case VK_UP: return KEY_UP;
    case VK_DOWN: return KEY_DOWN;
    default: break;
  }
  // The order matters: the keys above make events for both kinds of field, while the keys below
  // would be taken away from the edit control.
  if (edit_field) return 0;
  switch (message.wparam) {
    case VK_BACK:
    case VK_DELETE: return KEY_DELETE;
    case VK_SPACE: return KEY_SPACE;
    case VK_END: return KEY_END;
    case VK_HOME: return KEY_HOME;
    case VK_LEFT: return KEY_LEFT;
    case VK_RIGHT: return KEY_RIGHT;
    case VK_INSERT: return KEY_INSERT;
    case VK_F2: return KEY_F2;
    default: break;
  }
  // Key-down messages carry virtual-key codes, which for letters are the upper-case characters, so
  // 'A' comes back as 'a'; digits pass unchanged.
  auto vk = static_cast<int>(message.wparam);
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<std::int16_t>(std::tolower(vk));
  return 0;
}
