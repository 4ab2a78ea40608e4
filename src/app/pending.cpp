#include "app/pending.h"

void apply_display_metrics() {}
