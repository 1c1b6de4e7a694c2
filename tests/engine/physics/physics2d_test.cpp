/*
 * Builds small scenes of bodies and colliders, steps the engine and checks positions, query
 * results and the callbacks that scripts record. Callbacks and movement come from fixed steps
 * inside Step, so expectations on them follow a Step; after moving an existing collider through
 * its transform, a test steps or calls SyncTransforms before it queries. One group of tests runs
 * twice, with units handled by the crowd's grid and by Box2D, and expects the same outcome from
 * both.
 */
#include "engine/physics/physics2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/rigidbody2d.h"
#include "support/engine_fixture.h"

namespace {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::GameObject;
using engine::LayerMask;
using engine::Physics2D;
using engine::Rigidbody2D;
using engine::Vector2;
using engine::Vector3;

// Records every physics callback as "<kind>:<other object's name>".
class ContactLog : public engine::Script {
 public:
  // Kept in order of arrival, so a test can compare the whole history and catch a doubled or
  // missing callback.
  std::vector<std::string> events;
  // Counted apart from the events: how many stays arrive depends on the number of fixed steps, so
  // tests only set lower bounds.
  int stays = 0, collisionStays = 0;
  void OnTriggerEnter2D(Collider2D* other) override { events.push_back("enter:" + other->name()); }
  void OnTriggerStay2D(Collider2D*) override { ++stays; }
  void OnTriggerExit2D(Collider2D* other) override { events.push_back("exit:" + other->name()); }
  void OnCollisionEnter2D(const engine::Collision2D& c) override { events.push_back("hit:" + c.gameObject()->name()); }
  void OnCollisionStay2D(const engine::Collision2D&) override { ++collisionStays; }
  void OnCollisionExit2D(const engine::Collision2D& c) override { events.push_back("part:" + c.gameObject()->name()); }
};

// Keeps the last collision it stayed in.
class Collision2DProbe : public engine::Script {
 public:
  // A copy, so it can be read after the step that delivered it.
  engine::Collision2D last;
  void OnCollisionStay2D(const engine::Collision2D& c) override { last = c; }
};

// Gives the tests two building blocks that differ in who moves them: a unit is moved by the solver
// through its body, a trigger only by its transform.
class Physics2DTest : public vesk_test::EngineTest {
 protected:
  // A dynamic circle body without gravity, as the battle's units are.
  GameObject* Unit(const std::string& name, Vector2 at, float radius = 0.5f) {
    // Placed before the body and the circle are added, so neither starts out at the origin.
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(Vector3(at, 0));
    g->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    g->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return g;
  }
  // A trigger without a body, moved only by its transform.
  GameObject* Trigger(const std::string& name, Vector2 at, float radius = 0.5f) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(Vector3(at, 0));
    auto* c = g->AddComponent<CircleCollider2D>();
    c->SetRadius(radius);
    c->SetIsTrigger(true);
    return g;
  }
  // Drops the depth, which the 2D world does not use.
  static Vector2 Pos(GameObject* g) { return Vector2(g->transform()->position()); }
};

TEST_F(Physics2DTest, OverlapCircleFiltersByLayerAndFillsOnlyTheBuffer) {
  const int enemy = LayerMask::NameToLayer("Enemy");
  const int drop = LayerMask::NameToLayer("DropOutItem");
  ASSERT_GE(enemy, 0);
  ASSERT_GE(drop, 0);
  for (int i = 0; i < 1200; ++i) {
    // A grid of 40 columns and 30 rows, 0.1 apart: number 45 stands at (0.5, 0.1). All 1200 lie
    // well inside the query of radius 50 below.
    GameObject* g = Trigger("e" + std::to_string(i), Vector2((i % 40) * 0.1f, (i / 40) * 0.1f), 0.05f);
    g->SetLayer(enemy);
  }
  GameObject* pickup = Trigger("pickup", Vector2(1, 1), 0.05f);
  pickup->SetLayer(drop);
  Physics2D::SyncTransforms();  // layers set on live colliders reach queries here

  // Smaller than the number of matches, so the result is capped at 1000. The slots start as null
  // and each is read below, so an unfilled one would not go unnoticed.
  std::vector<Collider2D*> buffer(1000, nullptr);
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(2, 1.5f), 50, LayerMask::GetMask("Enemy"), buffer), 1000);
  for (Collider2D* c : buffer) EXPECT_EQ(c->gameObject()->layer(), enemy);

  std::vector<Collider2D*> small(8, nullptr);
  // Enemy number 410 stands on the same spot, (1, 1), so only the mask singles out the pickup.
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(1, 1), 0.01f, LayerMask::GetMask("DropOutItem"), small), 1);
  EXPECT_EQ(small[0]->gameObject(), pickup);
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(100, 100), 1, LayerMask::kAllLayers, small), 0);
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(1, 1), 1, LayerMask::GetMask("Water"), small), 0);
  // The exact shapes count, not their boxes: the corner of a circle's box is empty.
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(1.04f, 1.04f), 0.005f, LayerMask::GetMask("DropOutItem"), small), 0);
}

