#pragma once
// A flying icon (pooled as "飞行物Item"): a reward's icon that jumps a little, then
// flies to its counter or button and goes back to its pool. It lives on the
// flying-icon container page (UIType 38 "飞行物容器").
#include "data/tables/structures.h"
#include "engine/assets/assets.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"

namespace ui {

class FlyItemLogic;

class FlyItemRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::Image> iconI;
  engine::Ref<engine::Image> outlineI;
  engine::Ref<FlyItemLogic> logic;
  void OnCreate() override;
};

class FlyItemLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<FlyItemRef> viewRef;
  // The scatter of the first jump, in units each way.
  int jl = 8;

  // The outline shows only when one is given.
  void SetData(engine::Sprite* icon, engine::Sprite* outline);
  void SetData(const data::Table::Item& item);
  // A jump by a random offset taking flyTime, then, flyTime later, the flight to
  // endPos (world space, game time) taking flyTime2; then back to the pool.
  void SetFly(engine::Vector3 endPos, float flyTime, float flyTime2);
  void FlyOver();
};

}  // namespace ui
