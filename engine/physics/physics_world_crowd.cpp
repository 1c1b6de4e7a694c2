// The crowd's part of the physics step: solid circles on dynamic bodies of the
// crowd layers are parted on the grid after Box2D's step, and their contacts are
// kept here (Box2D never pairs two of them) so that the scripts see the same
// enter, stay and exit callbacks as for Box2D's contacts.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

bool PhysicsWorld2D::IsCrowd(const Collider2D* c) const {
  const Rigidbody2D* rb = c->attached_;
  return c->fixture_ && !c->isTrigger_ && c->shape_.kind == ColliderShape2D::Kind::Circle && rb && rb->body_ &&
         rb->bodyType_ == RigidbodyType2D::Dynamic && rb->body_->GetType() == b2_dynamicBody &&
         ((crowdLayers_ >> (c->layer_ & 31)) & 1u);
}

void PhysicsWorld2D::StepCrowd() {
  crowdBodies_.clear();
  crowdRigidbodies_.clear();
  crowdCircles_.clear();
  crowdColliders_.clear();
  for (Rigidbody2D* rb : bodies_) {
    b2Body* body = rb->body_;
    if (!body->IsEnabled()) continue;
    int index = -1;
    for (Collider2D* c : rb->colliders_) {
      if (!c->crowd_) continue;
      if (index < 0) {
        index = static_cast<int>(crowdBodies_.size());
        const b2Vec2 p = body->GetPosition(), v = body->GetLinearVelocity();
        const float mass = body->GetMass();
        crowdBodies_.push_back({{p.x, p.y}, {v.x, v.y}, mass > 0 ? 1.0f / mass : 0.0f});
        crowdRigidbodies_.push_back(rb);
      }
      const auto* shape = static_cast<const b2CircleShape*>(c->fixture_->GetShape());
      const b2Vec2 offset = b2Mul(body->GetTransform().q, shape->m_p);
      crowdCircles_.push_back(
          {index, {offset.x, offset.y}, shape->m_radius, c->layer_, c->GetInstanceID(), !c->ignoredWith_.empty()});
      crowdColliders_.push_back(c);
    }
  }
  ++crowdStep_;
  crowdBefore_.resize(crowdBodies_.size());
  for (std::size_t i = 0; i < crowdBodies_.size(); ++i) crowdBefore_[i] = crowdBodies_[i];
  grid_.Solve(crowdBodies_, crowdCircles_, CrowdFilter{layerMatrix_, &ignoredPairs_});
  for (std::size_t i = 0; i < crowdBodies_.size(); ++i) {
    b2Body* body = crowdRigidbodies_[i]->body_;
    const CrowdBody& now = crowdBodies_[i];
    const CrowdBody& was = crowdBefore_[i];
    if (now.position != was.position) body->SetTransform(b2Vec2(now.position.x, now.position.y), body->GetAngle());
    if (now.velocity != was.velocity) body->SetLinearVelocity(b2Vec2(now.velocity.x, now.velocity.y));
  }
  RecordCrowdContacts();
}

