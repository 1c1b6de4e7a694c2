#pragma once
// Plays animations baked offline into frames: the program advances a frame number
// per object and hands it to the material as "_Frame" (30 baked frames per second).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/render/renderer.h"
#include "framework/animation/animation_event_rules.h"
#include "framework/animation/animation_shared.h"
#include "framework/core/ui_behaviour.h"

namespace framework {

class AnimatorGPU;

class AnimationTick : public WorkBehaviour {
 public:
  static constexpr float kBakedFps = 30;

  void InitTick(AnimatorGPU* owner);
  // Back to a new tick's state: no clip, nothing written until the next Play.
  void Reset();
  void ChangeClip(const BakedClip& clip);
  void Update();

  float speed = 1;
  const std::optional<BakedClip>& currentClip() const { return currentClip_; }
  int32_t currentFrame() const { return currentFrame_; }
  float normalizedTime() const { return normalizedTime_; }

  AnimatorGPU* animator = nullptr;
  float loopCount = 0;
  float passFrameTime = 0;

  // One block serves every tick: each writes its frame and applies it at once.
  static engine::MaterialPropertyBlock& PropertyBlock();

 private:
  std::optional<BakedClip> currentClip_;
  int32_t currentFrame_ = 0;
  float normalizedTime_ = 0;
};

class AnimatorGPU : public UIBehaviour {
 public:
  engine::Ref<engine::Renderer> meshRenderer;
  int32_t animationHash = 0;

  AnimationTick* tick = nullptr;
  AnimationShared* animationShared = nullptr;

  void OnCreate() override;
  void Play(const std::string& clipName);
  void SetSpeed(float speed);
  const std::map<std::string, BakedClip>* GetClips() const;
  const std::optional<BakedClip>& GetCurrentAnimatorClip() const;
  float GetNormalizedTime() const;
};

// Callbacks at moments of baked clips, by the rules of the animator event component.
class AnimationEventGPU : public WorkBehaviour, public AnimationEventBook {
 public:
  void InjectHandle(AnimatorGPU* animator);
  void Update();

  engine::Ref<AnimatorGPU> animator;
  std::optional<LastAnimationState> lastClip;
  std::map<int32_t, ClipMapping> clipMapping;  // by baked clip id
};

}  // namespace framework
