#include "app/pending_screens.h"

#include "app/pending_services.h"

std::string preview_window_title = "View";

