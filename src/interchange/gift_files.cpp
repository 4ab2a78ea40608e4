/*
 * Writes the computed gift to files for other programs: a gift row and a donor database row pair
 * in CSV, a tax tier file, and a gift description in XML. Each writer first checks that a usable
 * option exists, warns about what will be left out, and then gives write_interchange_file a
 * callback that produces the content. The small helpers read values by option index from the
 * shared case and result records, so a case must have been computed beforehand. The gift writers
 * use option 0, while the tax tier file uses the first gift annuity.
 */
#include "interchange/gift_files.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "calc/annuity_tax.h"
#include "calc/annuity_tiers.h"
#include "calc/compute.h"
#include "calc/payment_dates.h"
#include "calc/payout_solver.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "interchange/interchange_file.h"
#include "interchange/person_records.h"
#include "shell/messages.h"
#include "shell/numbers.h"
#include "shell/output_device.h"
#include "shell/texts.h"

namespace {
// The letters from 'c' to 'h' form one unbroken range; most helpers below branch on it, so another
// annuity letter outside the range would be missed by all of them.
bool gift_annuity_letter(char letter) { return letter >= 'c' && letter <= 'h'; }

std::string gift_date_text() {
  char text[40];
  // Month and day have no leading zeros: 5 March 2024 gives "3/5/2024".
  std::snprintf(text, sizeof text, "%d/%d/%d", totlist->giftmonth, totlist->giftday, totlist->giftyear);
  return text;
}

// For the letters in rle_annuity_letters just a share of the property counts as the gift: a
// principal of 200,000 with rle_ga_base 0.4 gives 80,000. Other options give the whole principal.
double gift_amount(int i) {
  double value = new60list->principal[i];
  if (letter_in(optlist->optchar[i], rle_annuity_letters)) value *= new70list->rle_ga_base[i];
  return value;
}

// A field that fills its array has no end mark, so the length is bounded by the array's size.
std::string fixed_text(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// The first letter of the option's frequency name ("annual", "semiannual"...).
char frequency_letter(int i) {
  // A missing or empty name gives '\0', which callers treat as no frequency.
  const char* name = optlist->freq_name[i];
  return name != nullptr && name[0] != '\0' ? static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])))
                                            : '\0';
}

// The frequency in the words the donor database takes. Letters 'p' and 'x' are quarterly whatever
// the frequency name says; an empty result makes the caller leave the column out.
std::string installment_frequency(int i) {
  const char letter = optlist->optchar[i];
  if (letter == 'p' || letter == 'x') return "Quarterly";
  if (!letter_in(letter, "acdefghltu")) return {};
  switch (frequency_letter(i)) {
    case 'a': return "Annually";
    case 'm': return "Monthly";
    case 'q': return "Quarterly";
    // The spelling of this one word depends on the configured re_version.
    case 's': return config_66->re_version == 1 ? "Semi-Annually" : "SemiAnnually";
    case 'w': return "Weekly";
    default: return {};
  }
}

// The date payments start, chosen by option letter; an empty text means no date is given and the
// column is left out. Letter 'f' uses the first of its possible start dates.
std::string installment_start(int i) {
  switch (optlist->optchar[i]) {
    case 'c':
    case 'd':
    case 'e': return fixed_text(optlist->defer_date[i], sizeof optlist->defer_date[i]);
    case 'f': return flex_start_date_text(i, flexlist->first_start[i]);
    case 'g':
    case 'h':
      if (optlist->other_delay[i] > 0) return {};
      // Without an other delay, isend and part_flag decide: both set gives pay_end, neither gives
      // the gift date, and part_flag alone gives pay_credit. With isend alone there is no date.
      if (optlist->isend[i] != 0 && paylist->part_flag[i] != 0)
        return fixed_text(paylist->pay_end[i], sizeof paylist->pay_end[i]);
      if (optlist->isend[i] == 0 && paylist->part_flag[i] == 0) return gift_date_text();
      if (optlist->isend[i] == 0) return fixed_text(paylist->pay_credit[i], sizeof paylist->pay_credit[i]);
      return {};
    default: return {};
  }
}

const char* vehicle(char letter) {
  if (gift_annuity_letter(letter)) return "Gift Annuity";
  switch (letter) {
    case 'a': return "Remainder Annuity Trust";
    case 'l': return "Lead Annuity Trust";
    case 'p':
    case 'x': return "Pooled Income Fund";
    case 'r': return "Retained Life Estate";
    case 't': return "Lead Unitrust";
    case 'u': return "Remainder Unitrust";
    default: return "Other Planned Gift";
  }
}

