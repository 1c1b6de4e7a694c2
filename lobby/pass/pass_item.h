#pragma once
// One pass level row, a cell of the pass page's recycling list: the level, its
// progress line (0 above the pass level, 0.5 at it, 1 below it) and two reward slots.
// The free reward is collected by a tap, the VIP reward by a watched advert (10
// diamonds with it). A hero reward unlocks the hero, or gives 50 of its fragments
// when it is owned.
#include <cstdint>
#include <vector>

#include "data/tables/structures.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/templates/serialized_field.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "framework/scroll/infinite_scroll_rect.h"
#include "ui/base/ui_button.h"

namespace lobby {

class PassItemLogic;

class PassItemRef : public framework::UIBehaviour, public framework::IInfiniteScrollHandle {
 public:
  struct AwardItem {
    engine::Ref<engine::Image> bgI;
    engine::Ref<engine::Image> itemBgI;
    engine::Ref<engine::Image> iconI;
    engine::Ref<engine::Image> outlineI;
    engine::Ref<engine::Text> numT;
    engine::Ref<engine::Text> nameT;
    engine::Ref<engine::GameObject> suo;
    engine::Ref<engine::GameObject> gou;
    // Backgrounds: 0 claimable, 1 collected, 2 locked.
    std::vector<engine::Ref<engine::Sprite>> sprites;
    engine::Ref<ui::UIButton> button;
  };

  AwardItem vipItem;
  AwardItem freeItem;
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Text> levelT;
  engine::Ref<PassItemLogic> logic;

  void OnCreate() override;
  void Visible(int32_t index) override;
  void Invisible(int32_t) override {}
};

class PassItemLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<PassItemRef> viewRef;
  int32_t level = 0;

  void SetData(int32_t level);
  void UpItemInfo(bool reached);
  void UpItem(const data::Table::Item& item, PassItemRef::AwardItem& slot);
  void UpEquip(const data::Table::Item& item, PassItemRef::AwardItem& slot);
  void UpRole(const data::Table::Item& item, PassItemRef::AwardItem& slot);
  void FreeClick();
  void VipClick();

  // Grants a level's reward list: what the reward popup lists (a hero unlocked is not
  // listed; its icon flies from `from` to the heroes button).
  static std::vector<data::Table::Item> Grant(const std::vector<data::Table::Item>& items, engine::Image* from);
};

}  // namespace lobby

namespace engine {

template <>
struct FieldCodec<lobby::PassItemRef::AwardItem> {
  static nlohmann::json Save(const lobby::PassItemRef::AwardItem& v, TemplateWriter& w);
  static void Load(lobby::PassItemRef::AwardItem& v, const nlohmann::json& j, TemplateReader& r);
};

}  // namespace engine
