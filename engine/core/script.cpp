/*
 * Connects a script's life cycle to the engine: waking registers it and then runs Awake,
 * destruction runs OnDestroy and then unregisters it. User callbacks go through Engine::SafeCall,
 * and routine calls are forwarded to the engine.
 */
#include "engine/core/script.h"

#include "engine/core/engine.h"

namespace engine {

Script::Script() = default;

// Reached when a subclass doesn't override the callback, or when its override calls the base.
void Script::OnTriggerStay2D(Collider2D* /*other*/) { leavesTriggerStay_ = true; }
void Script::OnCollisionStay2D(const Collision2D& /*collision*/) { leavesCollisionStay_ = true; }

RoutineHandle Script::StartRoutine(Routine routine) { return Engine::Get().StartRoutine(this, std::move(routine)); }

void Script::StopRoutine(const RoutineHandle& handle) {
  if (Engine* e = Engine::Current()) e->StopRoutine(handle.id());
}

void Script::StopAllRoutines() {
  if (Engine* e = Engine::Current()) e->StopRoutinesOf(this);
}

// Covers a script still registered when deleted; Current() may be null by then.
Script::~Script() {
  if (registered_) {
    if (Engine* e = Engine::Current()) e->UnregisterScript(this);
  }
}

void Script::EngineAwake() {
  if (Engine* e = Engine::Current()) e->RegisterScript(this);
  Engine::SafeCall([this] { Awake(); });
}

void Script::EngineEnable() {
  Engine::SafeCall([this] { OnEnable(); });
}

void Script::EngineDisable() {
  Engine::SafeCall([this] { OnDisable(); });
}

void Script::EngineDestroy() {
  Engine::SafeCall([this] { OnDestroy(); });
  if (registered_) {
    if (Engine* e = Engine::Current()) e->UnregisterScript(this);
  }
}

}  // namespace engine
