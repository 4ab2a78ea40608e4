#pragma once
// Choosing the pictures of the diagrams: a picker lists the pictures there
// are for one picture role (draw/diagram/icons.h) with a preview of the one
// chosen, and writes the choice into the role at once. The Change Diagram
// Icons window holds the pickers of the case's persons; the organization's
// two pictures (roles 4 and 7) use the same picker on their own screen.
#include <cstdint>

// Adds a picker of the role to a screen window: the prompt and the list of
// pictures from column `control_left` at the layout cursor, the preview to
// the right of the list; the layout cursor moves below both. A picture that
// cannot be shown is left out. Returns the list's field slot, -1 when the
// list could not be added.
std::int16_t add_icon_picker(std::int16_t window, int role, const char* prompt, std::int16_t help_id,
                             std::int16_t prompt_left, std::int16_t control_left);
// Forgets the pickers of a closed window.
void close_icon_pickers();
// Says which pictures the role's picker leaves out, and why (nothing when
// none); for a screen to call before it opens its pickers.
void report_skipped_pictures(int role);

// The "Change Diagram Icons" window of the Personalization screen's
// "Change Icons" button.
void change_icons_dialog();