TEST_F(Physics2DTest, OverlapSeesBoxesAndInactiveObjectsLeave) {
  GameObject* wall = GameObject::Create("wall");
  wall->transform()->SetPosition(Vector3(5, 0, 0));
  wall->AddComponent<BoxCollider2D>()->SetSize(Vector2(2, 4));
  Collider2D* buffer[4];
  // The wall covers x from 4 to 6 and y from -2 to 2. This circle reaches x = 4.1 and touches it;
  // the next one ends at 3.9 and does not.
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(3.9f, 1.9f), 0.2f, LayerMask::kAllLayers, buffer), 1);
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(3.5f, 0), 0.4f, LayerMask::kAllLayers, buffer), 0);
  // No step follows before the query: switching an object off or on takes effect for queries at
  // once.
  wall->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(5, 0), 1, LayerMask::kAllLayers, buffer), 0);
  wall->SetActive(true);
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(5, 0), 1, LayerMask::kAllLayers, buffer), 1);
}

// The shot has no body of its own; the unit's body is enough for the pair to be noticed, and both
// scripts hear of it.
TEST_F(Physics2DTest, TriggerEnterStayAndExitReachBothSides) {
  GameObject* unit = Unit("unit", Vector2(0, 0));
  GameObject* shot = Trigger("shot", Vector2(5, 0));
  auto* unitLog = unit->AddComponent<ContactLog>();
  auto* shotLog = shot->AddComponent<ContactLog>();
  // Lets the world run with the pair 5 apart first, so the later enter can only come from the
  // move.
  Step(3);
  EXPECT_TRUE(shotLog->events.empty());

  // The radii add up to 1, so a distance of 0.5 overlaps.
  shot->transform()->SetPosition(Vector3(0.5f, 0, 0));  // moved by game code
  Step(3);
  EXPECT_EQ(shotLog->events, std::vector<std::string>{"enter:unit"});
  EXPECT_EQ(unitLog->events, std::vector<std::string>{"enter:shot"});
  EXPECT_GT(shotLog->stays, 0);

  shot->transform()->SetPosition(Vector3(5, 0, 0));
  Step(3);
  EXPECT_EQ(shotLog->events, (std::vector<std::string>{"enter:unit", "exit:unit"}));
  EXPECT_EQ(unitLog->events, (std::vector<std::string>{"enter:shot", "exit:shot"}));
}

