#pragma once
// The page view's window title, set before the view opens ("View" or
// "PowerPoint Preview").
#include <string>

extern std::string preview_window_title;
