#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the
// way into the hierarchy. World values are derived from the parent chain.
#include <atomic>
#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
 public:
  Transform() = default;

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  Vector3 localEulerAngles() const { return QuaternionToEuler(localRotation_); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(QuaternionEuler(e)); }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return QuaternionToEuler(rotation()); }
  void SetEulerAngles(Vector3 e) { SetRotation(QuaternionEuler(e)); }
  Vector3 lossyScale() const;

  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  // Turns the object so that its up axis points along `dir`, about the depth axis.
  void SetUp(Vector3 dir);

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return glm::inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const;

  void Translate(Vector3 delta, Space space = Space::Self);
  void Rotate(Vector3 eulers, Space space = Space::Self);

  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const;
  Transform* GetChild(int index) const;
  // A descendant by name, or by path "a/b/c" from this transform.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* other) const;
  void DetachChildren();

  // Grows on every change of this transform's local values or parent.
  unsigned version() const { return version_; }

 protected:
  // Called after the local values change (RectTransform and physics listen).
  virtual void OnLocalChanged() {}
  void Touch() {
    ++version_;
    changes_.fetch_add(1, std::memory_order_relaxed);
    OnLocalChanged();
  }
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};

 private:
  friend class GameObject;
  // The world matrix, kept until this transform, its parent or the parent's world
  // matrix changes: recording and physics read it for thousands of objects a frame.
  const Matrix4x4& World() const;
  unsigned version_ = 0;
  mutable Matrix4x4 world_{1.0f};
  mutable const Transform* worldParent_ = nullptr;
  mutable uint64_t worldParentStamp_ = 0;
  mutable uint64_t worldStamp_ = 0;  // unique per computed matrix; 0: none yet
  mutable unsigned worldVersion_ = 0;
  mutable uint64_t worldChecked_ = 0;  // changes_ when the matrix was last known good
  // Grows on every change of any transform: while it stands still, every matrix
  // checked since holds without walking the parents again.
  static std::atomic<uint64_t> changes_;
};

}  // namespace engine
