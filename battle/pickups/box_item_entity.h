#pragma once
// The chest pickup: it stays where it fell, shows an arrow at the screen's edge
// pointing at it while it lies off screen (above it otherwise), and when the hero
// reaches it (not during a level-up) opens the chest popup.
#include <any>
#include <memory>

#include "battle/pickups/drop_item_data.h"
#include "battle/pickups/drop_out_item.h"

namespace battle {

class BoxItemEntity : public DropOutItemEntity {
 public:
  // The arrow shown at the screen's edge: how far inside the screen corners it stays,
  // and how high above a visible chest it stands.
  static constexpr float kEdgeInset = 1;
  static constexpr float kAbove = 1.5f;

  // The arrow: the second child of the chest's object.
  engine::Ref<engine::Transform> jiantou;
  std::shared_ptr<OtherItemData> itemData;

  void Initial(std::any data, DropOutItem* view) override;
  void GetDropItem(Entity* picker) override;
  // Places the arrow (each frame).
  void Update();
};

}  // namespace battle
