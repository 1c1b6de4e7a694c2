/*
 * Runs the level-up choice: it pauses the game, offers a row of skill cards and hands the picked
 * one to the battle's loadout. The pop draws ids into showEquip and UpSelectItem gives one to each
 * card; a card's click goes back to the pop through its control reference. Rerolls, counted or
 * paid for by an advert, repeat the draw, while a pick or a give-up passes TakeAction and closes.
 * The game resumes and the caller's callback runs only on disposal, so each way out must end
 * there.
 */
#include "ui/battle/level_up_select_pop.h"

#include <algorithm>

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/level_manager.h"
#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "engine/text/format.h"
#include "framework/pool/object_management.h"
#include "framework/time/time.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(LevelUpSelectItemRef, framework::UIBehaviour, [](auto& b) {
  using R = LevelUpSelectItemRef;
  engine::SerializeField(b, "bg", &R::bg);
  engine::SerializeField(b, "ico", &R::ico);
  engine::SerializeField(b, "nameT", &R::nameT);
  engine::SerializeField(b, "infoT", &R::infoT);
  engine::SerializeField(b, "getButton", &R::getButton);
  engine::SerializeField(b, "newObj", &R::newObj);
  engine::SerializeField(b, "levelList", &R::levelList);
  engine::SerializeField(b, "link", &R::link);
  engine::SerializeField(b, "linkPanel", &R::linkPanel);
  engine::SerializeField(b, "linkIco", &R::linkIco);
  engine::SerializeField(b, "linkNameT", &R::linkNameT);
  engine::SerializeField(b, "zhudong", &R::zhudong);
  engine::SerializeField(b, "noviceButton", &R::noviceButton);
});
VESK_REGISTER_TYPE_WITH(LevelUpSelectPopRef, UIBaseRef, [](auto& b) {
  using R = LevelUpSelectPopRef;
  engine::SerializeField(b, "layoutGroup", &R::layoutGroup);
  engine::SerializeField(b, "itemList", &R::itemList);
  engine::SerializeField(b, "reButton", &R::reButton);
  engine::SerializeField(b, "reT", &R::reT);
  engine::SerializeField(b, "clsButton", &R::clsButton);
  engine::SerializeField(b, "clsT", &R::clsT);
  engine::SerializeField(b, "adButton", &R::adButton);
  engine::SerializeField(b, "adButton2", &R::adButton2);
  engine::SerializeField(b, "spriteList", &R::spriteList);
});
VESK_REGISTER_TYPE(LevelUpSelectPopLogic, UIBaseLogic);
VESK_REGISTER_TYPE(LevelUpSelectItemLogic, framework::WorkBehaviour);
UI_LOGIC_START(LevelUpSelectPopLogic);
UI_LOGIC_START(LevelUpSelectItemLogic);

namespace {

constexpr int32_t kDiamond = 1002;

std::string Tr(const std::string& key) { return LocalizedTextManager::Translation(key, 42); }

template <class T>
void Shown(const engine::Ref<T>& r, bool shown) {
  if (T* c = r.Get()) {
    if constexpr (std::is_same_v<T, engine::GameObject>) {
      c->SetActive(shown);
    } else {
      c->gameObject()->SetActive(shown);
    }
  }
}

void GiveDiamonds() {
  data::ItemInfo diamonds;
  diamonds.id = kDiamond;
  diamonds.num = 10;
  data::BackpackHandle::AddItemByType(data::Table::ItemType::Material, diamonds);
}

}  // namespace

void LevelUpSelectPopRef::OnCreate() {
  UIBaseRef::OnCreate();
  BindLogic(this, logic);
}

void LevelUpSelectItemRef::OnCreate() {
  framework::UIBehaviour::OnCreate();
  BindLogic(this, logic);
}

void LevelUpSelectPopLogic::Start() {
  UIBaseLogic::Start();
  LevelUpSelectPopRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<LevelUpSelectPopLogic> self(this);
  auto bind = [&](const engine::Ref<UIButton>& b, void (LevelUpSelectPopLogic::*fn)()) {
    if (UIButton* button = b.Get()) button->AddOnClickListener([self, fn] { if (self) (self.Get()->*fn)(); }, true);
  };
  bind(view->reButton, &LevelUpSelectPopLogic::ReClick);
  bind(view->clsButton, &LevelUpSelectPopLogic::ClsClick);
  bind(view->adButton, &LevelUpSelectPopLogic::AdClick);
  bind(view->adButton2, &LevelUpSelectPopLogic::AdClick2);
}

