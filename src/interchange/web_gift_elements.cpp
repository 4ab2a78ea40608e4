/*
 * Writes the "giftlists" element of a web case from the desktop case in memory: a gift for each
 * option or lead plan taken, at most three. write_gift_list picks the source by program; desktop
 * options first pass check_option_convertible, which can turn one away and report it, while lead
 * plans are written without that check. Each gift runs from open_gift through its amounts and
 * custom attributes to close_gift, which must follow in that order because the two halves open and
 * close the same elements. The helpers read the shared case records by slot, so the case must be
 * loaded before any of them runs. What cannot be carried over goes to the conversion log, the case
 * notes and conversion_counts.
 */
#include "interchange/web_gift_elements.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "calc/annuity_tiers.h"
#include "calc/compute.h"
#include "calc/gift_options.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "interchange/interchange_file.h"
#include "interchange/web_case_xml.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {

// strnlen stops at size, so a field that fills its whole array without a terminating zero is not
// read past its end.
std::string fixed_text(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// The first letter of the option's frequency name ("annual", "semiannual",
// "quarterly", "monthly", "weekly"); a case just read has no names yet, so
// they are derived from the payments per year first.
char frequency_letter(int slot) {
  const char* name = optlist->freq_name[slot];
  if (name == nullptr || name[0] == '\0') {
    set_frequency_name(slot);
    name = optlist->freq_name[slot];
  }
  return name != nullptr ? static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))) : '\0';
}

// The web form's frequency of an option; `semi` is the spelling of the form.
const char* frequency_text(int slot, const char* semi) {
  // Option letters outside this list have no payment frequency of their own in the web form and
  // are given as "Annual". A weekly option also ends there through the default below, but weekly
  // options of letters 'a' and 'l' are turned away by check_option_convertible before they get
  // this far.
  if (!letter_in(optlist->optchar[slot], "acdfgltu")) return "Annual";
  switch (frequency_letter(slot)) {
    case 'm': return "Monthly";
    case 'q': return "Quarterly";
    case 's': return semi;
    default: return "Annual";
  }
}

// The frequency word of the notes ("quarterly ", ...).
const char* frequency_word(int slot) {
  // Each word carries its own trailing space, so that a frequency without a word drops out of the
  // sentence cleanly: "12 monthly payments", but "12 payments" for a weekly option.
  switch (frequency_letter(slot)) {
    case 'a': return "annual ";
    case 's': return "semiannual ";
    case 'q': return "quarterly ";
    case 'm': return "monthly ";
    default: return "";
  }
}

const char* yes_no(int flag) { return flag != 0 ? "Yes" : "No"; }

// A percentage with the fewest decimals, at least one.
std::string percent(double value) {
  int d = decimals_needed(value, 8);
  if (d < 1) d = 1;
  // A double can have up to 309 digits before the decimal point, so the buffer is far larger than
  // ordinary rates need; snprintf cuts off anything beyond it.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f%%", d, value);
  return text;
}

std::string attribute(const char* prefix, const char* name) { return std::string(prefix) + name; }

void rate(const std::string& name, double value) { xml_write_custom_rate(name.c_str(), value); }
void text(const std::string& name, const char* value) { xml_write_custom_text(name.c_str(), value); }
// The value is narrowed to 16 bits, so callers must pass numbers from -32,768 to 32,767; years,
// months and delays fit.
void whole(const std::string& name, int value) { xml_write_custom_int(name.c_str(), static_cast<std::int16_t>(value)); }

// The investment assumptions of the web form, the same for every gift.
void group_a(const char* p) {
  rate(attribute(p, "IncomeRate"), 3.0);
  rate(attribute(p, "AppreciationRate"), 5.0);
  rate(attribute(p, "CostOfSale"), 0.0);
  rate(attribute(p, "ManagementFeeRate"), 0.0);
  // With no change of investments and change year 0, the "New" rates below simply repeat the rates
  // above.
  text(attribute(p, "HasInvestmentChange"), "No");
  whole(attribute(p, "RateChangeYear"), 0);
  rate(attribute(p, "NewIncomeRate"), 3.0);
  rate(attribute(p, "NewAppreciationRate"), 5.0);
  rate(attribute(p, "NewCostOfSale"), 0.0);
}
void group_b(const char* p) {
  for (const char* name : {"TaxExemptPercentage", "QualifiedDividendPercentage", "AssetTurnoverPercentage",
                           "NewTaxExemptPercentage", "NewQualifiedDividendPercentage", "NewAssetTurnoverPercentage"})
    rate(attribute(p, name), 0.0);
}
void group_c(const char* p) {
  text(attribute(p, "SellInFirstYear"), "Yes");
  text(attribute(p, "NewSellInFirstYear"), "Yes");
}

