/*
 * Grants a chest's rewards and presents them as cards that turn over in sequence. The popup's
 * SetData pauses the game, has ChickCanEquip change the loadout and record the results in
 * showEquip, then gives card i entry i of that list. Cards past the end of the list become gold,
 * credited at that point. The card logic fills in icon, texts and level pips and runs the turn.
 * Timers and tweens use unscaled time because the game is paused throughout, and OnDispose lets it
 * continue.
 */
#include "ui/battle/box_reward_pop.h"

#include <algorithm>
#include <string>

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/level_manager.h"
#include "data/rules/role_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/tween/tween_shortcuts.h"
#include "framework/time/time.h"
#include "framework/time/timer.h"
#include "ui/base/ui_button.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/ui_read_image.h"

namespace ui {
namespace {

void Shown(const engine::Ref<engine::GameObject>& g, bool shown) {
  if (engine::GameObject* o = g.Get()) o->SetActive(shown);
}

std::string Tr(const std::string& key) { return LocalizedTextManager::Translation(key, 42); }

}  // namespace

VESK_REGISTER_TYPE_WITH(BoxRewardItemRef, UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "back", &BoxRewardItemRef::back);
  engine::SerializeField(b, "panel", &BoxRewardItemRef::panel);
  engine::SerializeField(b, "ico", &BoxRewardItemRef::ico);
  engine::SerializeField(b, "nameT", &BoxRewardItemRef::nameT);
  engine::SerializeField(b, "infoT", &BoxRewardItemRef::infoT);
  engine::SerializeField(b, "levelList", &BoxRewardItemRef::levelList);
  engine::SerializeField(b, "zhudong", &BoxRewardItemRef::zhudong);
  engine::SerializeField(b, "jinjie", &BoxRewardItemRef::jinjie);
});
VESK_REGISTER_TYPE(BoxRewardItemLogic, UIBaseLogic);
UI_LOGIC_START(BoxRewardItemLogic);
VESK_REGISTER_TYPE_WITH(BoxRewardPopRef, UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "itemList", &BoxRewardPopRef::itemList);
  engine::SerializeField(b, "clsBtn", &BoxRewardPopRef::clsBtn);
});
VESK_REGISTER_TYPE(BoxRewardPopLogic, UIBaseLogic);
UI_LOGIC_START(BoxRewardPopLogic);

void BoxRewardItemRef::OnCreate() {
  UIBaseRef::OnCreate();
  BindLogic(this, logic);
}

void BoxRewardPopRef::OnCreate() {
  UIBaseRef::OnCreate();
  BindLogic(this, logic);
}

// The resource id finds the row with icon, name and maximum level, while configID finds the skill
// row with the current level and its description. The index only sets how long the card waits
// before turning.
void BoxRewardItemLogic::SetData(int32_t id, int32_t configID, int32_t index) {
  resourceId = id;
  BoxRewardItemRef* view = viewRef.Get();
  if (!view) return;
  // The code below only switches pips on, so whatever an earlier reward left showing has to be
  // cleared first.
  for (const auto& pip : view->levelList) Shown(pip, false);
  const auto& config = data::ConfigHandle::Config();
  const auto* row = id > 0 && config ? config->FindSkillResourcesByID(id) : nullptr;
  // An id of 0 or less is a planned gold card, while a positive id without a row is logged and
  // drawn the same way. This only draws the card; the gold is credited by
  // BoxRewardPopLogic::SetData.
  if (id <= 0 || !row) {
    if (id > 0) engine::Debug::LogWarning("chest card: no SkillResources row " + std::to_string(id));
    if (engine::Image* icon = view->ico.Get()) icon->SetSprite(UIReadImage::ReadUISprite(this, "sw_xs_26", "gold card"));
    if (engine::Text* t = view->nameT.Get()) t->SetText("金币+10");
    if (engine::Text* t = view->infoT.Get()) t->SetText("");
  } else {
    if (engine::Image* icon = view->ico.Get()) icon->SetSprite(UIReadImage::ReadUISprite(this, row->icon, "chest card"));
    if (engine::Text* t = view->nameT.Get()) t->SetText(Tr(row->name));
    std::string info;
    int32_t level = 0;
    // Ids from 10001 up are looked up as active skills and lower ones as general skills.
    // ChickCanEquip splits at the same number, so the two must change together.
    if (id >= 10001) {
      if (const auto* r = config->FindActiveSkillByID(configID)) {
        info = r->upgradeDescription;
        level = r->level;
      }
      // The last digit selects the badge: 10011 shows zhudong, 10012 shows jinjie, and other
      // endings show neither.
      Shown(view->zhudong, id % 10 == 1);
      Shown(view->jinjie, id % 10 == 2);
    } else {
      if (const auto* r = config->FindGeneralSkillByID(configID)) {
        info = r->upgradeDescription;
        level = r->level;
      }
      Shown(view->zhudong, false);
      Shown(view->jinjie, false);
    }
    if (engine::Text* t = view->infoT.Get()) t->SetText(info.empty() ? "" : Tr(info));
    const auto count = static_cast<int32_t>(view->levelList.size());
    // With 10 pips, a maximum level of 5 and level 2, pips 0 and 1 light here and pips 7 to 9 in
    // the next loop. The min and max keep both loops inside the list when the table asks for more
    // pips than the card has.
    for (int32_t i = 0; i < std::min(count, level); ++i) Shown(view->levelList[static_cast<std::size_t>(i)], true);
    for (int32_t i = std::max(0, count - (row->maxLevel - level)); i < count; ++i) {
      Shown(view->levelList[static_cast<std::size_t>(i)], true);
    }
  }
  // The card turns over on unscaled time: its back to 90 degrees, then its face from
  // -90 to 0.
  engine::GameObject* back = view->back.Get();
  engine::GameObject* face = view->panel.Get();
  if (!back || !face) return;
  back->SetActive(true);
  back->transform()->SetLocalEulerAngles({0, 0, 0});
  // The face starts hidden and edge-on, so it can take over at the moment the back is edge-on too.
  face->SetActive(false);
  face->transform()->SetLocalEulerAngles({0, -90, 0});
  // The tweens may finish after the card has gone, so the callback holds references it can test
  // instead of raw pointers.
  engine::Ref<engine::GameObject> backRef(back), faceRef(face);
  // With a turn time of 0.5 s, card 2 waits 1 s, swaps back for face at 1.5 s and lies flat at 2
  // s.
  engine::DOLocalRotate(back->transform(), {0, 90, 0}, kTurnTime)
      .SetDelay(static_cast<float>(index) * kTurnTime)
      .SetUpdate(true)
      .OnComplete([backRef, faceRef] {
        if (!backRef || !faceRef) return;
        backRef->SetActive(false);
        faceRef->SetActive(true);
        engine::DOLocalRotate(faceRef->transform(), {0, 0, 0}, kTurnTime).SetUpdate(true);
      });
}

