/*
 * Draws one level of the pass list and pays out its two rewards. The scroll list calls Visible as
 * a cell comes into view, and SetData then redraws the whole cell for its new level, so nothing
 * from the previous level may stay behind, click listeners included. A claim marks the level as
 * collected, grants the rewards, shows the popup and draws the row and the page's dots again. The
 * free claim does this at once, the VIP claim in the advert's callback, when the cell may already
 * stand for another level. The codec at the end stores a reward slot in templates.
 */
#include "lobby/pass/pass_item.h"

#include "data/rules/backpack_handle.h"
#include "data/rules/pass_handle.h"
#include "data/rules/role_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/text/format.h"
#include "framework/ui/ui_manager.h"
#include "lobby/pass/pass_panel.h"
#include "lobby/store/store_advert.h"
#include "lobby/store/store_grant.h"
#include "lobby/store/store_view.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(PassItemRef, framework::UIBehaviour, [](auto& b) {
  // The two slots are structs, so they are saved and loaded by the AwardItem codec at the end of
  // the file. The logic handle is not listed because OnCreate binds it.
  engine::SerializeField(b, "vipItem", &PassItemRef::vipItem);
  engine::SerializeField(b, "freeItem", &PassItemRef::freeItem);
  engine::SerializeField(b, "slider", &PassItemRef::slider);
  engine::SerializeField(b, "levelT", &PassItemRef::levelT);
});
VESK_REGISTER_TYPE(PassItemLogic, framework::WorkBehaviour);

namespace {

using data::PassHandle;
using data::Table::Item;
using data::Table::ItemType;

// Null for a level outside the table or an unloaded config; drawing and claiming both stop on it.
const data::Table::BattleLvDefine* LevelRow(int32_t level) {
  const auto& config = data::ConfigHandle::Config();
  return config ? config->FindBattleLvByid(level) : nullptr;
}

void ClearClicks(PassItemRef::AwardItem& slot) {
  if (ui::UIButton* b = slot.button.Get()) b->onClick.RemoveAllListeners();
}

// An index beyond the sprite list leaves the current background in place.
void SetBackground(PassItemRef::AwardItem& slot, size_t index) {
  engine::Image* bg = slot.bgI.Get();
  if (bg && index < slot.sprites.size()) bg->SetSprite(slot.sprites[index].Get());
}

// After a claim: the row again and, on the open page, its dots.
void Refill(const engine::Ref<PassItemLogic>& cell, int32_t level) {
  // The cell may be null, as after an advert whose row has moved on; the page's dots are still
  // updated then.
  if (cell) cell->SetData(level);
  if (auto* page = framework::UIManager::GetActiveUI<PassPanelRef>(framework::UIType::通行证界面)) {
    if (page->logic) page->logic->UpRedPoint();
  }
}

// Gives Grant the picture that flies to the heroes button. Null when the cell is gone, and Grant
// then skips the flight.
engine::Image* SlotIcon(const engine::Ref<PassItemLogic>& cell, bool vip) {
  PassItemRef* view = cell ? cell->viewRef.Get() : nullptr;
  if (!view) return nullptr;
  return (vip ? view->vipItem : view->freeItem).iconI.Get();
}

}  // namespace

void PassItemRef::OnCreate() {
  UIBehaviour::OnCreate();
  ui::BindLogic(this, logic);
}

void PassItemRef::Visible(int32_t index) {
  // The list can show a cell before its logic is bound, so the binding is made here if needed.
  if (!logic) OnCreate();
  // List index 0 is level 1, which requires level ids that run from 1 without gaps.
  if (PassItemLogic* l = logic.Get()) l->SetData(index + 1);
}

void PassItemLogic::SetData(int32_t lv) {
  level = lv;
  PassItemRef* view = viewRef.Get();
  if (!view) return;
  StoreView::SetText(view->levelT, std::to_string(level));
  const int32_t passLevel = PassHandle::GetPassLevel();
  // At pass level 5, row 4 gets 1, row 5 gets 0.5 and row 6 gets 0.
  if (engine::Slider* line = view->slider.Get()) line->SetValue(passLevel < level ? 0.0f : passLevel == level ? 0.5f : 1.0f);
  // Equality counts as reached, so the row with the half line can already be claimed.
  UpItemInfo(passLevel >= level);
}

