#pragma once
// The program's pictures, by their resource numbers: the toolbar
// buttons in their normal, pressed and greyed looks, the marks of list rows,
// the opening window's pictures and the logo. They are drawn in code from
// small pixel patterns, one look for the whole set.
#include "platform/platform.h"

// A new bitmap of the picture (the caller deletes it); 0 for an unknown number.
platform::BitmapHandle load_picture(int id);
// Whether the number names a picture of the program.
bool picture_exists(int id);
