// The follow-up screens of the lead trusts on the real Qt backend, driven
// with key events: a stepped lead annuity plan with its step editor, and a
// one-year level plan; each computed, and computed again from the stored
// fields by the case probe.
#include <QTest>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "calc/compute.h"
#include "calc/lead_trust.h"
#include "case/case_records.h"
#include "forms/fields.h"
#include "forms/forms.h"
#include "forms/windows.h"
#include "program_windows.h"
#include "screens/follow_up.h"
#include "screens/gift_options.h"
#include "screens/option_defaults.h"
#include "screens/lead_follow_up.h"
#include "screens/screen_hooks.h"

namespace {

// The bound variable of the real or integer field that has the focus.
const void* focused_bound() {
  window_record* w = window_at(current_form);
  if (w == nullptr) return nullptr;
  field_record* f = field_at_position(current_form, w->current);
  if (f == nullptr) return nullptr;
  if (f->kind == FIELD_REAL) return f->part.real.bound;
  if (f->kind == FIELD_INTEGER) return f->part.integer.bound;
  return nullptr;
}

// A field's text replaced by the person: all of it selected, then typed over.
void retype(ProgramBackend& ui, const std::string& text) {
  ui.press(Qt::Key_Home);
  ui.press(Qt::Key_End, Qt::ShiftModifier);
  ui.type(text);
}

// A refused entry: the message it brought and the field the focus stayed in.
struct refusal {
  std::string message;
  const void* focus = nullptr;
};
// Types `bad` over the field's text and leaves it; the message is read and
// closed, and `good` typed where the focus stayed.
void refuse_then_enter(ProgramBackend& ui, const std::string& bad, const std::string& good, refusal& r) {
  retype(ui, bad);
  ui.press(Qt::Key_Tab);
  ui.then([&r] { r.message = texts_of_current_form(); });
  ui.press(Qt::Key_Return);  // "C&ontinue"
  ui.then([&r] { r.focus = focused_bound(); });
  retype(ui, good);
  ui.press(Qt::Key_Tab);
}

class LeadFollowUpRoad : public ScreenWindowTest {
 protected:
  // A lead annuity trust and no trust, 20 years from 2024 on $250,000, at a
  // 5.0% IRS rate: the case the probe's lead trust sample holds.
  std::string base = "totlist.prog_num=3\n"
                     "totlist.irs_rate=0.05\n"
                     "totlist.lead_dorate=3\n"
                     "leadin.yr=2024\n"
                     "leadin.principal=250000\n"
                     "leadin.cost_basis=0.5\n"
                     "leadin.donor_estate=2000000\n"
                     "leadin.lead_type=0\n"
                     "leadin.principal_method=1\n"
                     "leadin.num_options=2\n"
                     "leadin.char_opt[0]=97\n"
                     "leadin.char_opt[1]=110\n";