// One-shot latch shared by the card picks and the give-up: the first caller gets true and later
// ones false, so one level-up cannot pay out twice. Rerolls and adverts only read done_, as they
// leave the choice open.
bool LevelUpSelectPopLogic::TakeAction() {
  if (done_) return false;
  done_ = true;
  return true;
}

// Opens the choice and also rerolls it, when call is passed back in. The parameter is by value, so
// the copy exists before call is overwritten. The draw comes before the buttons because their
// state depends on showEquip.
void LevelUpSelectPopLogic::SetData(std::function<void()> c, bool isAd) {
  call = std::move(c);
  framework::Time::Pause();
  const LevelUpState state = CurrentState();
  // An advert reroll keeps the number of cards on show, so a lucky fourth card is not lost.
  // Otherwise luck decides: luck 4 gives 1 - 1/4 = 0.75 for four cards, and luck 1 gives 0, so
  // three.
  int32_t n = static_cast<int32_t>(showEquip.size());
  if (!isAd) {
    const float chance = state.luck > 0 ? 1.0f - 1.0f / state.luck : 0.0f;
    n = engine::Random::value() < chance ? 4 : 3;
  }
  showEquip.clear();
  ChickCanEquip(n);
  UpSelectItem(false);

  LevelUpSelectPopRef* view = viewRef.Get();
  if (!view) return;
  battle::EquipmentManager* loadout = battle::EquipmentManager::instance;
  battle::LevelManager* level = battle::LevelManager::instance;
  auto* hero = level && level->player ? dynamic_cast<battle::RoleEntity*>(level->player->GetEntity()) : nullptr;
  const int32_t refresh = hero ? hero->roleCombineData.refresh : 0;
  const int32_t giveUp = hero ? hero->roleCombineData.giveUp : 0;
  const int32_t refreshNum = loadout ? loadout->refreshNum : 0;
  const int32_t giveUpNum = loadout ? loadout->giveUpNum : 0;
  auto counted = [](const char* key, int32_t left) {
    return engine::Format("{0}({1})", Tr(key), left);
  };
  // Allowance minus uses: 3 allowed and 1 used shows (2), and the button goes when nothing is
  // left. Without a hero both allowances are 0.
  if (engine::Text* t = view->reT.Get()) t->SetText(counted("重选", refresh - refreshNum));
  Shown(view->reButton, refreshNum < refresh);
  if (engine::Text* t = view->clsT.Get()) t->SetText(counted("放弃", giveUp - giveUpNum));
  Shown(view->clsButton, giveUpNum < giveUp);

  bool ad = false;
  // The reroll advert waits until the counted rerolls are used up, and is not offered again after
  // a draw that an advert paid for.
  if (!isAd && refreshNum >= refresh) {
    const float r = engine::Random::value();
    ad = r < 1.0f || std::none_of(showEquip.begin(), showEquip.end(), [&](int32_t id) {
           return state.levelOf && state.levelOf(id) > 0;
         });
  }
  Shown(view->adButton, ad);
  Shown(view->adButton2, showEquip.size() == 3 && engine::Random::value() < 1.0f);
  const bool tutorialDone = data::RoleHandle::CheckNovice(1);
  // These overrides must follow the normal button states, or those would switch the buttons back
  // on.
  if (!tutorialDone) {
    Shown(view->adButton, false);
    Shown(view->adButton2, false);
  }
  if (data::RoleHandle::GetUseRole() == 13 && state.heroLevel == 2) {
    for (const auto* b : {&view->reButton, &view->clsButton, &view->adButton, &view->adButton2}) Shown(*b, false);
  }
  // The tutorial points at the first card because ChickCanEquip puts the default weapon's partner,
  // if it has one, at the front of showEquip.
  if (TutorialOffer(state.heroLevel) && !view->itemList.empty()) {
    LevelUpSelectItemRef* first = view->itemList.front().Get();
    UIButton* novice = first ? first->noviceButton.Get() : nullptr;
    data::RoleHandle::Novice(102, novice ? dynamic_cast<engine::RectTransform*>(novice->transform()) : nullptr);
  }
  ShowAdvertMarks();
}

