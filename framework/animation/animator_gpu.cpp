/*
 * Plays baked clips by advancing a frame number and handing it to the renderer as a material
 * property. AnimatorGPU owns the choice of clip: OnCreate sets up the tick and loads the shared
 * table, and Play copies a clip from that table into the tick. AnimationTick turns elapsed time
 * into a frame and a normalised time. AnimationEventGPU reads those back through the animator and
 * fires events, so it must be bound after the table is loaded.
 */
#include "framework/animation/animator_gpu.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/templates/serialized_field.h"
#include "framework/core/kernel_internal_component.h"
#include "framework/core/systems.h"
#include "framework/time/time.h"

namespace framework {

VESK_REGISTER_TYPE(AnimationTick, WorkBehaviour);
VESK_REGISTER_TYPE(AnimationEventGPU, WorkBehaviour);
VESK_REGISTER_TYPE_WITH(AnimatorGPU, UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "meshRenderer", &AnimatorGPU::meshRenderer);
  engine::SerializeField(b, "animationHash", &AnimatorGPU::animationHash);
});

class AnimationTickUpdate : public UpdateSystem<AnimationTick> {
 public:
  void Update(AnimationTick* self) override { self->Update(); }
};
KERNEL_SYSTEM(AnimationTickUpdate);

class AnimationEventGPUUpdate : public UpdateSystem<AnimationEventGPU> {
 public:
  void Update(AnimationEventGPU* self) override { self->Update(); }
};
KERNEL_SYSTEM(AnimationEventGPUUpdate);

// One block serves every tick, so a tick must set its values right before applying the block.
engine::MaterialPropertyBlock& AnimationTick::PropertyBlock() {
  static engine::MaterialPropertyBlock block;
  return block;
}

// Speed goes back to 1 here, so a reused model does not keep the speed of its earlier use.
void AnimationTick::InitTick(AnimatorGPU* owner) {
  animator = owner;
  speed = 1;
}

// Without a clip, Update does nothing until ChangeClip is called.
void AnimationTick::Reset() {
  currentClip_.reset();
  currentFrame_ = 0;
  normalizedTime_ = 0;
  loopCount = 0;
  passFrameTime = 0;
}

// Stores a copy and leaves the speed alone; the new frame number appears at the next Update.
void AnimationTick::ChangeClip(const BakedClip& clip) {
  currentClip_ = clip;
  normalizedTime_ = 0;
  loopCount = 0;
  passFrameTime = 0;
}

void AnimationTick::Update() {
  if (!currentClip_) return;
  const BakedClip& clip = *currentClip_;
  if (passFrameTime >= clip.length) {
    if (!clip.isLoop) {
      // A finished one-shot clip holds at exactly 1 and writes no more frames, so the renderer
      // keeps the last one it was given.
      normalizedTime_ = 1;
      return;
    }
    // Normalised time keeps growing over the passes: two full passes and half of a third give 2.5,
    // which the looping event rule counts by. Time beyond the length is dropped, so each pass
    // starts at 0.
    loopCount += 1;
    passFrameTime = 0;
  }
  // A clip without length shows its first frame; its passes still count.
  normalizedTime_ = loopCount + (clip.length > 0 ? passFrameTime / clip.length : 0);
  // The fraction is cut off: beganFrame 30 plus 12.9 baked frames shows frame 42. Time advances
  // only afterwards, so a new clip starts on its first frame.
  currentFrame_ = clip.beganFrame + static_cast<int32_t>(passFrameTime * kBakedFps);
  passFrameTime += Time::deltaTime() * speed;
  engine::MaterialPropertyBlock& block = PropertyBlock();
  block.SetFloat("_Frame", static_cast<float>(currentFrame_));
  if (animator && !animator->isDestroyed) {
    if (engine::Renderer* r = animator->meshRenderer.Get()) r->SetPropertyBlock(block);
  }
}

