// The factor sums run inside the payout solver and the projections many
// times over: two lives over the IRS table (111 ages), and the remainder of
// an annuity starting after a deferral. Lives of 65 and 62 are the usual
// case; the young lives make the two-life sum walk every age of the table
// (the deferred remainder always walks all of them). The "allocations"
// counter counts calls of operator new inside the timed loop: the sums are
// meant to need none.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "calc/factors.h"
#include "calc/mortality.h"
#include "calc/tax_tables.h"
#include "case/case_records.h"

namespace {

long allocations = 0;  // the benchmarks run on one thread

// Table 2010CM, 111 ages.
void set_up_table() {
  alloc_case_lists();
  select_irs_mortality_table_for(4);
}

template <typename Body>
void timed_without_allocations(benchmark::State& state, Body&& body) {
  const long before = allocations;
  for (auto _ : state) body();
  state.counters["allocations"] = static_cast<double>(allocations - before);
  state.counters["table_ages"] = engine_params.mortality_ages;
}

}  // namespace

// Replacing the global operator new and delete pair: GCC takes the free of
// the replacement delete for a mismatch with the new it cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

static void BM_TwoLifeFactor(benchmark::State& state) {
  set_up_table();
  std::int16_t ages[2] = {static_cast<std::int16_t>(state.range(0)), static_cast<std::int16_t>(state.range(1))};
  const double i = 0.05, v = 1 / (1 + i), a = 0.0509;
  timed_without_allocations(state, [&] {
    benchmark::DoNotOptimize(life_term_factor(ages, 2, v, a, a, 0, 0, 0.05, 0, 0, true));
  });
}
BENCHMARK(BM_TwoLifeFactor)->Args({65, 62})->Args({0, 1});

// Payments start ten years after the gift.
static void BM_DeferredRemainderTwoLives(benchmark::State& state) {
  set_up_table();
  std::int16_t start[2] = {static_cast<std::int16_t>(state.range(0)), static_cast<std::int16_t>(state.range(1))};
  std::int16_t gift[2] = {static_cast<std::int16_t>(start[0] - 10), static_cast<std::int16_t>(start[1] - 10)};
  const double i = 0.05, v = 1 / (1 + i);
  double annuity = 0;
  timed_without_allocations(state, [&] {
    benchmark::DoNotOptimize(remainder_factor_lives(gift, start, 2, v, 0.0713, 0.07, 0, &annuity));
  });
}
BENCHMARK(BM_DeferredRemainderTwoLives)->Args({65, 62})->Args({10, 11});
