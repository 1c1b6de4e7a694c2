#pragma once
// The ground under the hero: square tiles 100 units on a side kept as a 3 x 3 block
// around the cell the hero stands in. When the hero crosses into another cell, the
// tiles that fell out of the block move to the cells that became free, so nine tiles
// cover a field without edges. The view sits on the tiles' common parent.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"

namespace engine {
class Transform;
}

namespace battle {

class GroundLogic;

class GroundRef : public framework::UIBehaviour {
 public:
  // The tiles, set in the ground's template.
  std::vector<engine::Ref<engine::Transform>> groundList;
  engine::Ref<GroundLogic> logic;

  void OnCreate() override;
};

class GroundLogic : public framework::WorkBehaviour {
 public:
  static constexpr float kTileSize = 100;

  engine::Ref<GroundRef> viewRef;
  std::vector<engine::Ref<engine::Transform>> tempGroundList;
  std::vector<engine::Vector3> posList;
  // The hero's transform, handed over by the battle set-up; the tiles stay where
  // they are while there is none.
  engine::Ref<engine::Transform> player;

  void Follow(engine::Transform* hero) { player = hero; }
  // One pass: lays the tiles around the hero's cell.
  void Arrange();
  // The centre of the cell holding `v` on one axis: the nearest multiple of 100, an
  // exact half rounding toward zero.
  static float CellCentre(float v);
};

}  // namespace battle
