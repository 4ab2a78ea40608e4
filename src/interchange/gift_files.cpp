#include "interchange/gift_files.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "calc/annuity_tiers.h"
#include "calc/compute.h"
#include "calc/payment_dates.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "interchange/interchange_file.h"
#include "shell/messages.h"
#include "shell/numbers.h"
#include "shell/output_device.h"

namespace {
bool is_blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }
bool letter_in(char letter, const char* letters) { return letter != '\0' && std::strchr(letters, letter) != nullptr; }
bool gift_annuity_letter(char letter) { return letter >= 'c' && letter <= 'h'; }

std::string gift_date_text() {
  char text[40];
  std::snprintf(text, sizeof text, "%d/%d/%d", totlist->giftmonth, totlist->giftday, totlist->giftyear);
  return text;
}

double gift_amount(int i) {
  double value = new60list->principal[i];
  if (letter_in(optlist->optchar[i], "eh")) value *= new70list->rle_ga_base[i];
  return value;
}

std::string fixed_text(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// The first letter of the option's frequency name ("annual", "semiannual"...).
char frequency_letter(int i) {
  const char* name = optlist->freq_name[i];
  return name != nullptr && name[0] != '\0' ? static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])))
                                            : '\0';
}

std::string installment_frequency(int i) {
  const char letter = optlist->optchar[i];
  if (letter == 'p' || letter == 'x') return "Quarterly";
  if (!letter_in(letter, "acdefghltu")) return {};
  switch (frequency_letter(i)) {
    case 'a': return "Annually";
    case 'm': return "Monthly";
    case 'q': return "Quarterly";
    case 's': return config_66->re_version == 1 ? "Semi-Annually" : "SemiAnnually";
    case 'w': return "Weekly";
    default: return {};
  }
}

std::string installment_start(int i) {
  switch (optlist->optchar[i]) {
    case 'c':
    case 'd':
    case 'e':
      return fixed_text(optlist->defer_date[i], sizeof optlist->defer_date[i]);
    case 'f':
      return flex_start_date_text(i, flexlist->first_start[i]);
    case 'g':
    case 'h':
      if (optlist->other_delay[i] > 0) return {};
      if (optlist->isend[i] != 0 && paylist->part_flag[i] != 0)
        return fixed_text(paylist->pay_end[i], sizeof paylist->pay_end[i]);
      if (optlist->isend[i] == 0 && paylist->part_flag[i] == 0) return gift_date_text();
      if (optlist->isend[i] == 0) return fixed_text(paylist->pay_credit[i], sizeof paylist->pay_credit[i]);
      return {};
    default:
      return {};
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
  if (agelist->fixed_term == 0) return "Lives Only";
  if (agelist->num_lives == 0) return "Fixed Term";
  switch (agelist->fixed_term) {
    case 1: return "Longer of Fixed Term or Lives";
    case 2: return "Shorter of Fixed Term or Lives";
    case 3: return "Lives then Shorter of Fixed Term or Lives";
    default: return "";
  }
}

bool has_gift_option() { return compute_ok != 0 && optlist->num_options > 0; }

double payout_rate(int i) {
  const char letter = optlist->optchar[i];
  if (letter_in(letter, "bopqrx")) return 0;
  if (letter == 'f') return flex_start_rate(i, 0);
  if (letter_in(letter, "eh") && optlist->dollar_flag[i] != 0) return optlist->eff_rate[i];
  return optlist->interest[i];
}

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
  return first == 'w' ? "O" : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(first))));
}

std::string payment_timing(int i) {
  const char letter = optlist->optchar[i];
  if (gift_annuity_letter(letter) && optlist->other_delay[i] > 0) return "O";
  if (letter == 'a' || letter == 'l' || gift_annuity_letter(letter)) return optlist->isend[i] != 0 ? "E" : "B";
  return {};
}

std::int16_t months_to_payment(int i) {
  const char letter = optlist->optchar[i];
  if (letter == 't' || letter == 'u') return optlist->delay[i];
  if (gift_annuity_letter(letter)) return optlist->exp_index[i];
  return 0;
}

std::string term_end_date() {
  return agelist->fixed_term != 0 && agelist->fixdate != 0 ? fixed_text(agelist->end_date, sizeof agelist->end_date)
                                                           : std::string();
}

const char* gift_file_term_type() {
  if (agelist->fixed_term == 0) return "";
  if (agelist->num_lives == 0) return "T";
  switch (agelist->fixed_term) {
    case 1: return "L";
    case 2: return "S";
    case 3: return "X";
    default: return "";
  }
}

std::string organization_key() {
  const int org = totlist->head_save;
  if (org < 0 || static_cast<std::size_t>(org) >= org_info.size()) return {};
  const org_info_t& info = org_info[static_cast<std::size_t>(org)];
  return fixed_text(info.organization_key, sizeof info.organization_key);
}

