#pragma once
// The fixture of the lead-trust tests: one plan of $1,000,000 from 2024
// under principal method 1, a donor's estate of $20,000,000, the donor and
// the beneficiaries at 37% and 20%, the built-in tax tables; the plan's
// payout and term are left to each test.
#include <gtest/gtest.h>

#include <cstring>

#include "calc/compute.h"
#include "calc/lead_trust.h"
#include "calc/result_records.h"
#include "calc/tax_tables.h"
#include "case/case_records.h"
#include "engine_inputs.h"
#include "support/fake_backend.h"

class LeadCase : public ::testing::Test {
 protected:
  FakeBackend fake;
  lead_results_record results{};
  lead_totals_record totals{};
  yearly_table rows{};

  void SetUp() override {
    reset_engine_inputs();
    reset_tax_tables();
    std::memset(leadin, 0, sizeof *leadin);
    std::memset(new60list, 0, sizeof *new60list);
    std::memset(new64list, 0, sizeof *new64list);
    std::memset(new66list, 0, sizeof *new66list);
    compute_hooks() = {};
    totlist->prog_num = 3;  // factors to 6 decimals
    totlist->donor_bracket = totlist->ben_bracket = 0.37;
    totlist->dcap_bracket = totlist->bcap_bracket = 0.20;
    leadin->yr = 2024;
    leadin->principal = 1000000;
    leadin->donor_estate = 20000000;
    leadin->num_options = 1;
    leadin->principal_method = 1;
  }
  void TearDown() override {
    free_projection_arrays(rows);
    compute_hooks() = {};
  }
  // Every plan as the driver runs them, at a 5.0% IRS rate.
  void compute() {
    free_projection_arrays(rows);
    compute_lead_trusts(leadin, rows, &totals, &results, 0.05);
  }
};
