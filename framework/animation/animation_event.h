#pragma once
// Callbacks at moments of the clips an animator plays, named by clip name and a
// time in seconds, without markers in the clips. Added as a child component of a
// logic object, bound with InjectHandle, then checked once a frame.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/ref.h"
#include "framework/animation/animation_event_rules.h"
#include "framework/core/component.h"

namespace framework {

// What the component reads from an animator; the engine animator is read through
// EngineAnimatorSource, tests script their own.
class AnimatorSource {
 public:
  virtual ~AnimatorSource() = default;
  virtual bool Alive() const = 0;
  virtual int layerCount() const = 0;
  virtual engine::AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const = 0;
  virtual void GetCurrentAnimatorClipInfo(int layer, std::vector<engine::AnimatorClipInfo>& out) const = 0;
  virtual bool IsInTransition(int layer) const = 0;
  virtual engine::AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const = 0;
  // The controller's clips, once for every state that plays one.
  virtual std::vector<engine::AnimationClip*> animationClips() const = 0;
};

class EngineAnimatorSource final : public AnimatorSource {
 public:
  explicit EngineAnimatorSource(engine::Animator* animator) : animator_(animator) {}
  bool Alive() const override { return animator_.Get() != nullptr && !animator_->IsDestroying(); }
  int layerCount() const override { return animator_->layerCount(); }
  engine::AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const override {
    return animator_->GetCurrentAnimatorStateInfo(layer);
  }
  void GetCurrentAnimatorClipInfo(int layer, std::vector<engine::AnimatorClipInfo>& out) const override {
    animator_->GetCurrentAnimatorClipInfo(layer, out);
  }
  bool IsInTransition(int layer) const override { return animator_->IsInTransition(layer); }
  engine::AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const override {
    return animator_->GetAnimatorTransitionInfo(layer);
  }
  std::vector<engine::AnimationClip*> animationClips() const override;

 private:
  engine::Ref<engine::Animator> animator_;
};

class AnimationEvent : public WorkBehaviour, public AnimationEventBook {
 public:
  void InjectHandle(engine::Animator* animator);
  void InjectHandle(std::shared_ptr<AnimatorSource> animator);
  void Update();

  std::shared_ptr<AnimatorSource> animator;
  std::map<int, LastAnimationState> lastClip;
  std::map<int, ClipMapping> clipMapping;  // by clip asset instance id
  std::vector<engine::AnimatorClipInfo> ClipInfoCaches;
};

}  // namespace framework
