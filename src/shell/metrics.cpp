#include "shell/metrics.h"

namespace {
constexpr screen_metrics_set metric_sets[4] = {
    {1, 640, 480, 495, 13, 12, 600, 600, false, 350, 2, 21},
    {2, 800, 600, 600, 16, 15, 600, 600, true, 440, 2, 21},
    {3, 1024, 768, 768, 21, 19, 400, 700, true, 560, 2, 21},
    {4, 1280, 1024, 1024, 26, 24, 600, 700, true, 700, 2, 21},
};
int current_set = 2;

// Layout words by resolution class (640, 800, 1024, 1280 pixels wide):
// {word, class 1, class 2, class 3, class 4}.
struct layout_row {
  int word;
  int value[4];
};
// clang-format off
constexpr layout_row layout_rows[] = {
    {2, {-1000, -1000, -1000, -1000}},  // main input list: x code
    {3, {585, 730, 940, 1170}},         // main input list: width
    {4, {10, 12, 16, 20}},              // help window width term; edit control margin
    {14, {80, 100, 130, 160}},          // calculator window x
    {19, {-999, -999, -999, -999}},     // input window: x code
    {20, {550, 690, 880, 1100}},        // input window: width
    {21, {-999, -999, -999, -999}},     // help window x code
    {22, {-999, -999, -999, -999}},     // pop-up window: x code
    {23, {240, 300, 385, 480}},         // pop-up window: width
    {24, {-999, -999, -999, -999}},     // print-configuration list: x code
    {25, {350, 440, 560, 700}},         // print-configuration list: width
    {26, {-999, -999, -999, -999}},     // message window x code
    {30, {0, 0, 0, 0}},                 // copy window top (sum of 30 and 31)
    {31, {0, 0, 0, 0}},
    {33, {-999, -999, -999, -999}},     // view window x code
    {35, {0, 0, 0, 0}},                 // horizontal step of codes -1000, -998 and of cascading
    {36, {2, 2, 2, 2}},                 // edit control: width allowance
    {37, {-1, -1, -2, -2}},             // edit control: height allowance
    {40, {3, 3, 3, 3}},                 // edit control: x inset
    {41, {5, 5, 5, 5}},                 // edit control: y inset
    {57, {-999, -999, -999, -999}},     // option list window: x code
    {58, {550, 690, 880, 1100}},        // option list window: width
    {62, {8, 8, 8, 8}},                 // help window width factor
    {64, {0, 0, 0, 0}},                 // cascade restriction
    {65, {1, 1, 1, 1}},                 // cascade switch
    {70, {632, 792, 1016, 1272}},       // copy window width
    {71, {394, 492, 630, 914}},         // copy window bottom
    {75, {250, 310, 400, 500}},         // main list: second text column
    {76, {5, 6, 6, 12}},                // main list: extra line height
    {92, {0, 2, 5, 8}},                 // list row bitmaps: check mark y offset
    {93, {0, 1, 3, 8}},                 // list row bitmaps: arrow y offset
    {94, {0, 0, 1, 4}},                 // opening window picture y offset
    {100, {-999, -999, -999, -999}},    // window type 12: x code
    {101, {340, 430, 500, 625}},        // window type 12: width
};
// clang-format on

// Metrics words, the same in every class: {word, value}.
struct metrics_row {
  int word;
  int value;
};
// clang-format off
constexpr metrics_row metrics_rows[] = {
    {0, 2},   {1, 96}, {4, 38}, {6, 96}, {18, 2},  // tops of position codes 0, 1, 4, 6, 18
    {5, 10},  {19, 5},                              // first layout cursor: types 3, 4, 6; other types
    {7, 37},  {8, 10}, {82, 0},                     // first height, space below the cursor, window margin
    {23, 0},                                        // copy window bottom reduction
};
// clang-format on
}  // namespace

int layout_word(int index) {
  for (const auto& row : layout_rows)
    if (row.word == index) return row.value[current_set];
  return 0;
}

int metrics_word(int index) {
  for (const auto& row : metrics_rows)
    if (row.word == index) return row.value;
  return 0;
}

void select_screen_metrics(int width, int height) {
  if (width >= 1280 && height >= 964)
    current_set = 3;
  else if (width >= 1024 && height >= 708)
    current_set = 2;
  else if (width >= 800 && height >= 540)
    current_set = 1;
  else
    current_set = 0;
}

const screen_metrics_set& current_screen_metrics() { return metric_sets[current_set]; }
