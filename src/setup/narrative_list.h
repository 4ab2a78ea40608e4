#pragma once
// Customize > Narratives: the narratives a presentation can pick, in their
// Presentation Selection menu order, with the edit window of one. The menu
// positions of the entries are 1 to the count, each once, every enabled
// entry before every disabled one; adding, editing and removing keep it so.
#include <cstdint>

// Command 113.
void narratives_screen();

// The ordering rules on the configuration's narrative list, for the screen
// and its tests.
// Appends a narrative right after the last enabled one (the disabled ones
// move down); returns its index.
int append_narrative();
// After an edit of entry `index` that began with `was_enabled` at position
// `old_position`: moves an entry switched off behind the enabled ones, one
// switched on to the front of the disabled ones, and renumbers the others.
void reorder_after_edit(int index, bool was_enabled, int old_position);
// Removes entry `index`: the later ones close up, the case's selection drops
// it (with a note) and keeps pointing at the same narratives.
void remove_narrative(int index);
// The index of the entry at 0-based menu position n; a broken order is
// reported and repaired (the first entry whose position is out of range or
// repeated takes n + 1); 0 when nothing can be repaired.
int find_narrative_by_position(int n);
