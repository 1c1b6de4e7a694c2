/*
 * Keeps a Box2D world in line with scene components and runs crowd circles beside it on their own
 * grid. In a step, transforms, shapes and layers go into the bodies first, then the crowd is
 * gathered and indexed, Box2D and the crowd solver run, and poses go back to the transforms.
 * Contacts are only recorded in pending_ while bodies move and reach scripts at the end, when
 * callbacks may change the world. Transform stamps tell moves made by others from the step's own
 * writes, so they must be renewed after each write.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/script.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {
namespace {

// Smallest half extent of a box: Box2D needs polygons with some area, and a zero scale would
// flatten one.
constexpr float kMinExtent = 0.0005f;

// Attach stores the collider pointer in the fixture's user data before the fixture exists, so
// callbacks can rely on it.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

// Angle in radians of a transform about the depth axis.
float ZAngle(const Transform* t) {
  // The turned x axis gives the heading: a quarter turn maps it to (0, 1) and yields PI/2.
  Vector3 r = t->rotation() * Vector3(1, 0, 0);
  return std::atan2(r.y, r.x);
}

Vector2 Rotate(Vector2 v, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// The nearest enabled body wins, starting with the collider's own object and going up through its
// parents. Null means that the collider stands alone.
Rigidbody2D* ResolveBody(const Collider2D* c) {
  for (GameObject* g = c->gameObject(); g; g = g->parent()) {
    if (auto* rb = g->GetComponent<Rigidbody2D>(); rb && rb->enableDelivered()) return rb;
  }
  return nullptr;
}

}  // namespace

// Adds up the versions from the transform to the root, so a move of a parent shows in the stamp of
// everything below it. Stamps are compared only for equality, which makes unsigned wraparound
// acceptable.
unsigned TransformChainStamp(const Transform* t) {
  unsigned sum = 0;
  for (; t; t = t->parent()) sum += t->version();
  return sum;
}

PhysicsWorld2D::PhysicsWorld2D(Engine& engine) : engine_(engine), world_(b2Vec2(0, 0)), shadowWorld_(b2Vec2(0, 0)) {
  world_.SetContactListener(this);
  world_.SetContactFilter(this);
  // Standalone colliders move by teleport; a sleeping body would never see them.
  world_.SetAllowSleeping(false);
  std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), 0xFFFFFFFFu);
  hookId_ = engine_.AddHook(FramePhase::FixedStep, [this] { Step(engine_.time().fixedDeltaTime); });
}

PhysicsWorld2D::~PhysicsWorld2D() {
  // The hook goes first because its lambda captures this object.
  engine_.RemoveHook(hookId_);
  // Components outliving the world (none in an orderly teardown) must not reach it.
  for (Collider2D* c : standalone_) c->fixture_ = nullptr, c->ownBody_ = nullptr;
  for (Rigidbody2D* rb : bodies_) {
    for (Collider2D* c : rb->colliders_) {
      c->fixture_ = nullptr, c->attached_ = nullptr, c->shadow_ = nullptr;
      c->crowdTouches_.clear();
    }
    rb->colliders_.clear();
    rb->body_ = nullptr;
  }
  world_.SetContactListener(nullptr);
}

PhysicsWorld2D* PhysicsWorld2D::Get() {
  Engine* e = Engine::Current();
  return e ? &e->Module<PhysicsWorld2D>() : nullptr;
}

PhysicsWorld2D* PhysicsWorld2D::Find() {
  Engine* e = Engine::Current();
  return e ? e->FindModule<PhysicsWorld2D>() : nullptr;
}

// Removes in constant time by moving the last item into the gap: taking B out of A, B, C, D leaves
// A, D, C, with D's listIndex_ now 1. Order is lost, and a loop that removes items has to look at
// the same slot again. An item that isn't in the list is left alone.
template <class T>
void PhysicsWorld2D::SwapRemove(std::vector<T*>& list, T* item) {
  std::size_t i = item->listIndex_;
  if (i >= list.size() || list[i] != item) return;
  list[i] = list.back();
  list[i]->listIndex_ = i;
  list.pop_back();
}

template <class T>
void PhysicsWorld2D::Append(std::vector<T*>& list, T* item) {
  item->listIndex_ = list.size();
  list.push_back(item);
}

// Sorting makes (7, 3) and (3, 7) the same key. The casts through 32 bits stop a negative id from
// spreading its sign over the upper half. The crowd filter looks pairs up with InstancePairKey, so
// both must build equal keys.
uint64_t PhysicsWorld2D::PairKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// ---- bodies ---------------------------------------------------------------------

void PhysicsWorld2D::AddBody(Rigidbody2D* rb) {
  if (rb->body_) return;
  Transform* t = rb->transform();
  Vector3 p = t->position();
  b2BodyDef def;
  def.position = b2Vec2(p.x, p.y);
  def.angle = ZAngle(t);
  def.linearVelocity = ToB2(rb->velocity_);
  def.angularVelocity = rb->angularVelocity_ * Mathf::Deg2Rad;
  def.enabled = rb->simulated_;
  rb->body_ = world_.CreateBody(&def);
  // Taken at creation so that the first sync doesn't mistake the starting pose for a move.
  rb->stamp_ = TransformChainStamp(t);
  rb->writtenAngle_ = def.angle;
  Append(bodies_, rb);
  // The type comes before the mass: a new Box2D body is static by default, and ApplyMass skips
  // bodies that aren't dynamic.
  ApplyBodyType(rb);
  ApplyMass(rb);
  // Colliders below that stood alone or rode a body higher up now ride this one.
  for (Collider2D* c : rb->gameObject()->GetComponentsInChildren<Collider2D>()) {
    // A collider with a nearer enabled body of its own resolves to that one and is left there.
    if (c->fixture_ && c->attached_ != rb && ResolveBody(c) == rb) {
      Detach(c);
      Attach(c);
    }
  }
}

void PhysicsWorld2D::RemoveBody(Rigidbody2D* rb) {
  if (!rb->body_) return;
  b2Vec2 v = rb->body_->GetLinearVelocity();
  // The velocities are kept on the component, from which AddBody starts the next Box2D body.
  rb->velocity_ = FromB2(v);
  rb->angularVelocity_ = rb->body_->GetAngularVelocity() * Mathf::Rad2Deg;
  // Iterates over a copy because Detach takes each collider out of the body's own list.
  std::vector<Collider2D*> riders = rb->colliders_;
  for (Collider2D* c : riders) {
    // A collider going inactive with the body leaves for good (its own disable
    // follows); one staying active finds another carrier.
    bool stays = c->gameObject()->activeInHierarchy() && c->enableDelivered() && !c->IsDestroying();
    Detach(c);
    if (stays) Attach(c);
  }
  rb->colliders_.clear();
  SwapRemove(bodies_, rb);
  world_.DestroyBody(rb->body_);
  rb->body_ = nullptr;
}

void PhysicsWorld2D::ApplyBodyType(Rigidbody2D* rb) {
  b2Body* body = rb->body_;
  if (!body) return;
  b2BodyType type = b2_dynamicBody;
  if (rb->bodyType_ == RigidbodyType2D::Static) type = b2_staticBody;
  bool triggerOnlyKinematic = false;
  if (rb->bodyType_ == RigidbodyType2D::Kinematic) {
    // Box2D never lets a kinematic body touch a static one. A kinematic body of
    // triggers only rides a dynamic body that nothing can push, so that its
    // triggers meet standalone colliders as well.
    triggerOnlyKinematic = !rb->colliders_.empty() &&
                           std::all_of(rb->colliders_.begin(), rb->colliders_.end(), [](Collider2D* c) { return c->isTrigger(); });
    type = triggerOnlyKinematic ? b2_dynamicBody : b2_kinematicBody;
  }
  // Changing the type makes Box2D drop the body's contacts, so it is set only when it differs.
  if (body->GetType() != type) body->SetType(type);
  // Zero for everything but dynamic bodies, otherwise a kinematic body that runs as a dynamic one
  // would fall.
  body->SetGravityScale(rb->bodyType_ == RigidbodyType2D::Dynamic ? rb->gravityScale_ : 0.0f);
  body->SetLinearDamping(triggerOnlyKinematic ? 0.0f : rb->drag_);
  body->SetAngularDamping(triggerOnlyKinematic ? 0.0f : rb->angularDrag_);
  body->SetFixedRotation(rb->freezeRotation_);
  body->SetEnabled(rb->simulated_);
}

void PhysicsWorld2D::ApplyMass(Rigidbody2D* rb) {
  b2Body* body = rb->body_;
  if (!body || body->GetType() != b2_dynamicBody) return;
  b2MassData md{};
  if (std::none_of(rb->colliders_.begin(), rb->colliders_.end(), [](const Collider2D* c) { return c->shadow_; })) {
    body->ResetMassData();  // shapes at density 1, then scaled to the set mass
    body->GetMassData(&md);
  } else {
    // Some shapes wait outside Box2D: summed as Box2D would sum them on the body.
    b2Vec2 centre(0, 0);
    // ComputeMass gives inertia about the body's origin, so the parts can simply be added. Centres
    // are weighted by mass and divided by the total afterwards.
    for (const Collider2D* c : rb->colliders_) {
      b2MassData m;
      c->fixture_->GetShape()->ComputeMass(&m, 1);
      md.mass += m.mass;
      centre += m.mass * m.center;
      md.I += m.I;
    }
    if (md.mass > 0) centre *= 1.0f / md.mass;
    md.center = centre;
  }
  float mass = std::max(rb->mass_, 0.0001f);
  if (md.mass > 0) {
    // Inertia scales with mass: shapes of mass 4 and inertia 2 on a body set to mass 10 end up
    // with inertia 5.
    md.I *= mass / md.mass;
  } else {
    md.center = b2Vec2(0, 0);
    // Without any shape area the body gets the inertia of a disc of radius 1, so it can still turn
    // under torque.
    md.I = mass * 0.5f;
  }
  md.mass = mass;
  body->SetMassData(&md);
}

void PhysicsWorld2D::RefreshBody(Rigidbody2D* rb) {
  ApplyBodyType(rb);
  ApplyMass(rb);
}

// ---- colliders ------------------------------------------------------------------

void PhysicsWorld2D::FitShape(Collider2D* c, b2CircleShape& circle, b2PolygonShape& box) const {
  const ColliderShape2D& s = c->shape_;
  Transform* t = c->transform();
  const Transform* bodyT = c->attached_ ? c->attached_->transform() : t;
  Vector3 scale = t->lossyScale();
  Vector3 bp = bodyT->position();
  float bodyAngle = ZAngle(bodyT);
  Vector3 centreWorld = t->TransformPoint(Vector3(s.offset, 0));
  // Brings the centre into the body's own axes. For a body at (2, 0) turned by 90 degrees, a world
  // centre of (2, 1) differs by (0, 1) and becomes (1, 0).
  Vector2 local = Rotate(Vector2(centreWorld.x - bp.x, centreWorld.y - bp.y), -bodyAngle);
  if (s.kind == ColliderShape2D::Kind::Circle) {
    circle.m_p = ToB2(local);
    // A circle can't turn into an ellipse, so the larger axis counts: radius 0.5 under scale (2,
    // -3) becomes 1.5.
    circle.m_radius = std::max(std::fabs(s.radius) * std::max(std::fabs(scale.x), std::fabs(scale.y)), 0.0f);
  } else {
    float hx = std::max(std::fabs(s.size.x * scale.x) * 0.5f, kMinExtent);
    float hy = std::max(std::fabs(s.size.y * scale.y) * 0.5f, kMinExtent);
    box.SetAsBox(hx, hy, ToB2(local), ZAngle(t) - bodyAngle);
  }
}

// Creates the fixture on the carrying body, on a static body of its own, or on a shadow body for a
// crowd candidate. The order matters: attached_ is set before FitShape, which measures the shape
// relative to that body.
void PhysicsWorld2D::Attach(Collider2D* c) {
  Transform* t = c->transform();
  Rigidbody2D* rb = ResolveBody(c);
  // The component may be enabled before its Box2D body exists. The collider then stands alone
  // until AddBody takes it over.
  if (rb && !rb->body_) rb = nullptr;
  c->attached_ = rb;
  b2Body* body;
  if (rb) {
    body = rb->body_;
  } else {
    Vector3 p = t->position();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = b2Vec2(p.x, p.y);
    def.angle = ZAngle(t);
    c->ownBody_ = world_.CreateBody(&def);
    body = c->ownBody_;
  }
  b2CircleShape circle;
  b2PolygonShape box;
  b2Shape* shape = c->shape_.kind == ColliderShape2D::Kind::Circle ? static_cast<b2Shape*>(&circle) : &box;
  FitShape(c, circle, box);
  b2FixtureDef fd;
  fd.shape = shape;
  fd.density = 1;
  fd.friction = 0.4f;
  fd.isSensor = c->isTrigger_;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
  c->layer_ = c->gameObject()->layer();
  if (CrowdCandidate(c, rb)) {
    // Out of Box2D's broad phase until a solid comes near (PlaceCrowdNearSolids).
    b2BodyDef shadowDef;
    // A disabled body has no proxies in the broad phase. attached_ still names the real body, so
    // shape and mass go on being worked out for that one.
    shadowDef.enabled = false;
    c->shadow_ = shadowWorld_.CreateBody(&shadowDef);
    body = c->shadow_;
  }
  crowdIndexValid_ = false;
  // Our filter replaces Box2D's, so its fields are free: the layer rides along for
  // the queries, which then never leave the fixture for a miss.
  fd.filter.categoryBits = static_cast<uint16_t>(c->layer_ & 31);
  // Starts without listener flags, which SyncLayer later stores in this field. categoryBits
  // likewise holds the layer number itself, not a bit for it.
  fd.filter.maskBits = 0;
  c->receiversValid_ = false;
  c->fixture_ = body->CreateFixture(&fd);
  c->stamp_ = TransformChainStamp(t);
  c->scaleSeen_ = t->lossyScale();
  c->parentSeen_ = c->gameObject()->parent();
  if (rb) {
    Append(rb->colliders_, c);
    // One more collider changes the mass and can change whether a kinematic body carries triggers
    // only.
    RefreshBody(rb);
  } else {
    Append(standalone_, c);
  }
  // Known before Box2D first pairs the new fixture.
  c->crowd_ = IsCrowd(c);
  if (!c->crowd_) AddOther(c);
}

// Undoes Attach in each of its three forms. Ignored pairs are kept, so a collider that is rebuilt
// or changes its body doesn't lose them; RemoveCollider clears them.
void PhysicsWorld2D::Detach(Collider2D* c) {
  if (!c->fixture_) return;
  EndCrowdContacts(c);
  if (!c->crowd_) DropOther(c);
  c->crowd_ = false;
  crowdIndexValid_ = false;
  c->receiversValid_ = false;
  b2Fixture* f = c->fixture_;
  c->fixture_ = nullptr;
  if (Rigidbody2D* rb = c->attached_) {
    SwapRemove(rb->colliders_, c);
    c->attached_ = nullptr;
    if (b2Body* shadow = c->shadow_) {
      c->shadow_ = nullptr;
      // Destroying the shadow body frees its fixture as well, so f must not be used on this path.
      shadowWorld_.DestroyBody(shadow);
      if (rb->body_) RefreshBody(rb);
    } else if (rb->body_) {
      rb->body_->DestroyFixture(f);  // ends its contacts: exits reach the scripts
      RefreshBody(rb);
    }
  } else if (c->ownBody_) {
    SwapRemove(standalone_, c);
    world_.DestroyBody(c->ownBody_);
    c->ownBody_ = nullptr;
  }
}

void PhysicsWorld2D::AddCollider(Collider2D* c) {
  if (c->fixture_) return;
  Attach(c);
}

void PhysicsWorld2D::RemoveCollider(Collider2D* c) {
  Detach(c);
  // Ignored pairs last while both stay in the world.
  for (int other : c->ignoredWith_) ignoredPairs_.erase(PairKey(c->GetInstanceID(), other));
  c->ignoredWith_.clear();
}

// Rebuilds the fixture for changes that can't be made in place, such as another shape kind. Its
// contacts end and begin again.
void PhysicsWorld2D::ResetCollider(Collider2D* c) {
  if (!c->fixture_) return;
  Detach(c);
  Attach(c);
}

void PhysicsWorld2D::RefitCollider(Collider2D* c) {
  if (!c->fixture_) return;
  RefitShape(c);
  b2Body* body = c->fixture_->GetBody();
  body->SetTransform(body->GetPosition(), body->GetAngle());  // refreshes the broad phase
}

// Changes the shape inside the existing fixture, which keeps its contacts. Box2D doesn't notice
// this by itself, so callers follow up with SetTransform. The kind must be the one the fixture was
// made with, as FitShape fills only the matching shape.
void PhysicsWorld2D::RefitShape(Collider2D* c) {
  b2Shape* shape = c->fixture_->GetShape();
  b2CircleShape circle;
  b2PolygonShape box;
  FitShape(c, circle, box);
  if (shape->GetType() == b2Shape::e_circle) {
    auto* s = static_cast<b2CircleShape*>(shape);
    s->m_p = circle.m_p;
    s->m_radius = circle.m_radius;
  } else {
    *static_cast<b2PolygonShape*>(shape) = box;
  }
  if (c->attached_) ApplyMass(c->attached_);
}

// ---- the step -------------------------------------------------------------------

void PhysicsWorld2D::SyncLayer(Collider2D* c) {
  const std::vector<Ref<Script>>& receivers = Receivers(c);
  uint16_t flags = receivers.empty() ? 0 : kListens;
  for (const Ref<Script>& r : receivers) {
    if (Script* s = r.Get()) {
      // One interested script is enough to set the flag for the whole collider, so each script is
      // asked again when stays are delivered.
      if (!s->leavesTriggerStay()) flags |= kWantsTriggerStay;
      if (!s->leavesCollisionStay()) flags |= kWantsCollisionStay;
    }
  }
  // Written in place: these bits take no part in filtering.
  const_cast<b2Filter&>(c->fixture_->GetFilterData()).maskBits = flags;
  int layer = c->gameObject()->layer();
  if (layer != c->layer_) {
    c->layer_ = layer;
    b2Filter f = c->fixture_->GetFilterData();
    f.categoryBits = static_cast<uint16_t>(layer & 31);
    c->fixture_->SetFilterData(f);  // contacts are filtered again
  }
  bool crowd = IsCrowd(c);
  if (crowd != c->crowd_) {
    c->crowd_ = crowd;
    crowdIndexValid_ = false;
    if (crowd) {
      // Its Box2D contacts end now, before the crowd's begin; a solid near it
      // brings it back into Box2D at the step.
      DropOther(c);
      MoveFixture(c, true);
    } else {
      AddOther(c);
      if (c->shadow_) {
        MoveFixture(c, false);
      } else {
        c->fixture_->Refilter();  // Box2D takes over its crowd pairs
      }
    }
  }
}

void PhysicsWorld2D::SyncTransforms() {
  crowdIndexValid_ = false;
  for (Rigidbody2D* rb : bodies_) {
    Transform* t = rb->transform();
    // A requested move is written to the transform first, keeping its depth. That changes the
    // stamp, and the code below then moves the body like any other changed transform.
    if (rb->hasMoveTarget_) {
      rb->hasMoveTarget_ = false;
      Vector3 p = t->position();
      t->SetPosition(Vector3(rb->moveTarget_, p.z));
    }
    unsigned stamp = TransformChainStamp(t);
    bool moved = stamp != rb->stamp_;
    bool refit = false;
    if (moved) {
      rb->stamp_ = stamp;
      // A scaled object scales the shapes on it.
      refit = t->lossyScale() != Vector3(1);
    }
    for (Collider2D* c : rb->colliders_) {
      // Colliders on child objects have stamps of their own, since a child can move while its body
      // rests.
      if (c->gameObject() != rb->gameObject()) {
        // A collider below the body: its place on the body may have changed.
        unsigned cs = TransformChainStamp(c->transform());
        if (cs != c->stamp_) {
          c->stamp_ = cs;
          RefitShape(c);
          // Forces the SetTransform below even if the body itself didn't move, so that the broad
          // phase sees the new shape.
          refit = true;
        }
      } else if (moved && refit) {
        RefitShape(c);
      }
      SyncLayer(c);
    }
    if (moved || refit) {
      Vector3 p = t->position();
      float angle = ZAngle(t);
      rb->writtenAngle_ = angle;
      rb->body_->SetTransform(b2Vec2(p.x, p.y), angle);
    }
  }
  for (std::size_t i = 0; i < standalone_.size(); ++i) {
    Collider2D* c = standalone_[i];
    Transform* t = c->transform();
    if (c->gameObject()->parent() != c->parentSeen_) {
      // Reparented: it may have come under a body.
      c->parentSeen_ = c->gameObject()->parent();
      if (ResolveBody(c)) {
        Detach(c);
        Attach(c);
        // At slot 0 the unsigned index wraps and the loop's increment brings it back to 0.
        --i;  // the slot holds another collider now
        continue;
      }
    }
    unsigned stamp = TransformChainStamp(t);
    if (stamp != c->stamp_) {
      c->stamp_ = stamp;
      // A plain move needs only the body's transform; the shape is computed again when the scale
      // differs from the one last seen.
      if (t->lossyScale() != c->scaleSeen_) {
        c->scaleSeen_ = t->lossyScale();
        RefitShape(c);
      }
      Vector3 p = t->position();
      c->ownBody_->SetTransform(b2Vec2(p.x, p.y), ZAngle(t));
    }
    SyncLayer(c);
  }
}

// Runs one fixed step from transforms to bodies and back, then calls the scripts. A step of zero
// or negative length does nothing, so contacts already recorded wait for the next real one.
void PhysicsWorld2D::Step(float dt) {
  if (dt <= 0) return;
  SyncTransforms();
  // While this is set, Record trusts the listener flags written by the sync instead of collecting
  // receivers for each contact.
  inStep_ = true;
  // Crowd contacts of colliders that left the crowd end before Box2D's pairs begin.
  // (Triggers hold crowd contacts too: theirs end with the crowd side.)
  for (std::size_t i = crowdHolders_.size(); i-- > 0;) {
    // Ending one collider's contacts may shorten the list by more than one entry, so the index is
    // checked again.
    if (i >= crowdHolders_.size()) continue;
    Collider2D* c = crowdHolders_[i];
    if (!c->crowd_ && !c->isTrigger_) EndCrowdContacts(c);
  }
  ++crowdStep_;
  GatherCrowd();
  // A speed of 10 with a step of 0.02 gives a distance of 0.2.
  crowdMaxStep_ = crowdMaxSpeed_ * dt;
  crowdIndex_.Build(crowdBodies_, crowdCircles_);
  PlaceCrowdNearSolids();
  MeetTriggers();
  world_.Step(dt, std::max(velocityIterations, 1), std::max(positionIterations, 1));
  StepCrowd();
  // The index was built from positions before the step, so the next query has to build it anew.
  crowdIndexValid_ = false;
  inStep_ = false;

  // Bodies back to transforms. Siblings share a parent, whose matrices are made once.
  const Transform* parent = nullptr;
  unsigned parentStamp = 0;
  Matrix4x4 toWorld(1.0f), toLocal(1.0f);
  for (Rigidbody2D* rb : bodies_) {
    b2Body* body = rb->body_;
    // Static and disabled bodies aren't moved by the solver, and their transforms stay in charge.
    if (body->GetType() == b2_staticBody || !body->IsEnabled()) continue;
    Transform* t = rb->transform();
    b2Vec2 p = body->GetPosition();
    const Transform* tp = t->parent();
    Vector3 local = t->localPosition();
    if (!tp) {
      // Written only on a difference, so a resting body doesn't mark its transform as changed in
      // every step.
      if (local.x != p.x || local.y != p.y) t->SetLocalPosition(Vector3(p.x, p.y, local.z));
    } else {
      unsigned ps = TransformChainStamp(tp);
      if (tp != parent || ps != parentStamp) {
        parent = tp;
        parentStamp = ps;
        toWorld = tp->localToWorldMatrix();
        toLocal = glm::inverse(toWorld);
      }
      // Compares in world space and writes in the parent's. Under an unturned, unscaled parent at
      // (10, 0), a body at (12, 3) gets the local position (2, 3). The depth comes from the
      // current world position.
      Vector3 cur = Vector3(toWorld * Vector4(local, 1.0f));
      if (cur.x != p.x || cur.y != p.y) t->SetLocalPosition(Vector3(toLocal * Vector4(p.x, p.y, cur.z, 1.0f)));
    }
    float angle = body->GetAngle();
    // Compared with the last angle exchanged, so a body that didn't turn skips the trip through
    // Euler angles and its rounding. Tilt about x and y is kept.
    if (angle != rb->writtenAngle_) {
      rb->writtenAngle_ = angle;
      Vector3 e = t->eulerAngles();
      t->SetRotation(QuaternionEuler(e.x, e.y, angle * Mathf::Rad2Deg));
    }
    // Renewed after the write-back, otherwise the next sync would take these writes for outside
    // moves and place the bodies again.
    rb->stamp_ = TransformChainStamp(t);
    for (Collider2D* c : rb->colliders_) {
      if (c->gameObject() != rb->gameObject()) c->stamp_ = TransformChainStamp(c->transform());
    }
  }

  // Contacts to scripts: what began or ended in this step (or since, by a disable),
  // then what stays touching.
  std::vector<Event> events = std::move(pending_);
  pending_.clear();
  // The list was moved out first, so contacts that callbacks cause are recorded for the next step
  // instead of growing the list being read.
  for (const Event& e : events) Deliver(e);

  std::vector<Stay> stays = std::move(crowdStays_);
  crowdStays_.clear();
  // Touching pairs are copied before any stay callback runs, because a callback that destroys a
  // collider would change Box2D's contact list during the walk.
  for (b2Contact* contact = world_.GetContactList(); contact; contact = contact->GetNext()) {
    if (!contact->IsTouching()) continue;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    bool trigger = fa->IsSensor() || fb->IsSensor();
    if (!((Flags(fa) | Flags(fb)) & (trigger ? kWantsTriggerStay : kWantsCollisionStay))) continue;
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    Stay s{a, b, trigger, {}, {}};
    if (!s.trigger) FillCollisions(contact, a, b, s.hitA, s.hitB);
    stays.push_back(std::move(s));
  }
  auto stay = [this](Stay& s, Collider2D* self, Collider2D* other, const Collision2D& hit) {
    for (const Ref<Script>& r : std::vector<Ref<Script>>(Receivers(self))) {
      Script* sc = r.Get();
      // Tested before every call, since the previous script may have destroyed this one or either
      // collider.
      if (!sc || sc->IsDestroying() || !s.a.Get() || !s.b.Get()) continue;
      if (s.trigger) {
        if (!sc->leavesTriggerStay()) Engine::SafeCall([sc, other] { sc->OnTriggerStay2D(other); });
      } else if (!sc->leavesCollisionStay()) {
        Engine::SafeCall([sc, &hit] { sc->OnCollisionStay2D(hit); });
      }
    }
  };
  for (Stay& s : stays) {
    Collider2D* a = s.a.Get();
    Collider2D* b = s.b.Get();
    // A collider disabled by an earlier callback has lost its fixture and gets no more stays, even
    // though the object still exists.
    if (!a || !b || !a->fixture_ || !b->fixture_) continue;
    stay(s, a, b, s.hitA);
    stay(s, b, a, s.hitB);
  }
}

const std::vector<Ref<Script>>& PhysicsWorld2D::Receivers(Collider2D* c) {
  // Scripts on the collider's object and on its body's object, cached until either
  // object changes its components or its activity.
  GameObject* own = c->gameObject();
  GameObject* carrier = c->attached_ ? c->attached_->gameObject() : nullptr;
  // Keeps scripts from being listed twice when body and collider share an object.
  if (carrier == own) carrier = nullptr;
  // Packs version and activity into one number: version 5 gives 11 while active and 10 while
  // inactive. Either change makes the cached list stale.
  auto signature = [](GameObject* g) { return g ? g->componentsVersion() * 2u + (g->activeInHierarchy() ? 1u : 0u) : 0u; };
  unsigned s0 = signature(own), s1 = signature(carrier);
  if (c->receiversValid_ && c->receiversSig_[0] == s0 && c->receiversSig_[1] == s1) return c->receivers_;
  c->receiversValid_ = true;
  c->receiversSig_[0] = s0;
  c->receiversSig_[1] = s1;
  c->receivers_.clear();
  auto collect = [c](GameObject* g) {
    if (!g || !g->activeInHierarchy()) return;
    for (const auto& comp : g->components()) {
      if (auto* s = dynamic_cast<Script*>(comp.get()); s && s->awoken()) c->receivers_.emplace_back(s);
    }
  };
  collect(own);
  collect(carrier);
  return c->receivers_;
}

// Calls the scripts of both sides, a first. Fixtures aren't checked here, so the exit caused by
// disabling a collider still arrives.
void PhysicsWorld2D::Deliver(const Event& e) {
  Collider2D* a = e.a.Get();
  Collider2D* b = e.b.Get();
  if (!a || !b) return;  // a destroyed side: the other holds a dead handle instead
  auto send = [&](Collider2D* self, Collider2D* other, const Collision2D& hit) {
    std::vector<Ref<Script>> targets = Receivers(self);  // a copy: callbacks may change the list
    if (targets.empty()) return;
    for (const Ref<Script>& r : targets) {
      Script* s = r.Get();
      if (!s || s->IsDestroying() || !e.a.Get() || !e.b.Get()) continue;
      if (e.trigger) {
        if (e.enter) {
          Engine::SafeCall([s, other] { s->OnTriggerEnter2D(other); });
        } else {
          Engine::SafeCall([s, other] { s->OnTriggerExit2D(other); });
        }
      } else if (e.enter) {
        Engine::SafeCall([s, &hit] { s->OnCollisionEnter2D(hit); });
      } else {
        Engine::SafeCall([s, &hit] { s->OnCollisionExit2D(hit); });
      }
    }
  };
  send(a, b, e.hitA);
  // Scripts on the first side may have destroyed either collider, and then the second side hears
  // nothing.
  if (e.a.Get() && e.b.Get()) send(b, a, e.hitB);
}

void PhysicsWorld2D::FillCollisions(b2Contact* contact, Collider2D* a, Collider2D* b, Collision2D& hitA,
                                    Collision2D& hitB) const {
  b2Body* ba = contact->GetFixtureA()->GetBody();
  b2Body* bb = contact->GetFixtureB()->GetBody();
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  int n = std::clamp(contact->GetManifold()->pointCount, 0, 2);
  Vector2 va = FromB2(ba->GetLinearVelocity()), vb = FromB2(bb->GetLinearVelocity());
  Vector2 normal = FromB2(wm.normal);  // from a to b
  // Each side sees the other as the collider. If a rests and b moves at -3, hitA has a relative
  // velocity of -3 and hitB of 3. The manifold normal runs from a to b, so it is negated for a.
  hitA = Collision2D{b, a, b->attached_, a->attached_, vb - va, n, {}};
  hitB = Collision2D{a, b, a->attached_, b->attached_, va - vb, n, {}};
  for (int i = 0; i < n; ++i) {
    Vector2 p = FromB2(wm.points[i]);
    hitA.contacts[i] = ContactPoint2D{p, -normal, wm.separations[i]};
    hitB.contacts[i] = ContactPoint2D{p, normal, wm.separations[i]};
  }
}

// ---- contact recording ----------------------------------------------------------

void PhysicsWorld2D::Record(b2Contact* contact, bool enter) {
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  // Nobody listens (in the step the flags of the sync hold: nothing can change them).
  if (inStep_ ? !((Flags(contact->GetFixtureA()) | Flags(contact->GetFixtureB())) & kListens)
              : Receivers(a).empty() && Receivers(b).empty()) {
    return;
  }
  Event e;
  e.a = a;
  e.b = b;
  e.enter = enter;
  e.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  if (!e.trigger) {
    if (enter) {
      FillCollisions(contact, a, b, e.hitA, e.hitB);
    } else {
      // An exit names the colliders and bodies but has no contact points and zero relative
      // velocity.
      e.hitA = Collision2D{b, a, b->attached_, a->attached_, {0, 0}, 0, {}};
      e.hitB = Collision2D{a, b, a->attached_, b->attached_, {0, 0}, 0, {}};
    }
  }
  pending_.push_back(std::move(e));
}

void PhysicsWorld2D::BeginContact(b2Contact* contact) { Record(contact, true); }
void PhysicsWorld2D::EndContact(b2Contact* contact) { Record(contact, false); }

bool PhysicsWorld2D::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  const Collider2D* a = ColliderOf(fa);
  const Collider2D* b = ColliderOf(fb);
  // The grid parts two crowd circles; a crowd circle meets triggers through the index.
  if (a->crowd_ && (b->crowd_ || fb->IsSensor())) return false;
  if (b->crowd_ && fa->IsSensor()) return false;
  // One direction is enough because IgnoreLayerCollision always changes both rows.
  if (!(layerMatrix_[a->layer_ & 31] & (1u << (b->layer_ & 31)))) return false;
  if (!ignoredPairs_.empty() && ignoredPairs_.count(PairKey(a->GetInstanceID(), b->GetInstanceID()))) return false;
  return true;
}

// ---- queries and settings -------------------------------------------------------

int PhysicsWorld2D::OverlapCircle(Vector2 point, float radius, int layerMask, std::span<Collider2D*> results) {
  // Needed before the query, as ReportFixture stores a hit first and compares the count
  // afterwards.
  if (results.empty()) return 0;
  radius = std::max(radius, 0.0f);
  struct Query final : b2QueryCallback {
    b2Vec2 centre;
    float radius;
    uint32_t mask;
    std::span<Collider2D*> out;
    int count = 0;
    b2CircleShape probe;
    bool ReportFixture(b2Fixture* f) override {
      // The field holds the layer number that Attach or SyncLayer put there, hence the shift.
      if (!(mask & (1u << f->GetFilterData().categoryBits))) return true;
      if (ColliderOf(f)->crowd_) return true;  // from the crowd's index
      const b2Transform& xf = f->GetBody()->GetTransform();
      const b2Shape* s = f->GetShape();
      bool hit;
      if (s->GetType() == b2Shape::e_circle) {
        const auto* cs = static_cast<const b2CircleShape*>(s);
        b2Vec2 d = b2Mul(xf, cs->m_p) - centre;
        float r = radius + cs->m_radius;
        // Touching counts as overlap: radii 1 and 0.5 at a distance of 1.5 compare 2.25 with 2.25
        // and hit.
        hit = b2Dot(d, d) <= r * r;
      } else {
        b2Transform at;
        at.Set(centre, 0);
        hit = b2TestOverlap(&probe, 0, s, 0, at, xf);
      }
      if (!hit) return true;
      out[count++] = ColliderOf(f);
      // Returning false makes Box2D stop once the results are full.
      return count < static_cast<int>(out.size());
    }
  } q;
  q.centre = ToB2(point);
  q.radius = radius;
  q.mask = static_cast<uint32_t>(layerMask);
  q.out = results;
  q.probe.m_radius = radius;
  b2AABB box;
  box.lowerBound = b2Vec2(point.x - radius, point.y - radius);
  box.upperBound = b2Vec2(point.x + radius, point.y + radius);
  world_.QueryAABB(&q, box);
  // Must return here when full, because the crowd visitor below writes before it checks the room
  // left.
  if (q.count == static_cast<int>(results.size())) return q.count;
  IndexCrowd();
  bool full = false;
  crowdIndex_.Query(point - Vector2(radius, radius), point + Vector2(radius, radius), [&](int i) {
    // The index has no way to stop early, so visits after the last free slot are dropped.
    if (full) return;
    const CrowdCircle& circle = crowdCircles_[static_cast<std::size_t>(i)];
    if (!(q.mask & (1u << (circle.layer & 31)))) return;
    const Vector2 d = crowdBodies_[static_cast<std::size_t>(circle.body)].position + circle.offset - point;
    const float r = radius + circle.radius;
    if (glm::dot(d, d) > r * r) return;
    results[static_cast<std::size_t>(q.count++)] = crowdColliders_[static_cast<std::size_t>(i)];
    full = q.count == static_cast<int>(results.size());
  });
  return q.count;
}

void PhysicsWorld2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
  if (a == b) return;
  uint64_t key = PairKey(a->GetInstanceID(), b->GetInstanceID());
  if (ignore) {
    if (!a->fixture_ || !b->fixture_) return;  // the pair would be forgotten at once
    // Ignoring the same pair twice adds nothing, which keeps each id in the ignoredWith_ lists
    // just once for the pair.
    if (!ignoredPairs_.insert(key).second) return;
    a->ignoredWith_.push_back(b->GetInstanceID());
    b->ignoredWith_.push_back(a->GetInstanceID());
  } else {
    if (!ignoredPairs_.erase(key)) return;
    std::erase(a->ignoredWith_, b->GetInstanceID());
    std::erase(b->ignoredWith_, a->GetInstanceID());
  }
  // Existing contacts of the pair are filtered again at the next step.
  if (a->fixture_) a->fixture_->Refilter();
}

bool PhysicsWorld2D::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const {
  return ignoredPairs_.count(PairKey(a->GetInstanceID(), b->GetInstanceID())) > 0;
}

void PhysicsWorld2D::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  if (ignore) {
    // Both rows change together. ShouldCollide and the crowd grid read only one of them and depend
    // on this symmetry.
    layerMatrix_[a] &= ~(1u << b);
    layerMatrix_[b] &= ~(1u << a);
  } else {
    layerMatrix_[a] |= 1u << b;
    layerMatrix_[b] |= 1u << a;
  }
  // Every fixture in the Box2D world is filtered again, so the cost grows with the whole scene and
  // not just the two layers.
  for (b2Body* body = world_.GetBodyList(); body; body = body->GetNext()) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
  }
}

void PhysicsWorld2D::SetCrowdLayers(int layerMask) {
  crowdLayers_ = static_cast<uint32_t>(layerMask);
  // Seen at the next sync, before Box2D pairs again.
  for (Rigidbody2D* rb : bodies_) {
    // Standalone colliders are passed over, since crowd circles ride on dynamic bodies.
    for (Collider2D* c : rb->colliders_) SyncLayer(c);
  }
}

bool PhysicsWorld2D::GetIgnoreLayerCollision(int a, int b) const {
  // Layers out of range read as not ignored, matching the setter, which refuses them.
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !(layerMatrix_[a] & (1u << b));
}

}  // namespace engine