// The payment delays of a unitrust form: the option's own frequency gets its
// delay, the others their defaults.
void delays(const char* prefix, int slot) {
  // A plan passes slot -1 and gets '\0' here, which matches no row, so optlist->delay is not
  // indexed with -1. A weekly option matches no row either and leaves all four defaults.
  const char own = slot >= 0 ? frequency_letter(slot) : '\0';
  const struct {
    const char* name;
    char letter;
    int delay;
  } rows[] = {{"Annual", 'a', 12}, {"Semiannual", 's', 6}, {"Quarterly", 'q', 3}, {"Monthly", 'm', 1}};
  // For a quarterly option with a delay of 2, this writes Annual 12, Semiannual 6, Quarterly 2 and
  // Monthly 1.
  for (const auto& row : rows)
    whole(std::string(prefix) + row.name, own == row.letter ? optlist->delay[slot] : row.delay);
}

// A lead trust form, of an option (slot >= 0) or of a plan of Lead Trust
// Projections (plan >= 0).
struct lead_form {
  // In percent, as written: 6 means 6%. Both makers of this struct fill it by position, so the
  // order of the fields must not change without changing them too.
  double rate;
  const char* frequency;
  const char* timing;      // annuity trusts only
  int slot;                // -1 for a plan: default delays
  const char* trust_type;  // null: no attribute
  int optimize;
  double target;  // percent
};

// Takes all its values from the form and reads no case record, which lets desktop options and lead
// plans share it. The slot field is not used here, since annuity trusts have a payment timing in
// place of delays.
void lead_annuity_list(const lead_form& f) {
  rate("CLATpayoutrate", f.rate);
  text("CLATselectPaymentFrequency", f.frequency);
  text("CLATselectPaymentTiming", f.timing);
  group_a("CLAT");
  if (f.trust_type != nullptr) text("CLATTrustType", f.trust_type);
  group_b("CLAT");
  group_c("CLAT");
  text("CLATOptimizePayoutRate", yes_no(f.optimize));
  rate("CLATTargetDeductionPercentage", f.target);
}

// Differs from the annuity list in writing payment delays instead of a timing; the form's timing
// may therefore be null for a unitrust.
void lead_unitrust_list(const lead_form& f) {
  rate("CLUTpayoutrate", f.rate);
  text("CLUTselectPaymentFrequency", f.frequency);
  delays("clutddl", f.slot);
  group_a("CLUT");
  if (f.trust_type != nullptr) text("CLUTTrustType", f.trust_type);
  group_b("CLUT");
  group_c("CLUT");
  text("CLUTOptimizePayoutRate", yes_no(f.optimize));
  rate("CLUTTargetDeductionPercentage", f.target);
}

// Used for the desktop letters 'k' and 's' and for the lead plan kinds 'n' and 'r'. All values are
// fixed, so these gifts differ only in their names and amounts.
void no_gift_list() {
  group_a("NG");
  group_b("NG");
  group_c("NG");
  text("NGAnnualAmountToSpend", "None");
  text("NGAnnualSpecificAmountToSpend", "");
  text("NGNewAnnualAmountToSpend", "None");
  text("NGNewAnnualSpecificAmountToSpend", "");
}

// The rate of a flexible annuity's first start year. A case read for a
// conversion is not computed, and the engine's working rates may still be
// those of a case computed before: its own stored rate is taken then.
double first_start_rate(int slot) {
  // The hook may be unset, so it is tested before it is called; without it the engine's working
  // rate is used.
  const auto& converting = compute_hooks().batch_converting;
  if (converting && converting()) return flexlist->grown_rate[slot][0];
  return flex_start_rate(slot, 0);
}

double option_percentage(int slot) {
  const char letter = optlist->optchar[slot];
  // These letters show a rate of 0. For 'e' and 'h' the stored interest is the rate of the annuity
  // portion, which is not converted; check_option_convertible puts it in the case note instead.
  if (letter_in(letter, "behoqr")) return 0;
  if (letter == 'f') return first_start_rate(slot);
  return optlist->interest[slot];
}