// Nothing moves in these cases: the unit stays in the zone's middle, so an exit can only come from
// its leaving the simulation. The lambdas capture nothing, as plain function pointers require.
TEST_F(Physics2DTest, DisablingOrPoolingOneSideRaisesTheExit) {
  struct Case {
    const char* name;
    void (*leave)(GameObject* unit);
    void (*back)(GameObject* unit);
  };
  const Case cases[] = {
      {"object deactivated (pooled)", [](GameObject* u) { u->SetActive(false); }, [](GameObject* u) { u->SetActive(true); }},
      {"collider disabled", [](GameObject* u) { u->GetComponent<Collider2D>()->SetEnabled(false); },
       [](GameObject* u) { u->GetComponent<Collider2D>()->SetEnabled(true); }},
      {"body not simulated", [](GameObject* u) { u->GetComponent<Rigidbody2D>()->SetSimulated(false); },
       [](GameObject* u) { u->GetComponent<Rigidbody2D>()->SetSimulated(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* unit = Unit("unit", Vector2(0, 0));
    GameObject* zone = Trigger("zone", Vector2(0, 0), 2);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Step(2);
    ASSERT_EQ(zoneLog->events, std::vector<std::string>{"enter:unit"});
    c.leave(unit);
    Step(2);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:unit", "exit:unit"}));
    c.back(unit);  // reused from the pool: a fresh enter
    Step(2);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:unit", "exit:unit", "enter:unit"}));
    // Clears both at once, so that the next case's unit and zone do not meet leftovers.
    GameObject::DestroyImmediate(unit);
    GameObject::DestroyImmediate(zone);
  }
}

// The log asks the other collider for its name, so an exit delivered with a destroyed collider
// would read freed memory. The zone's history simply ends with the enter.
TEST_F(Physics2DTest, DestroyedSideGetsNoCallbackAndTheOtherNoDeadPointer) {
  GameObject* unit = Unit("unit", Vector2(0, 0));
  GameObject* zone = Trigger("zone", Vector2(0, 0), 2);
  auto* zoneLog = zone->AddComponent<ContactLog>();
  Step(2);
  GameObject::DestroyImmediate(unit);
  Step(2);
  EXPECT_EQ(zoneLog->events, std::vector<std::string>{"enter:unit"});
}

TEST_F(Physics2DTest, CollisionCallbacksReachTheBodysObjectAboveTheCollider) {
  // The unit's root carries the body and the contact script; a child view the circle.
  GameObject* root = GameObject::Create("enemy");
  root->AddComponent<Rigidbody2D>()->SetGravityScale(0);
  auto* rootLog = root->AddComponent<ContactLog>();
  GameObject* view = GameObject::Create("view", root->transform());
  view->transform()->SetLocalPosition(Vector3(1, 0, 0));
  auto* circle = view->AddComponent<CircleCollider2D>();
  circle->SetRadius(0.5f);
  // The circle has no body on its own object and takes the one above it, which is how the contact
  // finds its way to the root's script.
  ASSERT_EQ(circle->attachedRigidbody(), root->GetComponent<Rigidbody2D>());

  // The child's circle is centred at x = 1, so the distance is 0.8 against radii summing to 1: an
  // overlap of 0.2 for the solver to remove.
  GameObject* other = Unit("other", Vector2(1.8f, 0));
  Step(2);
  EXPECT_EQ(rootLog->events, std::vector<std::string>{"hit:other"});
  // The two were pushed apart, and the root's transform follows its body.
  EXPECT_LT(root->transform()->position().x, 0);
  EXPECT_GT(Pos(other).x, 1.8f);
}

TEST_F(Physics2DTest, IgnoredPairsStopCollidingUntilEitherLeaves) {
  GameObject* a = Unit("a", Vector2(0, 0));
  GameObject* b = Unit("b", Vector2(0.5f, 0));
  auto* aLog = a->AddComponent<ContactLog>();
  Physics2D::IgnoreCollision(a->GetComponent<Collider2D>(), b->GetComponent<Collider2D>());
  // Asked in the opposite order to the call above: the ignored pair has no direction.
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(b->GetComponent<Collider2D>(), a->GetComponent<Collider2D>()));
  // Half of each circle's width overlaps, so without the ignore ten steps would push both away
  // from their exact starting places.
  Step(10);
  EXPECT_TRUE(aLog->events.empty());
  EXPECT_FLOAT_EQ(Pos(a).x, 0);
  EXPECT_FLOAT_EQ(Pos(b).x, 0.5f);

  // Ignoring a pair already in contact parts it.
  GameObject* c = Unit("c", Vector2(-0.9f, 0));
  // c overlaps a by 0.1 but is 1.4 away from b, so only the one pair can report a hit.
  Step(2);
  ASSERT_EQ(aLog->events, std::vector<std::string>{"hit:c"});
  Physics2D::IgnoreCollision(a->GetComponent<Collider2D>(), c->GetComponent<Collider2D>());
  Step(2);
  EXPECT_EQ(aLog->events, (std::vector<std::string>{"hit:c", "part:c"}));

  // A pooled and reused object meets everyone again.
  b->SetActive(false);
  // Going inactive is what ends the ignoring; the object comes back with no memory of it.
  b->SetActive(true);
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(a->GetComponent<Collider2D>(), b->GetComponent<Collider2D>()));
  Step(2);
  // Only the last event is compared, as the earlier ones were checked above.
  EXPECT_EQ(aLog->events.back(), "hit:b");
}

TEST_F(Physics2DTest, LayerMatrixKeepsLayersApart) {
  const int enemy = LayerMask::NameToLayer("Enemy");
  // The same layer twice: its members ignore each other but still meet all other layers.
  Physics2D::IgnoreLayerCollision(enemy, enemy);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(enemy, enemy));
  GameObject* a = Unit("a", Vector2(0, 0));
  GameObject* b = Unit("b", Vector2(0.5f, 0));
  a->SetLayer(enemy);
  b->SetLayer(enemy);
  Step(5);
  EXPECT_FLOAT_EQ(Pos(a).x, 0);
  // Only one of the two leaves the layer, which is enough, since the pair is now default against
  // enemy.
  b->SetLayer(0);  // a layer change is seen at the next step
  Step(5);
  // a is the left one of the overlapping pair, so being pushed means a negative x.
  EXPECT_LT(Pos(a).x, 0);
}

