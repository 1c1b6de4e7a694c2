#pragma once
// Hands actions to the main thread: the dispatcher's update runs, in order, the
// actions pushed before its previous update, so an action pushed before the update of
// frame N runs in frame N+1 and one pushed after it in frame N+2. Pushing is safe
// from any thread once the dispatcher exists; the first push must come from the main
// thread, because it creates the dispatcher.
#include <deque>
#include <functional>
#include <mutex>

#include "framework/core/component.h"

namespace framework {

class ThreadDispatcherBehaviour : public WorkBehaviour {
 public:
  using Action = std::function<void()>;

  void PushAction(Action action);

  // Run by the next update.
  std::deque<Action> actionQueue;
  // Receives new actions.
  std::deque<Action> actionQueueCache;
  // Taken by the append and the swap.
  std::mutex queueLock;
};

class ThreadDispatcher {
 public:
  // To the dispatcher of the current kernel; dropped with a warning when there is none.
  static void PushAction(ThreadDispatcherBehaviour::Action action);
};

}  // namespace framework
