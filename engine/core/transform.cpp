/*
 * Derives world placement from local values by walking up the parents, and stores world values by
 * undoing the parent's part first. The setters end in Touch(), which raises this transform's
 * version and the shared change counter; World() compares these to decide whether its cached
 * matrix still holds. Hierarchy calls go through the owning GameObject.
 */
#include "engine/core/transform.h"

#include <atomic>

#include "engine/core/game_object.h"

namespace engine {
namespace {
// Shared by all transforms, so a rebuilt matrix gets a new stamp and children can notice it by
// comparing numbers.
std::atomic<uint64_t> worldStamps{0};
}  // namespace

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  Touch();
}

void Transform::SetLocalRotation(Quaternion q) {
  // Keeps the unit length that the quaternion products and the matrix conversion rely on.
  localRotation_ = glm::normalize(q);
  Touch();
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  Touch();
}

Transform* Transform::parent() const {
  GameObject* g = gameObject();
  return (g && g->parent()) ? g->parent()->transform() : nullptr;
}

std::atomic<uint64_t> Transform::changes_{1};

const Matrix4x4& Transform::World() const {
  const uint64_t changes = changes_.load(std::memory_order_relaxed);
  if (worldStamp_ != 0 && worldChecked_ == changes) return world_;
  worldChecked_ = changes;
  const Transform* p = parent();
  // Brings the parent up to date first, recursively, so the stamp read next is current. If an
  // ancestor moved, the parent's stamp changes, say from 7 to 12, and this matrix is rebuilt even
  // though its own version_ is the same.
  const Matrix4x4* parentWorld = p ? &p->World() : nullptr;
  const uint64_t parentStamp = p ? p->worldStamp_ : 0;
  if (worldStamp_ != 0 && worldVersion_ == version_ && worldParent_ == p && worldParentStamp_ == parentStamp) {
    return world_;
  }
  // Translation · rotation · scale, composed column by column.
  Matrix4x4 local = glm::mat4_cast(localRotation_);
  // Scaling the rotation's columns equals multiplying by the scale on the right, so scale acts
  // before rotation.
  local[0] *= localScale_.x;
  local[1] *= localScale_.y;
  local[2] *= localScale_.z;
  local[3] = Vector4(localPosition_, 1.0f);
  world_ = parentWorld ? *parentWorld * local : local;
  worldVersion_ = version_;
  worldParent_ = p;
  worldParentStamp_ = parentStamp;
  worldStamp_ = worldStamps.fetch_add(1, std::memory_order_relaxed) + 1;
  return world_;
}

Matrix4x4 Transform::localToWorldMatrix() const { return World(); }

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(World()); }

Vector3 Transform::position() const {
  Transform* p = parent();
  if (!p) return localPosition_;
  // The parent's matrix is enough here; this transform's own rotation and scale don't move its
  // origin.
  return Vector3(p->World() * Vector4(localPosition_, 1.0f));
}

void Transform::SetPosition(Vector3 world) {
  Transform* p = parent();
  localPosition_ = p ? Vector3(p->worldToLocalMatrix() * Vector4(world, 1.0f)) : world;
  Touch();
}

Quaternion Transform::rotation() const {
  Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
  Transform* p = parent();
  // Removes the parent's rotation from the left, the reverse of the product in rotation().
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
  Touch();
}

// Multiplies scales per axis up the chain and ignores rotations: 3 under a parent of 2 gives 6.
Vector3 Transform::lossyScale() const {
  Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetUp(Vector3 dir) {
  Vector2 d(dir.x, dir.y);
  // A direction with almost no x and y has no usable angle, so the rotation is left alone. The z
  // part is ignored.
  if (glm::length(d) < 1e-6f) return;
  float angle = Vector2SignedAngle(Vector2(0, 1), d);
  SetRotation(QuaternionEuler(0, 0, angle));
}

Vector3 Transform::TransformPoint(Vector3 p) const { return Vector3(World() * Vector4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(Vector3 p) const { return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f)); }
Vector3 Transform::TransformVector(Vector3 v) const { return Vector3(World() * Vector4(v, 0.0f)); }

void Transform::Translate(Vector3 delta, Space space) {
  // Rotates the offset without scaling it, so a scaled object still moves by the given distance.
  if (space == Space::Self) delta = TransformDirection(delta);
  SetPosition(position() + delta);
}

void Transform::Rotate(Vector3 eulers, Space space) {
  Quaternion r = QuaternionEuler(eulers);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* g = gameObject();
  // World values must be read before Reparent, since they are computed from the current parent.
  Vector3 pos = position();
  Quaternion rot = rotation();
  Vector3 scale = lossyScale();
  g->Reparent(newParent ? newParent->gameObject() : nullptr);
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    Transform* p = parent();
    Vector3 ps = p ? p->lossyScale() : Vector3(1);
    // Divides out the new parent's scale: a world scale of 6 under 2 becomes 3. An axis where the
    // parent's scale is 0 takes the world scale unchanged, avoiding a division by zero.
    localScale_ = Vector3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                          ps.z != 0 ? scale.z / ps.z : scale.z);
    Touch();
  }
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return const_cast<Transform*>(t);
}

int Transform::childCount() const { return static_cast<int>(gameObject()->childCount()); }

Transform* Transform::GetChild(int index) const {
  GameObject* c = index >= 0 ? gameObject()->child(static_cast<std::size_t>(index)) : nullptr;
  return c ? c->transform() : nullptr;
}

// Goes down one level per path part and takes the first child of that name, without trying later
// siblings if the rest fails. Empty parts are skipped, so "a//b" works like "a/b"; an empty path
// gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (int i = 0; i < cur->childCount(); ++i) {
      Transform* c = cur->GetChild(i);
      if (c->gameObject()->name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const { return gameObject()->SiblingIndex(); }
void Transform::SetSiblingIndex(int index) { gameObject()->SetSiblingIndex(index); }
void Transform::SetAsLastSibling() { gameObject()->SetSiblingIndex(1 << 30); }

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent()) {
    if (t == other) return true;
  }
  return false;
}

void Transform::DetachChildren() {
  while (childCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

}  // namespace engine
