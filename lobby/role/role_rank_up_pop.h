#pragma once
// The rank-up popup (UIType 20 "英雄进阶弹窗"): the hero's model, the new rank's star
// popping, and for each attribute grade that changed an arrow from the old grade to
// the new one; its close button shows after one second of real time.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/tables/lobby_rows.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class RoleRankUpPopLogic;

class RoleRankUpPopRef : public ui::UIBaseRef {
 public:
  engine::Ref<engine::RawImage> roleIcon;
  engine::Ref<engine::Camera> roleCamera;
  engine::Ref<engine::GameObject> roleObj;
  std::shared_ptr<engine::RenderTexture> renderTexture;
  std::vector<engine::Ref<engine::GameObject>> starList;
  // Attribute k (attack, hp, armour, movement): the old grade at 2k, the new at 2k + 1.
  std::vector<engine::Ref<engine::Image>> arrIconList;
  std::vector<engine::Color> arrIconColorList;
  std::vector<engine::Ref<engine::Image>> arrRankList;
  std::vector<engine::Ref<engine::CanvasGroup>> arrCanvasGroupList;
  engine::Ref<ui::UIButton> button;
  engine::Ref<RoleRankUpPopLogic> logic;
  void OnCreate() override;
};

class RoleRankUpPopLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<RoleRankUpPopRef> viewRef;

  void Start() override;
  void SetData(int32_t roleID, const data::Table::RoleLevelDefine& oldRoleLevelData,
               const data::Table::RoleLevelDefine& newRoleLevelData);
  void SetArr(engine::CanvasGroup* arrCanvasGroup, engine::Image* oldArrIcon, engine::Image* oldArrRank,
              engine::Image* newArrIcon, engine::Image* newArrRank, int32_t oldRank, int32_t newRank);
  void OnClose() override;
};

}  // namespace lobby
