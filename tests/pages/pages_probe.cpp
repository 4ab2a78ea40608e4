// The chart probe with every presentation page registered (the Narratives
// page included) and the program's start-up done (see program_start.h): it
// writes a case's whole presentation as Save Chart File does, in the kind
// its file name asks for (--help lists them).
//
//   vlm_pages_probe [probe options] --chart FILE CASE
#include "output/chart_probe.h"
#include "program_start.h"

int main(int argc, char** argv) { return chart_probe_main(argc, argv, program_start::start_as_the_program); }