// With adverts turned off the icon is hidden and the label moves from x 35 to 0. This relies on
// the label being the button's first child and the icon a child of it named "Image".
void LevelUpSelectPopLogic::ShowAdvertMarks() {
  LevelUpSelectPopRef* view = viewRef.Get();
  if (!view) return;
  const bool closeAd = data::StoreHandle::GetCloseAd();
  for (const auto* b : {&view->adButton, &view->adButton2}) {
    UIButton* button = b->Get();
    if (!button || button->transform()->childCount() == 0) continue;
    engine::Transform* label = button->transform()->GetChild(0);
    label->SetLocalPosition({closeAd ? 0.0f : 35.0f, 7, 0});
    if (engine::Transform* icon = label->Find("Image")) icon->gameObject()->SetActive(!closeAd);
  }
}

// Adds cards up to maxNum in total and removes none, so the extra-card advert can build on the
// three already shown. The tutorial offer aims at two: the partner of the role's default weapon
// and one drawn card.
void LevelUpSelectPopLogic::ChickCanEquip(int32_t maxNum) {
  const LevelUpState state = CurrentState();
  if (TutorialOffer(state.heroLevel)) {
    const auto& config = data::ConfigHandle::Config();
    const auto* role = config ? config->FindRoleByid(data::RoleHandle::GetUseRole()) : nullptr;
    const auto* weapon = role ? config->FindSkillResourcesByID(role->defaultWeapon) : nullptr;
    // A row without a partner adds no card (an id of 0 would show as the gold card).
    if (weapon && weapon->link > 0 && std::find(showEquip.begin(), showEquip.end(), weapon->link) == showEquip.end()) {
      showEquip.push_back(weapon->link);
    }
    maxNum = 2;
  }
  Draw(state, maxNum, showEquip);
}

void LevelUpSelectPopLogic::UpSelectItem(bool isAD) {
  LevelUpSelectPopRef* view = viewRef.Get();
  if (!view) return;
  if (engine::HorizontalLayoutGroup* layout = view->layoutGroup.Get()) {
    if (showEquip.size() == 4) {
      layout->padding = {0, 0, 0, 0};
    } else {
      layout->padding = {50, 50, 0, 0};
    }
  }
  // Needed for AdClick2, which comes here without passing through SetData's button code.
  if (showEquip.size() == 4) Shown(view->adButton2, false);
  for (std::size_t i = 0; i < view->itemList.size(); ++i) {
    LevelUpSelectItemRef* card = view->itemList[i].Get();
    if (!card) continue;
    // With nothing drawn, the first card becomes the gold card, so there is still something to
    // pick.
    const bool gold = showEquip.empty() && i == 0;
    const bool shown = gold || i < showEquip.size();
    // Through the framework, so a card first shown now gets its logic.
    framework::ObjectManagement::SetActive(card->gameObject(), shown);
    // Tested after the activation, since that is what can create the logic.
    if (!shown || !card->logic) continue;
    card->logic->SetData(gold ? kGold : showEquip[i], this);
    if (i == 3 && card->bg) {
      // Sprite 1 marks a fourth card added by AdClick2, sprite 0 one that came from SetData's own
      // draw.
      const std::size_t which = isAD ? 1 : 0;
      if (which < view->spriteList.size()) card->bg->SetSprite(view->spriteList[which].Get());
    }
  }
}

void LevelUpSelectPopLogic::ReClick() {
  if (done_) return;
  if (battle::EquipmentManager* loadout = battle::EquipmentManager::instance) ++loadout->refreshNum;
  SetData(call, false);
}

void LevelUpSelectPopLogic::ClsClick() {
  if (!TakeAction()) return;
  if (battle::EquipmentManager* loadout = battle::EquipmentManager::instance) ++loadout->giveUpNum;
  CloseOnClick();
}