void option_attribute_list(int s, double pct) {
  // Only some values below come from the option, such as the percentage and the frequency; many
  // are fixed and come out the same for every case. pct is the number also written as
  // GiftPercentage, so the two agree. A letter without a branch here leaves the list empty.
  const char letter = optlist->optchar[s];
  const char* freq = frequency_text(s, "SemiAnnual");
  switch (letter) {
    case 'g':
      rate("inpAnnutityPercentValue", pct);
      text("selectPaymentFrequency", freq);
      text("selectPaymentTiming", "EndOfPeriod");
      text("CombinePayment", "No");
      rate("netInvesChaGO", 5.0);
      text("chkYes", "true");
      text("chkNo", "false");
      text("selReportGain", "Joint & survivor annuitants donating joint property");
      text("spnCGAGARTableNickName", "ACGA2018");
      rate("spnCGAGARAnnuityRate", 5.5);
      text("CGAProratePayment", "Yes");
      text("txtCGAFirstPaymentDate", "9/30/2019");
      text("txthdnCGAFirstPaymentDate", "9/30/2019");
      group_a("CGA");
      text("txthdnCGAAge1", "Primary annuitant, age 72, is also the donor");
      text("txthdnCGAAge2", "Primary annuitant, age 80, is also the donor");
      for (const char* name :
           {"txthdnCGAGARDisplayText", "txthdnCGAGarEffectiveDate", "txthdnCGAAge1", "txthdnCGAAge2"})
        text(name, "");
      group_b("CGA");
      group_c("CGA");
      text("CGAProrateMethod", "d");
      whole("CGAsltWholeMonths", 0);
      text("CGAOptimizeAnnuityRate", "Yes");
      break;
    case 'c':
    case 'd':
      rate("inpDGArate", pct);
      text("seltDGAPaymentFrq", freq);
      text("txtDGAFirstPaymentDate", "9/30/2024");
      text("txthdnDGAFirstPaymentDate", "9/30/2024");
      text("chkDGAAnnuitantYes", "true");
      text("selDGAReportGain", nullptr);
      text("spnDGAGARTableNickName", "ACGA2018");
      rate("spnDGAGARAnnuityRate", 7.5);
      group_a("DGA");
      text("chkDGAAnnuitantNo", "false");
      text("txthdnDGAAge1", "");
      text("txthdnDGAAge2", "");
      group_b("DGA");
      text("DGASellInFirstYear", "Yes");
      text("CGAOptimizeAnnuityRate", "Yes");
      text("DGANewSellInFirstYear", "Yes");
      text("DGAOptimizeAnnuityRate", "Yes");
      break;
    case 'f':
      rate("inpFGArate", pct);
      text("seltFGAPaymentFrq", freq);
      text("txtFGAPaymentStartDate", "9/30/2020");
      text("txthdnFGAPaymentStartDate", "9/30/2020");
      text("chkFGAAnnuitantYes", "true");
      text("selFGAReportGain", nullptr);
      text("spnFGAGARTableNickName", "ACGA2018");
      rate("spnFGAGARAnnuityRate", 6.1);
      group_a("FGA");
      text("chkFGAAnnuitantNo", "false");
      text("txthdnFGAAge1", "");
      text("txthdnFGAAge2", "");
      text("FGAFirstPaymentStartYear", "2020");
      text("FGALastPaymentStartYear", "2029");
      group_b("DGA");
      group_c("DGA");
      text("FGAOptimizeAnnuityRate", "Yes");
      text("FGAOptimizeTargetStartYear", yes_no(flexlist->use_target[s]));
      whole("FGATargetStartYear", flexlist->age_base[s]);
      break;
    case 'u': {
      static const char* const kinds[] = {"Regular", "Net income", "Net income with makeup", "Flip",
                                          "Flip with makeup"};
      // Read as a plain number because it indexes kinds; the range test below must stay in step
      // with the length of that array.
      const int kind = optlist->unit_type[s];
      rate("inpUnitrustrate", pct);
      // Unknown kinds are left without a value rather than given a wrong one.
      text("selectUnitrustType", kind >= 0 && kind <= 4 ? kinds[kind] : nullptr);
      text("seltunitTrustPayFrq", frequency_text(s, "Semiannual"));
      text("CombinePayment", "No");
      text("chkYes", "true");
      text("chkNo", "false");
      text("selReportGain", nullptr);
      delays("ddl", s);
      // flip_year counts years from the case year: a case of 2024 with flip_year 3 gives 2027.
      // Kinds other than the two flip kinds write the case year itself.
      whole("CRUTFlipTriggerYear", bldlist->yr + (kind == 3 || kind == 4 ? new44list->flip_year[s] : 0));
      group_a("CRUT");
      group_b("CRUT");
      group_c("CRUT");
      text("CRUTOptimizePayoutRate", yes_no(new60list->target_solve[s]));
      break;
    }
    case 'a':
      rate("inpAnnuitytrustrate", pct);
      text("seltAnnuityTrustPayFrq", freq);
      text("selectPaymentTimingAnnuity", optlist->isend[s] != 0 ? "EndOfPeriod" : "BeginningOfPeriod");
      group_a("CRAT");
      group_b("CRAT");
      group_c("CRAT");
      text("CRATOptimizePayoutRate", yes_no(new60list->target_solve[s]));
      break;
    case 'p':
    case 'x':
      // adj_rate is stored as a fraction and interest already in percent, so only the first is
      // multiplied: 0.06 is written as 6.
      rate("txtHighestReturns", optlist->adj_rate[s] * 100);
      rate("txtCurrentPORate", optlist->interest[s]);
      group_a("txt");
      group_b("txt");
      group_c("txt");
      break;
    case 'e':
    case 'h':
    case 'r': {
      const double building = optlist->depreciable_value[s];
      const double salvage = optlist->salvage_value[s];
      // The two flags are tested separately, so a kind other than 0 or 1 leaves both "false".
      text("chkRLEHome", new66list->rle_kind[s] == 1 ? "true" : "false");
      text("chkRLEFarm", new66list->rle_kind[s] == 0 ? "true" : "false");
      xml_write_custom_amount("txtRLEBuildingValue", building);
      xml_write_custom_amount("txtRLESalvageValue", building <= 0 ? 0 : salvage <= 100 ? building * salvage : salvage);
      whole("txtRLELifeOfBuilding", optlist->useful_life[s]);
      break;
    }
    case 'b':
      xml_write_custom_amount("txtBSPriceOfProperty", optlist->sales_price[s]);
      xml_write_custom_amount("txtBSDebtOrMortageValue", optlist->mort_debt[s]);
      text("BSOptimizeSalePrice", yes_no(new60list->target_solve[s]));
      break;
    case 'l':
      // Filled in the field order of lead_form. The target is stored as a fraction, so 0.5 becomes
      // 50. An option always gives a trust type, "g" or "n", whereas a lead plan may give none.
      lead_annuity_list({pct, freq, optlist->isend[s] != 0 ? "EndOfPeriod" : "BeginningOfPeriod", s,
                         optlist->grantor_flag[s] != 0 ? "g" : "n", new60list->target_solve[s],
                         new62list->target_lead[s] * 100});
      break;
    case 't':
      lead_unitrust_list({pct, frequency_text(s, "Semiannual"), nullptr, s, optlist->grantor_flag[s] != 0 ? "g" : "n",
                          new60list->target_solve[s], new62list->target_lead[s] * 100});
      break;
    case 'k':
    case 's': no_gift_list(); break;
    default: break;
  }
}