const char* term_type() {
  if (agelist->fixed_term == TERM_NONE) return "Lives Only";
  // Tested after TERM_NONE, so no lives here means that the term stands alone; the combinations
  // below need at least one life.
  if (agelist->num_lives == 0) return "Fixed Term";
  switch (agelist->fixed_term) {
    case TERM_LONGER: return "Longer of Fixed Term or Lives";
    case TERM_SHORTER: return "Shorter of Fixed Term or Lives";
    case TERM_LIVES_THEN_SHORTER: return "Lives then Shorter of Fixed Term or Lives";
    default: return "";
  }
}

// compute_ok is tested first because the option records are meaningful only after a successful
// computation.
bool has_gift_option() { return compute_ok != 0 && optlist->num_options > 0; }

// The payout rate as a percentage, 0 for the letters that pay no stated rate. When dollar_flag is
// set for an rle annuity letter, eff_rate takes the place of interest.
double payout_rate(int i) {
  const char letter = optlist->optchar[i];
  if (letter_in(letter, "bopqrx")) return 0;
  if (letter == 'f') return flex_start_rate(i, 0);
  if (letter_in(letter, rle_annuity_letters) && optlist->dollar_flag[i] != 0) return optlist->eff_rate[i];
  return optlist->interest[i];
}

// For 'l' and 't' the deduction comes from option_gift_value. The others multiply the principal by
// a fraction: 100,000 with deduct_frac 0.35 gives 35,000; 'q' uses charity_frac instead.
double charitable_deduction(int i) {
  const char letter = optlist->optchar[i];
  if (letter == 'l' || letter == 't') return option_gift_value(i, 0);
  return new60list->principal[i] * (letter == 'q' ? optlist->charity_frac[i] : optlist->deduct_frac[i]);
}

std::string payment_frequency(int i) {
  const char letter = optlist->optchar[i];
  if (letter == 'p' || letter == 'x') return "Q";
  if (!letter_in(letter, "acdefghltu")) return {};
  const char first = frequency_letter(i);
  if (first == '\0') return {};
  // Weekly has no letter of its own here and becomes "O"; the others use their capital initial, as
  // "monthly" gives "M".
  return first == 'w' ? "O" : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(first))));
}

std::string payment_timing(int i) {
  const char letter = optlist->optchar[i];
  // The other delay is tested before isend, so an annuity with one is "O" whether it pays at the
  // beginning or the end of the period.
  if (gift_annuity_letter(letter) && optlist->other_delay[i] > 0) return "O";
  if (letter == 'a' || letter == 'l' || gift_annuity_letter(letter)) return optlist->isend[i] != 0 ? "E" : "B";
  return {};
}

// Two different fields serve as the month count: delay for 't' and 'u', exp_index for the gift
// annuities. Other letters give 0.
std::int16_t months_to_payment(int i) {
  const char letter = optlist->optchar[i];
  if (letter == 't' || letter == 'u') return optlist->delay[i];
  if (gift_annuity_letter(letter)) return optlist->exp_index[i];
  return 0;
}

std::string term_end_date() {
  // Both a term and a fixed date are needed; a term entered as a number of years alone gives an
  // empty text.
  return agelist->fixed_term != TERM_NONE && agelist->fixdate != 0
             ? fixed_text(agelist->end_date, sizeof agelist->end_date)
             : std::string();
}

// The coded counterpart of term_type, with the same order of tests. No term gives an empty text,
// which xml_term_type replaces with "O" for some letters.
const char* gift_file_term_type() {
  if (agelist->fixed_term == TERM_NONE) return "";
  if (agelist->num_lives == 0) return "T";
  switch (agelist->fixed_term) {
    case TERM_LONGER: return "L";
    case TERM_SHORTER: return "S";
    case TERM_LIVES_THEN_SHORTER: return "X";
    default: return "";
  }
}

std::string organization_key() {
  const int org = totlist->head_save;
  // The negative test comes before the cast, since a negative index would turn into a huge
  // unsigned one. An index outside the list gives an empty key.
  if (org < 0 || static_cast<std::size_t>(org) >= org_info.size()) return {};
  const org_info_t& info = org_info[static_cast<std::size_t>(org)];
  return fixed_text(info.organization_key, sizeof info.organization_key);
}

double discount_rate_percent(int i) {
  const char letter = optlist->optchar[i];
  // Rates are held as fractions and written as percentages: 0.05 gives 5. Letters 'p' and 'x' have
  // their own rate per option; the rest share irs_rate.
  return (letter == 'p' || letter == 'x' ? optlist->adj_rate[i] : totlist->irs_rate) * 100;
}
}  // namespace

const char* gift_type_code(char letter) {
  if (gift_annuity_letter(letter)) return "CGA";
  switch (letter) {
    case 'a': return "CRAT";
    case 'l': return "CLAT";
    case 't': return "CLU";
    case 'u': return "CRU";
    case 'r': return "RLE";
    case 'o': return "OUT";
    case 'q': return "BEQ";
    case 'p':
    case 'x': return "PIF";
    // Letters without a code of their own, 'b' among them, are reported as "OTH".
    default: return "OTH";
  }
}

