#pragma once
// Named pools of scene objects. A pool is made from an original (an object template
// or a live object), hands objects out with Pop, takes them back with Push (at once)
// or DelayPush (after seconds of game time) and is removed by its owner or at a scene
// change. Idle objects hang under the inactive root "Pool". Main thread only.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Transform;
}

namespace framework {

// Misuse of the pools (the game's null-reference kind of error).
class ObjectPoolException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Marks a page or object script class whose templates are pooled by ObjectManagement.
struct PoolAttribute {
  std::string name;
  int minSize = 5;
  int maxSize = 20;
  explicit PoolAttribute(std::string name) : name(std::move(name)) {}
  PoolAttribute(std::string name, int minSize) : name(std::move(name)), minSize(minSize) {}
  PoolAttribute(std::string name, int minSize, int maxSize) : name(std::move(name)), minSize(minSize), maxSize(maxSize) {}
};

// One pooled object, kept for its whole life in the pool.
class PoolDetail {
 public:
  std::string poolName;
  int64_t uid = 0;
  engine::Ref<engine::GameObject> obj;

  bool isPooled() const { return isPooled_; }
  void Push() { isPooled_ = true; }
  void Pop() {
    isPooled_ = false;
    ++generation_;
  }
  // Grows at every hand-out: a delayed return made during one use never takes the
  // object back from a later use.
  uint64_t generation() const { return generation_; }

 private:
  bool isPooled_ = true;
  uint64_t generation_ = 0;
};

class ObjectPool {
 public:
  struct Pool {
    engine::Ref<engine::Object> orgin;
    int32_t maxSize = -1;
    bool crossScene = false;
    std::deque<std::shared_ptr<PoolDetail>> idleObjects;
    std::unordered_map<int64_t, std::shared_ptr<PoolDetail>> busyObjects;
  };

  static std::map<std::string, Pool> defaultObj;
  // The inactive root "Pool" (made on first use in the active scene).
  static engine::GameObject* poolNode();

  static void CreatePool(const std::string& name, const engine::Object* obj, int minSize, int maxSize = -1,
                         bool crossScene = false);
  static void CreatePool(const engine::Object* obj, int minSize, int maxSize = -1, bool crossScene = false);
  static bool AlreadyOwnedPool(const std::string& name);
  static void RemovePool(const std::string& name);
  static void ReleasePool();

  static engine::GameObject* Pop(const std::string& name);
  static engine::GameObject* Pop(const std::string& name, engine::Transform* parent);
  static engine::GameObject* Pop(const std::string& name, engine::Vector3 position, engine::Quaternion rotation);
  static engine::GameObject* Pop(const std::string& name, engine::Vector3 position, engine::Quaternion rotation,
                                 engine::Transform* parent);
  static engine::GameObject* Pop(const std::string& name, engine::Transform* parent, bool worldPositionStays);

  static void Push(engine::GameObject* obj);
  static void Push(const std::vector<engine::GameObject*>& objects);
  static bool TryPush(engine::GameObject* obj);
  static bool TryPush(const std::vector<engine::GameObject*>& objects);
  static void DelayPush(engine::GameObject* obj, float time);
  static bool TryDelayPush(engine::GameObject* obj, float time);

  // The record of a handed-out object, or null.
  static std::shared_ptr<PoolDetail> FindBusy(const engine::GameObject* obj);
  // Returns a handed-out record; false when no pool owns it now.
  static bool PushHandle(const std::shared_ptr<PoolDetail>& detail);

 private:
  static engine::Ref<engine::GameObject> poolNode_;
};

}  // namespace framework
