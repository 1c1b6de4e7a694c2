/*
 * Runs tweens and sequences over shared Core records. NewCore registers a core with the engine's
 * TweenRunner, which advances the root cores once per frame; a nested core is moved by its
 * sequence instead. A step goes from Advance through Start, the first time, to GoTo, which places
 * the core, applies its value or its children through ApplyAt, and then reports updates, loops and
 * completion. Callbacks may kill tweens or destroy targets, so activity is checked again between
 * these steps. The handles above this are thin: playback calls act on the outermost core, and
 * structure is fixed once a core has started.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween_core.h"

namespace engine {
namespace tween_detail {
namespace {

// The per-engine list of running tweens, advanced at the start of the update phase.
class TweenRunner {
 public:
  explicit TweenRunner(Engine& e) : engine_(e) {
    hook_ = e.AddHook(FramePhase::UpdateBegin, [this] { Update(); });
  }
  // The hook's lambda holds `this`, so it must not outlive the runner.
  ~TweenRunner() { engine_.RemoveHook(hook_); }
  void Add(std::shared_ptr<Core> c) { tweens_.push_back(std::move(c)); }
  // Returns a copy of the list, so callers can run callbacks that add tweens while they walk it.
  // Paused tweens are included, nested ones are not.
  std::vector<std::shared_ptr<Core>> Live() const {
    std::vector<std::shared_ptr<Core>> out;
    for (const auto& c : tweens_) {
      if (c->active && !c->parent) out.push_back(c);
    }
    return out;
  }

 private:
  void Update();
  Engine& engine_;
  int hook_;
  std::vector<std::shared_ptr<Core>> tweens_;
};

void Call(const std::function<void()>& fn) {
  if (fn) Engine::SafeCall(fn);
}

// Still running, and its targets with it; a callback may have destroyed one.
bool Alive(Core& c) {
  if (!c.active) return false;
  Core* root = Root(&c);
  // Checked from the root, because one lost target anywhere in a sequence ends the sequence as a
  // whole.
  if (TargetGone(*root)) {
    root->active = false;
    return false;
  }
  return true;
}

void Advance(Core& c, float dt) {
  // A completed tween that is not killed automatically stays in the list and waits here for a
  // restart or a jump back.
  if (!c.active || !c.playing || c.complete) return;
  if (TargetGone(c)) {
    c.active = false;  // silently: its callbacks would reach a gone object
    return;
  }
  if (c.delayElapsed < c.delay) {
    c.delayElapsed += dt;
    if (c.delayElapsed < c.delay) return;
    // Time beyond the delay is not lost: a delay of 0.5 with 0.4 elapsed and a step of 0.2 leaves
    // 0.1 to play.
    dt = c.delayElapsed - c.delay;
    c.delayElapsed = c.delay;
  }
  // Starting only now makes the start value the one found when the delay ends. The onStart
  // callback may kill the tween, hence the check that follows.
  if (!c.started) Start(c);
  if (c.active) GoTo(c, c.position + dt);
}

void TweenRunner::Update() {
  const TimeState& t = engine_.time();
  std::size_t n = tweens_.size();  // those made meanwhile move from the next frame
  for (std::size_t i = 0; i < n && i < tweens_.size(); ++i) {
    // The copied pointer keeps the core alive and stays valid if a callback adds a tween and the
    // vector reallocates.
    std::shared_ptr<Core> c = tweens_[i];
    if (!c->parent) Advance(*c, c->unscaled ? t.unscaledDeltaTime : t.deltaTime);
  }
  // Nested cores leave the list as well; their sequence's items hold them from then on.
  std::erase_if(tweens_, [](const std::shared_ptr<Core>& c) { return !c->active || c->parent; });
}

// Null without a current engine. NewCore then leaves its core inactive, and the calls by target
// return 0.
TweenRunner* Runner(bool make) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  return make ? &e->Module<TweenRunner>() : e->FindModule<TweenRunner>();
}

float Progress(const Core& c, float p) {
  // A curve takes precedence over the ease, which is why setting an ease clears the curve.
  if (c.curve) return c.curve->Evaluate(p);
  return EaseValue(c.ease, p);
}

void SequenceAt(Core& s, float local, bool rewinding);

// Puts one loop of a tween at `local` seconds of it.
void ApplyAt(Core& c, int loop, float local) {
  // Odd passes of a yoyo run backwards; the first pass is number 0.
  bool back = c.loopType == LoopType::Yoyo && (loop % 2) == 1;
  if (c.isSequence) {
    if (loop != c.appliedLoop) {
      c.appliedLoop = loop;
      if (!back) SequenceAt(c, 0, true);  // a new pass rewinds the children
    }
    // A sequence hands plain seconds to its children, and they apply their own easing.
    SequenceAt(c, back ? c.duration - local : local, back);
    return;
  }
  // A tween without length counts as being at its end, which also avoids dividing by zero.
  float p = c.duration > 0 ? local / c.duration : 1.0f;
  if (back) p = 1 - p;
  // Incremental loops pass their number on so that values accumulate: from 0 to 10, loop 2 at half
  // progress gives 25. Other loop types restart from the same values.
  if (c.apply) c.apply(Progress(c, p), c.loopType == LoopType::Incremental ? loop : 0);
}

// A sequence at `local` seconds of one pass: callbacks reached fire (forward only),
// children reached start and take their time.
void SequenceAt(Core& s, float local, bool rewinding) {
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    // Tested before each item, since the previous one may have run a callback that ended the
    // sequence.
    if (!Alive(s)) return;
    Item& it = s.items[i];
    if (it.callback || !it.tween) {
      // Going back past a callback arms it again without calling it, so the next forward pass can
      // fire it.
      if (rewinding && local < it.at) it.fired = false;
      if (!rewinding && !it.fired && local >= it.at) {
        it.fired = true;
        Call(it.callback);
      }
      continue;
    }
    Core& child = *it.tween;
    // The child's delay is subtracted here because Advance, which counts delays, does not run for
    // nested cores.
    float childLocal = local - it.at - child.delay;
    if (childLocal < 0) {
      // A child that lies ahead again returns to its start value; one that never started has no
      // captured value to return to.
      if (child.started && rewinding) GoTo(child, 0);
      continue;
    }
    if (!child.started) Start(child);
    GoTo(child, std::min(childLocal, TotalDuration(child)));
  }
}

}  // namespace

std::shared_ptr<Core> NewCore(float duration) {
  auto c = std::make_shared<Core>();
  // Infinite, NaN, negative and zero durations all end up as 0, a tween that finishes on its first
  // step.
  c->duration = std::isfinite(duration) && duration > 0 ? duration : 0;
  if (TweenRunner* r = Runner(true)) {
    r->Add(c);
  } else {
    // Without an engine the core still takes settings through its handle, but it never runs.
    c->active = false;
  }
  return c;
}

Core* Root(Core* c) {
  while (c && c->parent) c = c->parent;
  return c;
}

float TotalDuration(const Core& c) {
  // Infinity keeps GoTo's clamp and its finished test working for endless tweens without a special
  // case.
  if (c.loops < 0) return std::numeric_limits<float>::infinity();
  return c.duration * static_cast<float>(std::max(c.loops, 1));
}

void Start(Core& c) {
  // Set before the callbacks, so that a call from onStart does not start the core again.
  c.started = true;
  if (c.capture) c.capture(c.relative);
  Call(c.onStart);
}

// Places the core at an absolute time, delay not included, and fires whatever that passes. With
// duration 2 and 3 loops, position 5 is loop 2 at 1 second.
void GoTo(Core& c, float position) {
  float total = TotalDuration(c);
  position = std::clamp(position, 0.0f, total);
  bool finished = position >= total;
  int loops = std::max(c.loops, 1);
  int loop;
  float local;
  if (c.duration <= 0) {
    loop = finished ? loops - 1 : 0;
    local = 0;
    // Without a duration there is nothing to divide by, so even an endless tween finishes at once.
    finished = true;
  } else if (finished) {
    // The end belongs to the last loop: position 6 of 3 loops of 2 seconds is loop 2 at 2 seconds,
    // not loop 3 at 0.
    loop = loops - 1;
    local = c.duration;
  } else {
    loop = static_cast<int>(position / c.duration);
    local = position - static_cast<float>(loop) * c.duration;
  }
  if (position < c.position || (c.complete && !finished)) {
    // Going back: loops and completion are undone.
    c.completedLoops = std::min(c.completedLoops, loop);
    c.complete = false;
  }
  c.position = position;
  ApplyAt(c, loop, local);
  // The setter just called is foreign code and may have destroyed the target or killed the tween.
  if (!Alive(c)) return;
  Call(c.onUpdate);
  int reached = finished ? loops : loop;
  // A long step can finish several loops, and onStepComplete fires once for each of them.
  while (c.completedLoops < reached && Alive(c)) {
    ++c.completedLoops;
    Call(c.onStepComplete);
  }
  if (finished && !c.complete && Alive(c)) {
    // Set before the callback, so a call to Complete from inside it does nothing.
    c.complete = true;
    Call(c.onComplete);
    // Nested cores are kept, as a looping or rewound sequence needs them again.
    if (c.autoKill && !c.parent && c.active) {
      c.active = false;
      Call(c.onKill);
    }
  }
}

void JumpTo(Core& c, float position) {
  // A jump before the first frame still has to capture the start values; it also counts the delay
  // as spent.
  if (!c.started) Start(c);
  c.delayElapsed = c.delay;
  if (c.active) GoTo(c, position);
}

void Complete(Core& c) {
  // An endless tween has no end to jump to.
  if (!c.active || c.complete || c.loops < 0) return;
  JumpTo(c, TotalDuration(c));
}

void Kill(Core& c, bool complete) {
  if (!c.active) return;
  if (complete && !c.complete && c.loops >= 0) {
    if (!c.started) Start(c);
    bool autoKill = c.autoKill;
    // Otherwise GoTo would finish the tween, kill it and call onKill itself.
    c.autoKill = false;  // killed just below, once
    GoTo(c, TotalDuration(c));
    c.autoKill = autoKill;
  }
  // The completion callbacks may have killed it already, and onKill must not run twice.
  if (!c.active) return;
  c.active = false;
  Call(c.onKill);
}

// Plays the delay again but keeps the start values from the first start, since `started` stays
// set. A tween that was killed on completion cannot be restarted.
void Restart(Core& c) {
  if (!c.active) return;
  c.playing = true;
  c.delayElapsed = 0;
  c.complete = false;
  if (c.started) {
    c.appliedLoop = 0;
    GoTo(c, 0);
  }
  c.completedLoops = 0;
}

bool TargetGone(const Core& c) {
  // The key stays set after the object is gone, which tells a lost target from a tween that never
  // had one.
  if (c.targetKey && !c.target.Get()) return true;
  for (const Item& it : c.items) {
    if (it.tween && TargetGone(*it.tween)) return true;
  }
  return false;
}

// Compares addresses without reading the object. A sequence matches through any tween inside it,
// so calls by target reach the sequence as a whole.
bool Targets(const Core& c, const Object* target) {
  if (c.targetKey == target) return true;
  for (const Item& it : c.items) {
    if (it.tween && Targets(*it.tween, target)) return true;
  }
  return false;
}

}  // namespace tween_detail

using tween_detail::Core;

// ---- handle operations ----------------------------------------------------------

template <class Self>
Self& TweenOps<Self>::SetEase(Ease ease) {
  if (core_) {
    core_->ease = ease;
    core_->curve.reset();
  }
  return self();
}
template <class Self>
Self& TweenOps<Self>::SetEase(AnimationCurve curve) {
  if (core_) core_->curve = std::make_shared<AnimationCurve>(std::move(curve));
  return self();
}
template <class Self>
Self& TweenOps<Self>::SetDelay(float seconds) {
  // Ignored after the start, when the delay has been used already.
  if (core_ && !core_->started) core_->delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  return self();
}
template <class Self>
Self& TweenOps<Self>::SetLoops(int loops, LoopType type) {
  if (core_ && !core_->started) {
    // Any negative count means endless and is stored as -1; 0 is taken as one pass.
    core_->loops = loops < 0 ? -1 : std::max(loops, 1);
    core_->loopType = type;
  }
  return self();
}
template <class Self>
Self& TweenOps<Self>::SetUpdate(bool ignoreTimeScale) {
  // Read for root cores only; a nested tween follows the clock of its outermost sequence.
  if (core_) core_->unscaled = ignoreTimeScale;
  return self();
}
template <class Self>
Self& TweenOps<Self>::SetTarget(Object* target) {
  if (core_) {
    core_->target = target;
    core_->targetKey = target;
  }
  return self();
}
template <class Self>
Self& TweenOps<Self>::SetAutoKill(bool autoKill) {
  if (core_) core_->autoKill = autoKill;
  return self();
}
template <class Self>
Self& TweenOps<Self>::SetRelative(bool relative) {
  // The flag is read once, when Start captures the values, so later changes are refused.
  if (core_ && !core_->started) core_->relative = relative;
  return self();
}
template <class Self>
Self& TweenOps<Self>::OnStart(std::function<void()> fn) {
  if (core_) core_->onStart = std::move(fn);
  return self();
}
template <class Self>
Self& TweenOps<Self>::OnUpdate(std::function<void()> fn) {
  if (core_) core_->onUpdate = std::move(fn);
  return self();
}
template <class Self>
Self& TweenOps<Self>::OnStepComplete(std::function<void()> fn) {
  if (core_) core_->onStepComplete = std::move(fn);
  return self();
}
template <class Self>
Self& TweenOps<Self>::OnComplete(std::function<void()> fn) {
  if (core_) core_->onComplete = std::move(fn);
  return self();
}
template <class Self>
Self& TweenOps<Self>::OnKill(std::function<void()> fn) {
  if (core_) core_->onKill = std::move(fn);
  return self();
}

template <class Self>
void TweenOps<Self>::Play() {
  // This and the other playback calls go to the outermost core: pausing a tween inside a sequence
  // pauses the sequence. An empty handle has no root and does nothing.
  if (Core* r = tween_detail::Root(core_.get())) r->playing = true;
}
template <class Self>
void TweenOps<Self>::Pause() {
  if (Core* r = tween_detail::Root(core_.get())) r->playing = false;
}
template <class Self>
void TweenOps<Self>::TogglePause() {
  if (Core* r = tween_detail::Root(core_.get())) r->playing = !r->playing;
}
template <class Self>
void TweenOps<Self>::Restart() {
  if (Core* r = tween_detail::Root(core_.get())) tween_detail::Restart(*r);
}
template <class Self>
void TweenOps<Self>::Complete() {
  if (Core* r = tween_detail::Root(core_.get())) tween_detail::Complete(*r);
}
template <class Self>
void TweenOps<Self>::Kill(bool complete) {
  if (Core* r = tween_detail::Root(core_.get())) tween_detail::Kill(*r, complete);
}
template <class Self>
void TweenOps<Self>::Goto(float seconds, bool andPlay) {
  Core* r = tween_detail::Root(core_.get());
  if (!r || !r->active) return;
  tween_detail::JumpTo(*r, seconds);
  // Set after the jump, so andPlay overrides what the callbacks did to the playing state.
  r->playing = andPlay;
}
template <class Self>
bool TweenOps<Self>::IsActive() const {
  const Core* r = tween_detail::Root(core_.get());
  return r && r->active;
}
template <class Self>
bool TweenOps<Self>::IsPlaying() const {
  const Core* r = tween_detail::Root(core_.get());
  return r && r->active && r->playing && !r->complete;
}
template <class Self>
bool TweenOps<Self>::IsComplete() const {
  return core_ && core_->complete;
}
template <class Self>
float TweenOps<Self>::Duration(bool includeLoops) const {
  if (!core_) return 0;
  if (!includeLoops) return core_->duration;
  // Endless tweens report -1 rather than infinity.
  return core_->loops < 0 ? -1.0f : tween_detail::TotalDuration(*core_);
}
template <class Self>
float TweenOps<Self>::Elapsed(bool includeLoops) const {
  if (!core_) return 0;
  if (includeLoops || core_->duration <= 0) return core_->position;
  // At the end fmod would give 0, so a completed tween reports its full duration.
  return core_->complete ? core_->duration : std::fmod(core_->position, core_->duration);
}
template <class Self>
int TweenOps<Self>::CompletedLoops() const {
  return core_ ? core_->completedLoops : 0;
}

// The member bodies are in this file, so both handle types must be instantiated here for other
// code to link.
template class TweenOps<Tween>;
template class TweenOps<Sequence>;

// ---- sequences ------------------------------------------------------------------

namespace {

bool CanChange(const std::shared_ptr<Core>& s) {
  if (!s || !s->active) return false;
  // Once it runs, positions and callbacks depend on the item list, and SequenceAt holds references
  // into it.
  if (s->started) {
    Debug::LogWarning("A sequence that has started cannot be changed");
    return false;
  }
  return true;
}

bool CanNest(const std::shared_ptr<Core>& s, const Tween& t) {
  Core* c = t.core().get();
  if (!c || !c->active || c == s.get()) return false;
  if (c->parent || c->started) {
    Debug::LogWarning("A tween that runs or sits in a sequence cannot join another");
    return false;
  }
  return true;
}

// The length is the latest end among the items, not the sum. Delay and loops of a child are read
// at this moment, so set them before nesting it.
void Recompute(Core& s) {
  float end = 0;
  for (const auto& it : s.items) {
    float len = it.tween ? it.tween->delay + (it.tween->loops < 0 ? it.tween->duration : tween_detail::TotalDuration(*it.tween)) : 0;
    end = std::max(end, it.at + len);
  }
  s.duration = end;
}

void Nest(Core& s, const Tween& t, float at) {
  Core* c = t.core().get();
  c->parent = &s;
  if (c->loops < 0) c->loops = 1;  // endless inside a sequence: one pass
  c->unscaled = s.unscaled;
  s.items.push_back({t.core(), at, {}, false});
  Recompute(s);
}

}  // namespace

Sequence& Sequence::Append(const Tween& t) {
  if (!CanChange(core_) || !CanNest(core_, t)) return *this;
  // Saved before Nest extends the duration, for a following Join. After A of 1 second and B of 2,
  // joining C of 3 places it at 1, and the sequence lasts 4 seconds.
  core_->lastStart = core_->duration;
  Nest(*core_, t, core_->duration);
  return *this;
}

Sequence& Sequence::Join(const Tween& t) {
  if (!CanChange(core_) || !CanNest(core_, t)) return *this;
  Nest(*core_, t, core_->lastStart);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& t) {
  if (!CanChange(core_) || !CanNest(core_, t)) return *this;
  Nest(*core_, t, std::max(atSeconds, 0.0f));
  return *this;
}

Sequence& Sequence::Prepend(const Tween& t) {
  if (!CanChange(core_) || !CanNest(core_, t)) return *this;
  Core* c = t.core().get();
  float len = c->delay + tween_detail::TotalDuration(*c);
  // Moves the others back by the new tween's delay and length: 0.5 and 2 seconds move an item from
  // 1 to 3.5.
  for (auto& it : core_->items) it.at += len;
  core_->lastStart = 0;
  Nest(*core_, t, 0);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (!CanChange(core_)) return *this;
  core_->lastStart = core_->duration;
  // An item without length at the end of the gap makes Recompute count the gap as part of the
  // duration.
  core_->items.push_back({nullptr, core_->duration + std::max(seconds, 0.0f), {}, true});  // a marker
  Recompute(*core_);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (!CanChange(core_)) return *this;
  for (auto& it : core_->items) it.at += std::max(seconds, 0.0f);
  Recompute(*core_);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // Leaves lastStart alone, so a Join after a callback still lines up with the last appended tween
  // or interval.
  return InsertCallback(core_ ? core_->duration : 0, std::move(fn));
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  if (!CanChange(core_)) return *this;
  if (!fn) fn = [] {};
  core_->items.push_back({nullptr, std::max(atSeconds, 0.0f), std::move(fn), false});
  Recompute(*core_);
  return *this;
}

// ---- the static front -----------------------------------------------------------

namespace {

template <class T>
T Lerp(const T& a, const T& b, float t) {
  // t is not clamped: back and elastic easing leave the range 0 to 1, and incremental loops go
  // beyond 1.
  return a + (b - a) * t;
}
Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
template <class T>
T Add(const T& a, const T& b) {
  return a + b;
}

template <class T>
Tween MakeTo(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
  auto c = tween_detail::NewCore(duration);
  struct Values {
    T start{}, end{};
  };
  auto v = std::make_shared<Values>();
  v->end = end;
  // Runs at the start of the tween and not when it is made. A relative end is an offset: from 3
  // with end 2 it runs to 5. Both lambdas share the values, so they outlive this call.
  c->capture = [v, getter, end](bool relative) {
    v->start = getter ? getter() : T{};
    v->end = relative ? Add(v->start, end) : end;
  };
  // Incremental loops go on from where the previous pass ended.
  c->apply = [v, setter](float e, int loop) {
    if (setter) setter(Lerp(v->start, v->end, static_cast<float>(loop) + e));
  };
  return Tween(c);
}

}  // namespace

// Starts empty and grows as items are added. It is already registered, so fill it before the next
// update starts it, after which changes are refused.
Sequence Tweens::MakeSequence() {
  auto c = tween_detail::NewCore(0);
  c->isSequence = true;
  c->ease = Ease::Linear;
  return Sequence(c);
}

Tween Tweens::To(std::function<float()> g, std::function<void(float)> s, float end, float d) { return MakeTo<float>(g, s, end, d); }
Tween Tweens::To(std::function<Vector2()> g, std::function<void(Vector2)> s, Vector2 end, float d) {
  return MakeTo<Vector2>(g, s, end, d);
}
Tween Tweens::To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float d) {
  return MakeTo<Vector3>(g, s, end, d);
}
Tween Tweens::To(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) { return MakeTo<Color>(g, s, end, d); }

Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
  return MakeTo<float>([from] { return from; }, std::move(onUpdate), to, duration);
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> fn) {
  auto c = tween_detail::NewCore(0);
  c->delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  // A tween of no length completes as soon as its delay has passed. Setting OnComplete on the
  // returned handle replaces the function.
  c->onComplete = std::move(fn);
  return Tween(c);
}

namespace {
template <class F>
int ForTarget(const Object* target, F&& f) {
  tween_detail::TweenRunner* r = tween_detail::Runner(false);
  // A null target must stop here, or it would match the tweens that have no target.
  if (!r || !target) return 0;
  int n = 0;
  for (const auto& c : r->Live()) {
    // Checked again because the action on an earlier tween may have ended this one. The count
    // covers the matches, whether or not the action changed them.
    if (c->active && tween_detail::Targets(*c, target)) {
      f(*c);
      ++n;
    }
  }
  return n;
}
}  // namespace

int Tweens::Kill(const Object* target, bool complete) {
  return ForTarget(target, [complete](Core& c) { tween_detail::Kill(c, complete); });
}

int Tweens::Complete(const Object* target) {
  return ForTarget(target, [](Core& c) { tween_detail::Complete(c); });
}

int Tweens::Pause(const Object* target) {
  return ForTarget(target, [](Core& c) { c.playing = false; });
}

int Tweens::Play(const Object* target) {
  return ForTarget(target, [](Core& c) { c.playing = true; });
}

bool Tweens::IsTweening(const Object* target) {
  // Paused tweens count too.
  return ForTarget(target, [](Core&) {}) > 0;
}

int Tweens::KillAll(bool complete) {
  tween_detail::TweenRunner* r = tween_detail::Runner(false);
  if (!r) return 0;
  int n = 0;
  // Works on a copy of the list, so tweens made by onKill callbacks survive.
  for (const auto& c : r->Live()) {
    tween_detail::Kill(*c, complete);
    ++n;
  }
  return n;
}

int Tweens::TotalActiveTweens() {
  tween_detail::TweenRunner* r = tween_detail::Runner(false);
  // A sequence counts as one, however many tweens it holds.
  return r ? static_cast<int>(r->Live().size()) : 0;
}

}  // namespace engine
