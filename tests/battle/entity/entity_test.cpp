/*
 * Exercises the base of the battle's units without a battle: target queries over physics
 * colliders, the tie between a view and its logic, state switches and damage immunity. A view
 * receives a registered class name, creates the logic of that class and passes hits and questions
 * on to it. Dummy is that logic here and counts what reaches it, while Unit builds an object with
 * layer, collider and view. The query tests call SyncTransforms after placing their objects, so
 * that physics works with the new positions.
 */
#include "battle/entity/entity.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/entity/entity_ui.h"
#include "battle/pickups/drop_out_item.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics2d.h"
#include "framework/core/kernel.h"
#include "support/engine_fixture.h"

namespace entitytest {

using battle::Entity;
using battle::EntityState;
using battle::EntityUI;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// A unit whose normal state the test sets, counting what reaches it.
class Dummy : public Entity {
 public:
  bool normal = true;
  float hpSeen = 0;
  int initials = 0, enters = 0, exits = 0, hits = 0;
  // The 7 is there to be overwritten: hpSeen records what the base call leaves, which should be
  // 100. The 40 follows the base call because a unit's own values would be lost if they were set
  // before it.
  void Initial(std::any data, EntityUI* view, int32_t atkType, Vector3 direction) override {
    _hp = 7;
    Entity::Initial(std::move(data), view, atkType, direction);
    hpSeen = _hp;
    _hp = 40;
    ++initials;
  }
  void EnterState(EntityState) override { ++enters; }
  void ExitState(EntityState) override { ++exits; }
  void Hit(battle::HitDeta) override { ++hits; }
  bool IsNormal() override { return normal; }
};
// Makes the class reachable by the name that the tests pass to the view's Initial. For a name
// without registration the view ends up without logic.
VESK_REGISTER_TYPE(Dummy, battle::Entity);

class EntityTest : public vesk_test::EngineTest {
 protected:
  EntityTest() { GameObject::Create("Host")->AddComponent<framework::Kernel>(); }