  void lead_case(std::int16_t years) {
    totlist->prog_num = 3;
    totlist->irs_rate = 0.05;
    totlist->lead_dorate = 3;
    leadin->yr = 2024;
    leadin->years = years;
    leadin->principal = 250000;
    leadin->cost_basis = 0.5;
    leadin->donor_estate = 2000000;
    leadin->lead_type = 0;
    leadin->principal_method = 1;
    leadin->num_options = 2;
    leadin->char_opt[0] = 'a';
    leadin->char_opt[1] = 'n';
    set_lead_trust_captions();
    leadin->plan_desc[0] = lead_plan_descriptor_of('a');
    leadin->plan_desc[1] = lead_plan_descriptor_of('n');
    current_lead_option = 0;
  }
  // What the case probe prints for a case of assignments.
  std::string run_probe(const std::string& assignments) {
    const std::string file = path("probe.txt");
    std::ofstream(file) << assignments;
    std::string out;
    if (std::FILE* p = ::popen((std::string(VLM_PROBE_EXE) + " " + file).c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
      ::pclose(p);
    }
    return out;
  }
  // The first plan's deduction that the probe computes from the base case
  // and the plan's fields as stored.
  double probe_deduction(std::int16_t years) {
    std::ostringstream in;
    in << base << "leadin.years=" << years << "\n";
    in.precision(17);
    in << "leadin.annuity[0]=" << leadin->annuity[0] << "\n";
    in << "new66list.schedule_type[0]=" << new66list->schedule_type[0] << "\n";
    in << "new66list.first_payment[0]=" << new66list->first_payment[0] << "\n";
    for (int k = 0; k < MAX_YEARS; ++k) in << "new66list.step[" << k << "]=" << new66list->step[0][k] << "\n";
    in << "new60list.optimize_lead[0]=" << new60list->optimize_lead[0] << "\n";
    const std::string out = run_probe(in.str());
    const auto plan = out.find("plan=1\n");
    const auto at = out.find("\ndeduction=", plan);
    EXPECT_NE(at, std::string::npos) << out;
    return at == std::string::npos ? -1 : std::stod(out.substr(at + 11));
  }
};

// A stepped annuity: a first-year amount above the principal is refused and
// keeps the focus; the step editor writes 10% every other year from 2026 to
// the projection end and refuses an interval of 0.
TEST_F(LeadFollowUpRoad, SteppedPlanWithTheStepEditor) {
  lead_case(20);
  auto& ui = program_backend();
  ui.boxes.clear();
  ui.scripted = true;
  refusal amount, interval;
  std::string editor_text;
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);                          // "Increase over trust term (step)"
  ui.press(Qt::Key_Tab);                             // to the first-year amount
  refuse_then_enter(ui, "300000", "12500", amount);  // on to the step list
  ui.then([] {
    save_screen("lead_plan_steps.png");
    expect_heads_over_columns(columns_of_list(787, 1), {{0, 0, 'l'}, {1, 1, 'r'}}, 2);  // Year, Increase
  });
  ui.press(Qt::Key_Return);  // row 2026
  ui.then([&] {
    editor_text = texts_of_current_form();
    save_screen("annuity_rate_steps.png");
  });
  ui.type("10");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);  // the end year stands at the projection end
  refuse_then_enter(ui, "0", "2", interval);
  ui.press(Qt::Key_Return);  // "&Done"
  ui.then([] { save_screen("lead_plan_steps_applied.png"); });
  ui.press(Qt::Key_Escape);
  lead_plan_follow_up(1);
  EXPECT_TRUE(ui.script.empty());

  EXPECT_EQ(amount.focus, &new66list->first_payment[0]);
  EXPECT_EQ(amount.message, "Error: input cannot be more than 250,000.");
  EXPECT_NE(interval.focus, nullptr);
  EXPECT_EQ(interval.message, "Error: input cannot be less than 1.");
  EXPECT_NE(editor_text.find("Projection Ends 2044"), std::string::npos) << editor_text;
  EXPECT_EQ(new66list->schedule_type[0], 1);
  EXPECT_EQ(new60list->optimize_lead[0], 0);
  EXPECT_DOUBLE_EQ(new66list->first_payment[0], 12500);
  for (int k = 0; k < MAX_YEARS; ++k) EXPECT_DOUBLE_EQ(new66list->step[0][k], k % 2 ? 0.1 : 0) << k;
  EXPECT_STREQ(leadin->str_plans, "Step CLAT  NT");

  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
  EXPECT_GT(lead_results.deduction[0], 0);
  EXPECT_NEAR(lead_results.deduction[0], probe_deduction(20), 0.005);
}

// A one-year level annuity: no pattern beyond the amount, which may reach the
// principal grown by a year at the lead IRS rate.
TEST_F(LeadFollowUpRoad, OneYearLevelPlanMayPayThePrincipalGrownByAYear) {
  lead_case(1);
  totlist->lead_irs_rate = 0.05;
  auto& ui = program_backend();
  ui.boxes.clear();
  ui.scripted = true;
  refusal annuity;
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);  // to the annuity
  refuse_then_enter(ui, "262501", "262500", annuity);
  ui.then([] { save_screen("lead_plan_one_year.png"); });
  ui.press(Qt::Key_Escape);
  lead_plan_follow_up(1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(annuity.focus, &leadin->annuity[0]);
  EXPECT_EQ(annuity.message, "Error: input cannot be more than 262,500.");
  EXPECT_DOUBLE_EQ(leadin->annuity[0], 262500);
  EXPECT_EQ(new66list->schedule_type[0], 0);
  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
  EXPECT_NEAR(lead_results.deduction[0], probe_deduction(1), 0.005);
}

// --- the lead annuity trust option of the gift options page ---

