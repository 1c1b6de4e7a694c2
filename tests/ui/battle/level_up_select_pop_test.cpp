/*
 * Checks how a level-up offer is drawn and how the popup built on it behaves in a running battle.
 * The first two tests feed hand-made states to the static BuildPools, Draw and AddItem; the others
 * start level 101, raise the hero and act on the open popup through taps or direct logic calls.
 * There showEquip holds the offered ids in card order, and the equipment manager shows what a
 * choice changed. Tests that need a known offer overwrite showEquip and call UpSelectItem(false)
 * so that the cards follow it.
 */
#include "ui/battle/level_up_select_pop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "data/rules/backpack_handle.h"
#include "tests/ui/battle/battle_screens_world.h"
#include "ui/battle/fight_panel.h"
#include "ui/battle/hud_items.h"
#include "ui/common/localized_text_manager.h"

namespace uibattle {

using framework::UIType;
using ui::LevelUpSelectItemRef;
using ui::LevelUpSelectPopLogic;
using ui::LevelUpSelectPopRef;
using ui::LevelUpState;
using Pool = LevelUpSelectPopLogic::Pool;

// Drops the weights, so pools are compared by membership alone, whatever their order.
std::set<int32_t> Ids(const Pool& pool) {
  std::set<int32_t> out;
  for (const auto& [id, weight] : pool) out.insert(id);
  return out;
}

// The slot counts are given apart from the owned map, so a case can fill the slots without naming
// the skills in them. The lookup captures its own copy of the map and therefore outlives this
// call; an id that is not owned reads as level 0.
LevelUpState State(int32_t heroLevel, std::map<int32_t, int32_t> owned, std::size_t weapons, std::size_t passives) {
  LevelUpState s;
  s.heroLevel = heroLevel;
  s.levelOf = [owned](int32_t id) {
    auto it = owned.find(id);
    return it == owned.end() ? 0 : it->second;
  };
  s.weapons = weapons;
  s.passives = passives;
  return s;
}

class LevelUpSelectTest : public vesk_test::BattleScreensWorld {
 protected:
  LevelUpSelectPopRef* Pop() { return Active<LevelUpSelectPopRef>(UIType::升级选择奖励界面); }
  // Raises the hero a level and waits for the choice to open.
  LevelUpSelectPopRef* LevelUpAndWait() {
    LevelUpHero();
    Run(0.35);
    return Pop();
  }
  // Hidden cards are skipped and the list order is kept, so while the offer is on screen cards[i]
  // belongs to showEquip[i].
  static std::vector<LevelUpSelectItemRef*> Cards(LevelUpSelectPopRef* pop) {
    std::vector<LevelUpSelectItemRef*> out;
    for (const auto& c : pop->itemList) {
      if (c && c->gameObject()->activeSelf()) out.push_back(c.Get());
    }
    return out;
  }
  // A missing button counts as hidden, so a false result does not prove that the button exists.
  static bool Shown(const engine::Ref<ui::UIButton>& b) { return b && b->gameObject()->activeSelf(); }
  static std::string Tr(const std::string& key) { return ui::LocalizedTextManager::Translation(key, 42); }
  std::string CardPath(int i) { return "Canvas/Top/升级选择奖励界面/Panel/Cards/Card" + std::to_string(i); }
  battle::EquipmentManager& Loadout() { return *battle::EquipmentManager::instance; }
};

TEST_F(LevelUpSelectTest, ThePoolsLeaveOutWhatCannotBeOfferedNow) {
  const auto max = static_cast<std::size_t>(config().GetConsts().MaxSkillNum);
  const int32_t shield = config().GetConsts().ShieldMandatory;
  Pool upgrade, fresh;

  // Past the shield level: owned skills below their top level are upgrades.
  LevelUpState s = State(shield + 1, {{1, 5}, {2, 2}, {10001, 1}}, 1, 2);
  // A consumed id is not owned, yet it must not come back as new.
  s.consumed = {10011};
  LevelUpSelectPopLogic::BuildPools(s, upgrade, fresh);
  EXPECT_EQ(Ids(upgrade), (std::set<int32_t>{2, 10001})) << "passive 1 is at its top level";
  const std::set<int32_t> f = Ids(fresh);
  EXPECT_TRUE(f.count(3) && f.count(10021));
  // 1, 2 and 10001 are owned and 10011 is consumed; 10002 is neither and must be absent all the
  // same.
  for (int32_t never : {1, 2, 10001, 10002, 10011}) EXPECT_FALSE(f.count(never)) << never;

  // Each row sets one limit and states which kinds of offer survive it. In the first, skill 2 is
  // only at level 2, yet the hero level alone keeps it from being an upgrade.
  struct Case {
    const char* name;
    LevelUpState state;
    bool upgrades, newWeapons, newPassives;
  } cases[] = {
      {"at the shield level no owned skill", State(shield, {{2, 2}}, 1, 1), false, true, true},
      {"at hero level 2 no new passive", State(2, {}, 1, 0), false, true, false},
      {"weapon slots full", State(shield + 1, {{10001, 1}}, max, 0), true, false, true},
      {"passive slots full", State(shield + 1, {{2, 1}}, 1, max), true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two pools still hold the previous call's entries, so the rows that expect an empty pool
    // also prove that BuildPools replaces the old contents.
    LevelUpSelectPopLogic::BuildPools(c.state, upgrade, fresh);
    EXPECT_EQ(!upgrade.empty(), c.upgrades);
    // Ids from 10001 up are weapons and ids up to 10000 are passives; the popup test below splits
    // its cards at the same border.
    const bool weapons = std::any_of(fresh.begin(), fresh.end(), [](const auto& e) { return e.first >= 10001; });
    const bool passives = std::any_of(fresh.begin(), fresh.end(), [](const auto& e) { return e.first <= 10000; });
    EXPECT_EQ(weapons, c.newWeapons);
    EXPECT_EQ(passives, c.newPassives);
  }
}

TEST_F(LevelUpSelectTest, DrawsNeverRepeatAnIdNorPassTheirCount) {
  const int32_t shield = config().GetConsts().ShieldMandatory;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    // Seeding each round makes it repeatable, and the seed in the failure message is enough to
    // replay it.
    engine::Random::InitState(seed);
    std::map<int32_t, int32_t> owned;
    for (int32_t id : {1, 4, 9, 10001, 10051}) {
      if (engine::Random::Range(0, 2) == 1) owned[id] = engine::Random::Range(1, 5);
    }
    LevelUpState s = State(engine::Random::Range(1, shield + 4), owned, 2, 2);
    s.luck = engine::Random::Range(0.5f, 3.0f);
    const int32_t n = engine::Random::Range(1, 5);
    std::vector<int32_t> offer;
    LevelUpSelectPopLogic::Draw(s, n, offer);
    // The pools are rebuilt from the same state after the draw. An offer may mix upgrades with new
    // skills, so the ids are checked against the union of both.
    Pool upgrade, fresh;
    LevelUpSelectPopLogic::BuildPools(s, upgrade, fresh);
    std::set<int32_t> allowed = Ids(upgrade);
    allowed.merge(Ids(fresh));
    EXPECT_LE(static_cast<int32_t>(offer.size()), n) << seed;
    // A set drops repeats, so equal sizes mean that no id was drawn twice.
    EXPECT_EQ(std::set<int32_t>(offer.begin(), offer.end()).size(), offer.size()) << seed;
    for (int32_t id : offer) EXPECT_TRUE(allowed.count(id)) << seed << " offered " << id;
    EXPECT_FALSE(offer.empty()) << seed;
  }

  // Nothing to offer: nothing drawn. Everything offered already: nothing added.
  std::vector<int32_t> none;
  // With nothing owned there is nothing to upgrade, and 99 of each kind leaves no slot for
  // anything new.
  LevelUpSelectPopLogic::Draw(State(2, {}, 99, 99), 4, none);
  EXPECT_TRUE(none.empty());
  // The three owned passives are the only candidates and all are in the list already. Asked for
  // four, Draw must stop at three instead of repeating one or searching on.
  LevelUpState three = State(shield + 1, {{2, 1}, {3, 1}, {4, 1}}, 99, 99);
  std::vector<int32_t> offered{2, 3, 4};
  LevelUpSelectPopLogic::Draw(three, 4, offered);
  EXPECT_EQ(offered, (std::vector<int32_t>{2, 3, 4}));

  // The pick walks the weights and leaves the caller's number reduced.
  Pool pool{{7, 10}, {8, 10}};
  std::vector<int32_t> picked;
  // 15 less the 10 of id 7 leaves 5, and 5 less the 10 of id 8 gives -5, so the walk ends on 8 and
  // x keeps the -5.
  int32_t x = 15;
  EXPECT_TRUE(LevelUpSelectPopLogic::AddItem(pool, x, picked));
  EXPECT_EQ(picked, std::vector<int32_t>{8});
  EXPECT_EQ(x, -5);
  // 12 passes 7 with 2 left and lands on 8, which is already picked. The call fails and 8 leaves
  // the pool, so a retry cannot land on it again.
  x = 12;
  EXPECT_FALSE(LevelUpSelectPopLogic::AddItem(pool, x, picked)) << "8 again";
  EXPECT_EQ(Ids(pool), std::set<int32_t>{7}) << "a failure drops the offered ids";
  // 3 less 10 is below zero at the first entry, so 7 is taken.
  x = 3;
  EXPECT_TRUE(LevelUpSelectPopLogic::AddItem(pool, x, picked));
  EXPECT_EQ(picked, (std::vector<int32_t>{8, 7}));
}

TEST_F(LevelUpSelectTest, ALevelUpInAWavePausesTheBattleOffersCardsAndResumes) {
  PlayBattle(101);
  ShieldHero();
  Run(3);
  ASSERT_GT(level->currentZombie, 0) << "a wave is on";
  Hero()->_level = 2;  // to level 3, where new passives are offered too
  LevelUpSelectPopRef* pop = LevelUpAndWait();
  ASSERT_NE(pop, nullptr);
  EXPECT_TRUE(framework::Time::paused);
  // Copied, because the ids are still compared after the card is taken and the popup has begun to
  // close.
  const std::vector<int32_t> offer = pop->logic->showEquip;
  const std::vector<LevelUpSelectItemRef*> cards = Cards(pop);
  ASSERT_GE(offer.size(), 3u);
  ASSERT_EQ(cards.size(), offer.size());
  Pool upgrade, fresh;
  // Read before any card is taken: a taken skill changes the levels, and the pools would no longer
  // match the offer.
  LevelUpSelectPopLogic::BuildPools(LevelUpSelectPopLogic::CurrentState(), upgrade, fresh);
  std::set<int32_t> allowed = Ids(upgrade);
  allowed.merge(Ids(fresh));
  for (int32_t id : offer) EXPECT_TRUE(allowed.count(id)) << "offered " << id;
  // The offer's size stands for "none found"; the loop replaces it with the index of the first
  // passive.
  std::size_t passive = offer.size();
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const auto* row = config().GetSkillResourcesByID(offer[i]);
    EXPECT_EQ(cards[i]->nameT->text(), Tr(row->name));
    int pips = 0;
    // Counts the pips that are switched on; they must equal the skill's top level, not the level
    // the hero has.
    for (const auto& p : cards[i]->levelList) pips += p->activeSelf() ? 1 : 0;
    EXPECT_EQ(pips, row->maxLevel) << offer[i];
    EXPECT_EQ(cards[i]->zhudong->activeSelf(), offer[i] >= 10001);
    EXPECT_FALSE(cards[i]->noviceButton->gameObject()->activeSelf());
    if (offer[i] <= 10000 && passive == offer.size()) passive = i;
  }
  ASSERT_LT(passive, offer.size()) << "this seed offers a passive";
  EXPECT_TRUE(cards[passive]->newObj->activeSelf());