void AnimatorGPU::OnCreate() {
  UIBehaviour::OnCreate();
  // A pooled model runs this again at every reuse: it keeps its one tick, started
  // afresh, so no earlier tick goes on writing the renderer's frame.
  AnimationTick* own = GetWorkBehaviourComponent<AnimationTick>();
  if (own && own == tick && !own->isDisposed) {
    own->Reset();
  } else {
    tick = AddComponent<AnimationTick>();
  }
  tick->InitTick(this);
  if (!KernelInternalComponent::Alive()) {
    engine::Debug::LogError("AnimatorGPU: no kernel to share baked clips");
    return;
  }
  animationShared = KernelInternalComponent::instance->GetAnimationShared();
  // A table that cannot be read throws from here, when the tick already exists.
  animationShared->LoadClip(animationHash);
}

// An unknown name leaves the current clip running; naming the clip that is already playing
// restarts it.
void AnimatorGPU::Play(const std::string& clipName) {
  const BakedClip* clip = animationShared ? animationShared->GetClip(animationHash, clipName) : nullptr;
  if (!clip || !tick) {
    engine::Debug::LogWarning("动画片段" + clipName + "播放失败");
    return;
  }
  tick->ChangeClip(*clip);
}

void AnimatorGPU::SetSpeed(float speed) {
  if (tick) tick->speed = speed;
}

const std::map<std::string, BakedClip>* AnimatorGPU::GetClips() const {
  return animationShared ? animationShared->GetClips(animationHash) : nullptr;
}

const std::optional<BakedClip>& AnimatorGPU::GetCurrentAnimatorClip() const {
  // Gives the returned reference something lasting to point to when there is no tick.
  static const std::optional<BakedClip> none;
  return tick ? tick->currentClip() : none;
}

float AnimatorGPU::GetNormalizedTime() const { return tick ? tick->normalizedTime() : 0; }

// Clips are keyed by their id within the model. If the table is not loaded yet, the mapping stays
// empty and no event fires. Events added earlier are dropped, so register them after binding.
void AnimationEventGPU::InjectHandle(AnimatorGPU* a) {
  animator = a;
  clipMapping.clear();
  clipLength.clear();
  if (a) {
    if (const auto* clips = a->GetClips()) {
      for (const auto& [name, clip] : *clips) {
        int32_t hash = NameHash(name);
        clipMapping[clip.id] = ClipMapping{hash, clip.length};
        clipLength[hash] = clip.length;
      }
    }
  }
  lastClip.reset();
  ClearEvents();
}

void AnimationEventGPU::Update() {
  AnimatorGPU* a = animator.Get();
  if (!a || a->isDestroyed) return;
  const std::optional<BakedClip>& playing = a->GetCurrentAnimatorClip();
  if (!playing) return;
  auto m = clipMapping.find(playing->id);
  if (m == clipMapping.end()) return;
  // A copy, because playing refers into the tick and a callback that calls Play would change it.
  const BakedClip C = *playing;
  const ClipMapping M = m->second;
  const float R = a->GetNormalizedTime();
  // At R 2.25 and length 2 a looping clip gives 0.5 s. A one-shot clip ends at R 1, which gives
  // its full length and so reaches an end event.
  const float t = C.isLoop ? (R - std::floor(R)) * M.length : R * M.length;
  bool recover = false;
  if (!lastClip) {
    // The first clip seen is only recorded; later ones are compared, and a change of clip re-arms
    // its events.
    lastClip = LastAnimationState{};
    lastClip->currentClipPathHash = C.id;
    lastClip->currentClipHash = M.hash;
  } else {
    recover = lastClip->Track(C.id, M.hash);
  }
  // A callback may dispose this component, and the check after it still reads members, so the
  // object must outlive the walk.
  std::shared_ptr<Component> keep = SharedFromThis();
  CheckEvents(M.hash, C.isLoop, recover, t, R, [this, a] { return !isDisposed && animator.Get() == a; });
}

}  // namespace framework
