#pragma once
// Plays an animator controller on its object: states by name, parameters that drive
// transitions, and the readouts of what each layer plays. Animators advance at the
// start of each frame's update phase, on game time or, in UnscaledTime mode, on
// unscaled time.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace engine {

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };

struct AnimatorStateInfo {
  int fullPathHash = 0;   // of "<layer name>.<state name>"
  int shortNameHash = 0;  // of the state name
  float normalizedTime = 0;  // whole part: passes completed; fraction: progress
  float length = 0;          // seconds of one pass
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view name) const;
};

struct AnimatorClipInfo {
  AnimationClip* clip = nullptr;
  float weight = 1;
};

struct AnimatorTransitionInfo {
  int fullPathHash = 0;
  float duration = 0;        // seconds
  float normalizedTime = 0;  // progress of the blend
};

class Animator final : public Behaviour {
 public:
  ~Animator() override;

  // A stable 32-bit hash of a name (states, parameters, clips).
  static int StringToHash(std::string_view name);

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  std::shared_ptr<AnimatorController> controllerValue() const { return controller_; }
  // Starts every layer in its default state with the parameters at their defaults.
  void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);

  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }

  // Jumps to the named state (layer -1: the first layer that has it); unknown names
  // log a warning and change nothing.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
  void Play(int stateNameHash, int layer = -1, float normalizedTime = 0);
  // Blends into the state over `seconds`.
  void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1);

  bool GetBool(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  int GetInteger(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  int layerCount() const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
  // The clips the layer's current state plays, into `out` (cleared first).
  void GetCurrentAnimatorClipInfo(int layer, std::vector<AnimatorClipInfo>& out) const;
  int GetCurrentAnimatorClipInfoCount(int layer) const;

  // Advances by dt seconds of this animator's time.
  void Advance(float dt);
  void Tick(const TimeState& t);  // once a frame, from the engine

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  struct Param {
    AnimatorControllerParameter def;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct LayerState {
    int state = -1;
    float time = 0;  // seconds in the current state
    int next = -1;
    float nextTime = 0;
    float blend = 0;
    float blendDuration = 0;
  };
  Param* FindParam(std::string_view name, AnimatorControllerParameterType type);
  const Param* FindParam(std::string_view name, AnimatorControllerParameterType type) const;
  bool FindState(std::string_view stateName, int layer, int& l, int& s) const;
  void PlayState(int layer, int state, float normalizedTime);
  void Enter(int layer, int state, float seconds, float blend);
  bool ConditionsHold(const AnimatorStateTransition& t);
  void ConsumeTriggers(const AnimatorStateTransition& t);
  AnimatorStateInfo InfoOf(int layer, int state, float time) const;
  void Sample();
  void SampleLayer(int layer);

  std::shared_ptr<AnimatorController> controller_;
  std::vector<Param> params_;
  std::vector<LayerState> layers_;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  float speed_ = 1;
  bool registered_ = false;
};

}  // namespace engine
