// The payment wordings of a lead plan. The hand-worked plan: 5 years,
// payments of $10,000, $10,500, $11,025, $11,576, $12,155 ($55,256 in all,
// no discounting), organization "Hope Foundation".
#include "pages/lead_trust/lead_payment_wording.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"

namespace {

// Fixture that sets up one five-year lead plan in the program's global case records and puts those
// records back afterwards. SetUp supplies what the rows share (charity name, term, payments);
// plan() then changes only the payment schedule.
class LeadPaymentWording : public ::testing::Test {
 protected:
  void SetUp() override {
    set_builtin_tables(configuration);
    alloc_case_lists();
    // The copies come after alloc_case_lists, since they dereference the list pointers, and before
    // the edits below, so TearDown restores the state from before the test, even an empty charity
    // list.
    saved_tot = *totlist, saved_lead = *leadin, saved_66 = *new66list, saved_charities = charity_rec;
    totlist->head_save = 0;
    if (charity_rec.empty()) charity_rec.resize(1);
    std::strcpy(charity_rec[0].short_name, "Hope Foundation");
    leadin->years = 5;
    leadin->pv_rate = 0;
    yearly_results[0][yr_payout] = pay;
  }
  void TearDown() override {
    // The global table must not keep pointing at pay, which is destroyed with the fixture object.
    yearly_results[0][yr_payout] = nullptr;
    *totlist = saved_tot, *leadin = saved_lead, *new66list = saved_66;
    charity_rec = saved_charities;
  }
  // Overwrites every schedule field the rows vary, for option 0. All 76 steps are written, with
  // zeros past the given ones, so a row inherits nothing from the row before.
  static void plan(char letter, int schedule, std::vector<double> steps = {}, int balloon_years = 0) {
    leadin->char_opt[0] = letter;
    new66list->schedule_type[0] = static_cast<std::int16_t>(schedule);
    for (std::size_t k = 0; k < 76; ++k) new66list->step[0][k] = k < steps.size() ? steps[k] : 0;
    new66list->balloon_years[0] = static_cast<std::int16_t>(balloon_years);
  }
  // Indexed by year from 1, with slot 0 unused, so five years need six entries. Each payment is 5%
  // above the last, rounded to dollars: 10,000 × 1.05 = 10,500, then 11,025, 11,576 and 12,155.
  double pay[6] = {0, 10000, 10500, 11025, 11576, 12155};
  totlist_record saved_tot;
  leadin_record saved_lead;
  new66list_record saved_66;
  std::vector<charity_rec_t> saved_charities;
};

// The payments stay the same in every row, so differences in wording come from the letter,
// schedule, steps and balloon years. Four equal steps of 0.05 give "5%"; with one of 0.04 among
// them no rate is named. Balloon rows quote year 5's $12,155, even for three final years.
TEST_F(LeadPaymentWording, CaptionAndSentencesBySchedule) {
  const char* const total = "\nProjected total payments to Hope Foundation of $55,256 over 5 years.  ";
  struct row {
    char letter;
    int schedule;
    std::vector<double> steps;
    int balloon;
    const char *caption, *sentence, *how;
  };
  // clang-format off
  const row rows[] = {
      {'u', 0, {}, 0, "First year payment\nto Hope Foundation\n$10,000",
       "First year payment to Hope Foundation of $10,000.  Payments will vary in subsequent years.  ",
       "During its term, the trust pays a fixed percentage of its value each year to Hope Foundation."},
      {'a', 0, {}, 0, "Annual payment\nto Hope Foundation\n$10,000", "Annual payment to Hope Foundation of $10,000.  ",
       "During its term, the trust pays a fixed amount each year to Hope Foundation."},
      {'a', 1, {0.05, 0.05, 0.05, 0.05}, 0, "First year payment\nto Hope Foundation\n$10,000\nAnnual increase\n5%",
       "First year payment to Hope Foundation of $10,000.  Payments will increase by 5% annually.  ",
       "During its term, the trust pays a fixed amount each year to Hope Foundation.  If you wish, these payments can "
       "increase from year to year according to a schedule you establish at the time of your gift."},
      {'a', 1, {0.05, 0.04, 0.05, 0.06}, 0,
       "First year payment\nto Hope Foundation\n$10,000\nPayment increases\nduring term",
       "First year payment to Hope Foundation of $10,000.  Payments will increase in subsequent years.  ", nullptr},
      {'a', 2, {}, 1, "Annual payment\nto Hope Foundation\n$10,000\nPayment in final year\n$12,155",
       "Annual payment to Hope Foundation of $10,000 with a balloon payment of $12,155 in the final year.  ",
       "During its term, the trust pays a fixed amount each year to Hope Foundation.  You establish the payment "
       "schedule at the time of your gift. If you wish, you can schedule payments to be the same small amount each "
       "year with a large \"balloon\" payment in the final year or years."},
      {'a', 2, {}, 3, "Annual payment\nto Hope Foundation\n$10,000\nPayment in final years\n$12,155",
       "Annual payment to Hope Foundation of $10,000 with a balloon payment of $12,155 in each of the final 3 "
       "years.  ",
       nullptr},
  };
  // clang-format on
  for (const row& r : rows) {
    plan(r.letter, r.schedule, r.steps, r.balloon);
    // Prints as "a21" for letter a, schedule 2, one balloon year. Both rows with steps print
    // "a10", so only the compared texts tell them apart.
    SCOPED_TRACE(testing::Message() << r.letter << r.schedule << r.balloon);
    std::string caption, sentence, how;
    lead_payment_caption(caption, 0);
    lead_payment_sentence(sentence, 0);
    lead_payment_how_it_works_sentence(how, 0);
    EXPECT_EQ(caption, r.caption);
    // The total follows each row's sentence unchanged, including its leading line break and two
    // trailing spaces.
    EXPECT_EQ(sentence, std::string(r.sentence) + total);
    // A null text leaves the explanation unchecked for that row, though the call above still runs.
    if (r.how != nullptr) {
      EXPECT_EQ(how, r.how);
    }
  }
}

}  // namespace