  Run(0.5);  // the popup's opening, on unscaled time
  Tap(CardPath(static_cast<int>(passive)));
  EXPECT_EQ(Loadout().GetEquipLevel(offer[passive]), 1) << "the card was taken";
  // However fast the next taps come, the offer is over.
  for (LevelUpSelectItemRef* card : cards) card->logic->OnGetClick();
  pop->logic->ClsClick();
  pop->logic->ReClick();
  EXPECT_EQ(Loadout().generalSkillList.size(), 1u);
  EXPECT_EQ(Loadout().GetEquipLevel(offer[passive]), 1);
  EXPECT_EQ(Loadout().giveUpNum, 0);
  EXPECT_EQ(Loadout().refreshNum, 0);
  Run(0.5);
  EXPECT_EQ(Pop(), nullptr);
  EXPECT_FALSE(framework::Time::paused);
  EXPECT_FALSE(Hero()->isUp) << "the hero's call ran";
  EXPECT_EQ(Hero()->GetLevel(), 3);
}

TEST_F(LevelUpSelectTest, TheGoldCardStandsInWhenNothingCanBeOffered) {
  PlayBattle(101);
  ShieldHero();
  LevelUpSelectPopRef* pop = LevelUpAndWait();
  ASSERT_NE(pop, nullptr);
  // Empties the offer by hand, since a level-up this early has skills to give, then rebuilds the
  // cards from the empty list.
  pop->logic->showEquip.clear();
  pop->logic->UpSelectItem(false);
  std::vector<LevelUpSelectItemRef*> cards = Cards(pop);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0]->nameT->text(), "金币+10");
  EXPECT_EQ(cards[0]->ico->sprite()->name(), "sw_xs_26");
  EXPECT_EQ(cards[0]->infoT->text(), "");
  // Taken before the tap, to show that the gold card adds gold and leaves both skill lists alone.
  const std::size_t weapons = Loadout().activeSkillList.size(), passives = Loadout().generalSkillList.size();
  const int32_t gold = level->goldNum();
  Run(0.5);
  Tap(CardPath(0));
  EXPECT_EQ(level->goldNum(), gold + 10);
  EXPECT_EQ(Loadout().activeSkillList.size(), weapons);
  EXPECT_EQ(Loadout().generalSkillList.size(), passives);
}

