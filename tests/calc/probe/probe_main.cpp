/*
 * Runs the case probe alone, with no extension option or after-compute step.
 */
#include "calc/probe/case_probe.h"

int main(int argc, char** argv) { return probe_main(argc, argv, nullptr); }
