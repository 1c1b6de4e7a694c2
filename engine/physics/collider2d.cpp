/*
 * Keeps a collider's shape and trigger flag in step with the 2D physics world. Enabling adds the
 * collider to the world, and disabling or destroying removes it. Setters store the new value first
 * and then, only if a fixture exists, ask the world to rebuild or refit it. Removal and updates
 * accept that there may be no world any more.
 */
#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/templates/serialized_field.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

Collider2D::~Collider2D() {
  if (fixture_) {
    if (PhysicsWorld2D* w = PhysicsWorld2D::Find()) w->RemoveCollider(this);
  }
}

void Collider2D::EngineEnable() {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Get()) w->AddCollider(this);
}

void Collider2D::EngineDisable() {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Find()) w->RemoveCollider(this);
}

void Collider2D::EngineDestroy() { EngineDisable(); }

void Collider2D::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (!fixture_) return;
  if (PhysicsWorld2D* w = PhysicsWorld2D::Find()) w->ResetCollider(this);
}

void Collider2D::SetOffset(Vector2 offset) {
  shape_.offset = offset;
  ShapeChanged();
}

void Collider2D::ShapeChanged() {
  if (!fixture_) return;
  if (PhysicsWorld2D* w = PhysicsWorld2D::Find()) w->RefitCollider(this);
}

Bounds Collider2D::bounds() const {
  Transform* t = transform();
  if (!t) return {};
  Vector3 scale = t->lossyScale();
  Vector3 centre = t->TransformPoint(Vector3(shape_.offset, 0));
  if (shape_.kind == ColliderShape2D::Kind::Circle) {
    // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 at scale
    // (2, -3) gives 1.5.
    float r = std::fabs(shape_.radius) * std::max(std::fabs(scale.x), std::fabs(scale.y));
    return Bounds(centre, Vector3(2 * r, 2 * r, 0));
  }
  // Corners of the turned box, boxed again along the axes.
  Vector3 hx = t->rotation() * Vector3(shape_.size.x * scale.x * 0.5f, 0, 0);
  Vector3 hy = t->rotation() * Vector3(0, shape_.size.y * scale.y * 0.5f, 0);
  // The corners lie at plus or minus hx plus or minus hy, so the sum of absolute parts is the
  // farthest reach on each axis. A 4 by 2 box turned 90 degrees has hx (0, 2) and hy (-1, 0),
  // giving extents (1, 2) and a size of 2 by 4.
  Vector3 ext(std::fabs(hx.x) + std::fabs(hy.x), std::fabs(hx.y) + std::fabs(hy.y), 0);
  return Bounds(centre, ext * 2.0f);
}

void CircleCollider2D::SetRadius(float radius) {
  shape_.radius = radius;
  ShapeChanged();
}

void BoxCollider2D::SetSize(Vector2 size) {
  shape_.size = size;
  ShapeChanged();
}

GameObject* Collision2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* Collision2D::transform() const { return collider ? collider->transform() : nullptr; }

// Registered with setters instead of plain fields, so that a value written through them also
// reaches a collider already in the world.
VESK_REGISTER_TYPE_WITH(Collider2D, Behaviour, [](auto& b) {
  SerializeProperty(b, "isTrigger", &Collider2D::isTrigger, &Collider2D::SetIsTrigger);
  SerializeProperty(b, "offset", &Collider2D::offset, &Collider2D::SetOffset);
});
VESK_REGISTER_TYPE_WITH(CircleCollider2D, Collider2D,
                        [](auto& b) { SerializeProperty(b, "radius", &CircleCollider2D::radius, &CircleCollider2D::SetRadius); });
VESK_REGISTER_TYPE_WITH(BoxCollider2D, Collider2D,
                        [](auto& b) { SerializeProperty(b, "size", &BoxCollider2D::size, &BoxCollider2D::SetSize); });

}  // namespace engine
