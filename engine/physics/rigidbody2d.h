#pragma once
// A 2D body: moves its object by the physics step and carries the colliders on its
// object and below. Transforms moved by game code move the body at the next step;
// after each step the body's place is written back to the transform.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld2D;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D final : public Component {
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool k) { SetBodyType(k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

  float mass() const { return mass_; }
  void SetMass(float mass);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);
  // A body that is not simulated leaves the world with its colliders' contacts.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool simulated);

  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);
  Vector2 position() const;
  float rotation() const;  // degrees about the depth axis
  // Moves the body (and its object) to `position` at the next step.
  void MovePosition(Vector2 position);
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

  const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  friend class PhysicsWorld2D;
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 1;
  float gravityScale_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  bool simulated_ = true;
  Vector2 velocity_{0, 0};
  float angularVelocity_ = 0;
  bool hasMoveTarget_ = false;
  Vector2 moveTarget_{0, 0};
  b2Body* body_ = nullptr;
  std::size_t listIndex_ = 0;
  unsigned stamp_ = 0;
  float writtenAngle_ = 0;
  std::vector<Collider2D*> colliders_;
};

}  // namespace engine
