#pragma once
// The case probe as a routine, so that tools built on it can add what they
// check of the computed case (the chart probe writes its presentation).
#include <string>

struct probe_extension {
  const char* option;  // e.g. "--chart", followed by its value
  // Runs after the case is computed, before its results are let go, when the
  // option was given; returns the tool's exit status (0 fine).
  int (*after_compute)(const std::string& value);
};

// Reads, computes and prints the case as vlm_probe does; the exit status.
int probe_main(int argc, char** argv, const probe_extension* extension);
