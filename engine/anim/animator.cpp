/*
 * Runs an animator controller as one state machine per layer. Setting a controller copies its
 * parameters and puts each layer in its default state; after that, state changes go through Enter,
 * whether asked for by Play, a cross-fade or a transition. Each Tick moves the layer clocks, picks
 * at most one transition per layer and samples the clips onto the object, in layer order, so later
 * layers overwrite earlier ones. Layers hold indexes into the shared controller, so its layers and
 * states must not be removed while it is in use.
 */
#include "engine/anim/animator.h"

#include "engine/anim/component_ticker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/anim/controller_json.h"
#include "engine/templates/serialized_field.h"

namespace engine {
namespace {

using Ticker = ComponentTicker<Animator, FramePhase::UpdateBegin>;

// A state without a clip, or with an empty one, counts as one second long, so normalised times
// never divide by zero and exit times still work: exitTime 0.5 is reached after half a second at
// speed 1.
float LengthOf(const AnimatorState& s) { return s.motion && s.motion->length() > 0 ? s.motion->length() : 1.0f; }
bool LoopOf(const AnimatorState& s) { return s.motion && s.motion->isLooping(); }

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
  int h = Animator::StringToHash(name);
  return h == shortNameHash || h == fullPathHash;
}

int Animator::StringToHash(std::string_view name) {
  // The hash works on unsigned bytes, so the result does not depend on whether char is signed. The
  // cast at the end can make it negative.
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char ch : name) {
    h ^= ch;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// Leaving here too keeps the frame ticker from reaching an animator that is gone.
Animator::~Animator() { Ticker::Leave(this, registered_); }
void Animator::EngineEnable() { Ticker::Join(this, registered_); }
void Animator::EngineDisable() { Ticker::Leave(this, registered_); }

void Animator::Tick(const TimeState& t) {
  Advance(updateMode_ == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  // The old state goes even when the new controller is null; with no layers left, the readouts
  // return their defaults.
  params_.clear();
  layers_.clear();
  if (!controller_) return;
  for (const auto& p : controller_->parameters) {
    Param q{p, p.defaultFloat, p.defaultInt, p.defaultBool};
    // A trigger starts lowered whatever default the controller gives it.
    if (p.type == AnimatorControllerParameterType::Trigger) q.b = false;
    params_.push_back(q);
  }
  layers_.resize(controller_->layers.size());
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    const auto& layer = controller_->layers[i];
    // An out-of-range default is clamped: 5 in a layer of three states becomes 2. An empty layer
    // gets -1, which Advance and SampleLayer skip.
    int s = layer.states.empty() ? -1 : std::clamp(layer.defaultState, 0, static_cast<int>(layer.states.size()) - 1);
    layers_[i].state = s;
  }
  // Shows the default pose at once instead of at the next tick.
  Sample();
}

Animator::Param* Animator::FindParam(std::string_view name, AnimatorControllerParameterType type) {
  return const_cast<Param*>(static_cast<const Animator*>(this)->FindParam(name, type));
}

const Animator::Param* Animator::FindParam(std::string_view name, AnimatorControllerParameterType type) const {
  for (const Param& p : params_) {
    if (p.def.name == name) {
      if (p.def.type == type) return &p;
      // A name found with another type counts as missing: GetFloat on an Int parameter logs the
      // warning and returns 0.
      break;
    }
  }
  Debug::LogWarning("Animator on " + this->name() + ": parameter '" + std::string(name) + "' does not exist.");
  return nullptr;
}

bool Animator::GetBool(std::string_view name) const {
  const Param* p = FindParam(name, AnimatorControllerParameterType::Bool);
  return p && p->b;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (Param* p = FindParam(name, AnimatorControllerParameterType::Bool)) p->b = value;
}
int Animator::GetInteger(std::string_view name) const {
  const Param* p = FindParam(name, AnimatorControllerParameterType::Int);
  return p ? p->i : 0;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (Param* p = FindParam(name, AnimatorControllerParameterType::Int)) p->i = value;
}
float Animator::GetFloat(std::string_view name) const {
  const Param* p = FindParam(name, AnimatorControllerParameterType::Float);
  return p ? p->f : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (Param* p = FindParam(name, AnimatorControllerParameterType::Float)) p->f = value;
}
void Animator::SetTrigger(std::string_view name) {
  // Stays raised until a transition that tests it fires or ResetTrigger lowers it.
  if (Param* p = FindParam(name, AnimatorControllerParameterType::Trigger)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Param* p = FindParam(name, AnimatorControllerParameterType::Trigger)) p->b = false;
}

// Without a blend time, or in a layer that has no state yet, the switch is immediate and cancels
// any running blend. Otherwise the current state stays and the new one becomes `next`, replacing
// the target of an unfinished blend. Callers must pass valid indexes.
void Animator::Enter(int layer, int state, float seconds, float blend) {
  LayerState& ls = layers_[layer];
  if (blend <= 0 || ls.state < 0) {
    ls.state = state;
    ls.time = seconds;
    ls.next = -1;
    ls.blend = ls.blendDuration = 0;
  } else {
    ls.next = state;
    ls.nextTime = seconds;
    ls.blend = 0;
    ls.blendDuration = blend;
  }
}

// The first state named so in `layer`, or in any layer when it is negative.
bool Animator::FindState(std::string_view stateName, int layer, int& l, int& s) const {
  // The out parameters are meaningful only when this returns true.
  for (l = 0; l < layerCount(); ++l) {
    if (layer >= 0 && l != layer) continue;
    s = controller_->FindState(l, std::string(stateName));
    if (s >= 0) return true;
  }
  Debug::LogWarning("Animator on " + name() + ": no state named " + std::string(stateName));
  return false;
}

void Animator::PlayState(int l, int s, float normalizedTime) {
  // Turns normalised time into seconds: 0.5 of a two-second clip starts at 1 s, and negative
  // values start at 0.
  Enter(l, s, std::max(normalizedTime, 0.0f) * LengthOf(controller_->layers[l].states[s]), 0);
  Sample();
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  int l, s;
  if (controller_ && FindState(stateName, layer, l, s)) PlayState(l, s, normalizedTime);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  if (!controller_) return;
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
    if (layer >= 0 && l != layer) continue;
    const auto& states = controller_->layers[l].states;
    for (std::size_t s = 0; s < states.size(); ++s) {
      // Accepts the same two spellings as IsName, the bare state name or "layer.state"; the first
      // match in layer order wins.
      if (StringToHash(states[s].name) == stateNameHash ||
          StringToHash(controller_->layers[l].name + "." + states[s].name) == stateNameHash) {
        PlayState(l, static_cast<int>(s), normalizedTime);
        return;
      }
    }
  }
  Debug::LogWarning("Animator on " + name() + ": no state with hash " + std::to_string(stateNameHash));
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer) {
  int l, s;
  // Unlike Play this does not sample, so the pose changes only with the next Advance. Zero seconds
  // makes it a plain switch.
  if (controller_ && FindState(stateName, layer, l, s)) Enter(l, s, 0, seconds);
}

// All conditions must hold, so an empty list passes; a condition on an unknown parameter fails the
// transition without a warning.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    const Param* p = nullptr;
    for (const Param& q : params_) {
      if (q.def.name == c.parameter) p = &q;
    }
    if (!p) return false;
    // Bools and triggers read as 1 or 0, so every mode compares a float.
    float v = p->def.type == AnimatorControllerParameterType::Float ? p->f
              : p->def.type == AnimatorControllerParameterType::Int ? static_cast<float>(p->i)
                                                                     : (p->b ? 1.0f : 0.0f);
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v != 0; break;
      case AnimatorConditionMode::IfNot: ok = v == 0; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Runs only for the transition that fires, so triggers tested by rejected ones stay raised. Layers
// advance in order, so a layer further on no longer sees a trigger used up here.
void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    for (Param& q : params_) {
      if (q.def.name == c.parameter && q.def.type == AnimatorControllerParameterType::Trigger) q.b = false;
    }
  }
}

