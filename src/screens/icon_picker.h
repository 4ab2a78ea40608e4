#pragma once
// Choosing the pictures of the diagrams: a picker is a strip of five
// thumbnails of the pictures there are for one picture role
// (draw/diagram/icons.h), the empty choice first, scrolled by the arrows of
// its scroll bar; a click chooses the picture under it and writes it into
// the role at once, and the chosen one is framed. A picture that cannot be
// read shows as an empty square and can still be chosen. The Change Diagram
// Icons window holds the pickers of the case's persons; the organization's
// two pictures (roles 4 and 7) use the same picker on their own screen.
#include <cstdint>

#include "platform/platform.h"

// Adds a picker of the role to a screen window: the prompt (if any) from
// column `prompt_left` and the strip from `control_left` at the layout
// cursor, sized by the screen's resolution class; the layout cursor moves
// below it. Returns the picker's field slot (a picture field, outside the
// keyboard order: the strip takes clicks), -1 when it could not be added.
std::int16_t add_icon_picker(std::int16_t window, int role, const char* prompt, std::int16_t help_id,
                             std::int16_t prompt_left, std::int16_t control_left);
// Forgets the pickers of a closed window.
void close_icon_pickers();
// Says which pictures the role's picker leaves out (not files, names too
// long for the record), and why; nothing when none. For a screen to call
// before it opens its pickers.
void report_skipped_pictures(int role);

// The strip's window class and procedure, registered with the program's
// other classes.
const char* icon_strip_class();
std::intptr_t icon_strip_proc(platform::Handle window, std::uint32_t message, std::uintptr_t wparam,
                              std::intptr_t lparam);
// The role of the picker last clicked or scrolled (-1 until then).
int last_icon_picker_role();

// The "Change Diagram Icons" window of the Personalization screen's
// "Change Icons" button.
void change_icons_dialog();