std::string gift_file_sub_type(int i) {
  switch (optlist->optchar[i]) {
    case 'c': return "C";
    case 'f': return "F";
    case 'l':
    case 't': return optlist->grantor_flag[i] != 0 ? "G" : "N";
    case 'u': {
      static const char* const kinds[] = {"S", "I", "M", "F", "G"};
      const int kind = optlist->unit_type[i];
      // The range test guards the table: unit type 2 gives "M", and a value outside 0 to 4 gives
      // an empty text.
      return kind >= 0 && kind <= 4 ? kinds[kind] : "";
    }
    default: return {};
  }
}

// Writes one CSV row for option 0 and gives 0 without touching the file when there is no computed
// option. More than one option brings a warning, not a refusal.
int write_gift_info_csv(const std::string& path) {
  if (!has_gift_option()) {
    report_message("You must select a valid gift option.", MSG_ERROR);
    return 0;
  }
  if (optlist->num_options > 1)
    report_message("more than one gift option chosen; gift administration Gift Info File will be produced only for "
                   "first option.",
                   MSG_WARNING);
  const int i = 0;
  const char letter = optlist->optchar[i];
  char first_payment[40] = "";
  get_option_payment_dates(first_payment, nullptr, 0, i);
  const std::string date = gift_date_text();
  // option_work may be null, so the fund key and the reserve are each guarded. The reserve is
  // filled for gift annuities and stays 0 for other letters.
  const char* fund_key = option_work != nullptr ? option_work->pif_text[i] : nullptr;
  const double reserve = option_work != nullptr && gift_annuity_letter(letter) ? option_work->rcv_amount[i] : 0;
  return write_interchange_file(path, false, [&] {
    csv_first_field = 1;
    // The row has no column names, so a reader knows a value by its place alone. The empty texts
    // and zeros hold the places of columns not filled here; removing or moving one call would
    // shift all the columns after it.
    csv_write_string("2");
    csv_write_string("0");
    csv_write_int(0);
    csv_write_string(organization_key());
    csv_write_string(date);
    csv_write_string(gift_type_code(letter));
    csv_write_string(gift_file_sub_type(i));
    csv_write_string("");
    csv_write_amount(gift_amount(i));
    csv_write_rate(payout_rate(i));
    for (int k = 0; k < 5; ++k) csv_write_string("");
    csv_write_amount(charitable_deduction(i));
    csv_write_amount(new60list->principal[i]);
    csv_write_string(date);
    csv_write_string(fund_key != nullptr ? fund_key : "");
    csv_write_rate(0);
    csv_write_rate(discount_rate_percent(i));
    csv_write_string(first_payment);
    csv_write_string(payment_frequency(i));
    csv_write_string(payment_timing(i));
    csv_write_int(months_to_payment(i));
    csv_write_string(gift_annuity_letter(letter) ? "1099-R" : "");
    csv_write_string("");
    csv_write_string("");
    csv_write_string(term_end_date());
    csv_write_string(gift_file_term_type());
    // The term length is written for a term that follows the lives and as 0 for any other term.
    csv_write_amount(agelist->fixed_term == TERM_LIVES_THEN_SHORTER ? agelist->term_length : 0);
    csv_write_string("");
    csv_write_string("");
    csv_write_amount(0);
    csv_write_amount(0);
    csv_write_string("Current");
    csv_write_amount(reserve);
    csv_end_row();
    return true;
  });
}

