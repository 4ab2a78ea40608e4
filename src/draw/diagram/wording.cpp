#include "draw/diagram/wording.h"

#include <cstring>

#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "output/page_table.h"
#include "shell/numbers.h"

namespace {

char letter_of(int slot) { return slot >= 0 && slot < 9 ? optlist->optchar[slot] : '\0'; }
int unitrust_kind(int slot) { return slot >= 0 && slot < 9 ? optlist->unit_type[slot] : 0; }
bool build_up() { return bldlist->complex_bldup != 0; }

char lead_letter(int plan) { return plan >= 0 && plan < 3 ? static_cast<char>(leadin->char_opt[plan]) : '\0'; }
bool lead_schedule_varies(int plan) { return plan >= 0 && plan < 3 && new66list->schedule_type[plan] != 0; }

// The lead payout text and what follows it; nothing while no page fills the hook.
void append_lead_payout(std::string& out, int plan, const char* after) {
  if (auto& hook = wording_hooks().lead_payout_text) out += hook(plan, payout_rate_decimals) + after;
}

std::string organization_name() {
  const int org = totlist != nullptr ? totlist->head_save : -1;
  if (org < 0 || static_cast<std::size_t>(org) >= charity_rec.size()) return {};
  const charity_rec_t& rec = charity_rec[static_cast<std::size_t>(org)];
  return std::string(rec.short_name, strnlen(rec.short_name, sizeof rec.short_name));
}

void append_rate(std::string& out, int slot, const char* after) {
  char buffer[40];
  format_payout_rate(buffer, optlist->interest[slot]);
  out += buffer;
  out += after;
}

bool home(int slot) { return slot >= 0 && slot < 9 && new66list->rle_kind[slot] != 0; }

// The caption by letter; `short_unitrust` gives the build-up forms.
void caption_by_letter(std::string& out, int slot, bool short_unitrust) {
  const char letter = letter_of(slot);
  switch (letter) {
    case 'a': out += "Annuity\nTrust"; return;
    case 'b':
    case 'o':
    case 'q': out += organization_name(); return;
    case 'c': out += "Commuted\nGift\nAnnuity"; return;
    case 'd':
    case 'e': out += "Deferred\nGift\nAnnuity"; return;
    case 'f': out += "Flexible\nGift\nAnnuity"; return;
    case 'g':
    case 'h': out += "Charitable\nGift\nAnnuity"; return;
    case 'k': out += "Kept\nIntact"; return;
    case 'p':
    case 'x': out += "Pooled\nIncome\nFund"; return;
    case 'r': out += "Retained\nLife\nEstate"; return;
    case 's': out += "Sold and\nReinvested"; return;
    case 'u':
      switch (unitrust_kind(slot)) {
        case 1: out += short_unitrust ? "NI Unitrust" : "Net\nIncome\nUnitrust"; return;
        case 2: out += short_unitrust ? "NM Unitrust" : "Makeup\nUnitrust"; return;
        case 3: out += short_unitrust ? "Flip Unitrust" : "Flip\nUnitrust"; return;
        case 4: out += short_unitrust ? "FM Unitrust" : "Flip Makeup\nUnitrust"; return;
        default: out += "Unitrust"; return;
      }
    default: return;
  }
}

bool numbers_page(int page_id) {
  return page_id == PAGE_ID_SUMMARY_NUMBERS_DIAGRAM || page_id == PAGE_ID_ESTATE_WITHOUT_PLAN_NUMBERS ||
         page_id == PAGE_ID_ESTATE_WITH_PLAN_NUMBERS || page_id == PAGE_ID_GIFT_NUMBERS_DIAGRAM;
}
bool how_it_works_page(int page_id) {
  return page_id == PAGE_ID_SUMMARY_HOW_IT_WORKS_DIAGRAM || page_id == PAGE_ID_SUMMARY_FULL_PAGE_DIAGRAM ||
         page_id == PAGE_ID_ESTATE_WITHOUT_PLAN_HOW_IT_WORKS || page_id == PAGE_ID_ESTATE_WITH_PLAN_HOW_IT_WORKS ||
         page_id == PAGE_ID_GIFT_HOW_IT_WORKS_DIAGRAM;
}

bool has_insurance(int option) { return option >= 0 && option < 3 && bldlist->insure_flag[option] != 0; }
bool has_savings() { return bldlist->reinvest_flag != REINVEST_NONE; }
bool testamentary_without_estate() {
  return totlist->estate_flag == 0 &&
         (bldlist->plan_type == PLAN_TESTAMENTARY || bldlist->plan_type == PLAN_TESTAMENTARY_IRD);
}

}  // namespace

WordingHooks& wording_hooks() {
  static WordingHooks hooks;
  return hooks;
}

