// Until the date-of-gift window is built, its line opens the plain window
// that says the screen is not available yet. Delete this file when the real
// gift_date_screen is linked.
#include "shell/app/gift_date_screen.h"
#include "shell/app/pending_screens.h"

void gift_date_screen() { screen_not_available(); }
