#pragma once
// Puts the producers of the gift illustration pages into the page table.
// The program calls it once at start-up; tests call it before they count or
// render these pages.
void register_gift_pages();
