#pragma once
// The equipment details popup (UIType 24 "装备详情弹窗"): one gear piece with its
// level's health and attack, its affixes, the cost of the next level and its
// re-roll count, and the actions its caller offers (equip, level up, decompose),
// the lock toggle and the affix re-roll (for Purple and Gold pieces). It also
// carries two steps of the first-run tutorial.
//
//   if (auto* pop = OpenPage<EquipmentDetailsPopRef>(UIType::装备详情弹窗))
//     pop->SetData(piece, EquipmentDetailsPopLogic::EquipAction(), ..., false);
//
// The popup keeps the piece by its uuid: every SetData reads the stored piece again,
// so a level, lock or re-roll made meanwhile shows. A preview (uuid 0) is shown as given.
#include <functional>
#include <vector>

#include "data/save/backpack_info.h"
#include "data/tables/lobby_rows.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "lobby/equipment/entry_item.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"
#include "ui/items/item_item.h"

namespace lobby {

class EquipmentDetailsPopLogic;

class EquipmentDetailsPopRef : public ui::UIBaseRef {
 public:
  engine::Ref<engine::Image> bgI;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Image> outlineI;
  engine::Ref<engine::Text> nameT;
  engine::Ref<engine::Text> hpT;
  engine::Ref<engine::GameObject> hpUpTex;
  engine::Ref<engine::Text> atkT;
  engine::Ref<engine::GameObject> atkUpTex;
  std::vector<engine::Ref<EntryItem>> entryItems;
  engine::Ref<engine::GameObject> levelUpPanel;
  std::vector<engine::Ref<ui::ItemItemRef>> itemItems;
  engine::Ref<engine::GameObject> max;
  engine::Ref<engine::GameObject> buttonPanel;
  engine::Ref<ui::UIButton> equipButton;
  engine::Ref<ui::UIButton> decomposeButton;
  engine::Ref<ui::UIButton> levelUpButton;
  engine::Ref<ui::UIButton> noviceButton;
  engine::Ref<engine::Image> suoI;
  engine::Ref<engine::Image> suoI2;
  // 0 and 1 locked (suoI, suoI2), 2 and 3 unlocked.
  std::vector<engine::Ref<engine::Sprite>> suoSprites;
  engine::Ref<ui::UIButton> suoButton;
  engine::Ref<engine::GameObject> TrainingPanel;
  engine::Ref<engine::Text> trainingNumT;
  engine::Ref<ui::UIButton> trainingButton;
  engine::Ref<EquipmentDetailsPopLogic> logic;
  void OnCreate() override;
};

class EquipmentDetailsPopLogic : public ui::UIBaseLogic {
 public:
  using Action = std::function<void(EquipmentDetailsPopRef* pop)>;
  // Anchored y of the lock button when locked and when not.
  static constexpr float kLockX = -440;
  static constexpr float kLockedY = 100;
  static constexpr float kUnlockedY = 130;

  engine::Ref<EquipmentDetailsPopRef> viewRef;
  data::ItemInfo equip;
  const data::Table::EquipmentLevelDefine* equipData = nullptr;
  const data::Table::EquipmentDefine* equipRes = nullptr;
  Action equipClick;
  Action levelUpClick;
  Action decomposeClick;

  void Start() override;
  void SetData(const data::ItemInfo& equip, Action equipClick, Action levelUpClick, Action decomposeClick,
               bool isLevelUp);

  // The buttons.
  void EquipClick();
  void LevelUpClick();
  void DecomposeClick();
  void SuoClick();
  void TrainingClick();
  void NoviceClick();
  // After a paid re-roll: draws a new affix set and shows it beside the old one.
  void TrainingCall();

  // The standard actions the callers pass.
  static void EquipClick(EquipmentDetailsPopRef* pop);
  static void LevelUpClick(EquipmentDetailsPopRef* pop);
  static void DecomposeClick(EquipmentDetailsPopRef* pop);
  // The same as callers pass them (the names above are overloaded).
  static Action EquipAction();
  static Action LevelUpAction();
  static Action DecomposeAction();

  // The Training row that prices the next re-roll of a piece re-rolled that often:
  // row count + 1, else the table's last row; null for an empty table.
  static const data::Table::TrainingDefine* TrainingPrice(int32_t trainingNum);

  void OnClose() override;

 private:
  void UpAttributes();
  void UpEntry(bool isLevelUp);
  void UpConsume();
  void UpButtons();
  void UpNovice();
  void UpLock(bool animate);
  // Re-runs SetData with what is stored.
  void Refill(bool isLevelUp);
};

}  // namespace lobby
