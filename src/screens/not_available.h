#pragma once
// The stand-in for a screen that is not built yet: a window that says so,
// with one "&Done" button.
#include "forms/forms.h"

// The window is titled `title`, or the current main-list line's text when it
// is null; `level` cascades it over the window it was opened from; `closing`
// runs when it closes, as an input screen's form callback would.
void screen_not_available(const char* title = nullptr, std::int16_t level = 1, completion_routine closing = nullptr);
