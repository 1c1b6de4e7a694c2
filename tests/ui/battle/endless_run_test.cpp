// A whole endless run of ten game minutes on the sample content with the real HUD,
// headless on the manual clock: the enemies grow as the endless row says, bosses and
// formations come on their schedules, the weather changes, the reward balls trail
// the hero, and quitting records the best time and sends it to the ranking.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "battle/bonus/reward_level.h"
#include "battle/entity/enemy_entity.h"
#include "battle/level/battle_screens.h"
#include "battle/level/endless_growth.h"
#include "data/rules/role_handle.h"
#include "platform/settings/platform_setting.h"
#include "tests/ui/battle/battle_screens_world.h"
#include "ui/battle/fight_panel.h"
#include "ui/battle/hud_items.h"
#include "ui/common/localized_text_manager.h"

namespace uibattle {
namespace {

using battle::EnemyEntity;
using data::Table::MonsterDefine;
using data::Table::MonsterType;

constexpr int32_t kEndlessId = 900001;

// Records the scores sent to the ranking.
class EndlessRankingSdk : public vesk_test::AdvertSdk {
 public:
  std::vector<std::pair<std::string, int64_t>> scores;
  void SubmitLeaderboard(const std::string& id, int64_t score) override { scores.emplace_back(id, score); }
};

class EndlessRunTest : public vesk_test::BattleScreensWorld {
 protected:
  EndlessRunTest() : savedLevelUp_(battle::BattleScreens::OpenLevelUpSelect) {
    platform::SdkFuc::Instance = &ranking_;
    // Level-ups are taken as chosen at once: the run is about the endless clock.
    battle::BattleScreens::OpenLevelUpSelect = [](std::function<void()> call, bool) { call(); };
  }
  ~EndlessRunTest() override { battle::BattleScreens::OpenLevelUpSelect = savedLevelUp_; }
  std::vector<EnemyEntity*> Enemies() const {
    std::vector<EnemyEntity*> out;
    for (int i = 0; i < level->MonsterNode->childCount(); ++i) {
      engine::GameObject* g = level->MonsterNode->GetChild(i)->gameObject();
      auto* view = g->activeSelf() ? g->GetComponentInChildren<battle::EntityUI>() : nullptr;
      auto* e = view ? dynamic_cast<EnemyEntity*>(view->GetEntity()) : nullptr;
      if (e && e->GetCurrenHp() > 0) out.push_back(e);
    }
    return out;
  }
  static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<none>"; }
  std::function<void(std::function<void()>, bool)> savedLevelUp_;
  EndlessRankingSdk ranking_;
};

TEST_F(EndlessRunTest, TenMinutesOfGrowingWavesBossesFormationsAndWeather) {
  PlayBattle(kEndlessId);
  ShieldHero();
  const data::Table::endlessPatternDefine& row = *level->endlessPatternDefine;
  ui::FightPanelRef* hud = Active<ui::FightPanelRef>(framework::UIType::战斗界面);
  for (const auto& line : log_.lines()) {
    if (line.type == engine::LogType::Error || line.type == engine::LogType::Exception) ADD_FAILURE() << line.message;
  }
  ASSERT_NE(hud, nullptr);

  // Frames of 1/20 s keep the run short enough for the sanitizer builds.
  constexpr double kFrame = 1.0 / 20.0;
  std::vector<int32_t> weathers = {level->weatherList[1]};
  std::set<int32_t> formationsSeen;
  float grownMost = 1;  // the largest hp factor of an ordinary enemy seen
  for (int frame = 0; level->passTime < 600; ++frame) {
    Step(1, kFrame);
    if (level->weatherList[1] != weathers.back()) weathers.push_back(level->weatherList[1]);
    if (frame % 20 != 0) continue;
    for (EnemyEntity* e : Enemies()) {
      const MonsterDefine& copy = *e->_monsterDefine;
      const MonsterDefine* original = config().GetMonsterByid(copy.id);
      if (copy.type == MonsterType::ordinary) grownMost = std::max(grownMost, copy.hp / original->hp);
      if (e->transform->gameObject()->name().size() <= 2) formationsSeen.insert(copy.id);
    }
  }
  ASSERT_FALSE(level->isCom) << "the shielded hero survives";
  EXPECT_GE(level->passTime, 600);
  EXPECT_EQ(Text(hud->timeT), ui::FightPanelLogic::ClockText(level->passTime)) << "counting up past ten minutes";

  // Growth: by 10 minutes twenty steps of 30 s, +10 % hp each; spawns of the last
  // steps are on the field.
  EXPECT_GT(grownMost, 1 + 15 * row.hpGrow);
  EXPECT_GT(level->spawnStage, 18);
  // Bosses after 180 s, then gaps of 165 and 150 s.
  EXPECT_EQ(level->bossStage, 3);
  EXPECT_NEAR(level->nextBossStageTime, 180 + 165 + 150 + 135, 1e-3);
  // Formations at 45, 120, 200 and again 200 s later each cycle.
  EXPECT_EQ(level->specialStage, 8);
  EXPECT_FALSE(formationsSeen.empty());
  // Weather 0 for 60 s, then a new weather every 40 s, never the same twice.
  EXPECT_GE(weathers.size(), 12u);
  for (std::size_t i = 1; i < weathers.size(); ++i) EXPECT_NE(weathers[i], weathers[i - 1]);
  EXPECT_TRUE(hud->weatherTimeCon->gameObject()->activeInHierarchy());
  std::string title = "天气标题" + std::to_string(weathers.back());
  EXPECT_EQ(Text(hud->weatherTitleT), ui::LocalizedTextManager::Translation(title, 42));

  // The reward balls of the run's time trail the hero.
  EXPECT_GT(level->deathEnmeyNumber, 0);
  ASSERT_FALSE(level->bonusBallList.empty());
  EXPECT_EQ(level->bonusBallList.size(), battle::BallSizes(level->oldLevel).size());
  EXPECT_NE(level->bonusBallList[0].ball->GetComponentInChildren<ui::BonusBallRef>(), nullptr);
  engine::Vector2 hero(Hero()->transform->position());
  EXPECT_LT(glm::distance(engine::Vector2(level->bonusBallList[0].ball->transform()->position()), hero), 6.0f);

  // The player quits: the results record the best time and send it to the ranking.
  const auto seconds = static_cast<int64_t>(level->passTime);
  level->Fail();
  Step(2);
  EXPECT_EQ(data::RoleHandle::GetEndlessTime(), seconds);
  ASSERT_EQ(ranking_.scores.size(), 1u);
  EXPECT_EQ(ranking_.scores[0].second, seconds);
  EXPECT_EQ(ranking_.scores[0].first, platform::PlatformSetting::Current().rankingId);
}

}  // namespace
}  // namespace uibattle
