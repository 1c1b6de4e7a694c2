#pragma once
// Delayed pool returns: one per Kernel, counting scaled game time while entries wait.
#include <deque>
#include <memory>

#include "framework/core/component.h"
#include "framework/pool/object_pool.h"

namespace framework {

struct PoolRecycleQueue {
  std::shared_ptr<PoolDetail> detail;
  uint64_t generation = 0;  // the use of the object the return was asked for
  float time = 0;
};

class ObjectPoolBehaviour : public WorkBehaviour {
 public:
  ObjectPoolBehaviour() { isActive = false; }
  std::deque<PoolRecycleQueue> queue;
  std::deque<PoolRecycleQueue> cacheQueue;

  void PutIntoRecycleQueue(const std::shared_ptr<PoolDetail>& detail, float time);
  void Update();
};

}  // namespace framework
