/*
 * Forwards static calls to the physics world of the current engine, which is looked up anew on
 * each call. When there is no world, setters do nothing and getters return a neutral value, so
 * callers need no check of their own. Conversions between engine and Box2D vectors for gravity
 * happen here, while queries and pair rules are worked out by the world.
 */
#include "engine/physics/physics2d.h"

#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"

namespace engine {

int Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask, std::span<Collider2D*> results) {
  PhysicsWorld2D* w = PhysicsWorld2D::Find();
  return w ? w->OverlapCircle(point, radius, layerMask, results) : 0;
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask) {
  Collider2D* first = nullptr;
  // A span over one local pointer makes the general query stop at its first hit.
  return OverlapCircle(point, radius, layerMask, std::span<Collider2D*>(&first, 1)) ? first : nullptr;
}

void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
  // Checked here because the world reads both instance ids without testing the pointers.
  if (IsNull(a) || IsNull(b)) return;
  if (PhysicsWorld2D* w = PhysicsWorld2D::Find()) w->IgnoreCollision(a, b, ignore);
}

bool Physics2D::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) {
  if (IsNull(a) || IsNull(b)) return false;
  PhysicsWorld2D* w = PhysicsWorld2D::Find();
  return w && w->GetIgnoreCollision(a, b);
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Get()) w->IgnoreLayerCollision(layerA, layerB, ignore);
}

void Physics2D::SetCrowdLayers(int layerMask) {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Get()) w->SetCrowdLayers(layerMask);
}

int Physics2D::crowdLayers() {
  PhysicsWorld2D* w = PhysicsWorld2D::Get();
  return w ? w->crowdLayers() : LayerMask::kAllLayers;
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsWorld2D* w = PhysicsWorld2D::Find();
  return w && w->GetIgnoreLayerCollision(layerA, layerB);
}

Vector2 Physics2D::gravity() {
  PhysicsWorld2D* w = PhysicsWorld2D::Get();
  if (!w) return {0, 0};
  // Gravity is kept in the Box2D world alone, which the physics world creates with zero gravity.
  b2Vec2 g = w->world().GetGravity();
  return {g.x, g.y};
}

void Physics2D::SetGravity(Vector2 g) {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Get()) w->world().SetGravity(b2Vec2(g.x, g.y));
}

int Physics2D::velocityIterations() {
  PhysicsWorld2D* w = PhysicsWorld2D::Get();
  return w ? w->velocityIterations : 0;
}

void Physics2D::SetVelocityIterations(int n) {
  // Raised to at least one, so 0 or a negative count becomes 1.
  if (PhysicsWorld2D* w = PhysicsWorld2D::Get()) w->velocityIterations = n < 1 ? 1 : n;
}

int Physics2D::positionIterations() {
  PhysicsWorld2D* w = PhysicsWorld2D::Get();
  return w ? w->positionIterations : 0;
}

void Physics2D::SetPositionIterations(int n) {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Get()) w->positionIterations = n < 1 ? 1 : n;
}

void Physics2D::SyncTransforms() {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Find()) w->SyncTransforms();
}

}  // namespace engine
