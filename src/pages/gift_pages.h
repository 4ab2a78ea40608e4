#pragma once
// Puts the producers of the gift illustration pages into the page table.
// The program calls it once at start-up; tests call it before they count or
// render these pages.
void register_gift_pages();
// Everything the presentation needs beyond the page producers: the gift
// pages, the Narratives page with the tables page composition writes into a
// narrative, the diagram pictures and the lead trust plan names. The program
// calls it once at start-up, after the drawing and page table hooks; the
// command-line page probes call it too, so that they write what Save Chart
// File writes.
void install_presentation_pages();