struct gift_names {
  const char* name;
  const char* type;
};

gift_names option_names(int s) {
  // The retained life estate letters 'e', 'h' and 'r' share one name because the annuity portion
  // of the first two is left out of the web case. An unknown unitrust kind is still named as a
  // plain unitrust here, although its type attribute is left without a value.
  switch (optlist->optchar[s]) {
    case 'a': return {"Remainder Annuity Trust", "CRAT"};
    case 'b': return {"Bargain Sale", "BS"};
    case 'c':
    case 'd': return {"Deferred Gift Annuity", "FGA"};
    case 'e':
    case 'h':
    case 'r': return {"Retained Life Estate", "RLE"};
    case 'f': return {"Flexible Gift Annuity", "FGA"};
    case 'g': return {"Gift Annuity", "CGA"};
    case 'k': return {"No Gift: Kept Intact", "NG"};
    case 'l': return {"Lead Annuity Trust", "CLAT"};
    case 'p':
    case 'x': return {"Pooled Income Fund", "PIF"};
    case 'q': return {"Bequest To Charity", "BTC"};
    case 's': return {"No Gift: Sold & Reinvested", "NG"};
    case 't': return {"Lead Unitrust", "CLUT"};
    case 'u':
      switch (optlist->unit_type[s]) {
        case 1: return {"Net Income Unitrust", "CRUT"};
        case 2: return {"Makeup Unitrust", "CRUT"};
        case 3: return {"Flip Unitrust", "CRUT"};
        case 4: return {"Flip Makeup Unitrust", "CRUT"};
        default: return {"Remainder Unitrust", "CRUT"};
      }
    default: return {"Not Yet Implemented", "NYI"};
  }
}

