/*
 * Moves a transform along a chain of cubic Bezier segments, a step per update, and turns it to
 * face its direction of travel. DrawPath holds the points; Play sets the target, scale and speed,
 * and Update then advances time from 0 to 1 within the segment at index. When no segment is left,
 * or there is no path, Finish resets the progress and calls Complete.
 */
#include "framework/path/path_point_logic.h"

#include <cmath>

#include "framework/core/systems.h"
#include "framework/time/time.h"

namespace framework {

VESK_REGISTER_TYPE(PathPointLogic, WorkBehaviour);
VESK_REGISTER_TYPE(DrawPath, UIBehaviour);

class PathPointLogicUpdate : public UpdateSystem<PathPointLogic> {
 public:
  void Update(PathPointLogic* self) override { self->Update(); }
};
KERNEL_SYSTEM(PathPointLogicUpdate);

namespace {
constexpr float kMinLength = 1e-5f;
}

engine::Quaternion LookRotation(engine::Vector3 forward, engine::Vector3 up) {
  engine::Vector3 z = glm::normalize(forward);
  engine::Vector3 x = glm::cross(up, z);
  // With forward parallel to up the cross product vanishes and cannot be normalized, so a fixed
  // axis stands in.
  if (glm::length(x) < kMinLength) x = {1, 0, 0};
  x = glm::normalize(x);
  engine::Vector3 y = glm::cross(z, x);
  return glm::quat_cast(glm::mat3(x, y, z));
}

void DrawPath::OnCreate() {
  UIBehaviour::OnCreate();
  if (!pointLogic) pointLogic = AddComponent<PathPointLogic>();
  // The logic reads its points through this link; without it Points() returns null and a started
  // run finishes at its next update.
  pointLogic->ui = this;
}

void PathPointLogic::Play(engine::Transform* target, float moveSpeed, std::function<void()> end) {
  Play(target, {1, 1, 1}, moveSpeed, std::move(end));
}

void PathPointLogic::Play(engine::Transform* target, engine::Vector3 pointScale, float moveSpeed,
                          std::function<void()> end) {
  obj = target;
  scale = pointScale;
  speed = moveSpeed;
  Complete = std::move(end);
  isPlay = true;
}

const std::vector<BezierPathPoint>* PathPointLogic::Points() const {
  DrawPath* path = ui.Get();
  return path ? &path->bezierPathPoints : nullptr;
}

std::array<engine::Vector3, 4> PathPointLogic::ScaledPoints(int pathIndex) const {
  const BezierPathPoint& s = Points()->at(static_cast<std::size_t>(pathIndex));
  return {s.startPoint * scale, s.startTangent * scale, s.endTangent * scale, s.endPoint * scale};
}

engine::Vector3 PathPointLogic::GetCurrentPoint(int pathIndex, float t) const {
  auto [p0, p1, p2, p3] = ScaledPoints(pathIndex);
  float u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

engine::Vector3 PathPointLogic::GetCurrentPointDirection(int pathIndex, float t) const {
  auto [p0, p1, p2, p3] = ScaledPoints(pathIndex);
  float u = 1 - t;
  engine::Vector3 d = 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
  float len = glm::length(d);
  // A zero vector means there is no usable direction, as when all four points coincide.
  return len <= kMinLength ? engine::Vector3{0, 0, 0} : d / len;
}

float PathPointLogic::GetPathArcLength(int pathIndex) const {
  auto [p0, p1, p2, p3] = ScaledPoints(pathIndex);
  return 0.5f * (glm::distance(p0, p1) + glm::distance(p1, p2) + glm::distance(p2, p3) + glm::distance(p1, p3));
}

float PathPointLogic::GetPathTotalArcLenght() const {
  const auto* points = Points();
  float total = 0;
  for (std::size_t i = 0; points && i < points->size(); ++i) total += GetPathArcLength(static_cast<int>(i));
  return total;
}

void PathPointLogic::Finish() {
  index = 0;
  time = 0;
  isPlay = false;
  // Called after the reset, so that these lines do not undo state the callback sets.
  if (Complete) Complete();
}

void PathPointLogic::Update() {
  if (!isPlay) return;
  const auto* points = Points();
  if (!points || index < 0 || static_cast<std::size_t>(index) >= points->size()) {
    Finish();  // no path, or no segment left
    return;
  }
  float length = GetPathArcLength(index);
  // A segment without length is passed over without dividing by it or placing.
  bool pass = !(length > kMinLength);
  if (!pass) {
    // Dividing by the length makes speed a distance per second instead of a share of the segment:
    // speed 5, a 0.1 s frame and length 10 add 0.05.
    time += speed * Time::deltaTime() / length;
    if (engine::Transform* target = obj.Get()) {
      engine::Vector3 direction = GetCurrentPointDirection(index, time);
      // Without a direction the target keeps its last rotation, since LookRotation would normalize
      // a zero vector.
      if (direction != engine::Vector3{0, 0, 0}) target->SetRotation(LookRotation(direction));
      target->SetPosition(GetCurrentPoint(index, time));
    }
  }
  if (pass || time > 1) {
    // An update passes at most one segment, and time beyond 1 is dropped: after 1.2 the next
    // segment starts at 0.
    time = 0;
    ++index;
    if (static_cast<std::size_t>(index) >= points->size()) Finish();
  }
}

}  // namespace framework