// Writes either the column names or the values, as `header` says. Because columns are left out
// when they have no value, both rows must be written with the same arguments from an unchanged
// case, or names and values would no longer line up.
void write_donor_gift_row(const std::string& fund_id, std::int16_t identifier_type, const std::string& identifier,
                          int i, std::int16_t header) {
  // The two tables run in parallel: identifier type 1 writes "C" under Type and puts the
  // identifier under ConsID.
  static const char* const type_codes[] = {"S", "C", "I"};
  static const char* const identifier_columns[] = {"SSNum", "ConsID", "ImportID"};
  const char letter = optlist->optchar[i];
  csv_first_field = 1;
  csv_cell_amount("GFTAmt", header, gift_amount(i));
  // A blank identifier or a type outside 0 to 2 leaves out both columns, so a type never appears
  // without its identifier.
  if (!is_spaces_tabs_or_line_ends(identifier) && identifier_type >= 0 && identifier_type <= 2) {
    csv_cell_text("Type", header, type_codes[identifier_type]);
    csv_cell_text(identifier_columns[identifier_type], header, identifier);
  }
  csv_cell_text("GFDate", header, gift_date_text());
  // A pooled fund is discounted at its highest yield, the rate its factors
  // were computed with.
  csv_cell_rate("GFDiscountRt", header,
                (letter == 'p' || letter == 'x' ? optlist->adj_rate[i] : totlist->irs_rate) * 100);
  if (gift_annuity_letter(letter)) csv_cell_text("GFFlexibleDef", header, letter == 'f' ? "Yes" : "No");
  if (!is_spaces_tabs_or_line_ends(fund_id)) csv_cell_text("FundID", header, fund_id);
  csv_cell_text("GFVehicle", header, vehicle(letter));
  // Unlike payout_rate, this takes eff_rate for each paying letter except 'f'.
  if (!letter_in(letter, "bopqrx")) {
    const double rate = letter == 'f' ? flex_start_rate(i, 0) : optlist->eff_rate[i];
    csv_cell_rate("GFPayoutPct", header, rate);
    // The rate is a percentage: 5 on a gift of 100,000 gives 5 / 100 * 100,000 = 5,000 a year.
    csv_cell_amount("GFPayoutAmt", header, rate / 100 * gift_amount(i));
  }
  if (agelist->fixed_term != TERM_NONE && agelist->fixdate != 0)
    csv_cell_text("GFTermEndDt", header, fixed_text(agelist->end_date, sizeof agelist->end_date));
  if (letter_in(letter, "alrtu")) csv_cell_text("GFTermType", header, term_type());
  csv_cell_text("GFType", header, "Planned Gift");
  if (agelist->fixed_term == TERM_LIVES_THEN_SHORTER)
    csv_cell_whole("GFTermYears", header, round_decimal(agelist->term_length, 0, 0));
  if (const std::string frequency = installment_frequency(i); !frequency.empty())
    csv_cell_text("GFInsFreq", header, frequency);
  if (const std::string start = installment_start(i); !start.empty()) csv_cell_text("GFInsStartDate", header, start);
  csv_end_row();
}

// Writes a header row and a value row for option 0. Outright gifts and bequests are refused before
// the file is opened; several options, or a term without an end date, bring a warning and the file
// is still written.
int write_donor_gift_file(const std::string& path, const std::string& fund_id, std::int16_t identifier_type,
                          const std::string& identifier) {
  if (!has_gift_option()) {
    report_message("You must select a valid gift option.", MSG_ERROR);
    return 0;
  }
  if (optlist->optchar[0] == 'o') {
    report_message("The Raiser's Edge Gift Information File does not allow outright gift option.", MSG_ERROR);
    return 0;
  }
  if (optlist->optchar[0] == 'q') {
    report_message("The Raiser's Edge Gift Information File does not allow bequest to charity option.", MSG_ERROR);
    return 0;
  }
  if (optlist->num_options > 1)
    report_message("more than one gift option chosen. The Raiser's Edge Gift Information File will save only the "
                   "first option.",
                   MSG_WARNING);
  if (agelist->fixed_term != TERM_NONE && agelist->fixdate == 0)
    report_message("Enter a gift term with a specific end date rather than just a number of years if you wish to "
                   "import the fixed term end date into The Raiser's Edge.",
                   MSG_WARNING);
  // The file counts as private when it will really hold a Social Security number: the type must
  // say so and the identifier must not be blank.
  const bool private_data = identifier_type == IDENTIFIER_SSN && !is_spaces_tabs_or_line_ends(identifier);
  return write_interchange_file(path, private_data, [&] {
    // The same row function runs twice, first for the names and then for the values, which keeps
    // the two sets of columns equal.
    write_donor_gift_row(fund_id, identifier_type, identifier, 0, 1);
    write_donor_gift_row(fund_id, identifier_type, identifier, 0, 0);
    return true;
  });
}

// Writes the tax tiers of the first gift annuity, which need not be option 0. With a pooled fund
// first and an annuity second, `first` becomes 1.
int write_tax_tier_file(const std::string& path) {
  if (compute_ok == 0) {
    report_message("You must select a gift annuity option.", MSG_ERROR);
    return 0;
  }
  // A `first` of -1 means none was found; `count` serves the warning about further annuities.
  int first = -1, count = 0;
  for (int i = 0; i < optlist->num_options && i < 9; ++i)
    if (option_is_gift_annuity(i) != 0) {
      if (first < 0) first = i;
      ++count;
    }
  if (first < 0) {
    report_message("cannot produce gift administration Tax Tier File unless gift annuity option is chosen.",
                   MSG_WARNING);
    return 0;
  }
  if (count > 1)
    report_message("more than one gift annuity option chosen; gift administration Tax Tier File will be produced "
                   "only for first option.",
                   MSG_WARNING);
  // The text is composed before the file is opened, so the callback has just finished bytes to
  // write.
  const std::string text = tax_tier_file_text(first);
  return write_interchange_file(path, false, [&] {
    if (output_file != nullptr) std::fwrite(text.data(), 1, text.size(), output_file);
    return true;
  });
}

