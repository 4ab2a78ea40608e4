#pragma once
// The pictures of diagrams and page headings: where their files lie, the two
// formats read (placeable metafiles and bitmaps), and drawing a loaded
// picture into a box.
//
// Folders, under the program's data folder (share/vlm when installed):
//   Parts/<style>/  the connector arrows, step numbers and bullet of diagrams
//   Icons/<style>/  the people and charity pictures drawn for each scheme
//   Icons/          pictures the user put there
// The style folder follows the colour scheme of the current output: "Mono",
// "ClrLight" or "ClrDark". File names are matched ignoring letter case, and
// only regular files are taken.
#include <string>

#include "platform/surface.h"
#include "platform/wmf.h"

// The folder holding Parts/ and Icons/, ending in "/"; empty (the start
// value) means the installed data folder. Tests point it elsewhere.
extern std::string picture_folder;
std::string picture_root();

// "Mono", "ClrLight" or "ClrDark" for the output's colour scheme.
const char* picture_style_folder();

// The path of a part: the data folder, "Parts/", the style folder and the
// name (its letter case as found on disk, else as given). A part never falls
// back to another folder.
std::string part_file_path(const char* name);
// The path of a person or charity picture named in a case or configuration.
// A backslash is taken as "/". A name starting with "/" is the user's own
// file and is used as given. Any other name is looked up under Icons/: first
// in the style folder, then in the user's picture folder (user_icon_folder),
// then in Icons/ itself; when none holds it the Icons/ path is returned (and
// later yields no picture). A name that would
// climb out of the folder ("..") gives the Icons/ folder itself: no picture.
std::string icon_file_path(const char* name);
// The regular file at folder + relative, each part of the relative path
// matched ignoring letter case; empty when there is none.
std::string find_ignoring_case(const std::string& folder, const std::string& relative);

// Which reader a path is for: ".wmf" anywhere after its first character, in
// any letter case, is a metafile; otherwise ".bmp" a bitmap; else none.
enum picture_format { PICTURE_NONE, PICTURE_METAFILE, PICTURE_BITMAP };
picture_format picture_format_of(const std::string& path);

// A loaded picture: a metafile or a bitmap, and its picture box (the
// metafile's bounding box; a bitmap's (0, 0, width, height)).
struct diagram_picture {
  picture_format format = PICTURE_NONE;
  platform::Metafile metafile;
  platform::Pixmap bitmap;
  platform::Rect box;
  int width() const { return box.width(); }
  int height() const { return box.height(); }
};

// Reads a placeable metafile; false without a message when it cannot.
bool read_placeable_metafile(const std::string& path, diagram_picture& picture);
// Reads a bitmap. A failure is reported as a warning while the pages of an
// output are counted and no print job runs; at other times it is silent.
bool read_logo_bitmap(const std::string& path, diagram_picture& picture);
// Reads the picture at the path with the reader its name asks for.
bool load_picture_file(const std::string& path, diagram_picture& picture);

// Copies the source rectangle (x, y, width, height) of the bitmap into the
// box, stretched.
void stretch_bitmap_into_box(platform::Surface& surface, const platform::Pixmap& bitmap, int source_x, int source_y,
                             int source_width, int source_height, int left, int top, int right, int bottom);
// Draws a loaded picture into a box on the surface.
void draw_picture_in_box(platform::Surface& surface, const diagram_picture& picture, const platform::Rect& box);

// Shrinks a device box to the picture's shape by the low four bits of the
// placement code: 1 full width at the bottom, 2 full height at the left, 3 at
// the right, 4 full width at the top, 5 full width centred vertically, 6
// full height centred horizontally, 7 the whole picture inside, centred; any
// other code (and a picture without size) leaves the box.
void fit_aspect_in_box(int placement, int picture_width, int picture_height, int& left, int& top, int& right,
                       int& bottom);

// Fills page composition's picture lookup and bitmap reader (the heading
// logo) with icon_file_path and read_logo_bitmap, and the configuration
// reader's copy of the default picture sets with copy_icon_sets.
void install_picture_hooks();