class LeadOptionRoad : public LeadFollowUpRoad {
 protected:
  // One life of 65, $100,000 cash on 2/14/2024 at a 5.0% IRS rate (Table
  // 2010CM) and a lead annuity trust option, as one_option_case makes it.
  std::string option_base = "totlist.prog_num=0\n"
                            "totlist.ask_mort_table=4\n"
                            "totlist.life_dorate=3\n"
                            "totlist.irs_rate=0.05\n"
                            "totlist.giftyear=2024\n"
                            "totlist.giftmonth=2\n"
                            "totlist.giftday=14\n"
                            "agelist.gift_date=2/14/2024\n"
                            "agelist.num_lives=1\n"
                            "agelist.ages[0]=65\n"
                            "totlist.principal=100000\n"
                            "optlist.num_options=1\n"
                            "optlist.optchar[0]=l\n"
                            "new60list.principal[0]=100000\n";
};

// Turning optimisation on with a life sets a 90% target; a 100% target is
// warned about and stands.
TEST_F(LeadOptionRoad, OptimisedWithALifeWarnsOfAFullDeduction) {
  one_option_case('l', 65);
  new60list->target_solve[0] = 0;
  auto& ui = program_backend();
  ui.scripted = true;
  std::string warning;
  const void* target_focus = nullptr;
  ui.press(Qt::Key_Left);
  ui.press(Qt::Key_Return);  // "Yes"
  ui.then([&] {
    target_focus = focused_bound();
    save_screen("lead_annuity_option_optimised.png");
  });
  retype(ui, "100");
  ui.press(Qt::Key_Tab);
  ui.then([&] { warning = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Escape);
  lead_trust_follow_up();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(target_focus, &new62list->target_lead[0]);
  EXPECT_EQ(new60list->target_solve[0], 1);
  EXPECT_DOUBLE_EQ(new62list->target_lead[0], 1.0);
  EXPECT_NE(warning.find("It is not possible to achieve a 100% deduction when a Charitable Lead Annuity Trust term is "
                         "based on measuring lives."),
            std::string::npos)
      << warning;
}

// A payout above 100 is dollars: the rate follows from the principal, and
// the next new option takes a dollar amount; the principal itself is refused.
TEST_F(LeadOptionRoad, DollarPayoutComputedAsTheProbeDoes) {
  one_option_case('l', 65);
  new60list->target_solve[0] = 0;
  auto& ui = program_backend();
  ui.scripted = true;
  refusal payout;
  ui.press(Qt::Key_Tab);  // to the payout
  refuse_then_enter(ui, "100000", "6000", payout);
  ui.then([] { save_screen("lead_annuity_option.png"); });
  ui.press(Qt::Key_Escape);
  lead_trust_follow_up();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(payout.message, "Error: input must be less than 100,000.");
  EXPECT_NE(payout.focus, nullptr);
  EXPECT_EQ(optlist->dollar_flag[0], 1);
  EXPECT_DOUBLE_EQ(optlist->interest[0], 6);
  EXPECT_DOUBLE_EQ(totlist->payout_lann, 6);
  EXPECT_EQ(totlist->dollar_lann, 1);

  ASSERT_EQ(compute_case(), 1) << ::testing::PrintToString(ui.boxes);
  std::ostringstream in;
  in << option_base << "optlist.interest[0]=6\noptlist.dollar_flag[0]=1\n"
     << "optlist.payments[0]=" << optlist->payments[0] << "\noptlist.isend[0]=" << optlist->isend[0] << "\n";
  const std::string out = run_probe(in.str());
  const auto at = out.find("\ndeduction=");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_NEAR(optlist->charity_frac[0] * 100000, std::stod(out.substr(at + 11)), 0.005);
}

// The lead unitrust option: a payout of 100% is refused; the rate taken is
// the next new unitrust option's default.
TEST_F(LeadOptionRoad, UnitrustPayoutBelow100) {
  one_option_case('t', 65);
  new60list->target_solve[0] = 0;
  auto& ui = program_backend();
  ui.scripted = true;
  refusal payout;
  ui.press(Qt::Key_Tab);  // to the payout
  refuse_then_enter(ui, "100", "6.5", payout);
  ui.then([] { save_screen("lead_unitrust_option.png"); });
  ui.press(Qt::Key_Escape);
  lead_trust_follow_up();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(payout.message, "Error: input must be less than 100.0.");
  EXPECT_EQ(payout.focus, &optlist->interest[0]);
  EXPECT_DOUBLE_EQ(optlist->interest[0], 6.5);
  EXPECT_DOUBLE_EQ(optlist->orig_interest[0], 6.5);
  EXPECT_DOUBLE_EQ(totlist->payout_lunit, 6.5);
}

}  // namespace