// Runs reward only on result code 1. The mask goes up before the advert opens and comes down first
// in the callback, so a failed advert does not leave it up. Each reward checks for itself whether
// the choice is still open; the diamonds are paid either way.
void LevelUpSelectPopLogic::Advert(const char* label, const char* placement, std::function<void()> reward) {
  platform::SdkBase* sdk = platform::SdkFuc::Instance;
  if (!sdk) {
    engine::Debug::LogError("level-up advert: no platform facade");
    return;
  }
  ToolControler::UIMask(true, false);
  sdk->LogEvent("Advertise", "Advertise", label);
  sdk->OpenAd(
      placement,
      [reward = std::move(reward)](int code, const std::string&) {
        ToolControler::UIMask(false, false);
        if (code != 1) {
          ToolControler::CreatTips(Tr("广告播放失败"));
          return;
        }
        reward();
        GiveDiamonds();
      },
      nullptr);
}

void LevelUpSelectPopLogic::AdClick() {
  if (done_) return;
  engine::Ref<LevelUpSelectPopLogic> self(this);
  // Checked again here because a card may have been taken, or the pop may be gone, by the time the
  // advert ends.
  auto reroll = [self] {
    if (self && !self->done_) self->SetData(self->call, true);
  };
  if (data::StoreHandle::GetCloseAd()) {
    reroll();
    return;
  }
  Advert("升级重选武器广告", "重选", reroll);
}

void LevelUpSelectPopLogic::AdClick2() {
  if (done_) return;
  engine::Ref<LevelUpSelectPopLogic> self(this);
  auto addCard = [self] {
    if (!self || self->done_) return;
    self->ChickCanEquip(4);
    self->UpSelectItem(true);
  };
  if (data::StoreHandle::GetCloseAd()) {
    addCard();
    return;
  }
  Advert("升级三选一添加选项", "添加选项", addCard);
}

void LevelUpSelectPopLogic::CloseOnClick() {
  if (LevelUpSelectPopRef* view = viewRef.Get()) {
    if (engine::Image* bg = view->bg.Get()) bg->SetRaycastTarget(false);
  }
  UIBaseLogic::CloseOnClick();
}

void LevelUpSelectPopLogic::OnClose() {
  if (LevelUpSelectPopRef* view = viewRef.Get()) view->Dispose();
}

// Time resumes before the callback, so a callback that opens another choice keeps its new pause.
// call is moved to a local first, so setting call again does not replace the function that is
// running.
void LevelUpSelectPopLogic::OnDispose() {
  UIBaseLogic::OnDispose();
  framework::Time::Continue();
  if (auto c = std::move(call)) c();
}

void LevelUpSelectItemLogic::Start() {
  LevelUpSelectItemRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<LevelUpSelectItemLogic> self(this);
  if (UIButton* b = view->getButton.Get()) b->AddOnClickListener([self] { if (self) self->OnGetClick(); }, true);
  if (UIButton* b = view->noviceButton.Get()) b->AddOnClickListener([self] { if (self) self->NoviceClick(); }, true);
}

