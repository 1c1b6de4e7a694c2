/*
 * Checks the revive offer: its countdown, its advert and decline answers, and its place in the
 * hero's death. The first two tests open the panel directly and collect what its callback reports,
 * so an answer given twice would show up in the list. The last one kills the hero in battle and
 * follows the real path, from the death to the offer and on to a revive or a defeat. Adverts are
 * answered by hand, which lets a test act between the tap and the result.
 */
#include "ui/battle/resurrection_panel.h"

#include <gtest/gtest.h>

#include "battle/entity/hit_deta.h"
#include "data/rules/backpack_handle.h"
#include "data/rules/store_handle.h"
#include "tests/ui/battle/battle_popups_world.h"
#include "ui/battle/settlement_panel.h"

namespace uibattle {

using framework::UIType;
using ui::ResurrectionPanelRef;

class ResurrectionPanelTest : public vesk_test::BattlePopupsWorld {
 protected:
  ResurrectionPanelRef* Offer() { return Active<ResurrectionPanelRef>(UIType::复活界面); }
  static int64_t Diamonds() { return data::BackpackHandle::GetItemCountByType(data::Table::ItemType::Material, 1002); }
  // The offer opened directly, its answers recorded.
  ResurrectionPanelRef* Open() {
    // The panel is opened, then set up, then given its callback, and one step lets it run before
    // the texts are read. The callback captures the fixture and adds each answer to its list, so
    // repeats stay visible.
    auto* view = framework::UIManager::Open<ResurrectionPanelRef>(UIType::复活界面);
    view->logic->OpenPlane(true, true);
    view->logic->SetData([this](bool revive) { answers.push_back(revive); });
    Step();
    return view;
  }
  std::vector<bool> answers;
  static constexpr const char* kAdvert = "Canvas/Highest/复活界面/Panel/Revive";
  static constexpr const char* kDecline = "Canvas/Highest/复活界面/Panel/Decline";
};

TEST_F(ResurrectionPanelTest, TheCountdownRunsOnUnscaledTimeAndEndsNothingAtZero) {
  Play(101);
  // Game time stands still from here on, so a countdown that followed it would stay at 10.
  framework::Time::Pause();
  ResurrectionPanelRef* view = Open();
  EXPECT_EQ(view->timeT->text(), "10");
  EXPECT_NEAR(view->slider->fillAmount(), 1, 0.01f);
  // 10 less 2.5 leaves 7.5 seconds, a fill of 0.75.
  Run(2.5);
  EXPECT_EQ(view->timeT->text(), "08") << "7.5 rounds half away from zero";
  EXPECT_NEAR(view->slider->fillAmount(), 0.75f, 0.01f);
  // 9.6 seconds have now passed and the 0.4 left rounds down to 00, though the countdown is not
  // over yet.
  Run(7.1);
  EXPECT_EQ(view->timeT->text(), "00") << "the last half second";
  // Runs well past the end: text and fill must stay at zero instead of going negative, and no
  // answer may be given for the player.
  Run(5);
  EXPECT_EQ(view->timeT->text(), "00");
  EXPECT_FLOAT_EQ(view->slider->fillAmount(), 0);
  EXPECT_EQ(Offer(), view) << "still open at 0";
  EXPECT_TRUE(answers.empty());
  // The advert mark: label moved aside for the advert icon.
  engine::Transform* label = view->adButton->transform()->GetChild(0);
  EXPECT_FLOAT_EQ(label->localPosition().x, 35);
  EXPECT_TRUE(label->Find("Image")->gameObject()->activeSelf());

  // A failed advert keeps the offer; a watched one revives with 10 diamonds, once.
  const int64_t diamonds = Diamonds();
  Tap(kAdvert);
  ASSERT_EQ(sdk_.ads, std::vector<std::string>{"复活"});
  sdk_.Answer(0);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(Offer(), view);
  Run(0.5);
  Tap(kAdvert);
  sdk_.Answer(1);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(Diamonds(), diamonds + 10);
  // Later calls on the answered offer must add neither a second answer nor a new advert.
  view->logic->AdClick();
  view->logic->ClsClick();
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(sdk_.answers.empty());
  Run(1);
  EXPECT_EQ(Offer(), nullptr);
}

TEST_F(ResurrectionPanelTest, ADeclineStandsAgainstALateAdvertAndBoughtOffAdvertsReviveAtOnce) {
  Play(101);
  ResurrectionPanelRef* view = Open();
  const int64_t diamonds = Diamonds();
  Tap(kAdvert);
  view->logic->ClsClick();  // a decline while the advert plays (the blocker keeps taps off)
  // The advert succeeds after the decline, but the first answer stands: the list keeps its single
  // false and no diamonds arrive.
  sdk_.Answer(1);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(Diamonds(), diamonds) << "no revive and no diamonds after a decline";
  Run(1);
  EXPECT_EQ(Offer(), nullptr);

  // Set before the panel is opened again, because the label position and the advert icon depend on
  // it.
  data::StoreHandle::SetCloseAd(true);
  answers.clear();
  view = Open();
  engine::Transform* label = view->adButton->transform()->GetChild(0);
  EXPECT_FLOAT_EQ(label->localPosition().x, 0);
  EXPECT_FALSE(label->Find("Image")->gameObject()->activeSelf());
  sdk_.ads.clear();
  // With adverts bought off, the tap itself revives: no advert is requested, and the 10 diamonds
  // that come with a watched one are not given.
  Tap(kAdvert);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(sdk_.ads.empty());
  EXPECT_EQ(Diamonds(), diamonds);
}

TEST_F(ResurrectionPanelTest, AHeroKilledIsOfferedARevive) {
  Play(101);
  battle::RoleEntity* hero = Hero();
  ASSERT_NE(hero, nullptr);
  auto kill = [&] {
    // Clears any immunity still running, such as might follow a revive, so that the hit counts.
    hero->_damageImmuneTime = 0;
    battle::HitDeta hit;
    hit.damage = 1e9f;
    hero->Hit(hit);
    // Waits for either outcome, so the same helper serves the first death, which brings the offer,
    // and the second, which ends the battle.
    StepUntil([&] { return Offer() != nullptr || level->isCom; });
    Run(1);
  };
  kill();
  ASSERT_NE(Offer(), nullptr) << "the death sequence opens the offer";
  EXPECT_TRUE(framework::Time::paused);
  Tap(kAdvert);
  sdk_.Answer(0);  // not finished: the offer stays, the hero stays down
  EXPECT_NE(Offer(), nullptr);
  Run(0.5);
  Tap(kAdvert);
  sdk_.Answer(1);  // finished: revived
  Run(1);
  EXPECT_EQ(Offer(), nullptr);
  EXPECT_FALSE(framework::Time::paused);
  // The revive works on the same hero object, so the pointer taken at the start is still good for
  // the second kill.
  EXPECT_GT(hero->_hp, 0);
  EXPECT_FALSE(level->isCom);

  // The offer comes once a battle: the next death is a defeat.
  kill();
  EXPECT_EQ(Offer(), nullptr);
  EXPECT_TRUE(level->isCom);
  EXPECT_NE(Active<ui::SettlementPanelRef>(UIType::结算界面), nullptr);
}

}  // namespace uibattle