TEST_F(Physics2DTest, TransformsAndBodiesStayInStep) {
  GameObject* u = Unit("u", Vector2(0, 0));
  auto* rb = u->GetComponent<Rigidbody2D>();
  rb->SetVelocity(Vector2(1, 0));
  // At speed 1 that is a distance of 1. The tolerance of 0.03 allows for one fixed step of 0.02
  // more or less.
  Step(60, 1.0 / 60.0);  // 50 fixed steps of 0.02 s in one second
  EXPECT_NEAR(Pos(u).x, 1.0f, 0.03f);
  EXPECT_NEAR(rb->position().x, Pos(u).x, 1e-5f);

  // Game code teleports the object: the body follows, queries find it there.
  rb->SetVelocity(Vector2(0, 0));
  // The depth of 3 is set here to show below that writing the body's position back leaves it
  // alone.
  u->transform()->SetPosition(Vector3(10, 10, 3));
  Step(2);
  EXPECT_NEAR(rb->position().x, 10, 1e-4f);
  EXPECT_FLOAT_EQ(u->transform()->position().z, 3);  // depth is kept
  Collider2D* hit[2];
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(10, 10), 0.1f, LayerMask::kAllLayers, hit), 1);

  // Moving a parent moves a standalone collider below it.
  GameObject* holder = GameObject::Create("holder");
  GameObject* child = Trigger("child", Vector2(0, 0));
  child->transform()->SetParent(holder->transform());
  holder->transform()->SetPosition(Vector3(-20, 0, 0));
  // No frame runs between the move and the query, so the new place has to be passed on by hand.
  Physics2D::SyncTransforms();
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(-20, 0), 0.1f, LayerMask::kAllLayers, hit), 1);
  // And scaling grows its circle.
  holder->transform()->SetLocalScale(Vector3(4, 4, 1));
  // The radius of 0.5 becomes 2, so the circle now reaches x = -18. Unscaled it would end at -19.5
  // and the query at -18.2 would miss it.
  Physics2D::SyncTransforms();
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(-18.2f, 0), 0.1f, LayerMask::kAllLayers, hit), 1);
}

TEST_F(Physics2DTest, PausedTimeStopsTheWorld) {
  GameObject* u = Unit("u", Vector2(0, 0));
  u->GetComponent<Rigidbody2D>()->SetVelocity(Vector2(1, 0));
  // Frames still run, but game time stands still, so no fixed step comes due and the velocity set
  // above has no effect.
  eng().time().timeScale = 0;
  Step(30);
  EXPECT_FLOAT_EQ(Pos(u).x, 0);
}

