/*
 * Keeps a body's settings in fields and passes them on to a Box2D body while body_ is set.
 * Enabling asks the physics world to add the body; disabling or destroying asks it to remove it.
 * Most setters store first and then call RefreshBody, so values set before enabling wait in their
 * fields. Velocity, position and rotation come from the live body when there is one, otherwise
 * from the stored velocity or the transform.
 */
#include "engine/physics/rigidbody2d.h"

#include <box2d/box2d.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/templates/serialized_field.h"

namespace engine {
namespace {
// Null without a body, so the setters then only store their value and the world is not looked up.
PhysicsWorld2D* WorldIfBody(b2Body* body) { return body ? PhysicsWorld2D::Find() : nullptr; }
}  // namespace

Rigidbody2D::~Rigidbody2D() {
  if (PhysicsWorld2D* w = WorldIfBody(body_)) w->RemoveBody(this);
}

void Rigidbody2D::EngineEnable() {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Get()) w->AddBody(this);
}

void Rigidbody2D::EngineDisable() {
  if (PhysicsWorld2D* w = WorldIfBody(body_)) w->RemoveBody(this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  bodyType_ = type;
  if (PhysicsWorld2D* w = WorldIfBody(body_)) w->RefreshBody(this);
}

void Rigidbody2D::SetMass(float mass) {
  // Keeps the mass above zero: 0, -5 and NaN all fail the comparison and become 0.0001.
  mass_ = mass > 0.0001f ? mass : 0.0001f;
  if (PhysicsWorld2D* w = WorldIfBody(body_)) w->RefreshBody(this);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (PhysicsWorld2D* w = WorldIfBody(body_)) w->RefreshBody(this);
}

void Rigidbody2D::SetDrag(float drag) {
  drag_ = drag < 0 ? 0 : drag;
  if (PhysicsWorld2D* w = WorldIfBody(body_)) w->RefreshBody(this);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  angularDrag_ = drag < 0 ? 0 : drag;
  if (PhysicsWorld2D* w = WorldIfBody(body_)) w->RefreshBody(this);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (PhysicsWorld2D* w = WorldIfBody(body_)) w->RefreshBody(this);
}

void Rigidbody2D::SetSimulated(bool simulated) {
  simulated_ = simulated;
  // Box2D forbids this call while the world is stepping, so it must not come from a contact
  // callback.
  if (body_) body_->SetEnabled(simulated);
}

Vector2 Rigidbody2D::velocity() const {
  if (!body_) return velocity_;
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 v) {
  velocity_ = v;
  if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
  // Box2D works in radians: pi per second reads as 180 degrees.
  return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 Rigidbody2D::position() const {
  if (body_) {
    b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
  }
  Vector3 p = transform() ? transform()->position() : Vector3(0);
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
  if (body_) return body_->GetAngle() * Mathf::Rad2Deg;
  return transform() ? transform()->eulerAngles().z : 0.0f;
}

void Rigidbody2D::MovePosition(Vector2 position) {
  // The flag marks a pending move, so (0, 0) is a valid target; a second call before the step
  // replaces the first.
  hasMoveTarget_ = true;
  moveTarget_ = position;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  // Without a body the force is dropped, not held for later.
  if (!body_ || body_->GetType() != b2_dynamicBody || bodyType_ != RigidbodyType2D::Dynamic) return;
  if (mode == ForceMode2D::Impulse) {
    // On a mass of 2, an impulse of 10 changes the speed by 5 at once, while a force of 10 changes
    // it by 5 per second over the step.
    body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
  } else {
    body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
  }
}

VESK_REGISTER_TYPE_WITH(Rigidbody2D, Component, [](auto& b) {
  SerializeProperty(b, "bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::SetBodyType);
  SerializeProperty(b, "mass", &Rigidbody2D::mass, &Rigidbody2D::SetMass);
  SerializeProperty(b, "gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::SetGravityScale);
  SerializeProperty(b, "drag", &Rigidbody2D::drag, &Rigidbody2D::SetDrag);
  SerializeProperty(b, "angularDrag", &Rigidbody2D::angularDrag, &Rigidbody2D::SetAngularDrag);
  SerializeProperty(b, "freezeRotation", &Rigidbody2D::freezeRotation, &Rigidbody2D::SetFreezeRotation);
  SerializeProperty(b, "simulated", &Rigidbody2D::simulated, &Rigidbody2D::SetSimulated);
});

}  // namespace engine