void close_gift(const gift_names& names) {
  // Closes the element that open_gift left open. The name, type and flags that follow belong to
  // "gift" itself, not to "GiftDetails", so they must come after this line.
  xml_close_element("GiftDetails");
  xml_write_element("GiftName", names.name);
  xml_write_element("GiftDisplayText", names.name);
  xml_write_element("IsActive", "true");
  xml_write_element("GiftType", names.type);
  xml_write_element("TableId", "0");
  xml_close_element("gift");
}

void open_gift(int number) {
  // Leaves both "gift" and "GiftDetails" open for the caller to fill; close_gift ends them. A
  // return between the two calls would leave the document unbalanced.
  xml_open_element("gift");
  xml_write_int("GiftId", static_cast<std::int16_t>(number));
  xml_open_element("GiftDetails");
}

const char* property_type_text(int s, std::int16_t short_term_part) {
  // Type 5 is a mix of cash, long-term and short-term property. Its choice follows part_principal:
  // the main part is long-term when it has long-term value, otherwise short-term. With 10,000
  // cash, 5,000 short-term and no long-term value, the main part is written as short-term property
  // of 15,000. With neither gain value it falls back to long-term. Types not listed are written as
  // cash.
  switch (new62list->property_type[s]) {
    case 1: return "LongTermGainProperty";
    case 2: return "ShortTermGainProperty";
    case 3: return "OrdinaryIncomeProperty";
    case 5:
      if (short_term_part != 0) return "ShortTermGainProperty";
      if (new63list->ltg_value > 0) return "LongTermGainProperty";
      if (new63list->stg_value > 0) return "ShortTermGainProperty";
      return "LongTermGainProperty";
    default: return "Cash";
  }
}

void write_option_gift(int s, int number, std::int16_t short_term_part) {
  const char letter = optlist->optchar[s];
  open_gift(number);
  xml_write_element("SelectedPropertyType", property_type_text(s, short_term_part));
  // The amounts are those of this part of the case, not of the whole option, so a split case does
  // not repeat the full principal in both parts.
  xml_write_amount("GiftAmount", part_principal(s, short_term_part));
  const double pct = option_percentage(s);
  xml_write_decimal("GiftPercentage", pct);
  xml_write_element("SelectedPaymentFrequency", frequency_text(s, "SemiAnnual"));
  xml_write_decimal("DefaultNetInvestmentReturn", 0);
  xml_write_int("DefaultId", 0);
  // A bequest has no attributes of its own, but the element is still written, empty.
  if (letter == 'q') {
    xml_write_empty("CustomAttributeList");
  } else {
    xml_open_element("CustomAttributeList");
    option_attribute_list(s, pct);
    xml_close_element("CustomAttributeList");
  }
  xml_write_amount("TransPropertyValue", part_principal(s, short_term_part));
  xml_write_amount("CostBasis", part_cost_basis(s, short_term_part));
  if (letter == 'c' || letter == 'd') {
    xml_write_int("DeferredAge1", 77);
    xml_write_int("DeferredAge2", 85);
  } else if (letter == 'g') {
    xml_write_int("DeferredAge1", -1);
    xml_write_int("DeferredAge2", -1);
  }
  close_gift(option_names(s));
}