// The row is chosen by the number of cards and the column by the card's index: the last of 4 cards
// goes to (0, -320), centred under a row of three. Counts outside 1 to 5 leave the card where it
// is.
void BoxRewardItemLogic::SetPos(int32_t index, int32_t all) {
  static const engine::Vector2 kPos[5][5] = {
      {{0, 0}},
      {{-250, 0}, {250, 0}},
      {{-400, 0}, {0, 0}, {400, 0}},
      {{-400, 320}, {0, 320}, {400, 320}, {0, -320}},
      {{-400, 320}, {0, 320}, {400, 320}, {-250, -320}, {250, -320}},
  };
  BoxRewardItemRef* view = viewRef.Get();
  // Shorter rows of the table are filled with zeros, so index must stay below all, not just below
  // 5.
  if (!view || all < 1 || all > 5 || index < 0 || index >= all) return;
  const engine::Vector2 p = kPos[all - 1][index];
  view->transform()->SetLocalPosition({p.x, p.y, 0});
}

void BoxRewardItemLogic::OnClose() {
  UIBaseLogic::OnClose();
  if (BoxRewardItemRef* view = viewRef.Get()) view->Dispose();
}

void BoxRewardPopLogic::SetData(int32_t num) {
  // Pausing comes before the view check, and OnDispose holds the matching Continue.
  framework::Time::Pause();
  BoxRewardPopRef* view = viewRef.Get();
  if (!view) return;
  const auto cards = static_cast<int32_t>(view->itemList.size());
  if (num > cards) {
    // One card per reward: a tier above the cards is granted as far as they go.
    engine::Debug::LogWarning("chest of tier " + std::to_string(num) + ": " + std::to_string(cards) + " cards");
    num = cards;
  }
  // This changes the loadout at once, before a card is shown. It adds at most one entry per
  // reward, so showEquip never outgrows the cards in use.
  ChickCanEquip(num);
  for (const auto& card : view->itemList) {
    if (card) card->gameObject()->SetActive(false);
  }
  battle::LevelManager* level = battle::LevelManager::instance;
  for (int32_t i = 0; i < num; ++i) {
    BoxRewardItemRef* card = view->itemList[static_cast<std::size_t>(i)].Get();
    if (!card) continue;
    card->gameObject()->SetActive(true);
    // A card that has no logic yet is bound here, just as its OnCreate would do.
    BoxRewardItemLogic* logic = card->logic ? card->logic.Get() : BindLogic(card, card->logic);
    // If a chest of 5 yields three skills, cards 0 to 2 show them and cards 3 and 4 add 10 gold
    // apiece.
    if (static_cast<std::size_t>(i) < showEquip.size()) {
      logic->SetData(showEquip[static_cast<std::size_t>(i)].first, showEquip[static_cast<std::size_t>(i)].second, i);
    } else {
      logic->SetData(-1, -1, i);
      if (level) level->SetGoldNum(level->goldNum() + kGoldAmount);
    }
    logic->SetPos(i, num);
  }
  Shown(view->clsBtn, false);
  engine::Ref<BoxRewardPopLogic> self(this);
  // A second SetData replaces the earlier timer, which could otherwise reveal the close control
  // too soon.
  framework::Timer::Cancel(clsTimer_);
  clsTimer_ = framework::Timer::Add(
      static_cast<float>(num) * BoxRewardItemLogic::kTurnTime + 1, framework::TimerType::UnscaledGametime, 0, nullptr,
      [self] {
        if (BoxRewardPopRef* v = self ? self->viewRef.Get() : nullptr) Shown(v->clsBtn, true);
      },
      self);
}

