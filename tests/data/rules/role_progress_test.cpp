/*
 * Checks player progress against a controlled clock: level lists, idle reward, sweep counts, the
 * seven-day sign-in and the novice guide. The fixture loads four levels and two sets of sign-in
 * rows, and the tests then act through static RoleHandle calls. Results are read back through its
 * getters, the save record, or the events and uploads noted by the test SDK. Many checks build on
 * the state left by the lines before them, so the order of calls and clock moves inside a test
 * matters.
 */
#include <gtest/gtest.h>

#include "data/rules/novice_guide_hook.h"
#include "data/rules/role_handle.h"
#include "data/rules/progress_world.h"

namespace {
using data::RoleHandle;
using data::Table::ItemType;
using data::Table::StoreType;

data::Table::LevelDefine Level(int32_t id, float idleReward, int32_t chapter = 1) {
  data::Table::LevelDefine row;
  row.id = id;
  row.chapter = chapter;
  row.idleReward = idleReward;
  return row;
}

// The row gets a list with a single item, since one sign-in row stands for one day's reward.
data::Table::StoreDefine SignInRow(int32_t id, StoreType type, int32_t itemId, int64_t num) {
  data::Table::StoreDefine row;
  row.id = id;
  row.type = type;
  row.item = {{ItemType::Material, itemId, num}};
  return row;
}

class RoleProgressTest : public vesk_test::ProgressWorld {
 protected:
  // The rates 0, 2 and 3 are chosen so that sums of passed levels can be told apart: 102 alone
  // gives 2, 102 with 103 gives 5. Level 201 is the one row of chapter 2.
  RoleProgressTest() {
    data::Table::Config config;
    config.Level = {Level(101, 0), Level(102, 2), Level(103, 3), Level(201, 0, 2)};
    for (int i = 1; i <= 7; ++i) {
      // Item and amount differ between the two sets, so a test can see which one filled the list:
      // day 3 is 300 of item 1001 from seven1, but 3 of item 1002 from seven2.
      config.Store.push_back(SignInRow(i, StoreType::seven1, 1001, 100 * i));
      config.Store.push_back(SignInRow(10 + i, StoreType::seven2, 1002, i));
    }
    UseTables(config);
    SetLocal(2026, 3, 2, 9);  // a Monday
  }
  // Unlocks before passing, as play would. The second call is the one that banks the idle span and
  // changes the rate.
  void Pass(int32_t id) {
    RoleHandle::AddLockLevel(id);
    RoleHandle::AddPassLevel(id);
  }
};

TEST_F(RoleProgressTest, LevelOneIsAlwaysOpenAndListsOnlyGrow) {
  // Level 1 answers true although neither list holds it; the last two checks show that the lists
  // contain 102 and nothing else.
  EXPECT_TRUE(RoleHandle::CheckLevelLock(1));
  EXPECT_TRUE(RoleHandle::CheckLevelPass(1));
  EXPECT_FALSE(RoleHandle::CheckLevelLock(102));
  EXPECT_TRUE(RoleHandle::AddLockLevel(102));
  EXPECT_FALSE(RoleHandle::AddLockLevel(102));
  EXPECT_TRUE(RoleHandle::AddPassLevel(102));
  EXPECT_FALSE(RoleHandle::AddPassLevel(102));
  EXPECT_EQ(RoleHandle::GetAllPassLevel(), std::vector<int32_t>{102});
  EXPECT_EQ(save().roleInfo.player.lockLevel, std::vector<int32_t>{102});
}

TEST_F(RoleProgressTest, IdleRewardCountsWholeUnitsUpToTheCap) {
  Pass(102);  // rate 2
  // Unfinished units pay nothing: 12 s is two units of 5 s, and 2 units at rate 2 make 4. The odd
  // 2 s still show in GetNowTime.
  Advance(12);
  EXPECT_EQ(RoleHandle::GetNowTime(), 12);
  EXPECT_EQ(RoleHandle::GetAllAward(), 4) << "two whole 5-second units";
  // 21612 s have now passed, but the counted time stops at 21600 s. That is 4320 units at rate 2,
  // so 8640.
  Advance(21600);
  EXPECT_EQ(RoleHandle::GetAllTime(), 21600);
  EXPECT_EQ(RoleHandle::GetAllAward(), 8640);
  Advance(3 * 86400);
  EXPECT_EQ(RoleHandle::GetAllAward(), 8640) << "days later the cap still holds";

  // Claiming returns the total as one material item and empties both the time and the award, so
  // the next span starts from zero.
  const data::Table::Item award = RoleHandle::GetAward();
  EXPECT_EQ(award, (data::Table::Item{ItemType::Material, 1001, 8640}));
  EXPECT_EQ(RoleHandle::GetAllTime(), 0);
  EXPECT_EQ(RoleHandle::GetAllAward(), 0);
}

TEST_F(RoleProgressTest, PassingALevelBanksTheSpanAtTheOldRate) {
  Pass(101);  // no idle reward: nothing runs yet
  Pass(102);  // rate 2 from here
  // 100 s are 20 units, worth 40 at rate 2. Passing 103 must bank them first, or the new rate of 2
  // + 3 would apply to time already spent and give 100.
  Advance(100);
  Pass(103);  // banks 100 s at rate 2; rate 5 from here
  EXPECT_EQ(RoleHandle::GetOldTime(), 100);
  EXPECT_EQ(RoleHandle::GetOldAward(), 40);
  EXPECT_EQ(RoleHandle::GetNowTime(), 0);
  // Two units at rate 5 add 10 to the 40 banked.
  Advance(10);
  EXPECT_EQ(RoleHandle::GetAllAward(), 50);
  // The banked 100 s use up part of the cap, which leaves 21500 s for the running span. These are
  // 4300 units at rate 5, so 21500 on top of the 40.
  Advance(2 * 86400);
  EXPECT_EQ(RoleHandle::GetNowTime(), 21500);
  EXPECT_EQ(RoleHandle::GetAllTime(), 21600) << "the two spans together stop at the cap";
  EXPECT_EQ(RoleHandle::GetAllAward(), 40 + 5 * 4300);
}

TEST_F(RoleProgressTest, AClockSetBackNeverLosesBankedGold) {
  Pass(102);
  Advance(100);
  Pass(103);  // 40 gold and 100 s banked
  Advance(50);
  // The running span began at 100 s and the clock now stands 3550 s before that. The negative span
  // counts as zero, so the total falls back to the bank and no further.
  Advance(-3600);  // the device clock goes back an hour
  EXPECT_EQ(RoleHandle::GetNowTime(), 0);
  EXPECT_EQ(RoleHandle::GetAllTime(), 100);
  EXPECT_EQ(RoleHandle::GetAllAward(), 40);
  // Level 201 adds no rate, but its first pass still banks the running span; a negative span must
  // add nothing here.
  Pass(201);  // banking while the clock is behind keeps the bank
  EXPECT_EQ(RoleHandle::GetOldAward(), 40);
  EXPECT_EQ(RoleHandle::GetOldTime(), 100);
  EXPECT_EQ(RoleHandle::GetAward().num, 40);
  EXPECT_EQ(save().roleInfo.idle.oldAward, 0);
}

TEST_F(RoleProgressTest, FirstPassesAnnounceAndForceUploads) {
  db_->isCanUp = true;
  db_->firstUpCloudTime = framework::Time::GetTimestampNow();  // ordinary uploads wait
  // One first pass and what it should cause. A null event means that none is sent, and a null flag
  // means that neither unlock flag is raised.
  struct Case {
    int32_t level;
    const char* event;
    bool forced;
    bool* flag;
  };
  const Case cases[] = {
      {101, "CompleteChapter1Easy", false, nullptr},
      {103, "CompleteChapter1Normal", true, &RoleHandle::idleUnlock},
      {201, nullptr, true, &RoleHandle::endLessUnlock},
      {102, nullptr, false, nullptr},
  };
  for (const Case& c : cases) {
    const size_t events = sdk_.events.size();
    const int uploads = sdk_.uploads;
    // Both flags are static and stay raised once set, so they are cleared before each pass to show
    // what this level alone does.
    RoleHandle::idleUnlock = RoleHandle::endLessUnlock = false;
    EXPECT_TRUE(RoleHandle::AddPassLevel(c.level)) << c.level;
    if (c.event) {
      // A fatal check, because back() on an empty list would be undefined.
      ASSERT_EQ(sdk_.events.size(), events + 1) << c.level;
      EXPECT_EQ(sdk_.events.back(), c.event);
      EXPECT_EQ(sdk_.labels.back(), (platform::EventLabel{{"1", "1"}}));
    } else {
      EXPECT_EQ(sdk_.events.size(), events) << c.level;
    }
    EXPECT_EQ(sdk_.uploads, uploads + (c.forced ? 1 : 0)) << c.level;
    EXPECT_EQ(RoleHandle::idleUnlock, c.flag == &RoleHandle::idleUnlock) << c.level;
    EXPECT_EQ(RoleHandle::endLessUnlock, c.flag == &RoleHandle::endLessUnlock) << c.level;
  }
  // A repeated pass returns false and has no side effects. The two events in total are those of
  // 101 and 103.
  const int uploads = sdk_.uploads;
  EXPECT_FALSE(RoleHandle::AddPassLevel(103));
  EXPECT_EQ(sdk_.uploads, uploads);
  EXPECT_EQ(sdk_.events.size(), 2u);
}

// A chapter without an entry reads as 0, and setting one chapter's count leaves the others as they
// were.
TEST_F(RoleProgressTest, SweepsCountPerChapter) {
  EXPECT_EQ(RoleHandle::GetSweepNum(1), 0);
  RoleHandle::AddSweepNum(1);
  RoleHandle::AddSweepNum(1);
  RoleHandle::AddSweepNum(2);
  EXPECT_EQ(RoleHandle::GetSweepNum(1), 2);
  EXPECT_EQ(RoleHandle::GetSweepNum(2), 1);
  RoleHandle::SetSweepNum(1, 0);
  EXPECT_EQ(RoleHandle::GetSweepNum(1), 0);
  EXPECT_EQ(RoleHandle::GetSweepNum(2), 1);
}

TEST_F(RoleProgressTest, SignInAllowsOneClaimADayAndStartsANewCycleAfterSeven) {
  // The first start fills the first cycle from the seven1 rows.
  auto& signIn = save().roleInfo.signIn;
  // With seven entries present the list is kept as it is, so the first check reads 100 from here
  // and not the seven2 amount.
  for (int i = 1; i <= 7; ++i) signIn.itemList.push_back({ItemType::Material, 1001, 100 * i});
  EXPECT_EQ(RoleHandle::GetSignInItemList().front().num, 100);

  for (int day = 0; day < 7; ++day) {
    SetLocal(2026, 3, 2 + day, 9);
    EXPECT_TRUE(RoleHandle::SetSignInNum()) << "day " << day;
    EXPECT_FALSE(RoleHandle::SetSignInNum()) << "a second claim the same day, day " << day;
    // One second before midnight is still the same day; the next claim opens at local midnight,
    // not 24 hours after the last one.
    SetLocal(2026, 3, 2 + day, 23, 59, 59);
    EXPECT_FALSE(RoleHandle::SetSignInNum()) << "day " << day;
  }
  EXPECT_EQ(RoleHandle::GetSignInNum(), 7);
  EXPECT_EQ(RoleHandle::GetSignInNextTime(), Local(2026, 3, 9));
  EXPECT_EQ(RoleHandle::GetSignInItemList().front().id, 1001) << "the seventh claim's day keeps the cycle";

  SetLocal(2026, 3, 9, 0, 0, 1);  // the next week's Monday
  // This read, one second past midnight after seven claims, swaps in the seven2 rows and sets the
  // claim count back to 0.
  const auto& list = RoleHandle::GetSignInItemList();
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(list.front(), (data::Table::Item{ItemType::Material, 1002, 1}));
  EXPECT_EQ(list.back().num, 7);
  EXPECT_EQ(RoleHandle::GetSignInNum(), 0);
  EXPECT_TRUE(RoleHandle::SetSignInNum());
}

TEST_F(RoleProgressTest, AShortSignInListIsRefilledFromTheSeven2Rows) {
  // The save has no sign-in entries here, so the first read finds fewer than seven and fills the
  // list.
  EXPECT_EQ(RoleHandle::GetSignInItemList().size(), 7u);
  EXPECT_EQ(RoleHandle::GetSignInItemList().front().id, 1002);
}

// Notes the calls in order instead of drawing anything. The RectTransform argument is ignored,
// which lets the tests pass null.
class FakeGuide : public data::NoviceGuide {
 public:
  std::vector<std::string> calls;
  void Novice102Open(engine::RectTransform*) override { calls.push_back("102"); }
  void Novice103Open(engine::RectTransform*) override { calls.push_back("103"); }
  void Novice104Open(engine::RectTransform*) override { calls.push_back("104"); }
  void Novice201Open(engine::RectTransform*) override { calls.push_back("201"); }
  void Novice202Open(engine::RectTransform*) override { calls.push_back("202"); }
  void Novice203Open(engine::RectTransform*) override { calls.push_back("203"); }
  void Novice204Open(engine::RectTransform*) override { calls.push_back("204"); }
  void Novice205Open(engine::RectTransform*) override { calls.push_back("205"); }
  void Novice301Open(engine::RectTransform*) override { calls.push_back("301"); }
  void Novice302Open(engine::RectTransform*) override { calls.push_back("302"); }
  void Close() override { calls.push_back("close"); }
};

TEST_F(RoleProgressTest, NoviceStepsDriveTheOverlayAndCompleteStages) {
  FakeGuide guide;
  int provided = 0;
  // The lambda holds references to two locals of this test, so the provider has to be cleared
  // before they go out of scope.
  data::NoviceGuide::Provider = [&]() -> data::NoviceGuide* {
    ++provided;
    return &guide;
  };
  // A step to run and the state expected after it. The rows share one save and build on each
  // other: 201 does nothing because 205 in the row before has completed stage 2.
  struct Step {
    int32_t step;
    std::vector<std::string> calls;
    int32_t running;
    std::vector<int32_t> done;
  };
  const Step steps[] = {
      {205, {"205"}, 205, {2}},        // shows, then completes stage 2
      {201, {}, 205, {2}},             // stage 2 is done: nothing
      {9998, {"close"}, 205, {2}},     // closes, the running step stays
      {9999, {"close"}, 0, {2}},       // clears and closes
      {101, {}, 101, {2}},             // only opens and records
      {102, {"102"}, 102, {2}},
      {105, {"close"}, 0, {2, 1}},     // completes stage 1
      {104, {}, 0, {2, 1}},
      {301, {"301"}, 301, {2, 1}},     // stage 3 is never completed
      {302, {"302"}, 302, {2, 1}},
  };
  for (const Step& s : steps) {
    guide.calls.clear();
    RoleHandle::Novice(s.step, nullptr);
    EXPECT_EQ(guide.calls, s.calls) << s.step;
    EXPECT_EQ(RoleHandle::GetRunNovice(), s.running) << s.step;
    EXPECT_EQ(save().roleInfo.novice.comNovice, s.done) << s.step;
  }
  // Ten steps run, less 201 and 104 whose stages are done. Step 101 counts among the eight, as it
  // fetches the overlay without calling a method on it.
  EXPECT_EQ(provided, 8) << "the two steps of done stages never reach the overlay";
  EXPECT_TRUE(log_.Contains("触发引导:装备装备"));
  EXPECT_TRUE(log_.Contains("触发引导:结束引导"));
  data::NoviceGuide::Provider = nullptr;
  RoleHandle::Novice(203, nullptr);
  EXPECT_EQ(RoleHandle::GetRunNovice(), 302) << "stage 2 is done";
  RoleHandle::Novice(301, nullptr);
  EXPECT_EQ(RoleHandle::GetRunNovice(), 301) << "without an overlay the steps still run";
}

}  // namespace
