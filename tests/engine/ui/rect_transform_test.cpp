/*
 * Checks how a RectTransform works out its local position, rect and world corners from anchors,
 * pivot, anchored position and size delta, and that writing one of these values updates the
 * others. A typical test builds a parent and a child through the fixture helper, sets the child's
 * anchors, then moves or resizes something and reads the result back. Parents here have no parent
 * of their own and a centred pivot, so a 400 by 200 parent spans -200 to 200 and -100 to 100.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class RectTransformTest : public vesk_test::EngineTest {
 protected:
  RectTransform* MakeRect(const char* name, Transform* parent, Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
  }
};

void ExpectVec(Vector2 a, Vector2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST_F(RectTransformTest, ReplacesTransformAndKeepsLocalValues) {
  GameObject* g = GameObject::Create("a");
  g->transform()->SetLocalPosition({3, 4, 5});
  auto* rt = g->AddComponent<RectTransform>();
  // The added component has taken the place of the transform the object was created with, so the
  // transform is read from the object again.
  EXPECT_EQ(g->transform(), rt);
  EXPECT_EQ(rt->localPosition(), Vector3(3, 4, 5));
  ExpectVec(rt->anchoredPosition(), {3, 4});
  ExpectVec(rt->sizeDelta(), {100, 100});
}

TEST_F(RectTransformTest, AnchoredPositionIsOffsetFromAnchorReference) {
  RectTransform* parent = MakeRect("p", nullptr, {400, 200});
  RectTransform* child = MakeRect("c", parent, {50, 20});
  // Anchored to the parent's top-right corner, pivot at the child's top right.
  child->SetAnchorMin({1, 1});
  child->SetAnchorMax({1, 1});
  child->SetPivot({1, 1});
  // The anchor point is the parent's corner at (200, 100), and adding (-10, -5) gives a local
  // position of (190, 95).
  child->SetAnchoredPosition({-10, -5});
  EXPECT_NEAR(child->localPosition().x, 190, 1e-3f);
  EXPECT_NEAR(child->localPosition().y, 95, 1e-3f);

  // Writing the local position moves the anchored position too.
  child->SetLocalPosition({0, 0, 0});
  // Local (0, 0) minus the anchor point (200, 100) is (-200, -100).
  ExpectVec(child->anchoredPosition(), {-200, -100});

  // The parent growing keeps the child's anchored position.
  child->SetAnchoredPosition({-10, -5});
  // The right edge moves from 200 to 300, so the child lands at 300 - 10 = 290.
  parent->SetSizeDelta({600, 200});
  EXPECT_NEAR(child->localPosition().x, 290, 1e-3f);
}

TEST_F(RectTransformTest, StretchedChildFollowsParentSizeAndOffsets) {
  RectTransform* parent = MakeRect("p", nullptr, {400, 200});
  RectTransform* child = MakeRect("c", parent, {0, 0});
  child->SetAnchorMin({0, 0});
  child->SetAnchorMax({1, 1});
  child->SetOffsetMin({10, 20});
  child->SetOffsetMax({-30, -40});
  Rect r = child->rect();
  // The offsets are signed distances from the anchors: 400 - 10 - 30 = 360 wide and 200 - 20 - 40
  // = 140 high.
  EXPECT_NEAR(r.width, 360, 1e-3f);
  EXPECT_NEAR(r.height, 140, 1e-3f);
  ExpectVec(child->offsetMax(), {-30, -40});
  // Read before the parent resize, because the version has to rise even though no setter is called
  // on the child.
  unsigned v = child->rectVersion();
  parent->SetSizeDelta({500, 200});
  EXPECT_NEAR(child->rect().width, 460, 1e-3f);
  EXPECT_GT(child->rectVersion(), v);

  auto corners = child->GetWorldCorners();
  // Parent pivot at its centre at the origin: its left edge is at -250.
  EXPECT_NEAR(corners[0].x, -240, 1e-3f);
  EXPECT_NEAR(corners[0].y, -80, 1e-3f);
  EXPECT_NEAR(corners[2].x, 220, 1e-3f);
  EXPECT_NEAR(corners[2].y, 60, 1e-3f);
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAndParentEdgeInsets) {
  RectTransform* parent = MakeRect("p", nullptr, {400, 200});
  RectTransform* child = MakeRect("c", parent, {0, 0});
  child->SetAnchorMin({0, 0});
  child->SetAnchorMax({1, 0});
  // The anchors span the parent's full width of 400, so a width of 100 is stored as a size delta
  // of 100 - 400 = -300.
  child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
  EXPECT_NEAR(child->rect().width, 100, 1e-3f);
  EXPECT_NEAR(child->sizeDelta().x, -300, 1e-3f);

  child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
  auto corners = child->GetWorldCorners();
  EXPECT_NEAR(corners[1].y, 90, 1e-3f);  // top edge 10 below the parent's top (100)
  EXPECT_NEAR(corners[0].y, 60, 1e-3f);
}

}  // namespace