// Neither side is dynamic: the shot is kinematic and the crate has no body. The trigger must still
// report the pair, as the shot's is the only body there is.
TEST_F(Physics2DTest, KinematicTriggerMeetsStandaloneColliders) {
  GameObject* shot = GameObject::Create("shot");
  shot->AddComponent<Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  auto* c = shot->AddComponent<CircleCollider2D>();
  c->SetIsTrigger(true);
  auto* shotLog = shot->AddComponent<ContactLog>();
  GameObject* crate = GameObject::Create("crate");
  crate->transform()->SetPosition(Vector3(3, 0, 0));
  crate->AddComponent<BoxCollider2D>();
  Step(2);
  EXPECT_TRUE(shotLog->events.empty());
  // Moved by transform, not velocity, to within 0.2 of the crate's centre.
  shot->transform()->SetPosition(Vector3(2.8f, 0, 0));
  Step(2);
  EXPECT_EQ(shotLog->events, std::vector<std::string>{"enter:crate"});
  EXPECT_FLOAT_EQ(Pos(shot).x, 2.8f);  // nothing pushes a kinematic body
}

TEST_F(Physics2DTest, MassSetsTheResponseToImpulses) {
  GameObject* light = Unit("light", Vector2(0, 0));
  GameObject* heavy = Unit("heavy", Vector2(5, 0));
  heavy->GetComponent<Rigidbody2D>()->SetMass(4);
  // An impulse changes the velocity by impulse over mass, at once and without a step: 2 / 1 = 2
  // for the light one, 2 / 4 = 0.5 for the heavy one.
  light->GetComponent<Rigidbody2D>()->AddForce(Vector2(2, 0), engine::ForceMode2D::Impulse);
  heavy->GetComponent<Rigidbody2D>()->AddForce(Vector2(2, 0), engine::ForceMode2D::Impulse);
  EXPECT_NEAR(light->GetComponent<Rigidbody2D>()->velocity().x, 2, 1e-4f);
  EXPECT_NEAR(heavy->GetComponent<Rigidbody2D>()->velocity().x, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(heavy->GetComponent<Rigidbody2D>()->mass(), 4);
}

// The crowd's grid and Box2D give the same callbacks and the same kind of response.
class CrowdBackendTest : public Physics2DTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // With no layer left to the crowd, units are handled by Box2D; with the parameter true the
    // default layers stay and the grid takes them.
    if (!GetParam()) Physics2D::SetCrowdLayers(0);
  }
};

TEST_P(CrowdBackendTest, TouchingUnitsHitOnceStayAndPartOnce) {
  GameObject* a = Unit("a", Vector2(0, 0));
  // An overlap of 0.1, small enough to be parted within the 20 frames, after which the two rest
  // against each other.
  GameObject* b = Unit("b", Vector2(0.9f, 0));
  auto* aLog = a->AddComponent<ContactLog>();
  auto* bLog = b->AddComponent<ContactLog>();
  Collision2DProbe* probe = a->AddComponent<Collision2DProbe>();
  Step(20);
  EXPECT_EQ(aLog->events, std::vector<std::string>{"hit:b"});
  EXPECT_EQ(bLog->events, std::vector<std::string>{"hit:a"});
  // Resting units go on touching: contact must not flicker once they have parted, or the log above
  // would show more than one hit.
  EXPECT_GT(aLog->collisionStays, 5);
  // As seen from a: the other side is b, the normal points from b towards a.
  EXPECT_EQ(probe->last.otherCollider, a->GetComponent<Collider2D>());
  EXPECT_EQ(probe->last.rigidbody, b->GetComponent<Rigidbody2D>());
  // Must hold before the first contact is read below.
  ASSERT_GE(probe->last.contactCount, 1);
  EXPECT_LT(probe->last.contacts[0].normal.x, -0.9f);
  EXPECT_NEAR(probe->last.contacts[0].point.x, (Pos(a).x + Pos(b).x) / 2, 0.05f);
  // Just short of the full distance of 1, as solvers leave a small overlap at rest.
  EXPECT_GT(Pos(b).x - Pos(a).x, 0.97f);  // parted

  // Ending the contact by a teleport must give one part, and coming back a new hit, as if the
  // units had walked.
  b->transform()->SetPosition(Vector3(5, 0, 0));  // moved away by game code
  Step(2);
  EXPECT_EQ(aLog->events, (std::vector<std::string>{"hit:b", "part:b"}));
  b->transform()->SetPosition(Vector3(0.9f, 0, 0));
  Step(2);
  b->SetActive(false);  // pooled while touching
  Step(2);
  EXPECT_EQ(aLog->events, (std::vector<std::string>{"hit:b", "part:b", "hit:b", "part:b"}));
  // The second hit on b has no matching part, while a, still active, does hear that b left.
  EXPECT_EQ(bLog->events, (std::vector<std::string>{"hit:a", "part:a", "hit:a"}));  // inactive: no callbacks
}

