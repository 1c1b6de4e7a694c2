#pragma once
// The hero details over the hero list (UIType 26 "角色详情界面"): one owned hero with
// its preview, the select button, its attributes combined with the player's gear and
// talents, the four gear slots, and three tabs: the attributes, a backpack grid of
// one slot's kind (compare, equip, take off) and the loadout presets. The loadout and
// the presets are the player's, the same whichever hero is shown.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "data/tables/lobby_rows.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/scroll/infinite_scroll_rect.h"
#include "lobby/role/equipment_item.h"
#include "lobby/role/preset_item.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class RoleInfoPanelLogic;

class RoleInfoPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<engine::RawImage> roleIcon;
  engine::Ref<engine::Camera> roleCamera;
  engine::Ref<engine::GameObject> roleObj;
  std::shared_ptr<engine::RenderTexture> renderTexture;
  engine::Ref<ui::UIButton> useButton;
  engine::Ref<engine::GameObject> useing;
  // The slots of Weapon, Medicine, Necklace, Ring.
  std::vector<engine::Ref<EquipmentItemRef>> equipmentList;
  engine::Ref<ui::UIButton> attributesButton;
  engine::Ref<engine::GameObject> attributesPanel;
  std::vector<engine::Ref<engine::Text>> attributesList;
  engine::Ref<ui::UIButton> changeButton;
  engine::Ref<engine::GameObject> equipPanel;
  engine::Ref<framework::InfiniteScrollRectUIRef> infiniteScrollRectUI;
  engine::Ref<ui::UIButton> presetButton;
  engine::Ref<engine::GameObject> presetPanel;
  std::vector<engine::Ref<PresetItemRef>> presetList;
  engine::Ref<RoleInfoPanelLogic> logic;
  void OnCreate() override;
#ifndef VESK_NO_DEV_TOOLS
  // Development only: one new piece of every EquipmentLevel row into the backpack.
  void JiSuan();
#endif
};

class RoleInfoPanelLogic : public ui::UIBaseLogic {
 public:
  static constexpr int32_t kMinCells = 16;
  static constexpr int32_t kLine = 4;

  engine::Ref<RoleInfoPanelRef> viewRef;
  // The shown hero and its Role row.
  int32_t roleID = 0;
  std::optional<data::Table::RoleDefine> config;
  // The kind shown in the grid; None until the equipment tab is used.
  data::Table::ItemType select = data::Table::ItemType::None;

  // The grid's cell count for a kind holding that many pieces.
  static int32_t CellCount(int32_t pieces);

  void Start() override;
  void SetData(int32_t roleID);
  void UpSelect();
  void UpRoleModel();
  void UpEquip();
  void UpAttributes();
  void UpPreset();
  void ChangePageClick(int32_t index);
  void ChangeBackPack(int64_t uuid, data::Table::ItemType itemType);
  void ShowEquipInfo(int64_t uuid, data::Table::ItemType itemType);
  void UseClick();
  void OnClose() override;

  // The open page's logic, or null.
  static RoleInfoPanelLogic* Open();

 private:
  void SetSlotClicks(const EquipmentItemLogic::Click& click);
};

}  // namespace lobby
