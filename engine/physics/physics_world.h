#pragma once
// The engine's 2D physics world (internal to the engine: game code uses the
// components and Physics2D). One per engine, over Box2D; it steps in the engine's
// fixed-step phase, keeps bodies and transforms in step and hands the contacts of
// each step to the scripts after it. Solid circles on dynamic bodies of the crowd
// layers part from one another on a grid (crowd_grid.h) instead of Box2D's solver,
// and stay out of Box2D's broad phase: their meetings with triggers and the queries
// are answered from the crowd's index; they enter Box2D only while a solid collider
// of another kind (a wall, a kinematic body ...) is near.
#include <box2d/box2d.h>

#include <cstdint>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/crowd_grid.h"

namespace engine {

class Collider2D;
class Engine;
class Rigidbody2D;
class Script;
class Transform;

class PhysicsWorld2D final : public b2ContactListener, public b2ContactFilter {
 public:
  explicit PhysicsWorld2D(Engine& engine);
  ~PhysicsWorld2D() override;

  // The current engine's world: made on first use (null without an engine), or
  // only when it already exists.
  static PhysicsWorld2D* Get();
  static PhysicsWorld2D* Find();

  void AddCollider(Collider2D* c);
  void RemoveCollider(Collider2D* c);
  void RefitCollider(Collider2D* c);
  void ResetCollider(Collider2D* c);  // leave and join again (trigger flag changed)
  void AddBody(Rigidbody2D* rb);
  void RemoveBody(Rigidbody2D* rb);
  void RefreshBody(Rigidbody2D* rb);  // type, damping, rotation lock, mass

  void Step(float dt);
  void SyncTransforms();
  int OverlapCircle(Vector2 point, float radius, int layerMask, std::span<Collider2D*> results);
  void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
  bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const;
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  // Layers whose solid circles on dynamic bodies part on the grid (all by default).
  // Two such circles meet only on the grid; with anything else they meet in Box2D.
  void SetCrowdLayers(int layerMask);
  int crowdLayers() const { return static_cast<int>(crowdLayers_); }

  b2World& world() { return world_; }
  int velocityIterations = 8;
  int positionIterations = 3;

  // b2ContactListener / b2ContactFilter: run inside the step; they only record.
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

 private:
  struct Event {
    Ref<Collider2D> a, b;
    bool enter = false;
    bool trigger = false;
    Collision2D hitA, hitB;  // collisions only: as seen from a and from b
  };
  struct Stay {
    Ref<Collider2D> a, b;
    bool trigger;
    Collision2D hitA, hitB;
  };
  void Attach(Collider2D* c);
  void Detach(Collider2D* c);
  void FitShape(Collider2D* c, b2CircleShape& circle, b2PolygonShape& box) const;
  void RefitShape(Collider2D* c);  // the shape alone; the caller refreshes the body
  void SyncLayer(Collider2D* c);  // and the listeners' flags
  void ApplyMass(Rigidbody2D* rb);
  void ApplyBodyType(Rigidbody2D* rb);
  void Record(b2Contact* contact, bool enter);
  void Deliver(const Event& e);
  const std::vector<Ref<Script>>& Receivers(Collider2D* c);
  void FillCollisions(b2Contact* contact, Collider2D* a, Collider2D* b, Collision2D& hitA, Collision2D& hitB) const;
  static uint64_t PairKey(int a, int b);
  // Listener flags kept in the fixture's (otherwise unused) mask bits, so that the
  // walks over contacts stay inside Box2D's memory.
  static constexpr uint16_t kListens = 1, kWantsTriggerStay = 2, kWantsCollisionStay = 4;
  static uint16_t Flags(const b2Fixture* f) { return f->GetFilterData().maskBits; }
  bool IsCrowd(const Collider2D* c) const;
  bool CrowdCandidate(const Collider2D* c, const Rigidbody2D* rb) const;
  // The crowd's step (physics_world_crowd.cpp): gathers the crowd's circles, parts
  // them, writes the bodies back and records the contacts that began and ended.
  void StepCrowd();
  void GatherCrowd();  // the crowd's bodies and circles as the bodies stand now
  void IndexCrowd();   // gathered and indexed, if anything changed since
  void PlaceCrowdNearSolids();  // crowd circles near solids into Box2D, the others out
  void MeetTriggers();          // triggers against the crowd
  void MoveFixture(Collider2D* c, bool toShadow);
  void AddOther(Collider2D* c);
  void DropOther(Collider2D* c);
  void TouchCrowd(Collider2D* a, Collider2D* b, bool trigger, const CrowdContact* contact);
  void RecordCrowdContacts();
  void EndCrowdContacts(Collider2D* c);  // c leaves the world: its contacts end
  void RecordCrowdEvent(Collider2D* a, Collider2D* b, bool enter, bool trigger, const CrowdContact* contact);
  void FillCrowdCollisions(Collider2D* a, Collider2D* b, const CrowdContact& contact, Collision2D& hitA,
                           Collision2D& hitB) const;
  void AddCrowdHolder(Collider2D* c);
  void DropCrowdHolder(Collider2D* c);
  template <class T>
  static void SwapRemove(std::vector<T*>& list, T* item);
  template <class T>
  static void Append(std::vector<T*>& list, T* item);

  Engine& engine_;
  b2World world_;
  b2World shadowWorld_;  // never steps: holds the fixtures of crowd circles out of Box2D
  int hookId_ = 0;
  std::vector<Collider2D*> standalone_;  // colliders on their own static bodies
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Event> pending_;
  std::unordered_set<uint64_t> ignoredPairs_;
  uint32_t layerMatrix_[32];
  bool inStep_ = false;

  uint32_t crowdLayers_ = 0xFFFFFFFFu;
  CrowdGrid grid_;
  std::vector<CrowdBody> crowdBodies_, crowdBefore_;
  std::vector<Rigidbody2D*> crowdRigidbodies_;  // beside crowdBodies_
  std::vector<float> crowdAngles_;              // beside crowdBodies_: as gathered
  std::vector<CrowdCircle> crowdCircles_;
  std::vector<Collider2D*> crowdColliders_;  // beside crowdCircles_
  std::vector<Collider2D*> crowdHolders_;    // colliders with crowd contacts
  std::vector<std::pair<Collider2D*, bool>> crowdEnding_;  // contacts ending: the other side, trigger
  std::vector<Stay> crowdStays_;
  uint32_t crowdStep_ = 0;
  std::vector<Collider2D*> others_;  // colliders in Box2D's broad phase that are not crowd
  CrowdIndex crowdIndex_;
  bool crowdIndexValid_ = false;
  float crowdMaxSpeed_ = 0, crowdMaxStep_ = 0;
  std::vector<uint8_t> crowdNear_;  // beside crowdCircles_: 1 near a solid, 2 close enough to enter Box2D
};

// Sum of the versions of a transform and its parents: changes whenever any of them
// moves (versions only grow).
unsigned TransformChainStamp(const Transform* t);

}  // namespace engine
