// The ten installed narrative templates over computed cases: every gift
// kind of the first program and the lead trusts, one and several options,
// one and two donors. No template error is shown, no keyword is left
// unexpanded, and the figures written are the engine's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "calc/annuity_tax.h"
#include "calc/calc_hooks.h"
#include "calc/compute.h"
#include "calc/payout_solver.h"
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "config/gift_date.h"
#include "config/settings_files.h"
#include "narratives/narrative_interpreter.h"
#include "narratives/narrative_keywords.h"
#include "narratives/narrative_predicates.h"
#include "narratives/narrative_support.h"
#include "output/output_fixture.h"
#include "output/page_table.h"
#include "shell/memory.h"
#include "support/drawn_text.h"

namespace {

void set_option(int i, char letter, double rate) {
  optlist->optchar[i] = optlist->anschar[i] = letter;
  optlist->interest[i] = optlist->orig_interest[i] = rate;
  optlist->payments[i] = 4;
  optlist->isend[i] = 1;
  new60list->principal[i] = 500000.0;
  new60list->cost_basis[i] = 200000.0;
  new62list->property_type[i] = 1;
}

struct TemplateCase {
  const char* name;
  const char* letters;
  int lives;
  bool two_donors;
};

// What a computed template case leaves behind, put back for the next test.
void end_template_case() {
  compute_ok = 0;
  config_path.clear();
  narrative = narrative_state{};
  free_projection_arrays(yearly_results);
  free_option_year_arrays(option_year_arrays);
  // The text lists the case built are freed here: a later test may take the
  // slots over without knowing whose lists they hold.
  if (narrlist != nullptr)
    for (auto& slot : narrlist->text_add) {
      char** list = slot;
      free_string_list(&list);
      slot = nullptr;
    }
}

// $500,000 of long-term property (basis $200,000), IRS rate 5.0%, 2010CM,
// gift on 2/14/2024; lives of 65 and 62.
void build_case(const TemplateCase& c) {
  set_configuration(builtin_configuration());
  install_calc_hooks();
  alloc_case_lists();
  alloc_result_records();
  set_case_defaults(0);
  totlist->prog_num = 0;
  totlist->principal = 500000.0;
  totlist->irs_rate = 0.05;
  totlist->life_dorate = 3;
  totlist->ask_mort_table = 4;
  totlist->giftyear = 2024;
  totlist->giftmonth = 2;
  totlist->giftday = 14;
  std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "2/14/2024");
  std::snprintf(totlist->name, sizeof totlist->name, "Ann and Bob Donor");
  agelist->num_lives = static_cast<std::int16_t>(c.lives);
  agelist->ages[0] = 65;
  agelist->ages[1] = 62;
  agelist->fixed_term = 0;
  const int n = static_cast<int>(std::strlen(c.letters));
  optlist->num_options = static_cast<std::int16_t>(n);
  for (int i = 0; i < n; ++i) {
    const char letter = c.letters[i];
    set_option(i, letter, letter == 'g' ? 5.4 : letter == 'd' ? 6.5 : 5.0);
    if (letter == 'd') {
      optlist->ages_deferred[i][0] = 70;
      optlist->ages_deferred[i][1] = 67;
      std::snprintf(optlist->defer_date[i], 12, "2/14/2029");
      // What the annuity start screen works out for the narratives.
      option_work->first_payment_ages[i][0] = 70;
      option_work->first_payment_ages[i][1] = 67;
      std::snprintf(option_work->deferral_end_text[i], 12, "2/14/2029");
    }
    if (letter == 'p') optlist->adj_rate[i] = 0.05;
    if (letter == 'r') {
      optlist->depreciable_value[i] = 150000.0;
      optlist->salvage_value[i] = 10000.0;
      optlist->useful_life[i] = 45;
    }
    if (letter == 'b') optlist->sales_price[i] = 300000.0;
    if (letter == 'o') optlist->part_gift[i] = 1.0;
  }
  std::strcpy(narrlist->text_string[3], "Ann Donor");
  std::strcpy(narrlist->text_string[56], "Ann and Bob Donor");
  std::strcpy(narrlist->text_string[0], "Dear Ms. Donor");
  std::strcpy(narrlist->text_state[1], "NY");
  new45list->answers[29] = 1;
  new45list->answers[30] = 1;
  new45list->answers[101] = c.two_donors ? 1 : 0;
  if (c.two_donors) std::strcpy(narrlist->text_string[32], "Bob Donor");
  totlist->text_flag = 1;
  totlist->num_text = 10;
  for (std::int16_t k = 0; k < 10; ++k) totlist->text_format[k] = k;
}

// How often `what` stands in `text`.
int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Formatter commands a template may leave for the formatter.
bool formatter_command(const std::string& line) {
  static const char* const commands[] = {".br",   ".P",    ".PAGE",   ".CENTER",  ".RCOL",
                                         ".LCOL", ".BOLD", ".NOBOLD", ".SAMEPAGE"};
  for (const char* c : commands)
    if (line.rfind(c, 0) == 0) return true;
  return false;
}

class NarrativeTemplates : public OutputFixture, public ::testing::WithParamInterface<TemplateCase> {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    build_case(GetParam());
    ASSERT_EQ(compute_case(), 1) << "the engine refused the case";
    // What the engine said about the case is not the templates' concern.
    fake.windows.clear();
    config_path = VLM_INSTALLED_DATA_DIR "/";
    narrative = narrative_state{};
    narrative.sink = record_line;
  }
  void TearDown() override {
    end_template_case();
    OutputFixture::TearDown();
  }
  // The lines of narrative `index`, run as a page count does it.
  std::vector<std::string> run(int index) {
    recorded_lines().clear();
    counting_pass = 1;
    output_suppressed = 1;
    load_narrative_template(static_cast<std::int16_t>(index));
    counting_pass = 0;
    output_suppressed = 0;
    return recorded_lines();
  }
  // The text narrative `index` draws through the real formatter, its lines
  // joined by blanks.
  std::string drawn(int index) {
    narrative.sink = nullptr;
    surface.calls.clear();
    pos_x = pos_y = 0;
    load_narrative_template(static_cast<std::int16_t>(index));
    narrative.sink = record_line;
    std::string text;
    for (const std::string& call : surface.calls_starting("text ")) {
      const std::size_t space = call.find(' ', 5);
      if (space != std::string::npos) text += call.substr(space + 1) + " ";
    }
    // One blank wherever the drawn lines left several.
    std::string single;
    for (char c : text)
      if (c != ' ' || single.empty() || single.back() != ' ') single += c;
    return single;
  }
};

TEST_P(NarrativeTemplates, EveryTemplateRunsCleanlyAndWritesTheEnginesFigures) {
  const TemplateCase& c = GetParam();
  std::string all;
  for (int index = 0; index < 10; ++index) {
    const std::vector<std::string> lines = run(index);
    ASSERT_FALSE(lines.empty()) << narr_entry[index].file_name;
    std::string text;
    for (const std::string& line : lines) {
      // A line that still begins with a dot is a keyword the template
      // misspelt or a family that should not be asked.
      if (line.size() > 1 && line[0] == '.' && std::isalnum(static_cast<unsigned char>(line[1])) != 0) {
        EXPECT_TRUE(formatter_command(line)) << narr_entry[index].file_name << ": " << line << " after "
                                             << text.substr(text.size() > 200 ? text.size() - 200 : 0);
      }
      text += line;
    }
    all += text;
  }
  EXPECT_TRUE(shown_messages(fake).empty()) << shown_messages(fake).front();
  EXPECT_NE(all.find("February 14, 2024"), std::string::npos);
  EXPECT_NE(all.find(c.two_donors ? "Ann and Bob Donor" : "Ann Donor"), std::string::npos);
  // The IRS discount rate is named where an option is valued with it (a
  // bequest alone is valued at death).
  if (std::strpbrk(c.letters, "aucdefghlrt") != nullptr)
    EXPECT_NE(all.find("5%"), std::string::npos) << "the IRS discount rate";
  for (int i = 0; i < optlist->num_options; ++i) {
    const char letter = optlist->optchar[i];
    const double principal = letter == 'b' || letter == 'r' ? optlist->initial_principal[i] : new60list->principal[i];
    // The deduction: the engine's charitable share of the gift (long-term
    // property, so no reduction); of a lead trust, the share of its payments.
    if (letter != 'b') {
      const double share = letter == 'l' || letter == 't' ? 1 - optlist->charity_frac[i] : optlist->charity_frac[i];
      const std::string deduction = whole_dollars(principal * share);
      EXPECT_NE(all.find(deduction), std::string::npos) << letter << " deduction " << deduction;
    }
    // The payment: a trust's rate times the gift; a gift annuity's from the engine.
    double annual = 0;
    if (letter == 'a' || letter == 'u' || letter == 'l' || letter == 't')
      annual = principal * optlist->interest[i] / 100;
    if (letter >= 'c' && letter <= 'h') {
      const char* label = nullptr;
      double per_period = 0, first = 0;
      calc_annuity_payments(optlist, i, principal, 0, &label, &annual, &per_period, &first);
    }
    if (annual > 0) {
      EXPECT_NE(all.find(whole_dollars(annual)), std::string::npos) << letter << " payment";
    }
  }
}

