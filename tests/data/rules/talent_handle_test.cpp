#include <gtest/gtest.h>

#include "data/rules/talent_handle.h"
#include "tests/data/store/store_fixture.h"

namespace {
using namespace data;
using vesk_test::StoreTest;

class TalentTest : public StoreTest {
 protected:
  TalentTest() {
    // Type 6 needs 5 at its maximum. Type 8's rows are out of level order and type 9
    // has only a level-2 row.
    tables_->TalentInfo = {{.id = 501, .type = 5, .level = 1}, {.id = 502, .type = 5, .level = 2},
                           {.id = 503, .type = 5, .level = 3}, {.id = 601, .type = 6, .level = 1},
                           {.id = 803, .type = 8, .level = 3}, {.id = 801, .type = 8, .level = 1},
                           {.id = 802, .type = 8, .level = 2}, {.id = 902, .type = 9, .level = 2}};
    tables_->Talent = {{.id = 5}, {.id = 6, .unlockConditions = {5}}, {.id = 7, .unlockConditions = {99}}};
    LoadTables();
    MakeStore();
  }
};

// One rule for the maxima, the record's, wherever they are built: the first row of a
// type gives 1, later higher rows raise it.
TEST_F(TalentTest, TheStoreKeepsTheRecordsRuleForTheMaximum) {
  EXPECT_EQ(save().talentInfo.talentList.allTalentLevelDic, Talent().allTalentLevelDic);
  EXPECT_EQ(TalentHandle::GetTalentMaxLevel(5), 3);
  EXPECT_EQ(TalentHandle::GetTalentMaxLevel(8), 2);  // 3 came first and counted as 1
  EXPECT_EQ(TalentHandle::GetTalentMaxLevel(9), 1);
  EXPECT_EQ(TalentHandle::GetTalentMaxLevel(99), 0);
  for (int i = 0; i < 4; ++i) TalentHandle::AddTalent(5);
  EXPECT_EQ(TalentHandle::GetTalentLevel(5), 3);
  TalentHandle::AddTalent(99);  // no maximum: nothing
  EXPECT_EQ(TalentHandle::GetAllTalent().count(99), 0u);
}

TEST_F(TalentTest, APrerequisiteMustBeAtItsMaximum) {
  EXPECT_TRUE(TalentHandle::CheckTalent(5));   // no prerequisites
  EXPECT_TRUE(TalentHandle::CheckTalent(42));  // no row
  EXPECT_FALSE(TalentHandle::CheckTalent(7));  // prerequisite without a maximum
  EXPECT_FALSE(TalentHandle::CheckTalent(6));
  TalentHandle::AddTalent(5);
  TalentHandle::AddTalent(5);
  EXPECT_FALSE(TalentHandle::CheckTalent(6));  // 2 of 3
  TalentHandle::AddTalent(5);
  EXPECT_TRUE(TalentHandle::CheckTalent(6));
}

TEST_F(TalentTest, TheCodexRecordsAndAnnouncesOnce) {
  std::vector<std::pair<int32_t, int32_t>> shown;
  IllustrationHandle::ShowNewIll = [&](int32_t id, int32_t kind) { shown.emplace_back(id, kind); };
  EXPECT_TRUE(IllustrationHandle::AddIllustration(31, 1));
  EXPECT_FALSE(IllustrationHandle::AddIllustration(31, 1));
  EXPECT_TRUE(IllustrationHandle::AddIllustration(31, 0));  // a skill of the same id is its own entry
  EXPECT_EQ(shown, (std::vector<std::pair<int32_t, int32_t>>{{31, 1}, {31, 0}}));
  EXPECT_TRUE(IllustrationHandle::CheckIllustration(31, 5));  // any kind but 0 reads the pickups
  EXPECT_FALSE(IllustrationHandle::CheckIllustration(32, 0));
  IllustrationHandle::ShowNewIll = nullptr;
  EXPECT_TRUE(IllustrationHandle::AddIllustration(40, 0));  // no HUD open: recorded quietly
  EXPECT_EQ(save().illustrationInfo.illustrationList.unlockSkill, (std::vector<int32_t>{31, 40}));
}

}  // namespace