// A weapon card gives the hero that weapon (its class now exists), shown in the HUD's weapon slots.
TEST_F(LevelUpSelectTest, AWeaponCardTakenArmsTheHero) {
  PlayBattle(101);
  ShieldHero();
  constexpr int32_t kFrostArrow = 10041;
  // The weapon must not be owned yet, or the card would raise its level instead of adding it to
  // the list.
  ASSERT_EQ(Loadout().GetEquipLevel(kFrostArrow), 0);
  LevelUpSelectPopRef* pop = LevelUpAndWait();
  ASSERT_NE(pop, nullptr);
  // Replaces the random draw with this one weapon, so the test does not depend on the seed.
  pop->logic->showEquip = {kFrostArrow};
  pop->logic->UpSelectItem(false);
  ASSERT_EQ(Cards(pop).size(), 1u);
  EXPECT_TRUE(Cards(pop)[0]->zhudong->activeSelf());
  const std::size_t weapons = Loadout().activeSkillList.size();
  Run(0.5);
  Tap(CardPath(0));
  ASSERT_EQ(Loadout().activeSkillList.size(), weapons + 1);
  EXPECT_EQ(Loadout().GetEquipLevel(kFrostArrow), 1);
  EXPECT_TRUE(Loadout().generalSkillList.empty());

  auto* hud = Active<ui::FightPanelRef>(UIType::战斗界面);
  ASSERT_NE(hud, nullptr);
  int shown = 0;
  engine::Transform* panel = hud->activeSkillPanel.Get();
  for (int i = 0; i < panel->childCount(); ++i) {
    auto* slot = panel->GetChild(i)->gameObject()->GetComponent<ui::SkillItemRef>();
    // Children without a slot component and hidden slots are passed over. The sum must be exactly
    // 1, so a weapon shown twice fails as well.
    shown += slot && slot->gameObject()->activeSelf() && slot->id == kFrostArrow ? 1 : 0;
  }
  EXPECT_EQ(shown, 1);
}

