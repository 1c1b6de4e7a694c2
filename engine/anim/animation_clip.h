#pragma once
// An animation clip: a length, a loop flag and curves bound to properties of the
// animated object or of its children (by relative path, "" for the object itself).
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

enum class ClipProperty {
  LocalPositionX, LocalPositionY, LocalPositionZ,
  LocalScaleX, LocalScaleY, LocalScaleZ,
  LocalEulerZ,
  Active,  // > 0.5 shows the object
};

struct ClipBinding {
  std::string path;
  ClipProperty property = ClipProperty::LocalPositionX;
  AnimationCurve curve;
};

class AnimationClip final : public Object {
 public:
  AnimationClip() = default;
  AnimationClip(std::string name, float length, bool loop) : length_(length > 0 ? length : 0), loop_(loop) { SetName(std::move(name)); }

  float length() const { return length_; }
  void SetLength(float length) { length_ = length > 0 ? length : 0; }
  bool isLooping() const { return loop_; }
  void SetLooping(bool loop) { loop_ = loop; }
  const std::vector<ClipBinding>& bindings() const { return bindings_; }
  void AddBinding(ClipBinding b) { bindings_.push_back(std::move(b)); }

  // Puts the bound properties of `root`'s tree at `time` seconds of the clip.
  void SampleAnimation(GameObject* root, float time) const;

 private:
  float length_ = 0;
  bool loop_ = false;
  std::vector<ClipBinding> bindings_;
};

}  // namespace engine
