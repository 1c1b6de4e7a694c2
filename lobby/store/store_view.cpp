/*
 * Puts config data onto lobby widgets: the lookups by id turn Prop and equipment rows into sprites
 * and text, which the other helpers set on parts the caller passes in. No state is kept between
 * calls, so a helper can be run again on the same widgets when the data changes. Parts that are
 * absent are skipped silently, while a missing equipment row is logged. ShowContents relies on
 * Show and Cell for each slot, and the FlyToHeroes that takes cells only finds an icon and hands
 * on to the other one.
 */
#include "lobby/store/store_view.h"

#include "data/rules/backpack_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/text/format.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/lobby_bar/top_panel.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"
#include "ui/reward/get_reward_pop.h"

namespace lobby {

void StoreView::Show(engine::GameObject* go, bool shown) {
  // activeSelf is the object's own flag, so an object switched on under a hidden parent counts as
  // shown and is not activated again. The comparison keeps repeated refreshes from toggling
  // anything.
  if (go && go->activeSelf() != shown) go->SetActive(shown);
}

void StoreView::SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.Get()) t->SetText(text);
}

void StoreView::AdvertLook(ui::UIButton* button, bool adsOff) {
  engine::Transform* t = button ? button->transform() : nullptr;
  // The label group is found by position, not by name, so it has to stay the button's first child.
  // A button without children is left as it is.
  engine::Transform* label = t && t->childCount() > 0 ? t->GetChild(0) : nullptr;
  if (!label) return;
  label->SetLocalPosition({adsOff ? 0.0f : 35.0f, 7, 0});
  if (engine::Transform* mark = label->Find("Image")) Show(mark->gameObject(), !adsOff);
}

std::string StoreView::Amount(int64_t num) { return ui::ToolControler::CurrencyConversion(num, true, false); }

engine::Sprite* StoreView::PropIcon(framework::WorkBehaviour* owner, int32_t id) {
  const auto& config = data::ConfigHandle::Config();
  const auto* prop = config ? config->FindPropByid(id) : nullptr;
  // An id without a Prop row still goes to the reader, with an empty icon name and the text "price
  // 7" for id 7.
  return ui::UIReadImage::ReadUISprite(owner, prop ? prop->icon : "", "price " + std::to_string(id));
}

std::string StoreView::PropName(int32_t id) {
  const auto& config = data::ConfigHandle::Config();
  const auto* prop = config ? config->FindPropByid(id) : nullptr;
  // Without a row the id itself is the name, so 1234 reads "1234" rather than leaving a blank
  // label.
  return prop ? ui::LocalizedTextManager::Translation(prop->txt, 42) : std::to_string(id);
}

const data::Table::EquipmentDefine* StoreView::ShowEquip(framework::WorkBehaviour* owner, int32_t equipmentLevelId,
                                                         engine::Image* frame, engine::Image* icon,
                                                         engine::Image* outline) {
  const data::Table::EquipmentDefine* kind = data::BackpackHandle::GetEquipKind(equipmentLevelId);
  if (!kind) {
    engine::Debug::LogError("no equipment rows for " + std::to_string(equipmentLevelId));
    return nullptr;
  }
  if (frame) frame->SetSprite(ui::UIReadImage::ReadQualitIco(owner, kind->quality));
  if (icon) icon->SetSprite(ui::UIReadImage::ReadUISprite(owner, kind->icon));
  if (outline) {
    // The outline sprite is found by naming: an icon "sword" needs a sprite "sword_outline".
    outline->SetSprite(ui::UIReadImage::ReadUISprite(owner, kind->icon + "_outline"));
    outline->SetColor(ui::LocalizedTextManager::GetQualityColor(kind->quality));
    Show(outline->gameObject(), true);
  }
  return kind;
}

ui::ItemItemLogic* StoreView::Cell(const engine::Ref<ui::ItemItemRef>& cell) {
  ui::ItemItemRef* view = cell.Get();
  if (!view) return nullptr;
  // Runs only while there is no logic, so a view that is already bound is not bound twice. The
  // result can still be null, and callers check it.
  if (!view->logic) view->OnCreate();
  return view->logic.Get();
}

void StoreView::ShowContents(framework::WorkBehaviour* owner, const std::vector<engine::Ref<ui::ItemItemRef>>& cells,
                             const std::vector<data::Table::Item>& items, bool heroFirst,
                             const std::string& heroSprite, bool fullCount) {
  for (size_t i = 0; i < cells.size(); ++i) {
    // The cell is switched on before Cell asks for its logic. With 3 cells and 5 items the last
    // two items are not shown; with 5 cells and 3 items the last two cells are hidden.
    Show(cells[i], i < items.size());
    if (i >= items.size()) continue;
    ui::ItemItemLogic* cell = Cell(cells[i]);
    if (!cell) continue;
    if (i == 0 && heroFirst) {
      // Hero id 7 fills "{0:00}" as "07". The size check above guarantees that items[0] exists
      // here.
      const std::string sprite = engine::Format(heroSprite, items[0].id);
      cell->SetData(ui::UIReadImage::ReadUISprite(owner, sprite), data::Table::Quality::Gold, "");
    } else if (fullCount) {
      cell->SetData(items[i]);
      // Written after SetData so that the full number replaces the short form; in the other order
      // it would be lost.
      if (ui::ItemItemRef* view = cell->viewRef.Get()) SetText(view->text, std::to_string(items[i].num));
    } else {
      cell->SetData(items[i]);
    }
  }
}

void StoreView::ShowReward(const std::vector<data::Table::Item>& items) {
  if (auto* popup = OpenPage<ui::GetRewardPopRef>(framework::UIType::获得奖励弹窗)) {
    popup->SetData(items, nullptr, false, false);
  }
}

void StoreView::FlyToHeroes(engine::Vector3 from, engine::Sprite* icon) {
  auto* bar = framework::UIManager::GetActiveUI<TopPanelRef>(framework::UIType::顶部界面);
  // The heroes button is entry 1 of the bar's page buttons, so the list needs at least two
  // entries. Otherwise the flight is dropped, which affects nothing but the animation.
  if (!bar || bar->pageButtonList.size() < 2 || !bar->pageButtonList[1]) return;
  ui::ToolControler::CreatFlyItem(from, bar->pageButtonList[1]->transform()->position(), 3, icon, nullptr, 0.4f, 0.6f);
}

void StoreView::FlyToHeroes(engine::Vector3 from, const std::vector<engine::Ref<ui::ItemItemRef>>& cells) {
  ui::ItemItemRef* cell = cells.empty() ? nullptr : cells[0].Get();
  engine::Image* icon = cell ? cell->icon.Get() : nullptr;
  FlyToHeroes(from, icon ? icon->sprite() : nullptr);
}

}  // namespace lobby