void write_lead_gift(int k, int number) {
  // The plan's kind is held as a number and compared as a letter. Kinds 'n' and 'r' keep a
  // percentage of 0, and an unknown kind gets an empty attribute list and the "NYI" type.
  const char kind = static_cast<char>(leadin->char_opt[k]);
  const double principal = leadin->principal;
  const double payout = leadin->annuity[k];
  // An annuity payout above 1 is taken as dollars, anything else as a fraction. With a principal
  // of 1,000,000, both 60,000 and 0.06 give 6. A payout of exactly 1 counts as a fraction and
  // gives 100. A unitrust payout is a fraction in every case.
  double pct = 0;
  if (kind == 'a')
    // A dollar payout as a share of the principal (none without one).
    pct = payout > 1 ? (principal > 0 ? payout / principal * 100 : 0) : payout * 100;
  else if (kind == 'u')
    pct = payout * 100;
  open_gift(number);
  // For lead plans cost_basis is a fraction of the principal, not dollars: at 1 or more there is
  // no gain and the gift is cash. A value of 0.4 means long-term property, and with a principal of
  // 1,000,000 a basis of 400,000 is written below.
  xml_write_element("SelectedPropertyType", leadin->cost_basis >= 1 ? "Cash" : "LongTermGainProperty");
  xml_write_amount("GiftAmount", principal);
  xml_write_decimal("GiftPercentage", pct);
  xml_write_element("SelectedPaymentFrequency", "Annual");
  xml_write_decimal("DefaultNetInvestmentReturn", 0);
  xml_write_int("DefaultId", 0);
  xml_open_element("CustomAttributeList");
  const int type = leadin->lead_type;
  // Types 2 and 3 give "g", types 0 and 1 give "n". Any other type stays null, and the list
  // writers then leave the trust type attribute out.
  const char* trust_type = type == 2 || type == 3 ? "g" : type == 0 || type == 1 ? "n" : nullptr;
  const lead_form form{
      pct, "Annual", "EndOfPeriod", -1, trust_type, new60list->optimize_lead[k], new60list->target_deduction[k] * 100};
  if (kind == 'a')
    lead_annuity_list(form);
  else if (kind == 'u')
    lead_unitrust_list(form);
  else if (kind == 'n' || kind == 'r')
    no_gift_list();
  xml_close_element("CustomAttributeList");
  xml_write_amount("TransPropertyValue", principal);
  xml_write_amount("CostBasis", principal * leadin->cost_basis);
  switch (kind) {
    case 'a': close_gift({"Lead Annuity Trust", "CLAT"}); break;
    case 'u': close_gift({"Lead Unitrust", "CLUT"}); break;
    case 'n':
    case 'r': close_gift({"No Gift: Kept Intact", "NG"}); break;
    default: close_gift({"Not Yet Implemented", "NYI"}); break;
  }
}

// An issue of an option the web edition cannot take as it is: a log line, a
// case note and its count.
void issue(const std::string& log_line, const std::string& note, std::int32_t& count) {
  // The log line is dropped when no sink is set, but the note and the count are still made. count
  // is a reference into conversion_counts, so the caller chooses which statistics line goes up.
  log_conversion_line(log_line, MSG_NOTE);
  add_case_note(note);
  ++count;
}

std::string exclusion_phrase(int s) {
  // The phrases begin with " and" because they are appended directly after the payment wording;
  // any other code adds nothing.
  switch (new70list->exclusion_code[s]) {
    case 1: return " and $250,000 (single filer) capital gain exclusion for principal residence";
    case 2: return " and $500,000 (married filing jointly) capital gain exclusion for principal residence";
    default: return "";
  }
}

std::string commuted_term(int s, bool were) {
  char text[200];
  // Copied to a string first because the stored date may lack a terminating zero, which the %s
  // below needs. `were` chooses between the wording for an option turned away and "were to be
  // commuted" for one converted without its commutation.
  const std::string start = fixed_text(optlist->defer_date[s], sizeof optlist->defer_date[s]);
  if (new62list->commuted_term_type[s] != 0)
    std::snprintf(text, sizeof text, "payments %scommuted for shorter of fixed term of %d years and lives starting %s",
                  were ? "were to be " : "", optlist->term_pay[s], start.c_str());
  else
    std::snprintf(text, sizeof text, "payments %scommuted for fixed term of %d years starting %s",
                  were ? "were to be " : "", optlist->term_pay[s], start.c_str());
  return text;
}

// The share of the option's own amounts that falls to this web case.
double part_share(int s, std::int16_t short_term_part) {
  // Used to divide amounts stored once for the whole option. If the principal is 100,000 and this
  // part has 25,000, the share is 0.25 and a debt of 40,000 is noted as 10,000. For property that
  // is not mixed the share is 1. A zero principal also gives 1, which avoids dividing by zero.
  const double value = new60list->principal[s];
  return value != 0 ? part_principal(s, short_term_part) / value : 1;
}

