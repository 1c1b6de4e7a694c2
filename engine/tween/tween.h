#pragma once
// Tweens: values driven from a start to an end over time, eased, delayed, looped,
// on scaled or unscaled time, and sequences of them. A tween with a target dies with
// it (its callbacks never run on a gone object) and is found by it for Kill and
// Complete. Tweens advance at the start of each frame's update phase; one made during
// a frame first moves in the next.
//
// Handles are cheap to copy; a handle of a finished or killed tween does nothing.
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };

namespace tween_detail {
struct Core;
}

template <class Self>
class TweenOps {
 public:
  Self& SetEase(Ease ease);
  Self& SetEase(AnimationCurve curve);  // the curve over [0, 1] gives the progress
  Self& SetDelay(float seconds);
  // -1 loops forever.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  // True: runs on unscaled time (on while game time is paused).
  Self& SetUpdate(bool ignoreTimeScale);
  // The tween dies with its target and is found by it.
  Self& SetTarget(Object* target);
  Self& SetAutoKill(bool autoKill);
  // The end value is added to the start value.
  Self& SetRelative(bool relative = true);
  Self& OnStart(std::function<void()> fn);
  Self& OnUpdate(std::function<void()> fn);
  Self& OnStepComplete(std::function<void()> fn);
  Self& OnComplete(std::function<void()> fn);
  Self& OnKill(std::function<void()> fn);

  void Play();
  void Pause();
  void TogglePause();
  // Back to the start (values too) and playing; the delay is waited again.
  void Restart();
  // To the end at once (the last loop's end for finite loops), with its callbacks.
  void Complete();
  void Kill(bool complete = false);
  // Jumps to `seconds` of the tween's own time (after the delay).
  void Goto(float seconds, bool andPlay = false);

  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  // One loop, or all loops (-1 for endless ones).
  float Duration(bool includeLoops = true) const;
  float Elapsed(bool includeLoops = true) const;
  int CompletedLoops() const;
  explicit operator bool() const { return IsActive(); }

  const std::shared_ptr<tween_detail::Core>& core() const { return core_; }

 protected:
  TweenOps() = default;
  explicit TweenOps(std::shared_ptr<tween_detail::Core> core) : core_(std::move(core)) {}
  Self& self() { return static_cast<Self&>(*this); }
  std::shared_ptr<tween_detail::Core> core_;
};

class Tween : public TweenOps<Tween> {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<tween_detail::Core> core) : TweenOps(std::move(core)) {}
};

class Sequence : public TweenOps<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<tween_detail::Core> core) : TweenOps(std::move(core)) {}
  operator Tween() const { return Tween(core_); }  // NOLINT: a sequence nests as a tween

  // After everything so far.
  Sequence& Append(const Tween& t);
  // Alongside the last appended or joined one.
  Sequence& Join(const Tween& t);
  // At `atSeconds` from the sequence's start.
  Sequence& Insert(float atSeconds, const Tween& t);
  // Before everything, which moves later.
  Sequence& Prepend(const Tween& t);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
};

class Tweens {
 public:
  // A new empty sequence (playing; empty ones complete at their first update).
  static Sequence MakeSequence();
  // A value from getter() to `end` through setter.
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
  static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
  // From `from` to `to`, handing each value to onUpdate.
  static Tween Float(float from, float to, float duration, std::function<void(float)> onUpdate);
  // Calls fn after `seconds` (a tween of nothing, with its options).
  static Tween DelayedCall(float seconds, std::function<void()> fn);

  // Tweens targeting `target` (and sequences holding one); the count affected.
  static int Kill(const Object* target, bool complete = false);
  static int Complete(const Object* target);
  static int Pause(const Object* target);
  static int Play(const Object* target);
  static bool IsTweening(const Object* target);
  static int KillAll(bool complete = false);
  static int TotalActiveTweens();
};

}  // namespace engine
