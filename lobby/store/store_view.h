#pragma once
// Small view steps the store, its cells, its popups, the pass and the endless shop
// share: showing and hiding, the advert mark of a free button, price icons and
// amounts, the equipment form of a reward slot, the reward popup and the flying icon
// to the heroes button.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/lobby_rows.h"
#include "data/tables/structures.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "ui/base/ui_button.h"
#include "ui/items/item_item.h"

namespace lobby {

class StoreView {
 public:
  static void Show(engine::GameObject* go, bool shown);
  template <class T>
  static void Show(const engine::Ref<T>& part, bool shown) {
    if (T* p = part.Get()) Show(p->gameObject(), shown);
  }
  static void Show(const engine::Ref<engine::GameObject>& go, bool shown) { Show(go.Get(), shown); }
  static void SetText(const engine::Ref<engine::Text>& label, const std::string& text);

  // The advert mark of a button: its first child (the label group) at (35, 7, 0)
  // with that child's "Image" (the advert icon) shown, or, adverts bought off, at
  // (0, 7, 0) with the icon hidden.
  static void AdvertLook(ui::UIButton* button, bool adsOff);
  // An amount with units ("12.3K").
  static std::string Amount(int64_t num);
  // The Prop icon of an item id (a currency's icon for a price).
  static engine::Sprite* PropIcon(framework::WorkBehaviour* owner, int32_t id);
  static std::string PropName(int32_t id);
  // The equipment form of a slot for an EquipmentLevel id: the quality frame, the
  // kind's icon and its outline tinted with the quality colour. The Equipment row,
  // null (nothing changed) when a row is missing.
  static const data::Table::EquipmentDefine* ShowEquip(framework::WorkBehaviour* owner, int32_t equipmentLevelId,
                                                        engine::Image* frame, engine::Image* icon,
                                                        engine::Image* outline);
  // A cell's logic, made first when the cell was hidden as its page was created.
  static ui::ItemItemLogic* Cell(const engine::Ref<ui::ItemItemRef>& cell);
  // The content cells of a gift: cell i shows item i (its count in the short form, or
  // in full with `fullCount`) or is hidden; with `heroFirst` cell 0 shows the hero of
  // item 0 as the portrait `heroSprite` ("{0:00}" the hero id), quality Gold, no count.
  static void ShowContents(framework::WorkBehaviour* owner, const std::vector<engine::Ref<ui::ItemItemRef>>& cells,
                           const std::vector<data::Table::Item>& items, bool heroFirst, const std::string& heroSprite,
                           bool fullCount = false);
  // The reward popup over the granted items (no callback, no double offer).
  static void ShowReward(const std::vector<data::Table::Item>& items);
  // A hero's icon flying from `from` to the lobby bar's heroes button, when the bar is open.
  static void FlyToHeroes(engine::Vector3 from, engine::Sprite* icon);
  // The same with the icon of a gift's first content cell (the hero it sold).
  static void FlyToHeroes(engine::Vector3 from, const std::vector<engine::Ref<ui::ItemItemRef>>& cells);
};

}  // namespace lobby
