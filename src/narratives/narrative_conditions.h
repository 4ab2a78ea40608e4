#pragma once
// The condition words of ".IF" lines, tried in one fixed order, each as a
// prefix of the text after ".IF " ignoring case; the first that matches
// decides. Conditions are evaluated also in branches being skipped.
#include <cstdint>
#include <span>

#include "narratives/narrative_interpreter.h"

struct condition_context {
  const narrative_args& args;
  int slot;          // the option slot, kept within 0 to 8
  const char* rest;  // the line after the condition word
};

struct condition_word {
  const char* text;
  bool (*test)(condition_context& c);
};
// The one table of condition words, in matching order.
std::span<const condition_word> condition_words();

// Evaluates the condition that begins at `text` (the condition word). An
// unrecognised word gives false with *recognised cleared; the caller
// reports it.
bool evaluate_narrative_condition(const char* text, const narrative_args& args, bool* recognised);

// The shared tests.
bool text_condition(const char* stored, const char* given);
// The comparison operators in the order they are tried; the length of the
// one that begins the text (after blanks), its kind in *op: 0 ">=", 1 "<=",
// 2 '>', 3 '<', 4 '='; 0 when none.
int comparison_operator(const char* text, int* op);
// Answer state 1 is New York (an empty answer is not).
bool donor_in_new_york();
// Nonzero while the pause condition asks; always go on.
std::int16_t ask_pause(const char* text);
