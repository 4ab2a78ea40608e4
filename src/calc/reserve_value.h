#pragma once
// The California reserve ("reasonably commensurate value") of a gift
// annuity: the annuity's value on the reserve mortality table and interest
// rate of the gift month, times a margin. Gifts from January 1992 to
// December 2005 are covered: before 2005 on the 1983 Table a at 6%, from
// 2005 on the Annuity 2000 table at 4.5%, by the annuitants' sexes.
//
// Both tables are published from age 5 on (their survivors are counted from
// l(5) = 100000); an annuitant younger than that has no reserve value and
// the user is told so.
#include <cstdint>
#include <functional>

struct agelist_record;
struct optlist_record;

// Calls up to the page composer and the narratives; tests fill them.
struct ReserveHooks {
  // A financial calculator computes the option. Empty: the compute job's
  // output kind is 1.
  std::function<bool()> is_output_kind_one;
  // Some life of the case has no sex given. Empty: the case's lives are read.
  std::function<bool()> any_gender_blank;
};
ReserveHooks& reserve_hooks();

// l(x) of the reserve table in use (select_reserve_basis) for a sex (1 male,
// 2 female); a negative value where the table has none, 0 past its end.
double reserve_lx(std::int16_t gender, int age);
// The youngest age the reserve tables have a value for.
inline constexpr std::int16_t RESERVE_FIRST_AGE = 5;

// The reserve figures of b deferral years and m payments a year; all 0
// without lives, with a sex missing or before 1992 (totlist->life_off).
struct reserve_figures {
  double annuity = 0;
  double adjust = 0;
  double alive = 0;
  double discount = 0;
  double factor = 0;
};
void california_reserve(const std::int16_t* ages, const std::int16_t* genders, std::int16_t lives, std::int16_t m,
                        std::int16_t b, reserve_figures* out);
// The m-thly annuity values of the Annuity 2000 basis (payments at the end
// of each period, starting after b years).
double reserve_annuity_one_life(std::int16_t age, std::int16_t gender, std::int16_t b, std::int16_t m, double rate);
double reserve_annuity_joint(const std::int16_t* ages, const std::int16_t* genders, std::int16_t lives, std::int16_t b,
                             std::int16_t m, double rate);
// Over the lives in the table: the chance that one is alive after b years,
// that all are, and v^b.
void reserve_survival(const std::int16_t* ages, const std::int16_t* genders, std::int16_t lives, std::int16_t b,
                      double v, double* alive, double* all_alive, double* v_b);

// The option's reserve in option_work (rcv_years to rcv_amount), when the
// configuration asks for it and the pages or a calculator want it; notes
// say why it cannot be computed.
void option_california_reserve(const agelist_record* ages, optlist_record* options, int slot);
