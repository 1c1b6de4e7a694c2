#pragma once
// The enabled components of one kind in one engine, each given its frame time once a
// frame in one phase. Components join while enabled (Join/Leave from their enable
// and disable notifications); leaving during the walk is safe.
#include <algorithm>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

// T has `void Tick(const TimeState&)`; Phase is where it runs.
template <class T, FramePhase Phase>
class ComponentTicker {
 public:
  explicit ComponentTicker(Engine& e) : engine_(e) {
    hook_ = e.AddHook(Phase, [this] { Update(); });
  }
  ~ComponentTicker() { engine_.RemoveHook(hook_); }
  ComponentTicker(const ComponentTicker&) = delete;
  ComponentTicker& operator=(const ComponentTicker&) = delete;

  // Joins or leaves the current engine's ticker; `joined` is the component's own flag.
  static void Join(T* c, bool& joined) {
    Engine* e = Engine::Current();
    if (!e || joined) return;
    e->Module<ComponentTicker>().list_.push_back(c);
    joined = true;
  }
  static void Leave(T* c, bool& joined) {
    if (!joined) return;
    joined = false;
    Engine* e = Engine::Current();
    auto* t = e ? e->FindModule<ComponentTicker>() : nullptr;
    if (!t) return;
    std::replace(t->list_.begin(), t->list_.end(), c, static_cast<T*>(nullptr));
    if (!t->walking_) std::erase(t->list_, nullptr);
  }

 private:
  void Update() {
    const TimeState& time = engine_.time();
    walking_ = true;
    for (std::size_t i = 0; i < list_.size(); ++i) {
      if (T* c = list_[i]) Engine::SafeCall([c, &time] { c->Tick(time); });
    }
    walking_ = false;
    std::erase(list_, nullptr);
  }
  Engine& engine_;
  int hook_;
  bool walking_ = false;
  std::vector<T*> list_;
};

}  // namespace engine