TEST_P(CrowdBackendTest, TheLighterUnitGivesWay) {
  GameObject* light = Unit("light", Vector2(0, 0));
  GameObject* heavy = Unit("heavy", Vector2(0.8f, 0));
  heavy->GetComponent<Rigidbody2D>()->SetMass(4);
  Step(30);
  // Checked first, so that the ratio below divides real movement and not two values near zero.
  EXPECT_GT(Pos(heavy).x - Pos(light).x, 0.97f);
  // Shares follow inverse mass, 1 against 0.25. Of the overlap of 0.2 the light unit takes about
  // 0.16 and the heavy one 0.04, a ratio of 4.
  EXPECT_NEAR(-Pos(light).x / (Pos(heavy).x - 0.8f), 4, 0.5f);
}

TEST_P(CrowdBackendTest, UnitsStillMeetWallsAndChangeBackendsCleanly) {
  GameObject* wall = GameObject::Create("wall");
  wall->transform()->SetPosition(Vector3(1, 0, 0));
  // The wall's left face is at x = 0.5, so a unit of radius 0.5 is stopped with its centre at
  // about 0.
  wall->AddComponent<BoxCollider2D>()->SetSize(Vector2(1, 4));
  GameObject* a = Unit("a", Vector2(-0.5f, 0));
  a->GetComponent<Rigidbody2D>()->SetVelocity(Vector2(5, 0));
  Step(30);
  EXPECT_LT(Pos(a).x, 0.01f);  // stopped by the wall

  // A unit turned kinematic leaves the crowd: it now meets the others in Box2D,
  // with one contact, not two.
  GameObject* b = Unit("b", Vector2(-0.5f, 3));
  // At height 3 the circles end at 2.5, clear of the wall's top at 2, so b meets only c.
  GameObject* c = Unit("c", Vector2(0.4f, 3));
  auto* bLog = b->AddComponent<ContactLog>();
  Step(4);
  ASSERT_EQ(bLog->events, std::vector<std::string>{"hit:c"});
  c->GetComponent<Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  c->GetComponent<Rigidbody2D>()->SetVelocity(Vector2(0, 0));
  // Pushed into b's side, so that b has to give way again, this time to a body that does not
  // yield.
  c->transform()->SetPosition(Vector3(0.2f, 3, 0));
  Step(10);
  EXPECT_EQ(bLog->events.back(), "hit:c");
  // The switch may end one contact and begin another, but hits must exceed parts by exactly one: a
  // single contact is open. Both solvers reporting the pair would break the count.
  EXPECT_EQ(std::count(bLog->events.begin(), bLog->events.end(), "hit:c"),
            std::count(bLog->events.begin(), bLog->events.end(), "part:c") + 1);
  EXPECT_NEAR(Pos(c).x, 0.2f, 1e-5f);  // nothing pushes a kinematic body
  // With c fixed at 0.2 and radii summing to 1, b belongs at about -0.8; the bound leaves room for
  // the resting overlap.
  EXPECT_LT(Pos(b).x, -0.75f);
}

