#include "framework/pool/object_pool_behaviour.h"

#include "framework/core/kernel_internal_component.h"
#include "framework/core/systems.h"
#include "framework/time/time.h"

namespace framework {

VESK_REGISTER_TYPE(ObjectPoolBehaviour, WorkBehaviour);

void ObjectPoolBehaviour::PutIntoRecycleQueue(const std::shared_ptr<PoolDetail>& detail, float time) {
  cacheQueue.push_back(PoolRecycleQueue{detail, detail->generation(), time});
  isActive = true;
}

void ObjectPoolBehaviour::Update() {
  const float dt = Time::deltaTime();
  const std::size_t n = queue.size();
  for (std::size_t i = 0; i < n && !queue.empty(); ++i) {
    PoolRecycleQueue entry = std::move(queue.front());
    queue.pop_front();
    // The object is looked at only when its wait is over: an entry whose object
    // went back some other way, or out again, meanwhile is dropped then (reading
    // every waiting object on every pass costs a cache miss each).
    entry.time -= dt;
    if (entry.time > 0) {
      cacheQueue.push_back(std::move(entry));
      continue;
    }
    const PoolDetail& d = *entry.detail;
    if (d.isPooled() || d.generation() != entry.generation) continue;
    // A pool removed meanwhile took its objects with it: nothing to return then.
    if (d.obj) ObjectPool::PushHandle(entry.detail);
  }
  if (!cacheQueue.empty()) {
    std::swap(queue, cacheQueue);
  } else {
    isActive = false;
  }
}

namespace {
class ObjectPoolBehaviourUpdate : public UpdateSystem<ObjectPoolBehaviour> {
  void Update(ObjectPoolBehaviour* self) override { self->Update(); }
};
}  // namespace
KERNEL_SYSTEM(ObjectPoolBehaviourUpdate);

ObjectPoolBehaviour* KernelInternalComponent::GetObjectPoolBehaviour() {
  // Made once per host; made again only if something disposed it.
  if (!objectPoolBehaviourMade || GetWorkBehaviourComponent<ObjectPoolBehaviour>() != objectPoolBehaviour) {
    objectPoolBehaviour = AddComponent<ObjectPoolBehaviour>();
    objectPoolBehaviourMade = true;
  }
  return objectPoolBehaviour;
}

}  // namespace framework