TEST_F(LevelUpSelectTest, ReRollsAndSkipsCountAndAdvertsKeepTheOffer) {
  PlayBattle(101);
  ShieldHero();
  // Both allowances are set before the popup opens, because its labels are expected to show them
  // from the start.
  Hero()->roleCombineData.refresh = 1;
  Hero()->roleCombineData.giveUp = 1;
  LevelUpSelectPopRef* pop = LevelUpAndWait();
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->reT->text(), Tr("重选") + "(1)");
  EXPECT_EQ(pop->clsT->text(), Tr("放弃") + "(1)");
  EXPECT_TRUE(Shown(pop->reButton));
  EXPECT_FALSE(Shown(pop->adButton)) << "free re-rolls first";

  // This spends the only free re-roll, so the free button gives way to the advert one while the
  // battle stays paused.
  pop->logic->ReClick();
  EXPECT_EQ(Loadout().refreshNum, 1);
  EXPECT_FALSE(Shown(pop->reButton));
  EXPECT_TRUE(Shown(pop->adButton));
  EXPECT_TRUE(framework::Time::paused);

  // The advert re-roll keeps the number of cards and gives 10 diamonds.
  const std::size_t count = pop->logic->showEquip.size();
  const int64_t diamonds = data::BackpackHandle::GetItemCountByType(data::Table::ItemType::Material, 1002);
  pop->logic->AdClick();
  // Starting the advert records its name and the event; the new cards and the diamonds are checked
  // only after the answer.
  ASSERT_EQ(sdk_.ads, std::vector<std::string>{"重选"});
  EXPECT_EQ(sdk_.events, std::vector<std::string>{"Advertise Advertise=升级重选武器广告"});
  sdk_.Answer(1);
  EXPECT_EQ(pop->logic->showEquip.size(), count);
  EXPECT_FALSE(Shown(pop->adButton)) << "one advert re-roll per offer";
  EXPECT_EQ(data::BackpackHandle::GetItemCountByType(data::Table::ItemType::Material, 1002), diamonds + 10);

  // The fourth card by advert: one more drawn, on its own background.
  if (pop->logic->showEquip.size() == 3) {
    pop->logic->AdClick2();
    sdk_.Answer(1);
    ASSERT_EQ(pop->logic->showEquip.size(), 4u);
    EXPECT_EQ(pop->itemList[3]->bg->sprite()->name(), pop->spriteList[1]->name());
    EXPECT_FALSE(Shown(pop->adButton2));
  }

  // A failed advert leaves the offer as it was.
  const std::vector<int32_t> before = pop->logic->showEquip;
  pop->logic->AdClick2();
  sdk_.Answer(2);
  EXPECT_EQ(pop->logic->showEquip, before);

  pop->logic->ClsClick();
  EXPECT_EQ(Loadout().giveUpNum, 1);
  Run(0.5);
  EXPECT_EQ(Pop(), nullptr);
  EXPECT_FALSE(framework::Time::paused);
}

}  // namespace uibattle
