// The crowd's part of the physics step: solid circles on dynamic bodies of the
// crowd layers are parted on the grid after Box2D's step, and their contacts with
// one another and with triggers are kept here (Box2D pairs them with neither) so
// that the scripts see the same enter, stay and exit callbacks as for Box2D's
// contacts. Their fixtures sit outside Box2D's world unless a solid is near.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {
namespace {

// Lists whose members keep their own place in them: O(1) in and out.
void IndexedAdd(std::vector<Collider2D*>& list, Collider2D* c, std::size_t Collider2D::*slot) {
  c->*slot = list.size();
  list.push_back(c);
}

// Fills the hole with the last item, so the list's order isn't kept. With {A, B, C}, dropping A
// moves C to place 0 and leaves {C, B}. The slot of c keeps its old value afterwards, so a second
// drop is caught by the test of list[i] against c.
void IndexedDrop(std::vector<Collider2D*>& list, Collider2D* c, std::size_t Collider2D::*slot) {
  std::size_t i = c->*slot;
  if (i >= list.size() || list[i] != c) return;
  list[i] = list.back();
  list[i]->*slot = i;
  list.pop_back();
}

}  // namespace

// Goes by the configured body type and layer, whether or not a fixture exists yet; IsCrowd adds
// the fixture and the type the Box2D body really has. Masking the layer with 31 keeps the shift
// within the 32 bits.
bool PhysicsWorld2D::CrowdCandidate(const Collider2D* c, const Rigidbody2D* rb) const {
  return !c->isTrigger_ && c->shape_.kind == ColliderShape2D::Kind::Circle && rb && rb->body_ &&
         rb->bodyType_ == RigidbodyType2D::Dynamic && ((crowdLayers_ >> (c->layer_ & 31)) & 1u);
}

bool PhysicsWorld2D::IsCrowd(const Collider2D* c) const {
  const Rigidbody2D* rb = c->attached_;
  // rb may be null here: CrowdCandidate refuses a null one before the last test reads its body.
  return c->fixture_ && CrowdCandidate(c, rb) && rb->body_->GetType() == b2_dynamicBody;
}

// Fills two groups of parallel lists, one entry per body and one per circle, tied together by the
// circle's body index. They must be rebuilt together, since the other crowd methods use one index
// across a whole group.
void PhysicsWorld2D::GatherCrowd() {
  crowdBodies_.clear();
  crowdRigidbodies_.clear();
  crowdCircles_.clear();
  crowdColliders_.clear();
  crowdAngles_.clear();
  float maxSpeed2 = 0;
  for (Rigidbody2D* rb : bodies_) {
    b2Body* body = rb->body_;
    if (!body->IsEnabled()) continue;
    int index = -1;
    for (Collider2D* c : rb->colliders_) {
      if (!c->crowd_) continue;
      // The body's entry is made at its first crowd circle, so further circles on it share the
      // index and a body without any takes no entry.
      if (index < 0) {
        index = static_cast<int>(crowdBodies_.size());
        const b2Vec2 p = body->GetPosition(), v = body->GetLinearVelocity();
        const float mass = body->GetMass();
        // The third value is the inverse mass; a body of mass 0 gets 0 instead of a division by
        // zero.
        crowdBodies_.push_back({{p.x, p.y}, {v.x, v.y}, mass > 0 ? 1.0f / mass : 0.0f});
        crowdRigidbodies_.push_back(rb);
        crowdAngles_.push_back(body->GetAngle());
        maxSpeed2 = std::max(maxSpeed2, v.x * v.x + v.y * v.y);
      }
      const auto* shape = static_cast<const b2CircleShape*>(c->fixture_->GetShape());
      // Only the rotation is applied, so the offset is relative to the body and the centre is
      // position + offset. It stays right while the body moves, but not once it turns.
      const b2Vec2 offset = b2Mul(body->GetTransform().q, shape->m_p);
      // The last value tells whether the collider ignores any other at all, which lets
      // MeetTriggers skip the set lookup for most circles that ignore none.
      crowdCircles_.push_back(
          {index, {offset.x, offset.y}, shape->m_radius, c->layer_, c->GetInstanceID(), !c->ignoredWith_.empty()});
      crowdColliders_.push_back(c);
    }
  }
  crowdMaxSpeed_ = std::isfinite(maxSpeed2) ? std::sqrt(maxSpeed2) : 0.0f;
}

