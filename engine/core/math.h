#pragma once
// Vector, rotation and colour types of the engine, with the conventions of the
// engine the game was written for: y up, rotations in degrees, Euler angles applied
// in the order z, x, y.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

struct Vector2Int {
  int x = 0;
  int y = 0;
  friend bool operator==(const Vector2Int&, const Vector2Int&) = default;
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  static Color White() { return {1, 1, 1, 1}; }
  static Color Black() { return {0, 0, 0, 1}; }
  static Color Clear() { return {0, 0, 0, 0}; }
  friend bool operator==(const Color&, const Color&) = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  Vector2 size() const { return {width, height}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435E-38f;
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline float MoveTowards(float cur, float target, float maxDelta) {
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1E-06f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}
inline int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }
inline int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
inline int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
}  // namespace Mathf

// Rotation from Euler angles in degrees, applied z first, then x, then y.
Quaternion QuaternionEuler(float x, float y, float z);
inline Quaternion QuaternionEuler(Vector3 e) { return QuaternionEuler(e.x, e.y, e.z); }
// Euler angles in degrees (each in [0, 360)) of a rotation, in the same convention.
Vector3 QuaternionToEuler(const Quaternion& q);
Quaternion QuaternionAngleAxis(float degrees, Vector3 axis);
inline Quaternion QuaternionIdentity() { return Quaternion(1, 0, 0, 0); }

Vector2 Vector2MoveTowards(Vector2 cur, Vector2 target, float maxDistance);
Vector3 Vector3MoveTowards(Vector3 cur, Vector3 target, float maxDistance);
Vector3 Vector3Normalized(Vector3 v);  // zero when shorter than 1e-5
// A critically damped approach of `target` that settles in about `smoothTime`
// seconds, moving at most `maxSpeed`; `velocity` carries the motion between calls.
Vector3 Vector3SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                          float deltaTime);
Vector2 Vector2Normalized(Vector2 v);
// Signed angle in degrees from a to b about the depth axis (counter-clockwise positive).
float Vector2SignedAngle(Vector2 a, Vector2 b);

}  // namespace engine