TEST_P(CrowdBackendTest, TriggersAndQueriesSeeUnitsByTheirExactShapes) {
  // A thin box turned by 45 degrees: the unit stands inside its bounding box but
  // off the box itself.
  GameObject* blade = GameObject::Create("blade");
  blade->transform()->SetPosition(Vector3(3, 0, 0));
  blade->transform()->SetRotation(engine::QuaternionEuler(0, 0, 45));
  auto* box = blade->AddComponent<BoxCollider2D>();
  box->SetSize(Vector2(4, 0.2f));
  box->SetIsTrigger(true);
  auto* bladeLog = blade->AddComponent<ContactLog>();
  // The blade follows the line y = x - 3. This centre is about 1.56 from it, and 1.46 from the
  // blade's edge, too far for the radius of 0.3 and for the aura's radius of 1.
  GameObject* unit = Unit("unit", Vector2(4.2f, -1.0f), 0.3f);
  // A trigger on the unit's own body never meets the unit's circle.
  GameObject* aura = GameObject::Create("aura", unit->transform());
  auto* auraCircle = aura->AddComponent<CircleCollider2D>();
  auraCircle->SetRadius(1);
  // As a child of the unit, the aura belongs to the unit's body, though it is a trigger and
  // overlaps the circle fully.
  auraCircle->SetIsTrigger(true);
  auto* auraLog = aura->AddComponent<ContactLog>();
  Step(3);
  EXPECT_TRUE(bladeLog->events.empty());
  EXPECT_TRUE(auraLog->events.empty());
  unit->transform()->SetPosition(Vector3(3.8f, 0.8f, 0));  // on the blade's line
  Step(3);
  // Both colliders enter in the same move and their order is no part of the contract checked here,
  // so the logs are compared sorted.
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(bladeLog->events), (std::vector<std::string>{"enter:aura", "enter:unit"}));
  EXPECT_EQ(auraLog->events, std::vector<std::string>{"enter:blade"});  // not its own unit
  EXPECT_GT(bladeLog->stays, 0);
  // Ignoring the pair while it touches parts it, and it stays apart.
  Physics2D::IgnoreCollision(box, unit->GetComponent<Collider2D>());
  Step(3);
  // Ignoring works per collider, not per body: the unit's circle leaves while the aura stays in.
  EXPECT_EQ(sorted(bladeLog->events), (std::vector<std::string>{"enter:aura", "enter:unit", "exit:unit"}));
  EXPECT_EQ(auraLog->events, std::vector<std::string>{"enter:blade"});

  // Queries see the units where the last step left them, by their circles.
  const int enemy = LayerMask::NameToLayer("Enemy");
  GameObject* runner = Unit("runner", Vector2(-5, 0), 0.5f);
  runner->SetLayer(enemy);
  // Moved by velocity, so that the query has to find the place the solver gave it, not one set by
  // a transform.
  runner->GetComponent<Rigidbody2D>()->SetVelocity(Vector2(0, 10));
  Step(1);
  const float y = Pos(runner).y;
  // Without real movement the queries below would also pass at the starting place.
  ASSERT_GT(y, 0.05f);
  Collider2D* buffer[4];
  // The query reaches down to 0.45 above the centre, inside the circle's 0.5.
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(-5, y + 0.55f), 0.1f, LayerMask::GetMask("Enemy"), buffer), 1);
  EXPECT_EQ(buffer[0]->gameObject(), runner);
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(-5, y + 0.55f), 0.1f, LayerMask::GetMask("Water"), buffer), 0);
  // The corner is 0.57 from the centre, and the query's 0.05 brings that to 0.52, still outside
  // the circle though inside its box.
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(-5.4f, y + 0.4f), 0.05f, LayerMask::kAllLayers, buffer), 0);  // box corner
  // Runner, unit, aura and blade are all in reach; the span of two slots caps the result although
  // the array behind it has four.
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(-5, y), 20, LayerMask::kAllLayers, std::span<Collider2D*>(buffer, 2)), 2);
  runner->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(-5, y), 0.1f, LayerMask::kAllLayers, buffer), 0);
}

