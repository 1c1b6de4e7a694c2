/*
 * Shows how a battle ended, pays out its rewards and leads out of it. SetData fills the figures,
 * reports progress and records, and lets CreatBall schedule the reward balls and, after them, the
 * continue button. OnClick then works in a fixed order: GetAward computes the rewards, Regroup
 * merges them with the run's gold, the backpack receives them, and the popup shows them with End
 * as its callback. continued_ limits this to one payout and ended_ to one exit; SetData clears
 * both, so calling it again allows another payout.
 */
#include "ui/battle/settlement_panel.h"

#include <algorithm>
#include <string>

#include "battle/level/battle_tools.h"
#include "battle/level/level_manager.h"
#include "battle/bonus/reward_level.h"
#include "data/rules/backpack_handle.h"
#include "data/rules/pass_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "data/startup/global.h"
#include "engine/text/format.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"
#include "framework/time/timer.h"
#include "framework/ui/ui_manager.h"
#include "platform/sdk/sdk_fuc.h"
#include "platform/settings/platform_setting.h"
#include "ui/base/ui_pair.h"
#include "ui/battle/hud_items.h"
#include "ui/common/tool_controler.h"
#include "ui/reward/get_reward_pop.h"

namespace ui {

using data::Table::Item;
using data::Table::ItemType;

namespace {

constexpr int32_t kGold = 1001;
constexpr int32_t kDiamond = 1002;

void SetShown(engine::GameObject* g, bool shown) {
  if (g) g->SetActive(shown);
}

// Relies on the gear types lying together in ItemType from Weapon to Ring. A type inserted between
// them counts as gear in Regroup.
bool IsGear(ItemType type) { return type >= ItemType::Weapon && type <= ItemType::Ring; }

}  // namespace

VESK_REGISTER_TYPE_WITH(SettlementPanelRef, UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "winObj", &SettlementPanelRef::winObj);
  engine::SerializeField(b, "lostObj", &SettlementPanelRef::lostObj);
  engine::SerializeField(b, "timeT", &SettlementPanelRef::timeT);
  engine::SerializeField(b, "numT", &SettlementPanelRef::numT);
  engine::SerializeField(b, "button", &SettlementPanelRef::button);
  SerializeSkillSlots<SettlementPanelRef>(b);
  engine::SerializeField(b, "ballT", &SettlementPanelRef::ballT);
  engine::SerializeField(b, "ballCon", &SettlementPanelRef::ballCon);
});
VESK_REGISTER_TYPE(SettlementPanelLogic, UIBaseLogic);
UI_LOGIC_START(SettlementPanelLogic);

void SettlementPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  BindLogic(this, logic);
}

void SettlementPanelLogic::Start() {
  UIBaseLogic::Start();
  SettlementPanelRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<SettlementPanelLogic> self(this);
  if (UIButton* b = view->button.Get()) b->AddOnClickListener([self] { if (self) self->OnClick(); }, true);
}

void SettlementPanelLogic::SetData(bool isWin) {
  continued_ = false;
  ended_ = false;
  SettlementPanelRef* view = viewRef.Get();
  battle::LevelManager* level = battle::LevelManager::instance;
  if (!view || !level) return;
  // Hidden until the last timer of CreatBall shows it, so the player cannot continue while balls
  // are still due.
  if (UIButton* b = view->button.Get()) SetShown(b->gameObject(), false);
  SetShown(view->winObj.Get(), isWin);
  SetShown(view->lostObj.Get(), !isWin);
  if (isWin) {
    ToolControler::PlayClip("通关成功");
    using Condition = data::Table::BattleTaskConditionType;
    data::PassHandle::SetTaskSchedule(Condition::关卡通关, 1, 0, 0, 0);
    data::PassHandle::SetTaskSchedule(Condition::指定角色通关_检测持有状况, 1,
                                      static_cast<float>(data::RoleHandle::GetUseRole()), 0, 0);
  }
  const auto seconds = static_cast<int64_t>(level->passTime);
  if (engine::Text* t = view->timeT.Get()) t->SetText(engine::Format("{0:00}:{1:00}", seconds / 60, seconds % 60));
  if (engine::Text* t = view->numT.Get()) t->SetText(std::to_string(level->deathEnmeyNumber));
  FillSkillSlots(*view, this);
  CreatBall();
  // Without a levelDefine the run is an endless one, which GetAward pays by kills. Its seconds go
  // to the ranking every time, but the stored best changes only when passed: against a stored 300,
  // a passTime of 299.9 leaves it and 301.2 writes 301.
  if (!level->levelDefine) {
    if (platform::SdkFuc::Instance) {
      platform::SdkFuc::Instance->SubmitLeaderboard(platform::PlatformSetting::Current().rankingId, seconds);
    }
    if (level->passTime > static_cast<float>(data::RoleHandle::GetEndlessTime())) {
      data::RoleHandle::SetEndlessTime(seconds);
    }
  }
  // Only a type of 0 is moved on to 1, so a later battle does not set back a type that has already
  // advanced.
  if (level->endlessPatternDefine && data::StoreHandle::GetGift2Type() == 0) {
    data::StoreHandle::SetGift2Open(true);
    data::StoreHandle::SetGift2Type(1);
  }
  // Level 102 does not qualify and 103 does; a run without a levelDefine qualifies too. Winning is
  // not required.
  const bool speedOffer = !level->levelDefine || level->levelDefine->id > 102;
  if (speedOffer && !data::StoreHandle::GetYKShow()) data::StoreHandle::SetYKShow(1);
}

