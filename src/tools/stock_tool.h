#pragma once
// The Stock Valuation calculator: up to ten stocks or mutual funds and cash
// valued on the date of gift, split into long-term and short-term holdings,
// and applied to the open case (principal, basis, property kind and the
// asset rows of the narratives' follow-up answers).
#include <cstdint>

#include "forms/fields.h"
#include "tools/tool_math.h"

inline constexpr int max_stocks = 10;

struct stock_entry {
  std::int16_t method = STOCK_MEAN_PRICE;
  char name[80] = {};
  char acquired[40] = {};        // m/d/y; blank means long-term
  char saved_acquired[40] = {};  // the last accepted acquisition date
  double shares = 0, high = 0, low = 0, closing = 0, basis = 0;
};

struct stock_valuation_record {
  char gift_date[40] = {};
  char saved_gift_date[40] = {};
  std::int16_t count = 1;
  stock_entry stock[max_stocks];
  double cash = 0;
  double total_value = 0, total_basis = 0;
  stock_split split;
  std::int16_t current = 0;
  bool first_use = true;
};
extern stock_valuation_record stock_tool;

// Back to one empty stock and no cash. The date of gift is today when forced
// or without a case, else the case's date of gift.
void reset_stock_valuation(bool force);
// A stock's value on the date of gift, to cents.
double stock_value(int k);
// Held more than a year; a blank or unreadable date counts as long-term.
bool is_long_term_holding(int k);
// Totals, the long-term and short-term split and the netting of a loss.
void compute_stock_valuation();
// What the report needs to lay out its tables.
void classify_stocks(int* long_count, int* short_count, bool* any_mean, bool* any_closing);

// The checks of Apply; true when the results may be applied.
bool stock_results_applicable();
// Writes the results into the case (after the confirmation) and gives the
// notes of the asset lists and the property kind chosen.
void apply_stock_results();

// The calculator's window.
void stock_valuation_screen();
// The closing check of a stock's fields: the questions left blank or zero,
// and the loss property warning. Always accepts.
std::int16_t check_stock_entry();
// Shows the two totals in the open window after a computation.
void show_stock_totals();
// The "App&ly" handler.
std::int16_t apply_stock_valuation(std::int16_t window, std::int16_t slot, input_event* event);
// "C&lear" of this calculator.
std::int16_t clear_stock_valuation(std::int16_t window);
