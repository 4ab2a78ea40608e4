// The chart probe with the gift illustration pages registered, as the
// program registers them at start-up.
//
//   vlm_pages_probe [probe options] --chart FILE CASE
#include "output/chart_probe.h"
#include "pages/gift_pages.h"

int main(int argc, char** argv) { return chart_probe_main(argc, argv, register_gift_pages); }