// Each ball comes one gap after the previous one, and the button 0.5 s after the last gap. Three
// balls come at 0, 0.3 and 0.55; t is then 0.75, so the button follows at 1.25. With no balls it
// comes at 0.5.
SettlementPanelLogic::BallPlan SettlementPanelLogic::PlanBalls(int32_t value) {
  BallPlan plan;
  plan.sizes = battle::BallSizes(value);
  // The gap shrinks by 0.05 while above 0.1; in single precision the fifth gap is a
  // hair above 0.1, so every gap after it is 0.05.
  float t = 0;
  float gap = 0.3f;
  for (std::size_t i = 0; i < plan.sizes.size(); ++i) {
    plan.times.push_back(t);
    t += gap;
    if (gap > 0.1f) gap -= 0.05f;
  }
  plan.buttonTime = t + 0.5f;
  return plan;
}

void SettlementPanelLogic::CreatBall() {
  SettlementPanelRef* view = viewRef.Get();
  battle::LevelManager* level = battle::LevelManager::instance;
  if (!view || !level) return;
  engine::GameObject* con = view->ballCon.Get();
  if (con) {
    // The children are collected before any is pushed, so the walk by index does not depend on
    // what the pool does to the container's child list.
    std::vector<engine::GameObject*> old;
    for (int i = 0; i < con->transform()->childCount(); ++i) old.push_back(con->transform()->GetChild(i)->gameObject());
    framework::ObjectPool::TryPush(old);
  }
  const int32_t value = level->RewardLevel();
  SetShown(view->ballT.Get(), value > 0);
  // Without the pool no ball is scheduled, but the button timer below still runs, so the player is
  // not stuck on the panel.
  const bool pooled = battle::CheckPool(kBallPool);
  const BallPlan plan = PlanBalls(value);
  engine::Ref<SettlementPanelLogic> self(this);
  for (std::size_t i = 0; i < plan.sizes.size() && pooled; ++i) {
    const int32_t size = plan.sizes[i];
    // Unscaled time keeps the balls coming while the game is paused. The panel may be gone when a
    // timer fires, so the callback looks up the view and container afresh and keeps no raw pointer
    // to them.
    framework::Timer::Add(
        plan.times[i], framework::TimerType::UnscaledGametime, 0, nullptr,
        [self, size] {
          SettlementPanelRef* v = self ? self->viewRef.Get() : nullptr;
          engine::GameObject* parent = v ? v->ballCon.Get() : nullptr;
          if (!parent) return;
          engine::GameObject* ball = framework::ObjectPool::Pop(kBallPool, parent->transform());
          if (auto* ref = ball ? ball->GetComponent<BonusBallRef>() : nullptr) ref->SetData(size);
        },
        self);
  }
  framework::Timer::Add(
      plan.buttonTime, framework::TimerType::UnscaledGametime, 0, nullptr,
      [self] {
        SettlementPanelRef* v = self ? self->viewRef.Get() : nullptr;
        // The continued_ test keeps a late timer from bringing the button back after the payout.
        if (v && v->button && !self->continued_) SetShown(v->button->gameObject(), true);
      },
      self);
}

