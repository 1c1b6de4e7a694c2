/*
 * Checks the battle HUD by running a battle, or by opening the panel alone, and comparing its
 * labels, sprites and active flags with the state that was set. The battle pushes gold, level,
 * kills and time into the panel, while the speed button works from the store's speed time and the
 * "Speed" preference, which are set before the panel is filled. Two clocks matter: Step and Run
 * play the battle on, whereas the bought speed time is measured against the device clock, which
 * the tests move separately. The last test renders a frame and counts its colours.
 */
#include "ui/battle/fight_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "data/rules/store_handle.h"
#include "data/rules/talent_handle.h"
#include "battle/level/battle_screens.h"
#include "engine/render/display.h"
#include "tests/ui/battle/battle_screens_world.h"
#include "ui/battle/hud_items.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/prompt_pop.h"

namespace uibattle {

using framework::UIType;
using ui::FightPanelLogic;
using ui::FightPanelRef;

class FightPanelTest : public vesk_test::BattleScreensWorld {
 protected:
  // Looks the panel up on each call, so it gives null once the battle has ended and closed the
  // HUD. A pointer kept from an earlier call must not be used after that.
  FightPanelRef* Hud() { return Active<FightPanelRef>(UIType::战斗界面); }
  static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<none>"; }
  // Tests the whole parent chain: a control that is itself active under a hidden parent counts as
  // not shown. Checks that use activeSelf look at the object's own flag only.
  static bool Shown(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  static std::string Tr(const std::string& key) { return ui::LocalizedTextManager::Translation(key, 42); }
  // The slots made under a panel (the template itself stays hidden).
  static std::vector<ui::SkillItemRef*> Slots(engine::Transform* panel) {
    std::vector<ui::SkillItemRef*> out;
    for (int i = 0; i < panel->childCount(); ++i) {
      auto* slot = panel->GetChild(i)->gameObject()->GetComponent<ui::SkillItemRef>();
      // Skips children without a slot component as well as inactive ones; both would spoil the
      // slot count and the indices the tests use.
      if (slot && slot->gameObject()->activeSelf()) out.push_back(slot);
    }
    return out;
  }
  // Moves only the device clock and runs no frame, so the HUD reacts to the new time at the next
  // Step.
  void AdvanceDeviceClock(int64_t seconds) { clock().SetUnixMillis(clock().UnixMillis() + seconds * 1000); }
};

TEST_F(FightPanelTest, TheBattleFillsTheHudAndItsSlots) {
  PlayBattle(101);
  FightPanelRef* hud = Hud();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(level->fightPanel.Get(), hud);
  EXPECT_EQ(Text(hud->levelT), "Lv.1");
  EXPECT_EQ(Text(hud->goldT), "0");
  EXPECT_NE(hud->joystick.Get(), nullptr);
  EXPECT_FALSE(Shown(hud->weatherTimeCon.Get())) << "no weather strip in level mode";
  const int32_t slots = config().GetConsts().MaxSkillNum;
  EXPECT_EQ(static_cast<int32_t>(Slots(hud->activeSkillPanel.Get()).size()), slots);
  ASSERT_EQ(static_cast<int32_t>(Slots(hud->generalSkillPanel.Get()).size()), slots);

  // A passive at level 1 of 5: its icon, one filled pip and four empty ones.
  battle::EquipmentManager::instance->AddGeneralSkill(3);
  // The list is collected again after the skill is added; the first passive lands in the first
  // slot and leaves the second with id 0.
  ui::SkillItemRef* slot = Slots(hud->generalSkillPanel.Get()).front();
  EXPECT_EQ(slot->id, 3);
  ASSERT_TRUE(slot->ico && slot->ico->sprite());
  EXPECT_EQ(slot->ico->sprite()->name(), config().GetSkillResourcesByID(3)->icon);
  int hong = 0, bai = 0;
  for (const auto& pip : slot->levelList) {
    // Inactive pips are skipped, so the two counters add up to the pips on show: 1 filled + 4
    // empty = 5 levels.
    if (!pip->gameObject()->activeSelf()) continue;
    (pip->sprite() == hud->hong.Get() ? hong : bai) += 1;
  }
  EXPECT_EQ(hong, 1);
  EXPECT_EQ(bai, 4);
  EXPECT_EQ(Slots(hud->generalSkillPanel.Get())[1]->id, 0) << "the others stay empty";

  // Gold, kills, experience and level as the battle pushes them.
  level->SetGoldNum(25);
  EXPECT_EQ(Text(hud->goldT), "25");
  LevelUpHero();
  EXPECT_EQ(Text(hud->levelT), "Lv.2");
  // Nothing may read through hud from here on, because ending the battle removes the panel.
  level->Fail();
  EXPECT_EQ(Hud(), nullptr) << "the battle's end takes the HUD away";
}

TEST_F(FightPanelTest, TheClockCountsDownALevelAndUpAnEndlessRun) {
  struct Case {
    float seconds;
    // Fractions are cut off, negative times stop at zero and minutes do not roll over into hours:
    // 3659.9 s is 60 whole minutes and 59.9 s, shown as 60:59.
    const char* text;
  } cases[] = {{59.3f, "00:59"}, {0, "00:00"}, {-4, "00:00"}, {3600, "60:00"}, {3659.9f, "60:59"}};
  for (const Case& c : cases) EXPECT_EQ(FightPanelLogic::ClockText(c.seconds), c.text) << c.seconds;

  PlayBattle(101);  // maxTime 300
  ShieldHero();
  Run(12.5);
  EXPECT_GT(level->passTime, 1);
  EXPECT_EQ(Text(Hud()->timeT), FightPanelLogic::ClockText(300 - level->passTime)) << "the battle pushes its clock";
  // With false the clock shows what is left of the level: 300 - 30.7 = 269.3 s, which is 4 minutes
  // and 29 whole seconds. With true it shows the passed time itself.
  Hud()->logic->SetTime(30.7f, false);
  EXPECT_EQ(Text(Hud()->timeT), "04:29");
  Hud()->logic->SetTime(3600, true);
  EXPECT_EQ(Text(Hud()->timeT), "60:00");
}

// The speed button by the offer flag, the speed time and the stored speed.
TEST_F(FightPanelTest, TheStoredSpeedSetsTheBattleSpeedOnlyWhileItsTimeRuns) {
  struct Case {
    const char* name;
    bool offered;
    bool running;
    int stored;
    float scale;
    const char* label;
  } cases[] = {
      {"not offered", false, true, 2, 1, ""},
      {"running at 2", true, true, 2, 2, "X2"},
      {"running at 1", true, true, 1, 1, "X1"},
      {"a stored 0 never pauses", true, true, 0, 1, "X1"},
      {"a stored 7 is 1", true, true, 7, 1, "X1"},
      {"time ended", true, false, 2, 1, "解锁倍速"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The offer flag, the speed time and the stored speed all have to be in place before the panel
    // opens and SetData applies them.
    data::StoreHandle::SetYKShow(c.offered ? 1 : 0);
    if (c.running) data::StoreHandle::SetYueKaTime();
    engine::PlayerPrefs::SetInt("Speed", c.stored);
    auto* view = framework::UIManager::Open<FightPanelRef>(UIType::战斗界面);
    view->logic->SetData(1, 0, 0, 10);
    EXPECT_FALSE(framework::Time::paused);
    EXPECT_FLOAT_EQ(framework::Time::timeScale, c.scale);
    EXPECT_EQ(Shown(view->speedButton.Get()), c.offered);
    if (c.offered) {
      // The locked label is a translation key and goes through Tr, while X1 and X2 are compared
      // literally.
      EXPECT_EQ(Text(view->speedT), std::string(c.label) == "解锁倍速" ? Tr("解锁倍速") : c.label);
      EXPECT_EQ(view->speedSuo->activeSelf(), !c.running);
    }
    // The icon index equals the running speed, 1 or 2; index 0 stands for both a locked and an
    // unoffered button, even if a speed time is running.
    const int speedIcon = c.running && c.offered ? static_cast<int>(c.scale) : 0;
    EXPECT_EQ(view->speedI->sprite(), view->speedList[speedIcon].Get());
    view->Dispose();
    // The time scale is global and would otherwise carry over into the next case.
    framework::Time::ResetTimeScale();
    // Half an hour is 1800 s, so 2000 s outlasts it. Without this the "time ended" case, which
    // grants no time, would still run on the time of the case before.
    AdvanceDeviceClock(2000);  // the next case's speed time is its own
  }
}

TEST_F(FightPanelTest, TheSpeedTogglesAndFallsBackWhenItsTimeEnds) {
  data::StoreHandle::SetYKShow(1);
  data::StoreHandle::SetYueKaTime();
  PlayBattle(101);
  FightPanelRef* hud = Hud();
  EXPECT_EQ(Text(hud->speedT), "X1");
  // The label starts with the speed and switches to the remaining time at the first frame, so the
  // two checks must stand on either side of this step.
  Step();
  EXPECT_EQ(Text(hud->speedT), ui::ToolControler::SecondToTimeStr(FightPanelLogic::kSpeedSeconds, 0, "天"))
      << "then the time left";

  Tap("Canvas/Bottom/战斗界面/Top/Speed");
  EXPECT_FLOAT_EQ(framework::Time::timeScale, 2);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Speed", 0), 2);
  EXPECT_EQ(hud->speedI->sprite(), hud->speedList[2].Get());
  hud->logic->OnSpeedClick();
  EXPECT_FLOAT_EQ(framework::Time::timeScale, 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Speed", 0), 1);
  // Leaves the speed at 2, so that the fall back to 1 below is a real change.
  hud->logic->OnSpeedClick();

  // The half hour ends in the battle: back to 1 and locked at once.
  AdvanceDeviceClock(FightPanelLogic::kSpeedSeconds + 1);
  // The end is noticed in a frame update, not when the device clock moves. The extra second puts
  // the clock clearly past the end.
  Step();
  EXPECT_FLOAT_EQ(framework::Time::timeScale, 1);
  EXPECT_TRUE(hud->speedSuo->activeSelf());
  EXPECT_EQ(Text(hud->speedT), Tr("解锁倍速"));
}

TEST_F(FightPanelTest, AnAdvertBuysHalfAnHourOfSpeedOnceHoweverOftenItIsConfirmed) {
  data::StoreHandle::SetYKShow(1);
  PlayBattle(101);
  FightPanelRef* hud = Hud();
  // Without any speed time left, the click opens the advert dialog and pauses the battle instead
  // of toggling the speed.
  hud->logic->OnSpeedClick();
  EXPECT_TRUE(framework::Time::paused);
  auto* dialog = Active<ui::PromptPopRef>(UIType::通用提示弹窗);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog->text), Tr("观看广告获取加速时间"));
  Run(0.5);
  dialog->logic->SureClick();
  // The second confirmation comes while the first advert is still unanswered and must not request
  // another.
  dialog->logic->SureClick();
  ASSERT_EQ(sdk_.ads, std::vector<std::string>{"加速广告"}) << "one advert at a time";
  EXPECT_TRUE(sdk_.events.empty()) << "the speed advert logs no event";

  sdk_.Answer(0);
  EXPECT_TRUE(framework::Time::paused) << "a failed advert changes nothing";
  EXPECT_FALSE(dialog->logic->closing());
  EXPECT_EQ(data::StoreHandle::GetYueKaTime(), 0);

  // The failed answer leaves the dialog usable: this click asks for a new advert, which the next
  // answer completes.
  dialog->logic->SureClick();
  // Read before the answer, because the granted time is counted from the moment the advert
  // succeeds.
  const int64_t now = framework::Time::GetTimestampNow();
  sdk_.Answer(1);
  EXPECT_EQ(data::StoreHandle::GetYueKaTime(), now + FightPanelLogic::kSpeedSeconds);
  EXPECT_FALSE(framework::Time::paused);
  EXPECT_TRUE(dialog->logic->closing());
  EXPECT_FLOAT_EQ(framework::Time::timeScale, 2) << "and the speed is switched on";
  EXPECT_EQ(Text(hud->speedT), "X2");
}

TEST_F(FightPanelTest, NewCodexEntriesAreAnnouncedWhileTheHudIsOpen) {
  PlayBattle(101);
  FightPanelRef* hud = Hud();
  engine::Transform* notices = hud->illPanel.Get();
  // Counts active children only, since a notice returned to the pool may stay under the panel as
  // an inactive object.
  auto shown = [&] {
    int n = 0;
    for (int i = 0; i < notices->childCount(); ++i) n += notices->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    return n;
  };
  const int before = shown();
  // Reaches the HUD through the hook in IllustrationHandle, not by a direct call; here entry 5 of
  // kind 1 takes its name and icon from the level props row 5.
  data::IllustrationHandle::AddIllustration(5, 1);
  ASSERT_EQ(shown(), before + 1);
  auto* notice = notices->GetChild(notices->childCount() - 1)->gameObject()->GetComponent<ui::IllustrationLockItemRef>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text->text(), Tr("获得新图鉴") + "\n" + Tr(config().GetLevelPropsByid(5)->name));
  EXPECT_EQ(notice->iconI->sprite()->name(), config().GetLevelPropsByid(5)->atlasIcon);
  // The notice starts 450 units to the side and has slid to its resting place at 0 within the 0.4
  // s run below.
  EXPECT_FLOAT_EQ(notice->obj->localPosition().x, 450);
  Run(0.4);
  EXPECT_NEAR(notice->obj->localPosition().x, 0, 0.01);

