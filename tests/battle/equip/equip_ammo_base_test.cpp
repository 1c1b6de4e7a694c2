/*
 * Tests a weapon's shots from flight to impact: reflection at screen edges and enemies, temporary
 * bonuses, the contents of a hit, and a full shot in battle. A shot is a pooled object with a view
 * that receives contacts and a logic object that holds heading, bonuses and its weapon. Headings
 * run clockwise from up while engine rotations run counter-clockwise, so the helpers convert
 * between them. Random jitter is made predictable by seeding the shared source just before the
 * call under test. Recorder enemies store the hits they are dealt, which lets the tests inspect
 * each one.
 */
#include "battle/equip/equip_ammo_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/collider2d.h"
#include "tests/battle/equip/loadout_world.h"

namespace ammotest {

using battle::BonusRow;
using battle::EquipAmmoBaseRef;
using battle::HitDeta;
using engine::Vector3;
using vesk_test::SampleAmmoLogic;
using vesk_test::SampleAmmoRef;
using DicType = EquipAmmoBaseRef::DicType;

// An enemy that keeps the hits it takes and stands still (it has no update system).
class HitRecorder : public battle::EnemyEntity {
 public:
  std::vector<HitDeta> hits;
  // The base Hit is not called, so a recorder loses no health and can be struck again in later
  // cases.
  void Hit(HitDeta hit) override { hits.push_back(hit); }
};
// Registration lets Recorder ask for this class by name when it initialises the enemy's view.
VESK_REGISTER_TYPE(HitRecorder, battle::EnemyEntity);

class AmmoTest : public vesk_test::LoadoutWorld {
 protected:
  void SetUp() override {
    StartWithHero();
    gun = loadout->AddActiveSkill(kGun);
    gun->cd = 1e6f;  // the tests fire by hand
  }
  // A shot of the sample gun at `at`, turned `rotation` degrees (counter-clockwise)
  // with the matching heading; it lives long enough for any test.
  SampleAmmoLogic* Shot(Vector3 at, float rotation = 0) {
    engine::GameObject* g =
        framework::ObjectPool::Pop("SampleAmmo", at, engine::QuaternionEuler(0, 0, rotation), loadout->ammoObj());
    SampleAmmoLogic* logic = g->GetComponent<SampleAmmoRef>()->logic.Get();
    // The sign flips because the object was turned counter-clockwise and the heading counts
    // clockwise: a rotation of 90 is a heading of -90, facing left.
    logic->SetData(gun, -rotation);
    logic->lifeTime = 1e6f;
    return logic;
  }
  static EquipAmmoBaseRef* View(SampleAmmoLogic* logic) { return logic->baseViewRef.Get(); }
  HitRecorder* Recorder(int32_t monster, Vector3 at) {
    const auto* row = config().GetMonsterByid(monster);
    // The pool for this monster's path has to exist before an object is popped from it.
    level->CheckPool(row->path);
    engine::GameObject* g = framework::ObjectPool::Pop(row->path, at, engine::QuaternionIdentity(), level->MonsterNode.Get());
    auto* view = g->GetComponentInChildren<battle::EntityUI>();
    view->Initial({"HitRecorder", row}, {0, 0, 0});
    return dynamic_cast<HitRecorder*>(view->GetEntity());
  }
  static battle::EntityUI* ViewOf(battle::Entity* unit) { return unit->GetBehaviour(); }
  static engine::Collider2D* ColliderOf(battle::Entity* unit) {
    return unit->GetBehaviour()->GetComponent<engine::CircleCollider2D>();
  }
  // The jitter the next draws of a source seeded with 5 give.
  static std::vector<int> Jitters(int n) {
    // The source is seeded twice: once to read the coming values, and once more so the code under
    // test draws the same ones. Anything random between this helper and the tested call would
    // shift the sequence.
    engine::Random::SetSource(std::make_shared<engine::RandomSource>(5));
    std::vector<int> r;
    for (int i = 0; i < n; ++i) r.push_back(engine::Random::Range(-5, 5));
    engine::Random::SetSource(std::make_shared<engine::RandomSource>(5));
    return r;
  }
  Vector3 ScreenToWorld(float x, float y) const { return camera->ScreenToWorldPoint({x, y, 10}); }