// Joins the tier code's global hooks to the XML writers. It has to run before anything writes
// tiers through those hooks; write_taxes does not depend on it, as it fills a writer of its own.
void connect_tax_tier_xml() {
  tier_xml_hooks.open_element = [](const char* name) { xml_open_element(name); };
  tier_xml_hooks.close_element = [](const char* name) { xml_close_element(name); };
  tier_xml_hooks.write_element = [](const char* name, const char* text) { xml_write_element(name, text); };
  tier_xml_hooks.write_amount = [](const char* name, double value) { xml_write_amount(name, value); };
  tier_xml_hooks.write_rate = [](const char* name, double value) { xml_write_rate(name, value); };
  tier_xml_hooks.write_int = [](const char* name, std::int16_t value) { xml_write_int(name, value); };
}

namespace {
bool white(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string trimmed(std::string_view text) { return std::string(trim_end(skip_white(text))); }

// A money text of an entered asset: 0 when blank or unreadable.
enum value_state { VALUE_READ, VALUE_BLANK, VALUE_INVALID };
// Tells a blank text from an unreadable one so the user can be told which it was. A null line
// counts as blank, and `value` is set in each case.
value_state read_asset_value(const char* line, double& value) {
  value = 0;
  const std::string text = line != nullptr ? trimmed(line) : std::string();
  if (text.empty()) return VALUE_BLANK;
  if (parse_number(&value, text.c_str(), ' ') == 0) {
    // Set again because the failed parse was given the address of `value`.
    value = 0;
    return VALUE_INVALID;
  }
  return VALUE_READ;
}

// The closing space belongs to the result, so the message around it reads correctly both with a
// value and with none.
std::string quoted_value(const char* line) {
  const std::string text = line != nullptr ? std::string(line) : std::string();
  return is_spaces_tabs_or_line_ends(text) ? std::string() : "\"" + text + "\" ";
}

// Gives a single message even when both values are at fault, and none when both were read.
void report_asset_values(const char* cost_line, value_state cost, const char* market_line, value_state market) {
  const auto state = [](value_state s) { return s == VALUE_BLANK ? "blank" : "invalid"; };
  const std::string tail = " and will be set to $0 in the gift information file.";
  if (cost != VALUE_READ && market != VALUE_READ) {
    // Equal states are named once; otherwise the cost basis comes first, so an invalid cost and a
    // blank market value read "invalid/blank".
    const std::string both = cost == market ? state(cost) : cost == VALUE_INVALID ? "invalid/blank" : "blank/invalid";
    report_message("The asset cost basis " + quoted_value(cost_line) + "and asset market value " +
                       quoted_value(market_line) + "entered in the Gift Information Summary are " + both + tail,
                   MSG_ERROR);
  } else if (cost != VALUE_READ) {
    report_message("The asset cost basis " + quoted_value(cost_line) + "entered in the Gift Information Summary is " +
                       state(cost) + tail,
                   MSG_ERROR);
  } else if (market != VALUE_READ) {
    report_message("The asset market value " + quoted_value(market_line) +
                       "entered in the Gift Information Summary is " + state(market) + tail,
                   MSG_ERROR);
  }
}

// Writes one asset; the element order is the same as in write_entered_asset and the two should be
// changed together.
void write_asset_detail(const char* type, double cost_basis, std::string_view acquired, double market_value,
                        std::string_view description, bool warn, bool date_report) {
  xml_open_element("AssetDetail");
  xml_write_element("AssetType", type);
  xml_write_amount("CostBasis", cost_basis);
  // An absent date is written as an empty element directly, so the date writer is not asked to
  // read an empty text.
  if (acquired.empty())
    xml_write_element("AcquisitionDate", "");
  else
    xml_write_slash_date("AcquisitionDate", acquired, date_report ? 1 : 0);
  xml_write_amount("MarketValue", market_value);
  xml_write_limited("Description", description, 30, warn ? 1 : 0);
  xml_close_element("AssetDetail");
}

char** answer_block(int k) { return narrlist->text_add[k]; }
// The block pointer is tested before its first line, since either may be null when nothing was
// entered.
bool block_has_first_line(int k) { return answer_block(k) != nullptr && answer_block(k)[0] != nullptr; }

// The flexible annuity's taxation of its earliest start year.
flex_start_taxation earliest_start_taxation(int i) {
  flex_start_taxation taxation;
  // Start index 0 is the earliest year; the exclusion ratio and the return multiple for letter 'f'
  // both come from this one computation.
  annuity_tax_for_start_year(&taxation, i, 0);
  return taxation;
}

// A flexible annuity has no single start, so its earliest one stands for it. Letters that are no
// annuities with a fixed or flexible start give 0.
double xml_exclusion_ratio(int i) {
  const char letter = optlist->optchar[i];
  if (letter == 'f') return earliest_start_taxation(i).exclusion_ratio;
  if (letter_in(letter, fixed_start_annuity_letters)) return exclusion_ratio(optlist, i);
  return 0;
}

double expected_return_years(int i) {
  const char letter = optlist->optchar[i];
  if (letter == 'f') return earliest_start_taxation(i).return_multiple;
  if (letter_in(letter, fixed_start_annuity_letters)) return optlist->exp_return[i];
  return 0;
}

// Departs from the CSV sub type for some letters: 'd' and 'e' give "D", 'g' and 'h' give "S". The
// remaining letters outside 'u' use gift_file_sub_type, so a change there reaches both files.
std::string xml_sub_type(int i) {
  switch (optlist->optchar[i]) {
    case 'd':
    case 'e': return "D";
    case 'g':
    case 'h': return "S";
    case 'u': {
      static const char* const kinds[] = {"S", "I", "M", "F", "G"};
      const int kind = optlist->unit_type[i];
      // A unit type of 0 or outside the table gives "S" here, where the CSV file leaves an unknown
      // type empty.
      return kind >= 1 && kind <= 4 ? kinds[kind] : "S";
    }
    default: return gift_file_sub_type(i);
  }
}

std::string xml_term_type(int i) {
  // The letters "alrtu" say "O" when there is no term; the CSV file writes an empty text for the
  // same case.
  if (agelist->fixed_term == TERM_NONE) return letter_in(optlist->optchar[i], "alrtu") ? "O" : "";
  return gift_file_term_type();
}

void write_purpose(const gift_narrative_flags& flags, bool warn) {
  // The agreement's answers in block 20 win over those of the acknowledgement letters in block 1.
  // With none of the three selected, -1 leads to the empty list.
  const int list = flags.agreement ? 20 : flags.salutation_ack || flags.summary_ack ? 1 : -1;
  // A list holding just its end mark, so that the Purpose element is still written, without text.
  static const char* const none[] = {nullptr};
  const char* const* lines = list >= 0 && answer_block(list) != nullptr ? answer_block(list) : none;
  xml_write_joined("Purpose", lines, 80, warn ? 1 : 0);
}

void write_taxes() {
  if (option_is_gift_annuity(0) == 0) {
    // Options that are not gift annuities get an empty Taxes element, so the element is present
    // for each gift.
    xml_open_element("Taxes");
    xml_close_element("Taxes");
    return;
  }
  // The tier code writes through these callbacks and so stays independent of the XML functions.
  // They hold no state of their own; the output goes to the document that is already open.
  tier_xml_writer xml;
  xml.open_element = [](const char* name) { xml_open_element(name); };
  xml.close_element = [](const char* name) { xml_close_element(name); };
  xml.write_element = [](const char* name, const char* text) { xml_write_element(name, text); };
  xml.write_amount = [](const char* name, double value) { xml_write_amount(name, value); };
  xml.write_rate = [](const char* name, double value) { xml_write_rate(name, value); };
  xml.write_int = [](const char* name, std::int16_t value) { xml_write_int(name, value); };
  write_option_tax_xml(0, xml);
}
}  // namespace

// Finds a whole word, bounded by white space or an end of the text: "cash" is found in "petty
// cash" but not in "cashmere". Punctuation is no boundary, so "cash," does not match.
bool has_word(std::string_view text, std::string_view word) {
  // An empty word would match anywhere, so it is refused at once.
  if (word.empty() || text.size() < word.size()) return false;
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (!begins_with(text.substr(at), word)) continue;
    // Only the first occurrence is looked at.
    const std::size_t end = at + word.size();
    return (end == text.size() || white(text[end])) && (at == 0 || white(text[at - 1]));
  }
  return false;
}

