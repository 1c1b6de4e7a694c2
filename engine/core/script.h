#pragma once
// The base of game scripts on scene objects, with the engine's callbacks. An
// exception out of a callback is logged and the frame goes on.
#include <cstddef>

#include "engine/core/routine.h"

#include "engine/core/component.h"

namespace engine {

class Collider2D;
struct Collision2D;

class Script : public Behaviour {
 public:
  Script();
  ~Script() override;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics callbacks, delivered after the physics step that raised them.
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  // The base stay callbacks note that the script leaves them to the base, so the
  // physics world stops making those calls (one per touching pair and step).
  virtual void OnTriggerStay2D(Collider2D* other);
  virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionStay2D(const Collision2D& collision);
  bool leavesTriggerStay() const { return leavesTriggerStay_; }
  bool leavesCollisionStay() const { return leavesCollisionStay_; }
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

  // Immediate-mode interface pass (only where engine::GUI is enabled).
  virtual void OnGUI() {}

  // Application notifications.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // Lower runs earlier in every phase; equal orders run in order of waking.
  virtual int ExecutionOrder() const { return 0; }

  bool started() const { return started_; }

  // Per-frame routines: resumed after Update each frame; they stop with the
  // script, or when its object is switched off or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

 protected:
  void EngineAwake() override;
  void EngineEnable() override;
  void EngineDisable() override;
  void EngineDestroy() override;

 private:
  friend class Engine;
  bool started_ = false;
  bool leavesTriggerStay_ = false;
  bool leavesCollisionStay_ = false;
  bool registered_ = false;
  std::size_t listIndex_ = 0;
  long long sequence_ = 0;
};

}  // namespace engine