void PhysicsWorld2D::IndexCrowd() {
  if (crowdIndexValid_) return;
  GatherCrowd();
  crowdIndex_.Build(crowdBodies_, crowdCircles_);
  crowdIndexValid_ = true;
}

// Marks each circle by its nearest claim from any solid, then moves fixtures. With a resting solid
// and a crowdMaxStep_ of 0.1, enter is 0.25 + 0.3 = 0.55 and leave is 1.3: a gap of 0.5 brings a
// circle in, 1.0 leaves it where it is, and 1.5 takes it out. The band between stops a circle at
// the edge from being moved back and forth each time. The index must match the gathered lists.
void PhysicsWorld2D::PlaceCrowdNearSolids() {
  // A crowd circle enters Box2D this close to a solid (plus what either can move in
  // a step), and leaves once it is a little further off again.
  constexpr float kEnter = 0.25f, kLeave = 0.75f;
  crowdNear_.assign(crowdCircles_.size(), 0);
  const float dt = engine_.time().fixedDeltaTime;
  for (Collider2D* s : others_) {
    if (s->isTrigger_) continue;
    b2Fixture* f = s->fixture_;
    b2Body* body = f->GetBody();
    if (!body->IsEnabled()) continue;
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
    const b2Vec2 v = body->GetLinearVelocity();
    const float own = std::sqrt(v.x * v.x + v.y * v.y) * dt;
    const float enter = kEnter + own + 3 * crowdMaxStep_;
    const float leave = enter + kLeave;
    const Vector2 lo(box.lowerBound.x, box.lowerBound.y), hi(box.upperBound.x, box.upperBound.y);
    const uint32_t meets = layerMatrix_[s->layer_ & 31];
    crowdIndex_.Query(lo - Vector2(leave, leave), hi + Vector2(leave, leave), [&](int i) {
      const CrowdCircle& circle = crowdCircles_[static_cast<std::size_t>(i)];
      if (!((meets >> (circle.layer & 31)) & 1u)) return;
      if (crowdColliders_[static_cast<std::size_t>(i)]->attached_ == s->attached_) return;
      const Vector2 centre = crowdBodies_[static_cast<std::size_t>(circle.body)].position + circle.offset;
      // Distance from the centre to the box along one axis, 0 when within its extent: for a box
      // from 2 to 4, a centre at 1.5 gives 0.5 and one at 3 gives 0. The gap below is negative
      // when the circle reaches into the box.
      const float dx = std::max({lo.x - centre.x, 0.0f, centre.x - hi.x});
      const float dy = std::max({lo.y - centre.y, 0.0f, centre.y - hi.y});
      const float gap = std::sqrt(dx * dx + dy * dy) - circle.radius;
      uint8_t& near = crowdNear_[static_cast<std::size_t>(i)];
      if (gap < enter) {
        // The highest mark wins: a solid further off can't lower a 2 set by a nearer one.
        near = 2;
      } else if (gap < leave && near == 0) {
        near = 1;
      }
    });
  }
  for (std::size_t i = 0; i < crowdColliders_.size(); ++i) {
    Collider2D* c = crowdColliders_[i];
    // A mark of 1 matches neither branch, so such a circle stays in whichever world it is in.
    if (c->shadow_ && crowdNear_[i] == 2) {
      MoveFixture(c, false);
    } else if (!c->shadow_ && crowdNear_[i] == 0) {
      MoveFixture(c, true);
    }
  }
}