// The text must begin with '$', hold no inner white space and parse as a number, so "$500 bond" is
// a description and not an amount of money.
bool is_dollar_amount(std::string_view text) {
  const std::string word = trimmed(text);
  if (word.empty() || word[0] != '$') return false;
  for (char c : word)
    if (white(c)) return false;
  double value = 0;
  return parse_number(&value, word.c_str(), ' ') != 0;
}

// The share of the gift's value that counts as sold, from 0 to 1 for a sale by letter 'b'.
// Annuities report a share when there is gain and otherwise 0.
double bargain_sale_ratio(int i) {
  const char letter = optlist->optchar[i];
  if (letter == 'b') {
    const double value = optlist->initial_principal[i];
    // Leaves before the division when the value is zero or negative. A value equal to the cost
    // basis carries no gain and gives 0 as well.
    if (value == optlist->cost_basis[i] || value <= 0) return 0;
    // The proceeds: the price, or of an installment sale the present value
    // of its installments, as the engine values the sale.
    const double proceeds =
        new70list->num_installments[i] >= 2 ? new70list->installment_pv[i] : optlist->sales_price[i];
    // With a value of 100,000, proceeds of 40,000 and a debt of 10,000 the ratio is 0.5. Debt and
    // proceeds together may exceed the value, so the result is capped at 1.
    const double ratio = (proceeds + optlist->mort_debt[i]) / value;
    return ratio >= 1 ? 1 : ratio;
  }
  if (letter_in(letter, gift_annuity_without_rle_letters))
    return optlist->gain_total[i] > 0 ? 1 - optlist->charity_frac[i] : 0;
  // The annuity combined with a life estate uses its own factor: rle_ga_factor 0.4 with some gain
  // gives 0.6.
  if (letter_in(letter, rle_annuity_letters)) return optlist->gain_total[i] > 0 ? 1 - new70list->rle_ga_factor[i] : 0;
  return 0;
}