std::string installment_sale_note(int s, std::int16_t short_term_part) {
  // Debt, payments and sale price are scaled by this share, while principal and cost basis already
  // come out per part from their own functions.
  const double share = part_share(s, short_term_part);
  std::string note =
      "Unable to convert installment bargain sale: " + dollars_and_cents_text(part_principal(s, short_term_part)) +
      " principal, " + dollars_and_cents_text(part_cost_basis(s, short_term_part)) + " cost basis, ";
  if (optlist->mort_debt[s] > 0) note += dollars_and_cents_text(optlist->mort_debt[s] * share) + " debt/mortgage, ";
  note += percent(new70list->installment_factor[s] * 100) + " interest rate for installment loan payments, and ";
  const int count = new70list->num_installments[s];
  const std::string start =
      fixed_text(new70list->first_installment_date[s], sizeof new70list->first_installment_date[s]);
  note += std::to_string(count) + " " + frequency_word(s) + "payments starting " + start;
  // An optimized sale ends the note here, giving neither the payment amount nor the total.
  if (new60list->target_solve[s] != 0)
    return note + ", with optimization of bargain sale price so that savings from deduction equals capital gains tax.";
  const double* payments = ibs70list->installment_payments[s];
  // This wording stays when there is no payment array or when any payment differs from the first.
  // Only equal payments are given as one amount: two of 5,000 with a share of 1 read "of $5,000"
  // in substance, in the format of dollars_and_cents_text.
  std::string amount = "varying amounts";
  if (payments != nullptr && count > 0) {
    bool same = true;
    for (int k = 1; k < count; ++k) same = same && payments[k] == payments[0];
    if (same) amount = dollars_and_cents_text(payments[0] * share);
  }
  return note + " of " + amount + " totaling " + dollars_and_cents_text(optlist->sales_price[s] * share) + ".";
}
}  // namespace

double part_principal(int slot, std::int16_t short_term_part) {
  // A slot outside the option arrays gives 0 instead of reading past them.
  if (slot < 0 || slot >= MAX_OPTIONS) return 0;
  // Only type 5 is divided between parts. With 10,000 cash, 60,000 long-term and 30,000
  // short-term, the main part gets 70,000 and the short-term part 30,000.
  if (new62list->property_type[slot] != 5) return new60list->principal[slot];
  if (short_term_part != 0) return new63list->stg_value;
  // Without long-term value the main part takes the short-term value. A case should therefore be
  // split only when it has long-term value; otherwise the short-term value would count in both
  // parts.
  return new63list->cash_amount + (new63list->ltg_value > 0 ? new63list->ltg_value : new63list->stg_value);
}

double part_cost_basis(int slot, std::int16_t short_term_part) {
  if (slot < 0 || slot >= MAX_OPTIONS) return 0;
  if (new62list->property_type[slot] != 5) return new60list->cost_basis[slot];
  if (short_term_part != 0) return new63list->stg_basis;
  // Cash counts in full as its own basis. The choice tests ltg_value, not the basis, so that it
  // matches part_principal even when the long-term basis is 0: 10,000 cash with 60,000 of
  // zero-basis property gives 10,000.
  return new63list->cash_amount + (new63list->ltg_value > 0 ? new63list->ltg_basis : new63list->stg_basis);
}

