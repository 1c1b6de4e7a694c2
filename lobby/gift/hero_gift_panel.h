#pragma once
// The hero gift offer of one Store row (UIType 19 "英雄礼包弹窗"), sold for real
// money: the hero's model rendered into a texture, its big portrait, default weapon,
// attribute grades and passive skill at rank 5, the contents and a countdown (none
// for the hero gift 7777777). Only the hero is granted; a hero the player owns is not
// sold. A purchase answer that comes after the popup went still grants.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"
#include "ui/items/item_item.h"

namespace lobby {

class HeroGiftPanelLogic;

class HeroGiftPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<engine::RawImage> roleIcon;
  engine::Ref<engine::Text> equipNameT;
  engine::Ref<engine::Image> equipIcon;
  // Grade arrows of attack, hp, armour and movement; grade g takes colour g - 1.
  std::vector<engine::Ref<engine::Image>> arrIconList;
  std::vector<engine::Color> arrIconColorList;
  std::vector<engine::Ref<engine::Image>> arrRankList;
  engine::Ref<engine::Text> passiveNameT;
  engine::Ref<engine::Text> passiveInfoT;
  engine::Ref<engine::Text> passiveLevelT;
  engine::Ref<engine::Image> passiveIcon;
  engine::Ref<engine::Camera> roleCamera;
  engine::Ref<engine::GameObject> roleObj;
  engine::Ref<engine::RenderTexture> renderTexture;
  engine::Ref<engine::Image> bigRoleIcon;
  engine::Ref<engine::Text> titleT;
  std::vector<engine::Ref<ui::ItemItemRef>> itemList;
  engine::Ref<engine::Text> nameT;
  engine::Ref<ui::UIButton> buyButton;
  engine::Ref<engine::Text> timeT;
  engine::Ref<engine::Text> oPriceT;
  engine::Ref<engine::Text> priceT;
  engine::Ref<HeroGiftPanelLogic> logic;
  void OnCreate() override;
};

class HeroGiftPanelLogic : public ui::UIBaseLogic {
 public:
  static constexpr int32_t kPreviewRank = 5;

  engine::Ref<HeroGiftPanelRef> viewRef;
  // The Store row on offer.
  int32_t giftID = 0;

  void Start() override;
  void SetData(int32_t giftID);
  void Update();
  void BuyClick();
  void OnClose() override;
  void OnDispose() override;

 private:
  void ShowModel(const std::string& poolName);
  void ShowRank(int32_t hero);
  // The preview's texture when the template brings none.
  std::unique_ptr<engine::RenderTexture> texture_;
};

}  // namespace lobby