double discount_rate_percent(int i) {
  const char letter = optlist->optchar[i];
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
      return kind >= 0 && kind <= 4 ? kinds[kind] : "";
    }
    default: return {};
  }
}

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
  const char* fund_key = option_work != nullptr ? option_work->pif_text[i] : nullptr;
  const double reserve = option_work != nullptr && gift_annuity_letter(letter) ? option_work->rcv_amount[i] : 0;
  return write_interchange_file(path, false, [&] {
    csv_first_field = 1;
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
    csv_write_amount(agelist->fixed_term == 3 ? agelist->term_length : 0);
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

void write_donor_gift_row(const std::string& fund_id, std::int16_t identifier_type, const std::string& identifier,
                          int i, std::int16_t header) {
  static const char* const type_codes[] = {"S", "C", "I"};
  static const char* const identifier_columns[] = {"SSNum", "ConsID", "ImportID"};
  const char letter = optlist->optchar[i];
  csv_first_field = 1;
  csv_cell_amount("GFTAmt", header, gift_amount(i));
  if (!is_blank(identifier) && identifier_type >= 0 && identifier_type <= 2) {
    csv_cell_text("Type", header, type_codes[identifier_type]);
    csv_cell_text(identifier_columns[identifier_type], header, identifier);
  }
  csv_cell_text("GFDate", header, gift_date_text());
  // A pooled fund is discounted at its highest yield, the rate its factors
  // were computed with.
  csv_cell_rate("GFDiscountRt", header,
                (letter == 'p' || letter == 'x' ? optlist->adj_rate[i] : totlist->irs_rate) * 100);
  if (gift_annuity_letter(letter)) csv_cell_text("GFFlexibleDef", header, letter == 'f' ? "Yes" : "No");
  if (!is_blank(fund_id)) csv_cell_text("FundID", header, fund_id);
  csv_cell_text("GFVehicle", header, vehicle(letter));
  if (!letter_in(letter, "bopqrx")) {
    const double rate = letter == 'f' ? flex_start_rate(i, 0) : optlist->eff_rate[i];
    csv_cell_rate("GFPayoutPct", header, rate);
    csv_cell_amount("GFPayoutAmt", header, rate / 100 * gift_amount(i));
  }
  if (agelist->fixed_term != 0 && agelist->fixdate != 0)
    csv_cell_text("GFTermEndDt", header, fixed_text(agelist->end_date, sizeof agelist->end_date));
  if (letter_in(letter, "alrtu")) csv_cell_text("GFTermType", header, term_type());
  csv_cell_text("GFType", header, "Planned Gift");
  if (agelist->fixed_term == 3) csv_cell_whole("GFTermYears", header, round_decimal(agelist->term_length, 0, 0));
  if (const std::string frequency = installment_frequency(i); !frequency.empty())
    csv_cell_text("GFInsFreq", header, frequency);
  if (const std::string start = installment_start(i); !start.empty())
    csv_cell_text("GFInsStartDate", header, start);
  csv_end_row();
}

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
  if (agelist->fixed_term != 0 && agelist->fixdate == 0)
    report_message("Enter a gift term with a specific end date rather than just a number of years if you wish to "
                   "import the fixed term end date into The Raiser's Edge.",
                   MSG_WARNING);
  const bool private_data = identifier_type == IDENTIFIER_SSN && !is_blank(identifier);
  return write_interchange_file(path, private_data, [&] {
    write_donor_gift_row(fund_id, identifier_type, identifier, 0, 1);
    write_donor_gift_row(fund_id, identifier_type, identifier, 0, 0);
    return true;
  });
}

int write_tax_tier_file(const std::string& path) {
  if (compute_ok == 0) {
    report_message("You must select a gift annuity option.", MSG_ERROR);
    return 0;
  }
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
  const std::string text = tax_tier_file_text(first);
  return write_interchange_file(path, false, [&] {
    if (output_file != nullptr) std::fwrite(text.data(), 1, text.size(), output_file);
    return true;
  });
}

void connect_tax_tier_xml() {
  tier_xml_hooks.open_element = [](const char* name) { xml_open_element(name); };
  tier_xml_hooks.close_element = [](const char* name) { xml_close_element(name); };
  tier_xml_hooks.write_element = [](const char* name, const char* text) { xml_write_element(name, text); };
  tier_xml_hooks.write_amount = [](const char* name, double value) { xml_write_amount(name, value); };
  tier_xml_hooks.write_rate = [](const char* name, double value) { xml_write_rate(name, value); };
  tier_xml_hooks.write_int = [](const char* name, std::int16_t value) { xml_write_int(name, value); };
}