void PhysicsWorld2D::RecordCrowdContacts() {
  for (const CrowdContact& contact : grid_.contacts()) {
    Collider2D* a = crowdColliders_[static_cast<std::size_t>(contact.a)];
    Collider2D* b = crowdColliders_[static_cast<std::size_t>(contact.b)];
    auto find = [](Collider2D* self, Collider2D* other) {
      return std::find_if(self->crowdTouches_.begin(), self->crowdTouches_.end(),
                          [other](const Collider2D::CrowdTouch& t) { return t.other == other; });
    };
    auto known = find(a, b);
    if (known != a->crowdTouches_.end()) {
      known->seen = crowdStep_;
      find(b, a)->seen = crowdStep_;  // both sides hold the pair
      if ((Flags(a->fixture_) | Flags(b->fixture_)) & kWantsCollisionStay) {
        Stay s{a, b, false, {}, {}};
        FillCrowdCollisions(a, b, contact, s.hitA, s.hitB);
        crowdStays_.push_back(std::move(s));
      }
      continue;
    }
    if (a->crowdTouches_.empty()) AddCrowdHolder(a);
    if (b->crowdTouches_.empty()) AddCrowdHolder(b);
    a->crowdTouches_.push_back({b, crowdStep_});
    b->crowdTouches_.push_back({a, crowdStep_});
    RecordCrowdEvent(a, b, true, &contact);
  }
  // Pairs not seen in this step have parted.
  for (std::size_t i = crowdHolders_.size(); i-- > 0;) {
    if (i >= crowdHolders_.size()) continue;
    Collider2D* c = crowdHolders_[i];
    for (std::size_t k = c->crowdTouches_.size(); k-- > 0;) {
      if (k >= c->crowdTouches_.size() || c->crowdTouches_[k].seen == crowdStep_) continue;
      Collider2D* other = c->crowdTouches_[k].other;
      c->crowdTouches_[k] = c->crowdTouches_.back();
      c->crowdTouches_.pop_back();
      std::erase_if(other->crowdTouches_, [c](const Collider2D::CrowdTouch& t) { return t.other == c; });
      if (other->crowdTouches_.empty()) DropCrowdHolder(other);
      RecordCrowdEvent(c, other, false, nullptr);
    }
    if (c->crowdTouches_.empty()) DropCrowdHolder(c);
  }
}

void PhysicsWorld2D::EndCrowdContacts(Collider2D* c) {
  if (c->crowdTouches_.empty()) return;
  std::vector<Collider2D::CrowdTouch> touches = std::move(c->crowdTouches_);
  c->crowdTouches_.clear();
  DropCrowdHolder(c);
  for (const Collider2D::CrowdTouch& t : touches) {
    std::erase_if(t.other->crowdTouches_, [c](const Collider2D::CrowdTouch& u) { return u.other == c; });
    if (t.other->crowdTouches_.empty()) DropCrowdHolder(t.other);
    RecordCrowdEvent(c, t.other, false, nullptr);
  }
}

void PhysicsWorld2D::RecordCrowdEvent(Collider2D* a, Collider2D* b, bool enter, const CrowdContact* contact) {
  // As for Box2D's contacts: in the step the listener flags of the sync hold.
  if (inStep_ ? !((Flags(a->fixture_) | Flags(b->fixture_)) & kListens) : Receivers(a).empty() && Receivers(b).empty()) {
    return;
  }
  Event e;
  e.a = a;
  e.b = b;
  e.enter = enter;
  e.trigger = false;
  if (contact) {
    FillCrowdCollisions(a, b, *contact, e.hitA, e.hitB);
  } else {
    e.hitA = Collision2D{b, a, b->attached_, a->attached_, {0, 0}, 0, {}};
    e.hitB = Collision2D{a, b, a->attached_, b->attached_, {0, 0}, 0, {}};
  }
  pending_.push_back(std::move(e));
}

void PhysicsWorld2D::FillCrowdCollisions(Collider2D* a, Collider2D* b, const CrowdContact& contact, Collision2D& hitA,
                                         Collision2D& hitB) const {
  const b2Vec2 va = a->attached_->body_->GetLinearVelocity(), vb = b->attached_->body_->GetLinearVelocity();
  const Vector2 relative(vb.x - va.x, vb.y - va.y);
  hitA = Collision2D{b, a, b->attached_, a->attached_, relative, 1, {}};
  hitB = Collision2D{a, b, a->attached_, b->attached_, -relative, 1, {}};
  hitA.contacts[0] = ContactPoint2D{contact.point, -contact.normal, contact.separation};
  hitB.contacts[0] = ContactPoint2D{contact.point, contact.normal, contact.separation};
}

void PhysicsWorld2D::AddCrowdHolder(Collider2D* c) {
  c->crowdHolderIndex_ = crowdHolders_.size();
  crowdHolders_.push_back(c);
}

void PhysicsWorld2D::DropCrowdHolder(Collider2D* c) {
  std::size_t i = c->crowdHolderIndex_;
  if (i >= crowdHolders_.size() || crowdHolders_[i] != c) return;
  crowdHolders_[i] = crowdHolders_.back();
  crowdHolders_[i]->crowdHolderIndex_ = i;
  crowdHolders_.pop_back();
}

}  // namespace engine