void Animator::Advance(float dt) {
  // A zero dt still goes through, so transitions are checked even while time stands still.
  if (!controller_ || dt < 0) return;
  float adt = dt * speed_;
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
    LayerState& ls = layers_[l];
    const auto& layer = controller_->layers[l];
    if (ls.state < 0) continue;
    // The two speeds multiply: dt 0.1 with animator speed 2 and state speed 0.5 adds 0.1 s.
    ls.time += adt * layer.states[ls.state].speed;
    if (ls.next >= 0) {
      ls.nextTime += adt * layer.states[ls.next].speed;
      // The blend follows the animator's speed but not the states' own speeds.
      ls.blend += adt;
      // Index and time are passed by value, so Enter can reset `next` while making it current. No
      // transitions are checked during a blend, nor in the step that ends it.
      if (ls.blend >= ls.blendDuration) Enter(l, ls.next, ls.nextTime, 0);
      continue;
    }
    const AnimatorState& cur = layer.states[ls.state];
    // Not wrapped for loops: 5 s into a two-second clip gives 2.5, so an exit time of 0.75 stays
    // passed after the first round.
    float norm = ls.time / LengthOf(cur);
    SampleLayer(l);  // the state's pose at this time, also when it is left now
    auto pick = [&](const std::vector<AnimatorStateTransition>& list, bool fromAny) -> const AnimatorStateTransition* {
      for (const auto& t : list) {
        if (t.destinationState < 0 || t.destinationState >= static_cast<int>(layer.states.size())) continue;
        if (fromAny && t.destinationState == ls.state) continue;  // would restart it every frame
        if (t.conditions.empty() && !t.hasExitTime) continue;      // never meant to fire at once
        if (t.hasExitTime && norm < t.exitTime) continue;
        if (ConditionsHold(t)) return &t;
      }
      return nullptr;
    };
    // Any-state transitions take precedence over the state's own; within a list the first that
    // qualifies wins.
    const AnimatorStateTransition* t = pick(layer.anyStateTransitions, true);
    if (!t) t = pick(cur.transitions, false);
    if (t) {
      ConsumeTriggers(*t);
      Enter(l, t->destinationState, 0, t->duration);
    }
  }
  Sample();
}