void plan_type_caption(int page_id, int slot, std::string& out) {
  out.clear();
  if (page_id == PAGE_ID_LEAD_NUMBERS_DIAGRAM || page_id == PAGE_ID_LEAD_HOW_IT_WORKS_DIAGRAM) {
    const char letter = lead_letter(slot);
    if (page_id == PAGE_ID_LEAD_NUMBERS_DIAGRAM || (letter == 'a' && lead_schedule_varies(slot)))
      append_lead_payout(out, slot, "\n");
    if (letter == 'a') out += "Lead Annuity\nTrust";
    if (letter == 'u') out += "Lead\nUnitrust";
    return;
  }
  if (numbers_page(page_id)) {
    const char letter = letter_of(slot);
    if (build_up()) out += "Build-up\n";
    if (letter_in(letter, remainder_trust_letters) ||
        (letter_in(letter, gift_annuity_without_rle_letters) && !build_up()))
      append_rate(out, slot, "\n");
    caption_by_letter(out, slot, build_up());
    return;
  }
  if (how_it_works_page(page_id)) caption_by_letter(out, slot, false);
}

void plan_rate_title(int page_id, int slot, std::string& out) {
  out.clear();
  if (page_id == PAGE_ID_LEAD_NUMBERS_DIAGRAM || page_id == PAGE_ID_LEAD_HOW_IT_WORKS_DIAGRAM) {
    const char letter = lead_letter(slot);
    if (letter_in(letter, remainder_trust_letters) &&
        (page_id == PAGE_ID_LEAD_NUMBERS_DIAGRAM || (letter == 'a' && lead_schedule_varies(slot))))
      append_lead_payout(out, slot, " ");
    auto& name = wording_hooks().lead_plan_name;
    if (name) out += name(slot);
    const char* header = vlm42_icons->optional_header;
    if (header[strspn(header, " \t")] != '\0')
      if (const std::size_t at = out.find("Lead Annuity Trust"); at != std::string::npos)
        out.replace(at, std::string::npos, "Lead Trust");
    return;
  }
  const char letter = letter_of(slot);
  if ((page_id == PAGE_ID_SUMMARY_NUMBERS_DIAGRAM || page_id == PAGE_ID_ESTATE_WITHOUT_PLAN_NUMBERS ||
       page_id == PAGE_ID_ESTATE_WITH_PLAN_NUMBERS) &&
      (letter_in(letter, remainder_trust_letters) || (letter_in(letter, "dfg") && !build_up())))
    append_rate(out, slot, " ");
  if (letter == 'u' && unitrust_kind(slot) >= 1 && unitrust_kind(slot) <= 4) {
    static const char* const names[] = {"Net Income Unitrust", "Makeup Unitrust", "Flip Unitrust",
                                        "Flip Makeup Unitrust"};
    out += names[unitrust_kind(slot) - 1];
  } else if (slot >= 0 && slot < 9 && optlist->long_name[slot] != nullptr) {
    out += optlist->long_name[slot];
  }
}

void plan_kind_noun(std::string& out, int slot) {
  const char letter = letter_of(slot);
  if (letter_in(letter, remainder_trust_letters))
    out += "trust";
  else if (letter == 'c')
    out += "commuted payment gift annuity";
  else if (letter_in(letter, "de"))
    out += "deferred annuity";
  else if (letter == 'f')
    out += "flexible gift annuity";
  else if (letter_in(letter, "gh"))
    out += "gift annuity";
  else if (letter_in(letter, pooled_fund_letters))
    out += "fund";
}

void plan_term_noun(std::string& out, int slot, bool charitable) {
  const char letter = letter_of(slot);
  if (letter_in(letter, remainder_trust_letters))
    out += charitable ? "charitable trust" : "trust";
  else if (letter_in(letter, pooled_fund_letters))
    out += "gift term";
  else if (letter == 'r')
    out += "life estate";
  else
    plan_kind_noun(out, slot);
}

void plan_vehicle_name(std::string& out, int slot, int page_id, bool charitable) {
  const char letter = letter_of(slot);
  if (letter_in(letter, remainder_trust_letters)) {
    out += charitable ? "a charitable trust" : "a trust";
  } else if (letter_in(letter, "boqcdefgh")) {
    out += organization_name();
  } else if (letter == 'p') {
    out += "the pooled income fund";
  } else if (letter == 'x') {
    std::string title;
    plan_rate_title(page_id, slot, title);
    out += "the " + title;
  } else if (letter == 'r') {
    out += "a retained life estate";
  }
}

