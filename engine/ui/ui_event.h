#pragma once
// A list of listeners called in the order they were added. Adding returns an id
// for removing that one listener; a listener removed or added while the event runs
// takes effect from the next call.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  int AddListener(Listener fn) {
    listeners_.push_back({next_, std::move(fn)});
    return next_++;
  }
  void RemoveListener(int id) { std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; }); }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  // Each listener runs guarded: an exception out of one is logged and the rest run.
  void Invoke(Args... args) {
    std::vector<Entry> snapshot = listeners_;
    for (auto& e : snapshot) Engine::SafeCall([&] { e.fn(args...); });
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int next_ = 1;
};

}  // namespace engine
