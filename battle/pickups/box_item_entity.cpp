/*
 * Runs the chest pickup from its start to its opening. Initial takes the shared record and finds
 * the arrow, the system registered at the end calls Update to place that arrow, and GetDropItem
 * retires the chest and opens the popup. The hero is reached through the LevelManager instance,
 * not through the picker passed in.
 */
#include "battle/pickups/box_item_entity.h"

#include <algorithm>
#include <cmath>

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/entity_manager/entity_manager.h"
#include "battle/level/battle_screens.h"
#include "battle/level/battle_tools.h"
#include "battle/level/level_manager.h"
#include "data/rules/talent_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "framework/core/systems.h"
#include "framework/pool/object_pool.h"
#include "framework/scene/scene_manager.h"

namespace battle {

using engine::Vector3;

void BoxItemEntity::Initial(std::any data, DropOutItem* view) {
  DropOutItemEntity::Initial(std::move(data), view);
  if (const auto* held = std::any_cast<std::shared_ptr<OtherItemData>>(&this->data)) itemData = *held;
  // Guarantees a record, so GetDropItem can read itemData without a null check; its config may
  // still be null.
  if (!itemData) itemData = std::make_shared<OtherItemData>();
  if (itemData->config) dropOutItemType = itemData->config->type;
  jiantou = transform && transform->childCount() > 1 ? transform->GetChild(1) : nullptr;
}

void BoxItemEntity::Update() {
  engine::Transform* arrow = jiantou.Get();
  if (!arrow || !transform) return;
  Vector3 chest = transform->position();
  engine::Camera* camera = framework::SceneManager::BaseCamera();
  if (!camera || !BoundaryDetection(chest)) {
    arrow->SetPosition(chest + Vector3(0, kAbove, 0));
    // Half a turn makes the arrow point down at the chest below it.
    arrow->SetRotation(engine::QuaternionEuler(0, 0, 180));
    return;
  }
  Vector3 low = camera->ScreenToWorldPoint({0, 0, 0});
  Vector3 high = camera->ScreenToWorldPoint(
      {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()), 0});
  // Clamping each axis keeps the arrow inside the view. If the right edge is at x = 9 and the
  // chest at x = 15, the arrow stands at x = 8.
  Vector3 at(std::clamp(chest.x, low.x + kEdgeInset, high.x - kEdgeInset),
             std::clamp(chest.y, low.y + kEdgeInset, high.y - kEdgeInset), chest.z);
  arrow->SetPosition(at);
  // The arrow's art points up: turned by the heading to the chest, clockwise from up.
  float heading = BattleScreens::ComputingAngle ? BattleScreens::ComputingAngle(at, chest) : std::nanf("");
  // A heading that is not finite leaves the arrow's last rotation in place.
  if (std::isfinite(heading)) arrow->SetRotation(engine::QuaternionEuler(0, 0, -heading));
}

void BoxItemEntity::GetDropItem(Entity* /*picker*/) {
  LevelManager* level = LevelManager::instance;
  EntityUI* view = level ? level->player.Get() : nullptr;
  auto* hero = view ? dynamic_cast<RoleEntity*>(view->GetEntity()) : nullptr;
  // The chest waits while a level-up choice is open.
  if (!hero || hero->isUp) return;
  // Set only after the return above, so a chest refused during a level-up stays collectable and
  // can be tried again.
  isTrigger = true;
  if (EntityManager* manager = EntityManager::instance) manager->RemoveOther(this);
  const data::Table::LevelPropsDefine* row = itemData->config;
  if (BattleScreens::OpenBoxUpPop) BattleScreens::OpenBoxUpPop(row ? row->count : 0);
  framework::ObjectPool::TryPush(transform->gameObject());
  if (row) data::IllustrationHandle::AddIllustration(row->id, 1);
  PlayClip("宝箱拾取");
  hero->SetDamageImmune(2);
  hero->AttachedEffect("护身符", 1, 2);
}

class BoxItemEntityUpdate : public framework::UpdateSystem<BoxItemEntity> {
 public:
  void Update(BoxItemEntity* self) override { self->Update(); }
};
KERNEL_SYSTEM(BoxItemEntityUpdate);

VESK_REGISTER_TYPE(BoxItemEntity, DropOutItemEntity);

}  // namespace battle
