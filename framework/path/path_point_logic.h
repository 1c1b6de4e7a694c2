#pragma once
// A path of cubic Bezier segments laid out on a scene object (DrawPath), along which
// PathPointLogic moves another object at a given speed, facing along the curve, and
// calls back when the last segment is done.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"

namespace framework {

// One segment: from startPoint (P0) by the control points startTangent (P1) and
// endTangent (P2), which are positions, to endPoint (P3).
struct BezierPathPoint {
  engine::Vector3 startPoint{0, 0, 0};
  engine::Vector3 endPoint{-1, 1, 0};
  engine::Vector3 startTangent{0, 0, 0};
  engine::Vector3 endTangent{0, 0, 0};
};

class DrawPath;

class PathPointLogic : public WorkBehaviour {
 public:
  engine::Ref<DrawPath> ui;
  std::function<void()> Complete;
  float time = 0;
  int32_t index = 0;
  bool isPlay = false;
  float speed = 1;
  engine::Vector3 scale{1, 1, 1};
  engine::Ref<engine::Transform> obj;

  // Neither resets the current segment or progress: a Play during a run goes on
  // from there with the new object, speed and scale.
  void Play(engine::Transform* target, float moveSpeed, std::function<void()> end);
  void Play(engine::Transform* target, engine::Vector3 pointScale, float moveSpeed, std::function<void()> end);

  engine::Vector3 GetCurrentPoint(int pathIndex, float t) const;
  // The unit tangent, or zero where the tangent is shorter than 1e-5.
  engine::Vector3 GetCurrentPointDirection(int pathIndex, float t) const;
  // Half the sum of |P0P1|, |P1P2|, |P2P3| and |P1P3| (scaled points).
  float GetPathArcLength(int pathIndex) const;
  float GetPathTotalArcLenght() const;

  // One step of the movement.
  void Update();

 private:
  const std::vector<BezierPathPoint>* Points() const;
  // P0..P3 of a segment, scaled.
  std::array<engine::Vector3, 4> ScaledPoints(int pathIndex) const;
  void Finish();
};

class DrawPath : public UIBehaviour {
 public:
  std::vector<BezierPathPoint> bezierPathPoints;
  engine::Ref<PathPointLogic> pointLogic;

  void OnCreate() override;
};

// The rotation whose forward axis is `forward` and whose up axis leans to `up`;
// when the two are parallel, the right axis stays world right.
engine::Quaternion LookRotation(engine::Vector3 forward, engine::Vector3 up = {0, 1, 0});

}  // namespace framework
