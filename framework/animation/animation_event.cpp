/*
 * Turns the state of each animator layer into a clip time in seconds and runs the registered
 * events against it. InjectHandle builds the lookup tables from the animator's clips, and Update
 * uses them to get from the playing clip to its name hash and length. The last state seen on each
 * layer tells when a clip changed and its events must re-arm.
 */
#include "framework/animation/animation_event.h"

#include <cmath>

#include "engine/anim/animation_clip.h"
#include "framework/core/systems.h"

namespace framework {

VESK_REGISTER_TYPE(AnimationEvent, WorkBehaviour);

class AnimationEventUpdate : public UpdateSystem<AnimationEvent> {
 public:
  void Update(AnimationEvent* self) override { self->Update(); }
};
KERNEL_SYSTEM(AnimationEventUpdate);

std::vector<engine::AnimationClip*> EngineAnimatorSource::animationClips() const {
  engine::Animator* a = animator_.Get();
  if (!a || !a->runtimeAnimatorController()) return {};
  return a->runtimeAnimatorController()->animationClips();
}

void AnimationEvent::InjectHandle(engine::Animator* a) {
  InjectHandle(a ? std::make_shared<EngineAnimatorSource>(a) : nullptr);
}

// Binding clears all registered events, so add events after it; AddEventEnd also needs the lengths
// filled in here.
void AnimationEvent::InjectHandle(std::shared_ptr<AnimatorSource> a) {
  animator = std::move(a);
  clipMapping.clear();
  clipLength.clear();
  if (animator && animator->Alive()) {
    for (engine::AnimationClip* clip : animator->animationClips()) {
      if (!clip || clipMapping.count(clip->GetInstanceID())) continue;
      int32_t hash = NameHash(clip->name());
      clipMapping[clip->GetInstanceID()] = ClipMapping{hash, clip->length()};
      // When two clips share a name, emplace keeps the first length for AddEventEnd, while
      // clipMapping holds each clip's own.
      clipLength.emplace(hash, clip->length());
    }
  }
  lastClip.clear();
  ClearEvents();
}

void AnimationEvent::Update() {
  if (!animator || !animator->Alive()) return;
  // A callback may dispose this component; it stays alive until the walk ends.
  std::shared_ptr<Component> keep = SharedFromThis();
  // Holds the old source through the walk even if a callback binds another one.
  const std::shared_ptr<AnimatorSource> bound = animator;
  auto stillValid = [this, &bound] { return !isDisposed && animator == bound && bound->Alive(); };
  const int layers = bound->layerCount();
  for (int layer = 0; layer < layers; ++layer) {
    engine::AnimatorStateInfo state = bound->GetCurrentAnimatorStateInfo(layer);
    const int32_t H = state.fullPathHash;
    const float R = state.normalizedTime;
    bound->GetCurrentAnimatorClipInfo(layer, ClipInfoCaches);
    if (ClipInfoCaches.empty() || !ClipInfoCaches.front().clip) {
      auto s = lastClip.find(layer);
      // Recording clip hash 0 for the new state makes a later return to a clip count as a change,
      // which re-arms its events.
      if (s != lastClip.end() && s->second.currentClipPathHash != H) s->second.Track(H, 0);
      continue;
    }
    auto m = clipMapping.find(ClipInfoCaches.front().clip->GetInstanceID());
    if (m == clipMapping.end()) continue;
    const ClipMapping M = m->second;
    // With R 2.25 and length 2, a looping clip gives 0.5 s and a one-shot clip 4.5 s, so a
    // one-shot time stays past the end.
    float t = state.loop ? (R - std::floor(R)) * M.length : R * M.length;
    bool recover = false;
    auto s = lastClip.find(layer);
    if (s != lastClip.end()) {
      if (bound->IsInTransition(layer)) {
        engine::AnimatorTransitionInfo tr = bound->GetAnimatorTransitionInfo(layer);
        // Adds the elapsed part of the transition: duration 0.25 at progress 0.5 adds 0.125 s. A
        // layer seen for the first time gets no such addition.
        t += tr.duration * tr.normalizedTime;
      }
      recover = s->second.Track(H, M.hash);
    } else {
      LastAnimationState fresh;
      fresh.currentClipPathHash = H;
      fresh.currentClipHash = M.hash;
      lastClip.emplace(layer, fresh);
    }
    // False means a callback disposed, re-bound or cleared this component, so the remaining layers
    // are skipped too.
    if (!CheckEvents(M.hash, state.loop, recover, t, R, stillValid)) return;
  }
}

}  // namespace framework