// The index narrows the circles down by the trigger's box, then the exact shapes are tested.
// Touches are stamped with crowdStep_, so this has to run before RecordCrowdContacts in the same
// step, or standing trigger contacts would be ended there.
void PhysicsWorld2D::MeetTriggers() {
  if (crowdCircles_.empty()) return;
  for (std::size_t k = 0; k < others_.size(); ++k) {
    Collider2D* t = others_[k];
    if (!t->isTrigger_) continue;
    b2Fixture* f = t->fixture_;
    b2Body* body = f->GetBody();
    if (!body->IsEnabled()) continue;
    const b2Shape* shape = f->GetShape();
    const b2Transform& xf = body->GetTransform();
    b2AABB box;
    shape->ComputeAABB(&box, xf, 0);
    const uint32_t meets = layerMatrix_[t->layer_ & 31];
    const bool ignores = !t->ignoredWith_.empty();
    crowdIndex_.Query({box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y}, [&](int i) {
      const CrowdCircle& circle = crowdCircles_[static_cast<std::size_t>(i)];
      if (!((meets >> (circle.layer & 31)) & 1u)) return;
      Collider2D* c = crowdColliders_[static_cast<std::size_t>(i)];
      if (c->attached_ == t->attached_) return;  // one body's own shapes never meet
      if (ignores && circle.ignores && ignoredPairs_.count(PairKey(t->GetInstanceID(), circle.id))) return;
      // The fixture may sit on a shadow body, which is created without a position, so the
      // transform must come from the rigidbody's own body and not from the fixture's.
      const b2Body* crowdBody = crowdRigidbodies_[static_cast<std::size_t>(circle.body)]->body_;
      if (!b2TestOverlap(shape, 0, c->fixture_->GetShape(), 0, xf, crowdBody->GetTransform())) return;
      TouchCrowd(t, c, true, nullptr);
    });
  }
}

// Box2D can't hand a fixture from one body to another, so a copy is made on the target and the old
// one destroyed. Pointers to the old fixture or its shape are invalid afterwards. Does nothing
// when the collider is already on the wanted side.
void PhysicsWorld2D::MoveFixture(Collider2D* c, bool toShadow) {
  b2Fixture* old = c->fixture_;
  if (!old || !c->attached_ || !c->attached_->body_ || (c->shadow_ != nullptr) == toShadow) return;
  b2FixtureDef fd;
  fd.shape = old->GetShape();
  fd.density = 1;
  fd.friction = 0.4f;
  fd.isSensor = false;
  fd.userData = old->GetUserData();
  // Carries over the mask bits too, where the listener flags live; without them the collider's
  // contacts would go unrecorded in the step.
  fd.filter = old->GetFilterData();
  b2Body* from = old->GetBody();
  b2Body* to = c->attached_->body_;
  if (toShadow) {
    b2BodyDef def;
    // Fixtures on a disabled body get no broad-phase proxies, so parking a circle here costs no
    // pair finding.
    def.enabled = false;
    to = shadowWorld_.CreateBody(&def);
  }
  // Made before the old fixture goes, because fd.shape still points into it; CreateFixture clones
  // the shape.
  c->fixture_ = to->CreateFixture(&fd);
  if (toShadow) {
    from->DestroyFixture(old);  // its Box2D contacts end: exits reach the scripts
    c->shadow_ = to;
  } else {
    // Destroying the body takes its fixture along, so old needs no call of its own.
    shadowWorld_.DestroyBody(from);
    c->shadow_ = nullptr;
  }
  // Adding or destroying a fixture with density makes Box2D recompute the body's mass from the
  // fixtures it then has, so the mass is applied again.
  ApplyMass(c->attached_);
}

void PhysicsWorld2D::AddOther(Collider2D* c) { IndexedAdd(others_, c, &Collider2D::otherIndex_); }
void PhysicsWorld2D::DropOther(Collider2D* c) { IndexedDrop(others_, c, &Collider2D::otherIndex_); }