void plan_payout_phrase(std::string& out, int slot) {
  const char letter = letter_of(slot);
  if (letter == 'u') {
    const int kind = unitrust_kind(slot);
    if (kind == 0)
      out += "a percentage of its value";
    else if (kind >= 1 && kind <= 4)
      out += "the lesser of its net income and a percentage of its value";
  } else if (letter_in(letter, "acdefgh")) {
    out += "a fixed amount";
  } else if (letter_in(letter, pooled_fund_letters)) {
    out += "your share of the fund's income";
  }
}

void plan_remainder_phrase(std::string& out, int slot) {
  const char letter = letter_of(slot);
  if (letter_in(letter, retained_life_estate_letters))
    out += home(slot) ? "your home" : "your farm";
  else if (letter_in(letter, pooled_fund_letters))
    out += "your share of the fund's principal";
  else
    out += "its remaining principal";
}

int makeup_flip_sentence(std::string& out, int slot) {
  if (letter_of(slot) != 'u') return 0;
  static const char* const flip =
      "  Once the trust \"flips\" for a reason you designate, it simply pays a percentage of its value each year "
      "for the remainder of its term.";
  switch (unitrust_kind(slot)) {
    case 2: out += "  The trust may make up payout shortfalls in later years."; return 1;
    case 4:
      out += "  The trust may make up payment shortfalls in later years during this period.";
      out += flip;
      return 1;
    case 3: out += flip; return 1;
    default: return 0;
  }
}

void term_opening_phrase(std::string& out, int slot) {
  const int kind = unitrust_kind(slot);
  out += letter_of(slot) == 'u' && (kind == 3 || kind == 4) ? "For the first part of its term, " : "During its term, ";
}

void replacement_funding_sources(int option, bool& payments, bool& tax_savings) {
  payments = tax_savings = false;
  const bool insured = has_insurance(option), saving = has_savings();
  if (letter_in(letter_of(option), comparison_letters)) {
    payments = insured || saving;
    return;
  }
  if (saving) {
    const int flag = bldlist->reinvest_flag;
    payments = payments || flag == REINVEST_INCOME || flag == REINVEST_BOTH || flag == REINVEST_SEPARATELY;
    tax_savings = tax_savings || flag == REINVEST_TAX_SAVINGS || flag == REINVEST_BOTH || flag == REINVEST_SEPARATELY;
  }
  if (insured) {
    const int type = bldlist->insure_type[option];
    payments = payments || type != 1;
    tax_savings = tax_savings || type != 0;
  }
}

void family_benefit_line(std::string& out, int option) {
  const bool insured = has_insurance(option), saving = has_savings();
  if (insured && saving)
    out += "  \nInsurance proceeds and savings account pass to family.";
  else if (saving)
    out += "  \nSavings account passes to family.";
  else if (insured)
    out += "  \nInsurance proceeds pass to family.";
  else if (!(totlist->estate_flag == 0 && totlist->prog_num != PROGRAM_DEDUCTIONS &&
             (bldlist->plan_type == PLAN_TESTAMENTARY || bldlist->plan_type == PLAN_TESTAMENTARY_IRD)))
    out += "  \nReduced estate taxes and costs.";
}

void wealth_replacement_sentence(std::string& out, int option) {
  const bool insured = has_insurance(option), saving = has_savings();
  if (totlist->prog_num == PROGRAM_DEDUCTIONS || !(insured || saving)) return;
  bool payments = false, tax_savings = false;
  replacement_funding_sources(option, payments, tax_savings);
  out += "  To replace the gift property for your family, you use some or all of ";
  out += testamentary_without_estate() ? "the " : "your ";
  if (payments && tax_savings)
    out += "payments and tax savings ";
  else if (payments)
    out += "payments ";
  else if (tax_savings)
    out += "tax savings ";
  out += "to ";
  out += insured && saving ? "buy life insurance and accumulate savings"
         : saving          ? "accumulate savings"
                           : "buy life insurance";
  out += ".";
}

void funding_sources_phrase(std::string& out, int option) {
  if (!(has_insurance(option) || has_savings())) return;
  bool payments = false, tax_savings = false;
  replacement_funding_sources(option, payments, tax_savings);
  if (payments && tax_savings)
    out += "income and tax savings ";
  else if (payments)
    out += "income ";
  else if (tax_savings)
    out += "tax savings ";
}

void funding_caption(std::string& out, int option, bool two_lines) {
  bool payments = false, tax_savings = false;
  replacement_funding_sources(option, payments, tax_savings);
  const bool income = letter_in(letter_of(option), comparison_letters);
  if (payments && tax_savings) {
    if (two_lines)
      out = income ? "Funded from income\nand tax savings" : "Funded from payments\nand tax savings";
    else
      out = income ? "Funded from income and tax savings" : "Funded from payments and tax savings";
  } else if (payments) {
    out = income ? "Funded from income" : "Funded from payments";
  } else if (tax_savings) {
    out = "Funded from tax savings";
  } else {
    out.clear();
  }
}
