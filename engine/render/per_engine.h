#pragma once
// State that lives as long as one engine: made on first use, dropped when that
// engine goes (a hook of the engine holds it, so a later engine at the same address
// starts afresh).
#include <map>
#include <memory>

#include "engine/core/engine.h"

namespace engine {

template <class T>
T& PerEngine(Engine& e) {
  static std::map<Engine*, std::weak_ptr<T>> states;
  auto& slot = states[&e];
  if (auto s = slot.lock()) return *s;
  auto s = std::make_shared<T>();
  slot = s;
  e.AddHook(FramePhase::Render, [keep = s] { (void)keep; });
  return *s;
}

}  // namespace engine