void PhysicsWorld2D::StepCrowd() {
  // The crowd gathered at the step's start, as Box2D's step left its bodies (none
  // joined or left in between: the step's callbacks only record).
  bool turned = false;
  for (std::size_t i = 0; i < crowdBodies_.size(); ++i) {
    const b2Body* body = crowdRigidbodies_[i]->body_;
    const b2Vec2 p = body->GetPosition(), v = body->GetLinearVelocity();
    crowdBodies_[i].position = {p.x, p.y};
    crowdBodies_[i].velocity = {v.x, v.y};
    // An exact comparison is enough: it only decides whether the gathered offsets still hold. One
    // turned body causes all offsets to be worked out again.
    turned = turned || body->GetAngle() != crowdAngles_[i];
  }
  if (turned) {
    for (std::size_t k = 0; k < crowdCircles_.size(); ++k) {
      CrowdCircle& circle = crowdCircles_[k];
      const b2Body* body = crowdRigidbodies_[static_cast<std::size_t>(circle.body)]->body_;
      const auto* shape = static_cast<const b2CircleShape*>(crowdColliders_[k]->fixture_->GetShape());
      const b2Vec2 offset = b2Mul(body->GetTransform().q, shape->m_p);
      circle.offset = {offset.x, offset.y};
    }
  }
  // Solve changes crowdBodies_ in place; this copy shows which bodies it touched.
  crowdBefore_.resize(crowdBodies_.size());
  for (std::size_t i = 0; i < crowdBodies_.size(); ++i) crowdBefore_[i] = crowdBodies_[i];
  grid_.Solve(crowdBodies_, crowdCircles_, CrowdFilter{layerMatrix_, &ignoredPairs_});
  for (std::size_t i = 0; i < crowdBodies_.size(); ++i) {
    b2Body* body = crowdRigidbodies_[i]->body_;
    const CrowdBody& now = crowdBodies_[i];
    const CrowdBody& was = crowdBefore_[i];
    // Writing back only real changes spares Box2D the proxy updates of SetTransform and keeps
    // SetLinearVelocity from waking sleeping bodies that nothing pushed.
    if (now.position != was.position) body->SetTransform(b2Vec2(now.position.x, now.position.y), body->GetAngle());
    if (now.velocity != was.velocity) body->SetLinearVelocity(b2Vec2(now.velocity.x, now.velocity.y));
  }
  // Comes after the write-back, since the collisions read their velocities from the Box2D bodies.
  RecordCrowdContacts();
}

// Called for each pair met in a step: a new pair is stored on both sides and records an enter, a
// known one is stamped as seen and queues a stay if either side wants it. The contact is null for
// triggers.
void PhysicsWorld2D::TouchCrowd(Collider2D* a, Collider2D* b, bool trigger, const CrowdContact* contact) {
  auto known = std::find_if(a->crowdTouches_.begin(), a->crowdTouches_.end(),
                            [b](const Collider2D::CrowdTouch& t) { return t.other == b; });
  if (known != a->crowdTouches_.end()) {
    known->seen = crowdStep_;
    for (Collider2D::CrowdTouch& t : b->crowdTouches_) {
      if (t.other == a) t.seen = crowdStep_;  // both sides hold the pair
    }
    if ((Flags(a->fixture_) | Flags(b->fixture_)) & (trigger ? kWantsTriggerStay : kWantsCollisionStay)) {
      Stay s{a, b, trigger, {}, {}};
      if (contact) FillCrowdCollisions(a, b, *contact, s.hitA, s.hitB);
      crowdStays_.push_back(std::move(s));
    }
    return;
  }
  // Tested before the push, so that a collider joins crowdHolders_ only with its first touch and
  // is listed once.
  if (a->crowdTouches_.empty()) AddCrowdHolder(a);
  if (b->crowdTouches_.empty()) AddCrowdHolder(b);
  a->crowdTouches_.push_back({b, crowdStep_, trigger});
  b->crowdTouches_.push_back({a, crowdStep_, trigger});
  RecordCrowdEvent(a, b, true, trigger, contact);
}

void PhysicsWorld2D::RecordCrowdContacts() {
  for (const CrowdContact& contact : grid_.contacts()) {
    TouchCrowd(crowdColliders_[static_cast<std::size_t>(contact.a)], crowdColliders_[static_cast<std::size_t>(contact.b)],
               false, &contact);
  }
  // Pairs not seen in this step (on the grid or by a trigger) have parted.
  for (std::size_t i = crowdHolders_.size(); i-- > 0;) {
    // Dropping holders can shrink the list by two in one round. With {A, B, C}, if C parts from A
    // and neither has other touches, both go and {B} is left; place 1 is then past the end, and B
    // is reached at place 0.
    if (i >= crowdHolders_.size()) continue;
    Collider2D* c = crowdHolders_[i];
    for (std::size_t k = c->crowdTouches_.size(); k-- > 0;) {
      if (k >= c->crowdTouches_.size() || c->crowdTouches_[k].seen == crowdStep_) continue;
      // A copy, because the entry is overwritten on the next line.
      const Collider2D::CrowdTouch gone = c->crowdTouches_[k];
      c->crowdTouches_[k] = c->crowdTouches_.back();
      c->crowdTouches_.pop_back();
      Collider2D* other = gone.other;
      // With the other side's entry gone too, the pair is recorded as ended once, not again when
      // that holder's turn comes.
      std::erase_if(other->crowdTouches_, [c](const Collider2D::CrowdTouch& t) { return t.other == c; });
      if (other->crowdTouches_.empty()) DropCrowdHolder(other);
      RecordCrowdEvent(c, other, false, gone.trigger, nullptr);
    }
    if (c->crowdTouches_.empty()) DropCrowdHolder(c);
  }
}