// Stores id and pop before the view check, as OnGetClick needs only those. Cards are reused by
// rerolls, so all pips go off before the new ones are lit.
void LevelUpSelectItemLogic::SetData(int32_t id, LevelUpSelectPopLogic* pop) {
  resourceId = id;
  control = pop;
  LevelUpSelectItemRef* view = viewRef.Get();
  if (!view) return;
  const auto& config = data::ConfigHandle::Config();
  const auto* row = id > 0 && config ? config->FindSkillResourcesByID(id) : nullptr;
  for (const auto& pip : view->levelList) Shown(pip, false);
  if (!row) {
    // The gold card (also for an id the table lacks).
    if (engine::Image* icon = view->ico.Get()) icon->SetSprite(UIReadImage::ReadUISprite(this, "sw_xs_26", "gold card"));
    if (engine::Text* t = view->nameT.Get()) t->SetText("金币+10");
    Shown(view->newObj, false);
    if (engine::Text* t = view->infoT.Get()) t->SetText("");
    Shown(view->link, false);
    Shown(view->linkPanel, false);
  } else {
    battle::EquipmentManager* loadout = battle::EquipmentManager::instance;
    auto levelOf = [loadout](int32_t skill) { return loadout ? loadout->GetEquipLevel(skill) : 0; };
    const int32_t level = levelOf(id);
    if (engine::Image* icon = view->ico.Get()) icon->SetSprite(UIReadImage::ReadUISprite(this, row->icon, "skill card"));
    if (engine::Text* t = view->nameT.Get()) t->SetText(Tr(row->name));
    Shown(view->newObj, level <= 0);
    // Row key of the level this pick would reach: weapon 10001 at level 2 gives 1000103, and an
    // unowned passive 5 gives 501.
    const int32_t next = id * 100 + level + 1;
    std::string info;
    if (id >= 10001) {
      if (const auto* r = config->FindActiveSkillByID(next)) info = r->upgradeDescription;
    } else if (const auto* r = config->FindGeneralSkillByID(next)) {
      info = r->upgradeDescription;
    }
    if (engine::Text* t = view->infoT.Get()) t->SetText(info.empty() ? "" : Tr(info));
    Shown(view->zhudong, id >= 10001);
    const auto count = static_cast<int32_t>(view->levelList.size());
    // Pips are lit from both ends of the list: the front for levels held after this pick, the tail
    // for those still to come. With 10 pips, maxLevel 5 and level 2, pips 0 to 2 and 8 to 9 show,
    // five in all. The min and max keep both loops inside a shorter list.
    for (int32_t i = 0; i < std::min(count, level + 1); ++i) Shown(view->levelList[static_cast<std::size_t>(i)], true);
    for (int32_t i = std::max(0, count - (row->maxLevel - level - 1)); i < count; ++i) {
      Shown(view->levelList[static_cast<std::size_t>(i)], true);
    }
    const auto* partner = row->link > 0 ? config->FindSkillResourcesByID(row->link) : nullptr;
    const bool owned = partner && levelOf(row->link) > 0;
    Shown(view->link, owned);
    Shown(view->linkPanel, owned);
    if (owned) {
      if (engine::Image* icon = view->linkIco.Get()) icon->SetSprite(UIReadImage::ReadUISprite(this, partner->icon, "partner"));
      if (engine::Text* t = view->linkNameT.Get()) t->SetText(Tr(partner->name));
    }
  }
  Shown(view->noviceButton, !data::RoleHandle::CheckNovice(1));
}

// TakeAction comes before any reward, so a second click, or a click on another card, gives
// nothing.
void LevelUpSelectItemLogic::OnGetClick() {
  LevelUpSelectPopLogic* pop = control.Get();
  if (!pop || !pop->TakeAction()) return;
  battle::LevelManager* level = battle::LevelManager::instance;
  if (resourceId <= 0) {
    // The gold card's label is fixed text, so it must be changed together with kGoldAmount.
    if (level) level->SetGoldNum(level->goldNum() + LevelUpSelectPopLogic::kGoldAmount);
  } else if (battle::EquipmentManager* loadout = battle::EquipmentManager::instance) {
    if (resourceId <= 10000) {
      loadout->AddGeneralSkill(resourceId);
    } else {
      loadout->AddActiveSkill(resourceId);
    }
  }
  pop->CloseOnClick();
  // Taking a card during tutorial step 103 moves the tutorial on and spawns the level's first
  // boss, if it has one.
  if (data::RoleHandle::GetRunNovice() == 103) {
    data::RoleHandle::Novice(9998);
    if (level && level->levelDefine && !level->levelDefine->boss.empty()) level->SpawnMonster(level->levelDefine->boss[0]);
  }
}

// Moves the tutorial from step 102 to 103 and points it at the whole card. Nothing is picked here;
// that still needs getButton. Once the step is no longer 102, further clicks do nothing.
void LevelUpSelectItemLogic::NoviceClick() {
  LevelUpSelectPopLogic* pop = control.Get();
  if (pop && pop->done()) return;
  if (data::RoleHandle::CheckNovice(1) || data::RoleHandle::GetRunNovice() != 102) return;
  LevelUpSelectItemRef* view = viewRef.Get();
  data::RoleHandle::Novice(103, view ? dynamic_cast<engine::RectTransform*>(view->transform()) : nullptr);
}

}  // namespace ui
