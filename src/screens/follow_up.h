#pragma once
// The follow-up questions of a gift option: what the option's type needs
// after it is chosen or opened on the Gift Options page, each screen bound to
// the slot current_option and rewriting the option's row when it closes.
#include <cstdint>

// Runs the follow-up screen of current_option; with messages 1 an option
// without follow-up questions says so.
void ask_follow_up_questions(int messages);
// The follow-up window of current_option with its heading; returns it.
std::int16_t open_follow_up_window();
// The one-button "&Done" bar every follow-up screen ends with.
void add_follow_up_buttons(std::int16_t window);
// 0 a standard unitrust, 1 a net income kind, 2 a flip kind (current_option).
int unitrust_income_kind();

// The follow-up screens of a lead annuity trust or lead unitrust.
void lead_trust_follow_up();