  // A unit on the "Enemy" layer: its collider and view on one object.
  EntityUI* Unit(Vector3 at, bool normal = true) {
    GameObject* g = GameObject::Create("unit");
    g->SetLayer(engine::LayerMask::NameToLayer("Enemy"));
    g->transform()->SetPosition(at);
    g->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
    auto* view = g->AddComponent<EntityUI>();
    view->Initial({"Dummy", {}}, {0, 0, 0});
    // Possible only after Initial, which creates the logic object.
    static_cast<Dummy*>(view->GetEntity())->normal = normal;
    return view;
  }
  static std::vector<Transform*> Nodes(const battle::TargetList& list) { return list.nodes(); }
};

// Apart from a and b, the objects each miss one condition: dead is not normal, far lies 9 away
// from a search of radius 2, one sits on another layer, and bare has a collider but no view.
TEST_F(EntityTest, QueriesKeepNormalUnitsOfTheLayerInQueryOrderWithoutTheExcluded) {
  EntityUI* a = Unit({1, 0, 0});
  EntityUI* dead = Unit({0, 1, 0}, false);
  EntityUI* b = Unit({-1, 0, 0});
  EntityUI* far = Unit({9, 0, 0});
  GameObject* other = GameObject::Create("other layer");
  other->AddComponent<engine::CircleCollider2D>();
  other->AddComponent<EntityUI>()->Initial({"Dummy", {}}, {0, 0, 0});
  GameObject* bare = GameObject::Create("no view");
  bare->SetLayer(engine::LayerMask::NameToLayer("Enemy"));
  bare->AddComponent<engine::CircleCollider2D>();
  engine::Physics2D::SyncTransforms();

  std::vector<Transform*> found = Nodes(Entity::GetTargetAround({0, 0, 0}, 2, "Enemy"));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NE(std::find(found.begin(), found.end(), a->transform()), found.end());
  EXPECT_NE(std::find(found.begin(), found.end(), b->transform()), found.end());
  (void)dead;
  (void)far;

  std::vector<Transform*> exclude{a->transform()};
  EXPECT_EQ(Nodes(Entity::GetTargetAround({0, 0, 0}, 2, "Enemy", &exclude)), std::vector<Transform*>{b->transform()});
  // Equally distant: the one the query reported first.
  EXPECT_EQ(Entity::GetTargetClosest({0, 0, 0}, 2, "Enemy"), found[0]);
  // Seen from x = 0.5, a is 0.5 away and b 1.5, so the tie of the previous check is broken.
  EXPECT_EQ(Entity::GetTargetClosest({0.5f, 0, 0}, 2, "Enemy"), a->transform());
  EXPECT_EQ(Entity::GetTargetClosest({0, 0, 0}, 2, "DropOutItem"), nullptr);
}

TEST_F(EntityTest, OnlyTheFirstThousandOverlapsCount) {
  // Places 1001 units, the last at x = 1.0 and thus well inside the radius of 3. The one missing
  // from the result is lost to the limit and not to distance.
  for (int i = 0; i < Entity::kMaxColliders + 1; ++i) Unit({0.001f * static_cast<float>(i), 0, 0});
  engine::Physics2D::SyncTransforms();
  EXPECT_EQ(Entity::GetTargetAround({0, 0, 0}, 3, "Enemy").size(), 1000u);
}

TEST_F(EntityTest, AQueryWhileAnotherResultIsWalkedLeavesThatResultAlone) {
  EntityUI* near = Unit({0, 0, 0});
  Unit({6, 0, 0});
  Unit({6, 1, 0});
  engine::Physics2D::SyncTransforms();
  std::vector<Transform*> walked;
  // The loop keeps the returned list alive while it runs. If results shared one buffer, the inner
  // queries, which find the two units near (6, 0), would replace the list being walked.
  for (Transform* node : Entity::GetTargetAround({0, 0, 0}, 1, "Enemy")) {
    // What a hit may set off: queries of its own, here and elsewhere.
    EXPECT_EQ(Entity::GetTargetAround({6, 0, 0}, 2, "Enemy").size(), 2u);
    EXPECT_EQ(Entity::GetTargetClosest({6, 1, 0}, 2, "Enemy")->position().y, 1);
    walked.push_back(node);
  }
  EXPECT_EQ(walked, std::vector<Transform*>{near->transform()});
}

TEST_F(EntityTest, AReusedViewKeepsItsLogicAndStartsItAgainFromTheBase) {
  GameObject* g = GameObject::Create("view");
  auto* view = g->AddComponent<EntityUI>();
  // Set on the view before Initial, which hands it on to the logic as _atkType.
  view->atkType = 4;
  view->Initial({"Dummy", 1}, {0, 0, 0});
  auto* logic = static_cast<Dummy*>(view->GetEntity());
  ASSERT_NE(logic, nullptr);
  // Dirties the fields that a former life would leave behind; the second Initial has to reset them
  // on the same object.
  logic->_level = 9;
  logic->_exp = 3;
  logic->_damageImmuneTime = 4;
  view->Initial({"Dummy", 2}, {0, 0, 0});
  EXPECT_EQ(view->GetEntity(), logic);
  EXPECT_EQ(logic->initials, 2);
  EXPECT_EQ(logic->hpSeen, 100) << "the base sets 100 before the unit's own values";
  EXPECT_EQ(logic->_level, 1);
  EXPECT_EQ(logic->_exp, 0);
  EXPECT_EQ(logic->_damageImmuneTime, 0);
  EXPECT_EQ(logic->_atkType, 4);
  EXPECT_EQ(std::any_cast<int>(logic->_data), 2);
  EXPECT_EQ(logic->transform.Get(), g->transform());

  // An empty class name leaves the view as it was, without a new start.
  view->Initial({"", 3}, {0, 0, 0});
  EXPECT_EQ(logic->initials, 2);

  view->Hit({});
  EXPECT_EQ(logic->hits, 1);
  EXPECT_TRUE(view->IsNormal());
}

TEST_F(EntityTest, AViewWithoutLogicIsInert) {
  auto* view = GameObject::Create("view")->AddComponent<EntityUI>();
  // No class of this name is registered, so the view logs an error and keeps a null entity. The
  // calls below must then do nothing or answer false and Not.
  view->Initial({"NoSuchUnit", {}}, {0, 0, 0});
  EXPECT_EQ(view->GetEntity(), nullptr);
  EXPECT_GE(log_.Count(engine::LogType::Error), 1);
  view->Hit({5});
  view->SetDamageImmune(3);
  EXPECT_FALSE(view->IsNormal());
  EXPECT_FALSE(view->IsAllowAttract());
  EXPECT_FALSE(view->Frozen(1, true));
  EXPECT_EQ(view->GetCurrState(), EntityState::Not);
}

TEST_F(EntityTest, StatesRunBothHooksAgainAndImmunityKeepsTheLonger) {
  auto* view = GameObject::Create("view")->AddComponent<EntityUI>();
  view->Initial({"Dummy", {}}, {0, 0, 0});
  auto* logic = static_cast<Dummy*>(view->GetEntity());
  logic->SwitchState(EntityState::Move);
  EXPECT_EQ(logic->exits, 0) << "leaving Not runs no exit";
  logic->SwitchState(EntityState::Move);
  // Not to Move gives one enter; Move to Move gives an exit and another enter. Switching to the
  // current state therefore restarts it and is not ignored.
  EXPECT_EQ(logic->enters, 2);
  EXPECT_EQ(logic->exits, 1);
  logic->SwitchState(EntityState::Not);
  EXPECT_EQ(logic->enters, 2) << "entering Not runs no enter";

  view->SetDamageImmune(5);
  // A shorter immunity must not cut a running one: 5, then 2, stays 5, and the 6 after that
  // replaces it.
  view->SetDamageImmune(2);
  EXPECT_EQ(logic->_damageImmuneTime, 5);
  view->SetDamageImmune(6);
  EXPECT_EQ(logic->_damageImmuneTime, 6);
}

// A pickup whose collection the test sees.
class Orb : public battle::DropOutItemEntity {};
VESK_REGISTER_TYPE(Orb, battle::DropOutItemEntity);

TEST_F(EntityTest, ThePickupQueryAnswersPickupsNotYetCollected) {
  std::vector<battle::DropOutItem*> views;
  for (float x : {0.0f, 0.5f, 1.0f}) {
    GameObject* g = GameObject::Create("orb");
    g->SetLayer(engine::LayerMask::NameToLayer("DropOutItem"));
    g->transform()->SetPosition({x, 0, 0});
    g->AddComponent<engine::CircleCollider2D>()->SetRadius(0.2f);
    auto* view = g->AddComponent<battle::DropOutItem>();
    view->Initial({"Orb", {}});
    views.push_back(view);
  }
  // An enemy in the middle of the search, which must not turn up among the pickups.
  Unit({0, 0, 0});
  engine::Physics2D::SyncTransforms();
  // Marks the middle pickup as collected. It still lies within the radius of 2, so only this flag
  // can keep it out of the result.
  views[1]->GetEntity()->isTrigger = true;
  auto found = Entity::GetTargetClosestDropOutItmes({0, 0, 0}, 2, "DropOutItem");
  ASSERT_EQ(found.size(), 2u);
  for (auto* item : found) EXPECT_NE(item, views[1]->GetEntity());
}

}  // namespace entitytest