// Writes an asset from the lines the user typed: description, acquisition date, cost basis and
// market value, in that order. Missing lines become empty texts or zero amounts.
void write_entered_asset(const char* const* asset_lines, bool warn) {
  const char* lines[4] = {nullptr, nullptr, nullptr, nullptr};
  // Copying stops at the first null line, so an answer with fewer than four lines is never read
  // past its end; the rest of `lines` stays null.
  for (int k = 0; k < 4 && asset_lines != nullptr && asset_lines[k] != nullptr; ++k) lines[k] = asset_lines[k];
  const std::string description = lines[0] != nullptr ? lines[0] : "";
  std::string acquired = lines[1] != nullptr ? trimmed(lines[1]) : std::string();
  // A single dash, with or without quotes, is taken as no date.
  if (acquired == "-" || acquired == "\"-\"") acquired.clear();
  double cost = 0, market = 0;
  const value_state cost_state = read_asset_value(lines[2], cost);
  const value_state market_state = read_asset_value(lines[3], market);
  // The replacement by 0 happens whether or not it is reported; `warn` decides just about the
  // messages.
  if (warn) report_asset_values(lines[2], cost_state, lines[3], market_state);
  // A mention of money in the description is the sole sign of a cash asset; anything else is
  // written as "S".
  const bool cash = has_word(description, "cash") || has_word(description, "dollar") ||
                    has_word(description, "dollars") || has_word(description, "check") || is_dollar_amount(description);
  xml_open_element("AssetDetail");
  xml_write_element("AssetType", cash ? "C" : "S");
  xml_write_amount("CostBasis", cost);
  xml_write_slash_date("AcquisitionDate", acquired, warn ? 1 : 0);
  xml_write_amount("MarketValue", market);
  xml_write_limited("Description", description, 30, warn ? 1 : 0);
  xml_close_element("AssetDetail");
}

// Takes the assets from the first source that applies: the user's own entries, then the remainder
// of a home or farm for the rle annuity letters, then the property type of the case.
void write_gift_assets(int i, bool entered_assets, bool warn) {
  xml_open_element("Assets");
  const char letter = optlist->optchar[i];
  if (entered_assets && block_has_first_line(13)) {
    // Blocks 13 to 16 hold up to four assets. The loop ends at the first block without a first
    // line, so an entry after a gap is not written.
    for (int k = 13; k <= 16 && block_has_first_line(k); ++k) write_entered_asset(answer_block(k), warn);
  } else if (letter_in(letter, rle_annuity_letters)) {
    // Basis and value are cut by the same share as in gift_amount, so the asset agrees with the
    // gift amount written above it.
    const double share = new70list->rle_ga_base[i];
    char money[80];
    format_number(new60list->principal[i], money, 0, -2, 1);
    const std::string description =
        std::string("Remainder ") + money + (new66list->rle_kind[i] != 0 ? " home" : " farm");
    write_asset_detail("O", new60list->cost_basis[i] * share, "", new60list->principal[i] * share, description, warn,
                       false);
  } else {
    const double basis = new60list->cost_basis[i], value = new60list->principal[i];
    switch (new62list->property_type[i]) {
      // Mixed property becomes up to three assets, one for each part with a positive value; parts
      // of zero are left out.
      case 5:
        if (new63list->ltg_value > 0)
          write_asset_detail("S", new63list->ltg_basis, "", new63list->ltg_value, "Long term gain property", warn,
                             false);
        if (new63list->stg_value > 0)
          write_asset_detail("S", new63list->stg_basis, "", new63list->stg_value, "Short term gain property", warn,
                             false);
        // Cash has no gain, so its amount is both basis and value.
        if (new63list->cash_amount > 0)
          write_asset_detail("C", new63list->cash_amount, "", new63list->cash_amount, "Cash", warn, false);
        break;
      case 1: write_asset_detail("S", basis, "", value, "Long term gain property", warn, false); break;
      case 2: write_asset_detail("S", basis, "", value, "Short term gain property", warn, false); break;
      case 3: write_asset_detail("O", basis, "", value, "Ordinary income property", warn, false); break;
      case 4: write_asset_detail("S", basis, "", value, "Loss property", warn, false); break;
      default: write_asset_detail("C", basis, "", value, "Cash", warn, false); break;
    }
  }
  xml_close_element("Assets");
}

