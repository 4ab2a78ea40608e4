// The chart probe with the gift illustration pages registered and the
// drawing layer's hooks filled, as the program does at start-up.
//
//   vlm_pages_probe [probe options] --chart FILE CASE
#include "draw/drawing.h"
#include "output/chart_probe.h"
#include "pages/gift_pages.h"

int main(int argc, char** argv) {
  return chart_probe_main(argc, argv, [] {
    install_drawing_hooks();
    register_gift_pages();
  });
}