  battle::ActiveSkillBase* gun = nullptr;
};

TEST_F(AmmoTest, AShotReflectsAtEachScreenEdgeAndIsPutBackOnIt) {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  struct Case {
    const char* name;
    Vector3 screen;
    float heading;
    int draws;
    float reflected;  // before the jitter
    Vector3 clamped;  // screen point it ends on
  };
  // Without jitter, the right edge gives 360 - heading, the left edge -heading, the top 180 -
  // heading and the bottom -180 - heading. For the bottom row that is -180 + 150 = -30. A point
  // exactly on the edge counts as inside, so it neither turns nor draws a number.
  const std::vector<Case> cases = {
      {"right", {w + 40, h / 2, 0}, 30, 1, 330, {w, h / 2, 0}},
      {"left", {-40, h / 2, 0}, -30, 1, 30, {0, h / 2, 0}},
      {"top", {w / 2, h + 40, 0}, 30, 1, 150, {w / 2, h, 0}},
      {"bottom", {w / 2, -40, 0}, -150, 1, -30, {w / 2, 0, 0}},
      {"inside", {w / 2, h / 2, 0}, 30, 0, 30, {w / 2, h / 2, 0}},
      {"exactly on the edge", {w, h, 0}, 30, 0, 30, {w, h, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleAmmoLogic* shot = Shot(ScreenToWorld(c.screen.x, c.screen.y));
    shot->_rotationAngle = c.heading;
    // Converting to world space and back can round a point across the edge. This check makes such
    // a setup fail here and not as a puzzling reflection.
    if (c.draws == 0) {
      Vector3 at = camera->WorldToScreenPoint(View(shot)->transform()->position());
      ASSERT_TRUE(at.x >= 0 && at.x <= w && at.y >= 0 && at.y <= h) << at.x << ", " << at.y;
    }
    std::vector<int> r = Jitters(c.draws);
    shot->EdgeEjection();
    // The jitter list is empty when no draw is expected, so its first element is read only in the
    // reflecting cases.
    float expected = c.reflected + (c.draws ? static_cast<float>(r[0]) : 0.0f);
    EXPECT_FLOAT_EQ(shot->_rotationAngle, expected);
    engine::Transform* t = View(shot)->transform();
    Vector3 p = camera->WorldToScreenPoint(t->position());
    EXPECT_NEAR(p.x, c.clamped.x, 0.01f);
    EXPECT_NEAR(p.y, c.clamped.y, 0.01f);
    EXPECT_EQ(t->position().z, 0);
    // For a clockwise heading the up vector is (sin, cos), so 90 degrees points right. The usual
    // (cos, sin) order would be wrong here.
    float rad = expected * 3.14159265f / 180;
    EXPECT_NEAR(t->up().x, std::sin(rad), 1e-4f) << "turned to its clockwise heading";
    EXPECT_NEAR(t->up().y, std::cos(rad), 1e-4f);
  }

  // A corner reflects twice, the second time from the first one's result.
  SampleAmmoLogic* shot = Shot(ScreenToWorld(w + 40, h + 40));
  shot->_rotationAngle = 30;
  std::vector<int> r = Jitters(2);
  shot->EdgeEjection();
  float first = 330 + static_cast<float>(r[0]);
  // The side edge is handled before the top one: 30 becomes 330 and then 180 - 330 = -150, down
  // and to the left, plus both jitters. The second draw belongs to the second reflection.
  EXPECT_FLOAT_EQ(shot->_rotationAngle, 180 - first + static_cast<float>(r[1]));
}

TEST_F(AmmoTest, NamedBonusesKeepTheLongerTimeAndEndWithTheShot) {
  SampleAmmoLogic* shot = Shot({0, 0, 0});
  BonusRow a, b, c;
  a.attackBonus = 0.1f;
  b.attackBonus = 0.5f;
  c.projectileSpeedBonus = 1;
  shot->AddTempBouns("x", 2, a);
  // A name holds one row at a time. A repeat replaces both row and time only when its time is
  // strictly longer than what is left, and rows under different names add up.
  shot->AddTempBouns("x", 1, b);
  EXPECT_FLOAT_EQ(shot->allTempBouns.attackBonus, 0.1f) << "a shorter time changes nothing";
  shot->AddTempBouns("x", 2, b);
  EXPECT_FLOAT_EQ(shot->allTempBouns.attackBonus, 0.1f) << "nor an equal one";
  shot->AddTempBouns("x", 3, b);
  EXPECT_FLOAT_EQ(shot->allTempBouns.attackBonus, 0.5f);
  EXPECT_FLOAT_EQ(shot->tempBounsTimer.at("x"), 3);
  shot->AddTempBouns("y", 1, c);
  EXPECT_FLOAT_EQ(shot->Speed(), gun->GetProjectileSpeed(&c));
  EXPECT_FLOAT_EQ(shot->Speed(), 12) << "speed 6 doubled";

  // The one-second row has run out, while the three-second row has about 1.9 seconds left, so the
  // sum must drop just the speed part.
  Run(1.1);
  EXPECT_EQ(shot->tempBounsList.count("y"), 0u);
  EXPECT_FLOAT_EQ(shot->allTempBouns.projectileSpeedBonus, 0);
  EXPECT_FLOAT_EQ(shot->allTempBouns.attackBonus, 0.5f);
  Run(2);
  EXPECT_TRUE(shot->tempBounsList.empty());
  EXPECT_FLOAT_EQ(shot->allTempBouns.attackBonus, 0);

  shot->AddTempBouns("x", 5, b);
  // Returning the shot to its pool has to clear the list, the timers and the sum together, since
  // the same logic object is handed out again below.
  framework::ObjectPool::Push(View(shot)->gameObject());
  EXPECT_TRUE(shot->tempBounsList.empty());
  EXPECT_TRUE(shot->tempBounsTimer.empty());
  EXPECT_FLOAT_EQ(shot->allTempBouns.attackBonus, 0) << "a pooled shot carries nothing into its next life";
  SampleAmmoLogic* again = Shot({0, 0, 0});
  EXPECT_EQ(again, shot) << "the pooled object comes back with its logic";
  EXPECT_FALSE(again->isPush);
}

TEST_F(AmmoTest, AHitDealsTheWeaponsDamageKnockbackAndDirection) {
  hero->roleCombineData.eliteInjuried = 5;
  // The ordinary bonus is set so that giving it to the chest by mistake would show as 12 and not
  // 10.
  hero->roleCombineData.ordinaryInjuried = 2;
  HitRecorder* elite = Recorder(2001, {3, 4, 0});
  HitRecorder* chest = Recorder(4001, {-2, 0, 0});
  HitRecorder* far = Recorder(1001, {30, 0, 0});  // off screen
  level->player->transform()->SetPosition({0, -4, 0});
  SampleAmmoLogic* shot = Shot({0, 0, 0}, 90);
  EquipAmmoBaseRef* view = View(shot);
  struct Case {
    const char* name;
    DicType dic;
    HitRecorder* target;
    Vector3 direction;
  };
  // The elite at (3, 4) is 5 units from the shot, giving (0.6, 0.8). A shot turned by 90 degrees
  // faces (-1, 0), and the hero at (0, -4) sees the elite along (3, 8).
  const std::vector<Case> cases = {
      {"from the shot", DicType::子弹中心, elite, {0.6f, 0.8f, 0}},
      {"along the shot's facing", DicType::子弹朝向, elite, {-1, 0, 0}},
      {"from the hero", DicType::角色中心, elite, Vector3(3, 8, 0) / std::sqrt(73.0f)},
      {"a chest, from the shot", DicType::子弹中心, chest, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->dicType = c.dic;
    // The elite serves three cases in turn, so older hits must go before the count of one means
    // anything.
    c.target->hits.clear();
    int calls = 0;
    view->Hit(ViewOf(c.target), shot, [&](battle::EntityUI* t) {
      ++calls;
      EXPECT_EQ(t, ViewOf(c.target));
    });
    ASSERT_EQ(c.target->hits.size(), 1u);
    const HitDeta& hit = c.target->hits[0];
    EXPECT_FLOAT_EQ(hit.damage, c.target == elite ? 5 + 10 : 10) << "the kind's bonus; none for a chest";
    EXPECT_FLOAT_EQ(hit.repelForce, 0.5f);
    EXPECT_NEAR(hit.dic.x, c.direction.x, 1e-5f);
    EXPECT_NEAR(hit.dic.y, c.direction.y, 1e-5f);
    EXPECT_EQ(hit.decelerationTime, 0);
    EXPECT_EQ(calls, 1);
  }

  // Nothing to hit: a target off screen, the hero, no target; a direction too short
  // to have one is the zero vector.
  view->Hit(ViewOf(far), shot);
  view->Hit(level->player.Get(), shot);
  view->Hit(nullptr, shot);
  EXPECT_TRUE(far->hits.empty());
  view->dicType = DicType::子弹中心;
  // The shot is moved exactly onto the chest, which makes the direction's length zero. The hit
  // must still land, without a division by zero spoiling its direction.
  View(shot)->transform()->SetPosition(ViewOf(chest)->transform()->position());
  chest->hits.clear();
  view->Hit(ViewOf(chest), shot);
  ASSERT_EQ(chest->hits.size(), 1u);
  EXPECT_EQ(chest->hits[0].dic, Vector3(0, 0, 0));

  // Contacts hit only while the shot is out, and only with a weapon behind it.
  elite->hits.clear();
  view->HitCheck(ColliderOf(elite), shot);
  shot->isPush = true;
  view->HitCheck(ColliderOf(elite), shot);
  view->HitBounce(ColliderOf(elite), shot);
  // The pushed flag is lowered again before the weapon is taken away, so that the last contact
  // tests the missing weapon alone.
  shot->isPush = false;
  shot->data = nullptr;
  view->HitCheck(ColliderOf(elite), shot);
  // Four contacts were made, and the first is the one that counts.
  EXPECT_EQ(elite->hits.size(), 1u);
}

TEST_F(AmmoTest, ABounceMirrorsTheHeadingByTheSideOfTheEnemyItMet) {
  // At y = 0 the closest point of a contact straight above or below lies exactly
  // one half-height off the centre: not beside the enemy.
  HitRecorder* enemy = Recorder(1001, {2, 0, 0});
  struct Case {
    const char* name;
    Vector3 from;
    float reflected;  // from a heading of 30, before the jitter
  };
  // The side of the enemy picks the same four formulas as the screen edges. From below, 30 becomes
  // -180 - 30 = -210. The values for left and right name the same direction but are compared as
  // raw numbers, so a full turn matters.
  const std::vector<Case> cases = {
      {"from the left", {1, 0, 0}, -30},
      {"from the right", {3, 0.1f, 0}, 330},
      {"from above", {2, 1, 0}, 150},
      {"from below", {2.1f, -1, 0}, -210},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleAmmoLogic* shot = Shot(c.from);
    shot->_rotationAngle = 30;
    enemy->hits.clear();
    std::vector<int> r = Jitters(1);
    // A bounce also deals its hit, so the contact needs no separate HitCheck.
    View(shot)->HitBounce(ColliderOf(enemy), shot);
    EXPECT_FLOAT_EQ(shot->_rotationAngle, c.reflected + static_cast<float>(r[0]));
    EXPECT_EQ(enemy->hits.size(), 1u);
    framework::ObjectPool::Push(View(shot)->gameObject());
  }
}

TEST_F(AmmoTest, TheSampleGunShootsTheNearestEnemyInABattle) {
  // SetUp put the weapon on a practically endless cooldown. This brings it back to one second so
  // it fires by itself.
  gun->cd = 1;
  auto* slime = SpawnEnemy(1004, {0, 4, 0}, {0, 4, 0.0001f});
  Settle();
  Run(1.05);
  ASSERT_EQ(framework::ObjectPool::defaultObj.at("SampleAmmo").busyObjects.size(), 1u) << "one shot out";
  EXPECT_EQ(sounds["SampleGun"], 1);
  EXPECT_FLOAT_EQ(slime->_hp, 30);
  // At speed 6 the 4 units to the enemy take about 0.67 seconds, so 0.8 covers the flight. The hit
  // takes 10 and the shot returns to its pool.
  Run(0.8);
  EXPECT_FLOAT_EQ(slime->_hp, 30 - 10);
  EXPECT_TRUE(framework::ObjectPool::defaultObj.at("SampleAmmo").busyObjects.empty()) << "back in its pool";
  Run(0.3);
  // The enemy's own target is y = 4, so a position beyond 4.1 has to come from the knockback.
  EXPECT_GT(slime->transform->position().y, 4.1f) << "knocked back, away from the shot";
  EXPECT_NEAR(slime->transform->position().x, 0, 1e-3f);
}

}  // namespace ammotest