// Writes option 0 as one Gift element with its taxes, assets and associated persons. A caller's
// person_counts must have room for PERSON_COUNTS values; null is allowed when the counts are not
// wanted.
int write_gift_info_xml(const std::string& path, std::int16_t* person_counts, std::int16_t gift_file_kind) {
  if (!has_gift_option()) {
    report_message("You must select a valid gift option.", MSG_ERROR);
    return 0;
  }
  if (optlist->num_options > 1)
    report_message("more than one gift option chosen; gift administration Gift Info File will be produced only for "
                   "first option.",
                   MSG_WARNING);
  // Stands in when the caller passes null, so write_gift_associations gets a real array in either
  // case.
  std::int16_t scratch[PERSON_COUNTS] = {};
  std::int16_t* counts = person_counts != nullptr ? person_counts : scratch;
  const int i = 0;
  const char letter = optlist->optchar[i];
  // Kind 0 turns on the messages about shortened or unreadable entries; for other kinds the same
  // content is written without them.
  const bool gift_file = gift_file_kind == 0;
  const gift_narrative_flags flags = selected_gift_narratives();
  char first_payment[40] = "";
  get_option_payment_dates(first_payment, nullptr, 0, i);
  const std::string date = gift_date_text();
  const char* fund_key = option_work != nullptr ? option_work->pif_text[i] : nullptr;
  return write_interchange_file(path, [&](bool& owner_only) {
    // Cleared before the persons are written and read after them, so the flag speaks for this
    // document and not for an earlier one.
    persons_hold_private_data = false;
    xml_begin_document("\t");
    xml_open_element("Gifts");
    xml_write_element("MajorVersion", "3");
    xml_write_element("MinorVersion", "3");
    xml_open_element("Gift");
    xml_write_element("OrgID", organization_key());
    xml_write_element("GiftDate", date);
    xml_write_element("GiftType", gift_type_code(letter));
    xml_write_element("SubType", xml_sub_type(i));
    xml_write_amount("GiftAmount", gift_amount(i));
    // The cost basis takes the same share as the gift amount, so the two stay comparable; other
    // letters use 1.
    const double basis_share = letter_in(letter, rle_annuity_letters) ? new70list->rle_ga_base[i] : 1;
    xml_write_amount("CostBasis", new60list->cost_basis[i] * basis_share);
    xml_write_rate("PayoutPercent", payout_rate(i));
    xml_write_amount("CharitableDeduction", charitable_deduction(i));
    xml_write_amount("MarketValue", gift_amount(i));
    xml_write_element("MarketValueDate", date);
    xml_write_element("PifID", fund_key != nullptr ? fund_key : "");
    xml_write_rate("IRSDiscountRate", discount_rate_percent(i));
    xml_write_element("FirstPaymentDate", first_payment);
    xml_write_element("PaymentFrequency", payment_frequency(i));
    xml_write_element("PaymentTiming", payment_timing(i));
    xml_write_int("MonthsToPayment", months_to_payment(i));
    xml_write_element("TermEndDate", term_end_date());
    xml_write_element("TermType", xml_term_type(i));
    xml_write_amount("TermYears", agelist->fixed_term == TERM_LIVES_THEN_SHORTER ? agelist->term_length : 0);
    xml_write_rate("ExclusionRatio", xml_exclusion_ratio(i));
    xml_write_rate("BargainSaleRatio", bargain_sale_ratio(i));
    xml_write_fixed("ExpectedReturnYears", expected_return_years(i), 1);
    // Both start dates belong to the flexible annuity; other letters still write the elements, but
    // empty.
    xml_write_element("EarliestStartDate", letter == 'f' ? flex_start_date_text(i, flexlist->first_start[i]) : "");
    xml_write_element("LatestStartDate", letter == 'f' ? flex_start_date_text(i, flexlist->last_start[i]) : "");
    write_purpose(flags, gift_file);
    write_taxes();
    // The entered assets are used just when the summary is among the selected narratives, even if
    // answers for them exist.
    write_gift_assets(i, flags.summary_ack, gift_file);
    write_gift_associations(i, flags, counts, gift_file_kind);
    xml_close_element("Gift");
    xml_close_element("Gifts");
    // Passed on at the end, when the associations have been written and it is known whether they
    // hold private data.
    owner_only = persons_hold_private_data;
    return true;
  });
}
