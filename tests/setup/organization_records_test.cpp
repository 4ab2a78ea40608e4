// Adding and removing organizations in the configuration: a new one is a copy
// of organization 1 with a blank heading; a removal keeps the case on the
// organization it had chosen; the records survive the configuration writer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config.h"
#include "setup/organization_records.h"
#include "support/fake_backend.h"

namespace {

// n organizations named "Org 1" .. "Org n" by their first heading line.
configuration_t named_organizations(std::size_t n) {
  configuration_t c = builtin_configuration();
  c.resize_organizations(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::string name = "Org " + std::to_string(i + 1);
    c.charity_rec[i].heading = {name, "second line"};
    std::snprintf(c.charity_rec[i].short_name, sizeof c.charity_rec[i].short_name, "%s", name.c_str());
    std::snprintf(c.org_info[i].legal_name, sizeof c.org_info[i].legal_name, "%s Inc.", name.c_str());
    c.org_info_72[i].min_crt = 1000.0 * static_cast<double>(i + 1);
    c.charity_rec[i].letter = static_cast<char>('a' + i);
  }
  c.config_header.num_orgs = static_cast<std::int16_t>(n);
  return c;
}

TEST(OrganizationRecords, AnAddedOrganizationCopiesTheFirstWithOneBlankHeadingLine) {
  configuration_t c = named_organizations(2);
  c.org_info[0].address = {"1 Main St", "Springfield"};
  std::size_t added = append_organization(c);
  ASSERT_EQ(added, 2u);
  ASSERT_EQ(c.organization_count(), 3u);
  EXPECT_EQ(c.config_header.num_orgs, 3);
  EXPECT_EQ(c.charity_rec[2].heading, text_list{""});
  EXPECT_STREQ(c.charity_rec[2].short_name, "Org 1");
  EXPECT_STREQ(c.org_info[2].legal_name, "Org 1 Inc.");
  EXPECT_EQ(c.org_info[2].address, (text_list{"1 Main St", "Springfield"}));
  EXPECT_EQ(c.org_info_72[2].min_crt, 1000.0);
  // The copy is its own: changing it leaves organization 1 alone.
  c.org_info[2].address[0] = "changed";
  EXPECT_EQ(c.org_info[0].address[0], "1 Main St");
  // The first byte is not carried along.
  EXPECT_EQ(c.charity_rec[2].letter, 0);
  EXPECT_EQ(organization_item(c, 2), "3) ");
}

TEST(OrganizationRecords, RemovingKeepsTheCaseOnTheOrganizationItHadChosen) {
  struct Case {
    std::size_t count, removed;  // 0-based removed index
    std::int16_t case_before, case_after;
    bool changed;
  };
  // clang-format off
  const Case cases[] = {
      {4, 1, 2, 1, true},    // organization 2 removed, the case used 3: it still names "Org 3"
      {4, 3, 1, 1, false},   // a later one removed: nothing moves for the case
      {4, 1, 1, 1, false},   // the case's own removed: it takes the one that moved into its place
      {4, 3, 3, 2, true},    // the case's own was the last: it takes the new last one
      {2, 0, 0, 0, false},
  };
  // clang-format on
  for (const auto& k : cases) {
    configuration_t c = named_organizations(k.count);
    std::string named_before = c.charity_rec[static_cast<std::size_t>(k.case_before)].heading[0];
    std::int16_t head = k.case_before;
    bool changed = false;
    ASSERT_TRUE(delete_organization(c, k.removed, head, changed));
    EXPECT_EQ(head, k.case_after) << "removing " << k.removed << " with the case on " << k.case_before;
    EXPECT_EQ(changed, k.changed);
    EXPECT_EQ(c.organization_count(), k.count - 1);
    EXPECT_EQ(c.org_info_72.size(), k.count - 1);
    EXPECT_EQ(c.config_header.num_orgs, static_cast<std::int16_t>(k.count - 1));
    if (static_cast<std::size_t>(k.case_before) != k.removed) {
      EXPECT_EQ(c.charity_rec[static_cast<std::size_t>(head)].heading[0], named_before);
    }
    // Every record moved together; the first bytes stayed in place.
    for (std::size_t i = 0; i < c.organization_count(); ++i) {
      std::string name = c.charity_rec[i].heading[0];
      EXPECT_EQ(std::string(c.org_info[i].legal_name), name + " Inc.");
      EXPECT_EQ(c.charity_rec[i].letter, static_cast<char>('a' + i));
    }
  }
}

TEST(OrganizationRecords, TheOnlyOrganizationIsNotRemoved) {
  configuration_t c = named_organizations(1);
  std::int16_t head = 0;
  bool changed = true;
  EXPECT_FALSE(delete_organization(c, 0, head, changed));
  EXPECT_EQ(c.organization_count(), 1u);
  EXPECT_FALSE(changed);
}

TEST(OrganizationRecords, ListItemsNameTheFirstHeadingLine) {
  configuration_t c = named_organizations(2);
  c.charity_rec[1].heading.clear();
  EXPECT_EQ(organization_item(c, 0), "1) Org 1");
  EXPECT_EQ(organization_item(c, 1), "2) (Blank Charity Heading)");
}

TEST(OrganizationRecords, AddedAndRemovedOrganizationsSurviveTheConfigurationFile) {
  FakeBackend fake;
  platform::install(&fake);
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("vlm-org-records-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  configuration_t c = named_organizations(3);
  append_organization(c);
  c.charity_rec[3].heading = {"Added Org"};
  std::int16_t head = 2;
  bool changed = false;
  delete_organization(c, 1, head, changed);
  set_configuration(std::move(c));
  ASSERT_NE(write_configuration_file(dir.string() + "/"), 0);
  set_configuration(builtin_configuration());
  read_configuration(dir.string() + "/", "vlm.dat");
  ASSERT_EQ(charity_rec.size(), 3u);
  EXPECT_EQ(charity_rec[0].heading[0], "Org 1");
  EXPECT_EQ(charity_rec[1].heading[0], "Org 3");
  EXPECT_EQ(charity_rec[2].heading, text_list{"Added Org"});
  EXPECT_STREQ(org_info[2].legal_name, "Org 1 Inc.");
  EXPECT_EQ(org_info_72[1].min_crt, 3000.0);
  fs::remove_all(dir);
  platform::install(nullptr);
}

}  // namespace
