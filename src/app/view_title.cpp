#include "app/view_title.h"

#include "app/frame_services.h"

std::string preview_window_title = "View";
