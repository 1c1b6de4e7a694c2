#pragma once
// 2D colliders. A collider joins the physics world while it is enabled on an active
// object; it moves with the nearest active Rigidbody2D on its object or above it,
// or stands on its own (moved only by its transform) when there is none. Triggers
// report overlaps and push nothing.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/bounds.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;
class Script;
class PhysicsWorld2D;

// A collider's shape in its own object's space, before the object's scale.
struct ColliderShape2D {
  enum class Kind { Circle, Box };
  Kind kind = Kind::Circle;
  Vector2 offset{0, 0};
  float radius = 0.5f;    // circle
  Vector2 size{1, 1};     // box
};

class Collider2D : public Behaviour {
 public:
  ~Collider2D() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  Vector2 offset() const { return shape_.offset; }
  void SetOffset(Vector2 offset);

  // The body this collider moves with, or null.
  Rigidbody2D* attachedRigidbody() const { return attached_; }
  // World-space box around the collider as its transform stands now.
  Bounds bounds() const;
  // Whether the collider is in the physics world now.
  bool inWorld() const { return fixture_ != nullptr; }

  const ColliderShape2D& shape() const { return shape_; }

 protected:
  explicit Collider2D(ColliderShape2D::Kind kind) { shape_.kind = kind; }
  void EngineEnable() override;
  void EngineDisable() override;
  void EngineDestroy() override;
  // Geometry changed: the world refits the shape.
  void ShapeChanged();
  ColliderShape2D shape_;

 private:
  friend class PhysicsWorld2D;
  friend class Rigidbody2D;
  bool isTrigger_ = false;
  b2Fixture* fixture_ = nullptr;
  b2Body* ownBody_ = nullptr;  // a static body when no Rigidbody2D carries it
  Rigidbody2D* attached_ = nullptr;
  std::size_t listIndex_ = 0;  // in the world's standalone list or the body's list
  unsigned stamp_ = 0;         // transform chain version at the last fit
  GameObject* parentSeen_ = nullptr;
  Vector3 scaleSeen_{1, 1, 1};
  int layer_ = 0;
  std::vector<int> ignoredWith_;  // instance ids of colliders this one ignores
  // Crowd contacts (kept on both sides): the other collider and the crowd step
  // that last saw the pair touching.
  struct CrowdTouch {
    Collider2D* other;
    uint32_t seen;
    bool trigger;  // one side is a trigger
  };
  std::vector<CrowdTouch> crowdTouches_;
  std::size_t crowdHolderIndex_ = 0;
  bool crowd_ = false;  // parted on the grid (see PhysicsWorld2D::SetCrowdLayers)
  // A crowd circle's fixture waits on a body of its own in a world that never steps
  // (out of Box2D's broad phase) while no solid collider of Box2D's is near.
  b2Body* shadow_ = nullptr;
  std::size_t otherIndex_ = 0;  // in the world's list of colliders outside the crowd
  std::vector<Ref<Script>> receivers_;
  unsigned receiversSig_[2] = {0, 0};
  bool receiversValid_ = false;
};

class CircleCollider2D final : public Collider2D {
 public:
  CircleCollider2D() : Collider2D(ColliderShape2D::Kind::Circle) {}
  float radius() const { return shape_.radius; }
  void SetRadius(float radius);
};

class BoxCollider2D final : public Collider2D {
 public:
  BoxCollider2D() : Collider2D(ColliderShape2D::Kind::Box) {}
  Vector2 size() const { return shape_.size; }
  void SetSize(Vector2 size);
};

}  // namespace engine
