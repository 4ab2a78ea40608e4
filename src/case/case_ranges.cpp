#include "case/case_ranges.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "case/case_records.h"
#include "case/record_image.h"
#include "config/block_io.h"
#include "shell/dates.h"

namespace {

// The largest amount any screen takes (principal, payments, premiums, costs).
constexpr double dollars = 1e9;
// Investment rates are typed in per cent up to a billion and kept as fractions.
constexpr double investment_rate = 1e7;
// Values the program derives: far beyond any of them, yet finite.
constexpr double derived = 1e15;
// Ages, and years counted from the gift, that any life can reach.
constexpr double max_age = 120;
// Years of a projection past its first.
constexpr double projection_years = 75;
// Months of IRS discount rates either side of the first table month.
constexpr double irs_months = 12 * 300;

// The bits a sale flags word may hold: the old tax-exempt mark, the sale and
// the user's change of it.
constexpr std::int16_t sale_flag_bits = SALE_OLD_EXEMPT | SALE_SELL | SALE_CH_SELL;

constexpr auto refuse = range_action::refuse;
constexpr auto reset = range_action::reset;
constexpr auto whole = range_scope::whole;
constexpr auto option = range_scope::option;
constexpr auto plan = range_scope::plan;
constexpr auto lead_plan = range_scope::lead_plan;

// clang-format off
const case_field_range field_ranges[] = {
    // totlist
    {R_TOTLIST, "principal", 0, dollars, refuse, whole, "principal"},
    {R_TOTLIST, "cost_basis", 0, dollars, refuse, whole, "cost basis"},
    {R_TOTLIST, "cost_perc", 0, dollars, refuse, whole, "cost basis share of the principal"},
    {R_TOTLIST, "donor_bracket", 0, 1, refuse, whole, "donor's income tax rate"},
    {R_TOTLIST, "ben_bracket", 0, 1, refuse, whole, "beneficiary's income tax rate"},
    {R_TOTLIST, "dcap_bracket", 0, 1, refuse, whole, "donor's capital gains tax rate"},
    {R_TOTLIST, "bcap_bracket", 0, 1, refuse, whole, "beneficiary's capital gains tax rate"},
    {R_TOTLIST, "hold_investment", 0, investment_rate, refuse, whole, "rate of return for tax savings"},
    {R_TOTLIST, "interest", -derived, derived, reset, whole, "time-value interest"},
    {R_TOTLIST, "eff_interest", -derived, derived, reset, whole, "time-value effective interest"},
    {R_TOTLIST, "payment", -derived, derived, reset, whole, "time-value payment"},
    {R_TOTLIST, "present", -derived, derived, reset, whole, "time-value present value"},
    {R_TOTLIST, "future", -derived, derived, reset, whole, "time-value future value"},
    {R_TOTLIST, "num_pay", -derived, derived, reset, whole, "time-value payments"},
    {R_TOTLIST, "num_year", -derived, derived, reset, whole, "time-value years"},
    {R_TOTLIST, "death_benefit", 0, dollars, refuse, whole, "death benefit"},
    {R_TOTLIST, "h_priors", 0, dollars, refuse, whole, "prior gifts for new options"},
    {R_TOTLIST, "h_yield", -derived, derived, reset, whole, "kept yield"},
    {R_TOTLIST, "hold_frac", -derived, derived, reset, whole, "kept fraction"},
    {R_TOTLIST, "frac_1st_year", -derived, derived, reset, whole, "first-year fraction"},
    {R_TOTLIST, "frac_last_year", -derived, derived, reset, whole, "last-year fraction"},
    {R_TOTLIST, "irs_rate", -1, 1, refuse, whole, "IRS discount rate", true},
    {R_TOTLIST, "lead_irs_rate", -1, 1, refuse, whole, "IRS discount rate of Lead Trust Projections", true},
    {R_TOTLIST, "life_irs_rate", -1, 1, refuse, whole, "IRS discount rate of the life income programs", true},
    {R_TOTLIST, "payout_unit", 0, dollars, refuse, whole, "payout rate for new unitrusts"},
    {R_TOTLIST, "payout_ann", 0, dollars, refuse, whole, "payout for new annuity trusts"},
    {R_TOTLIST, "payout_pool", 0, dollars, refuse, whole, "rate for new pooled income funds"},
    {R_TOTLIST, "payout_sold", 0, dollars, refuse, whole, "rate for new sold-and-reinvested comparisons"},
    {R_TOTLIST, "payout_kept", 0, dollars, refuse, whole, "rate for new kept-intact comparisons"},
    {R_TOTLIST, "part_gift", 0, 1, reset, whole, "portion given for new outright gifts"},
    {R_TOTLIST, "payout_lunit", 0, dollars, refuse, whole, "payout rate for new lead unitrusts"},
    {R_TOTLIST, "payout_lann", 0, dollars, refuse, whole, "payout for new lead annuity trusts"},
    {R_TOTLIST, "hold_cost", 0, dollars, refuse, whole, "cost of sale for new options"},
    // agelist
    {R_AGELIST, "term_length", 0, 1000, refuse, whole, "length of the term"},
    {R_AGELIST, "hold_length", 0, 1000, refuse, whole, "kept length of the term"},
    // optlist
    {R_OPTLIST, "interest", 0, dollars, refuse, option, "payout"},
    {R_OPTLIST, "eff_rate", 0, dollars, refuse, option, "payout used"},
    {R_OPTLIST, "orig_interest", 0, dollars, refuse, option, "saved payout"},
    {R_OPTLIST, "commute_amt", 0, dollars, refuse, option, "commuted annual payment"},
    {R_OPTLIST, "adj_rate", -derived, derived, reset, whole, "adjusted rate"},
    {R_OPTLIST, "orig_adj_rate", -derived, derived, reset, whole, "saved adjusted rate"},
    {R_OPTLIST, "disc_factor", -derived, derived, reset, whole, "discount factor"},
    {R_OPTLIST, "period_add", -derived, derived, reset, whole, "period addition"},
    {R_OPTLIST, "first_period", 0, 1, reset, whole, "first period"},
    {R_OPTLIST, "freq_adjust", -derived, derived, reset, whole, "frequency adjustment"},
    {R_OPTLIST, "ret_adjust", -derived, derived, reset, whole, "expected return adjustment"},
    {R_OPTLIST, "tax_free_per_year", -derived, derived, reset, whole, "tax-free amount a year"},
    {R_OPTLIST, "gain_per_year", -derived, derived, reset, whole, "gain a year"},
    {R_OPTLIST, "gain_total", -derived, derived, reset, whole, "gain"},
    {R_OPTLIST, "charity_frac", -derived, derived, reset, whole, "charitable fraction"},
    {R_OPTLIST, "deduct_frac", -derived, derived, reset, whole, "deductible fraction"},
    {R_OPTLIST, "deduct_rows", -derived, derived, reset, whole, "factors"},
    {R_OPTLIST, "exp_return", -derived, derived, reset, whole, "expected return multiple"},
    {R_OPTLIST, "gain_years", -derived, derived, reset, whole, "years of gain"},
    {R_OPTLIST, "aux_factor", -derived, derived, reset, whole, "auxiliary factor"},
    {R_OPTLIST, "exhaust_years", -derived, derived, reset, whole, "years to exhaustion"},
    {R_OPTLIST, "cost_sale", 0, dollars, refuse, option, "cost of sale"},
    {R_OPTLIST, "initial_principal", 0, dollars, refuse, option, "principal"},
    {R_OPTLIST, "cost_basis", 0, dollars, refuse, option, "cost basis"},
    {R_OPTLIST, "sales_price", 0, dollars, refuse, option, "sale price"},
    {R_OPTLIST, "mort_debt", 0, dollars, refuse, option, "debt in the property"},
    {R_OPTLIST, "depreciable_value", 0, dollars, refuse, option, "value of the buildings"},
    {R_OPTLIST, "salvage_value", 0, dollars, refuse, option, "salvage value"},
    {R_OPTLIST, "depreciable_frac", -derived, derived, reset, whole, "depreciable fraction"},
    {R_OPTLIST, "rle_factor", -derived, derived, reset, whole, "remainder factor"},
    {R_OPTLIST, "rle_depreciable_factor", -derived, derived, reset, whole, "depreciable remainder factor"},
    {R_OPTLIST, "part_gift", -derived, derived, reset, whole, "portion of property given"},
    {R_OPTLIST, "priors", 0, dollars, refuse, option, "donor's prior taxable gifts"},
    // leadin
    {R_LEADIN, "princ_fees", 0, investment_rate, refuse, lead_plan, "fees on principal"},
    {R_LEADIN, "inc_fees", 0, investment_rate, refuse, lead_plan, "fees on income"},
    {R_LEADIN, "flat_fees", 0, dollars, refuse, lead_plan, "flat fee"},
    {R_LEADIN, "gst_exmax", 0, dollars, refuse, lead_plan, "GST exemption allocated"},
    {R_LEADIN, "annuity", 0, dollars, refuse, lead_plan, "charitable payout"},
    {R_LEADIN, "principal", 0, dollars, refuse, whole, "lead trust principal"},
    {R_LEADIN, "cost_basis", 0, dollars, refuse, whole, "lead trust cost basis"},
    {R_LEADIN, "ben_amount", -derived, derived, reset, whole, "beneficiary amount"},
    {R_LEADIN, "donor_amount", -derived, derived, reset, whole, "donor amount"},
    {R_LEADIN, "prior_gifts", 0, dollars, refuse, whole, "donor's prior taxable gifts"},
    {R_LEADIN, "donor_estate", 0, dollars, refuse, whole, "value of the donor's estate"},
    {R_LEADIN, "state", 0, 1, refuse, whole, "state income tax rate for trusts"},
    {R_LEADIN, "askgst", 0, dollars, refuse, whole, "GST exemption available"},
    {R_LEADIN, "yield", -investment_rate, investment_rate, refuse, lead_plan, "rate of income"},
    {R_LEADIN, "appreciation", -investment_rate, investment_rate, refuse, lead_plan, "rate of appreciation"},
    {R_LEADIN, "askfirst", 0, 1, refuse, whole, "first payout to survey"},
    {R_LEADIN, "asklast", 0, 1, refuse, whole, "last payout to survey"},
    {R_LEADIN, "pv_rate", 0, 1, refuse, whole, "present value rate"},
    {R_LEADIN, "flags", 0, dollars, refuse, lead_plan, "cost of sale"},
    // bldlist
    {R_BLDLIST, "totals", -derived, derived, reset, whole, "totals"},
    {R_BLDLIST, "ben_bracket", 0, 1, refuse, whole, "beneficiary's income tax rate"},
    {R_BLDLIST, "principal", 0, dollars, refuse, whole, "principal addition"},
    {R_BLDLIST, "spend", 0, dollars, refuse, plan, "spending"},
    {R_BLDLIST, "yield", -investment_rate, investment_rate, refuse, plan, "rate of income"},
    {R_BLDLIST, "appreciation", -investment_rate, investment_rate, refuse, plan, "rate of appreciation"},
    {R_BLDLIST, "princ_fees", 0, investment_rate, refuse, plan, "fees on principal"},
    {R_BLDLIST, "inc_fees", 0, investment_rate, refuse, plan, "fees on income"},
    {R_BLDLIST, "flat_fees", 0, dollars, refuse, plan, "flat fee"},
    {R_BLDLIST, "plan_estate_figures", -derived, derived, reset, whole, "estate figures"},
    {R_BLDLIST, "s_yield", -investment_rate, investment_rate, refuse, whole, "rate of income of the reinvestment account"},
    {R_BLDLIST, "s_appreciation", -investment_rate, investment_rate, refuse, whole, "rate of appreciation of the reinvestment account"},
    {R_BLDLIST, "insure", 0, dollars, refuse, plan, "insurance premium"},
    {R_BLDLIST, "death_benefit", 0, dollars, refuse, plan, "death benefit of insurance"},
    {R_BLDLIST, "s_princ_fees", 0, investment_rate, refuse, whole, "fees on principal of the reinvestment account"},
    {R_BLDLIST, "s_inc_fees", 0, investment_rate, refuse, whole, "fees on income of the reinvestment account"},
    {R_BLDLIST, "s_flat_fees", 0, dollars, refuse, whole, "flat fee of the reinvestment account"},
    {R_BLDLIST, "pv_rate", 0, 1, refuse, whole, "present value rate"},
    {R_BLDLIST, "first_estate", 0, dollars, refuse, whole, "estate of the first to die"},
    {R_BLDLIST, "second_estate", 0, dollars, refuse, whole, "estate of the second to die"},
    {R_BLDLIST, "first_priors", 0, dollars, refuse, whole, "prior taxable gifts of the first to die"},
    {R_BLDLIST, "second_priors", 0, dollars, refuse, whole, "prior taxable gifts of the second to die"},
    {R_BLDLIST, "estate_growth", 0, 1, refuse, whole, "growth rate of the estate"},
    {R_BLDLIST, "probate_cost", 0, 1, refuse, whole, "estate settlement costs"},
    {R_BLDLIST, "estate_figures", -derived, derived, reset, whole, "estate figures"},
    {R_BLDLIST, "old_income", 0, 1, refuse, whole, "current income from the funding asset"},
    {R_BLDLIST, "old_growth", 0, 1, refuse, whole, "current appreciation of the funding asset"},
    {R_BLDLIST, "sale_amt", 0, dollars, refuse, whole, "portion of the principal to sell"},
    {R_BLDLIST, "gift_exclusion", 0, dollars, refuse, whole, "annual gift tax exclusion"},
    {R_BLDLIST, "flags", 0, dollars, refuse, plan, "cost of sale"},
    {R_BLDLIST, "s_flags", 0, dollars, refuse, whole, "cost of sale of the reinvestment account"},
    {R_BLDLIST, "annuity", 0, dollars, refuse, plan, "gift annuity rate"},
    {R_BLDLIST, "orig_annuity", 0, dollars, refuse, plan, "first gift annuity rate"},
    // newlist
    {R_NEWLIST, "gst_exemption", 0, dollars, refuse, whole, "GST exemption"},
    {R_NEWLIST, "spare_amount", -derived, derived, reset, whole, "spare amount"},
    // flexlist
    {R_FLEXLIST, "start_rate", 0, dollars, refuse, option, "annuity rate of a start year"},
    {R_FLEXLIST, "grown_rate", 0, dollars, refuse, option, "grown annuity rate of a start year"},
    // new53list
    {R_NEW53, "year_gain_bracket", 0, 1, refuse, whole, "beneficiary's capital gains tax rate"},
    {R_NEW53, "bld_gain_share", 0, 1, refuse, plan, "share of income taxed as qualified dividends"},
    {R_NEW53, "gain_share", 0, 1, refuse, lead_plan, "share of income taxed as qualified dividends"},
    {R_NEW53, "s_gain_share", 0, 1, refuse, whole, "share of income taxed as qualified dividends"},
    {R_NEW53, "bld_exempt_share", 0, 1, refuse, plan, "share of income exempt from tax"},
    {R_NEW53, "exempt_share", 0, 1, refuse, lead_plan, "share of income exempt from tax"},
    {R_NEW53, "s_exempt_share", 0, 1, refuse, whole, "share of income exempt from tax"},
    {R_NEW53, "bld_turnover", 0, 1, refuse, plan, "annual asset turnover"},
    {R_NEW53, "turnover", 0, 1, refuse, lead_plan, "annual asset turnover"},
    {R_NEW53, "s_turnover", 0, 1, refuse, whole, "annual asset turnover"},
    // new60list
    {R_NEW60, "principal", 0, dollars, refuse, option, "principal"},
    {R_NEW60, "cost_basis", 0, dollars, refuse, option, "cost basis"},
    {R_NEW60, "basis_ratio", 0, dollars, refuse, option, "cost basis share"},
    {R_NEW60, "target_deduction", 0, 1, refuse, lead_plan, "target deduction"},
    // new62list
    {R_NEW62, "reserved", -derived, derived, reset, whole, "reserved amounts"},
    {R_NEW62, "target_lead", 0, 1, refuse, option, "target deduction"},
    // new63list
    {R_NEW63, "cash_amount", 0, dollars, refuse, whole, "amount of cash"},
    {R_NEW63, "ltg_value", 0, dollars, refuse, whole, "value of the long-term gain property"},
    {R_NEW63, "ltg_basis", 0, dollars, refuse, whole, "cost basis of the long-term gain property"},
    {R_NEW63, "stg_value", 0, dollars, refuse, whole, "value of the short-term gain property"},
    {R_NEW63, "stg_basis", 0, dollars, refuse, whole, "cost basis of the short-term gain property"},
    // new64list
    {R_NEW64, "lead_dsue", 0, dollars, refuse, whole, "deceased spousal unused exclusion"},
    {R_NEW64, "dsue", 0, dollars, refuse, whole, "deceased spousal unused exclusion"},
    {R_NEW64, "dsue_second", 0, dollars, refuse, whole, "deceased spousal unused exclusion of the second estate"},
    {R_NEW64, "new_option_dsue", 0, dollars, refuse, whole, "deceased spousal unused exclusion for new options"},
    {R_NEW64, "option_dsue", 0, dollars, refuse, option, "deceased spousal unused exclusion"},
    // new66list
    {R_NEW66, "first_payment", 0, dollars, refuse, lead_plan, "annuity amount in the first year"},
    {R_NEW66, "step", 0, dollars, refuse, lead_plan, "increase in annuity"},
    {R_NEW66, "regular_payment", 0, dollars, refuse, lead_plan, "regular annuity amount"},
    {R_NEW66, "balloon_payment", 0, dollars, refuse, lead_plan, "balloon annuity amount"},
    // new67list
    {R_NEW67, "donor_state_rate", 0, 1, refuse, whole, "donor's state income tax rate"},
    {R_NEW67, "donor_state_gain_rate", 0, 1, refuse, whole, "donor's state capital gains tax rate"},
    {R_NEW67, "ben_state_rate", 0, 1, refuse, whole, "beneficiary's state income tax rate"},
    {R_NEW67, "ben_state_gain_rate", 0, 1, refuse, whole, "beneficiary's state capital gains tax rate"},
    {R_NEW67, "year_state_rate", 0, 1, refuse, whole, "beneficiary's state income tax rate"},
    {R_NEW67, "year_state_gain_rate", 0, 1, refuse, whole, "beneficiary's state capital gains tax rate"},
    // new70list
    {R_NEW70, "rle_ga_factor", -derived, derived, reset, whole, "charitable factor"},
    {R_NEW70, "rle_ga_base", -derived, derived, reset, whole, "share funding the annuity"},
    {R_NEW70, "installment_factor", 0, 100, refuse, option, "interest rate for installment payments"},
    {R_NEW70, "installment_pv", -derived, derived, reset, whole, "present value of the installments"},

    // 16-bit fields the calculations count with or index by
    {R_TOTLIST, "giftyear", first_date_year, last_date_year, refuse, whole, "year of the date of gift"},
    {R_TOTLIST, "giftmonth", 1, 12, refuse, whole, "month of the date of gift"},
    {R_TOTLIST, "giftday", 1, 31, refuse, whole, "day of the date of gift"},
    {R_TOTLIST, "termyear", first_date_year, last_date_year, refuse, whole, "year the term ends"},
    {R_TOTLIST, "termmonth", 1, 12, refuse, whole, "month the term ends"},
    {R_TOTLIST, "termday", 1, 31, refuse, whole, "day the term ends"},
    {R_TOTLIST, "leadyear", first_date_year, last_date_year, refuse, whole, "year of the lead trust's date of gift"},
    {R_TOTLIST, "leadmonth", 1, 12, refuse, whole, "month of the lead trust's date of gift"},
    {R_TOTLIST, "leadday", 1, 31, refuse, whole, "day of the lead trust's date of gift"},
    {R_TOTLIST, "hold_term_pay", 0, 116, refuse, whole, "years of payments for new commuted annuities"},
    {R_OPTLIST, "payments", 0, 365, refuse, option, "payments a year"},
    {R_OPTLIST, "num_months", 0, 12, refuse, option, "months between payments"},
    {R_OPTLIST, "term_pay", 0, 116, refuse, option, "years for commuted payments"},
    {R_OPTLIST, "useful_life", 0, 500, refuse, option, "useful life of the buildings"},
    {R_LEADIN, "years", 0, 75, refuse, whole, "trust term in years"},
    {R_FLEXLIST, "first_start", 0, last_date_year, refuse, option, "first start year"},
    {R_FLEXLIST, "last_start", 0, last_date_year, refuse, option, "last start year"},
    {R_FLEXLIST, "target_start", 0, last_date_year, refuse, option, "elected start year"},
    {R_FLEXLIST, "age_base", 0, last_date_year, refuse, option, "start year base"},
    {R_FLEXLIST, "start_month", 0, 12, refuse, option, "month of the start date"},
    {R_FLEXLIST, "start_day", 0, 31, refuse, option, "day of the start date"},

    // Flags (0 or 1) and choices the screens set; those the program sets
    // itself (from the selected pages, by the defaults or when a value
    // changes) are reset, as are those nothing reads.
    {R_TOTLIST, "cgflag", 0, 1, reset, whole, "cost basis flag"},
    {R_TOTLIST, "maxflag", 0, 1, reset, whole, "capital gains rate flag"},
    {R_TOTLIST, "prorata", 0, 1, refuse, whole, "prorated first payment choice"},
    {R_TOTLIST, "first_defer", 0, 1, reset, whole, "deferral flag"},
    {R_TOTLIST, "deferred", 0, 1, reset, whole, "deferred flag"},
    {R_TOTLIST, "eff_flag", 0, 1, reset, whole, "effective rate flag"},
    {R_TOTLIST, "hold_rat1", 0, 5, refuse, whole, "gain reporting for new one-life annuities"},
    {R_TOTLIST, "hold_rat2", 0, 5, refuse, whole, "gain reporting for new two-life annuities"},
    {R_TOTLIST, "hold_itype", 0, 9, reset, whole, "financial calculator choice"},
    {R_TOTLIST, "pv_flag", 0, 1, refuse, whole, "choice to show present values"},
    {R_TOTLIST, "cgflag_2", 0, 1, reset, whole, "second cost basis flag"},
    {R_TOTLIST, "new_principal", 0, 1, reset, whole, "changed principal flag"},
    {R_TOTLIST, "first_life", 0, 1, reset, whole, "first life flag"},
    {R_TOTLIST, "lead_first", 0, 1, refuse, whole, "lead trust inputs flag"},
    {R_TOTLIST, "new_year", 0, 1, reset, whole, "changed gift year flag"},
    {R_TOTLIST, "new_credit", 0, 1, reset, whole, "changed credit date flag"},
    {R_TOTLIST, "insure_flag", 0, 1, reset, whole, "insurance flag"},
    {R_TOTLIST, "old_text_flag", 0, 99, refuse, whole, "answer to a narrative question"},
    {R_TOTLIST, "exempt_unit", 0, 9, reset, whole, "choice for new unitrusts"},
    {R_TOTLIST, "exempt_ann", 0, 9, reset, whole, "choice for new annuities"},
    {R_TOTLIST, "exempt_sold", 0, 9, reset, whole, "choice for new sold-and-reinvested comparisons"},
    {R_TOTLIST, "exempt_kept", 0, 9, reset, whole, "choice for new kept-intact comparisons"},
    {R_TOTLIST, "dollar_ann", 0, 1, refuse, whole, "dollar amount choice for new annuities"},
    {R_TOTLIST, "dollar_lann", 0, 1, refuse, whole, "dollar amount choice for new lead annuity trusts"},
    {R_TOTLIST, "hold_grantor", 0, 1, refuse, whole, "grantor choice for new lead trusts"},
    {R_TOTLIST, "dump_flag", 0, 1, reset, whole, "selected pages flag"},
    {R_TOTLIST, "text_flag", 0, NUM_NARRATIVES, reset, whole, "selected narratives flag"},
    {R_TOTLIST, "any_tot", 0, 1, reset, whole, "selected pages flag"},
    {R_TOTLIST, "any_basis", 0, 1, reset, whole, "selected pages flag"},
    {R_TOTLIST, "surv_flag", 0, 1, reset, whole, "selected pages flag"},
    {R_TOTLIST, "estate_flag", 0, 1, refuse, whole, "choice to project the donor's estate"},
    {R_TOTLIST, "cash_flag", 0, 1, reset, whole, "selected pages flag"},
    {R_TOTLIST, "bracket_flag", 0, 1, reset, whole, "selected pages flag"},
    {R_TOTLIST, "life_flag", 0, 1, reset, whole, "selected pages flag"},
    {R_TOTLIST, "pay_flag", 0, 1, reset, whole, "selected pages flag"},
    {R_TOTLIST, "old_flag", 0, 1, reset, whole, "selected pages flag"},
    {R_TOTLIST, "act_flag", 0, 1, reset, whole, "selected pages flag"},
    {R_TOTLIST, "cash_each", 0, 1, refuse, whole, "choice of investment assumptions by year"},
    {R_TOTLIST, "lead_each", 0, 1, refuse, whole, "choice of lead trust investment assumptions by year"},
    {R_TOTLIST, "insure_each", 0, 1, refuse, whole, "choice of insurance inputs by plan"},
    {R_TOTLIST, "spend_each", 0, 1, refuse, whole, "choice of spending inputs by plan"},
    {R_TOTLIST, "cgflag_3", 0, 1, reset, whole, "selected pages flag"},
    {R_TOTLIST, "useful_life", 0, 500, refuse, whole, "useful life of the buildings for new options"},
    {R_TOTLIST, "old_delay", 0, 366, refuse, whole, "payment delay for new options"},
    {R_TOTLIST, "exp_index", 0, 12, refuse, whole, "payment frequency for new options"},
    {R_TOTLIST, "ncharts", 0, PAGE_TABLE_ROWS, reset, whole, "rows of the page table"},
    {R_TOTLIST, "prog_num", 0, NUM_PROGRAMS - 1, refuse, whole, "program"},
    {R_TOTLIST, "fin_type", 0, 9, reset, whole, "financial calculator type"},
    {R_TOTLIST, "chart_format", 0, PAGE_TABLE_ROWS - 1, refuse, whole, "page selected"},
    {R_TOTLIST, "num_charts", 0, 20, refuse, whole, "number of pages selected"},
    {R_TOTLIST, "num_text", 0, 20, refuse, whole, "number of narratives selected"},
    {R_TOTLIST, "text_format", 0, NUM_NARRATIVES - 1, refuse, whole, "narrative selected"},
    {R_TOTLIST, "end_flag", 0, 1, reset, whole, "end flag"},
    {R_TOTLIST, "pay_year", 0, 12, reset, whole, "payments a year"},
    {R_TOTLIST, "gap_delay", -1, 366, reset, whole, "start value of deferred annuities"},
    {R_TOTLIST, "gap_year", -1, last_date_year, reset, whole, "start value of deferred annuities"},
    {R_TOTLIST, "gap_defer", -1, last_date_year, reset, whole, "start value of deferred annuities"},
    {R_TOTLIST, "hold_timing", 0, 12, refuse, whole, "payment frequency for new options"},
    {R_TOTLIST, "hold_isend", 0, 1, refuse, whole, "payment timing for new options"},
    {R_TOTLIST, "hold_ydelay", 0, max_age, refuse, whole, "age payments start for new deferred annuities"},
    {R_TOTLIST, "bld_ydelay", 0, 12, reset, whole, "projection delay"},
    {R_TOTLIST, "head_save", 0, 32767, refuse, whole, "organization"},
    {R_TOTLIST, "cdld_endyear", 0, last_date_year, reset, whole, "end year"},
    {R_TOTLIST, "num_disc", -1, 999, refuse, whole, "disclaimer"},
    {R_TOTLIST, "life_off", -irs_months, irs_months, refuse, whole, "IRS discount rate month"},
    {R_TOTLIST, "lead_off", -irs_months, irs_months, refuse, whole, "IRS discount rate month of Lead Trust Projections"},
    {R_TOTLIST, "life_dorate", 0, 3, refuse, whole, "IRS discount rate choice"},
    {R_TOTLIST, "lead_dorate", 0, 3, refuse, whole, "IRS discount rate choice of Lead Trust Projections"},
    {R_TOTLIST, "ask_mort_table", 0, 4, refuse, whole, "mortality table"},
    {R_TOTLIST, "return_method", 0, 255, reset, whole, "rate of return method"},
    {R_TOTLIST, "unit_type", 0, 4, refuse, whole, "unitrust kind for new unitrusts"},
    // paylist
    {R_PAYLIST, "period_days", 0, 366, reset, whole, "days in the first payment period"},
    {R_PAYLIST, "days_credited", 0, 366, reset, whole, "days credited to the first payment"},
    {R_PAYLIST, "full_pay", 0, 9, refuse, option, "partial payment choice"},
    {R_PAYLIST, "pay_year", 0, last_date_year + max_age, refuse, option, "year of the partial payment"},
    {R_PAYLIST, "part_flag", 0, 1, refuse, option, "partial first payment choice"},
    // agelist
    {R_AGELIST, "ages", 0, max_age, refuse, whole, "age"},
    {R_AGELIST, "num_lives", 0, MAX_LIVES, refuse, whole, "number of lives"},
    {R_AGELIST, "old_lives", 0, MAX_LIVES, reset, whole, "number of lives before the last change"},
    {R_AGELIST, "term_life", 0, 1, refuse, whole, "choice of the longer or shorter of the term and the lives"},
    {R_AGELIST, "life_exp", 0, 1000, reset, whole, "life expectancy"},
    {R_AGELIST, "life_term", 0, 1000, reset, whole, "life expectancy term"},
    {R_AGELIST, "hold_fixed", 0, 1, refuse, whole, "kept fixed term choice"},
    {R_AGELIST, "fixed_term", 0, 1, refuse, whole, "fixed term choice"},
    {R_AGELIST, "fixdate", 0, 1, refuse, whole, "term end date choice"},
    {R_AGELIST, "hold_fix", 0, 1, refuse, whole, "kept term end date choice"},
    {R_AGELIST, "isbirth", 0, 1, refuse, whole, "birth dates choice"},
    {R_AGELIST, "new_ages", 0, 1, reset, whole, "recomputed ages flag"},
    {R_AGELIST, "birth_flag", 0, 1, refuse, whole, "birth date given"},
    // optlist
    {R_OPTLIST, "num_options", 0, MAX_OPTIONS, refuse, whole, "number of gift options"},
    {R_OPTLIST, "any_annuity", 0, 1, reset, whole, "gift annuity flag"},
    {R_OPTLIST, "delay", 0, 366, refuse, option, "payment delay"},
    {R_OPTLIST, "other_delay", -1, 366, refuse, option, "second payment delay"},
    {R_OPTLIST, "prop_type", 0, 5, refuse, option, "gain reporting"},
    {R_OPTLIST, "exp_index", 0, 12, refuse, option, "payment frequency"},
    {R_OPTLIST, "reserved", 0, 0, reset, whole, "reserved"},
    {R_OPTLIST, "unit_type", 0, 4, refuse, option, "unitrust kind"},
    {R_OPTLIST, "ages_deferred", 0, max_age, refuse, option, "age payments start"},
    {R_OPTLIST, "ages_cga", 0, max_age, refuse, option, "age for the gift annuity rate"},
    {R_OPTLIST, "isend", 0, 1, refuse, option, "payment timing"},
    {R_OPTLIST, "cap_flag", 0, 1, refuse, option, "capital gain choice"},
    {R_OPTLIST, "recalc", 0, 1, refuse, option, "gift annuity rate check flag"},
    {R_OPTLIST, "cost_flag", 0, 1, refuse, option, "choice to reflect the cost of sale in the payout"},
    {R_OPTLIST, "notes", 0, 1, refuse, option, "taxable or tax-free choice"},
    {R_OPTLIST, "old_reduction", 0, 9, refuse, option, "reduction rule"},
    {R_OPTLIST, "commute_flag", 0, 1, refuse, option, "commuted annuity choice"},
    {R_OPTLIST, "grantor_flag", 0, 1, refuse, option, "grantor trust choice"},
    {R_OPTLIST, "dollar_flag", 0, 1, refuse, option, "dollar amount choice"},
    // leadin
    {R_LEADIN, "yr", 0, last_date_year, refuse, whole, "first year of the lead trust projection"},
    {R_LEADIN, "num_options", 0, MAX_PLANS, refuse, whole, "number of lead trust plans"},
    {R_LEADIN, "num_survey", 0, 100, refuse, whole, "payout survey steps"},
    // A letter no plan kind has is kept: such a plan has no kind and asks for one.
    {R_LEADIN, "char_opt", 0, 127, refuse, lead_plan, "letter of the lead trust plan's kind"},
    {R_LEADIN, "lead_type", 0, 3, refuse, whole, "lead trust type"},
    {R_LEADIN, "principal_method", 0, 3, refuse, whole, "principal method"},
    {R_LEADIN, "pay_cg", 0, 1, refuse, whole, "choice to sell property to pay the gift tax"},
    {R_LEADIN, "pay_gst", 0, 1, refuse, whole, "choice to compute the GST tax"},
    {R_LEADIN, "opt_flag", 0, 1, reset, whole, "lead trust option flag"},
    {R_LEADIN, "ask_lead", 0, 1, reset, whole, "lead trust question flag"},
    {R_LEADIN, "pv_flag", 0, 1, refuse, whole, "choice to show present values"},
    {R_LEADIN, "complex_invest", 0, 1, refuse, whole, "investment assumptions by year choice"},
    {R_LEADIN, "complex_inv_opt", 0, 1, refuse, lead_plan, "investment assumptions by year choice"},
    // bldlist
    {R_BLDLIST, "complex_invest", 0, 1, refuse, whole, "investment assumptions by year choice"},
    {R_BLDLIST, "complex_bldup", 0, 1, refuse, whole, "principal additions choice"},
    {R_BLDLIST, "complex_ben_tb", 0, 1, refuse, whole, "tax rates by year choice"},
    {R_BLDLIST, "savings_invest", 0, 1, refuse, whole, "reinvestment assumptions by year choice"},
    {R_BLDLIST, "insure_choice", 0, 9, refuse, whole, "wealth replacement choice"},
    {R_BLDLIST, "complex_spend", 0, 1, refuse, whole, "spending by year choice"},
    {R_BLDLIST, "complex_inv_opt", 0, 1, refuse, plan, "investment assumptions by year choice"},
    {R_BLDLIST, "recalc", 0, 1, reset, whole, "plan flag"},
    {R_BLDLIST, "same_def", 0, 1, reset, whole, "plan flag"},
    {R_BLDLIST, "use_cga", 0, 1, reset, whole, "plan flag"},
    {R_BLDLIST, "insure_flag", 0, 1, refuse, plan, "wealth replacement choice"},
    {R_BLDLIST, "spend_flag", 0, 1, refuse, plan, "spending choice"},
    {R_BLDLIST, "spend_type", 0, 3, refuse, plan, "kind of spending"},
    {R_BLDLIST, "any_insure", 0, 1, reset, whole, "insurance flag"},
    {R_BLDLIST, "any_spend", 0, 1, reset, whole, "spending flag"},
    {R_BLDLIST, "used_as", 0, 1, refuse, whole, "choice of the amount as the gift or its cost"},
    {R_BLDLIST, "tl_gp_flag1", 0, 1, refuse, whole, "estate page choice"},
    {R_BLDLIST, "tl_gp_flag2", 0, 1, refuse, whole, "estate page choice"},
    {R_BLDLIST, "dollar_flag", 0, 1, refuse, plan, "dollar amount choice"},
    {R_BLDLIST, "yr", 0, last_date_year, refuse, whole, "first projection year"},
    {R_BLDLIST, "endyr", 0, last_date_year + projection_years, refuse, whole, "last projection year"},
    {R_BLDLIST, "count", 0, projection_years, refuse, whole, "number of gifts"},
    {R_BLDLIST, "last_count", 0, projection_years, reset, whole, "number of gifts before the last change"},
    {R_BLDLIST, "princ_pos", 0, projection_years, refuse, whole, "position of a gift"},
    {R_BLDLIST, "insure_type", 0, 3, refuse, plan, "way premiums are paid"},
    {R_BLDLIST, "plan_type", 0, 4, refuse, whole, "plan type"},
    {R_BLDLIST, "estate_type", 0, 2, refuse, whole, "estate kind"},
    {R_BLDLIST, "source_type", 0, 2, refuse, whole, "owner of the property given"},
    {R_BLDLIST, "reinvest_flag", 0, 4, refuse, whole, "reinvestment plan"},
    {R_BLDLIST, "first_years", 0, max_age, refuse, whole, "years to the first death"},
    {R_BLDLIST, "second_years", 0, max_age, refuse, whole, "years between the deaths"},
    {R_BLDLIST, "ages_deferred", 0, max_age, refuse, plan, "age payments start"},
    {R_BLDLIST, "defyr", 0, last_date_year + max_age, refuse, plan, "year of the first deferred payment"},
    // newlist
    {R_NEWLIST, "retirement_plan", 0, 1, refuse, whole, "retirement plan choice"},
    {R_NEWLIST, "gst_flag", 0, 1, refuse, whole, "GST tax choice"},
    {R_NEWLIST, "gain_exclusion", 0, 1, refuse, whole, "one-time capital gain exclusion choice"},
    {R_NEWLIST, "new_gains_as_income", 0, 1, refuse, whole, "capital gains as income choice for new options"},
    {R_NEWLIST, "spare_age", 0, max_age, reset, whole, "spare age"},
    {R_NEWLIST, "gains_as_income", 0, 1, refuse, option, "capital gains as income choice"},
    // flexlist
    {R_FLEXLIST, "use_target", 0, 1, refuse, option, "elected start year choice"},
    {R_FLEXLIST, "start_flag", 0, 1, refuse, option, "start year rate check flag"},
    // new44list
    {R_NEW44, "state_death_credit", 0, 1, refuse, whole, "state death tax credit choice"},
    {R_NEW44, "new_flip_year", 0, max_age, refuse, whole, "year of the flip triggering event for new options"},
    {R_NEW44, "flip_year", 0, max_age, refuse, option, "year of the flip triggering event"},
    // new45list
    {R_NEW45, "answers", 0, 99, refuse, whole, "answer to a narrative question"},
    // new53list
    {R_NEW53, "gender", 0, 2, refuse, whole, "gender"},
    // new60list
    {R_NEW60, "compare_amounts", 0, 1, refuse, whole, "choice to compare principal amounts"},
    {R_NEW60, "num_amounts", 0, MAX_OPTIONS, refuse, whole, "number of principal amounts"},
    {R_NEW60, "amount_word", 0, 1, reset, whole, "capital gain flag of an amount"},
    {R_NEW60, "amount_flag", 0, 1, reset, whole, "amount flag"},
    {R_NEW60, "target_solve", 0, 2, refuse, option, "target choice"},
    {R_NEW60, "optimize_lead", 0, 1, refuse, lead_plan, "target deduction choice"},
    {R_NEW60, "optimize_sale", 0, 1, refuse, whole, "choice to optimize the portion sold"},
    {R_NEW60, "spare_flag", 0, 1, reset, whole, "spare flag"},
    // new62list
    {R_NEW62, "property_type", 0, 5, refuse, option, "kind of property"},
    {R_NEW62, "commuted_term_type", 0, 1, refuse, option, "commuted term choice"},
    {R_NEW62, "combine_partial", 0, 1, refuse, option, "choice to combine the partial first payment"},
    {R_NEW62, "compute_netincome", 0, 1, refuse, option, "net income choice"},
    {R_NEW62, "comparison_flag", 0, 1, reset, whole, "selected pages flag"},
    {R_NEW62, "all_noncharitable_charts", 0, 1, reset, whole, "selected pages flag"},
    {R_NEW62, "any_noncharitable_chart", 0, 1, reset, whole, "selected pages flag"},
    {R_NEW62, "lead_timing", 0, 12, refuse, whole, "payment frequency of the lead trusts"},
    {R_NEW62, "lead_isend", 0, 1, refuse, whole, "payment timing of the lead trusts"},
    {R_NEW62, "lead_delay", 0, 366, refuse, whole, "payment delay of the lead trusts"},
    // new66list
    {R_NEW66, "rle_kind", 0, 1, refuse, option, "kind of retained life estate property"},
    {R_NEW66, "schedule_type", 0, 2, refuse, lead_plan, "payment schedule"},
    {R_NEW66, "balloon_years", 0, projection_years, refuse, lead_plan, "balloon years"},
    // new67list
    {R_NEW67, "compare_rates", 0, 1, refuse, whole, "choice to compare IRS discount rates"},
    {R_NEW67, "donor_niit", 0, 1, refuse, whole, "donor's net investment income tax choice"},
    {R_NEW67, "ben_niit", 0, 1, refuse, whole, "beneficiary's net investment income tax choice"},
    {R_NEW67, "state_deduction", 0, 1, refuse, whole, "state charitable deduction choice"},
    {R_NEW67, "year_niit", 0, 1, refuse, whole, "net investment income tax choice of a year"},
    // new70list
    {R_NEW70, "inst_freq", 0, 12, refuse, whole, "installment frequency"},
    {R_NEW70, "inst_period", 0, 12, refuse, whole, "installment period"},
    {R_NEW70, "num_installments", 0, most_installments, refuse, option, "number of installments"},
    {R_NEW70, "exclusion_code", 0, 2, refuse, option, "home sale gain exclusion"},
    {R_NEW70, "rate_reduced", 0, 2, refuse, option, "reduced gift annuity rate flag"},
    // new75list
    {R_NEW75, "sunset", 0, 1, refuse, whole, "choice of the scheduled end of the doubled exclusion"},
    {R_NEW75, "donor_state_deductible", 0, 1, refuse, whole, "donor's state tax deductibility choice"},
    {R_NEW75, "ben_state_deductible", 0, 1, refuse, whole, "beneficiary's state tax deductibility choice"},
    {R_NEW75, "year_state_deductible", 0, 1, refuse, whole, "state tax deductibility choice of a year"},
};

const case_date_fields date_field_sets[] = {
    {R_TOTLIST, "giftyear", "giftmonth", "giftday", "date of gift"},
    {R_TOTLIST, "termyear", "termmonth", "termday", "date the term ends"},
    {R_TOTLIST, "leadyear", "leadmonth", "leadday", "lead trust's date of gift"},
};

const case_date_text date_texts[] = {
    {R_AGELIST, "gift_date", 12, whole, true, "date of gift"},
    {R_AGELIST, "end_date", 12, whole, false, "date the term ends"},
    {R_TOTLIST, "lead_date", 12, whole, false, "lead trust's date of gift"},
    {R_PAYLIST, "pay_begin", 12, option, false, "date payments begin"},
    {R_PAYLIST, "pay_end", 12, option, false, "end of the first payment period"},
    {R_PAYLIST, "pay_credit", 12, option, false, "payment credit date"},
    {R_OPTLIST, "defer_date", 12, option, false, "date the annuity begins"},
    {R_NEW70, "first_installment_date", 12, option, false, "date of the first installment"},
};
// clang-format on

const field_layout* find_field(int r, const char* name) {
  const record_layout& layout = *case_record_layouts[r];
  for (std::size_t i = 0; i < layout.field_count; ++i)
    if (std::strcmp(layout.fields[i].name, name) == 0) return &layout.fields[i];
  return nullptr;
}

std::string number_text(double x) {
  if (std::isnan(x)) return "not a number";
  if (std::isinf(x)) return x > 0 ? "infinite" : "minus infinite";
  char text[64];
  if (x == std::floor(x) && std::fabs(x) < 1e16)
    std::snprintf(text, sizeof text, "%.0f", x);
  else
    std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

// The slots an array's first index counts, and how many of them are in use.
struct scope_use {
  int slots = 1;
  int used = 1;
  const char* noun = "";
};

scope_use use_of(range_scope scope, int options, int lead_plans) {
  switch (scope) {
    case range_scope::whole: return {1, 1, ""};
    case range_scope::option: return {MAX_OPTIONS, options, " of gift option "};
    case range_scope::plan: return {MAX_PLANS, std::min(options, static_cast<int>(MAX_PLANS)), " of plan "};
    case range_scope::lead_plan: return {MAX_PLANS, lead_plans, " of lead trust plan "};
  }
  return {};
}

std::string element_text(const std::vector<std::uint8_t>& image, const field_layout& field, std::uint32_t size,
                         std::uint32_t element) {
  const auto* at = image.data() + field.file_offset + element * size;
  return std::string(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), size));
}

}  // namespace