// Drawn through the formatter, every option's description ends with its
// deduction sentence, the last one of its paragraph (the words that wait for
// a line at one option's end directive are written, not dropped), and a
// parenthesis stays with the percentage after it.
TEST_P(NarrativeTemplates, EveryOptionsDescriptionIsDrawnToItsLastSentence) {
  const std::string text = drawn(5);  // giftdesc.nar
  for (int i = 0; i < optlist->num_options; ++i) {
    const char letter = optlist->optchar[i];
    if (letter == 'b' || letter == 'l' || letter == 't') continue;
    const std::string deduction = whole_dollars(new60list->principal[i] * optlist->charity_frac[i]);
    const std::string before = "deduction is " + deduction + " (";
    const std::size_t at = text.find(before);
    ASSERT_NE(at, std::string::npos) << letter << " " << deduction << " in " << text;
    EXPECT_NE(std::isdigit(static_cast<unsigned char>(text[at + before.size()])), 0) << text.substr(at, 60);
    EXPECT_NE(text.find(" of the gift).", at), std::string::npos) << letter << ": " << text.substr(at, 80);
  }
}

// A lead trust's payment goes to the charity: each description says so
// once, and never with the payment sentence of a life income gift.
TEST_P(NarrativeTemplates, ALeadTrustsPaymentIsDescribedOnceAsTheCharitys) {
  int lead = 0, paying = 0, gifts = 0;
  for (int i = 0; i < optlist->num_options; ++i) {
    lead += optlist->optchar[i] == 'l' || optlist->optchar[i] == 't';
    paying += std::strchr("acdefghpult", optlist->optchar[i]) != nullptr;
    gifts += std::strchr("acdefghpulto", optlist->optchar[i]) != nullptr;
  }
  const auto count = [](const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  const std::string long_description = drawn(6), comparative = drawn(7);  // longdesc.nar, compdesc.nar
  EXPECT_EQ(count(long_description, "to a lead trust pays"), lead) << long_description;
  EXPECT_EQ(count(long_description, "A gift of"), gifts) << long_description;
  EXPECT_EQ(count(comparative, "It pays"), paying) << comparative;
}

// A bequest passes at death: its description says "A bequest of", never that
// it is made now, as an outright gift is.
TEST_P(NarrativeTemplates, ABequestIsNotAGiftMadeNow) {
  int bequests = 0, outright = 0;
  for (int i = 0; i < optlist->num_options; ++i) {
    bequests += optlist->optchar[i] == 'q';
    outright += optlist->optchar[i] == 'o';
  }
  const auto count = [](const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  const std::string description = drawn(5);  // giftdesc.nar
  EXPECT_EQ(count(description, "A bequest of $"), bequests) << description;
  EXPECT_EQ(count(description, "made now to"), outright) << description;
  EXPECT_EQ(count(description, "by bequest"), 0) << description;
}

// A deduction is named by the tax it reduces: a bequest's is the estate
// tax's, a non-grantor lead trust's the gift tax's, and neither is said to
// save income tax; the other gifts' deduction is the income tax's.
TEST_P(NarrativeTemplates, ADeductionIsNamedByTheTaxItReduces) {
  bool income = false, estate = false, gift = false;
  for (int i = 0; i < optlist->num_options; ++i) {
    const char letter = optlist->optchar[i];
    if (letter == 'q')
      estate = true;
    else if ((letter == 'l' || letter == 't') && optlist->grantor_flag[i] == 0)
      gift = true;
    else
      income = true;
  }
  std::string all;
  for (int index = 0; index < 10; ++index)
    for (const std::string& line : run(index)) all += line + " ";
  EXPECT_EQ(all.find("estate tax charitable deduction") != std::string::npos, estate) << all;
  EXPECT_EQ(all.find("gift tax charitable deduction") != std::string::npos, gift) << all;
  if (!income) {
    EXPECT_EQ(all.find("income tax charitable deduction"), std::string::npos) << all;
    EXPECT_EQ(all.find("in income tax"), std::string::npos) << all;
  }
}

// The election of a prior month's rate (section 7520(a), Reg. 1.7520-2(a)(2))
// lists the gifts valued with that rate, each under the regulation of the
// tax its deduction serves: a non-grantor lead trust's gift tax deduction
// under Reg. 25.7520-2 (filed with Form 709), the others under 1.7520-2. A
// bequest, an outright gift, a bargain sale and a pooled income fund (valued
// at its own yield) have no interest the rate values; an option that fails a
// qualification test has no deduction to elect for.
TEST_P(NarrativeTemplates, TheRateElectionListsOnlyTheGiftsValuedWithTheRate) {
  std::snprintf(totlist->monthdate, sizeof totlist->monthdate, "12/2023");  // two months before 2/14/2024
  int valued = 0, gift_tax = 0;
  for (int i = 0; i < optlist->num_options; ++i) {
    const char letter = optlist->optchar[i];
    if (std::strchr("aucdefghlrt", letter) == nullptr || option_loses_deduction(i)) continue;
    ++valued;
    gift_tax += (letter == 'l' || letter == 't') && optlist->grantor_flag[i] == 0;
  }
  std::string text;
  for (const std::string& line : run(4)) text += line + " ";  // irselect.nar
  EXPECT_EQ(occurrences(text, "charitable deduction"), valued) << text;
  EXPECT_EQ(occurrences(text, "section 25.7520-2 of the Gift Tax Regulations"), gift_tax) << text;
  EXPECT_EQ(occurrences(text, "section 1.7520-2 of the Income Tax Regulations"), valued - gift_tax) << text;
  for (const char* kind : {"Bequest", "Outright", "Bargain", "Pooled"})
    EXPECT_EQ(text.find(kind), std::string::npos) << text;
  EXPECT_EQ(text.find("ELECTION") != std::string::npos, valued > 0) << text;
}

// The Gift Summary prints each asset's date, basis and value after their
// labels (the asset question keeps the four answers as bare lines).
TEST_P(NarrativeTemplates, GiftSummaryLabelsTheAssetsFigures) {
  // A bequest is not a gift made now: it has no acknowledgment (below).
  if (std::string(GetParam().letters) == "q") GTEST_SKIP() << "nothing given now";
  static char description[] = "100 shares of Acme Corp.", acquired[] = "1/5/2010", basis[] = "$40,000.00",
              value[] = "$100,000.00";
  static char* asset[] = {description, acquired, basis, value, nullptr};
  char** const answers = narrlist->text_add[13];
  narrlist->text_add[13] = asset;
  std::string text;
  for (const std::string& line : run(3)) text += line;  // acksum.nar
  narrlist->text_add[13] = answers;                     // the case's own list, released with the case
  EXPECT_NE(text.find("100 shares of Acme Corp."), std::string::npos) << text;
  EXPECT_NE(text.find("Date acquired: 1/5/2010"), std::string::npos) << text;
  EXPECT_NE(text.find("Cost basis: $40,000.00"), std::string::npos) << text;
  EXPECT_NE(text.find("Fair market value: $100,000.00"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, NarrativeTemplates,
                         ::testing::Values(TemplateCase{"GiftAnnuityOneLife", "g", 1, false},
                                           TemplateCase{"ThreeOptionsTwoDonors", "aug", 2, true},
                                           TemplateCase{"EveryKind", "augdprbo", 2, false},
                                           TemplateCase{"BequestTwoDonors", "q", 2, true},
                                           TemplateCase{"LeadTrusts", "lt", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The gift annuity agreement of one gift annuity (5.4% on $500,000, lives
// of 65 and 62) under the organization's agreement settings. Whatever was
// not given prints as a line to fill in, never as a placeholder; every
// paragraph of the contract ends with a sentence; both annuitants are named;
// the signature block has a line and a date for each signer.
class AgreementTemplate : public OutputFixture {
 protected:
  void SetUp() override { OutputFixture::SetUp(); }
  void TearDown() override {
    end_template_case();
    OutputFixture::TearDown();
  }
  void compute(int lives, bool two_donors) {
    build_case(TemplateCase{"agreement", "g", lives, two_donors});
    ASSERT_EQ(compute_case(), 1) << "the engine refused the case";
    fake.windows.clear();
    config_path = VLM_INSTALLED_DATA_DIR "/";
  }
  // The agreement's text: formatter lines joined with single blanks, each
  // paragraph (".P", ".PAGE") ending in a '|'.
  std::string agreement() { return template_text("annagree.nar"); }
  std::string template_text(const char* file) {
    int index = -1;
    for (std::size_t k = 0; k < narr_entry.size(); ++k)
      if (std::string(narr_entry[k].file_name) == file) index = static_cast<int>(k);
    EXPECT_GE(index, 0);
    narrative = narrative_state{};
    narrative.sink = record_line;
    recorded_lines().clear();
    counting_pass = 1;
    output_suppressed = 1;
    load_narrative_template(static_cast<std::int16_t>(index));
    counting_pass = 0;
    output_suppressed = 0;
    std::string text;
    for (const std::string& line : recorded_lines()) {
      if (line.rfind(".P", 0) == 0) {
        text += " |";
        continue;
      }
      if (line.rfind(".br", 0) == 0 || line.rfind(".CENTER", 0) == 0 || line.rfind(".SAMEPAGE", 0) == 0) continue;
      text += " " + line;
    }
    std::string single;
    for (char c : text)
      if (c != ' ' || (!single.empty() && single.back() != ' ')) single += c;
    return single;
  }
};

// A gift annuity of cash (basis equal to the gift) has no capital gain part:
// its payments are split into ordinary income and a tax-free part only, not
// a "$0.00 as capital gain"; appreciated property's payments name all three.
TEST_F(AgreementTemplate, ACashGiftAnnuitysPaymentsNameNoCapitalGainPart) {
  for (const bool cash : {true, false}) {
    SCOPED_TRACE(cash ? "cash" : "appreciated property");
    build_case(TemplateCase{"payments", "g", 1, false});
    if (cash) new60list->cost_basis[0] = new60list->principal[0];
    ASSERT_EQ(compute_case(), 1);
    fake.windows.clear();
    config_path = VLM_INSTALLED_DATA_DIR "/";
    for (const char* file : {"longdesc.nar", "acksum.nar"}) {
      const std::string text = template_text(file);
      const std::size_t at = text.find("Of each year's payments,");
      ASSERT_NE(at, std::string::npos) << file << ": " << text;
      const std::string sentence = text.substr(at, text.find('.', text.find("tax-free", at)) - at);
      EXPECT_EQ(sentence.find("capital gain") != std::string::npos, !cash) << file << ": " << sentence;
      EXPECT_EQ(sentence.find("$0.00"), std::string::npos) << file << ": " << sentence;
    }
    end_template_case();
  }
}

// The Gift Summary names the donor after its label; a donor not named leaves
// out the label too, rather than a "Donor:" with nothing after it.
TEST_F(AgreementTemplate, GiftSummaryPrintsTheDonorLabelOnlyWithAName) {
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "named" : "not named");
    compute(1, false);
    if (!named) narrlist->text_string[3][0] = '\0';
    const std::string text = template_text("acksum.nar");
    const std::size_t summary = text.find("GIFT SUMMARY");
    ASSERT_NE(summary, std::string::npos) << text;
    const std::string after = text.substr(summary);
    EXPECT_EQ(after.find("Donor: Ann Donor") != std::string::npos, named) << after;
    EXPECT_EQ(after.find("Donor:") != std::string::npos, named) << after;
    end_template_case();
  }
}

TEST_F(AgreementTemplate, NamesEachAnnuitantAndLeavesLinesForWhatIsNotGiven) {
  struct Row {
    const char* what;
    int lives;
    bool two_donors;
    std::int16_t relation;  // list 3, 4, 5 or 6 as it applies
    std::int16_t revoke_during_life;
    const char* annuitants;
    const char* revocation;  // nullptr: no revocation paragraph
  } rows[] = {
      {"one donor, the annuitant", 1, false, 0, 1, "to Ann Donor, now age 65 (the annuitant)", nullptr},
      {"one donor and a second annuitant", 2, false, 0, 1,
       "to Ann Donor, now age 65, and Bob Smith, now age 62 (the annuitants)",
       "during the donor's lifetime by written notice to the organization, or at the donor's death by will."},
      {"revocable only by will", 2, false, 0, 0, "to Ann Donor, now age 65, and Bob Smith, now age 62",
       "exercisable only by the donor's will."},
      {"two donors, both annuitants", 2, true, 0, 1, "to Ann Donor, now age 65, and Bob Donor, now age 62", nullptr},
      {"two donors, another annuitant", 1, true, 1, 1, "to Cy Other, now age 65 (the annuitant)",
       "during the donor's lifetime"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    compute(r.lives, r.two_donors);
    std::strcpy(narrlist->text_string[4], "Bob Smith");
    std::strcpy(narrlist->text_string[10], "Cy Other");
    const int list = r.two_donors ? (r.lives == 1 ? 5 : 6) : (r.lives == 1 ? 3 : 4);
    new45list->answers[100 + list] = r.relation;
    org_info_60[0].revoke_during_life = r.revoke_during_life;
    org_info[0].donor_signature_line = 1;
    org_info_60[0].donor_name_under_signature = 1;
    const std::string text = agreement();
    EXPECT_TRUE(shown_messages(fake).empty()) << shown_messages(fake).front();
    EXPECT_NE(text.find(r.annuitants), std::string::npos) << text;
    // Quarterly at the end of each period from the gift on 2/14/2024.
    EXPECT_NE(text.find("The first payment is made on May 14, 2024."), std::string::npos) << text;
    EXPECT_EQ(text.find("Revocation.") != std::string::npos, r.revocation != nullptr) << text;
    if (r.revocation != nullptr) EXPECT_NE(text.find(r.revocation), std::string::npos) << text;
    // The donors sign on lines of their own, their names printed beneath.
    EXPECT_NE(text.find("Donor: ______________________________ Date: ________________ Ann Donor"), std::string::npos)
        << text;
    if (r.two_donors) EXPECT_NE(text.find("Date: ________________ Bob Donor"), std::string::npos) << text;
    // Nothing in angle or square brackets; every paragraph of the contract
    // (between the title and the signature block) ends a sentence.
    EXPECT_EQ(text.find_first_of("<>[]"), std::string::npos) << text;
    std::vector<std::string> paragraphs;
    for (std::size_t at = 0, bar; (bar = text.find(" |", at)) != std::string::npos; at = bar + 2)
      paragraphs.push_back(text.substr(at, bar - at));
    ASSERT_GT(paragraphs.size(), 3u);
    for (std::size_t k = 1; k < paragraphs.size() && paragraphs[k].find("sign this agreement") == std::string::npos;
         ++k) {
      const std::string& p = paragraphs[k];
      EXPECT_TRUE(!p.empty() && p.back() == '.') << "paragraph " << k << ": " << p;
    }
  }
}

// The organization's own settings: the signing officer and title when they
// are given (never the default "<Name of Signing Officer>"), the attest and
// second officer lines, the partial payment's amount, and the state whose
// law governs, left blank when none is set.
TEST_F(AgreementTemplate, FollowsTheOrganizationsSettings) {
  compute(1, false);
  org_info[0].signing_officers = 0;
  org_info[0].include_partial_payment = 0;
  // An organization never set up has chosen no state (not the list's first,
  // Alaska).
  EXPECT_STREQ(org_info[0].state, "");
  // A first payment period of 91 days of which 45 follow the gift: the
  // first of the quarterly payments of 27,000 / 4 = 6,750 is
  // 6,750 x 45 / 91 = 3,337.91.
  totlist->pay_flag = 1;
  paylist->part_flag[0] = 1;
  paylist->days_credited[0] = 45;
  paylist->period_days[0] = 91;
  std::string text = agreement();
  EXPECT_NE(text.find("By: ______________________________ Date: ________________ Donor:"), std::string::npos) << text;
  EXPECT_NE(text.find("governed by the laws of the state of ____________________."), std::string::npos) << text;
  EXPECT_NE(text.find("The first payment is reduced in proportion"), std::string::npos) << text;
  EXPECT_EQ(text.find("Attest:"), std::string::npos) << text;

  std::strcpy(org_info[0].officer_name, "Pat Jones");
  std::strcpy(org_info[0].officer_title, "Treasurer");
  std::strcpy(org_info_61[0].officer2_name, "Lee Ray");
  std::strcpy(org_info_61[0].officer2_title, "<Title>");
  org_info[0].signing_officers = 2;
  org_info[0].include_partial_payment = 1;
  std::strcpy(org_info[0].state, "OR");
  text = agreement();
  EXPECT_NE(text.find("Date: ________________ Pat Jones, Treasurer By:"), std::string::npos) << text;
  EXPECT_NE(text.find("Date: ________________ Lee Ray Donor:"), std::string::npos) << text;
  EXPECT_NE(text.find("governed by the laws of Oregon."), std::string::npos) << text;
  EXPECT_NE(text.find("for the part of the first payment period after the date of this agreement, is $3,337.91."),
            std::string::npos)
      << text;

  // One officer with an attest line; the donor's state of residence governs.
  org_info[0].signing_officers = 1;
  org_info_60[0].ny_attest_line = 1;
  org_info[0].law_of_donor_state = 1;
  std::strcpy(narrlist->text_state[1], "VT");
  text = agreement();
  EXPECT_NE(text.find("Attest: ______________________________ Date:"), std::string::npos) << text;
  EXPECT_NE(text.find("governed by the laws of Vermont."), std::string::npos) << text;
  EXPECT_EQ(text.find("Lee Ray"), std::string::npos) << text;
  EXPECT_EQ(text.find_first_of("<>[]"), std::string::npos) << text;
}

// The election statement prints only when the case's rate month is one of
// the two months before the gift's (section 7520(a)(2), Reg.
// 1.7520-2(a)(2)); it names that one month in words, without a comma, and
// its rate; the gift month's own rate when the installed table holds it
// (published rates: December 2023 5.8%, January 2024 5.2%, February 2024
// 4.8%). The gift month's own rate, a month outside the three, a typed rate
// (no month) and a gift before May 1989, when no election existed, print no
// statement at all.
TEST_F(AgreementTemplate, ElectionStatementOnlyForAPriorMonthTheLawAllows) {
  compute(1, false);
  struct Row {
    const char* what;
    const char* gift_date;  // m/d/yyyy
    const char* month;      // the case's rate month
    const char* names;      // nullptr: no statement
  } rows[] = {
      {"two months before", "2/14/2024", "12/2023", "interest rate for December 2023, which is 5%"},
      {"one month before", "2/14/2024", "1/2024", "interest rate for January 2024, which is 5%"},
      {"across a year", "1/10/2024", "11/2023", "interest rate for November 2023, which is 5%"},
      {"the gift's own month", "2/14/2024", "2/2024", nullptr},
      {"three months before", "2/14/2024", "11/2023", nullptr},
      {"a later month", "2/14/2024", "3/2024", nullptr},
      {"a typed rate", "2/14/2024", "", nullptr},
      {"before May 1989", "6/15/1988", "5/1988", nullptr},
      {"before May 1989, its month", "6/15/1988", "6/1988", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    int m = 0, d = 0, y = 0;
    ASSERT_EQ(std::sscanf(r.gift_date, "%d/%d/%d", &m, &d, &y), 3);
    totlist->giftyear = static_cast<std::int16_t>(y);
    totlist->giftmonth = static_cast<std::int16_t>(m);
    totlist->giftday = static_cast<std::int16_t>(d);
    std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "%s", r.gift_date);
    std::snprintf(totlist->monthdate, sizeof totlist->monthdate, "%s", r.month);
    const std::string text = template_text("irselect.nar");
    if (r.names == nullptr) {
      EXPECT_EQ(text.find_first_not_of(" |"), std::string::npos) << text;
      continue;
    }
    EXPECT_NE(text.find(r.names), std::string::npos) << text;
    EXPECT_EQ(text.find(" %"), std::string::npos) << text;
    // The signature line keeps its date on a line of its own.
    EXPECT_NE(text.find("Donor's signature: ______________________________ Date: ____"), std::string::npos) << text;
  }
  // The gift month's own rate from the installed table, when it holds it.
  totlist->giftyear = 2024;
  totlist->giftmonth = 2;
  std::snprintf(agelist->gift_date, sizeof agelist->gift_date, "2/14/2024");
  std::snprintf(totlist->monthdate, sizeof totlist->monthdate, "12/2023");
  const int entry = gift_month_index(2024, 2) + 2;
  const std::string text = template_text("irselect.nar");
  if (entry < irs_rate_count())
    EXPECT_NE(text.find("The rate for the month of the gift is 4.8%."), std::string::npos) << text;
  else
    EXPECT_EQ(text.find("month of the gift is"), std::string::npos) << text;
}

}  // namespace

namespace {

// One life of 45, $500,000: an annuity trust paying 4% (under the 5% floor of
// section 664(d)(1)(A)), a unitrust paying 15% (its remainder for a life of
// 45 is worth far less than 10% of the gift, section 664(d)(2)(D)), an
// annuity trust paying 8% (at 5%, a life of 45 draws it down to nothing with
// far more than a 5% chance, Rev. Rul. 77-374), a gift annuity with no
// charitable part (its annuity is worth 90% or more of the gift, section
// 514(c)(5)(A))
// and, beside them, an outright gift that qualifies.
class FailingOptions : public AgreementTemplate {
 protected:
  void SetUp() override {
    AgreementTemplate::SetUp();
    build_case(TemplateCase{"failing", "auago", 1, false});
    agelist->ages[0] = 45;
    optlist->interest[0] = optlist->orig_interest[0] = 4.0;
    optlist->interest[1] = optlist->orig_interest[1] = 15.0;
    optlist->interest[2] = optlist->orig_interest[2] = 8.0;
    optlist->interest[3] = optlist->orig_interest[3] = 14.0;
    compute_case();
    // The engine lowers a gift annuity's rate until it passes; a case whose
    // annuity was fixed in dollars may still leave no charitable part.
    optlist->charity_frac[3] = 0;
    fake.windows.clear();
    config_path = VLM_INSTALLED_DATA_DIR "/";
    std::snprintf(totlist->monthdate, sizeof totlist->monthdate, "1/2024");
  }
};

// A trust that fails a qualification test is described as failing it, with
// the rule, and with no deduction; it gets no agreement, no acknowledgment
// and no place in the election (sections 664(d)(1)(A), (d)(1)(D),
// (d)(2)(D); Rev. Rul. 77-374). A gift annuity that fails section 514(c)(5)
// is only not a qualified charitable gift annuity: the donor still deducts
// the property's value less the annuity's (section 170, Reg. 1.1011-2), so
// it is described with its deduction, and the election lists it; the
// organization issues no gift annuity agreement or disclosure for it.
TEST_F(FailingOptions, AreDescribedAsFailingAndGetNothingToSign) {
  ASSERT_EQ(option_qualification_failures(0) & FAILS_PAYOUT_LOW, FAILS_PAYOUT_LOW);
  ASSERT_NE(option_qualification_failures(1) & FAILS_REMAINDER, 0);
  ASSERT_NE(option_qualification_failures(2) & FAILS_PROBABILITY, 0);
  ASSERT_NE(option_qualification_failures(3) & FAILS_ANNUITY_VALUE, 0);
  ASSERT_EQ(option_qualification_failures(4), 0);
  const std::string outright = whole_dollars(new60list->principal[4]);
  for (const char* file : {"giftlet.nar", "giftdesc.nar", "longdesc.nar", "compdesc.nar"}) {
    SCOPED_TRACE(file);
    const std::string text = template_text(file);
    EXPECT_EQ(occurrences(text, "does not qualify for charitable tax benefits"), 3) << text;
    EXPECT_EQ(occurrences(text, "is not a qualified charitable gift annuity"), 1) << text;
    for (const char* rule : {"664(d)(1)(A)", "664(d)(2)(D)", "Rev. Rul. 77-374", "514(c)(5)(A)"})
      EXPECT_NE(text.find(rule), std::string::npos) << rule << ": " << text;
    // Two deductions: the gift annuity's and the outright gift's.
    int deductions = 0;
    for (std::size_t at = text.find("charitable deduction"); at != std::string::npos;
         at = text.find("charitable deduction", at + 1))
      deductions += text.compare(at, 30, "charitable deduction unless it") != 0;
    EXPECT_EQ(deductions, 2) << text;
  }
  // No agreement or disclosure for the gift annuity that does not qualify;
  // the acknowledgment speaks only of the outright gift, the election only
  // of the gift annuity (an outright gift has no interest the rate values).
  EXPECT_EQ(template_text("annagree.nar").find("AGREEMENT"), std::string::npos);
  EXPECT_EQ(template_text("anndiscl.nar").find("Option"), std::string::npos);
  const std::string acknowledgment = template_text("acksum.nar");
  EXPECT_NE(acknowledgment.find("Outright Gift: amount transferred " + outright), std::string::npos) << acknowledgment;
  for (const char* kind : {"Annuity Trust", "Unitrust", "Gift Annuity"})
    EXPECT_EQ(acknowledgment.find(kind), std::string::npos) << kind << ": " << acknowledgment;
  const std::string election = template_text("irselect.nar");
  EXPECT_EQ(occurrences(election, "charitable deduction"), 1) << election;
  EXPECT_NE(election.find("Gift Annuity"), std::string::npos) << election;
}

}  // namespace

namespace {

// A computed case of the given options ($500,000 of long-term property,
// basis $200,000, lives of 65 and 62, gift 2/14/2024), `adjust` run on it
// before the engine.
class GiftDocuments : public AgreementTemplate {
 protected:
  template <class Adjust>
  void compute_options(const char* letters, int lives, bool two_donors, Adjust adjust) {
    build_case(TemplateCase{"documents", letters, lives, two_donors});
    adjust();
    ASSERT_EQ(compute_case(), 1) << "the engine refused the case";
    fake.windows.clear();
    config_path = VLM_INSTALLED_DATA_DIR "/";
  }
  void compute_options(const char* letters, int lives = 1, bool two_donors = false) {
    compute_options(letters, lives, two_donors, [] {});
  }
  void TearDown() override {
    end_template_case();
    AgreementTemplate::TearDown();
  }
};

// The acknowledgment (section 170(f)(8)(B), Reg. 1.170A-13(f)(2)) describes
// the property, says what the donor received and gives a good-faith estimate
// of its value: a gift annuity's value (its investment in the contract), a
// bargain sale's price and the debt taken over; a pooled income fund gift
// says that it went to the fund (Reg. 1.170A-13(f)(13)). The summary lists
// only what is given (no comparison, no bequest) as the amount transferred,
// and refers to itself only when it is enclosed.
TEST_F(GiftDocuments, TheAcknowledgmentStatesWhatTheDonorReceivedByKind) {
  // clang-format off
  struct Row {
    const char* letters;
    double debt;
    bool summary;
    std::vector<std::string> says, never;
  } rows[] = {
      {"g", 0, true, {"agreed to pay the gift annuity described in the agreement for the life of an annuitant, age 65",
                      "Our good-faith estimate of the value of the annuity is $", "No other goods or services"},
       {"the amount of the gift"}},
      {"b", 50000, true, {"paid you $300,000 and took over a debt of $50,000 on the property. Our good-faith estimate "
                          "of the value of what you received is $350,000.",
                          "Bargain Sale: amount transferred $500,000, price received $350,000, including the debt of "
                          "$50,000 taken over"},
       {"No goods or services were provided in exchange for your gift."}},
      {"p", 0, true, {"Your gift was transferred to the pooled income fund of Charity",
                      "other than an income interest in the fund"}, {}},
      {"kqo", 0, true, {"Outright Gift: amount transferred $500,000"}, {"Bequest", "Kept"}},
      {"o", 0, false, {"No goods or services were provided in exchange for your gift."}, {"amount transferred"}},
  };
  // clang-format on
  for (const Row& r : rows) {
    SCOPED_TRACE(r.letters);
    compute_options(r.letters, 1, false, [&] {
      optlist->mort_debt[0] = r.debt;
      new45list->answers[30] = r.summary ? 1 : 0;
    });
    const std::string text = template_text("acksum.nar");
    for (const std::string& s : r.says) EXPECT_NE(text.find(s), std::string::npos) << s << " in " << text;
    for (const std::string& s : r.never) EXPECT_EQ(text.find(s), std::string::npos) << s << " in " << text;
    EXPECT_EQ(text.find("enclosed gift summary") != std::string::npos, r.summary) << text;
    if (r.letters[0] == 'g') {
      // Investment in the contract: the gift less the charitable part.
      const double annuity = new60list->principal[0] * (1 - optlist->charity_frac[0]);
      EXPECT_NE(text.find("value of the annuity is " + whole_dollars(annuity) + "."), std::string::npos) << text;
    }
    end_template_case();
  }
}

// A gift of half of a property transfers half of it: the summary's amount
// transferred and its basis are that half's, the descriptions say a 50%
// interest and a deduction of all of it (Reg. 1.170A-7(b)(1)); the
// property given only in the agreement's answers is described in the
// letter; two donors are named from the same answers on the letter, the
// summary and the agreement.
TEST_F(GiftDocuments, TheAcknowledgmentDescribesWhatWasTransferredAndToWhom) {
  compute_options("o", 1, false, [] { optlist->part_gift[0] = 0.5; });
  std::string text = template_text("acksum.nar");
  EXPECT_NE(text.find("Outright Gift: amount transferred $250,000, cost basis $100,000"), std::string::npos) << text;
  const std::string description = template_text("giftdesc.nar");
  EXPECT_NE(description.find("100% of the gift)"), std::string::npos) << description;
  EXPECT_NE(template_text("longdesc.nar").find("A gift of a 50% interest in"), std::string::npos);
  end_template_case();

  compute_options("g", 2, true);
  static char shares[] = "100 shares of Acme Corp.";
  static char* property[] = {shares, nullptr};
  char** const answers = narrlist->text_add[20];
  narrlist->text_add[20] = property;
  text = template_text("acksum.nar");
  const std::string agreement = template_text("annagree.nar");
  narrlist->text_add[20] = answers;
  EXPECT_NE(text.find("Your gift: 100 shares of Acme Corp."), std::string::npos) << text;
  EXPECT_EQ(occurrences(text, "Ann Donor and Bob Donor"), 2) << text;  // the address and the summary
  EXPECT_NE(agreement.find("between Ann Donor and Bob Donor (together, the donor)"), std::string::npos) << agreement;
}

// When the property changes, the answers that described the old one are
// emptied; the documents then describe the property from the case alone:
// the agreement transfers property of the case's value ($500,000), and
// neither it nor the acknowledgment names the cash the answers described.
TEST_F(GiftDocuments, AChangedPropertyLeavesNoAnswerAboutTheOldOne) {
  compute_options("g", 2, true);
  const std::string agreement = template_text("annagree.nar");
  const std::string acknowledgment = template_text("acksum.nar");
  EXPECT_NE(agreement.find("The donor transfers to the organization property whose fair market value on the date of "
                           "this agreement is $500,000."),
            std::string::npos)
      << agreement;
  for (const std::string& text : {agreement, acknowledgment}) {
    EXPECT_EQ(text.find("Cash"), std::string::npos) << text;
    EXPECT_EQ(text.find("in cash"), std::string::npos) << text;
    EXPECT_EQ(text.find("$100,000"), std::string::npos) << text;
  }
}

// The gain a gift avoids is the gain on the part given: a bargain sale's
// basis is split between the parts sold and given (Reg. 1.1011-2(b)), the
// debt taken over being part of the amount realized (Reg. 1.1011-2(a)(3)).
// Value $500,000, basis $200,000, price $300,000: the part sold carries
// basis 200,000 x 300/500 = $120,000 and gain 300,000 - 120,000 = $180,000;
// the part given the other $120,000. With $50,000 of debt the amount
// realized is $350,000: basis 140,000, gain $210,000, the part given $90,000.
// A bequest gets no gain sentence (the basis steps up at death, section
// 1014); a pooled income fund is valued at the fund's yield (Reg.
// 1.642(c)-6), a bargain sale at no discount rate; a unitrust pays a fixed
// percentage revalued each year (Reg. 1.664-3(a)(1)(i)).
TEST_F(GiftDocuments, TheDescriptionsNameTheGainOfThePartGivenAndTheRateThatValuesIt) {
  // clang-format off
  struct Row {
    const char* letters;
    double debt;
    std::vector<std::string> says, never;
  } rows[] = {
      {"b", 0, {"the part sold carries $180,000, which is taxed, and the part given carries $120,000"}, {"IRS discount rate"}},
      {"b", 50000, {"takes over a debt of $50,000", "the part sold carries $210,000", "the part given carries $90,000"}, {}},
      {"q", 0, {"A bequest of $500,000"}, {"capital gain", "avoids tax"}},
      {"p", 0, {"computed with the fund's highest yield of the last three years, 5%", "in the first year"},
       {"IRS discount rate"}},
      {"u", 0, {"pays about $25,000 in the first year", "of its value as revalued that year",
                "what remains passes to Charity"}, {"$25,000 a year"}},
  };
  // clang-format on
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.letters) + (r.debt > 0 ? " with debt" : ""));
    compute_options(r.letters, 1, false, [&] {
      optlist->mort_debt[0] = r.debt;
      new60list->amount_word[0] = 1;
    });
    const std::string text = template_text("longdesc.nar") + template_text("giftlet.nar");
    for (const std::string& s : r.says) EXPECT_NE(text.find(s), std::string::npos) << s << " in " << text;
    for (const std::string& s : r.never) EXPECT_EQ(text.find(s), std::string::npos) << s << " in " << text;
    end_template_case();
  }
}

// A deferred gift annuity read from a file has not passed the annuity start
// screen: its words come from the case itself, the first payment date and
// the ages then (no "begin on ." and no "age 0"). A flexible annuity's
// agreement lets the annuitant choose the start and lists each start with
// its rate.
TEST_F(GiftDocuments, DeferredAndFlexibleAnnuitiesAreWordedFromTheCase) {
  compute_options("d", 1, false);
  std::memset(option_work->first_payment_ages[0], 0, sizeof option_work->first_payment_ages[0]);
  std::memset(option_work->deferral_end_text[0], 0, sizeof option_work->deferral_end_text[0]);
  for (const char* file : {"annagree.nar", "anndiscl.nar", "giftlet.nar", "longdesc.nar", "giftdesc.nar"}) {
    const std::string text = template_text(file);
    if (std::string(file) != "annagree.nar")
      EXPECT_NE(text.find("for the life of an annuitant, age 65, with payments starting at age 70"), std::string::npos)
          << file << ": " << text;
    EXPECT_EQ(text.find("age 0"), std::string::npos) << file << ": " << text;
    EXPECT_EQ(text.find(" on ."), std::string::npos) << file << ": " << text;
  }
  EXPECT_NE(template_text("annagree.nar").find("The first payment is made on February 14, 2029."), std::string::npos);
  end_template_case();

  // Starts from 6/30/2031 to 6/30/2033, age 65 at the first.
  compute_options("f", 1, false, [] {
    std::snprintf(optlist->defer_date[0], sizeof optlist->defer_date[0], "6/30/2031");
    optlist->ages_deferred[0][0] = optlist->ages_cga[0][0] = 65;
    optlist->interest[0] = optlist->orig_interest[0] = 7.1;
    flexlist->first_start[0] = flexlist->target_start[0] = flexlist->age_base[0] = 2031;
    flexlist->last_start[0] = 2033;
    flexlist->start_month[0] = 6;
    flexlist->start_day[0] = 30;
    const double rates[] = {7.1, 7.7, 8.3};
    for (int k = 0; k < 3; ++k) flexlist->start_rate[0][k] = rates[k];
  });
  const std::string text = template_text("annagree.nar");
  EXPECT_NE(text.find("The annuitant may choose the date the payments begin"), std::string::npos) << text;
  for (const char* start : {"Payments beginning 6/30/2031: ", "Payments beginning 6/30/2033: "})
    EXPECT_NE(text.find(start), std::string::npos) << start << " in " << text;
  EXPECT_EQ(text.find(" on ."), std::string::npos) << text;
}

// A grantor lead trust's donor is taxed on the trust's income each year and
// the deduction is recaptured if grantor status ends (section
// 170(f)(2)(B)); a remainder to the heirs is a taxable gift reported on
// Form 709 (section 2522(c)(2)(B) leaves it out of the deduction), of a
// grantor trust too when the property does not return to the donor.
// Neither returns the property "to the donor's family".
TEST_F(GiftDocuments, LeadTrustLettersSayHowTheDonorIsTaxed) {
  for (const int grantor : {1, 0}) {
    SCOPED_TRACE(grantor ? "grantor" : "non-grantor");
    compute_options("l", 1, false, [&] { optlist->grantor_flag[0] = static_cast<std::int16_t>(grantor); });
    const std::string text = template_text("giftlet.nar") + template_text("giftdesc.nar");
    EXPECT_EQ(text.find("section 170(f)(2)(B)") != std::string::npos, grantor == 1) << text;
    const std::string remainder = whole_dollars(new60list->principal[0] * optlist->charity_frac[0]);
    EXPECT_EQ(text.find("The value of what passes to your beneficiaries, " + remainder + ", is a taxable gift") !=
                  std::string::npos,
              grantor == 0)
        << text;
    EXPECT_NE(text.find("Form 709"), std::string::npos) << text;
    EXPECT_EQ(text.find("family"), std::string::npos) << text;
    end_template_case();
  }
}

// A gift annuity is paid over one or two lives (section 514(c)(5)(B)): a
// commuted annuity paid for a fixed term of years is not a qualified one and
// gets no agreement, though its deduction stands; one paid for the shorter of
// the term and the lives ends with the last payment or at death.
TEST_F(GiftDocuments, ACommutedAnnuityForAFixedTermIsNotAGiftAnnuity) {
  for (const std::int16_t type : {0, 1}) {
    SCOPED_TRACE(type == 0 ? "fixed term" : "shorter of term and lives");
    compute_options("c", 1, false, [&] {
      new62list->commuted_term_type[0] = type;
      optlist->term_pay[0] = 4;
    });
    const std::string agreement = template_text("annagree.nar");
    const std::string description = template_text("longdesc.nar");
    EXPECT_EQ(agreement.find("AGREEMENT") != std::string::npos, type == 1) << agreement;
    EXPECT_EQ(description.find("section 514(c)(5)(B)") != std::string::npos, type == 0) << description;
    // Not qualified is not without a deduction (section 170, Reg. 1.1011-2).
    EXPECT_EQ(description.find("is not a qualified charitable gift annuity") != std::string::npos, type == 0)
        << description;
    EXPECT_NE(description.find("charitable deduction is " +
                               whole_dollars(new60list->principal[0] * optlist->charity_frac[0])),
              std::string::npos)
        << description;
    EXPECT_EQ(description.find("does not qualify for charitable tax benefits"), std::string::npos) << description;
    if (type == 1) {
      EXPECT_NE(agreement.find("or with the last payment before the death of the last annuitant"), std::string::npos)
          << agreement;
      EXPECT_NE(description.find("for 4 years, or until the death of the last annuitant if that comes first"),
                std::string::npos)
          << description;
    }
    end_template_case();
  }
}

// The disclosure names the rate schedule the annuity rate comes from and
// both donors; the agreement and the letters name the organization by its
// full legal name with its address (not the short name the charts use).
TEST_F(GiftDocuments, TheDisclosureAndAgreementNameTheScheduleTheDonorsAndTheOrganization) {
  compute_options("g", 2, true);
  std::snprintf(new70list->rate_text[0], sizeof new70list->rate_text[0], "ACGA 2024");
  new70list->rate_reduced[0] = 1;
  std::strcpy(org_info[0].legal_name, "Friends of the Springfield Library, Inc.");
  org_info[0].address = {"1 Main Street", "Springfield, IL 62701"};
  std::strcpy(org_info[0].reference_name, "FSL");
  org_info_60[0].reference_name_in_agreements = 1;
  std::strcpy(org_info[0].state, "IL");
  const std::string disclosure = template_text("anndiscl.nar");
  EXPECT_NE(disclosure.find("The annuity rate is taken from the ACGA 2024 schedule"), std::string::npos) << disclosure;
  EXPECT_NE(disclosure.find("offers to Ann Donor and Bob Donor."), std::string::npos) << disclosure;
  const std::string agreement = template_text("annagree.nar");
  EXPECT_NE(agreement.find("and Friends of the Springfield Library, Inc., 1 Main Street, Springfield, IL 62701 (the "
                           "organization)"),
            std::string::npos)
      << agreement;
  const std::string acknowledgment = template_text("acksum.nar");
  EXPECT_NE(acknowledgment.find("On behalf of Friends of the Springfield Library, Inc., thank you"), std::string::npos)
      << acknowledgment;
  EXPECT_NE(acknowledgment.find("1 Main Street Springfield, IL 62701"), std::string::npos) << acknowledgment;
}

}  // namespace

namespace {

// A donor of California signs a gift annuity agreement beside the notice
// California's Insurance Code requires of a gift annuity (sections 11520 to
// 11524); a donor of another state gets none.
TEST_F(GiftDocuments, TheAgreementCarriesTheNoticeTheDonorsStateRequires) {
  for (const char* state : {"CA", "NY"}) {
    SCOPED_TRACE(state);
    compute_options("g");
    std::strcpy(narrlist->text_state[1], state);
    org_info[0].donor_signature_line = 1;
    const std::string text = template_text("annagree.nar");
    const std::size_t notice = text.find("California Life and Health Insurance Guarantee Association.");
    EXPECT_EQ(notice != std::string::npos, std::string(state) == "CA") << text;
    if (notice != std::string::npos) EXPECT_LT(notice, text.find("Donor: ____")) << text;
    end_template_case();
  }
}

}  // namespace

namespace {

// A bargain sale's donor receives the price and the debt the buyer takes
// over: both are the amount realized (Reg. 1.1011-2(a)(3)) and the whole of
// the consideration the acknowledgment estimates in good faith (section
// 170(f)(8)(B)). Property $400,000, basis $150,000, price $150,000, debt
// $100,000: realized $250,000; the part sold carries basis
// 150,000 x 250,000 / 400,000 = $93,750 and gain 250,000 - 93,750 =
// $156,250 (Reg. 1.1011-2(b)); the deduction is 400,000 - 250,000 =
// $150,000. Without debt the estimate is the price alone.
TEST_F(GiftDocuments, ABargainSalesAcknowledgmentEstimatesThePriceAndTheDebtTakenOver) {
  // clang-format off
  struct Row {
    double debt, price;
    std::vector<std::string> acknowledgment, letter;
  } rows[] = {
      {100000, 150000,
       {"paid you $150,000 and took over a debt of $100,000 on the property. Our good-faith estimate of the value of "
        "what you received is $250,000.",
        "price received $250,000, including the debt of $100,000 taken over,",
        "federal income tax charitable deduction $150,000"},
       {"of the $250,000 you receive, $93,750 is your basis in that part and $156,250 is long term capital gain.",
        "deduction is $150,000"}},
      {0, 250000,
       {"paid you $250,000. Our good-faith estimate of the value of what you received is $250,000.",
        "price received $250,000, cost basis"},
       {"of the $250,000 you receive, $93,750 is your basis in that part and $156,250 is long term capital gain."}},
  };
  // clang-format on
  for (const Row& r : rows) {
    SCOPED_TRACE(r.debt);
    compute_options("b", 1, false, [&] {
      totlist->principal = new60list->principal[0] = 400000.0;
      new60list->cost_basis[0] = 150000.0;
      optlist->sales_price[0] = r.price;
      optlist->mort_debt[0] = r.debt;
    });
    const std::string acknowledgment = template_text("acksum.nar");
    for (const std::string& s : r.acknowledgment)
      EXPECT_NE(acknowledgment.find(s), std::string::npos) << s << " in " << acknowledgment;
    EXPECT_EQ(acknowledgment.find("which is the value of what you received"), std::string::npos) << acknowledgment;
    const std::string letter = template_text("giftlet.nar");
    for (const std::string& s : r.letter) EXPECT_NE(letter.find(s), std::string::npos) << s << " in " << letter;
    end_template_case();
  }
}

// A lead trust's income: a grantor trust's is the donor's (section 671), a
// non-grantor trust pays its own tax with a deduction for the payments to
// charity (section 642(c)) and its donor has no income tax deduction. The
// remainder to others is a taxable gift either way (Form 709). Transfers to
// lead and remainder trusts need no acknowledgment of goods or services
// (Reg. 1.170A-13(f)(13)), a pooled income fund's does: two trusts shown as
// alternatives are acknowledged in one paragraph, not one each.
TEST_F(GiftDocuments, LeadTrustsNameWhoIsTaxedAndAreAcknowledgedOnce) {
  for (const int grantor : {1, 0}) {
    SCOPED_TRACE(grantor ? "grantor" : "non-grantor");
    compute_options("l", 1, false, [&] { optlist->grantor_flag[0] = static_cast<std::int16_t>(grantor); });
    const std::string letter = template_text("giftlet.nar");
    EXPECT_EQ(letter.find("The trust, not you, is taxed on its income") != std::string::npos, grantor == 0) << letter;
    EXPECT_EQ(letter.find("(section 642(c)); you get no income tax deduction") != std::string::npos, grantor == 0)
        << letter;
    EXPECT_NE(letter.find("is a taxable gift that you report on a federal gift tax return (Form 709)"),
              std::string::npos)
        << letter;
    end_template_case();
  }
  compute_options("lt", 1, false, [] { optlist->grantor_flag[0] = optlist->grantor_flag[1] = 1; });
  const std::string acknowledgment = template_text("acksum.nar");
  EXPECT_EQ(occurrences(acknowledgment, "charitable lead trust"), 1) << acknowledgment;
  EXPECT_EQ(occurrences(acknowledgment, "No goods or services were provided in exchange for your gift."), 1)
      << acknowledgment;
}

// A gift annuity is a security exempt from registration (Securities Act of
// 1933 section 3(a)(4), as amended by the Philanthropy Protection Act of
// 1995), not "not a security"; a reserve is kept where a state's law
// requires one, since not every state has such a law. The rate schedule is
// named when the annuity's rate is the schedule's, not when the rate was
// typed or reduced to pass the 10% test (section 514(c)(5)).
TEST_F(GiftDocuments, TheDisclosureSaysWhatTheAnnuityIsUnderTheLaw) {
  for (const std::int16_t reduced : {1, 0, 2}) {
    SCOPED_TRACE(reduced);
    compute_options("g");
    std::snprintf(new70list->rate_text[0], sizeof new70list->rate_text[0], "ACGA 2024");
    new70list->rate_reduced[0] = reduced;
    std::strcpy(org_info[0].state, "IL");
    const std::string disclosure = template_text("anndiscl.nar");
    EXPECT_NE(disclosure.find("A charitable gift annuity is a security, but one exempt from registration"),
              std::string::npos)
        << disclosure;
    EXPECT_NE(disclosure.find("Philanthropy Protection Act of 1995"), std::string::npos) << disclosure;
    EXPECT_EQ(disclosure.find("not a security"), std::string::npos) << disclosure;
    EXPECT_NE(disclosure.find("Where the law of a state requires the organization to keep a reserve"),
              std::string::npos)
        << disclosure;
    EXPECT_EQ(disclosure.find("Illinois"), std::string::npos) << disclosure;
    EXPECT_EQ(disclosure.find("taken from the ACGA 2024 schedule") != std::string::npos, reduced == 1) << disclosure;
    end_template_case();
  }
}

// Two donors are named wherever a donor is: the election statement that
// both sign (Reg. 1.7520-2(a)(2): the election is the donor's), the
// letters' greeting when no salutation was typed, and the envelope. The letters sign with the
// signing officer set up for the organization. A deferred annuity's name
// says its ages as ages.
TEST_F(GiftDocuments, TwoDonorsAreNamedAndTheOfficerSigns) {
  compute_options("d", 2, true);
  new45list->answers[101] = 1;
  std::strcpy(narrlist->text_string[0], "");
  std::snprintf(totlist->monthdate, sizeof totlist->monthdate, "12/2023");
  std::strcpy(org_info[0].officer_name, "Pat Jones");
  std::strcpy(org_info[0].officer_title, "Treasurer");
  const std::string election = template_text("irselect.nar");
  EXPECT_NE(election.find("The donors, Ann Donor and Bob Donor, made a charitable gift"), std::string::npos)
      << election;
  EXPECT_NE(election.find("the donors elect to value"), std::string::npos) << election;
  EXPECT_NE(election.find("Second donor's signature:"), std::string::npos) << election;
  const std::string acknowledgment = template_text("acksum.nar");
  EXPECT_NE(acknowledgment.find("Dear Ann Donor and Bob Donor,"), std::string::npos) << acknowledgment;
  EXPECT_NE(acknowledgment.find("Sincerely, Pat Jones, Treasurer"), std::string::npos) << acknowledgment;
  EXPECT_NE(template_text("envelope.nar").find("Ann Donor and Bob Donor"), std::string::npos);
  const std::string letter = template_text("giftlet.nar");
  EXPECT_NE(letter.find("Dear Ann Donor and Bob Donor,"), std::string::npos) << letter;
  EXPECT_NE(letter.find("Sincerely, Pat Jones, Treasurer Charity"), std::string::npos) << letter;
  EXPECT_NE(letter.find("Gift Annuity Deferred to Ages 70 and 67"), std::string::npos) << letter;
  EXPECT_EQ(letter.find("70 67"), std::string::npos) << letter;
  end_template_case();
}

// What the case knows is written, what it does not is left to fill in: an
// immediate annuity paid at the end of its periods is first paid one period
// after the gift, as its expected return is figured (Reg. 1.72-5(a)(2)); the
// law that governs the agreement is the state asked for when the
// organization has none; the property given is described by the donor, not
// by its tax category, and a retained life estate's gift is the remainder
// interest in the home (section 170(f)(3)(B)(i)).
TEST_F(GiftDocuments, WhatTheCaseKnowsIsWrittenAndTheRestLeftToFillIn) {
  compute_options("g");
  std::strcpy(narrlist->text_state[2], "OR");
  const std::string agreement = template_text("annagree.nar");
  EXPECT_NE(agreement.find("The first payment is made on May 14, 2024."), std::string::npos) << agreement;
  EXPECT_NE(agreement.find("governed by the laws of Oregon."), std::string::npos) << agreement;
  const std::string acknowledgment = template_text("acksum.nar");
  EXPECT_EQ(acknowledgment.find("appreciated property"), std::string::npos) << acknowledgment;
  EXPECT_NE(acknowledgment.find("You gave this property: ____"), std::string::npos) << acknowledgment;
  end_template_case();

  compute_options("r");
  const std::string residence = template_text("acksum.nar");
  EXPECT_NE(residence.find("You gave a remainder interest in a residence. You keep the use of the property for the "
                           "life of"),
            std::string::npos)
      << residence;
}

// A narrative selected for the presentation that has nothing to print for
// the case (an election statement where the gift month's own rate is used,
// section 7520(a)) is left out with a word to the user, not silently.
TEST_F(GiftDocuments, ASelectedNarrativeThatPrintsNothingIsReported) {
  compute_options("g");
  std::snprintf(totlist->monthdate, sizeof totlist->monthdate, "2/2024");
  int election = -1;
  for (std::size_t k = 0; k < narr_entry.size(); ++k)
    if (std::string(narr_entry[k].file_name) == "irselect.nar") election = static_cast<int>(k);
  ASSERT_GE(election, 0);
  totlist->num_text = 2;
  totlist->text_format[0] = static_cast<std::int16_t>(election == 0 ? 1 : 0);
  totlist->text_format[1] = static_cast<std::int16_t>(election);
  narrative = narrative_state{};
  count_narrative_pages(PAGE_ID_NARRATIVES);
  const std::vector<std::string> messages = shown_messages(fake);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(std::string("\"") + narr_entry[election].name + "\" has nothing to print"),
            std::string::npos)
      << messages[0];
}

// "$34,435.80" for 34435.8.
std::string dollars_and_cents(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", std::fabs(x));
  std::string digits = text;
  for (int at = static_cast<int>(digits.find('.')) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return std::string(x < 0 ? "-" : "") + "$" + digits;
}

// A gift annuity of $100,000 of stock with a basis of $40,000 (or of cash)
// for annuitants of 78 and 76. The gain on the annuity's part is spread over
// the payments only for a donor who is an annuitant (Reg.
// 1.1011-2(a)(4)(ii)): a donor who is none reports all of it in the year of
// the gift, and no payment carries capital gain. The payments to an
// annuitant who is not a donor are the donor's gift, complete only as each is
// paid while the donor may revoke them (Reg. 25.2511-2(c)), a present
// interest under the annual exclusion with a gift tax return above it
// (sections 2503(b), 6019). Who is the donor comes from the gain reporting
// choice with appreciated property, from the agreement's answers with cash.
TEST_F(GiftDocuments, AnAnnuitantWhoIsNotTheDonorIsGivenThePaymentsAndTheGainIsReportedAtOnce) {
  struct Row {
    const char* what;
    int lives;
    std::int16_t relation;  // the engine's gain reporting choice
    bool cash;
    std::int16_t list3;  // the agreement's "The annuitant is:" (one donor, one life)
    bool gain_now, another;
  } rows[] = {
      {"an annuitant of 78, not the donor", 1, 1, false, 0, true, true},
      {"the donor of 78 and another of 76", 2, 2, false, 0, false, true},
      {"the donor of 78 alone", 1, 5, false, 0, false, false},
      {"joint donors", 2, 4, false, 0, false, false},
      {"cash for another person", 1, 5, true, 1, false, true},
      {"cash for the donor", 1, 5, true, 0, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    compute_options("g", r.lives, false, [&] {
      agelist->ages[0] = 78;
      agelist->ages[1] = 76;
      new60list->principal[0] = totlist->principal = 100000;
      new60list->cost_basis[0] = r.cash ? 100000 : 40000;
      new60list->amount_word[0] = r.cash ? 0 : 1;
      new62list->property_type[0] = r.cash ? 0 : 1;
      optlist->prop_type[0] = r.relation;
      new45list->answers[103] = r.list3;
    });
    const std::string letter = template_text("giftlet.nar"), description = template_text("longdesc.nar"),
                      summary = template_text("acksum.nar");
    const std::string gain = dollars_and_cents(optlist->gain_total[0]);
    for (const std::string& text : {letter, description, summary}) {
      EXPECT_EQ(text.find(gain + " of long term capital gain") != std::string::npos ||
                    text.find("carries " + gain + ", which the donor reports in the year of the gift") !=
                        std::string::npos,
                r.gain_now)
          << text;
      // A donor who is no annuitant: no part of a payment is capital gain.
      if (r.gain_now) {
        EXPECT_EQ(text.find("as capital gain"), std::string::npos) << text;
        EXPECT_EQ(text.find("$0.00"), std::string::npos) << text;
      }
    }
    EXPECT_EQ(letter.find("Reg. 1.1011-2(a)(4)(ii)") != std::string::npos, r.gain_now) << letter;
    for (const std::string& text : {letter, description}) {
      EXPECT_EQ(text.find("Reg. 25.2511-2(c)") != std::string::npos, r.another) << text;
      EXPECT_EQ(text.find("annual gift tax exclusion") != std::string::npos, r.another) << text;
      EXPECT_EQ(text.find("(Form 709)") != std::string::npos, r.another) << text;
    }
    end_template_case();
  }
}

// Two lives of 78 and 76, the donor the first, $100,000 of stock (basis
// $40,000), paid quarterly, the first payment three months after the gift:
// the annuity's gain is reported over the donor's own expected return (Reg.
// 1.1011-2(a)(4)(ii)), Table V at 78 10.6 less .1 for that schedule = 10.5
// years (Reg. 1.72-9, 1.72-5(a)(2)), while the investment in the contract
// comes back over the two lives' Table VI (78, 76) 15.0 - .1 = 14.9 years.
// The documents say so period by period, as the figures pages do: the gain's
// part of each payment is tax-free from 10.5 years on, and all of each
// payment is ordinary income after 14.9.
TEST_F(GiftDocuments, TheTaxSplitFollowsTheYearsOfTheGainAndOfTheInvestment) {
  compute_options("g", 2, false, [] {
    agelist->ages[0] = 78;
    agelist->ages[1] = 76;
    new60list->principal[0] = totlist->principal = 100000;
    new60list->cost_basis[0] = 40000;
    new60list->amount_word[0] = 1;
    optlist->prop_type[0] = 2;
    optlist->exp_index[0] = 3;  // the first payment three months after the gift
  });
  ASSERT_DOUBLE_EQ(optlist->gain_years[0], 10.5);
  ASSERT_DOUBLE_EQ(optlist->exp_return[0], 14.9);
  const char* label = nullptr;
  double annual = 0, per_period = 0, first = 0;
  calc_annuity_payments(optlist, 0, 100000, 0, &label, &annual, &per_period, &first);
  const double ordinary = std::round((1 - exclusion_ratio(optlist, 0)) * annual * 100) / 100;
  const double gain = std::round(optlist->gain_per_year[0] * 100) / 100;
  const std::string split =
      "Of each year's payments, " + dollars_and_cents(ordinary) + " is taxed as ordinary income, " +
      dollars_and_cents(gain) + " as capital gain and " + dollars_and_cents(annual - ordinary - gain) +
      " is tax-free for the first 10.5 years of payments; then " + dollars_and_cents(annual - ordinary) +
      " is tax-free until 14.9 years of payments have passed, and after that all of each "
      "payment is ordinary income.";
  for (const char* file : {"longdesc.nar", "acksum.nar"}) {
    const std::string text = template_text(file);
    EXPECT_NE(text.find(split), std::string::npos) << file << ": " << split << " in " << text;
    EXPECT_EQ(text.find("for the first 14.9 years"), std::string::npos) << file << ": " << text;
    // The formatter joins its lines as they are: each line of words ends in
    // a blank, or two words run together ("tax-freefor").
    for (const std::string& line : recorded_lines())
      if (!line.empty() && line[0] != '.') EXPECT_EQ(line.back(), ' ') << file << ": '" << line << "'";
  }
}

// A flexible gift annuity (payments may start in any year of a range, each
// start with its own rate) of $25,000 cash for a donor of 55. Every sentence
// names one start: its annuity, the age then, its date and its tax split
// (section 72, Reg. 1.72-9, over that start's expected return), and says
// which start the deduction assumes: the one chosen to base it on, else the
// one that gives the smallest deduction (the option's charitable factor).
// The agreement states the annuity to the cent.
TEST_F(GiftDocuments, AFlexibleAnnuitysSentencesNameOneStart) {
  struct Row {
    const char* what;
    int first, last, shown;  // start years; the start the ages are given at
    int base;                // the start the deduction is based on, 0: none
    const char* payment;     // of the start described
    int age;
    const char* described;
  } rows[] = {
      {"starts 2034 to 2039, deduction on 2036", 2034, 2039, 2039, 2036, "$1,725", 67, "February 14, 2036"},
      {"starts 2025 to 2039, no start chosen", 2025, 2039, 2039, 0, "$2,175", 70, "February 14, 2039"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    compute_options("f", 1, false, [&] {
      agelist->ages[0] = 55;
      new60list->principal[0] = totlist->principal = 25000;
      new60list->cost_basis[0] = 25000;
      new62list->property_type[0] = 0;
      std::snprintf(optlist->defer_date[0], sizeof optlist->defer_date[0], "2/14/%d", r.shown);
      optlist->ages_deferred[0][0] = optlist->ages_cga[0][0] = 70;
      optlist->recalc[0] = 0;
      flexlist->first_start[0] = static_cast<std::int16_t>(r.first);
      flexlist->last_start[0] = static_cast<std::int16_t>(r.last);
      flexlist->age_base[0] = static_cast<std::int16_t>(r.shown);
      flexlist->target_start[0] = static_cast<std::int16_t>(r.base != 0 ? r.base : r.shown);
      flexlist->use_target[0] = r.base != 0 ? 1 : 0;
      flexlist->start_month[0] = 2;
      flexlist->start_day[0] = 14;
      // 8.7% at 70, 0.6 less for each year earlier.
      for (int k = 0; k <= r.last - r.first; ++k)
        flexlist->start_rate[0][k] = 8.7 - 0.6 * (r.last - r.first - k) / (r.last - r.first > 5 ? 2.5 : 1);
      optlist->interest[0] = optlist->orig_interest[0] = 8.7;
    });
    const int described = flexlist->target_start[0] - flexlist->first_start[0];
    flex_start_taxation tax;
    annuity_tax_for_start_year(&tax, 0, described);
    // The start whose factor is the deduction's.
    int deduction_start = -1;
    for (int k = 0; k <= r.last - r.first; ++k)
      if (std::fabs(flex_work[FLEX_START_YEARS * 0 + k] - optlist->charity_frac[0]) < 1e-9 && deduction_start < 0)
        deduction_start = k;
    ASSERT_GE(deduction_start, 0);
    if (r.base != 0) EXPECT_EQ(deduction_start, described);
    char deduction_date[32];
    std::snprintf(deduction_date, sizeof deduction_date, "February 14, %d", r.first + deduction_start);
    const std::string starting = "with payments starting at age " + std::to_string(r.age);
    for (const char* file : {"giftlet.nar", "longdesc.nar", "giftdesc.nar", "anndiscl.nar", "acksum.nar"}) {
      SCOPED_TRACE(file);
      const std::string text = template_text(file);
      EXPECT_NE(text.find(r.payment), std::string::npos) << text;
      EXPECT_NE(text.find(starting), std::string::npos) << text;
      EXPECT_NE(text.find(std::string("beginning on ") + r.described), std::string::npos) << text;
      EXPECT_NE(text.find(std::string("deduction assumes payments beginning on ") + deduction_date), std::string::npos)
          << text;
      for (const char* other_age : {"age 67", "age 70"})
        if (std::string(other_age) != "age " + std::to_string(r.age))
          EXPECT_EQ(text.find(std::string("starting at ") + other_age), std::string::npos) << text;
    }
    // The tax split of the start described, as its row of the schedule.
    for (const char* file : {"longdesc.nar", "acksum.nar"}) {
      const std::string text = template_text(file);
      EXPECT_NE(text.find("Of each year's payments, " + dollars_and_cents(tax.ordinary) +
                          " is taxed as ordinary "
                          "income and " +
                          dollars_and_cents(tax.tax_free) + " is tax-free"),
                std::string::npos)
          << file << ": " << text;
    }
    const std::string agreement = template_text("annagree.nar");
    EXPECT_NE(agreement.find(std::string("pay an annuity of ") + r.payment + ".00 a year"), std::string::npos)
        << agreement;
    end_template_case();
  }
}

}  // namespace