void PhysicsWorld2D::EndCrowdContacts(Collider2D* c) {
  if (c->crowdTouches_.empty()) return;
  // Copied out, so that the collider keeps its list's room for its next use (a
  // pooled shot ends its contacts on every hit).
  crowdEnding_.clear();
  for (const Collider2D::CrowdTouch& t : c->crowdTouches_) crowdEnding_.emplace_back(t.other, t.trigger);
  c->crowdTouches_.clear();
  DropCrowdHolder(c);
  // The collider's own list is already empty here, so only the other sides are left to clear, each
  // leaving the holders once its last touch is gone.
  for (const auto& [other, trigger] : crowdEnding_) {
    std::erase_if(other->crowdTouches_, [c](const Collider2D::CrowdTouch& u) { return u.other == c; });
    if (other->crowdTouches_.empty()) DropCrowdHolder(other);
    RecordCrowdEvent(c, other, false, trigger, nullptr);
  }
}

// Queues the event in pending_ unless neither side has a listener; one listening side is enough,
// and the event then carries both views.
void PhysicsWorld2D::RecordCrowdEvent(Collider2D* a, Collider2D* b, bool enter, bool trigger,
                                      const CrowdContact* contact) {
  // As for Box2D's contacts: in the step the listener flags of the sync hold.
  if (inStep_ ? !((Flags(a->fixture_) | Flags(b->fixture_)) & kListens) : Receivers(a).empty() && Receivers(b).empty()) {
    return;
  }
  Event e;
  e.a = a;
  e.b = b;
  e.enter = enter;
  e.trigger = trigger;
  if (trigger) {
    // Trigger events carry no collision.
  } else if (contact) {
    FillCrowdCollisions(a, b, *contact, e.hitA, e.hitB);
  } else {
    // An ended contact has no points or relative velocity left to report, so both views name only
    // the colliders and bodies.
    e.hitA = Collision2D{b, a, b->attached_, a->attached_, {0, 0}, 0, {}};
    e.hitB = Collision2D{a, b, a->attached_, b->attached_, {0, 0}, 0, {}};
  }
  pending_.push_back(std::move(e));
}

// Both colliders need an attached body, which holds for grid contacts but not for triggers. Each
// view gives the other side's velocity relative to its own: if a moves at (3, 0) and b rests, hitA
// gets (-3, 0) and hitB (3, 0). The normals are opposite as well, while the point and separation
// are shared.
void PhysicsWorld2D::FillCrowdCollisions(Collider2D* a, Collider2D* b, const CrowdContact& contact, Collision2D& hitA,
                                         Collision2D& hitB) const {
  const b2Vec2 va = a->attached_->body_->GetLinearVelocity(), vb = b->attached_->body_->GetLinearVelocity();
  const Vector2 relative(vb.x - va.x, vb.y - va.y);
  hitA = Collision2D{b, a, b->attached_, a->attached_, relative, 1, {}};
  hitB = Collision2D{a, b, a->attached_, b->attached_, -relative, 1, {}};
  hitA.contacts[0] = ContactPoint2D{contact.point, -contact.normal, contact.separation};
  hitB.contacts[0] = ContactPoint2D{contact.point, contact.normal, contact.separation};
}

void PhysicsWorld2D::AddCrowdHolder(Collider2D* c) { IndexedAdd(crowdHolders_, c, &Collider2D::crowdHolderIndex_); }
// Harmless for a collider that isn't listed, since IndexedDrop checks its place first.
void PhysicsWorld2D::DropCrowdHolder(Collider2D* c) { IndexedDrop(crowdHolders_, c, &Collider2D::crowdHolderIndex_); }

}  // namespace engine