std::int16_t check_option_convertible(int slot, std::int16_t report, std::int16_t short_term_part) {
  // Returns 1 when the option is to be written and 0 when it is to be skipped. This test comes
  // before the slot check because lead plans are not desktop options. With report 0 the function
  // only answers; otherwise each call adds its log lines, notes and counts again, so an option
  // should be reported once per part.
  if (totlist->prog_num == PROGRAM_LEAD_TRUST) return 1;
  if (slot < 0 || slot >= MAX_OPTIONS) return 0;
  const char letter = optlist->optchar[slot];
  // Option letters after 'o' have no restrictions, so they are accepted without a look at the
  // switch.
  if (letter < 'a' || letter > 'o') return 1;
  web_conversion_counts& counts = conversion_counts;
  switch (letter) {
    case 'a':
    case 'l':
      if (frequency_letter(slot) != 'w') return 1;
      if (report != 0) {
        const std::string kind = letter == 'a' ? "CRAT" : "CLAT";
        issue("Unable to convert: " + kind + " gift option with weekly payout frequency.",
              "Unable to convert " + kind + " gift option with weekly payout frequency.",
              letter == 'a' ? counts.crat_weekly : counts.clat_weekly);
      }
      return 0;
    case 'g':
      // Only a value strictly between 0 and the months in a period is turned away. With 3 months
      // in the period, 1 and 2 are refused, while 0 and 3 are accepted.
      if (!(optlist->exp_index[slot] > 0 && optlist->exp_index[slot] < optlist->num_months[slot])) return 1;
      if (report != 0)
        issue("Unable to convert: gift annuity option with other payout timing.",
              "Unable to convert gift annuity option with other payout timing.", counts.annuity_other_timing);
      return 0;
    case 'o':
      if (report != 0)
        issue("Unable to convert: outright gift option.", "Unable to convert outright gift option.", counts.outright);
      return 0;
    case 'b':
      // Fewer than two installments means an ordinary bargain sale, which the web form can hold.
      if (new70list->num_installments[slot] < 2) return 1;
      if (report != 0)
        issue("Unable to convert: installment bargain sale", installment_sale_note(slot, short_term_part),
              counts.installment_sale);
      return 0;
    case 'c':
      // Two outcomes share this letter. With a specified commuted payment the option is refused,
      // and its note gives that payment as principal times commute_amt: 100,000 at 0.08 gives
      // 8,000. Without one it is written as a deferred annuity, and the note records the
      // commutation that was lost.
      if (optlist->commute_flag[slot] != 0) {
        if (report != 0)
          issue("Unable to convert: CPGA gift option with specified commuted annual payment amount.",
                "Unable to convert CPGA gift option: " + dollars_and_cents_text(part_principal(slot, short_term_part)) +
                    " principal, " + dollars_and_cents_text(part_cost_basis(slot, short_term_part)) + " cost basis, " +
                    commuted_term(slot, false) + ", and " +
                    dollars_and_cents_text(part_principal(slot, short_term_part) * optlist->commute_amt[slot]) +
                    " commuted annual payment.",
                counts.cpga_commuted);
        return 0;
      }
      if (report != 0)
        issue("CPGA gift option converted as DGA.",
              "CPGA gift option converted to DGA: " + commuted_term(slot, true) + ".", counts.cpga_as_dga);
      return 1;
    case 'h':
      // The option is still written, as a plain retained life estate; only its annuity portion is
      // reported. Returning 0 here would lose the life estate as well.
      if (report != 0) {
        std::string timing;
        // A positive delay in months takes precedence over the begin or end flag, which is used
        // only when the delay is 0 or less.
        const int delay = optlist->other_delay[slot];
        if (delay == 1)
          timing = "1 month delay";
        else if (delay > 1)
          timing = std::to_string(delay) + " months delay";
        else
          timing = optlist->isend[slot] != 0 ? "end of period" : "beginning of period";
        issue("Unable to convert: GA portion of RLE + GA gift option.",
              "Unable to convert GA portion of RLE + GA gift option: " + percent(optlist->interest[slot]) +
                  " annuity rate with " + frequency_word(slot) + timing + " payments" + exclusion_phrase(slot) + ".",
              counts.rle_ga);
      }
      return 1;
    case 'e':
      // As with 'h', the life estate is converted and the note keeps the details of the deferred
      // annuity portion. Its payments are described by their start date rather than by a timing.
      if (report != 0)
        issue("Unable to convert: DGA portion of RLE + DGA gift option.",
              "Unable to convert DGA portion of RLE + DGA gift option: " + percent(optlist->interest[slot]) +
                  " annuity rate with " + frequency_word(slot) + "payments starting " +
                  fixed_text(optlist->defer_date[slot], sizeof optlist->defer_date[slot]) + exclusion_phrase(slot) +
                  ".",
              counts.rle_dga);
      return 1;
    default: return 1;
  }
}

void write_gift_list(std::int16_t first_slot, std::int16_t short_term_part) {
  xml_open_element("giftlists");
  // Counts gifts written, not slots visited, and also supplies GiftId, so the ids run 1, 2, 3
  // without gaps.
  int written = 0;
  if (totlist->prog_num == PROGRAM_LEAD_TRUST) {
    // The stored count is capped at the array size, so a count that is too large in the case
    // cannot lead the loop past the records.
    const int plans = std::min<int>(leadin->num_options, MAX_PLANS);
    for (int k = std::max<int>(first_slot, 0); k < plans && written < 3; ++k) write_lead_gift(k, ++written);
  } else {
    const int options = std::min<int>(optlist->num_options, MAX_OPTIONS);
    // A refused option does not use up one of the three places: for letters a, o, g, u from slot
    // 0, with a and g convertible, the gifts are a, g and u. The loop stops after the third gift,
    // so later options are neither checked nor reported in this part.
    for (int s = std::max<int>(first_slot, 0); s < options && written < 3; ++s)
      if (check_option_convertible(s, 1, short_term_part) == 1) write_option_gift(s, ++written, short_term_part);
  }
  xml_close_element("giftlists");
}
