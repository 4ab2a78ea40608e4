#pragma once
// The chart probe as a routine: page libraries above page composition build
// their own probe with it and register their producers first.
//
//   PROBE [probe options] --chart FILE CASE
int chart_probe_main(int argc, char** argv, void (*register_pages)());

namespace platform {
class Surface;
}
// The screen the pictures of RTF, Word and WordPerfect documents are
// recorded over; without one, a surface of fixed metrics.
extern platform::Surface* (*chart_probe_picture_screen)();
