#include "framework/path/path_point_logic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "framework/time/framework_fixture.h"

using engine::Vector3;
using framework::BezierPathPoint;
using framework::DrawPath;
using framework::PathPointLogic;

namespace {

class PathTest : public vesk_test::FrameworkTest {
 protected:
  PathTest() {
    path_ = engine::GameObject::Create("path")->AddComponent<DrawPath>();
    path_->OnCreate();
    mover_ = engine::GameObject::Create("mover")->transform();
    Step();  // the logic updates from the next frame on
  }
  PathPointLogic& logic() { return *path_->pointLogic; }
  // A straight segment (control points on the ends).
  static BezierPathPoint Line(Vector3 a, Vector3 b) { return {a, b, a, b}; }
  // Frames of `dt` until Complete, at most `limit`.
  int RunToCompleteAt(int& completes, double dt, int limit = 1000) {
    int frames = 0;
    while (completes == 0 && frames < limit) {
      Step(1, dt);
      ++frames;
    }
    return frames;
  }
  int RunToComplete(int& completes) { return RunToCompleteAt(completes, 0.1); }

  DrawPath* path_ = nullptr;
  engine::Transform* mover_ = nullptr;
};

TEST_F(PathTest, CreationAndTheSegmentDefaults) {
  ASSERT_TRUE(path_->pointLogic);
  EXPECT_EQ(logic().ui.Get(), path_);
  PathPointLogic* first = path_->pointLogic.Get();
  path_->OnCreate();  // a second creation keeps the live logic
  EXPECT_EQ(path_->pointLogic.Get(), first);
  BezierPathPoint s;
  EXPECT_EQ(s.endPoint, Vector3(-1, 1, 0));
  EXPECT_EQ(s.startTangent, Vector3(0, 0, 0));
  EXPECT_EQ(logic().speed, 1.0f);
  EXPECT_EQ(logic().scale, Vector3(1, 1, 1));
}

TEST_F(PathTest, StraightSegmentTakesItsLengthOverSpeed) {
  path_->bezierPathPoints = {Line({0, 0, 0}, {3, 0, 0})};
  EXPECT_FLOAT_EQ(logic().GetPathArcLength(0), 3.0f);
  EXPECT_FLOAT_EQ(logic().GetPathTotalArcLenght(), 3.0f);
  int completes = 0;
  logic().Play(mover_, 2.0f, [&] { ++completes; });
  Step(6, 0.125);
  // Facing along +x with world up on the way.
  EXPECT_NEAR(glm::length(mover_->forward() - Vector3(1, 0, 0)), 0, 1e-5);
  EXPECT_NEAR(glm::length(mover_->up() - Vector3(0, 1, 0)), 0, 1e-5);
  int frames = 6 + RunToCompleteAt(completes, 0.125);
  EXPECT_EQ(frames, 13);  // 3 / 2 = 1.5 s: t passes 1 in the 13th frame of 0.125 s
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(logic().isPlay);
  EXPECT_EQ(logic().index, 0);
  EXPECT_EQ(logic().time, 0.0f);
  // The last frame placed it at the curve's point for t > 1.
  float t = 0;
  for (int i = 0; i < 13; ++i) t += 2.0f * 0.125f / 3.0f;
  EXPECT_GT(t, 1.0f);
  EXPECT_NEAR(mover_->position().x, 9 * t * t - 6 * t * t * t, 1e-4);
  Step(10, 0.1);
  EXPECT_EQ(completes, 1);
}

TEST_F(PathTest, ScaleDoublesTimePerSegmentAndSegmentsFollowOneAnother) {
  path_->bezierPathPoints = {Line({0, 0, 0}, {1, 0, 0}), Line({1, 0, 0}, {1, 1, 0})};
  int completes = 0;
  logic().Play(mover_, Vector3(2, 2, 2), 1.0f, [&] { ++completes; });
  EXPECT_FLOAT_EQ(logic().GetPathArcLength(1), 2.0f);
  Step(16, 0.125);
  EXPECT_EQ(logic().index, 0);  // 2 s brings t to exactly 1: not yet past
  Step(1, 0.125);
  EXPECT_EQ(logic().index, 1);  // passed 1: placed at t = 1.0625, next segment from t = 0
  EXPECT_EQ(logic().time, 0.0f);
  EXPECT_NEAR(mover_->position().x, 6 * 1.0625f * 1.0625f - 4 * 1.0625f * 1.0625f * 1.0625f, 1e-5);
  Step(1, 0.125);
  EXPECT_NEAR(mover_->position().x, 2.0f, 1e-5);  // on the second segment, from its start
  EXPECT_NEAR(mover_->position().y, 0.0224609375f, 1e-5);
  // Straight along world up: a direction parallel to the up axis still gives a rotation.
  EXPECT_NEAR(glm::length(mover_->forward() - Vector3(0, 1, 0)), 0, 1e-5);
  EXPECT_FALSE(std::isnan(mover_->rotation().w));
  RunToComplete(completes);
  EXPECT_EQ(completes, 1);
}

TEST_F(PathTest, ZeroLengthSegmentsGiveNoNaNAndStillComplete) {
  for (bool paused : {false, true}) {
    path_->bezierPathPoints = {Line({0, 0, 0}, {1, 0, 0}), Line({5, 5, 0}, {5, 5, 0}), Line({1, 0, 0}, {2, 0, 0})};
    mover_->SetPosition({0, 0, 0});
    int completes = 0;
    logic().Play(mover_, 10.0f, [&] { ++completes; });
    if (paused) framework::Time::Pause();
    Step(5, 0.1);
    framework::Time::ResetTimeScale();
    RunToComplete(completes);
    EXPECT_EQ(completes, 1) << paused;
    Vector3 p = mover_->position();
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y)) << paused;
    EXPECT_NE(p, Vector3(5, 5, 0)) << paused;  // never placed on the empty segment
  }
  // Only zero-length segments: completes without ever placing.
  path_->bezierPathPoints = {Line({4, 4, 0}, {4, 4, 0})};
  mover_->SetPosition({9, 9, 0});
  int completes = 0;
  logic().Play(mover_, 1.0f, [&] { ++completes; });
  Step(2, 0.1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(mover_->position(), Vector3(9, 9, 0));
}

TEST_F(PathTest, PlayDuringARunGoesOnFromTheCurrentSegment) {
  path_->bezierPathPoints = {Line({0, 0, 0}, {1, 0, 0}), Line({0, 1, 0}, {1, 1, 0})};
  int first = 0, second = 0;
  logic().Play(mover_, 1.0f, [&] { ++first; });
  Step(15, 0.1);  // into the second segment
  ASSERT_EQ(logic().index, 1);
  float t = logic().time;
  auto* other = engine::GameObject::Create("other")->transform();
  logic().Play(other, 1.0f, [&] { ++second; });
  EXPECT_EQ(logic().index, 1);
  EXPECT_EQ(logic().time, t);
  RunToComplete(second);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_NEAR(other->position().y, 1.0f, 1e-5);

  // An empty path completes at once; a destroyed target is not touched.
  path_->bezierPathPoints.clear();
  int empty = 0;
  logic().Play(mover_, 1.0f, [&] { ++empty; });
  Step(1, 0.1);
  EXPECT_EQ(empty, 1);
  path_->bezierPathPoints = {Line({0, 0, 0}, {1, 0, 0})};
  auto* doomed = engine::GameObject::Create("doomed");
  int done = 0;
  logic().Play(doomed->transform(), 1.0f, [&] { ++done; });
  engine::Object::DestroyImmediate(doomed);
  RunToComplete(done);
  EXPECT_EQ(done, 1);
}

}  // namespace
