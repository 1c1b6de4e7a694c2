/*
 * Flies a collected pickup to whoever picked it up. GetDropItem takes it off the manager's lists
 * and starts the retreat timer, whose end sets isAbsorb; from then on Update homes on the target,
 * applies the kind's Effect and returns the object to its pool. A record with isAbsorb set skips
 * the retreat. StopMoving runs at every start, pooling and disposal, so no motion carries over
 * into another life.
 */
#include "battle/pickups/moving_drop_item.h"

#include <algorithm>

#include "battle/entity/entity.h"
#include "battle/entity/role_entity.h"
#include "battle/entity_manager/entity_manager.h"
#include "data/rules/talent_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"
#include "framework/time/timer.h"

namespace battle {

using engine::Vector2;
using engine::Vector3;

std::shared_ptr<OtherItemData> MovingDropItemEntity::RecordOf(const std::any& data) const {
  const auto* held = std::any_cast<std::shared_ptr<OtherItemData>>(&data);
  return held ? *held : nullptr;
}

void MovingDropItemEntity::Initial(std::any data, DropOutItem* view) {
  // Must come before the base call, which replaces the transform whose tween is to be killed.
  StopMoving();
  DropOutItemEntity::Initial(std::move(data), view);
  if (std::shared_ptr<OtherItemData> r = RecordOf(this->data)) {
    record = std::move(r);
    moveTime = record->moveTime;
    currSpeed = record->initialSpeed;
    if (record->config) dropOutItemType = record->config->type;
  } else if (!record) {
    engine::Debug::LogError("a pickup was made without its record");
    // record is therefore never null after Initial, and the flight code relies on that.
    record = std::make_shared<OtherItemData>();
  }
  isAbsorb = false;
  target = nullptr;
}

void MovingDropItemEntity::Remove() {
  if (EntityManager* manager = EntityManager::instance) manager->RemoveOther(this);
}

void MovingDropItemEntity::GetDropItem(Entity* picker) {
  isTrigger = true;
  Remove();
  target = picker;
  // A hop still running would pull the pickup back to where it landed.
  if (transform) engine::Tweens::Kill(transform.Get());
  if (record->isAbsorb) {
    isAbsorb = true;
    currSpeed = record->maxSpeed;
    return;
  }
  Vector3 from = picker && picker->transform ? picker->transform->position() : transform->position();
  Vector3 away = engine::Vector3Normalized(transform->position() - from);
  engine::Ref<MovingDropItemEntity> self = this;
  // Owned by the pickup and cancelled when it goes back to its pool, so a later life
  // of the object is never moved by it.
  retreatTimer_ = framework::Timer::Add(
      moveTime, framework::TimerType::Scaled, 0,
      [self, away](float) {
        if (!self || !self->transform) return;
        // Caps the retreat at 1 unit a frame: at speed 5 a frame of 0.5 seconds would otherwise
        // move it 2.5.
        float step = std::min(self->currSpeed * framework::Time::deltaTime(), 1.0f);
        Vector3 p = self->transform->position() + away * step;
        self->transform->SetPosition({p.x, p.y, 0});
      },
      [self] {
        if (!self) return;
        // The timer has run out, so its id is cleared and StopMoving will not cancel it later.
        self->retreatTimer_ = 0;
        self->isAbsorb = true;
      },
      this);
}

void MovingDropItemEntity::Update() {
  if (!isAbsorb || !transform) return;
  engine::Transform* t = transform.Get();
  Entity* picker = target.Get();
  if (!picker || !picker->transform) {
    // With the picker gone there is nothing to reach, so the pickup is pooled without any effect.
    isAbsorb = false;
    framework::ObjectPool::TryPush(t->gameObject());
    return;
  }
  Vector3 before = t->position();
  Vector3 goal = picker->transform->position();
  // The gain below is added after the move, so the cap is applied here before the speed is used.
  // From 5, gaining 20 a second, the speed reaches 40 after 1.75 seconds.
  currSpeed = std::min(currSpeed, record->maxSpeed);
  float dt = framework::Time::deltaTime();
  Vector2 next = engine::Vector2MoveTowards(Vector2(before), Vector2(goal), currSpeed * dt);
  t->SetPosition({next.x, next.y, 0});
  currSpeed += record->addSpeed * dt;
  // Arrival is judged where the pickup was before this frame's step.
  if (glm::distance(before, goal) > kArrival) return;
  isAbsorb = false;
  // Only a hero receives the effect, but the pickup is used up whoever the target is.
  if (auto* hero = dynamic_cast<RoleEntity*>(picker)) {
    Effect(hero);
    if (record->config) data::IllustrationHandle::AddIllustration(record->config->id, 1);
  }
  framework::ObjectPool::TryPush(t->gameObject());
}

void MovingDropItemEntity::StopMoving() {
  if (retreatTimer_) framework::Timer::Cancel(retreatTimer_);
  retreatTimer_ = 0;
  if (transform) engine::Tweens::Kill(transform.Get());
}

void MovingDropItemEntity::OnPooled() {
  StopMoving();
  isAbsorb = false;
  target = nullptr;
  DropOutItemEntity::OnPooled();
}

void MovingDropItemEntity::OnDispose() {
  StopMoving();
  DropOutItemEntity::OnDispose();
}

VESK_REGISTER_TYPE(MovingDropItemEntity, DropOutItemEntity);

}  // namespace battle
