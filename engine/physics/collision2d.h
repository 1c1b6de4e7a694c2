#pragma once
// What a collision callback receives: the other collider and the contact points,
// as seen from the receiving side.
#include "engine/core/math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct ContactPoint2D {
  Vector2 point{0, 0};
  Vector2 normal{0, 0};  // from the other collider towards this one
  float separation = 0;
};

struct Collision2D {
  Collider2D* collider = nullptr;       // the other collider
  Collider2D* otherCollider = nullptr;  // the receiving side's collider
  Rigidbody2D* rigidbody = nullptr;     // the other's body, if any
  Rigidbody2D* otherRigidbody = nullptr;
  Vector2 relativeVelocity{0, 0};  // the other body's velocity relative to this one
  int contactCount = 0;
  ContactPoint2D contacts[2];

  GameObject* gameObject() const;  // the other collider's object
  Transform* transform() const;
  const ContactPoint2D& GetContact(int i) const { return contacts[i < 0 ? 0 : (i > 1 ? 1 : i)]; }
};

}  // namespace engine
