/*
 * Checks that the ground keeps its tiles on the nine cells, 100 units apart, around the cell the
 * hero stands in. MakeGround parks tiles far away and tells the logic whom to follow; a pass, run
 * by stepping frames or by calling Arrange, moves free tiles onto bare cells, and the tests read
 * the positions back. SetUp provides the battle and the hero that a pass in a frame needs. The
 * last test looks at the ground popped from the lobby's pool instead.
 */
#include "battle/ground/ground.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/level/level_manager.h"
#include "battle/level/lobby_manager.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "framework/pool/object_pool.h"
#include "tests/battle/bare_level.h"
#include "tests/battle/content_world.h"

namespace {

using battle::GroundLogic;
using battle::GroundRef;
using engine::GameObject;
using engine::Vector3;

// The nine cells around the origin in the order a pass fills them: column by
// column from the left, each column from the top.
const Vector3 kCells[9] = {{-100, 100, 0}, {-100, 0, 0}, {-100, -100, 0}, {0, 100, 0}, {0, 0, 0},
                           {0, -100, 0},   {100, 100, 0}, {100, 0, 0},    {100, -100, 0}};

// A running battle with a hero to follow and a ground made of plain tiles.
class GroundTest : public vesk_test::ContentWorld {
 protected:
  void SetUp() override {
    ContentWorld::SetUp();
    level_ = framework::Create<vesk_test::BareLevelManager>(0, "Battle_1");
    hero = GameObject::Create("Hero")->transform();
  }
  void TearDown() override {
    // A test may have ended the battle and cleared level_ itself.
    if (level_) level_->Dispose();
    ContentWorld::TearDown();
  }
  // `count` tiles, all standing at `at`.
  GroundRef* MakeGround(int count, Vector3 at = {1000, 1000, 0}) {
    GameObject* g = GameObject::Create("Ground");
    auto* ref = g->AddComponent<GroundRef>();
    for (int i = 0; i < count; ++i) {
      engine::Transform* t = GameObject::Create("Tile", g->transform())->transform();
      t->SetPosition(at);
      ref->groundList.emplace_back(t);
    }
    // The list is filled first, and logic is used only once OnCreate has run.
    ref->OnCreate();
    ref->logic->Follow(hero);
    return ref;
  }
  Vector3 At(GroundRef* g, int i) { return g->groundList[static_cast<std::size_t>(i)]->position(); }

  std::shared_ptr<vesk_test::BareLevelManager> level_;
  engine::Transform* hero = nullptr;
};

TEST_F(GroundTest, TheFirstPassLaysNineTilesColumnByColumnFromTheTop) {
  GroundRef* g = MakeGround(9);
  Step(2);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(At(g, i), kCells[i]) << i;
}

TEST_F(GroundTest, CrossingIntoTheNextCellMovesOnlyTheColumnLeftBehind) {
  GroundRef* g = MakeGround(9);
  Step(2);
  // The border lies at 50: x 49 still rounds to cell 0, while 51 rounds to cell 100.
  hero->SetPosition({49, 0, 0});
  Step();
  for (int i = 0; i < 9; ++i) EXPECT_EQ(At(g, i), kCells[i]) << i;
  hero->SetPosition({51, 0, 0});
  Step();
  for (int i = 0; i < 9; ++i) {
    // The left column at x -100 becomes the right one at 200, three columns further, and its tiles
    // keep their rows.
    Vector3 expected = i < 3 ? kCells[i] + Vector3(300, 0, 0) : kCells[i];
    EXPECT_EQ(At(g, i), expected) << i;
  }
}

TEST_F(GroundTest, MissingTilesLeaveTheLastCellsBareAndExtraTilesStay) {
  GroundRef* few = MakeGround(7);
  few->logic->Arrange();
  // The tiles run out after (100, 100), so (100, 0) and (100, -100) stay bare.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(At(few, i), kCells[i]) << i;

  GroundRef* many = MakeGround(11);
  many->logic->Arrange();
  for (int i = 0; i < 9; ++i) EXPECT_EQ(At(many, i), kCells[i]) << i;
  EXPECT_EQ(At(many, 9), Vector3(1000, 1000, 0));
  EXPECT_EQ(At(many, 10), Vector3(1000, 1000, 0));
}

TEST_F(GroundTest, ATileSlightlyOffItsCellCountsAsFree) {
  // Eight tiles on their cells, the centre cell's tile a hair off it, one far away
  // listed first: the far tile takes the centre.
  GroundRef* g = MakeGround(10);
  g->groundList[0]->SetPosition({1000, 1000, 0});
  for (int i = 0; i < 9; ++i) g->groundList[static_cast<std::size_t>(i + 1)]->SetPosition(kCells[i]);
  // Tile i + 1 stands on cell i, so the centre, cell 4, belongs to tile 5. Shifted by 0.001 it no
  // longer holds the cell, and tile 0 comes before it in the list.
  g->groundList[5]->SetPosition({0, 0.001f, 0});
  g->logic->Arrange();
  EXPECT_EQ(At(g, 0), Vector3(0, 0, 0));
  EXPECT_EQ(At(g, 5), Vector3(0, 0.001f, 0));
}

TEST_F(GroundTest, NothingMovesWithoutABattleOrAHero) {
  GroundRef* unfollowed = MakeGround(9);
  // Here the battle runs but nobody is followed; the second ground has a hero and loses its battle
  // before its first frame.
  unfollowed->logic->Follow(nullptr);
  Step(2);
  EXPECT_EQ(At(unfollowed, 0), Vector3(1000, 1000, 0));

  GroundRef* g = MakeGround(9);
  level_->Dispose();
  level_.reset();
  Step(2);
  EXPECT_EQ(At(g, 0), Vector3(1000, 1000, 0));
}

TEST(GroundCell, RoundsToTheNearestHundredAndHalvesTowardZero) {
  const float cases[][2] = {{0, 0},     {49, 0},     {50, 0},       {51, 100},     {-50, 0},  {-51, -100},
                            {150, 100}, {-150, -100}, {150.5f, 200}, {-249, -200}, {1e6f, 1e6f}};
  // An exact half goes to the cell nearer zero, 150 to 100 and -150 to -100; 150.5 is past it and
  // goes to 200.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(GroundLogic::CellCentre(c[0]), c[1]) << c[0];
}

TEST_F(GroundTest, TheBuiltGroundIsNineTilesAlreadyAroundTheOrigin) {
  auto lobby = framework::Create<battle::LobbyManager>();
  lobby->CheckPool("Ground");
  GameObject* obj = framework::ObjectPool::Pop("Ground");
  ASSERT_NE(obj, nullptr);
  auto* g = obj->GetComponent<GroundRef>();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(g->logic);
  EXPECT_EQ(g->logic->viewRef.Get(), g);
  ASSERT_EQ(g->groundList.size(), 9u);
  // Neither Follow nor a step comes before this, so the positions are those the object was built
  // with.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(At(g, i), kCells[i]) << i;
    auto* sprite = g->groundList[static_cast<std::size_t>(i)]->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->sprite(), nullptr);
  }
  lobby->Dispose();
}

}  // namespace
