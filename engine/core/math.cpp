/*
 * Builds the rotation, easing and vector helpers on glm. Angles enter and leave in degrees and
 * become radians only around the trigonometric work. No function keeps state between calls:
 * Vector3SmoothDamp relies on the caller handing the same velocity back at the next step.
 */
#include "engine/core/math.h"

namespace engine {

Quaternion QuaternionEuler(float x, float y, float z) {
  Quaternion qx = glm::angleAxis(x * Mathf::Deg2Rad, Vector3(1, 0, 0));
  Quaternion qy = glm::angleAxis(y * Mathf::Deg2Rad, Vector3(0, 1, 0));
  Quaternion qz = glm::angleAxis(z * Mathf::Deg2Rad, Vector3(0, 0, 1));
  // The rightmost factor acts on a vector first, which is what makes z the first rotation and y
  // the last.
  return qy * qx * qz;
}

namespace {
// fmod keeps the sign, so -90 stays -90 and then becomes 270. Results within 1e-4 of a full turn
// snap to 0, so rounding noise around zero does not read as 360.
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0;
  return r;
}
}  // namespace

Vector3 QuaternionToEuler(const Quaternion& qIn) {
  Quaternion q = glm::normalize(qIn);
  // Rotation matrix of q = Ry * Rx * Rz; read the angles back from it.
  glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]
  float sinX = -m[2][1];
  // Rounding can push the value slightly past 1, where asin would return NaN.
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y, z;
  if (std::fabs(sinX) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x at about 90 or -90 degrees, y and z turn about the same axis and cannot be told
    // apart, so z is set to 0 and y takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion QuaternionAngleAxis(float degrees, Vector3 axis) {
  float len = glm::length(axis);
  if (len < 1e-6f) return QuaternionIdentity();
  return glm::angleAxis(degrees * Mathf::Deg2Rad, axis / len);
}

Vector2 Vector2MoveTowards(Vector2 cur, Vector2 target, float maxDistance) {
  Vector2 d = target - cur;
  float len = glm::length(d);
  // The zero test keeps the division below valid even for a negative maxDistance. Otherwise the
  // step has a fixed length: from the origin towards (3, 4) with 2 allowed, the result is (1.2,
  // 1.6).
  if (len <= maxDistance || len == 0) return target;
  return cur + d / len * maxDistance;
}

Vector3 Vector3MoveTowards(Vector3 cur, Vector3 target, float maxDistance) {
  Vector3 d = target - cur;
  float len = glm::length(d);
  if (len <= maxDistance || len == 0) return target;
  return cur + d / len * maxDistance;
}

Vector3 Vector3SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                          float deltaTime) {
  // The critically damped spring's step, exp(-omega dt) taken by a short series.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // For smoothTime 0.5 and deltaTime 0.1, omega is 4, x is 0.4 and decay is 1 / 1.4918 = 0.670,
  // matching exp(-0.4).
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  float maxChange = maxSpeed * smoothTime;
  float length = glm::length(change);
  // Limits speed by shortening the distance the spring sees; goal then lies nearer than the real
  // target.
  if (length > maxChange && length > 0) change *= maxChange / length;
  Vector3 goal = current - change;
  Vector3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vector3 output = goal + (change + temp) * decay;
  // No overshoot: arriving past the target stops on it.
  if (glm::dot(target - current, output - target) > 0) {
    output = target;
    velocity = Vector3(0);
  }
  return output;
}

Vector3 Vector3Normalized(Vector3 v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vector3(0);
}

Vector2 Vector2Normalized(Vector2 v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vector2(0);
}

float Vector2SignedAngle(Vector2 a, Vector2 b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-15f || lb < 1e-15f) return 0;
  float cosv = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  float angle = std::acos(cosv) * Mathf::Rad2Deg;
  // The 2D cross product gives the side: (1, 0) to (0, -1) yields -1, so -90. Opposite vectors
  // have a cross product of zero and return +180.
  float sign = (a.x * b.y - a.y * b.x) >= 0 ? 1.0f : -1.0f;
  return angle * sign;
}

}  // namespace engine
