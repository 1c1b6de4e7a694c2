#pragma once
// Internals of tweens, shared by the tween files; game code uses tween.h.
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {
class Engine;
}

namespace engine::tween_detail {

struct Item {
  std::shared_ptr<Core> tween;  // or a callback
  float at = 0;
  std::function<void()> callback;
  bool fired = false;
};

struct Core {
  // Settings.
  float duration = 0;
  float delay = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  std::shared_ptr<AnimationCurve> curve;
  bool unscaled = false;
  bool autoKill = true;
  bool relative = false;
  Ref<Object> target;
  const Object* targetKey = nullptr;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // What it drives: start values are taken when it starts; apply gets the eased
  // progress and, for incremental loops, the loop index.
  std::function<void(bool relative)> capture;
  std::function<void(float eased, int loop)> apply;

  // Sequences.
  bool isSequence = false;
  std::vector<Item> items;
  float lastStart = 0;  // start of the last appended item, for Join
  int appliedLoop = 0;

  // State.
  bool active = true;
  bool playing = true;
  bool started = false;
  bool complete = false;
  Core* parent = nullptr;  // the sequence holding it
  float delayElapsed = 0;
  float position = 0;  // own time after the delay, all loops
  int completedLoops = 0;
};

// Made and registered with the current engine's runner (inert without an engine).
std::shared_ptr<Core> NewCore(float duration);
Core* Root(Core* c);
float TotalDuration(const Core& c);  // infinity for endless loops
void Start(Core& c);
void GoTo(Core& c, float position);
// GoTo from outside the run: starts the tween first and skips what is left of its delay.
void JumpTo(Core& c, float position);
void Complete(Core& c);
void Kill(Core& c, bool complete);
void Restart(Core& c);
bool TargetGone(const Core& c);
bool Targets(const Core& c, const Object* target);

}  // namespace engine::tween_detail