// Repeats the meeting to catch contact state left over from an earlier round, which could let the
// unit through the wall or swallow a hit.
TEST_P(CrowdBackendTest, AUnitComingBackToAWallIsStoppedEachTime) {
  GameObject* wall = GameObject::Create("wall");
  wall->transform()->SetPosition(Vector3(1, 0, 0));
  wall->AddComponent<BoxCollider2D>()->SetSize(Vector2(1, 4));
  GameObject* a = Unit("a", Vector2(-0.5f, 0));
  auto* log = a->AddComponent<ContactLog>();
  auto* rb = a->GetComponent<Rigidbody2D>();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    rb->SetVelocity(Vector2(8, 0));
    Step(30);
    EXPECT_LT(Pos(a).x, 0.01f);
    // The lower bound shows that the unit really reached the wall, whose face stops it at about 0,
    // and did not halt early or bounce off.
    EXPECT_GT(Pos(a).x, -0.05f);
    a->transform()->SetPosition(Vector3(-2, 0, 0));  // taken off
    // Without this the unit would head back to the wall during the pause, and the part could be
    // followed by an early hit.
    rb->SetVelocity(Vector2(0, 0));
    Step(5);
  }
  EXPECT_EQ(log->events, (std::vector<std::string>{"hit:wall", "part:wall", "hit:wall", "part:wall", "hit:wall",
                                                   "part:wall"}));
}

// Runs each of the group's tests for false and for true and names the runs after the solver in
// use.
INSTANTIATE_TEST_SUITE_P(Backends, CrowdBackendTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Grid" : "Box2D"; });

TEST_F(Physics2DTest, BoundsGiveClosestPointAndExtents) {
  GameObject* g = GameObject::Create("g");
  g->transform()->SetPosition(Vector3(2, 3, 1));
  g->transform()->SetLocalScale(Vector3(-2, 2, 1));  // flipped sprites keep their size
  auto* circle = g->AddComponent<CircleCollider2D>();
  circle->SetRadius(0.5f);
  circle->SetOffset(Vector2(1, 0));
  engine::Bounds b = circle->bounds();
  // The scale of -2 turns the offset of 1 into -2, so the centre is 2 - 2 = 0. The radius uses the
  // scale's size alone: 0.5 * 2 = 1.
  EXPECT_FLOAT_EQ(b.center.x, 0);  // the offset turns with the flip
  EXPECT_FLOAT_EQ(b.center.y, 3);
  EXPECT_FLOAT_EQ(b.extents.x, 1);
  EXPECT_FLOAT_EQ(b.extents.y, 1);
  Vector3 p = b.ClosestPoint(Vector3(10, 3.5f, 1));
  // Each axis is clamped by itself: x = 10 comes down to the right edge at 1, while 3.5 lies
  // between 2 and 4 and stays.
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.y, 3.5f);

  GameObject* box = GameObject::Create("box");
  box->transform()->SetLocalEulerAngles(Vector3(0, 0, 90));
  auto* bc = box->AddComponent<BoxCollider2D>();
  bc->SetSize(Vector2(4, 2));
  // Turned by 90 degrees, the 4 by 2 box stands 2 wide and 4 high, so its half sizes swap.
  EXPECT_NEAR(bc->bounds().extents.x, 1, 1e-5f);
  EXPECT_NEAR(bc->bounds().extents.y, 2, 1e-5f);
}

TEST_F(Physics2DTest, BadSizesDoNotBreakTheWorld) {
  GameObject* g = GameObject::Create("g");
  auto* box = g->AddComponent<BoxCollider2D>();
  // One size is zero and the other negative, so both kinds of bad value go through the same shape.
  box->SetSize(Vector2(0, -3));
  auto* circle = GameObject::Create("c")->AddComponent<CircleCollider2D>();
  circle->SetRadius(-1);
  Unit("u", Vector2(0, 0));
  Step(5);
  Collider2D* hit[4];
  // The unit alone would give 1, so at least one of the badly sized shapes must still exist and be
  // found.
  EXPECT_GE(Physics2D::OverlapCircle(Vector2(0, 0), 0.1f, LayerMask::kAllLayers, hit), 2);
  // An empty buffer has no room for results, so the count is 0 even with shapes in reach.
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(0, 0), 1, LayerMask::kAllLayers, {}), 0);
}

}  // namespace