std::span<const case_field_range> case_field_ranges() { return field_ranges; }
std::span<const case_date_fields> case_date_field_sets() { return date_field_sets; }
std::span<const case_date_text> case_date_texts() { return date_texts; }
double most_installment_payment() { return dollars; }

std::string check_case_ranges(case_images& images, std::string& field_name) {
  const auto i16_of = [&](int r, const char* name) {
    const field_layout* f = find_field(r, name);
    return images[r].empty() || f == nullptr ? 0 : get_i16(images[r].data() + f->file_offset);
  };
  const int options = std::clamp<int>(i16_of(R_OPTLIST, "num_options"), 0, MAX_OPTIONS);
  const int lead_plans = images[R_LEADIN].empty() ? 0 : std::clamp<int>(i16_of(R_LEADIN, "num_options"), 0, MAX_PLANS);

  for (const case_field_range& range : field_ranges) {
    std::vector<std::uint8_t>& image = images[range.record];
    const field_layout* field = find_field(range.record, range.field);
    if (image.empty() || field == nullptr) continue;
    const scope_use use = use_of(range.scope, options, lead_plans);
    const std::uint32_t per_slot = std::max<std::uint32_t>(field->count / static_cast<std::uint32_t>(use.slots), 1);
    for (std::uint32_t e = 0; e < field->count; ++e) {
      std::uint8_t* at = image.data() + field->file_offset;
      double value = 0;
      switch (field->kind) {
        case field_kind::f64:
          at += 8 * e;
          value = get_f64(at);
          break;
        case field_kind::sale_flags:
          at += 10 * e + 2;
          value = get_f64(at);
          break;
        case field_kind::i16:
          at += 2 * e;
          value = get_i16(at);
          break;
        default: continue;
      }
      const int slot = static_cast<int>(e / per_slot);
      // The sale flags' word beside the cost holds only the sale bits.
      if (field->kind == field_kind::sale_flags) {
        std::uint8_t* word = image.data() + field->file_offset + 10 * e;
        const std::int16_t bits = get_i16(word);
        if ((bits & ~sale_flag_bits) != 0) {
          if (slot >= use.used) {
            put_i16(word, 0);
          } else {
            field_name = std::string(case_record_layouts[range.record]->name) + "->" + range.field;
            std::string what = "The sale choices";
            if (range.scope != range_scope::whole) what += use.noun + std::to_string(slot + 1);
            return what + " (" + std::to_string(bits) + ") are outside 0 to " + std::to_string(sale_flag_bits) + ".";
          }
        }
      }
      if (value >= range.low && value <= range.high) continue;
      if (range.missing_allowed && std::isnan(value)) continue;
      if (range.action == range_action::reset || slot >= use.used) {
        const double fresh = range.low <= 0 && range.high >= 0 ? 0 : range.low;
        if (field->kind == field_kind::i16)
          put_i16(at, static_cast<std::int16_t>(fresh));
        else
          put_f64(at, fresh);
        continue;
      }
      field_name = std::string(case_record_layouts[range.record]->name) + "->" + range.field;
      std::string what = std::string("The ") + range.what;
      if (range.scope != range_scope::whole) what += use.noun + std::to_string(slot + 1);
      return what + " (" + number_text(value) + ") is outside " + number_text(range.low) + " to " +
             number_text(range.high) + ".";
    }
  }

  // A lead annuity trust pays at most its principal a year (a one-year trust
  // the principal grown a year at the IRS rate; a payout up to 1 is a rate),
  // a lead unitrust at most all of it.
  if (!images[R_LEADIN].empty()) {
    const auto f64_of = [&](const char* name, std::uint32_t e) {
      const field_layout* f = find_field(R_LEADIN, name);
      return get_f64(images[R_LEADIN].data() + f->file_offset + 8 * e);
    };
    const double principal = f64_of("principal", 0);
    const double rate = images[R_TOTLIST].empty()
                            ? 0
                            : get_f64(images[R_TOTLIST].data() + find_field(R_TOTLIST, "lead_irs_rate")->file_offset);
    const double grown = i16_of(R_LEADIN, "years") == 1 && std::isfinite(rate) && rate > 0
                             ? std::round(principal * (1 + rate))
                             : principal;
    for (int p = 0; p < lead_plans; ++p) {
      const double payout = f64_of("annuity", static_cast<std::uint32_t>(p));
      const std::uint8_t* letter = images[R_LEADIN].data() + find_field(R_LEADIN, "char_opt")->file_offset + 2 * p;
      const double most = get_i16(letter) == 'u' ? 1.0 : std::max(grown, 1.0);
      if (payout <= most) continue;
      field_name = "leadin->annuity";
      return "The charitable payout of lead trust plan " + std::to_string(p + 1) + " (" + number_text(payout) +
             ") is more than " +
             (most == 1.0 ? std::string("all of the principal") : "the principal (" + number_text(most) + ")") + ".";
    }
  }

  for (const case_date_fields& set : date_field_sets) {
    if (images[set.record].empty()) continue;
    const std::int16_t y = i16_of(set.record, set.year), m = i16_of(set.record, set.month),
                       d = i16_of(set.record, set.day);
    if (d <= days_in_month(y, m)) continue;  // the year and month are in range by now
    field_name = std::string(case_record_layouts[set.record]->name) + "->" + set.day;
    return std::string("The ") + set.what + " (" + std::to_string(m) + "/" + std::to_string(d) + "/" +
           std::to_string(y) + ") is no calendar date.";
  }

  for (const case_date_text& date : date_texts) {
    const std::vector<std::uint8_t>& image = images[date.record];
    const field_layout* field = find_field(date.record, date.field);
    if (image.empty() || field == nullptr) continue;
    const scope_use use = use_of(date.scope, options, lead_plans);
    const std::uint32_t elements = field->count / date.size;
    const std::uint32_t per_slot = std::max<std::uint32_t>(elements / static_cast<std::uint32_t>(use.slots), 1);
    for (std::uint32_t e = 0; e < elements; ++e) {
      const int slot = static_cast<int>(e / per_slot);
      if (slot >= use.used) continue;
      const std::string text = element_text(image, *field, date.size, e);
      if (text.empty() && !date.required) continue;
      std::int16_t y = 0, m = 0, d = 0;
      if (parse_date(&y, &m, &d, text.c_str(), 0, 0, 1900)) continue;
      field_name = std::string(case_record_layouts[date.record]->name) + "->" + date.field;
      std::string what = std::string("The ") + date.what;
      if (date.scope != range_scope::whole) what += use.noun + std::to_string(slot + 1);
      std::string shown;
      for (char c : text) shown += c >= 0x20 && c < 0x7F ? c : '?';
      return what + " (\"" + shown + "\") is not a date from " + std::to_string(first_date_year) + " to " +
             std::to_string(last_date_year) + ".";
    }
  }
  return {};
}