// Both slots go through the same steps: draw the reward, drop the old listener, then set the
// locked, collected or claimable look. A listener is added back only in the claimable state, so a
// tap on a locked or collected slot claims nothing.
void PassItemLogic::UpItemInfo(bool reached) {
  PassItemRef* view = viewRef.Get();
  const data::Table::BattleLvDefine* row = LevelRow(level);
  if (!view || !row) return;
  engine::Ref<PassItemLogic> self(this);
  // The entries are references into the view and the config row, so this array must not outlive
  // the call.
  const struct {
    PassItemRef::AwardItem& slot;
    const std::vector<Item>& rewards;
    bool vip;
  } slots[] = {{view->freeItem, row->freeReward, false}, {view->vipItem, row->vipReward, true}};
  for (const auto& s : slots) {
    if (!s.rewards.empty()) {
      // A slot has room for one reward, so the first is drawn; a claim still grants the whole
      // list.
      const Item& first = s.rewards.front();
      if (data::BackpackHandle::IsEquipmentType(first.type)) {
        UpEquip(first, s.slot);
      } else if (first.type == ItemType::Special) {
        UpRole(first, s.slot);
      } else if (first.type == ItemType::Material) {
        UpItem(first, s.slot);
      }
    }
    // Cleared here as well as in the three fill methods, because an empty reward list calls none
    // of them. It has to come before the new listener is added.
    ClearClicks(s.slot);
    if (!reached) {
      SetBackground(s.slot, 2);
      StoreView::Show(s.slot.suo, true);
      StoreView::Show(s.slot.gou, false);
      continue;
    }
    const bool collected = PassHandle::CheckPickUp(level, s.vip);
    SetBackground(s.slot, collected ? 1 : 0);
    StoreView::Show(s.slot.suo, false);
    StoreView::Show(s.slot.gou, collected);
    if (collected) continue;
    if (ui::UIButton* b = s.slot.button.Get()) {
      if (s.vip) {
        b->AddOnClickListener([self] { if (self) self->VipClick(); }, true);
      } else {
        b->AddOnClickListener([self] { if (self) self->FreeClick(); }, true);
      }
    }
  }
}

void PassItemLogic::UpItem(const Item& item, PassItemRef::AwardItem& slot) {
  const auto& config = data::ConfigHandle::Config();
  const data::Table::PropDefine* prop = config ? config->FindPropByid(item.id) : nullptr;
  if (prop) {
    if (engine::Image* i = slot.itemBgI.Get()) i->SetSprite(ui::UIReadImage::ReadQualitIco(this, prop->quality));
    if (engine::Image* i = slot.iconI.Get()) i->SetSprite(ui::UIReadImage::ReadUISprite(this, prop->icon));
    StoreView::SetText(slot.nameT, ui::LocalizedTextManager::Translation(prop->txt, 42));
  }
  // A recycled cell may still carry the outline of an equipment reward, so it is hidden here.
  StoreView::Show(slot.outlineI, false);
  StoreView::SetText(slot.numT, StoreView::Amount(item.num));
  ClearClicks(slot);
}

// ShowEquip gets the frame, icon and outline images and returns the equipment row used for the
// name. The number is blanked because a recycled cell may still show a material's amount.
void PassItemLogic::UpEquip(const Item& item, PassItemRef::AwardItem& slot) {
  const data::Table::EquipmentDefine* kind =
      StoreView::ShowEquip(this, item.id, slot.itemBgI.Get(), slot.iconI.Get(), slot.outlineI.Get());
  StoreView::SetText(slot.numT, "");
  if (kind) ui::LocalizedTextManager::TranslationLasting(slot.nameT.Get(), "[" + kind->txt + "]", {}, 42);
  ClearClicks(slot);
}

// Heroes have no quality looked up: the frame is always the gold one. The icon name pads the id,
// so hero 7 reads 角色道具图标07.
void PassItemLogic::UpRole(const Item& item, PassItemRef::AwardItem& slot) {
  const auto& config = data::ConfigHandle::Config();
  if (engine::Image* i = slot.itemBgI.Get()) i->SetSprite(ui::UIReadImage::ReadQualitIco(this, data::Table::Quality::Gold));
  if (engine::Image* i = slot.iconI.Get()) {
    i->SetSprite(ui::UIReadImage::ReadUISprite(this, engine::Format("角色道具图标{0:00}", item.id)));
  }
  StoreView::Show(slot.outlineI, false);
  StoreView::SetText(slot.numT, "");
  const data::Table::RoleDefine* role = config ? config->FindRoleByid(item.id) : nullptr;
  StoreView::SetText(slot.nameT, role ? ui::LocalizedTextManager::Translation(role->name, 42) : "");
  ClearClicks(slot);
}

