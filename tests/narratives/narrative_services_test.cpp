// The services narrative generation offers below it.
#include "narratives/narrative_services.h"

#include <gtest/gtest.h>

#include <cstring>

#include "calc/reserve_value.h"
#include "case/case_records.h"

TEST(NarrativeServices, AnyGenderBlankLooksOnlyAtTheLivesOfTheCase) {
  alloc_case_lists();
  std::memset(static_cast<void*>(new53list), 0, sizeof *new53list);
  agelist->num_lives = 2;
  new53list->gender[0] = 1;
  new53list->gender[1] = 2;
  new53list->gender[2] = 0;  // not a life of the case
  EXPECT_EQ(any_gender_blank(), 0);
  new53list->gender[1] = 0;
  EXPECT_EQ(any_gender_blank(), 1);
  agelist->num_lives = 1;
  EXPECT_EQ(any_gender_blank(), 0);
  agelist->num_lives = 0;
  EXPECT_EQ(any_gender_blank(), 0);

  install_narrative_hooks();
  agelist->num_lives = 2;
  ASSERT_TRUE(reserve_hooks().any_gender_blank);
  EXPECT_TRUE(reserve_hooks().any_gender_blank());
  reserve_hooks() = ReserveHooks{};
}
