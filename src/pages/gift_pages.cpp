#include "pages/gift_pages.h"

#include "draw/diagram/pictures.h"
#include "draw/diagram/wording.h"
#include "narratives/narrative_keywords.h"
#include "narratives/narrative_services.h"
#include "output/page_table.h"
#include "pages/deductions/annuity_calculations.h"
#include "pages/deductions/annuity_pages.h"
#include "pages/lead_trust/lead_pages.h"
#include "pages/deductions/annuity_tier_pages.h"
#include "pages/diagrams/benefit_diagrams.h"
#include "pages/diagrams/benefit_flow_pages.h"
#include "pages/lead_trust/lead_picture_diagrams.h"
#include "pages/deductions/calculation_sheets.h"
#include "pages/deductions/comparison_page.h"
#include "pages/deductions/deduction_pages.h"
#include "pages/estate/estate_diagram_pages.h"
#include "pages/estate/estate_pages.h"
#include "pages/deductions/installment_schedule.h"
#include "pages/life_income/investment_page.h"
#include "pages/lead_trust/lead_summary_diagram.h"
#include "pages/common/picture_diagram_page.h"
#include "pages/common/projection_counts.h"
#include "pages/life_income/projection_graphs.h"
#include "pages/life_income/projection_summary.h"
#include "pages/returns/return_pages.h"
#include "pages/life_income/wealth_replacement_page.h"

namespace {

// The tiers page of the option the dispatch picked.
std::int16_t tier_information(int slot, int mode) {
  return write_tax_tier_info(slot, PAGE_ID_GIFT_ADMINISTRATION, mode);
}

}  // namespace

void register_gift_pages() {
  for (std::int16_t id : {PAGE_ID_DOLLAR_DEDUCTIONS, PAGE_ID_PERCENTAGE_DEDUCTIONS, PAGE_ID_NONCHARITABLE_DOLLARS,
                          PAGE_ID_AMT_PREFERENCE})
    register_page_producer(id, deduction_table_page);
  for (std::int16_t id : {PAGE_ID_DOLLAR_DEDUCTIONS_GRAPH, PAGE_ID_PERCENTAGE_DEDUCTIONS_GRAPH})
    register_page_producer(id, deduction_bar_graph_page);
  register_page_producer(PAGE_ID_COMPARISON_OF_BENEFITS, comparison_of_benefits_page);
  for (std::int16_t id : {PAGE_ID_BENEFITS_SUMMARY, PAGE_ID_ACTUARIAL_CALCULATIONS, PAGE_ID_NONCHARITABLE_ACTUARIALS})
    register_page_producer(id, actuarial_page_dispatch);
  for (std::int16_t id : {PAGE_ID_ANNUITY_TAXATION, PAGE_ID_GIFT_ADMINISTRATION})
    register_page_producer(id, taxation_page_dispatch);
  register_page_producer(PAGE_ID_PROJECTION_SUMMARY, projection_summary_page);
  register_estate_pages();
  register_page_producer(PAGE_ID_WEALTH_REPLACEMENT, wealth_replacement_page);
  for (std::int16_t id = PAGE_ID_RETURN_ON_COST; id <= PAGE_ID_RETURN_ON_PAYMENTS_GRAPH; ++id)
    register_page_producer(id, rate_of_return_page);
  register_projection_counts();
  register_projection_pages();
  register_lead_pages();
  register_benefit_diagrams();
  register_benefit_flow_pages();
  register_lead_picture_diagrams();
  register_lead_summary_diagram();
  register_estate_diagram_pages();
  register_investment_pages();
  gift_annuity_sheets.choice_of_benefits = print_choice_of_benefits;
  gift_annuity_sheets.annuity_calculations = print_annuity_calculations;
  gift_annuity_sheets.annuity_taxation = print_annuity_taxation;
  gift_annuity_sheets.tax_tier_info = tier_information;
}

void install_presentation_pages() {
  register_gift_pages();
  install_picture_hooks();
  wording_hooks().lead_plan_name = lead_plan_full_name;
  install_narrative_hooks();
  narrative_tables().installment_schedule = installment_schedule_keyword;
  narrative_tables().tax_tiers = [](int slot, int kind) {
    write_tax_tier_info(slot, PAGE_ID_GIFT_ADMINISTRATION, static_cast<std::int16_t>(kind));
  };
  narrative_tables().flex_start_rows = [](int slot) { write_flex_start_rows(slot); };
}