std::vector<Item> PassItemLogic::Grant(const std::vector<Item>& items, engine::Image* from) {
  std::vector<Item> shown;
  for (const Item& item : items) {
    // The lock state must be read before GrantItem, which may change it. Locked before and
    // unlocked after means this grant unlocked the hero, and only then does the icon fly.
    const bool unlocks = item.type == ItemType::Special && !data::RoleHandle::GetUnlocked(item.id);
    // An item for which GrantItem returns nothing is left out of the popup.
    if (std::optional<Item> listed = StoreGrant::GrantItem(item)) shown.push_back(*listed);
    if (unlocks && data::RoleHandle::GetUnlocked(item.id) && from) {
      StoreView::FlyToHeroes(from->transform()->position(), from->sprite());
    }
  }
  return shown;
}

void PassItemLogic::FreeClick() {
  const data::Table::BattleLvDefine* row = LevelRow(level);
  engine::Ref<PassItemLogic> self(this);
  // SetPickUp comes before the grant and decides it: if it returns false nothing is given. The row
  // is tested first, so a level without a row is not marked as collected.
  if (row && PassHandle::SetPickUp(level, false)) {
    const std::vector<Item> shown = Grant(row->freeReward, SlotIcon(self, false));
    if (!shown.empty()) StoreView::ShowReward(shown);
  }
  Refill(self, level);
}

void PassItemLogic::VipClick() {
  platform::SdkBase* sdk = platform::SdkFuc::Instance;
  if (!sdk) {
    engine::Debug::LogError("no platform facade: the pass advert cannot play");
    return;
  }
  engine::Ref<PassItemLogic> self(this);
  // The level is copied because the list can give this cell another one while the advert plays.
  // The callback claims lv, not the cell's current level.
  const int32_t lv = level;
  // The VIP rewards are the advert's, whether adverts were bought off or not.
  sdk->OpenAd(
      "VIP通行证奖励",
      [self, lv](int code, const std::string&) {
        // The mask is taken off before the result is looked at, so a failed advert does not leave
        // it on.
        ui::ToolControler::UIMask(false, false);
        if (code != 1) {
          ui::ToolControler::CreatTips(ui::LocalizedTextManager::Translation("广告播放失败", 42));
        } else if (const data::Table::BattleLvDefine* row = LevelRow(lv); row && PassHandle::SetPickUp(lv, true)) {
          const std::vector<Item> shown = Grant(row->vipReward, SlotIcon(self, true));
          if (!shown.empty()) StoreView::ShowReward(shown);
          StoreAdvert::AddDiamonds(StoreAdvert::kAdvertDiamonds);
        }
        // The row may show another level by now.
        Refill(self && self->level == lv ? self : engine::Ref<PassItemLogic>(), lv);
      },
      nullptr);
}

}  // namespace lobby

namespace engine {

using Award = lobby::PassItemRef::AwardItem;

// The keys here and in Load must stay the same, or a saved slot comes back with members unset.
nlohmann::json FieldCodec<Award>::Save(const Award& v, TemplateWriter& w) {
  return {{"bgI", FieldCodec<Ref<Image>>::Save(v.bgI, w)},
          {"itemBgI", FieldCodec<Ref<Image>>::Save(v.itemBgI, w)},
          {"iconI", FieldCodec<Ref<Image>>::Save(v.iconI, w)},
          {"outlineI", FieldCodec<Ref<Image>>::Save(v.outlineI, w)},
          {"numT", FieldCodec<Ref<Text>>::Save(v.numT, w)},
          {"nameT", FieldCodec<Ref<Text>>::Save(v.nameT, w)},
          {"suo", FieldCodec<Ref<GameObject>>::Save(v.suo, w)},
          {"gou", FieldCodec<Ref<GameObject>>::Save(v.gou, w)},
          {"sprites", FieldCodec<std::vector<Ref<Sprite>>>::Save(v.sprites, w)},
          {"button", FieldCodec<Ref<ui::UIButton>>::Save(v.button, w)}};
}

// A value that is not an object changes nothing, and a missing key leaves its member as it was.
void FieldCodec<Award>::Load(Award& v, const nlohmann::json& j, TemplateReader& r) {
  if (!j.is_object()) return;
  auto field = [&](const char* name, auto& member) {
    // The codec is chosen from the member's own type, so one lambda serves images, texts, objects,
    // the button and the sprite list.
    if (auto it = j.find(name); it != j.end()) FieldCodec<std::decay_t<decltype(member)>>::Load(member, *it, r);
  };
  field("bgI", v.bgI);
  field("itemBgI", v.itemBgI);
  field("iconI", v.iconI);
  field("outlineI", v.outlineI);
  field("numT", v.numT);
  field("nameT", v.nameT);
  field("suo", v.suo);
  field("gou", v.gou);
  field("sprites", v.sprites);
  field("button", v.button);
}

}  // namespace engine