  // Entries without a row show nothing.
  hud->logic->ShowNewIll(99999, 0);
  hud->logic->ShowNewIll(99999, 1);
  EXPECT_EQ(shown(), before + 1);

  // Back in the pool after 3 s of game time, however long the game stands still.
  framework::Time::Pause();
  // Five seconds would outlast the notice's 3 s if paused time counted. After resuming, the 0.4 s
  // from before the pause and the next 3 s make 3.4 s, enough to remove it.
  Run(5);
  EXPECT_EQ(shown(), before + 1);
  framework::Time::Continue();
  Run(3);
  EXPECT_EQ(shown(), before);

  level->Fail();
  // A hook left set would let a later codex entry call into a closed panel.
  EXPECT_FALSE(data::IllustrationHandle::ShowNewIll) << "the HUD takes its hook along";
}

TEST_F(FightPanelTest, EndlessCurrenciesChangeOnlyWithAKillWhileTheWeatherShows) {
  PlayBattle(101);
  FightPanelLogic* hud = Hud()->logic.Get();
  level->deathEnmeyNumber = 7;
  level->deathEliteEnmeyNumber = 2;
  level->deathBossEnmeyNumber = 1;
  hud->SetNum(7);
  EXPECT_EQ(Text(Hud()->numT), "7");
  EXPECT_EQ(Text(Hud()->goldSoulNumT), "0") << "no strip, no endless counters";

  // Entry 1 is the weather on show, hence title 2 and the icon checked at index 1 below. The list
  // has to be filled before SetWeater reads it.
  level->weatherList = {0, 2};
  hud->SetWeater(true);
  EXPECT_FALSE(Hud()->numT->gameObject()->activeSelf());
  EXPECT_EQ(Text(Hud()->weatherTitleT), Tr("天气标题2"));
  EXPECT_EQ(Text(Hud()->goldSoulNumT), "0") << "until a kill is counted";
  hud->SetNum(8);
  EXPECT_EQ(Text(Hud()->goldSoulNumT), "30");
  // Shows the 7 held in the level's deathEnmeyNumber, not the 8 passed to SetNum.
  EXPECT_EQ(Text(Hud()->soulNumT), "7");
  Run(1.1);
  EXPECT_EQ(Hud()->weatherList[1]->sprite()->name(), "天气2") << "the row laid out again after its move";
  EXPECT_FLOAT_EQ(Hud()->weatherTimeCon->localPosition().x, FightPanelLogic::kWeatherRowX);
  hud->UpWeaterTime(15, 60);
  // The fill is the first argument over the second: 15 / 60 = 0.25.
  EXPECT_FLOAT_EQ(Hud()->weatherTimeSlider->fillAmount(), 0.25f);
}

// A software-drawn picture of the HUD over a running battle: the bars, counters,
// clock, slots, HP bar and a damage number over the field.
TEST_F(FightPanelTest, TheHudOfARunningBattleIsDrawn) {
  PlayBattle(101);
  ShieldHero();
  battle::EquipmentManager::instance->AddGeneralSkill(2);
  // A second helping of the same passive raises its level instead of taking another slot, so the
  // picture has slots at different levels.
  battle::EquipmentManager::instance->AddGeneralSkill(2);
  battle::EquipmentManager::instance->AddGeneralSkill(9);
  Run(4);
  level->SetGoldNum(120);
  battle::BattleScreens::ShowBloodFont(128, Hero()->transform->position() + engine::Vector3(1.2f, 1.5f, 0), 0);
  battle::BattleScreens::ShowBloodFont(356, Hero()->transform->position() + engine::Vector3(-1.5f, 2.2f, 0), 1);
  battle::BattleScreens::ShowBloodFont(25, Hero()->transform->position() + engine::Vector3(0, 1.2f, 0), 2);
  Run(0.3);
  // Pictures go to the build folder if the variable is set, otherwise to the test's own directory.
  const char* bin = std::getenv("VESK_BINARY_DIR");
  const std::filesystem::path dir =
      bin ? std::filesystem::path(bin) / "screenshots" : std::filesystem::path(dir_.path()) / "screenshots";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(engine::Display::Get().SaveScreenshot((dir / "battle_hud.png").string()));

  const engine::Texture2D& picture = engine::Display::Get().screen();
  // The size must hold before the colours are counted, because the row ranges below are fixed for
  // 1920 rows and would index past the end of a smaller picture.
  ASSERT_EQ(picture.width(), 1080);
  ASSERT_EQ(picture.height(), 1920);
  auto colours = [&](int y0, int y1) {
    std::set<uint32_t> seen;
    const auto& px = picture.pixels();
    for (int y = y0; y < y1; y += 3) {
      for (int x = 0; x < picture.width(); x += 3) {
        // Four bytes per pixel, row after row: x = 3, y = 3 gives (3 × 1080 + 3) × 4 = 12972. The
        // fourth byte is left out of the colour.
        const std::size_t i = (static_cast<std::size_t>(y) * picture.width() + x) * 4;
        seen.insert(px[i] | px[i + 1] << 8 | px[i + 2] << 16);
      }
    }
    return seen.size();
  };
  // Row 0 is the bottom of the picture, so rows 1500 to 1919 are the top of the screen.
  EXPECT_GT(colours(1920 - 420, 1920), 50u) << "the HUD's top: bar, level, clock, counters, slots";
  EXPECT_GT(colours(700, 1200), 20u) << "the field: hero, HP bar, numbers";
}

}  // namespace uibattle