// Each round first tries an evolution, then a weighted draw. The candidates are gathered anew
// every round because the previous grant may have raised a skill to its maximum level.
void BoxRewardPopLogic::ChickCanEquip(int32_t num) {
  showEquip.clear();
  battle::EquipmentManager* loadout = battle::EquipmentManager::instance;
  if (!loadout) return;
  battle::LevelManager* level = battle::LevelManager::instance;
  for (int32_t n = 0; n < num; ++n) {
    // An evolution uses up the round even when its data is incomplete and nothing is recorded.
    if (battle::ActiveSkillBase* evolved = loadout->Advanced()) {
      if (evolved->resourcesData && evolved->configData) {
        showEquip.emplace_back(evolved->resourcesData->ID, evolved->configData->ID);
      }
      // Moves the novice step from 103 to 104 on the first evolution here, on level ID 0 and while
      // CheckNovice(1) is false.
      if (!data::RoleHandle::CheckNovice(1) && level && level->levelID == 0 && data::RoleHandle::GetRunNovice() == 103) {
        data::RoleHandle::Novice(104);
      }
      continue;
    }
    std::vector<std::pair<int32_t, int32_t>> pool;
    int32_t sum = 0;
    // Skills already at their maximum level stay out of the pool, and their weight stays out of
    // the sum.
    auto offer = [&](const auto& list) {
      for (const auto& skill : list) {
        const auto* r = skill ? skill->resourcesData : nullptr;
        if (!r || skill->level >= r->maxLevel) continue;
        pool.emplace_back(r->ID, r->weight);
        sum += r->weight;
      }
    };
    offer(loadout->activeSkillList);
    offer(loadout->generalSkillList);
    int32_t x = sum > 0 ? engine::Random::Range(0, sum) : 0;
    int32_t pick = 0;
    // With weights 30 and 70, an x of 29 falls below zero at the first entry and picks it, while
    // 30 reaches 0 there and goes on to the second. An entry of weight 0 can't be picked.
    for (const auto& [id, weight] : pool) {
      x -= weight;
      if (x < 0) {
        pick = id;
        break;
      }
    }
    // With no candidate left the round records nothing, and SetData fills the gap with a gold
    // card.
    if (pick == 0) continue;
    if (pick >= 10001) {
      // The recorded IDs come from the skill that the call returns, so the card describes the
      // skill as it is after the grant.
      if (battle::ActiveSkillBase* w = loadout->AddActiveSkill(pick); w && w->resourcesData && w->configData) {
        showEquip.emplace_back(w->resourcesData->ID, w->configData->ID);
      }
    } else if (battle::GeneralSkillBase* g = loadout->AddGeneralSkill(pick); g && g->resourcesData && g->configData) {
      showEquip.emplace_back(g->resourcesData->ID, g->configData->ID);
    }
  }
}

void BoxRewardPopLogic::CloseOnClick() {
  if (BoxRewardPopRef* view = viewRef.Get()) {
    // The background stops taking touches before the closing begins.
    if (view->bg) view->bg->SetRaycastTarget(false);
  }
  ClosePlane(true);
}

void BoxRewardPopLogic::OnClose() {
  UIBaseLogic::OnClose();
  if (BoxRewardPopRef* view = viewRef.Get()) view->Dispose();
}

void BoxRewardPopLogic::OnDispose() {
  UIBaseLogic::OnDispose();
  framework::Timer::Cancel(clsTimer_);
  // Keeps a repeated disposal from continuing the game twice and so lifting a pause that belongs
  // to something else.
  if (resumed_) return;
  resumed_ = true;
  framework::Time::Continue();
  // A level-up that waited while the popup was open happens now.
  battle::LevelManager* level = battle::LevelManager::instance;
  battle::EntityUI* hero = level ? level->player.Get() : nullptr;
  if (auto* role = hero ? dynamic_cast<battle::RoleEntity*>(hero->GetEntity()) : nullptr) role->UpdateExperience(0);
}

}  // namespace ui
