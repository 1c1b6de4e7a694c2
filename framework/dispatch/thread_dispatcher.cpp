#include "framework/dispatch/thread_dispatcher.h"

#include "engine/core/log.h"
#include "framework/core/kernel_internal_component.h"
#include "framework/core/systems.h"

namespace framework {
namespace {
// Guards the lazy creation against two first pushes at once.
std::mutex g_createLock;
}  // namespace

ThreadDispatcherBehaviour* KernelInternalComponent::GetThreadDispatcherBehaviour() {
  std::lock_guard lock(g_createLock);
  if (!threadDispatcherBehaviourMade) {
    threadDispatcherBehaviour = AddComponent<ThreadDispatcherBehaviour>();
    threadDispatcherBehaviourMade = true;
  }
  return threadDispatcherBehaviour;
}

void ThreadDispatcherBehaviour::PushAction(Action action) {
  std::lock_guard lock(queueLock);
  actionQueueCache.push_back(std::move(action));
}

void ThreadDispatcher::PushAction(ThreadDispatcherBehaviour::Action action) {
  KernelInternalComponent* host = KernelInternalComponent::instance;
  if (host == nullptr) {
    engine::Debug::LogWarning("ThreadDispatcher: no kernel; the action is dropped");
    return;
  }
  host->GetThreadDispatcherBehaviour()->PushAction(std::move(action));
}

class ThreadDispatcherUpdateSystem : public UpdateSystem<ThreadDispatcherBehaviour> {
 public:
  void Update(ThreadDispatcherBehaviour* self) override {
    // Only this update touches actionQueue, so the actions run outside the lock and
    // may push: their pushes land in the cache and wait for a later update.
    engine::Ref<ThreadDispatcherBehaviour> alive(self);
    while (!self->actionQueue.empty()) {
      ThreadDispatcherBehaviour::Action action = std::move(self->actionQueue.front());
      self->actionQueue.pop_front();
      if (action) action();
      // An action may end the kernel; its waiting actions go with it.
      if (!alive) return;
    }
    std::lock_guard lock(self->queueLock);
    std::swap(self->actionQueue, self->actionQueueCache);
  }
};
KERNEL_SYSTEM(ThreadDispatcherUpdateSystem);

}  // namespace framework
