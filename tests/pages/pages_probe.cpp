// The chart probe with every presentation page registered (the Narratives
// page included) and the drawing layer's hooks filled, as the program does
// at start-up: it writes a case's whole presentation as Save Chart File
// does, in the kind its file name asks for.
//
//   vlm_pages_probe [probe options] --chart FILE CASE
#include "draw/drawing.h"
#include "output/chart_probe.h"
#include "pages/gift_pages.h"

int main(int argc, char** argv) {
  return chart_probe_main(argc, argv, [] {
    install_drawing_hooks();
    install_presentation_pages();
  });
}
