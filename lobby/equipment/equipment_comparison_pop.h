#pragma once
// The comparison popup (UIType 22 "装备对比弹窗"): the piece in a slot (side 0)
// beside a candidate from the hero details' backpack grid (side 1), and a button
// that equips the candidate. The re-roll result popup shows its two sides the same
// way (equipment_training_details_pop.h).
#include <vector>

#include "data/save/backpack_info.h"
#include "data/tables/enums.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "lobby/equipment/entry_item.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace framework {
class WorkBehaviour;
}

namespace lobby {

class EquipmentComparisonPopLogic;

class EquipmentComparisonPopRef : public ui::UIBaseRef {
 public:
  // The view of one side.
  struct ComparisonItem {
    engine::Ref<engine::Image> bgI;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> nameT;
    // Their parents are the health and attack lines.
    engine::Ref<engine::Text> hpT;
    engine::Ref<engine::Text> atkT;
    std::vector<engine::Ref<EntryItem>> entryItems;
  };

  std::vector<ComparisonItem> equipObjList;
  engine::Ref<ui::UIButton> equipButton;
  engine::Ref<ui::UIButton> clsButton;
  engine::Ref<EquipmentComparisonPopLogic> logic;
  void OnCreate() override;
};

// Fills one side with a piece and answers its kind's slot type (None without its rows).
data::Table::ItemType UpEquip(framework::WorkBehaviour* owner, std::vector<EquipmentComparisonPopRef::ComparisonItem>& sides,
                              const data::ItemInfo& piece, size_t side);

class EquipmentComparisonPopLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<EquipmentComparisonPopRef> viewRef;
  // The slot type of the candidate.
  data::Table::ItemType itemType = data::Table::ItemType::None;
  data::ItemInfo newEquip;

  void Start() override;
  void SetData(const data::ItemInfo& originalEquip, const data::ItemInfo& newEquip);
  void EquipClick();
  void OnClose() override;
};

}  // namespace lobby

namespace engine {

// A side as a template object: {"bgI": ref, "icon": ref, "nameT": ref, "hpT": ref,
// "atkT": ref, "entryItems": [refs]}.
template <>
struct FieldCodec<lobby::EquipmentComparisonPopRef::ComparisonItem> {
  static nlohmann::json Save(const lobby::EquipmentComparisonPopRef::ComparisonItem& v, TemplateWriter& w);
  static void Load(lobby::EquipmentComparisonPopRef::ComparisonItem& v, const nlohmann::json& j, TemplateReader& r);
};

}  // namespace engine