void Animator::Sample() {
  if (!controller_ || !gameObject()) return;
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) SampleLayer(l);
}

// A blend shows the state it goes to.
void Animator::SampleLayer(int l) {
  const LayerState& ls = layers_[l];
  int s = ls.next >= 0 ? ls.next : ls.state;
  if (s < 0 || !gameObject()) return;
  const AnimatorState& st = controller_->layers[l].states[s];
  if (!st.motion) return;
  float t = ls.next >= 0 ? ls.nextTime : ls.time;
  float len = st.motion->length();
  // At 5 s, a two-second clip shows second 1 when it loops and holds its end at 2 otherwise.
  if (len > 0) t = st.motion->isLooping() ? std::fmod(t, len) : std::min(t, len);
  st.motion->SampleAnimation(gameObject(), t);
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

AnimatorStateInfo Animator::InfoOf(int layer, int state, float time) const {
  AnimatorStateInfo info;
  if (!controller_ || state < 0) return info;
  const auto& l = controller_->layers[layer];
  const AnimatorState& s = l.states[state];
  info.fullPathHash = StringToHash(l.name + "." + s.name);
  info.shortNameHash = StringToHash(s.name);
  info.length = LengthOf(s);
  // 3 s into a two-second clip reads 1.5.
  info.normalizedTime = time / info.length;
  info.speed = s.speed;
  info.loop = LoopOf(s);
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  // During a blend this still reports the state being left, although the pose already shows the
  // next one.
  return InfoOf(layer, layers_[layer].state, layers_[layer].time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount() || layers_[layer].next < 0) return {};
  return InfoOf(layer, layers_[layer].next, layers_[layer].nextTime);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[layer].next >= 0;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
  AnimatorTransitionInfo info;
  if (!IsInTransition(layer)) return info;
  const LayerState& ls = layers_[layer];
  info.duration = ls.blendDuration;
  // 0.1 s into a 0.4 s blend reads 0.25.
  info.normalizedTime = ls.blendDuration > 0 ? ls.blend / ls.blendDuration : 1.0f;
  info.fullPathHash = StringToHash(controller_->layers[layer].states[ls.state].name + "->" +
                                   controller_->layers[layer].states[ls.next].name);
  return info;
}

void Animator::GetCurrentAnimatorClipInfo(int layer, std::vector<AnimatorClipInfo>& out) const {
  out.clear();
  if (layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return;
  const AnimatorState& s = controller_->layers[layer].states[layers_[layer].state];
  // The pointer is borrowed from the controller, so it must not outlive the clip.
  if (s.motion) out.push_back({s.motion.get(), 1.0f});
}

int Animator::GetCurrentAnimatorClipInfoCount(int layer) const {
  if (layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return 0;
  return controller_->layers[layer].states[layers_[layer].state].motion ? 1 : 0;
}

// In templates a controller is written out whole (see controller_json.h).
template <>
struct FieldCodec<std::shared_ptr<AnimatorController>> {
  // No controller is written as JSON null, which Load turns back into none.
  static nlohmann::json Save(const std::shared_ptr<AnimatorController>& c, TemplateWriter&) {
    return c ? AnimatorControllerToJson(*c) : nlohmann::json();
  }
  static void Load(std::shared_ptr<AnimatorController>& c, const nlohmann::json& j, TemplateReader&) {
    c = j.is_object() ? AnimatorControllerFromJson(j) : nullptr;
  }
};

VESK_REGISTER_TYPE_WITH(Animator, Behaviour, [](auto& b) {
  // Loading goes through the setter, so parameters and layers are rebuilt along with the
  // controller.
  SerializeProperty(b, "controller", &Animator::controllerValue, &Animator::SetRuntimeAnimatorController);
  SerializeProperty(b, "updateMode", &Animator::updateMode, &Animator::SetUpdateMode);
  SerializeProperty(b, "speed", &Animator::speed, &Animator::SetSpeed);
});

}  // namespace engine