SettlementPanelLogic::ItemList SettlementPanelLogic::GetAward() {
  ItemList out;
  battle::LevelManager* level = battle::LevelManager::instance;
  if (!level) return out;
  if (!level->levelDefine) {
    // Elites and bosses count together at 10 each: 3 elites and 1 boss give 40 of material 1004.
    // Ordinary payment in 1003 is one per kill in deathEnmeyNumber.
    const int64_t strong = static_cast<int64_t>(level->deathEliteEnmeyNumber) + level->deathBossEnmeyNumber;
    if (strong > 0) out.push_back({ItemType::Material, 1004, strong * 10});
    if (level->deathEnmeyNumber > 0) out.push_back({ItemType::Material, 1003, level->deathEnmeyNumber});
    return out;
  }
  const data::Table::LevelDefine& row = *level->levelDefine;
  if (!data::RoleHandle::CheckNovice(1) && row.id == 0) {
    const ItemList first = ToolControler::GetDropAll(1);
    out.insert(out.end(), first.begin(), first.end());
  }
  // A tier beyond the row's last entry gets the last entry. An empty rewardLevel makes the index
  // -1, and the check below then returns only what was added so far.
  const int32_t index = std::min(battle::RewardTier(row, level->deathEnmeyNumber, level->deathEliteEnmeyNumber,
                                                    level->deathBossEnmeyNumber),
                                 static_cast<int32_t>(row.rewardLevel.size()) - 1);
  // The row's four lists are equally long (checked when the tables load).
  if (index < 0 || static_cast<std::size_t>(index) >= row.rewardMaterialNum.size()) return out;
  const auto i = static_cast<std::size_t>(index);
  const ItemList items = ToolControler::GetDrop(row.rewardLevel[i], row.rewardNum[i]);
  out.insert(out.end(), items.begin(), items.end());
  ItemList materials = ToolControler::GetDrop(row.rewardMaterial[i], row.rewardMaterialNum[i]);
  for (Item& m : materials) {
    if (m.type == ItemType::Material && m.id == kGold) {
      // Only gold from the material drop is scaled, and the fraction is cut off: 101 gold with a
      // coefficient of 0.5 gives 151.
      m.num = static_cast<int64_t>(static_cast<float>(m.num) * (row.rewardCoefficient + 1));
    }
  }
  out.insert(out.end(), materials.begin(), materials.end());
  return out;
}

// Diamonds come first, then one gold entry that includes the run's gold, then the rest. OnClick
// grants exactly this list, so a type dropped here is neither granted nor shown.
SettlementPanelLogic::ItemList SettlementPanelLogic::Regroup(const ItemList& rewards, int64_t runGold) {
  int64_t diamonds = 0;
  int64_t gold = runGold >= 1 ? runGold : 0;
  ItemList rest;
  for (const Item& e : rewards) {
    if (e.type == ItemType::Material) {
      if (e.id == kDiamond) {
        diamonds += e.num;
      } else if (e.id == kGold) {
        gold += e.num;
      } else {
        // Inserting at the front turns the materials round and keeps them ahead of the gear, which
        // is appended in order. Endless rewards of 1004 then 1003 therefore come out as 1003,
        // 1004.
        rest.insert(rest.begin(), e);
      }
    } else if (IsGear(e.type)) {
      rest.push_back(e);
    }
  }
  ItemList out;
  if (diamonds > 0) out.push_back({ItemType::Material, kDiamond, diamonds});
  if (gold > 0) out.push_back({ItemType::Material, kGold, gold});
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

void SettlementPanelLogic::OnClick() {
  // One grant per battle: the button goes with the first tap.
  if (continued_) return;
  continued_ = true;
  SettlementPanelRef* view = viewRef.Get();
  if (view && view->button) SetShown(view->button->gameObject(), false);
  battle::LevelManager* level = battle::LevelManager::instance;
  // Read while the battle still exists, because End clears it away.
  const int64_t runGold = level ? level->goldNum() : 0;
  const ItemList rewards = GetAward();
  if (rewards.empty() && runGold < 1) {
    // Nothing to grant: the panel closes before the battle is cleared away.
    End();
    data::RoleHandle::Novice(105);
    return;
  }
  const ItemList list = Regroup(rewards, runGold);
  // Everything is granted before the popup opens, so the rewards do not depend on how or whether
  // the popup closes.
  for (const Item& e : list) {
    if (e.type == ItemType::Material) {
      data::ItemInfo info;
      info.id = e.id;
      info.num = e.num;
      data::BackpackHandle::AddItemByType(ItemType::Material, info);
    } else {
      data::BackpackHandle::AddNewEquipment(e.id);
    }
  }
  // False in level 0 as long as CheckNovice(1) is false, true in every other level.
  const bool isShowDouble = data::RoleHandle::CheckNovice(1) || (level && level->levelID != 0);
  engine::Ref<SettlementPanelLogic> self(this);
  auto* pop = framework::UIManager::Open<GetRewardPopRef>(framework::UIType::获得奖励弹窗);
  if (pop && pop->logic) {
    pop->logic->OpenPlane(true, true);
    pop->logic->SetData(list, [self] { if (self) self->End(); }, isShowDouble, false);
  } else {
    // If the popup cannot be opened, its callback would never come, so the way back to the lobby
    // is taken here.
    End();
  }
  data::RoleHandle::Novice(105);
}

void SettlementPanelLogic::End() {
  if (ended_) return;
  ended_ = true;
  framework::Time::Continue();
  battle::LevelManager* level = battle::LevelManager::instance;
  // Copied to a local string because the panel closes before the name is used. With no level it
  // stays empty and EndGame is not called.
  const std::string scene = level ? level->screenName : std::string();
  // The panel lives on the UI canvas, not in the battle's scene: it closes itself
  // before the battle is cleared away, and touches nothing after.
  if (!closing()) CloseOnClick();
  if (level && data::Global::instance) data::Global::instance->EndGame(scene);
}

void SettlementPanelLogic::OnClose() {
  UIBaseLogic::OnClose();
  if (SettlementPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace ui
