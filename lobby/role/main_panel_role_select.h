#pragma once
// One card of the hero list: the hero's name, a live preview of its model, its rank
// stars, four attribute grades, its default weapon and its passive skill with the
// passive's values, and the controls its state allows: select, details and rank-up
// for an owned hero, one purchase button per price entry for a locked one.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "data/tables/lobby_rows.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/ui_behaviour.h"
#include "framework/scroll/infinite_scroll_rect.h"
#include "ui/base/ui_button.h"

namespace lobby {

class MainPanelRoleSelectRef : public framework::UIBehaviour, public framework::IInfiniteScrollHandle {
 public:
  engine::Ref<ui::UIButton> infoButton;
  engine::Ref<engine::Text> roleNameT;
  engine::Ref<engine::Text> roleNameT2;
  engine::Ref<engine::RawImage> roleIcon;
  engine::Ref<engine::Text> equipNameT;
  engine::Ref<engine::Image> equipIcon;
  // Attack, hp, armour, movement.
  std::vector<engine::Ref<engine::Image>> arrIconList;
  // The arrow colour of grade g at g - 1.
  std::vector<engine::Color> arrIconColorList;
  std::vector<engine::Ref<engine::Image>> arrRankList;
  engine::Ref<engine::Text> passiveNameT;
  engine::Ref<engine::Text> passiveInfoT;
  engine::Ref<engine::Text> passiveLevelT;
  engine::Ref<engine::Image> passiveIcon;
  engine::Ref<engine::GameObject> inUseButton;
  engine::Ref<engine::Text> inUsteT;
  engine::Ref<ui::UIButton> useButton;
  engine::Ref<engine::Text> usteT;
  engine::Ref<ui::UIButton> buyButton;
  engine::Ref<engine::Text> buyT;
  engine::Ref<ui::UIButton> goldBuyButton;
  engine::Ref<engine::Text> goldPriceT;
  engine::Ref<ui::UIButton> dimBuyButton;
  engine::Ref<engine::Text> dimPriceT;
  engine::Ref<ui::UIButton> fragmentBuyButton;
  engine::Ref<engine::Text> fragmentPriceT;
  engine::Ref<engine::GameObject> fragmentRedPoint;
  engine::Ref<engine::Image> fragmentPriceI;
  engine::Ref<ui::UIButton> levelUpButton;
  engine::Ref<engine::Text> levelUpT;
  engine::Ref<ui::UIButton> passButton;
  engine::Ref<engine::Text> passT;
  engine::Ref<engine::Image> upIconI;
  engine::Ref<engine::Text> upT;
  engine::Ref<engine::Camera> roleCamera;
  engine::Ref<engine::GameObject> roleObj;
  std::shared_ptr<engine::RenderTexture> renderTexture;
  std::vector<engine::Ref<engine::GameObject>> starList;
  engine::Ref<engine::GameObject> redPoint;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> mask;
  // The hero shown (0 until first filled) and its Role row.
  int32_t id = 0;
  std::optional<data::Table::RoleDefine> config;

  void OnCreate() override;
  void OnDispose() override;
  void Visible(int32_t index) override;
  void Invisible(int32_t) override {}
  void CreatInfo();

  void InfoClick();
  void UseClick();
  void BuyClick();
  void OnGoldBuyClick() { GoldBuyClick(); }
  void OnDiamondBuyClick() { DiamondBuyClick(); }
  // True when the hero was bought.
  bool GoldBuyClick();
  bool DiamondBuyClick();
  void FragmentBuyClick();
  void PassClick();
  void LevelUpClick();

  // Shows the four grades of a RoleLevel row.
  void ShowGrades(const data::Table::RoleLevelDefine& row);

 private:
  bool BuyWith(int32_t currency);
  void ShowPassive(int32_t rank);
  void ShowOwned(int32_t rank);
  void ShowLocked();
};

}  // namespace lobby
